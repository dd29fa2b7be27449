// Month archives through the library: a file moved into an archive comes back by
// extraction, every failure has its own kind and leaves nothing behind, and only the
// named plain entry is ever written.
#include "platform/archive/archive.h"
#include "platform/archive/tests/archivesupport.h"
#include "testsupport/errorkind.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace qm::archive {
namespace {

const QString kPassword = QStringLiteral("_kQ_");

constexpr auto kindOf = qm::test::errorKindOf<Error>;

// Each test gets a fixture of its own and so an empty directory, deleted with its content
// afterwards.
class MonthArchive : public ::testing::Test {
  protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    // Not made by the fixture, so a test can see whether extraction makes it.
    QString temp() const { return path(QStringLiteral("ArcTemp")); }

    QByteArray writeFile(const QString &name, qsizetype size) const
    {
        QByteArray content(size, '\0');
        // The fixed seed gives the same bytes in each run, and a shorter file is the beginning of
        // a longer one.
        QRandomGenerator generator(7);
        for (char &byte : content)
            byte = char(generator.bounded(256));
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return content;
    }

    static QByteArray contentOf(const QString &file)
    {
        QFile in(file);
        // An unreadable file gives empty content, so a comparison with real content fails instead
        // of crashing.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    // Hidden files are listed too, or a leftover whose name starts with a dot would be missed. A
    // folder that does not exist gives an empty list.
    QStringList tempFiles() const { return QDir(temp()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // sutki.DB moved into sutki_0305.rar.
    QByteArray archived()
    {
        // 307200 bytes are four blocks of 64 KiB and 45056 bytes more, so the write loop runs
        // several times and ends on a partial block.
        const QByteArray content = writeFile(QStringLiteral("sutki.DB"), 300 * 1024);
        moveIntoNewArchive(path(QStringLiteral("sutki_0305.rar")), kPassword, path(QStringLiteral("sutki.DB")));
        return content;
    }

    QTemporaryDir dir;
};

TEST_F(MonthArchive, AFileMovedIntoAnArchiveComesBackByExtraction)
{
    const QByteArray content = archived();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("sutki.DB")))) << "moved, not copied";
    // The archive is built as a hidden ".part" file beside its final place, hence the Hidden
    // filter here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sutki_0305.rar"})
        << "no temporary file is left";
    EXPECT_FALSE(contentOf(path(QStringLiteral("sutki_0305.rar"))).contains(content.left(64))) << "encrypted";

    // The entry is stored as "sutki.DB" and asked for as "sutki.db", so this covers the case-blind
    // match as well as the making of the folder.
    extractEntry(path(QStringLiteral("sutki_0305.rar")), kPassword, QStringLiteral("sutki.db"), temp(), Overwrite::Yes);
    EXPECT_EQ(tempFiles(), QStringList{"sutki.db"}) << "under the name asked for, the folder made";
    EXPECT_EQ(contentOf(QDir(temp()).filePath(QStringLiteral("sutki.db"))), content);

    // The file is there from the first extraction, so this call takes the overwriting path.
    extractEntry(path(QStringLiteral("sutki_0305.rar")), kPassword, QStringLiteral("sutki.db"), temp(), Overwrite::Yes);
    EXPECT_EQ(contentOf(QDir(temp()).filePath(QStringLiteral("sutki.db"))), content) << "overwritten";
}

// The damaged samples are made first, then each extraction is tried against the same folder, so
// one check at the end covers them together.
TEST_F(MonthArchive, EachFailureHasItsKindAndWritesNothing)
{
    archived();
    QFile garbage(path(QStringLiteral("garbage.rar")));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(5000, 'g'));
    garbage.close();
    QByteArray cut = contentOf(path(QStringLiteral("sutki_0305.rar")));
    // Keeps the first half, so the archive begins properly but lacks the directory that ends a
    // zip.
    cut.chop(cut.size() / 2);
    QFile truncated(path(QStringLiteral("cut.rar")));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    truncated.write(cut);
    truncated.close();

    // Overwrites on purpose, so that Exists cannot hide the kind being tested.
    const auto extract = [&](const char *archive, const QString &password, const char *entry) {
        return kindOf([&] {
            extractEntry(path(QLatin1String(archive)), password, QLatin1String(entry), temp(), Overwrite::Yes);
        });
    };
    EXPECT_EQ(extract("sutki_0305.rar", QStringLiteral("wrong"), "sutki.db"), ErrorKind::WrongPassword);
    // No passphrase is given to the library here, yet the caller sees the same kind as for a wrong
    // one.
    EXPECT_EQ(extract("sutki_0305.rar", QString(), "sutki.db"), ErrorKind::WrongPassword) << "no password";
    EXPECT_EQ(extract("sutki_1105.rar", kPassword, "sutki.db"), ErrorKind::Missing);
    EXPECT_EQ(extract("garbage.rar", kPassword, "sutki.db"), ErrorKind::Damaged);
    EXPECT_EQ(extract("cut.rar", kPassword, "sutki.db"), ErrorKind::Damaged);
    EXPECT_EQ(extract("sutki_0305.rar", kPassword, "avar.db"), ErrorKind::NoEntry);
    // The wrong-password cases fail after the folder and the temporary file are made, so this also
    // shows that the temporary file is dropped.
    EXPECT_TRUE(tempFiles().isEmpty());

    ASSERT_TRUE(QDir().mkpath(temp()));
    QFile existing(QDir(temp()).filePath(QStringLiteral("sutki.db")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    // Content unlike the archived table, so that an overwrite would show below.
    existing.write("older");
    existing.close();
    EXPECT_EQ(kindOf([&] {
                  extractEntry(path(QStringLiteral("sutki_0305.rar")), kPassword, QStringLiteral("sutki.db"), temp(),
                               Overwrite::No);
              }),
              ErrorKind::Exists);
    EXPECT_EQ(contentOf(existing.fileName()), "older");

    // archived() deleted the source, so a new one is needed for the clash with the existing
    // archive.
    writeFile(QStringLiteral("sutki.DB"), 100);
    EXPECT_EQ(kindOf([&] {
                  moveIntoNewArchive(path(QStringLiteral("sutki_0305.rar")), kPassword,
                                     path(QStringLiteral("sutki.DB")));
              }),
              ErrorKind::Exists);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("sutki.DB")))) << "the file stays when it is not archived";
    // Neither this source nor its archive exists; opening the source comes first, so Missing is
    // reported.
    EXPECT_EQ(kindOf([&] {
                  moveIntoNewArchive(path(QStringLiteral("avar_0305.rar")), kPassword, path(QStringLiteral("avar.DB")));
              }),
              ErrorKind::Missing);
}

TEST_F(MonthArchive, OnlyTheNamedPlainEntryIsWritten)
{
    // Made beforehand so that writing "sub/sutki.db" could succeed; with no such folder the
    // emptiness check below would prove little.
    ASSERT_TRUE(QDir().mkpath(temp() + QStringLiteral("/sub")));
    // The right entry stands last, after four path forms of the same name and another table. A
    // looser match would stop earlier, and the differing contents tell which entry was taken.
    test::writeArchive(path(QStringLiteral("sutki_0305.rar")), kPassword,
                       {{QStringLiteral("../sutki.db"), "up"},
                        {QStringLiteral("sub/sutki.db"), "in a folder"},
                        {QStringLiteral("c:\\arc\\sutki.db"), "windows path"},
                        {QStringLiteral("/tmp/sutki.db"), "absolute"},
                        {QStringLiteral("other.db"), "another table"},
                        {QStringLiteral("SUTKI.DB"), "the table"}});
    extractEntry(path(QStringLiteral("sutki_0305.rar")), kPassword, QStringLiteral("sutki.db"), temp(), Overwrite::Yes);
    EXPECT_EQ(tempFiles(), QStringList{"sutki.db"});
    EXPECT_TRUE(QDir(temp() + QStringLiteral("/sub")).isEmpty());
    EXPECT_EQ(contentOf(QDir(temp()).filePath(QStringLiteral("sutki.db"))), "the table");
    // From ArcTemp, "../sutki.db" would land in this directory, so the archive must be the only
    // file here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sutki_0305.rar"});
}

} // namespace
} // namespace qm::archive
