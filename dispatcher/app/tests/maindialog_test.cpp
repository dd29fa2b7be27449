// The main dialog "Teskar": its start with and without a scanner, the outside
// programs it starts and hides, its place and automatic mode in ombrel.ini, the
// file copier's states, the queue control of outside programs, and its end, which
// closes the scanner and the outside programs whoever started them.
#include "common/captions.h"
#include "common/messages.h"
#include "dispatcher/app/manualpage.h"
#include "dispatcher/app/tests/appfixture.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "platform/process/process.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

#include <csignal>

namespace qm::dispatcher::app::test {
namespace {

const QString kScanner = QString::fromUtf16(Caption::Scanner);
const QString kTransfer = QString::fromUtf16(Caption::RequestTransfer);
const QString kCopier = QString::fromUtf16(Caption::FileCopier);

// The default matches a wParam of 0, not any wParam: a message with another value is passed over
// unless that value is asked for.
bool received(const QList<winmsg::Message> &messages, std::uint32_t msg, std::uint32_t wParam = 0)
{
    return std::any_of(messages.begin(), messages.end(),
                       [&](const winmsg::Message &m) { return m.msg == msg && m.wParam == wParam; });
}

// A window of an outside program that this test runs in its own process.
class OutsideWindow {
  public:
    OutsideWindow(const QString &className, const QString &caption) : window(className, caption)
    {
        // The handler holds this object's address, so the object must stay where it was built. It
        // keeps only the message numbers, in order of arrival, and answers 0.
        window.setHandler([this](const winmsg::Message &m) {
            messages.push_back(m.msg);
            return 0;
        });
    }
    winmsg::Window window;
    std::vector<std::uint32_t> messages;
};

class MainDialog : public AppTest {
  protected:
    void TearDown() override
    {
        // Outside programs are processes of their own and do not end with the dialog object, so
        // after it is gone the owners of both captions are ended too, before the base fixture is
        // torn down.
        dialog.reset();
        standin::endWindowOwners(kTransfer);
        standin::endWindowOwners(kCopier);
        AppTest::TearDown();
    }

    // The launcher writes to this path and the tests read from it, so both must build it here:
    // "fennoch" gives fennoch.log in the home folder.
    QString record(const char *program) const { return QDir(homeDir()).filePath(QLatin1String(program)) + ".log"; }

    // fennoch and wirrel as the dispatcher finds them, recording into the home
    // folder; wirrel reports the copy states `reports` to the handle it is given.
    void provideOutsidePrograms(const QString &reports)
    {
        writeLauncher("fennoch", QStringLiteral(FENNOCH), {});
        writeLauncher("wirrel", QStringLiteral(WIRREL),
                      reports.isEmpty() ? QStringList() : QStringList{QStringLiteral("--report"), reports});
    }

    // Writes a shell script that stands in the programs folder under `name`. The arguments the
    // dispatcher passes come first through "$@", then those of the test, then the record path;
    // with `more` as --report 1:0 the line ends in --report 1:0 --record and the quoted path. exec
    // puts the program in the shell's place, so it keeps the process id that was started. The
    // single quotes allow spaces in the paths, but not a single quote.
    void writeLauncher(const char *name, const QString &program, const QStringList &more) const
    {
        QFile file(QDir(programsDir()).filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nexec '%1' \"$@\" %2 --record '%3'\n")
                       .arg(program, more.join(QLatin1Char(' ')), record(name))
                       .toUtf8());
        // Closing writes out the buffered script before it is made executable and can be started.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // Settings under which StartPartners() starts both outside programs. Each test calls this
    // before openDialog(); the missing-scanner test undoes it with FTP_conn 0 and an empty viewer
    // file.
    void askForOutsidePrograms()
    {
        writeViewerIni(QStringLiteral("[view]\r\nNetWork=1\r\nZapr=1,5\r\n"));
        write([](ombrel::Batch &b) { b.groups().write(ombrel::groups::FTP_conn, 1); });
    }

    QLabel *label(int id) { return control<QLabel>(dialog.get(), id); }
};

TEST_F(MainDialog, ARunningScannerGivesItsMapBeforeTheStartEndsAndTheClockRuns)
{
    write([this](ombrel::Batch &b) { addComputer(b, 3, 1); });
    startScanner();
    openDialog().StartPartners();
    // StartPartners() has already got its answer when it returns, so neither this check nor the
    // next one pumps events.
    EXPECT_EQ(scanner->others, std::vector<std::uint32_t>{WM_SEND_CHANNEL_MAP});
    // Filled before the start ended.
    EXPECT_EQ(dialog->manualPage()->tree()->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(control<QTabWidget>(dialog.get(), 1002)->currentIndex(), 1);

    dialog->queues().EnqueueRequest(false, {3, 1, 'd', true});
    // The label stays empty until the first clock step, so the test waits for text and then
    // compares it. The fixture's fixed time shows the format: no leading zero for the day, two
    // digits for month and hour.
    ASSERT_TRUE(pumpUntil([&] { return !label(1009)->text().isEmpty(); }));
    EXPECT_EQ(label(1009)->text(), QStringLiteral("1.03.2024   06:05:09"));
    ASSERT_TRUE(pumpUntil([&] { return scanner->requests.size() == 1; }));
    // The one request has left for the scanner, so the count shown falls back to 0.
    ASSERT_TRUE(pumpUntil([&] { return label(1010)->text() == QStringLiteral("0"); }));
    // No calling-in computer: no trigger listener.
    EXPECT_EQ(label(1034)->text(), QString());

    control<QPushButton>(dialog.get(), 1012)->click();
    // The first entry is the map request from the start, so the button's message is the second.
    ASSERT_TRUE(pumpUntil([&] { return scanner->others.size() == 2; }));
    EXPECT_EQ(scanner->others[1], WM_RESET_POLLING);
}

TEST_F(MainDialog, AMissingScannerIsStartedHiddenAndOneThatCannotStartIsReported)
{
    askForOutsidePrograms();
    provideOutsidePrograms(QString());
    // Not in the programs folder: reported, and the outside programs are not started.
    openDialog().StartPartners();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Модуль не найден"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("scanner.exe 0"));
    EXPECT_EQ(boxes[0].style, unsigned(ui::MB_OK | ui::MB_ICONINFORMATION));
    // The condition cannot hold, so this pumps events for the full 300 ms and gives an unwanted
    // start time to show itself.
    pumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(winmsg::FindWindow(QString(), kTransfer), 0u);
    EXPECT_EQ(winmsg::FindWindow(QString(), kCopier), 0u);

    // Second half: the outside programs are switched off and a scanner is provided, so the only
    // thing left to start is the scanner.
    dialog.reset();
    write([](ombrel::Batch &b) { b.groups().write(ombrel::groups::FTP_conn, 0); });
    writeViewerIni(QString());
    provideStandIn(QStringLiteral("scanner"));
    // Drops the box of the first half, so that the check below speaks for the second start alone.
    boxes.clear();
    openDialog().StartPartners();
    EXPECT_TRUE(boxes.empty());
    ASSERT_TRUE(pumpUntil([&] { return winmsg::FindWindow(QString(), kScanner) != 0; }));
    EXPECT_EQ(standInLog(QStringLiteral("scanner")).value(0), QStringLiteral("started 0"));
}

// The dispatcher runs at every site and keeps the scanner: one that ends, killed or
// crashed, is started again, until the dispatcher itself ends and closes it.
TEST_F(MainDialog, AScannerThatEndsIsStartedAgainUntilTheDispatcherEnds)
{
    provideStandIn(QString::fromLatin1(Program::Scanner));
    openDialog().StartPartners();
    // The process id behind the first window with the scanner's caption, or 0 when there is none.
    const auto scannerOwner = [] {
        const QList<winmsg::WindowInfo> windows = winmsg::EnumWindows(QString(), kScanner);
        return windows.isEmpty() ? 0 : windows.front().pid;
    };
    ASSERT_TRUE(pumpUntil([&] { return scannerOwner() != 0; }));
    const pid_t first = scannerOwner();
    // SIGKILL cannot be caught, so the scanner gets no chance to wind up, just as in a crash.
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    // Waiting for any owner would not do: the killed scanner's window may still be listed, so the
    // id must also differ from the first.
    ASSERT_TRUE(pumpUntil([&] { return scannerOwner() != 0 && scannerOwner() != first; }));
    EXPECT_EQ(standInLog(QStringLiteral("scanner")), (QStringList{QStringLiteral("started 0"), QStringLiteral("started 0")}));

    dialog->close();
    ASSERT_TRUE(pumpUntil([&] { return scannerOwner() == 0; }));
    pumpUntil([] { return false; }, 500ms); // longer than the pause before a start
    EXPECT_EQ(scannerOwner(), 0);
    // Still the two starts from before: closing the dialog ended the scanner without a third.
    EXPECT_EQ(standInLog(QStringLiteral("scanner")).size(), 2);
}

TEST_F(MainDialog, OutsideProgramsAreStartedAndHiddenAndTheCopierReachesTheDialog)
{
    askForOutsidePrograms();
    provideOutsidePrograms(QStringLiteral("1:0"));
    startScanner();
    openDialog().StartPartners();
    // The programs record in their own processes, so the test reads their files again on each
    // round until both have been told to show or hide.
    ASSERT_TRUE(pumpUntil([&] {
        return received(standin::readRecord(record("fennoch")), winmsg::WM_SHOWWINDOW) &&
               received(standin::readRecord(record("wirrel")), winmsg::WM_SHOWWINDOW);
    }));
    EXPECT_TRUE(received(standin::readRecord(record("fennoch")), winmsg::WM_SHOWWINDOW,
                         std::uint32_t(winmsg::ShowCommand::Hide)));
    // Looking up by class and by caption must lead to the same window, so outside programs can
    // find it either way.
    EXPECT_EQ(winmsg::FindWindow(QString::fromUtf16(Caption::RequestTransferClass), QString()),
              winmsg::FindWindow(QString(), kTransfer));
    // The copier was given this dialog's window: its "copy started" shows the marker.
    ASSERT_TRUE(pumpUntil([&] { return !label(1035)->isHidden(); }));

    // They run already: a second dispatcher starts none of them again.
    dialog.reset();
    openDialog().StartPartners();
    pumpUntil([] { return false; }, 300ms);
    // A second start would show as a second window, which is why the windows are counted and not
    // merely looked for.
    EXPECT_EQ(winmsg::EnumWindows(QString(), kTransfer).size(), 1);
    EXPECT_EQ(winmsg::EnumWindows(QString(), kCopier).size(), 1);
}

TEST_F(MainDialog, EndingClosesTheScannerAndTheOutsideProgramsWhoeverStartedThem)
{
    // Started before the dispatcher, by someone else.
    startScanner();
    OutsideWindow transfer(QString::fromUtf16(Caption::RequestTransferClass), kTransfer);
    OutsideWindow copier(QString(), kCopier);
    OutsideWindow secondScanner(QString(), kScanner);
    askForOutsidePrograms();
    provideOutsidePrograms(QString());
    openDialog().StartPartners();
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    // WM_CLOSE is posted, not sent, so it reaches these windows only when this process pumps its
    // events.
    ASSERT_TRUE(pumpUntil([&] {
        return !scanner->others.empty() && scanner->others.back() == WM_CLOSE && !secondScanner.messages.empty() &&
               !transfer.messages.empty() && !copier.messages.empty();
    }));
    // Comparing whole lists also shows that nothing else came: a window that was there before the
    // start gets no order to hide, since its starter is not run.
    EXPECT_EQ(secondScanner.messages, std::vector<std::uint32_t>{WM_CLOSE});
    EXPECT_EQ(transfer.messages, std::vector<std::uint32_t>{WM_CLOSE});
    EXPECT_EQ(copier.messages, std::vector<std::uint32_t>{WM_CLOSE});
    // No record file means that the launchers, though provided, were not run.
    EXPECT_FALSE(QFile::exists(record("fennoch")));
    EXPECT_FALSE(QFile::exists(record("wirrel")));
}

TEST_F(MainDialog, ProgramsTheDispatcherStartedAreClosedAtItsEnd)
{
    askForOutsidePrograms();
    provideOutsidePrograms(QString());
    startScanner();
    openDialog().StartPartners();
    // Both windows must be there before the close, because partners are found by their windows: a
    // program still without one would be passed over.
    ASSERT_TRUE(pumpUntil(
        [&] { return winmsg::FindWindow(QString(), kTransfer) != 0 && winmsg::FindWindow(QString(), kCopier) != 0; }));
    dialog->close();
    ASSERT_TRUE(pumpUntil(
        [&] { return winmsg::FindWindow(QString(), kTransfer) == 0 && winmsg::FindWindow(QString(), kCopier) == 0; }));
    // The records are files, so they can still be read after the programs have gone.
    EXPECT_TRUE(received(standin::readRecord(record("fennoch")), WM_CLOSE));
    EXPECT_TRUE(received(standin::readRecord(record("wirrel")), WM_CLOSE));
}

TEST_F(MainDialog, PlaceAndAutomaticModeLiveInOmbrel)
{
    // A place counts only if both coordinates lie strictly between -3000 and 3000: 2999 and -2999
    // are taken, while one coordinate at the limit, as in -3000 and 40, discards both.
    const struct {
        int dx;
        int dy;
        bool moved;
    } cases[] = {{3000, 3000, false}, {-3000, 40, false}, {40, -3000, false}, {2999, -2999, true}, {120, 80, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dx);
        write([&](ombrel::Batch &b) {
            b.windows().write(ombrel::windows::dx, c.dx);
            b.windows().write(ombrel::windows::dy, c.dy);
        });
        dialog.reset();
        openDialog();
        // For a refused place the test asks only that the dialog is not there; where it stands
        // instead is left open.
        EXPECT_EQ(dialog->pos() == QPoint(c.dx, c.dy), c.moved);
    }
    write([](ombrel::Batch &b) { b.groups().write(ombrel::groups::auto_, 0); });
    dialog.reset();
    openDialog();
    auto *autoMode = control<QCheckBox>(dialog.get(), 1001);
    EXPECT_FALSE(autoMode->isChecked());
    EXPECT_FALSE(dialog->queues().autoMode());
    // The click reaches the queues at once, while the ini file is read only after the close below.
    autoMode->click();
    EXPECT_TRUE(dialog->queues().autoMode());
    dialog->move(33, 44);
    dialog->close();
    // The click turned the stored 0 into 1, and the place is that of the last move, so a later
    // start would find both.
    EXPECT_EQ(ini().groups().read(ombrel::groups::auto_), 1);
    EXPECT_EQ(ini().windows().read(ombrel::windows::dx), 33);
    EXPECT_EQ(ini().windows().read(ombrel::windows::dy), 44);
}

TEST_F(MainDialog, CopierStatesShowTheMarkerAndTheirBoxes)
{
    openDialog();
    QLabel *marker = label(1035);
    EXPECT_TRUE(marker->isHidden());
    // The order of the rows matters, as each starts from the marker the row before left. States 13
    // and 7 must keep it shown, 2 and 12 must hide it, and the second row with state 1 shows it
    // again so that 12 has something to hide. `files` goes into the text: 5 gives "Скопировано 5
    // файлов".
    const struct {
        std::uint32_t state;
        std::uint32_t files;
        bool markerShown;
        const char *text; // empty: no box
        const char *caption;
    } cases[] = {
        {1, 0, true, "", ""},
        {13, 0, true, "Появились новые аварийные сообщения", "Аварии"},
        {7, 0, true, "", ""},
        {2, 5, false, "Копмрование успешно. Скопировано 5 файлов", ""},
        {1, 0, true, "", ""},
        {12, 2, false, "Сбой при копированиию Скопировано 2 файлов", "Ошибка"},
        {11, 0, false, "Программа копирования не может стартовать", "Ошибка"},
    };
    // Finds the dialog by class and caption, as another program can, and makes sure that this is
    // the window under test.
    const winmsg::Hwnd teskar =
        winmsg::FindWindow(QString::fromUtf16(Caption::DispatcherClass), QString::fromUtf16(Caption::Dispatcher));
    ASSERT_EQ(teskar, dialog->window().hwnd());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        boxes.clear();
        // SendMessage returns once the dialog has handled the state, and the fixture's hook
        // answers a box at once, so the marker and the boxes can be checked without pumping.
        const winmsg::SendResult sent = winmsg::SendMessage(teskar, WM_COPIER_STATUS, c.state, c.files);
        ASSERT_TRUE(sent.answered());
        EXPECT_EQ(sent.result, 0);
        EXPECT_EQ(!marker->isHidden(), c.markerShown);
        if (*c.text == 0) {
            EXPECT_TRUE(boxes.empty());
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(boxes[0].caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(boxes[0].style, unsigned(ui::MB_OK));
    }
}

TEST_F(MainDialog, QueueControlOfAnOutsideProgramTicksTheLockBox)
{
    startScanner();
    openDialog().StartPartners();
    auto *lock = control<QCheckBox>(dialog.get(), 1003);
    // Control 3 locks the queue and 2, sent further down, unlocks it. The box and the queues must
    // change together, so both are checked after each.
    winmsg::SendMessage(dialog->window().hwnd(), WM_QUEUE_CONTROL, 3, 0);
    EXPECT_TRUE(lock->isChecked());
    EXPECT_TRUE(dialog->queues().isQueueLocked());
    // A new map keeps the queue locked as the box says.
    winmsg::SendMessage(scanner->window.hwnd(), WM_SEND_CHANNEL_MAP, 0, 0);
    EXPECT_TRUE(dialog->queues().isQueueLocked());
    // While locked, the queue step must stand still as well, even though the scanner has just sent
    // a new map.
    EXPECT_FALSE(dialog->queues().isQueueStepRunning());
    winmsg::SendMessage(dialog->window().hwnd(), WM_QUEUE_CONTROL, 2, 0);
    EXPECT_FALSE(lock->isChecked());
    EXPECT_TRUE(dialog->queues().isQueueStepRunning());
    // Ticking the box by hand locks the queue just as the message does.
    lock->click();
    EXPECT_TRUE(dialog->queues().isQueueLocked());
}

} // namespace
} // namespace qm::dispatcher::app::test
