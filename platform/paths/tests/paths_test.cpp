/*
 * Checks the path functions on fixed strings and on real files in temporary folders. The lookup
 * tests ask for a name in another case and compare the spelling that comes back. Some of them
 * rename files and ask again, because found paths and folder listings are kept for the whole
 * process and must not outlive a change on disk. The last two tests set process-wide environment
 * variables, which the functions read anew at each call, and unset them at the end.
 */
#include "platform/paths/paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace qm::paths {
namespace {

// Opening for writing is what creates the file, empty. An ASSERT that fails here leaves this
// helper alone, so the calling test goes on.
void touch(const QString &path, bool executable = false)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// A backslash or a drive letter makes a path a Windows one. "d:reserve" loses "d:" and is put
// below the home folder, and all leading slashes go, so the server of "\\server\share" becomes a
// plain folder name. An empty path stays empty and does not turn into the home folder.
TEST(Paths, WindowsPathsMapUnderTheHomeFolder)
{
    const QString home = QStringLiteral("/srv/home");
    const struct {
        const char *given;
        const char *expected;
    } cases[] = {
        {"c:\\dispatch\\tables", "/srv/home/dispatch/tables"},
        {"C:\\Dispatch\\Tables\\", "/srv/home/Dispatch/Tables"},
        {"d:reserve", "/srv/home/reserve"},
        {"\\dispatch\\types", "/srv/home/dispatch/types"},
        {"\\\\server\\share\\base", "/srv/home/server/share/base"},
        {"tables\\month", "/srv/home/tables/month"},
        {"tables", "/srv/home/tables"},
        {"/var/lib/quelmar", "/var/lib/quelmar"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mapWindowsPath(QString::fromUtf8(c.given), home), QString::fromUtf8(c.expected)) << c.given;
}

// The way back of the mapping above: what a settings file keeps so that the
// workspace can move.
TEST(Paths, PathsInsideTheHomeFolderAreKeptRelativeToIt)
{
    const QString home = QStringLiteral("/srv/home");
    const struct {
        const char *given;
        const char *kept;
    } cases[] = {
        {"/srv/home/dispatch/tables", "dispatch/tables"},
        {"/srv/home/dispatch/../arc/", "arc"},
        {"/srv/home", "."},
        {"/srv/homestead/tables", "/srv/homestead/tables"}, // beside the home folder, not in it
        {"/var/lib/quelmar", "/var/lib/quelmar"},
        {"c:\\dispatch\\tables", "c:\\dispatch\\tables"},
        {"dispatch/tables", "dispatch/tables"},
        {"", ""},
    };
    // Each kept form must also map back to the place the given path names:
    // "/srv/home/dispatch/../arc/" is kept as "arc", and both map to "/srv/home/arc".
    for (const auto &c : cases) {
        const QString kept = workspacePath(QString::fromUtf8(c.given), home);
        EXPECT_EQ(kept, QString::fromUtf8(c.kept)) << c.given;
        if (!kept.isEmpty()) {
            EXPECT_EQ(mapWindowsPath(kept, home), mapWindowsPath(QString::fromUtf8(c.given), home)) << c.given;
        }
    }

    // A folder chooser that gives the path through a link to the home folder.
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("seat"));
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QDir().mkpath(real + QStringLiteral("/arc")));
    ASSERT_TRUE(QFile::link(real, link));
    // As text, ".../seat/arc" does not begin with ".../link/", so the answer comes from the second
    // comparison, of canonical paths. Those exist only for what is on disk, hence the folder and
    // the link made above.
    EXPECT_EQ(workspacePath(real + QStringLiteral("/arc"), link), QStringLiteral("arc"));
}

TEST(Paths, NamesAreFoundWithoutCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Dispatch/Tables")));
    touch(dir.filePath(QStringLiteral("Dispatch/Tables/Sutki.DB")));
    touch(dir.filePath(QStringLiteral("Ombrel.INI")));

    // The search climbs to the temporary folder, the deepest one that exists as written, then
    // matches "dispatch", "tables" and "SUTKI.db" one by one. The result carries the spelling on
    // disk.
    EXPECT_EQ(findNoCase(dir.filePath(QStringLiteral("dispatch/tables/SUTKI.db"))),
              dir.filePath(QStringLiteral("Dispatch/Tables/Sutki.DB")));
    EXPECT_EQ(fileInFolder(dir.path(), QStringLiteral("ombrel.ini")), dir.filePath(QStringLiteral("Ombrel.INI")));
    EXPECT_EQ(findNoCase(dir.filePath(QStringLiteral("missing.ini"))), dir.filePath(QStringLiteral("missing.ini")));
    // A name found before and renamed since is found anew.
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("Dispatch/Tables/Sutki.DB")),
                              dir.filePath(QStringLiteral("Dispatch/Tables/SUTKI.Db"))));
    // The path remembered from the first lookup no longer exists, so it is passed over and the
    // folders are searched again.
    EXPECT_EQ(findNoCase(dir.filePath(QStringLiteral("dispatch/tables/SUTKI.db"))),
              dir.filePath(QStringLiteral("Dispatch/Tables/SUTKI.Db")));
    // Cyrillic names fold case too.
    touch(dir.filePath(QString::fromUtf8("Отчет.txt")));
    EXPECT_EQ(fileInFolder(dir.path(), QString::fromUtf8("ОТЧЕТ.TXT")), dir.filePath(QString::fromUtf8("Отчет.txt")));
}

// A folder's listing is kept only once the folder has not changed for a second; the
// lookups below must see what was added or renamed after it was kept.
TEST(Paths, ANameMissingFromAListedFolderIsFoundOnceItAppears)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("arc"));
    ASSERT_TRUE(QDir().mkpath(folder));
    touch(folder + QStringLiteral("/Sutki_1125.rar"));
    // A listing is kept when the clock's whole seconds are at least 2 past the folder's change.
    // Sleeping 2.1 s gives that wherever in a second the change fell: 10.0 leads to 12.1, a
    // difference of 2, and 10.95 to 13.05, a difference of 3.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    // This miss fills the kept listing. The miss itself is not remembered, so the same question
    // can get another answer later.
    EXPECT_EQ(fileInFolder(folder, QStringLiteral("sutki_1225.rar")), folder + QStringLiteral("/sutki_1225.rar"));
    EXPECT_EQ(fileInFolder(folder, QStringLiteral("SUTKI_1125.RAR")), folder + QStringLiteral("/Sutki_1125.rar"));

    touch(folder + QStringLiteral("/SUTKI_1225.RAR"));
    // The new file moved the folder's change time, so the kept listing no longer matches and the
    // folder is read again.
    EXPECT_EQ(fileInFolder(folder, QStringLiteral("sutki_1225.rar")), folder + QStringLiteral("/SUTKI_1225.RAR"));
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/Sutki_1125.rar"), folder + QStringLiteral("/Sutki_1125.old")));
    // The remembered path is gone and no entry matches now, so the path comes back as it was asked
    // for.
    EXPECT_EQ(fileInFolder(folder, QStringLiteral("SUTKI_1125.RAR")), folder + QStringLiteral("/SUTKI_1125.RAR"));
    EXPECT_EQ(fileInFolder(folder, QStringLiteral("sutki_1125.OLD")), folder + QStringLiteral("/Sutki_1125.old"));
}

TEST(Paths, ProgramsResolveByBaseNameInTheProgramsFolder)
{
    QTemporaryDir dir;
    touch(dir.filePath(QStringLiteral("kalmet")), true);
    touch(dir.filePath(QStringLiteral("notes")), false);

    EXPECT_EQ(programBaseName(QStringLiteral("c:\\dispatch\\Kalmet.exe")), QStringLiteral("Kalmet"));
    // Folder and ".EXE" are dropped, and "KALMET" then matches the entry "kalmet". The path
    // returned has the name as the folder spells it.
    EXPECT_EQ(programPath(QStringLiteral("c:\\dispatch\\KALMET.EXE"), dir.path()), dir.filePath(QStringLiteral("kalmet")));
    EXPECT_EQ(programPath(QStringLiteral("Kalmet.exe"), dir.path()), dir.filePath(QStringLiteral("kalmet")));
    EXPECT_TRUE(programPath(QStringLiteral("notes"), dir.path()).isEmpty()); // not executable
    EXPECT_TRUE(programPath(QStringLiteral("halvorn.exe"), dir.path()).isEmpty());
    EXPECT_TRUE(programPath(QString(), dir.path()).isEmpty());
}

TEST(Paths, FoldersComeFromTheEnvironment)
{
    QTemporaryDir dir;
    qputenv("QUELMAR_HOME", dir.path().toLocal8Bit());
    // Without this variable configDir() falls back to homeDir(), which is what the check below
    // relies on.
    qunsetenv("QUELMAR_CONFIG_DIR");
    EXPECT_EQ(homeDir(), dir.path());
    EXPECT_EQ(configDir(), dir.path());
    EXPECT_EQ(mapWindowsPath(QStringLiteral("c:\\dispatch")), dir.filePath(QStringLiteral("dispatch")));

    qputenv("QUELMAR_RUNTIME_DIR", dir.filePath(QStringLiteral("run")).toLocal8Bit());
    EXPECT_EQ(runtimeDir(), dir.filePath(QStringLiteral("run")));
    struct stat info {};
    // The folder is there by now, so this second call takes the way of an existing folder and must
    // leave its mode at 0700.
    ASSERT_EQ(stat(QFile::encodeName(runtimeDir()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    qunsetenv("QUELMAR_HOME");
    qunsetenv("QUELMAR_RUNTIME_DIR");
}

TEST(Paths, ARuntimeFolderOpenToOthersIsClosedButNeverThroughALink)
{
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("open"));
    const QString target = dir.filePath(QStringLiteral("target"));
    const QString link = dir.filePath(QStringLiteral("link"));
    for (const QString &folder : {open, target})
        ASSERT_EQ(mkdir(QFile::encodeName(folder).constData(), 0755), 0);
    // The mode given to mkdir() is reduced by the umask, so the folder is opened to everyone by a
    // chmod() of its own.
    ASSERT_EQ(chmod(QFile::encodeName(open).constData(), 0777), 0);
    ASSERT_TRUE(QFile::link(target, link));
    // lstat() does not follow a link. A failed call gives 0, which equals neither of the modes
    // expected below.
    const auto modeOf = [](const QString &path) {
        struct stat info {};
        return lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0u;
    };

    qputenv("QUELMAR_RUNTIME_DIR", open.toLocal8Bit());
    runtimeDir();
    EXPECT_EQ(modeOf(open), 0700u);
    qputenv("QUELMAR_RUNTIME_DIR", link.toLocal8Bit());
    // The name exists, so mkdir() fails with EEXIST, and the open with O_NOFOLLOW then fails on
    // the link. The function returns before any fchmod(), and the target keeps its mode.
    runtimeDir();
    EXPECT_EQ(modeOf(target), 0755u);
    qunsetenv("QUELMAR_RUNTIME_DIR");
}

} // namespace
} // namespace qm::paths
