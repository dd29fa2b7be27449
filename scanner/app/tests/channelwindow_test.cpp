// The channel windows and what writes into them: lines from the channels' workers,
// the boxes' trimming, the daily log file, the show/hide boxes of the main dialog
// and the cycle-request dialog's interval.
#include "platform/ui/messagebox.h"
#include "scanner/app/appendlog.h"
#include "scanner/app/cycleinterval.h"
#include "scanner/views/resultdialoghost.h"
#include "windowsfixture.h"

#include <QCheckBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <thread>

namespace qm::scanner::app::testing {
namespace {

using namespace std::chrono_literals;

// Fixture that opens the main dialog and the channel windows before a test body runs, so a test
// can use windows, dialog and engine at once. A test that needs other settings writes them and
// calls open() again.
class ChannelWindowTest : public WindowsTest {
protected:
    void SetUp() override
    {
        WindowsTest::SetUp();
        open();
    }
    // Gives the whole text of a box with '\n' line ends, the one after the last line included;
    // callers therefore compare with a trailing '\n' or split with SkipEmptyParts.
    QString boxText(int channel, int id) { return control<QPlainTextEdit>(&windows->channel(channel), id)->toPlainText(); }
};

// "%s" and "%d" in a station's name must not be taken for format fields, so the line is compared
// whole.
TEST_F(ChannelWindowTest, NamesWithAPercentSignReachTheStatusBoxAsTheyAre)
{
    CChannel &channel = engine->channels().channel(0);
    const QString line = QStringLiteral("Выч.1 \"ГРС 100%s %d\" Т/п 1: Суточные данные считаны");
    channel.PrintStatus(line);
    EXPECT_EQ(boxText(0, 1035), line + QLatin1Char('\n'));
    // A status line goes to box 1035 and must not be repeated in box 1031, where PrintLog writes.
    EXPECT_TRUE(boxText(0, 1031).isEmpty());
}

TEST_F(ChannelWindowTest, LinesFromAWorkerArriveInOrderOnTheWindowOfTheirChannel)
{
    // Channel numbers count from 0 and window titles from 1: channel 200 is "Канал 201" below.
    std::thread worker([this] {
        CChannel &channel = engine->channels().channel(200);
        for (int i = 0; i < 50; ++i)
            channel.PrintLog(QStringLiteral("line %1").arg(i));
        channel.output().stateText(QStringLiteral("Соединение"));
    });
    // Joined before the events run, so all 50 lines and the state text are waiting by then and a
    // single processEvents() has to bring them to the window.
    worker.join();
    QCoreApplication::processEvents();
    const QStringList lines = boxText(200, 1031).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Stops the test on a wrong count, since front() and back() need a list that is not empty.
    ASSERT_EQ(lines.size(), 50);
    EXPECT_EQ(lines.front(), QStringLiteral("line 0"));
    EXPECT_EQ(lines.back(), QStringLiteral("line 49"));
    EXPECT_EQ(control<QLabel>(&windows->channel(200), 1043)->text(), QStringLiteral("Соединение"));
    EXPECT_EQ(windows->channel(200).windowTitle(), QStringLiteral("Канал 201"));
}

// Worker lines wait for the UI thread's next take; a line of the UI thread itself
// comes after every line queued before it, and the next batch shows by itself.
TEST_F(ChannelWindowTest, BatchedWorkerLinesKeepTheirOrderAndShowPromptly)
{
    CChannel &channel = engine->channels().channel(3);
    // Joins its thread before it returns: the lines are queued in a known order, and this thread
    // has run no events meanwhile, so they still wait when the next statement starts.
    const auto fromWorker = [&channel](int first, int last) {
        std::thread([&channel, first, last] {
            for (int i = first; i <= last; ++i)
                channel.PrintLog(QStringLiteral("line %1").arg(i));
        }).join();
    };
    const auto lines = [this] { return boxText(3, 1031).split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
    QStringList expected;
    for (int i = 0; i <= 9; ++i)
        expected << QStringLiteral("line %1").arg(i);

    fromWorker(0, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(lines(), expected.mid(0, 1));
    // No processEvents() stands between these lines and the check: the PrintLog of the UI thread
    // must itself put out the nine waiting lines and then add its own.
    fromWorker(1, 9);
    channel.PrintLog(QStringLiteral("from the UI thread"));
    expected << QStringLiteral("from the UI thread");
    ASSERT_EQ(lines(), expected);

    fromWorker(10, 19);
    for (int i = 10; i <= 19; ++i)
        expected << QStringLiteral("line %1").arg(i);
    // Nothing is written from the UI thread this time, so the batch has to appear through the
    // event loop alone. The loop ends at the expected count or after 5 s, and the comparison after
    // it then fails with the lines that did come.
    QElapsedTimer waited;
    waited.start();
    while (lines().size() < expected.size() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(lines(), expected);
}

// A result dialog that a worker opens comes after the lines it wrote before,
// though they wait for the next batch, as a message box does.
TEST_F(ChannelWindowTest, AResultDialogOfAWorkerOpensOverTheLinesBeforeIt)
{
    CChannel &channel = engine->channels().channel(3);
    const auto lines = [this] { return boxText(3, 1031).split(QLatin1Char('\n'), Qt::SkipEmptyParts); };
    QStringList atOpen;
    // A table with one dialog, "probe", whose factory notes what box 1031 shows at the moment the
    // dialog is made; that snapshot is what the test judges.
    ResultDialogs dialogs(bridge, {{"probe", [&](CChannel &, const DialogContext &) {
                                        atOpen = lines();
                                        auto *dialog = new QDialog;
                                        // Accepts the dialog as soon as its events run. Without it
                                        // the dialog would wait for an operator and the worker
                                        // would never get its answer.
                                        QTimer::singleShot(0, dialog, &QDialog::accept);
                                        return dialog;
                                    }}});
    std::thread([&channel] { channel.PrintLog(QStringLiteral("line 0")); }).join();
    QCoreApplication::processEvents(); // the first line starts a batch
    bool accepted = false;
    // Written by the worker while this thread polls it, hence atomic; accepted can stay a plain
    // bool because it is read after join().
    std::atomic<bool> done = false;
    std::thread worker([&] {
        for (int i = 1; i <= 9; ++i)
            channel.PrintLog(QStringLiteral("line %1").arg(i));
        accepted = dialogs.show(channel, ResultDialogChoice{0, "probe"});
        done = true;
    });
    // The dialog is made and run on this thread while the worker waits in show(), so events must
    // be run until it is done. Calling join() straight away would leave both threads waiting for
    // each other.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    worker.join();
    EXPECT_TRUE(accepted);
    QStringList expected;
    for (int i = 0; i <= 9; ++i)
        expected << QStringLiteral("line %1").arg(i);
    EXPECT_EQ(atOpen, expected);
}

TEST(AppendLog, FullBoxShedsItsFirstHundredLinesBeforeTheNextLine)
{
    // A plain TEST has no fixture to start the application, and a widget cannot be made without
    // one.
    qm::test::application();
    QPlainTextEdit box;
    // 1600 lines of 8 characters and a CR LF hold exactly 16000 characters.
    for (int i = 0; i < 1600; ++i)
        AppendLog(box, QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')));
    AppendLog(box, QStringLiteral("kept all"));
    EXPECT_TRUE(box.toPlainText().startsWith(QStringLiteral("00000000\n")));
    // Now 16010 characters: the next line first sheds lines 0..99.
    AppendLog(box, QStringLiteral("sheds"));
    EXPECT_TRUE(box.toPlainText().startsWith(QStringLiteral("00000100\n")));
    EXPECT_TRUE(box.toPlainText().endsWith(QStringLiteral("kept all\nsheds\n")));

    AppendLog(box, QString(2000, QLatin1Char('x')));
    EXPECT_TRUE(box.toPlainText().endsWith(QString(kLineCharacterLimit, QLatin1Char('x')) + QLatin1Char('\n')));
}

// Box ids belong to their dialog: in the main dialog 1031 and 1032 are the boxes of channels 4 and
// 5, while in a channel window 1031 is a text box.
TEST_F(ChannelWindowTest, ClosingAWindowOrTheTrayClearsAndTicksItsBox)
{
    dialog->channelBox(5)->click();
    ASSERT_TRUE(windows->channel(5).isVisible());
    windows->channel(5).close();
    EXPECT_FALSE(windows->channel(5).isVisible());
    EXPECT_FALSE(control<QCheckBox>(dialog.get(), 1032)->isChecked());

    windows->channel(4).showFromTray(); // a left click on the tray icon of channel 5
    EXPECT_TRUE(windows->channel(4).isVisible());
    EXPECT_TRUE(control<QCheckBox>(dialog.get(), 1031)->isChecked());
    windows->channel(4).hideFromTray();
    EXPECT_FALSE(control<QCheckBox>(dialog.get(), 1031)->isChecked());
}

TEST_F(ChannelWindowTest, StopButtonsReachTheirChannel)
{
    // The stop is tried on a busy channel; the disconnect of channel 7 below needs no such mark.
    ASSERT_TRUE(engine->channels().channel(3).MarkBusy());
    control<QPushButton>(&windows->channel(3), 1033)->click();
    EXPECT_EQ(engine->stops, std::vector<int>{3});
    control<QPushButton>(&windows->channel(7), 1034)->click();
    EXPECT_EQ(engine->disconnects, std::vector<int>{7});
    // A channel without a box gets its window when first asked for, bound as the others.
    ASSERT_TRUE(engine->channels().channel(120).MarkBusy());
    control<QPushButton>(&windows->channel(120), 1033)->click();
    // The record is compared whole, so the stop of channel 3 is still in it.
    EXPECT_EQ(engine->stops, (std::vector<int>{3, 120}));
}

TEST_F(ChannelWindowTest, LogFileTakesWholeLinesFromEveryThread)
{
    EXPECT_EQ(ScannerLogFile::fileName(QDate(2019, 3, 5)), QStringLiteral("05032019.log"));
    // The date is given rather than taken from the clock, so the file name is known: 5 March 2019
    // gives 05032019.log.
    ASSERT_TRUE(logFile.open(homePath(), QDate(2019, 3, 5)));
    const QString longLine(300, QLatin1Char('z'));
    std::vector<std::thread> workers;
    // Four threads with 200 lines apiece write 800 lines. The number t is captured by value, as
    // the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([this, t, longLine] {
            for (int i = 0; i < 200; ++i)
                engine->channels().channel(t).PrintLog(QStringLiteral("%1 ").arg(t) + longLine);
        });
    for (std::thread &worker : workers)
        worker.join();
    // Closed after the writers have ended and before the file is read, so that all the text is in
    // it.
    logFile.close();
    QFile file(QDir(homePath()).filePath(QStringLiteral("05032019.log")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 801); // the last one empty
    for (int i = 0; i < 800; ++i) {
        // Two characters of prefix such as "3 ", 300 of text and the CR that split('\n') leaves
        // make 303. Two lines mixed together would change a length; the order among the threads is
        // left open.
        ASSERT_EQ(lines[i].size(), 2 + 300 + 1) << i;
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
    }
}

// The hour in progress does not count: 14:59 gives 13:00, and 00:00 sharp gives 23:00 of the day
// before. 2024 is a leap year, so 1 March goes back to 29 February.
TEST(CycleInterval, LastWholeHourGoesBackOverMidnightByTheCalendar)
{
    const auto at = [](int y, int m, int d, int h, int min) {
        return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
    };
    EXPECT_EQ(lastWholeHour(at(2024, 3, 1, 0, 30)), at(2024, 2, 29, 23, 0));
    EXPECT_EQ(lastWholeHour(at(2025, 1, 1, 0, 0)), at(2024, 12, 31, 23, 0));
    EXPECT_EQ(lastWholeHour(at(2024, 6, 10, 14, 59)), at(2024, 6, 10, 13, 0));
}

TEST_F(ChannelWindowTest, CycleDialogMovesTheIntervalIntoTheArchive)
{
    // Computer 5's hourly archive begins at 09:00 on 1 March 2015.
    writeIni(QString::fromUtf8(kIni).replace(QStringLiteral("[qor5]\n"),
                                             QStringLiteral("[qor5]\nh_beg_year=15\nh_beg_month=3\nh_beg_day=1\n"
                                                            "h_beg_hour=9\n")));
    // SetUp has already opened the windows over the former settings; they are opened again to work
    // with the new archive start.
    open();
    control<QLineEdit>(dialog.get(), 1024)->setText(QStringLiteral("5"));
    CycleRequestDialog &cycle = windows->cycle;
    // The begin asked for is hour 0 on 1 January 2010, earlier than the archive; 1128 takes the
    // year and 1124 the hour.
    const int begin[] = {1125, 1127, 1128, 1124};
    const int values[] = {1, 1, 2010, 0};
    for (int i = 0; i < 4; ++i)
        control<QLineEdit>(&cycle, begin[i])->setText(QString::number(values[i]));
    // An end year later than the present, so the end of the interval has to be corrected as well.
    control<QLineEdit>(&cycle, 1131)->setText(QStringLiteral("2030"));
    QStringList boxes;
    // Answers OK in place of the operator, so that click() returns, and keeps the texts in the
    // order they came.
    ui::setMessageBoxHook([&boxes](const ui::MessageBoxRequest &r) {
        boxes.append(r.text);
        return int(ui::IDOK);
    });
    control<QPushButton>(&cycle, 1132)->click();
    // The hook refers to the local list boxes and must be removed before that goes out of scope.
    ui::setMessageBoxHook({});

    EXPECT_EQ(boxes, (QStringList{QStringLiteral("Начало интервала скорректировано по началу архива"),
                                  QStringLiteral("Конец интервала скорректирован по концу архива")}));
    // Read from the settings, to show that the corrected interval was stored and not merely
    // displayed. The two-digit h_beg_year=15 comes out as 2015.
    const auto w = ini().windows();
    EXPECT_EQ(std::tuple(w.read(ombrel::windows::DayB), w.read(ombrel::windows::MonB), w.read(ombrel::windows::YearB),
                         w.read(ombrel::windows::HourB)),
              std::tuple(1, 3, 2015, 9));
    // Now is 00:30 on 1 March 2024: the end is 23:00 of the day before.
    EXPECT_EQ(std::tuple(w.read(ombrel::windows::DayE), w.read(ombrel::windows::MonE), w.read(ombrel::windows::YearE),
                         w.read(ombrel::windows::HourE)),
              std::tuple(29, 2, 2024, 23));
    // The corrected end also goes back into the dialog's own edits.
    EXPECT_EQ(control<QLineEdit>(&cycle, 1129)->text(), QStringLiteral("29"));
}

} // namespace
} // namespace qm::scanner::app::testing
