/*
 * Checks the ini reader and writer against real files in a temporary folder. Most tests lay down
 * exact bytes, read or change them through IniFile, and compare the values or the bytes left on
 * disk, so that line ends and untouched lines count too. Tests of sharing between programs start
 * the helpers ini_writer and ini_counter as separate processes, because one process alone would
 * not show a write lost between two. Caching tests keep one reader alive while something else
 * changes the file, and expect its next read to follow.
 */
#include "platform/profile/profile.h"
#include "platform/profile/textcheck.h"

#include "platform/codepage/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::profile {
namespace {

// The link /proc/self/exe gives the running test binary, and the helper is looked for beside it.
// The helpers must therefore be built into the test's own folder; the working directory does not
// matter.
QString helperPath(const char *name)
{
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).dir().filePath(QString::fromLatin1(name));
}

// Googletest builds a new fixture for each test, so each starts with an empty folder and no ini
// file until it calls write() or writes through IniFile.
class Profile : public ::testing::Test {
protected:
    // Puts raw bytes in place without IniFile, so neither the lock nor the text checks apply.
    // Returning the path lets a test write the file and open it in one expression; the checks are
    // EXPECT because ASSERT needs a function returning void.
    QString write(const QByteArray &text)
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        return path();
    }
    // Fails the test when the file is missing, so a test that expects no file has to ask exists()
    // instead.
    QByteArray bytesOnDisk() const
    {
        QFile file(path());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
    QString path() const { return dir.filePath(QStringLiteral("ombrel.ini")); }

    QTemporaryDir dir;
};

TEST_F(Profile, ReadsFollowTheProfileRules)
{
    // The last value is in code page 1251. Its literal is split before the 5 because a hex escape
    // takes all hex digits that follow, and "\xB95" would be one number too large for a char.
    IniFile ini(write("; comment line\r\n"
                      "[Groups]\r\n"
                      "Watch = 30000 \r\n"
                      "com=USB\r\n"
                      "wait=12abc\r\n"
                      "delta=-5\r\n"
                      "plus=+7\r\n"
                      "quoted=\"  spaced  \"\r\n"
                      "single='x'\r\n"
                      "half=\"open\r\n"
                      "empty=\r\n"
                      "watch=1\r\n"
                      "big=4294967297\r\n"
                      "[groups]\r\n"
                      "late=1\r\n"
                      "[qor5]\n"
                      "name=\xD1\xEA\xE0\xED\xE5\xF0 \xB9" "5\n"));

    // Each row reads one key both as integer and as text. The defaults -1 and "dflt" show where a
    // default was used: "empty" gives -1 but an empty string, while "missing" gives both defaults.
    // "big" is 4294967297, which is 2^32 + 1 and so wraps to 1.
    struct Case {
        const char *section;
        const char *key;
        int asInt;
        const char *asText;
    } const cases[] = {
        {"groups", "WATCH", 30000, "30000"},       // names without case, value trimmed, first key wins
        {"GROUPS", "com", 0, "USB"},               // no leading number reads 0
        {"groups", "wait", 12, "12abc"},           // the leading number
        {"groups", "delta", -5, "-5"},
        {"groups", "plus", 7, "+7"},
        {"groups", "quoted", 0, "  spaced  "},     // one pair of quotes removed
        {"groups", "single", 0, "x"},
        {"groups", "half", 0, "\"open"},           // unmatched quote stays
        {"groups", "empty", -1, ""},               // empty value: string empty, integer default
        {"groups", "missing", -1, "dflt"},         // missing key: defaults
        {"groups", "late", -1, "dflt"},            // the first [groups] wins; the second is never read
        {"groups", "big", 1, "4294967297"},        // integers wrap as 32-bit reads do
        {"nosuch", "watch", -1, "dflt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readInt(QString::fromLatin1(c.section), QString::fromLatin1(c.key), -1), c.asInt);
        EXPECT_EQ(ini.readString(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("dflt")),
                  QString::fromLatin1(c.asText));
    }
    EXPECT_EQ(ini.readString("qor5", "name"), QString::fromUtf8("Сканер №5")); // 1251 on disk, LF accepted
    EXPECT_EQ(ini.readString("qor5", "name", {}, 3), QString::fromUtf8("Ска"));  // cut to the caller's buffer
    // Enumeration does not merge sections whose names differ only in case: both "Groups" and
    // "groups" are listed, although a lookup reaches only the first.
    EXPECT_EQ(ini.sectionNames(), (QStringList{"Groups", "groups", "qor5"}));
    EXPECT_EQ(ini.keys("groups").mid(0, 3), (QStringList{"Watch", "com", "wait"}));
    EXPECT_TRUE(ini.hasKey("groups", "empty"));
    EXPECT_FALSE(ini.hasKey("groups", "missing"));
}

// The least integer has no positive counterpart: read naively, its negation overflows
// (the sanitizers' build stops there).
TEST_F(Profile, TheLeastIntegersReadAsA32BitReadDoes)
{
    // The three values lie on and around the lower limit. -2147483649 is one below it and wraps
    // round to 2147483647, the greatest int; the default 15 would show that a value was not read
    // at all.
    IniFile ini(write("[view]\r\nnStrok=-2147483648\r\nbelow=-2147483649\r\nnear=-2147483647\r\n"));
    EXPECT_EQ(ini.readInt("view", "nStrok", 15), std::numeric_limits<int>::min());
    EXPECT_EQ(ini.readInt("view", "below", 15), std::numeric_limits<int>::max());
    EXPECT_EQ(ini.readInt("view", "near", 15), std::numeric_limits<int>::min() + 1);
    EXPECT_EQ(leadingInt(QStringLiteral("-2147483648abc")), std::numeric_limits<int>::min());
}

// Opening and reading must work without a file: the caller's defaults come back, and the section
// list is empty.
TEST_F(Profile, MissingFileGivesDefaults)
{
    IniFile ini(path());
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.readInt("groups", "watch", 30000), 30000);
    EXPECT_EQ(ini.readString("qor1", "name", "$ERR$"), "$ERR$");
    EXPECT_TRUE(ini.sectionNames().isEmpty());
}

TEST_F(Profile, EmptyHeaderHidesLaterSectionsFromEnumerationOnly)
{
    IniFile ini(write("[qor1]\r\nname=a\r\n[]\r\n[qor2]\r\nname=b\r\n"));
    // Only the enumeration stops at "[]". The lookup of qor2 below still passes it, so a section
    // can be readable by name and yet not be listed.
    EXPECT_EQ(ini.sectionNames(), QStringList{"qor1"});
    EXPECT_EQ(ini.readString("qor2", "name"), "b");
}

TEST_F(Profile, WritesCreateChangeAndRemove)
{
    // There is no file yet: the first write has to create the file, the section and the key.
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString("qor1005", "name", QString::fromUtf8("ГРС Южная")));
    ASSERT_TRUE(ini.writeInt("qor1005", "nrun", 2));
    ASSERT_TRUE(ini.writeString("groups", "watch", "30000"));
    ASSERT_TRUE(ini.writeString("QOR1005", "NAME", "x")); // existing key keeps its spelling
    // By now [groups] follows, so the new key must go after nrun and before the blank line that
    // divides the two sections, not at the end of the file.
    ASSERT_TRUE(ini.writeString("qor1005", "empty", ""));
    EXPECT_EQ(bytesOnDisk(), QByteArray("[qor1005]\r\nname=x\r\nnrun=2\r\nempty=\r\n\r\n[groups]\r\nwatch=30000\r\n"));

    ASSERT_TRUE(ini.removeKey("qor1005", "nrun"));
    EXPECT_FALSE(ini.hasKey("qor1005", "nrun"));
    EXPECT_EQ(ini.readString("qor1005", "empty", "dflt"), ""); // empty value is not a removed key
    ASSERT_TRUE(ini.removeSection("Qor1005"));
    EXPECT_EQ(ini.sectionNames(), QStringList{"groups"});
    // The blank line that divided the sections goes with the removed one, so the file begins
    // directly with [groups].
    EXPECT_EQ(bytesOnDisk(), QByteArray("[groups]\r\nwatch=30000\r\n"));
}

// A link planted in place of the lock file would have the lock made or held on
// a file elsewhere: the write is refused and that file stays as it was.
TEST_F(Profile, AWriteRefusesALinkInPlaceOfItsLockFile)
{
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    QFile outside(elsewhere);
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("theirs");
    outside.close();
    // The lock's name is the ini path with ".lock" added, so the link must stand there before the
    // first write. It points to an existing file, whose content would show any write made through
    // the link.
    ASSERT_TRUE(QFile::link(elsewhere, path() + QStringLiteral(".lock")));

    IniFile ini(path());
    EXPECT_FALSE(ini.writeString("groups", "watch", "30000"));
    EXPECT_FALSE(QFile::exists(path()));
    ASSERT_TRUE(outside.open(QIODevice::ReadOnly));
    EXPECT_EQ(outside.readAll(), QByteArray("theirs"));
}

TEST_F(Profile, WritesKeepTheRestOfTheFileAsItWas)
{
    IniFile ini(write("; keep me\r\n[a]\r\nx = 1 ; note\r\n\r\n[b]\r\ny=2\r\n"));
    // The new key goes after the last key line of [a], before the blank line. The comment, the
    // spaces around "=" and the trailing note survive because lines that are not changed are not
    // written anew from their parsed values.
    ASSERT_TRUE(ini.writeString("a", "z", "3"));
    EXPECT_EQ(bytesOnDisk(), QByteArray("; keep me\r\n[a]\r\nx = 1 ; note\r\nz=3\r\n\r\n[b]\r\ny=2\r\n"));
}

TEST_F(Profile, ALoneCrEndsALineAndARewriteKeepsEachLinesEnd)
{
    IniFile ini(write("[a]\rx=1\r[b]\r\ny=2\nz=3"));
    EXPECT_EQ(ini.readInt("a", "x", -1), 1);
    EXPECT_EQ(ini.readInt("b", "y", -1), 2);
    EXPECT_EQ(ini.readInt("b", "z", -1), 3);
    EXPECT_EQ(ini.sectionNames(), QStringList({"a", "b"}));

    ASSERT_TRUE(ini.writeString("a", "x", "10"));
    ASSERT_TRUE(ini.writeString("a", "w", "4"));
    // The changed x keeps its lone CR and y its LF, while the new w gets CR LF. The last line, z,
    // had no end at all and gains CR LF in the rewrite.
    EXPECT_EQ(bytesOnDisk(), QByteArray("[a]\rx=10\rw=4\r\n[b]\r\ny=2\nz=3\r\n"));
}

TEST_F(Profile, ControlCharactersAreRefusedAndNothingIsWritten)
{
    IniFile ini(write("[qor1]\r\nname=old\r\n"));
    const QByteArray before = bytesOnDisk();
    // Written as it stands, this value would end its line early and add a [modules] section with a
    // key of its own.
    EXPECT_FALSE(ini.writeString("qor1", "name", "evil\r\n[modules]\r\nkalmet=x"));
    EXPECT_FALSE(ini.writeString("qor1", "name", QString("tab\there")));
    EXPECT_FALSE(ini.writeString("qor1\n", "name", "x"));
    // An "=" inside a key name would be taken for the separator on the next read, so the name is
    // refused although it holds no control character.
    EXPECT_FALSE(ini.writeString("qor1", "na=me", "x"));
    EXPECT_FALSE(ini.writeString("qor1", "", "x"));
    IniBatch batch;
    // The good change comes before the bad one, so the comparison of bytes below would show a
    // batch applied up to the point of refusal.
    batch.writeString("qor1", "good", "1");
    batch.writeString("qor1", "bad", "a\nb");
    EXPECT_FALSE(ini.apply(batch)); // a batch is written whole or not at all
    EXPECT_EQ(bytesOnDisk(), before);
    EXPECT_FALSE(isWritableText("a\x7f"));
}

TEST_F(Profile, AFileThatIsNotTextReadsAsEmptyAndIsNeverWritten)
{
    // The length 21 is given because a literal without it would end at its first NUL. "\x7f"
    // stands apart from "ELF" because E is a hex digit and would join the escape.
    const struct {
        const char *name;
        QByteArray bytes;
        bool text;
    } cases[] = {
        {"a NUL byte inside a line", QByteArray("[qor1]\r\nname=o\0ld\r\n\0\0", 21), false},
        {"binary", QByteArray("\x7f" "ELF\x02\x01\x01[qor1]\nname=x\n", 21), false},
        {"tabs, a lone LF and the end-of-file mark", QByteArray("[qor1]\n\tname=old\r\n\x1a"), true},
    };
    // The one flag `text` decides all expectations: a text file shows its section and takes the
    // write, the others show no section, refuse the write and keep their bytes.
    for (const auto &c : cases) {
        write(c.bytes);
        IniFile ini(path());
        EXPECT_EQ(isIniText(c.bytes), c.text) << c.name;
        EXPECT_EQ(isNotTextFile(path()), !c.text) << c.name;
        EXPECT_EQ(ini.hasSection("qor1"), c.text) << c.name;
        EXPECT_EQ(ini.writeString("qor1", "name", "new"), c.text) << c.name;
        if (!c.text) {
            EXPECT_EQ(bytesOnDisk(), c.bytes) << c.name;
        }
    }
    // A missing file does not count as one that is not text, which leaves a first write free to
    // create it.
    EXPECT_FALSE(isNotTextFile(dir.filePath(QStringLiteral("missing.ini"))));
}

// A power cut can leave a file's end as NUL bytes: the lines before them are the
// file, and the next write leaves the padding behind.
TEST_F(Profile, NulPaddingAfterTheLastLineKeepsEveryKey)
{
    const QByteArray lines("[qor1]\r\nname=old\r\nport=3\r\n[groups]\r\nwatch=30000\r\n");
    // The padding starts once after a finished line and once in the middle of the last line, where
    // the NUL directly follows "last=1".
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"after the last line end", lines + QByteArray(4096, '\0')},
        {"after a last line without an end", lines + "last=1" + QByteArray(1, '\0')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        write(c.bytes);
        IniFile ini(path());
        EXPECT_TRUE(isIniText(c.bytes));
        EXPECT_FALSE(isNotTextFile(path()));
        EXPECT_EQ(ini.readString("qor1", "name"), QStringLiteral("old"));
        EXPECT_EQ(ini.readInt("qor1", "port", 0), 3);
        EXPECT_EQ(ini.readInt("groups", "watch", 0), 30000);
        EXPECT_EQ(bytesOnDisk(), c.bytes) << "reading leaves the file alone";

        ASSERT_TRUE(ini.writeString("qor1", "name", "new"));
        const QByteArray rewritten = bytesOnDisk();
        EXPECT_FALSE(rewritten.contains('\0'));
        // Only the beginning is compared because the second case has one more line after these.
        EXPECT_TRUE(rewritten.startsWith("[qor1]\r\nname=new\r\nport=3\r\n[groups]\r\nwatch=30000\r\n"));
    }
}

TEST_F(Profile, ANewFileIsItsOwnersAloneAndARewriteKeepsTheMode)
{
    // The mask drops the file type bits and keeps the permissions. A missing file gives 0, which
    // matches neither expected mode.
    const auto modeOf = [&] {
        struct stat info {};
        return ::stat(QFile::encodeName(path()).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    IniFile ini(path());
    ASSERT_TRUE(ini.writeString("Files", "TablePassword", "secret"));
    EXPECT_EQ(modeOf(), 0600u);
    // A write renames a new file over the old one, so the mode has to be carried over. 0664 is a
    // telling choice: the common umask 022 would clear its group write bit if the mode were only
    // asked for at creation.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0664), 0);
    ASSERT_TRUE(ini.writeString("Files", "TablePassword", "other"));
    EXPECT_EQ(modeOf(), 0664u);
}

TEST_F(Profile, RewritingLinesChangesOnlyWhatTheEditChanges)
{
    IniFile ini(write("[qor1]\r\nname=a[]b\r\n[]\r\n[qor2]\r\nname=b\r\n"));
    // Compares the whole trimmed line, so the "[]" inside "name=a[]b" is left alone. Two spaces
    // take the place of the brackets and the line keeps its length.
    const auto blankEmptyHeader = [](const QString &line) {
        return line.trimmed() == QStringLiteral("[]") ? QString(line).replace(QStringLiteral("[]"), QStringLiteral("  ")) : line;
    };
    ASSERT_TRUE(ini.rewriteLines(blankEmptyHeader));
    EXPECT_EQ(bytesOnDisk(), QByteArray("[qor1]\r\nname=a[]b\r\n  \r\n[qor2]\r\nname=b\r\n"));
    EXPECT_EQ(ini.sectionNames(), (QStringList{"qor1", "qor2"})); // the cache sees the new headers

    const QByteArray before = bytesOnDisk();
    // The edit adds a line break to each line it gets, so the whole rewrite is refused and the
    // file keeps its bytes.
    EXPECT_FALSE(ini.rewriteLines([](const QString &line) { return line + QStringLiteral("\n[x]"); }));
    EXPECT_EQ(bytesOnDisk(), before);

    IniFile missing(dir.filePath(QStringLiteral("none.ini")));
    // With no file there is nothing to repair: that counts as success, and no file is created.
    EXPECT_TRUE(missing.rewriteLines(blankEmptyHeader));
    EXPECT_FALSE(missing.exists());
}

TEST_F(Profile, ReadsSeeWhatAnotherWriterChanged)
{
    IniFile reader(write("[groups]\r\nwatch=1\r\n"));
    // This first read makes the reader parse and keep the file; without it the later reads would
    // prove nothing about noticing a change.
    EXPECT_EQ(reader.readInt("groups", "watch", 0), 1);
    const IniSnapshot snapshot = reader.snapshot();
    IniFile(path()).writeInt("groups", "watch", 2);
    EXPECT_EQ(reader.readInt("groups", "watch", 0), 2);
    EXPECT_EQ(snapshot.readInt("groups", "watch", 0), 1); // a snapshot stays as it was taken

    // Same size, rewritten in place within the same second: still seen.
    QFile file(path());
    // ReadWrite opens the file without truncating it, so inode and size stay the same. The offset
    // is the length of the text before the digit, 16 bytes, and one byte is overwritten there.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(QByteArray("[groups]\r\nwatch=").size());
    file.write("3");
    file.close();
    EXPECT_EQ(reader.readInt("groups", "watch", 0), 3);
}

TEST_F(Profile, ARewriteInPlaceThatKeepsSizeAndModificationTimeIsStillSeen)
{
    IniFile reader(write("[groups]\r\nwatch=1\r\n"));
    EXPECT_EQ(reader.readInt("groups", "watch", 0), 1);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);

    // What a coarse file-system clock shows of a rewrite within one tick.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.seek(QByteArray("[groups]\r\nwatch=").size());
    file.write("4");
    file.close();
    // With the old times put back, inode, size and modification time all equal those of the parsed
    // file. Only the change time is left to tell them apart: utimensat cannot set it and itself
    // moves it on.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), times, 0), 0);

    EXPECT_EQ(reader.readInt("groups", "watch", 0), 4);
}

TEST_F(Profile, EveryWriteOfAnotherProgramShowsAsANewFile)
{
    IniFile reader(write("[counter]\r\nvalue=10\r\n"));
    const auto inode = [this] {
        struct stat info {};
        EXPECT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
        return info.st_ino;
    };
    for (int round = 0; round < 20; ++round) {
        // The helper adds 2 in each round, so round 3 expects 16. The value runs from 10 to 50 and
        // keeps two digits, which means the size never gives the change away.
        EXPECT_EQ(reader.readInt("counter", "value", -1), 10 + 2 * round);
        // Taken after the read and before the helper starts, so this is the inode of the file the
        // reader has parsed.
        const ino_t read = inode();
        // Two writes of the same size in a row: the second must not get the inode
        // number of the file the reader parsed.
        QProcess writer;
        writer.start(helperPath("ini_counter"), {path(), "2"});
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitCode(), 0);
        EXPECT_NE(inode(), read) << "round " << round;
    }
}

TEST_F(Profile, ABatchOf2000KeysIsOneRename)
{
    IniFile ini(write("[groups]\r\nwatch=1\r\n"));
    // Non-blocking, so that the loop below ends when no events are left instead of waiting for
    // more.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Watches the folder, since the file itself is replaced by the rename; a rename into place
    // shows there under the new name. The watch must stand before the batch is applied.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_MOVED_TO), 0);

    IniBatch batch;
    // Each hundred keys share a section: key 1999 goes to 1999 / 100 + 1 = qor20. With [groups]
    // that makes the 21 sections expected below.
    for (int i = 0; i < 2000; ++i)
        batch.writeInt(QStringLiteral("qor%1").arg(i / 100 + 1), QStringLiteral("key%1").arg(i), i);
    ASSERT_TRUE(ini.apply(batch));

    int renames = 0;
    alignas(inotify_event) char buffer[4096];
    ssize_t n = 0;
    while ((n = read(watch, buffer, sizeof buffer)) > 0) {
        // One read can return several events of different lengths. Each is a header followed by
        // `len` bytes of name, so the step to the next is the sum of both.
        for (char *p = buffer; p < buffer + n;) {
            const auto *event = reinterpret_cast<inotify_event *>(p);
            if (event->len && QString::fromLocal8Bit(event->name) == QStringLiteral("ombrel.ini"))
                ++renames;
            p += sizeof(inotify_event) + event->len;
        }
    }
    close(watch);
    EXPECT_EQ(renames, 1);
    const IniFile fresh(path());
    EXPECT_EQ(fresh.readInt("qor20", "key1999", -1), 1999);
    EXPECT_EQ(fresh.sectionNames().size(), 21);
}

TEST_F(Profile, EightWritersLoseNoWrite)
{
    write("[groups]\r\nwatch=1\r\n");
    constexpr int kWriters = 8;
    constexpr int kWrites = 200;
    std::vector<std::unique_ptr<QProcess>> writers;
    // All writers are started before the first is waited for, so that they overlap. w % 3 + 1
    // makes them share sections as well as the file: writers 0, 3 and 6 all write to qor1, each
    // with its own key prefix.
    for (int w = 0; w < kWriters; ++w) {
        auto process = std::make_unique<QProcess>();
        process->start(helperPath("ini_writer"),
                       {path(), QStringLiteral("qor%1").arg(w % 3 + 1), QStringLiteral("w%1_").arg(w),
                        QString::number(kWrites)});
        writers.push_back(std::move(process));
    }
    for (auto &process : writers) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    IniFile ini(path());
    for (int w = 0; w < kWriters; ++w) {
        // The helper appends the number to its prefix and writes the same number as the value, so
        // writer 4 leaves w4_17=17 in qor2. A lost write shows as -1.
        for (int i = 0; i < kWrites; ++i)
            ASSERT_EQ(ini.readInt(QStringLiteral("qor%1").arg(w % 3 + 1), QStringLiteral("w%1_%2").arg(w).arg(i), -1), i);
    }
    EXPECT_EQ(ini.readInt("groups", "watch", 0), 1);
    // A temporary file left here would mean that some write did not finish with its rename.
    const QStringList leftovers = QDir(dir.path()).entryList({QStringLiteral("*.tmp*")}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(' ').toStdString();
}

TEST_F(Profile, UpdateBuildsItsBatchFromWhatOthersWroteSinceTheCallerRead)
{
    IniFile ini(write("[stuff1]\r\ndens=0.7\r\n"));
    const IniSnapshot openedWith = ini.snapshot();
    IniFile(path()).writeString("stuff1", "dens", "0.723000"); // another program, after our read

    // The value must come from `current`, read under the lock. Taken from `openedWith` it would be
    // 0.7, and the other program's 0.723000 would be lost.
    ASSERT_TRUE(ini.update([&](const IniSnapshot &current) {
        EXPECT_EQ(openedWith.readString("stuff1", "dens"), "0.7");
        IniBatch batch;
        batch.removeSection("stuff1");
        // Reading stuff1 after queuing its removal works because `current` is a fixed view: the
        // batch only records changes, which are made after the function returns.
        batch.writeString("stuff2", "dens", current.readString("stuff1", "dens"));
        return batch;
    }));
    EXPECT_EQ(bytesOnDisk(), "[stuff2]\r\ndens=0.723000\r\n");
}

TEST_F(Profile, UpdateWritesNothingForARefusedOrEmptyBatch)
{
    IniFile ini(write("[groups]\r\nwatch=1\r\n"));
    // The first change alone would be acceptable; the line break in the second refuses both, and
    // watch stays 1.
    EXPECT_FALSE(ini.update([](const IniSnapshot &) {
        IniBatch batch;
        batch.writeString("groups", "watch", "2");
        batch.writeString("groups", "name", "a\r\n[x]");
        return batch;
    }));
    EXPECT_EQ(bytesOnDisk(), "[groups]\r\nwatch=1\r\n");

    IniFile missing(dir.filePath(QStringLiteral("none.ini")));
    // An empty batch is a success that writes nothing, so it does not create the missing file
    // either.
    EXPECT_TRUE(missing.update([](const IniSnapshot &) { return IniBatch(); }));
    EXPECT_FALSE(missing.exists());
}

TEST_F(Profile, UpdatesOfFourProgramsLoseNoIncrement)
{
    write("[counter]\r\nvalue=0\r\n");
    constexpr int kPrograms = 4;
    constexpr int kUpdates = 50;
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int p = 0; p < kPrograms; ++p) {
        auto process = std::make_unique<QProcess>();
        process->start(helperPath("ini_counter"), {path(), QString::number(kUpdates)});
        programs.push_back(std::move(process));
    }
    for (auto &process : programs) {
        ASSERT_TRUE(process->waitForFinished(120000));
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
    }
    // Four programs adding 1 fifty times give 200. If the read were outside the lock, two programs
    // could both read 7 and both write 8, and the sum would fall short.
    EXPECT_EQ(IniFile(path()).readInt("counter", "value", -1), kPrograms * kUpdates);
}

TEST_F(Profile, BareNamesResolveInTheConfigurationFolder)
{
    write("[x]\r\n");
    QFile::rename(path(), dir.filePath("Win.INI"));
    qputenv("QUELMAR_CONFIG_DIR", dir.path().toLocal8Bit());
    // An existing file is returned with its spelling on disk, "Win.INI"; a name that is not found
    // keeps the caller's spelling.
    EXPECT_EQ(iniLocation("win.ini"), dir.filePath("Win.INI"));
    EXPECT_EQ(iniLocation("new.ini"), dir.filePath("new.ini"));
    // The variable belongs to the whole process, so it is cleared again. The full path after it
    // must be matched without case and without help from the configuration folder.
    qunsetenv("QUELMAR_CONFIG_DIR");
    EXPECT_EQ(iniLocation(dir.filePath("WIN.ini")), dir.filePath("Win.INI"));
}

TEST_F(Profile, AWriteWithoutAFileNameIsRefusedBeforeAnyFileIsTouched)
{
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config));
    qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(config));
    IniFile unnamed(iniLocation(QString()));
    // The location was worked out when `unnamed` was built, so the variable is no longer needed
    // for the writes below.
    qunsetenv("QUELMAR_CONFIG_DIR");
    EXPECT_FALSE(unnamed.writeString("groups", "watch", "1"));
    // A named file that is missing makes rewriteLines return true; without a file name it returns
    // false, even for an edit that changes nothing.
    EXPECT_FALSE(unnamed.rewriteLines([](const QString &line) { return line; }));
    // The parent folder is listed as well, because a path that named the folder itself would put a
    // file such as config.lock beside it, not inside.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList("config"));
    EXPECT_TRUE(QDir(config).isEmpty());
}

} // namespace
} // namespace qm::profile
