// The archiver program as the viewer and the monthly archiving run it: "m" then "e"
// round trips with the password on standard input or on the command line, and the
// exit code of every failure.
#include "platform/archive/tests/archivesupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::archive {
namespace {

const QString kPassword = QStringLiteral("_kQ_");

// Each test gets its own temporary folder, deleted with the fixture, and starts the real program
// in a process of its own. The helpers report through gtest, so a program that hangs or crashes
// shows up as a failure and not merely as a strange exit code.
class ArchiveTool : public ::testing::Test {
  protected:
    QString path(const QString &name) const { return dir.filePath(name); }

    // The exit code; `input` goes to standard input.
    static int run(const QStringList &arguments, const QByteArray &input = {})
    {
        // WINRAR is a macro that has to expand to a string literal, the program to start. Checks
        // here are EXPECT because ASSERT can only stand in functions that return void.
        QProcess tool;
        tool.start(QStringLiteral(WINRAR), arguments);
        EXPECT_TRUE(tool.waitForStarted());
        tool.write(input);
        // Closing the channel ends the program's standard input. A read of the password then
        // finishes even when `input` is empty, instead of waiting until the timeout.
        tool.closeWriteChannel();
        EXPECT_TRUE(tool.waitForFinished(30000));
        EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
        return tool.exitCode();
    }

    void writeFile(const QString &name, const QByteArray &content) const
    {
        QFile file(path(name));
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QByteArray contentOf(const QString &file)
    {
        QFile in(file);
        // Takes a full path, unlike writeFile. A file that cannot be opened reads as empty, which
        // fails a comparison with any expected text.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(ArchiveTool, MovesAFileIntoAnArchiveAndExtractsItAgain)
{
    // The second case names the archive without ".rar" and asks for the entry in capitals. It must
    // still meet the same sutki_0305.rar and the entry stored as "sutki.db".
    const struct {
        const char *what;
        QStringList move;
        QStringList extract;
        QByteArray input;
    } cases[] = {
        {"password on standard input",
         {"m", "-p", "sutki_0305.rar", "sutki.db"},
         {"e", "-o+", "-p", "sutki_0305.rar", "sutki.db", "ArcTemp/"},
         "_kQ_\n"},
        {"password on the command line, archive named without extension",
         {"m", "-p_kQ_", "sutki_0305", "sutki.db"},
         {"e", "-o+", "-p_kQ_", "sutki_0305", "SUTKI.DB", "ArcTemp"},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one folder, so what the case before left has to go: an archive still
        // there would end "m" with code 9, and an old extracted file could pass for a new one.
        QDir(path(QStringLiteral("ArcTemp"))).removeRecursively();
        QFile::remove(path(QStringLiteral("sutki_0305.rar")));
        writeFile(QStringLiteral("sutki.db"), "rows of March");
        // The cases give relative names, which the started program resolves against the current
        // folder it inherits from the test.
        QDir::setCurrent(dir.path());

        ASSERT_EQ(run(c.move, c.input), 0);
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("sutki.db"))));
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("sutki_0305.rar"))));
        ASSERT_EQ(run(c.extract, c.input), 0);
        // The folder is listed rather than asked for a fixed name, so the letter case of the
        // extracted file is left open.
        const QStringList extracted = QDir(path(QStringLiteral("ArcTemp"))).entryList(QDir::Files);
        ASSERT_EQ(extracted.size(), 1);
        EXPECT_EQ(contentOf(path(QStringLiteral("ArcTemp/")) + extracted.front()), "rows of March");
    }
}

TEST_F(ArchiveTool, EveryFailureEndsWithItsExitCode)
{
    // The first run moves this file away into a valid archive. It is written again below with
    // other content, so that the failing "m" cases have a file to move and any loss of it can be
    // seen.
    writeFile(QStringLiteral("sutki.db"), "rows of March");
    ASSERT_EQ(run({"m", "-p", path(QStringLiteral("sutki_0305.rar")), path(QStringLiteral("sutki.db"))}, "_kQ_\n"), 0);
    writeFile(QStringLiteral("garbage.rar"), QByteArray(3000, 'g'));
    writeFile(QStringLiteral("sutki.db"), "a newer table");
    QDir().mkpath(path(QStringLiteral("ArcTemp")));
    writeFile(QStringLiteral("ArcTemp/sutki.db"), "extracted before");

    const QString archive = path(QStringLiteral("sutki_0305.rar"));
    const QString temp = path(QStringLiteral("ArcTemp"));
    // The last four cases end with 7 while the command line is parsed: no "-p", an unknown "-x",
    // two operands where "e" needs three, and a command other than "e" and "m".
    const struct {
        const char *what;
        QStringList arguments;
        QByteArray input;
        int exitCode;
    } cases[] = {
        {"wrong password", {"e", "-o+", "-p", archive, "sutki.db", temp}, "secret\n", 11},
        {"damaged archive", {"e", "-o+", "-p", path(QStringLiteral("garbage.rar")), "sutki.db", temp}, "_kQ_\n", 3},
        {"no such archive", {"e", "-o+", "-p", path(QStringLiteral("sutki_0405.rar")), "sutki.db", temp}, "_kQ_\n", 6},
        {"no such file in it", {"e", "-o+", "-p", archive, "avar.db", temp}, "_kQ_\n", 10},
        {"a file there already, no -o+", {"e", "-p", archive, "sutki.db", temp}, "_kQ_\n", 9},
        {"an archive there already", {"m", "-p", archive, path(QStringLiteral("sutki.db"))}, "_kQ_\n", 9},
        {"no file to move",
         {"m", "-p", path(QStringLiteral("avar_0305.rar")), path(QStringLiteral("avar.db"))},
         "_kQ_\n",
         6},
        {"archive in a folder that cannot be written",
         {"m", "-p", path(QStringLiteral("none/sutki_0405.rar")), path(QStringLiteral("sutki.db"))},
         "_kQ_\n",
         5},
        {"no password switch", {"e", "-o+", archive, "sutki.db", temp}, {}, 7},
        {"unknown switch", {"e", "-x", "-p", archive, "sutki.db", temp}, "_kQ_\n", 7},
        {"folder missing", {"e", "-o+", "-p", archive, "sutki.db"}, "_kQ_\n", 7},
        {"unknown command", {"a", "-p", archive, "sutki.db"}, "_kQ_\n", 7},
    };
    for (const auto &c : cases)
        EXPECT_EQ(run(c.arguments, c.input), c.exitCode) << c.what;
    // All failures ran against the same two files. Neither an extraction with "-o+" and a wrong
    // password nor a failed move may have changed them.
    EXPECT_EQ(contentOf(path(QStringLiteral("ArcTemp/sutki.db"))), "extracted before");
    EXPECT_EQ(contentOf(path(QStringLiteral("sutki.db"))), "a newer table");
}

} // namespace
} // namespace qm::archive
