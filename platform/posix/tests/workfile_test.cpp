#include "platform/posix/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm::posix {
namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// A link planted where a program writes leads to a file elsewhere: no way of
// writing goes through it, the file it leads to stays as it was, and the error
// names the link.
TEST(WorkFile, NoWriteFollowsALinkPlantedInTheFilesPlace)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString elsewhere = folder.filePath(QStringLiteral("elsewhere.txt"));
    const QString planted = folder.filePath(QStringLiteral("buf_dead.txt"));
    writeFile(elsewhere, "theirs\n");
    ASSERT_TRUE(QFile::link(elsewhere, planted));

    const struct {
        const char *how;
        std::function<std::optional<QString>()> write;
    } ways[] = {
        {"append", [&] { return appendSynced(planted, "ours\n"); }},
        {"open to write", [&] { return std::optional(openInWorkspace(planted, O_WRONLY | O_CREAT | O_TRUNC).error()); }},
        {"open to read", [&] { return std::optional(openInWorkspace(planted, O_RDONLY).error()); }},
    };
    for (const auto &way : ways) {
        const std::optional<QString> error = way.write();
        ASSERT_TRUE(error) << way.how;
        EXPECT_EQ(*error, planted + QStringLiteral(" is a symbolic link; a program does not follow one where it writes"))
            << way.how;
    }
    EXPECT_FALSE(setApartTornTail(planted));
    EXPECT_EQ(bytesOf(elsewhere), "theirs\n");

    // A file replaced takes the link's place and leaves the other file alone.
    EXPECT_FALSE(replaceSynced(planted, "ours\n"));
    EXPECT_FALSE(QFileInfo(planted).isSymLink());
    EXPECT_EQ(bytesOf(planted), "ours\n");
    EXPECT_EQ(bytesOf(elsewhere), "theirs\n");
}

// A cut during an append leaves part of a line: it is set apart, whatever its
// length, and the next append starts a line of its own.
TEST(WorkFile, ATornLastLineIsSetApartAndTheNextAppendStandsAlone)
{
    const QByteArray longLine = QByteArray(70000, 'x') + '\n';
    const struct {
        const char *name;
        QByteArray before;
        QByteArray whole;  // what stays
        QByteArray torn;   // what is set apart; empty: nothing
    } cases[] = {
        {"cut inside the last line", "one\ntwo\nthr", "one\ntwo\n", "thr"},
        {"cut inside the only line", "on", "", "on"},
        {"a cut longer than a read", "one\n" + QByteArray(70000, 'y'), "one\n", QByteArray(70000, 'y')},
        {"a long last line cut after it", longLine + "ab", longLine, "ab"},
        {"whole", "one\ntwo\n", "one\ntwo\n", ""},
        {"empty", "", "", ""},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).filePath(QStringLiteral("lines.txt"));
        writeFile(path, c.before);
        const std::optional<TornTail> torn = setApartTornTail(path);
        ASSERT_EQ(torn.has_value(), !c.torn.isEmpty()) << c.name;
        EXPECT_EQ(bytesOf(path), c.whole) << c.name;
        if (torn) {
            EXPECT_EQ(torn->bytes, c.torn) << c.name;
            EXPECT_EQ(torn->keptIn, tornPathOf(path)) << c.name;
            EXPECT_EQ(bytesOf(tornPathOf(path)), c.torn + '\n') << c.name;
        }
        ASSERT_FALSE(appendSynced(path, "next\n")) << c.name;
        EXPECT_EQ(bytesOf(path), c.whole + "next\n") << c.name;
    }
    QTemporaryDir dir;
    EXPECT_FALSE(setApartTornTail(QDir(dir.path()).filePath(QStringLiteral("missing.txt"))));
}

} // namespace
} // namespace qm::posix
