// The main window and the alert windows: what they show, the blinking and beep,
// and acknowledging watched alarms one by one.
#include "adapter/core/status.h"
#include "adapter/declarations/livetables.h"
#include "adapter/tests/support.h"
#include "adapter/ui/alertwindows.h"
#include "adapter/ui/mainform.h"
#include "adapter/ui/style.h"
#include "common/captions.h"
#include "testsupport/application.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace qm::adapter::test {
namespace {

using namespace std::chrono_literals;

// Gives each test its own set of alert windows over a work database in the temporary home folder.
// Beeps are counted instead of sounded, and the tests drive the windows as the program and the
// operator would: by calls on AlertWindows and by clicks on named buttons.
class Windows : public AdapterTest {
  protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is made, so this comes ahead of
        // the windows.
        qm::test::application();
        AdapterTest::SetUp();
        // The hook holds a pointer to this fixture, so TearDown must take it out again before the
        // fixture is destroyed.
        ui::setBeepHook([this] { ++beeps; });
        windows.emplace();
        windows->useWorkDatabase(work);
    }
    void TearDown() override
    {
        // The windows go before the hook does: their blink timers beep through it for as long as
        // they live.
        windows.reset();
        ui::setBeepHook({});
        AdapterTest::TearDown();
    }

    // A missing label gives a text naming it, so the comparison fails with a readable message
    // instead of a null pointer being followed.
    static QString labelText(const QWidget &window, const char *name)
    {
        const auto *label = window.findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
    }
    static void click(const QWidget &window, const char *button)
    {
        auto *found = window.findChild<QPushButton *>(QLatin1String(button));
        // A fatal check leaves only this helper; the calling test runs on without the click having
        // happened.
        ASSERT_NE(found, nullptr) << button;
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // Stores the alarm as a row of ContAv, the table that Reset later takes rows from. It does not
    // tell the windows; a test does that itself with watchedAlarm.
    void addWatchedAlarm(const WatchedAlarm &alarm) const
    {
        // Called before each alarm, so it has to leave the rows of an existing table alone: the
        // test with two alarms relies on finding both.
        CreatBrowAv(work);
        tables::Table table = work.open(QStringLiteral("ContAv"));
        table.append();
        table.field(u"Dat").setDateTime(alarm.Dat);
        table.field(u"N_QorNit").setInt(alarm.N_QorNit);
        table.field(u"cod").setInt(alarm.cod);
        table.field(u"Avar").setString(alarm.Avar);
        table.post();
    }

    // The home folder belongs to the base class and so already exists when this member is
    // initialized with its path.
    tables::Database work{homePath()};
    // Optional, because the windows can be made only after the application object, in SetUp, and
    // must be gone before the hook is cleared, in TearDown.
    std::optional<ui::AlertWindows> windows;
    int beeps = 0;
};

TEST_F(Windows, TheMainWindowShowsTheKeyAndTheOutcome)
{
    MainStatus status;
    ui::MainForm form(status);
    form.show();
    EXPECT_EQ(form.windowTitle(), QString::fromUtf16(Caption::Adapter));
    // The size without a notice; the busy table test measures the window's growth against the same
    // 70.
    EXPECT_EQ(form.size(), QSize(232, 70));
    EXPECT_FALSE(form.findHolesButton()->isVisible());

    status.showKey(QStringLiteral("1005  1 d"));
    // True means an error. The opposite outcome empties the label and puts no word of success
    // there.
    status.showOutcome(true);
    // The longer text with the time goes to the icon text, while the key label keeps the short
    // one.
    status.showTitle(QStringLiteral("1005  1 d 29.02.2024 09:00:00"));
    EXPECT_EQ(labelText(form, "Label3"), QStringLiteral("1005  1 d"));
    EXPECT_EQ(labelText(form, "Label1"), QStringLiteral("Ошибка"));
    EXPECT_EQ(form.windowIconText(), QStringLiteral("1005  1 d 29.02.2024 09:00:00"));
    status.showOutcome(false);
    EXPECT_EQ(labelText(form, "Label1"), QString());
}

// Checks that a burst of keys does not repaint the window for each packet, and that the last key
// is still shown in the end.
TEST_F(Windows, KeysComingFastAreShownAFewTimesASecondTheLastOneLast)
{
    MainStatus status;
    ui::MainForm form(status);
    form.show();
    int told = 0;
    QObject::connect(&status, &MainStatus::changed, [&told] { ++told; });
    // No events are processed in this loop, so a delayed update cannot slip in: key 1 is told at
    // once and keys 2 to 100 are held back.
    for (int packet = 1; packet <= 100; ++packet)
        status.showKey(QStringLiteral("1005  1 r %1").arg(packet));
    status.showOutcome(false);
    EXPECT_EQ(told, 1) << "the first key at once; an unchanged outcome tells nothing";
    EXPECT_EQ(labelText(form, "Label3"), QStringLiteral("1005  1 r 1"));
    QElapsedTimer waited;
    waited.start();
    // The held-back update arrives through the event loop, which must therefore run here. The 5
    // seconds only bound a failing run.
    while (told < 2 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Exactly two: the 99 held-back keys are told as one change, carrying the last of them.
    EXPECT_EQ(told, 2);
    EXPECT_EQ(labelText(form, "Label3"), QStringLiteral("1005  1 r 100"));
}

// Packets kept out of sut38 since 10:20:05: at 10:20:50 nothing is said; at the
// first one a minute after, the window names the table; another table's store
// leaves it named, its own store tells that it is free again.
TEST_F(Windows, TheMainWindowNamesATableBusyForAMinuteAndTellsWhenItIsFree)
{
    MainStatus status;
    ui::MainForm form(status);
    form.show();
    const QDateTime since(QDate(2024, 3, 1), QTime(10, 20, 5));
    const QString sut38 = homePath() + QStringLiteral("/base/sut38.DB");
    status.showTableBusy(sut38, since);
    // Only 45 seconds after the first refusal, so still under the minute.
    status.showTableBusy(sut38, since.addSecs(45));
    EXPECT_TRUE(status.longBusy().isEmpty());
    EXPECT_FALSE(form.findChild<QLabel *>(QStringLiteral("TableNotice"))->isVisible());
    EXPECT_EQ(labelText(form, "Label1"), QString()) << "no bare error";
    EXPECT_EQ(form.size(), QSize(232, 70));

    // 61 seconds after the first refusal. The notice gives the time of that first one, 10:20:05,
    // and not of the call that made it appear.
    status.showTableBusy(sut38, since.addSecs(61));
    // The table is listed by its bare name, without the folder and extension of the path it was
    // reported with.
    EXPECT_EQ(status.longBusy(), (QList<MainStatus::BusyTable>{{QStringLiteral("sut38"), since}}));
    EXPECT_EQ(labelText(form, "TableNotice"), QStringLiteral("Таблица sut38 занята или недоступна с 10:20:05"));
    EXPECT_GT(form.height(), 70);
    EXPECT_EQ(labelText(form, "Label1"), QStringLiteral("Ошибка"));

    status.showTableStored(QStringLiteral("sutki"), [&] { return since.addSecs(70); });
    EXPECT_EQ(status.longBusy().size(), 1);
    // The name matches without regard to case. The notice takes its time from the function passed
    // in: 10:20:05 plus 125 seconds is 10:22:10.
    status.showTableStored(QStringLiteral("SUT38"), [&] { return since.addSecs(125); });
    EXPECT_TRUE(status.longBusy().isEmpty());
    EXPECT_EQ(labelText(form, "TableNotice"), QStringLiteral("10:22:10 таблица sut38 снова доступна"));
    EXPECT_EQ(labelText(form, "Label1"), QString());
}

// Steps the blinker by hand to check every colour and beep exactly, then lets the real timer run
// to show that it does the same unaided.
TEST_F(Windows, AlarmWindowBlinksRedAndGreenTwiceASecondWithABeepOnEveryChange)
{
    ui::TDiagn &diagn = windows->diagn();
    EXPECT_FALSE(diagn.isVisible()) << "made hidden at the start";
    windows->watchedAlarm({10051, QDateTime(QDate(2024, 3, 1), QTime(8, 30)), 128, QStringLiteral("Отказ")});
    EXPECT_TRUE(diagn.isVisible());
    EXPECT_TRUE(diagn.blinker().isActive());
    EXPECT_EQ(diagn.blinker().interval(), 500ms);
    EXPECT_EQ(ui::background(&diagn), ui::kRed);

    // The timer cannot add a tick of its own between these checks, as no events are processed
    // until the wait below.
    diagn.blinker().tick();
    EXPECT_EQ(ui::background(&diagn), ui::kGreen);
    EXPECT_EQ(beeps, 1);
    diagn.blinker().tick();
    EXPECT_EQ(ui::background(&diagn), ui::kRed);
    EXPECT_EQ(beeps, 2);

    // At 500 ms a tick, two fall within the wait. Only one is asked for beyond the two made by
    // hand, which leaves room for a slow machine.
    QTest::qWait(1100);
    EXPECT_GE(beeps, 3) << "the timer drives the blinking";
}

// The window holds one alarm at a time and ContAv holds those still open. Reset removes the shown
// one from the table and brings up the one left, or closes the window when there is none.
TEST_F(Windows, EachResetAcknowledgesTheLastWatchedAlarmUntilNoneIsLeft)
{
    const WatchedAlarm first{10051, QDateTime(QDate(2024, 3, 1), QTime(8, 30)), 128,
                             QStringLiteral("Отказ аналогового входа")};
    const WatchedAlarm second{20032, QDateTime(QDate(2024, 3, 1), QTime(9, 15, 7)), 130,
                              QStringLiteral("ПД ниже значения отсечки")};
    addWatchedAlarm(first);
    addWatchedAlarm(second);
    ui::TDiagn &diagn = windows->diagn();
    // Only the second alarm is told to the window, so the first can reach it after Reset from the
    // table alone.
    windows->watchedAlarm(second);
    // The last digit of N_QorNit is the run and the digits before it the device: 20032 is shown as
    // 2003 and 2.
    EXPECT_EQ(labelText(diagn, "N_TV"), QStringLiteral("2003"));
    EXPECT_EQ(labelText(diagn, "N_Nit"), QStringLiteral("2"));
    EXPECT_EQ(labelText(diagn, "Label3"), QStringLiteral("130"));

    click(diagn, "Reset");
    EXPECT_EQ(work.open(QStringLiteral("ContAv")).rowCount(), 1);
    EXPECT_TRUE(diagn.isVisible());
    EXPECT_TRUE(diagn.blinker().isActive());
    EXPECT_EQ(labelText(diagn, "N_TV"), QStringLiteral("1005"));
    EXPECT_EQ(labelText(diagn, "N_Nit"), QStringLiteral("1"));
    EXPECT_EQ(labelText(diagn, "Label7"), QStringLiteral("01.03.2024 08:30:00"));
    EXPECT_EQ(labelText(diagn, "Label3"), QStringLiteral("128"));
    EXPECT_EQ(labelText(diagn, "Label4"), first.Avar);

    // With the table empty the window must hide and its blinker stop, or it would go on beeping
    // unseen.
    click(diagn, "Reset");
    EXPECT_EQ(work.open(QStringLiteral("ContAv")).rowCount(), 0);
    EXPECT_FALSE(diagn.isVisible());
    EXPECT_FALSE(diagn.blinker().isActive());
}

// Follows one flow alarm from the warning window to the history grid, whose row comes from
// ContRasx and not from the alarm itself.
TEST_F(Windows, FlowBoundWindowAndItsHistory)
{
    CreatBrow(work);
    {
        // The block closes the table before the history window opens it.
        tables::Table table = work.open(QStringLiteral("ContRasx"));
        table.append();
        table.field(u"Dat").setDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        table.field(u"N_QorNit").setInt(10052);
        table.field(u"Rasx").setDouble(1234.5);
        table.field(u"Perep").setDouble(0.25);
        table.field(u"Davl").setDouble(5.125);
        table.field(u"Temp").setDouble(-3.5);
        table.post();
    }
    ui::TDesk &desk = windows->desk();
    windows->flowOutOfBounds({10052, QDateTime(QDate(2024, 3, 1), QTime(10, 0)), 1234.5});
    EXPECT_TRUE(desk.isVisible());
    EXPECT_EQ(desk.windowTitle(), QStringLiteral("Контроль расхода"));
    EXPECT_EQ(labelText(desk, "N_TV"), QStringLiteral("1005"));
    EXPECT_EQ(labelText(desk, "N_Nit"), QStringLiteral("2"));
    EXPECT_EQ(labelText(desk, "Label7"), QStringLiteral("01.03.2024 10:00:00"));
    EXPECT_EQ(labelText(desk, "Rasxod"), QStringLiteral("1234.500"));

    click(desk, "History");
    ui::TBrow &brow = windows->brow();
    ASSERT_TRUE(brow.isVisible());
    const QAbstractItemModel *model = brow.grid()->model();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 1);
    const QStringList titles = {QStringLiteral("Дата   Время"), QStringLiteral("Расход"),
                                QStringLiteral("Перепад"),      QStringLiteral("Давление"),
                                QStringLiteral("Температура"),  QStringLiteral("Выч. Тр.")};
    // The grid writes numbers with the decimal point of the system's locale, so the expected text
    // must follow the machine the test runs on.
    const auto number = [](const char *text) {
        return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
    };
    // Numbers have three decimals, but a value below one loses its leading zero and 0.25 its
    // padding: \".25\". The last column shows N_QorNit whole, not split into device and run.
    const QStringList cells = {QStringLiteral("01.03.2024 10:00:00"),
                               number("1234.500"),
                               number(".25"),
                               number("5.125"),
                               number("-3.500"),
                               QStringLiteral("10052")};
    // Fatal, because the loop indexes the cells by column number.
    ASSERT_EQ(model->columnCount(), titles.size());
    for (int column = 0; column < titles.size(); ++column) {
        EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString(), titles[column]);
        EXPECT_EQ(model->index(0, column).data().toString(), cells[column]) << column;
    }
    click(brow, "Exit");
    EXPECT_FALSE(brow.isVisible());
}

// A table made anew stays told until the operator closes the window, also when the
// reserve folder, told in the same window, comes back meanwhile.
TEST_F(Windows, ATableMadeAnewIsToldUntilTheOperatorClosesTheNotice)
{
    ui::TBackUp &backUp = windows->backUp();
    windows->reserveFolderUnavailable(true);
    windows->tableMadeAnew(QStringLiteral("avar"), QStringLiteral("avar.bak"));
    windows->tableMadeAnew(QStringLiteral("sutavar38"), QStringLiteral("sutavar38.bak1"));
    EXPECT_TRUE(backUp.isVisible());
    // Each table has its own line, in the order they were told; the second does not replace the
    // first.
    EXPECT_EQ(labelText(backUp, "Label2"),
              QStringLiteral("Таблица avar повреждена и из резерва не восстановлена: файл отложен как avar.bak, "
                             "таблица создана заново\n"
                             "Таблица sutavar38 повреждена и из резерва не восстановлена: файл отложен как "
                             "sutavar38.bak1, таблица создана заново"));

    // The folder's return takes away only its own label. The window would have closed here had no
    // table been waiting to be read.
    windows->reserveFolderUnavailable(false);
    EXPECT_TRUE(backUp.isVisible()) << "the tables are still to be read";
    EXPECT_FALSE(backUp.findChild<QLabel *>(QStringLiteral("Label1"))->isVisible());

    backUp.close();
    EXPECT_FALSE(backUp.isVisible());
    EXPECT_TRUE(backUp.tablesMadeAnew().isEmpty());
    // Opens the window again for the folder alone, to show that closing it dropped the tables for
    // good.
    windows->reserveFolderUnavailable(true);
    EXPECT_FALSE(backUp.findChild<QLabel *>(QStringLiteral("Label2"))->isVisible()) << "told once";
}

TEST_F(Windows, ReserveNoticeAndChromatographStatus)
{
    windows->reserveFolderUnavailable(true);
    EXPECT_TRUE(windows->backUp().isVisible());
    // With no table told, the folder's return closes the window by itself.
    windows->reserveFolderUnavailable(false);
    EXPECT_FALSE(windows->backUp().isVisible());

    ui::TSta &sta = windows->sta();
    EXPECT_TRUE(sta.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    windows->chromatographStatus({QStringLiteral("first")});
    windows->chromatographStatus({QStringLiteral("second")});
    EXPECT_TRUE(sta.isVisible());
    EXPECT_EQ(sta.list()->count(), 2) << "blocks add up while the window is open";
    EXPECT_TRUE(sta.blinker().isActive());
    EXPECT_EQ(sta.blinker().interval(), 1000ms);
    // This window starts green and turns red, the reverse of the alarm window, and at half its
    // pace.
    EXPECT_EQ(ui::background(&sta), ui::kGreen);
    sta.blinker().tick();
    EXPECT_EQ(ui::background(&sta), ui::kRed);

    click(sta, "Reset");
    EXPECT_FALSE(sta.isVisible());
    EXPECT_FALSE(sta.blinker().isActive());
    // Reset ended the earlier report, so the two old blocks must not come back with the new one.
    windows->chromatographStatus({QStringLiteral("third")});
    EXPECT_EQ(sta.list()->count(), 1) << "a new report after the window was closed";
}

} // namespace
} // namespace qm::adapter::test
