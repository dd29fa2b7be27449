// The main window on a real display, driven as an operator drives it: mouse clicks
// on the menu bar, the menus, the pipe list and the period switch, a date typed
// into the calendar, the settings changed by the configurator's message.
#include "viewer/mainwindow/tests/desktopsupport.h"

#include "common/messages.h"
#include "platform/winmsg/winmsg.h"
#include "viewer/mainwindow/reportdialogs.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace qm::viewer::test {
namespace {

// The pipes in the order of the ident table, which the pipe list keeps: a flow
// computer that calls in first, as the dispatch computer's list has it, then one
// pipe of each family.
enum PipeRow { CallingIn, Tarvenix, Mirelda, Cosvari, Controller };

// A list cell's number written with the decimal comma and perhaps a mark after it.
double number(const QString &cell)
{
    // "12,5*" becomes 12.5. Text that is still no number after this gives 0, so a wrong cell fails
    // the comparison instead of stopping the test.
    return cell.trimmed().remove(QLatin1Char('*')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

// Five computers are identified before the window opens, and the tests name their pipes by
// PipeRow, which is simply the row in the list. The order of the identifications in SetUp and the
// order of the enum must therefore change together.
class ViewerDesktop : public ViewerOnDesktop {
  protected:
    void SetUp() override
    {
        ViewerOnDesktop::SetUp();
        writeOmbrel("[qor5]\ntype=tarvenix\n[qor12]\ntype=mirelda\n[qor13]\ntype=cosvari\n[qor14]\ntype=mirelda\n"
                    "[qor30001]\ntype=mirelda\nIPServ=1\n");
        const QTime ten(10, 0);
        putIdent(30001, {{"Nitka", 1}, {"TypeTV", 2}, {"TypDan", 380}, {"NPlat", 7}, {"KontrH", ten},
                         {"NameNit", QStringLiteral("Звонит")}});
        identifyComputer(ten);
        putIdent(121, {{"TypeTV", 2}, {"TypDan", 380}, {"NPlat", 7}, {"KontrH", ten}, {"NameNit", QStringLiteral("Восток")}});
        putIdent(131, {{"TypeTV", 3}, {"TypDan", 40}, {"KontrH", ten}, {"NameNit", QStringLiteral("Запад")}});
        putIdent(141, {{"TypeTV", 4}, {"TypDan", 50}, {"KontrH", ten}, {"NameNit", QStringLiteral("Хром")}});
    }

    // The window's clock stands at noon on 10 March 2024, the day on which the calendar opens and
    // from which the tests count. The base method waits until all 5 pipes are listed, so a row can
    // be clicked at once.
    void show() { ViewerOnDesktop::show(5, QDateTime(QDate(2024, 3, 10), QTime(12, 0))); }
    void clickPipe(PipeRow row) { clickPipeAt(row); }
};

TEST_F(ViewerDesktop, AClickOnEachMenuOfTheMenuBarOpensIt)
{
    show();
    int menus = 0;
    for (QAction *top : window->menuBar()->actions()) {
        // Plain items and hidden menus are passed over, so the count at the end covers just the
        // menus the operator sees.
        if (!top->menu() || !top->isVisible())
            continue;
        ++menus;
        const QByteArray name = top->objectName().toLatin1();
        // The second click shows that a menu closed with Escape opens again.
        for (int click = 1; click <= 2; ++click) {
            EXPECT_TRUE(openMenu(name.constData())) << name.constData() << ", click " << click;
            closeMenu(name.constData());
        }
    }
    EXPECT_EQ(menus, 6) << "Просмотр, Отчеты, Сравнение, Конфигурация узла, Архивация, Настройки";
}

TEST_F(ViewerDesktop, TheViewMenuOffersWhatThePipeNowSelectedHas)
{
    show();
    const QString instant = QStringLiteral("Мгновенные значения");
    const QString dailyAlarms = QStringLiteral("Суточные аварийные данные");
    const struct {
        PipeRow pipe;
        QStringList shown;
        QStringList hidden;
        QString instantCaption;
        QString dailyAlarmCaption;
    } steps[] = {
        {CallingIn, {"DailyAlarmData", "N4"}, {"N8", "SecurityArchive", "N47", "N53", "CalibrationQuality"}, instant,
         QStringLiteral("Аварийные ситуации")},
        {Tarvenix, {"N8", "SecurityArchive", "N47", "N7", "N50"}, {"DailyAlarmData", "N53", "CalibrationQuality"},
         instant, dailyAlarms},
        {Mirelda, {"N8", "SecurityArchive", "N47", "DailyAlarmData"}, {"N53", "CalibrationQuality"}, instant,
         QStringLiteral("Аварийные ситуации")},
        {Cosvari, {"N8", "SecurityArchive", "N53", "N50", "DailyAlarmData"}, {"CalibrationQuality"}, instant,
         dailyAlarms},
        {Controller, {"CalibrationQuality", "N8", "N50"}, {"N4", "N7", "N47", "DailyAlarmData", "N62"},
         QStringLiteral("Архив 5 мин. данных"), dailyAlarms},
        {Tarvenix, {"N8", "N4", "N7", "N47", "N62"}, {"CalibrationQuality", "DailyAlarmData"}, instant, dailyAlarms},
    };
    bool first = true;
    // The first step clicks nothing: the menu must already fit the pipe that the window selects by
    // itself, the first row. The Tarvenix pipe comes again after the controller to show that
    // hidden items return and that the changed caption of N8 is put back.
    for (const auto &step : steps) {
        SCOPED_TRACE(window->pipeTree()->topLevelItem(step.pipe)->text(0).toStdString());
        if (!std::exchange(first, false))
            clickPipe(step.pipe);
        ASSERT_TRUE(openMenu("N1"));
        QMenu *view = menu("N1");
        // An action that is not shown in the menu has an empty rectangle, so the geometry tells
        // what is really offered. It is read while the menu is open and laid out.
        for (const QString &name : step.shown)
            EXPECT_FALSE(view->actionGeometry(item(name.toLatin1().constData())).isEmpty()) << "missing " << name.toStdString();
        for (const QString &name : step.hidden)
            EXPECT_TRUE(view->actionGeometry(item(name.toLatin1().constData())).isEmpty()) << "offered " << name.toStdString();
        EXPECT_EQ(item("N8")->text(), step.instantCaption);
        EXPECT_EQ(item("DailyAlarmData")->text(), step.dailyAlarmCaption);
        closeMenu("N1");
    }
}

TEST_F(ViewerDesktop, ADateTypedIntoTheCalendarSelectsThatDay)
{
    // The only stored day runs from 10:00 on 5 March to 10:00 on 6 March. The calendar opens on 10
    // March, which has no row, so the one row expected at the end can come only from the typed
    // date.
    putRow(QStringLiteral("sutki"), {{"N_QorNit", kPipe}, {"Dat", QDateTime(QDate(2024, 3, 5), QTime(10, 0))},
                                     {"Dat_End", QDateTime(QDate(2024, 3, 6), QTime(10, 0))}, {"Rasx", 12.5}});
    show();
    auto *calendar = control<QDateEdit>("Kalend");
    ASSERT_EQ(calendar->date(), QDate(2024, 3, 10));
    clickPipe(Tarvenix);
    runFromViewMenu("DailyData");
    const QString before = caption("Label1");

    QLineEdit *field = calendar->findChild<QLineEdit *>();
    // The click lands 4 pixels from the left edge, so the cursor stands in the day and the typing
    // runs on through month and year.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(4, field->height() / 2));
    // The keys go where the operator's go: to the field that has the focus.
    ASSERT_EQ(QApplication::focusWidget(), calendar);
    QTest::keyClicks(calendar, QStringLiteral("05.03.2024"));
    EXPECT_EQ(caption("Label1"), before) << "no view runs while the date is typed";
    QTest::keyClick(calendar, Qt::Key_Return);

    EXPECT_EQ(calendar->date(), QDate(2024, 3, 5));
    const ViewPeriodState &view = window->state().view;
    EXPECT_EQ(QDate(view.SelYear, view.SelMonth, view.SelDay), QDate(2024, 3, 5));
    EXPECT_TRUE(caption("Label1").contains(QStringLiteral(" за 05 март"))) << caption("Label1").toStdString();
    EXPECT_EQ(list()->rowCount(), 1) << "the view ran again for the day typed";
}

TEST_F(ViewerDesktop, AfterTheM3SettingValuesColumnCaptionAndTotalAgreeWithoutAnotherSelection)
{
    // The volume is stored in thousands of м3: 12.5 is listed as 12.5 under "тыс.м3", and as 12500
    // once the setting asks for м3.
    putRow(QStringLiteral("sutki"), {{"N_QorNit", kPipe}, {"Dat", QDateTime(QDate(2024, 3, 4), QTime(10, 0))},
                                     {"Dat_End", QDateTime(QDate(2024, 3, 5), QTime(10, 0))}, {"Rasx", 12.5}});
    show();
    clickPipe(Tarvenix);
    QTest::mouseClick(control<QRadioButton>("RadioMon"), Qt::LeftButton);
    runFromViewMenu("DailyData");
    ASSERT_GE(list()->rowCount(), 3);
    EXPECT_TRUE(list()->caption(1).endsWith(QStringLiteral("тыс.м3"))) << list()->caption(1).toStdString();
    EXPECT_DOUBLE_EQ(number(list()->cell(0, 1)), 12.5);

    writeViewerIni("[view]\nm3=1\n");
    // The message is sent and answered before the test goes on, so the window has handled the new
    // setting when the view is run again. No pipe is clicked in between, which is the point of the
    // test.
    ASSERT_TRUE(winmsg::SendMessage(window->endpoint().hwnd(), WM_SETTINGS_CHANGED, 0, 0).answered());
    runFromViewMenu("DailyData");
    const QString volume = list()->caption(1);
    // "тыс.м3" ends with "м3" as well, so the ending alone would also accept the old caption.
    EXPECT_TRUE(volume.endsWith(QStringLiteral("м3")) && !volume.contains(QStringLiteral("тыс"))) << volume.toStdString();
    EXPECT_DOUBLE_EQ(number(list()->cell(0, 1)), 12500.0);
    QString total;
    // The total's figure and its unit may stand in different cells, so the three cells after the
    // label are joined before the search. Without a total row the string stays empty and the check
    // fails.
    for (int row = 0; row < list()->rowCount(); ++row)
        if (list()->cell(row, 0).startsWith(QStringLiteral("Всего")))
            total = list()->cell(row, 1) + list()->cell(row, 2) + list()->cell(row, 3);
    EXPECT_TRUE(total.contains(QStringLiteral("12500")) && total.contains(QStringLiteral("(м3)"))) << total.toStdString();
}

TEST_F(ViewerDesktop, AfterThePollHistoryTheNextViewHidesItsGrid)
{
    show();
    clickPipe(Tarvenix);
    runFromViewMenu("N62");
    QTableView *grid = window->historyGrid();
    // The poll history may appear a little after the click, so it is waited for. The daily view
    // must have hidden the grid by the time its menu item has run, so that is checked without
    // waiting.
    ASSERT_TRUE(pumpUntil([grid] { return grid->isVisible(); }, 2s));
    runFromViewMenu("DailyData");
    EXPECT_FALSE(grid->isVisible());
    EXPECT_TRUE(list()->isVisible());

    runFromViewMenu("N62");
    ASSERT_TRUE(pumpUntil([grid] { return grid->isVisible(); }, 2s));
    QTest::mouseClick(control<QToolButton>("ButtonX"), Qt::LeftButton);
    EXPECT_FALSE(grid->isVisible()) << "\"X\" closes the shown view";
}

TEST_F(ViewerDesktop, TheSensorAlarmDialogOpensOnTheCalendarsDay)
{
    show();
    clickPipe(Tarvenix);
    auto *calendar = control<QDateEdit>("Kalend");
    // Two steps down take the calendar from 10 to 8 March, a day that differs from the clock's, so
    // the dialog cannot pass by opening on today.
    QTest::mouseClick(control<QToolButton>("SpinButton1Down"), Qt::LeftButton);
    QTest::mouseClick(control<QToolButton>("SpinButton1Down"), Qt::LeftButton);
    ASSERT_EQ(calendar->date(), QDate(2024, 3, 8));

    // Both dates start out null and stay so if the dialog never opens, which fails the comparisons
    // below.
    QDate from;
    QDate to;
    // The dialog is modal: it is read and accepted from inside its own loop.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<TAvDate *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // The timer is stopped before the click so that it cannot fire again and handle the same
        // dialog twice while it closes.
        watch.stop();
        from = dialog->DateTimePicker1->date();
        to = dialog->DateTimePicker2->date();
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
    });
    // The timer has to run before the menu item is clicked, because the test's own code does not
    // go on until the dialog is closed. Ticks that find no visible dialog just wait for the next
    // one, 10 ms later.
    watch.start(10);
    runFromViewMenu("N63");
    EXPECT_EQ(from, QDate(2024, 3, 8));
    EXPECT_EQ(to, QDate(2024, 3, 8));
    EXPECT_TRUE(pumpUntil([this] { return window->historyGrid()->isVisible(); }, 2s));
    EXPECT_EQ(caption("Label1"), QStringLiteral(" Аварии датчиков за период с 08.03.2024 по 08.03.2024"));
}

TEST_F(ViewerDesktop, AnOperativeViewWithoutOperativeRecordsClearsTheListAndSaysSo)
{
    // The daily row gives the first view a filled list and a title of its own, so there is
    // something for the empty view to clear and replace.
    putRow(QStringLiteral("sutki"), {{"N_QorNit", kPipe}, {"Dat", QDateTime(QDate(2024, 3, 10), QTime(10, 0))},
                                     {"Dat_End", QDateTime(QDate(2024, 3, 11), QTime(10, 0))}, {"Rasx", 12.5}});
    show();
    clickPipe(Tarvenix);
    runFromViewMenu("DailyData");
    ASSERT_GT(list()->rowCount(), 0);
    const QString daily = caption("Label1");

    runFromViewMenu("N4"); // no operative record stored yet: no table hour1
    // The view is switched to even though it finds no table: its data kind is set, the old rows
    // go, and the title is no longer the daily one.
    EXPECT_EQ(window->state().view.CurDataKind, 'h');
    EXPECT_EQ(list()->rowCount(), 0);
    EXPECT_NE(caption("Label1"), daily);
    EXPECT_EQ(caption("Label2"), QStringLiteral(" ДАННЫХ НЕТ"));
    EXPECT_TRUE(list()->isVisible());
}

} // namespace
} // namespace qm::viewer::test
