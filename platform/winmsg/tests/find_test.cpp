/*
 * Checks look-ups by class, caption, user value and sender against real windows, made by this
 * process or by a peer program that is started and killed. The lifetime of a Window object drives
 * most cases: it can be found once constructed, its setters must show in later look-ups, and after
 * its destruction it must be gone. Scopes, reset() and the order of construction are therefore
 * part of what is tested. Some cases also look at the record and socket files in the runtime
 * folder, which ties them to the file names used there.
 */
#include "platform/winmsg/tests/peer.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"

#include "common/captions.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace qm::winmsg::test {
namespace {

using FindWindowTest = MessagesTest;

QString text(const char16_t *caption)
{
    return QString::fromUtf16(caption);
}

TEST_F(FindWindowTest, WindowsAreFoundByClassCaptionOrBothWithoutCase)
{
    // The scanner must be made first: the last check expects the oldest window.
    Window scanner(QString(), text(Caption::Scanner));
    Window dispatcher(text(Caption::DispatcherClass), text(Caption::Dispatcher));
    Window viewer(text(Caption::ViewerClass), text(Caption::Viewer));
    ASSERT_NE(scanner.hwnd(), 0u);
    EXPECT_NE(scanner.hwnd(), dispatcher.hwnd());

    // An expected hwnd of 0 means no match. The rows cover case folding beyond ASCII, captions
    // compared whole ("L " is found, "L" is not, so the trailing space counts), and a class and a
    // caption that both exist but belong to different windows.
    const struct {
        QString className;
        QString caption;
        Hwnd expected;
    } cases[] = {
        {QString(), text(Caption::Scanner), scanner.hwnd()},
        {QString(), QString::fromUtf8("СКАНЕР"), scanner.hwnd()},
        {QStringLiteral("#32770"), QString(), dispatcher.hwnd()},
        {QStringLiteral("ttarvenix"), QStringLiteral("L "), viewer.hwnd()},
        {QStringLiteral("TTarvenix"), QStringLiteral("L"), 0},
        {QStringLiteral("#32770"), text(Caption::Scanner), 0},
        {QStringLiteral("KALMET"), QString(), 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindWindow(c.className, c.caption), c.expected)
            << c.className.toStdString() << "/" << c.caption.toStdString();
    // Empty class and caption match every window, oldest first.
    EXPECT_EQ(FindWindow(QString(), QString()), scanner.hwnd());
}

TEST_F(FindWindowTest, ASenderIsKnownByTheWindowsItsProcessOwns)
{
    Message fromHere;
    fromHere.senderPid = getpid();
    Message fromElsewhere;
    // Any process id but our own will do, since the only window here belongs to this process.
    fromElsewhere.senderPid = getpid() + 1;
    {
        // The block ends the window's life before the last check, which repeats a caption that
        // matched inside it.
        Window scanner(QString(), text(Caption::Scanner));
        EXPECT_TRUE(SenderOwnsWindow(fromHere, QString::fromUtf8("сканер")));
        EXPECT_FALSE(SenderOwnsWindow(fromElsewhere, text(Caption::Scanner)));
        EXPECT_FALSE(SenderOwnsWindow(fromHere, text(Caption::Dispatcher)));
    }
    EXPECT_FALSE(SenderOwnsWindow(fromHere, text(Caption::Scanner))) << "the window is gone";
}

TEST_F(FindWindowTest, ADataLinkWindowIsPickedByItsUserValue)
{
    // Both windows share class and caption, so only the user value tells them apart. One gets it
    // after construction and the other through the constructor, so both ways into the record are
    // covered.
    Window com5(text(Caption::DataLinkClass), text(Caption::DataLink));
    com5.setUserValue(5);
    // Its user value in its record from the start.
    Window com7(text(Caption::DataLinkClass), text(Caption::DataLink), 7);

    const QList<WindowInfo> links = EnumWindows(text(Caption::DataLinkClass), text(Caption::DataLink));
    ASSERT_EQ(links.size(), 2);
    const auto forCom = [&](std::int32_t com) {
        for (const WindowInfo &link : links) {
            if (link.userValue == com)
                return link.hwnd;
        }
        // The explicit type is needed: a plain 0 would make the lambda's deduced return types
        // differ, and it would not compile.
        return Hwnd(0);
    };
    EXPECT_EQ(forCom(7), com7.hwnd());
    EXPECT_EQ(forCom(5), com5.hwnd());
    EXPECT_EQ(forCom(3), 0u);
}

TEST_F(FindWindowTest, RecordsFollowTheWindow)
{
    // Held by pointer so that reset() can destroy the window in mid-test; the hwnd is copied first
    // because it is still looked up afterwards.
    auto window = std::make_unique<Window>(QStringLiteral("Cls"), QStringLiteral("First"));
    const Hwnd hwnd = window->hwnd();
    window->setCaption(QStringLiteral("Second"));
    window->setVisible(true);

    const std::optional<WindowInfo> info = GetWindowInfo(hwnd);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->caption, QStringLiteral("Second"));
    EXPECT_EQ(info->pid, ::getpid());
    EXPECT_TRUE(IsWindowVisible(hwnd));
    // The old caption must stop matching, not merely the new one start to.
    EXPECT_EQ(FindWindow(QString(), QStringLiteral("First")), 0u);

    // From here on nothing may be left of the window. QDir lists sockets only under its System
    // filter, so a plain file listing would be empty even with a socket left behind.
    window.reset();
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(FindWindow(QStringLiteral("Cls"), QString()), 0u);
    // The program's socket goes with its last window.
    EXPECT_TRUE(QDir(runtimeDir()).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty());
}

TEST_F(FindWindowTest, TheRuntimeFolderIsPrivate)
{
    Window window(QStringLiteral("Cls"), QStringLiteral("Private"));
    const QByteArray folder = QFile::encodeName(runtimeDir());
    struct stat info {};
    ASSERT_EQ(::stat(folder.constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read, write and search for the
    // owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // The permission check above runs for every user; only the part below needs root, because it
    // calls chown().
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can hand the folder to another user";
    // A folder of another user is not trusted.
    ASSERT_EQ(::chown(folder.constData(), 65534, 65534), 0);
    // The window and its record still exist; it is the folder's new owner that must make the
    // look-up come back empty.
    EXPECT_EQ(FindWindow(QStringLiteral("Cls"), QString()), 0u);
    EXPECT_EQ(Window(QStringLiteral("Cls"), QStringLiteral("Second")).hwnd(), 0u);
    // Given back, the folder serves the same record again, so the refusal must not have removed
    // it.
    ASSERT_EQ(::chown(folder.constData(), 0, 0), 0);
    EXPECT_EQ(FindWindow(QStringLiteral("Cls"), QString()), window.hwnd());
}

TEST_F(FindWindowTest, RecordsOfAnEndedProgramAreRemovedWhenFound)
{
    QProcess *process = nullptr;
    const Hwnd hwnd = startPeer(QStringLiteral("Peer"), QStringLiteral("Ended"), {}, &process);
    ASSERT_NE(hwnd, 0u);
    // kill() sends SIGKILL, which the peer cannot handle, so it has no chance to remove its own
    // record and socket.
    process->kill();
    ASSERT_TRUE(process->waitForFinished(5000));

    const QString record = QDir(runtimeDir()).filePath(QStringLiteral("windows/%1").arg(hwnd, 8, 16, QLatin1Char('0')));
    // Checked before the look-up, to show that it is FindWindow() that removes the file and not
    // the peer's end.
    EXPECT_TRUE(QFileInfo::exists(record));
    EXPECT_EQ(FindWindow(QStringLiteral("Peer"), QStringLiteral("Ended")), 0u);
    EXPECT_FALSE(QFileInfo::exists(record));
    EXPECT_TRUE(QDir(runtimeDir()).entryList({QStringLiteral("*.sock")}, QDir::System).isEmpty());
}

// A look-up keeps the records it has read and rereads only those that changed:
// it still follows every window that another program makes, renames and loses.
TEST_F(FindWindowTest, LookupsFollowTheWindowsOfAnotherProgram)
{
    // Looking up first means that the peer's windows must be noticed as changes to what this
    // process already knows.
    EXPECT_EQ(FindWindow(QStringLiteral("Peer"), QString()), 0u) << "looked up before the program comes";
    QProcess *process = nullptr;
    const Hwnd main = startPeer(QStringLiteral("Peer"), QStringLiteral("Many"),
                                {QStringLiteral("--more"), QStringLiteral("300")}, &process);
    ASSERT_NE(main, 0u);
    // The 300 extra windows and the main one.
    EXPECT_EQ(EnumWindows(QStringLiteral("PEER"), QString()).size(), 301);
    std::set<Hwnd> found{main};
    // Samples the first, a middle and the last window. insert() reports false for an hwnd already
    // in the set, so the three must differ from each other and from the main window.
    for (const int i : {1, 150, 300}) {
        const Hwnd hwnd = FindWindow(QString(), QStringLiteral("many %1").arg(i));
        EXPECT_NE(hwnd, 0u) << i;
        EXPECT_TRUE(found.insert(hwnd).second) << i;
    }

    // The send waits for the peer's answer, so the look-ups below count on the new caption being
    // recorded by then. The 7 comes back in "Many-7".
    ASSERT_TRUE(SendMessage(main, peer::Recaption, 7, 0).answered());
    EXPECT_EQ(FindWindow(QString(), QStringLiteral("Many")), 0u);
    EXPECT_EQ(FindWindow(QString(), QStringLiteral("Many-7")), main);

    process->kill();
    ASSERT_TRUE(process->waitForFinished(5000));
    EXPECT_EQ(FindWindow(QString(), QStringLiteral("Many-7")), 0u);
    // Asks for the whole class, so that the records of all the peer's windows are met before the
    // folder is expected to be empty.
    EXPECT_TRUE(EnumWindows(QStringLiteral("Peer"), QString()).isEmpty());
    EXPECT_TRUE(QDir(runtimeDir() + QStringLiteral("/windows")).entryList(QDir::Files).isEmpty())
        << "the ended program's records are removed";
}

TEST_F(FindWindowTest, LookupsFromSeveralThreadsKeepFindingAWindowWhileOthersComeAndGo)
{
    const Window steady(QStringLiteral("Cls"), QStringLiteral("Steady"));
    // The last ASSERT of this test: it returns on failure, and once threads run, that would
    // destroy them unjoined and end the process. Use EXPECT below.
    ASSERT_NE(steady.hwnd(), 0u);
    std::atomic_bool done{false};
    std::atomic_int lookups{0};
    std::atomic_int misses{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The lambda captures locals by reference, so the threads must be joined before the test
        // returns.
        threads.emplace_back([&] {
            while (!done) {
                if (FindWindow(QString(), QStringLiteral("steady")) != steady.hwnd())
                    ++misses;
                ++lookups;
            }
        });
    }
    // Each round makes, renames and destroys a window, so the threads look up while records are
    // added, replaced and removed.
    for (int round = 0; round < 100; ++round) {
        Window passing(QStringLiteral("Cls"), QStringLiteral("Passing %1").arg(round));
        passing.setCaption(QStringLiteral("Passed"));
    }
    done = true;
    for (std::thread &thread : threads)
        thread.join();
    // Without a single look-up, zero misses would prove nothing.
    EXPECT_GT(lookups, 0);
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(FindWindow(QString(), QStringLiteral("Passed")), 0u);
}

TEST_F(FindWindowTest, ARecordsFolderMadeAnewIsReadAnew)
{
    auto before = std::make_unique<Window>(QStringLiteral("Cls"), QStringLiteral("Before"));
    // This look-up makes the process read the first folder before it is moved away.
    ASSERT_EQ(FindWindow(QString(), QStringLiteral("Before")), before->hwnd());
    const QString records = QDir(runtimeDir()).filePath(QStringLiteral("windows"));
    // The record file lives on under the new folder name, so a look-up that held on to the moved
    // folder would still find "Before".
    ASSERT_TRUE(QDir().rename(records, records + QStringLiteral("-old")));

    EXPECT_EQ(FindWindow(QString(), QStringLiteral("Before")), 0u);
    // Creating a window makes the records folder again, and the next look-up must read this new
    // one.
    const Window after(QStringLiteral("Cls"), QStringLiteral("After"));
    EXPECT_EQ(FindWindow(QString(), QStringLiteral("After")), after.hwnd());
}

} // namespace
} // namespace qm::winmsg::test
