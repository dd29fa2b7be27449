// The daily view on a real display: the contract-hour dialog of a month with a clock
// change answered through its controls, and a month's list as the main window shows
// it in MyList2 under its two title lines.
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/views/tests/dailysupport.h"
#include "viewer/views/tests/listwindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace qm::viewer::test {
namespace {

// The dialog is modal, so run() does not return until somebody closes it. A timer that fires while
// the dialog is open plays the operator, and the checks after run() see what the dialog showed and
// what the view took from it.
TEST_F(ViewerDaily, OctoberAsksTheContractHourInItsDialog)
{
    qm::test::application();
    const auto october = [](int day, int hour) { return QDateTime(QDate(2024, 10, day), QTime(hour, 0)); };
    storeDays(kFirmware30,
              {{october(1, 7), QTime(20, 0)}, {october(1, 20), QTime(8, 0)}, {october(2, 8), QTime(8, 0)}});
    selectPipe(kFirmware30);
    selectMonth(10);
    views->state.view.SelYear = 2024;
    QString shownHour;
    // The real dialog takes the place of a canned answer: it gets the pipe's contract hour and the
    // hour the view wants shown, and its result goes back to the view.
    dialogs.askContractHour = [&](int shown) {
        return askContractHour(UiLanguage::Russian, views->state.context.ContractHour, shown);
    };
    // The operator types 6 and accepts.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        // A tick may come before the dialog is up; it then returns and the next one, 10 ms later,
        // tries again.
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"));
        auto *accept = dialog->findChild<QPushButton *>(QStringLiteral("Button1"));
        ASSERT_TRUE(edit && accept);
        shownHour = edit->text();
        edit->setText(QStringLiteral("6"));
        accept->click();
        answer.stop();
    });
    // Started before run(), because nothing after that call executes until the dialog has been
    // answered.
    answer.start(10);
    run();
    EXPECT_EQ(shownHour, QStringLiteral("9")) << "the pipe's contract hour";
    EXPECT_EQ(views->state.view.DayStartTime, QTime(6, 0));
}

TEST_F(ViewerDaily, MonthListScreenshot)
{
    qm::test::application();
    // The remainders make neighbouring rows differ while the picture stays repeatable. Day 7, for
    // example, gets the volume 1800 + 25 * 2 = 1850 and the last pressure 3.4 + 0.05 * 3 = 3.55.
    std::vector<Day> days;
    for (int day = 1; day <= 12; ++day)
        days.push_back({at(3, day, 9), QTime(9, 0), 1800.0F + 25.0F * float(day % 5), 12.5F + float(day % 3),
                        3.4F + 0.05F * float(day % 4), 6.0F + 0.5F * float(day % 6), 0.72F});
    storeDays(kFirmware18, days);
    storeAlarm(kFirmware18, at(3, 4, 15), 5);
    storeIntervention(kFirmware18, at(3, 7, 11));
    selectPipe(kFirmware18);
    views->state.context.DensityInputPresent = true;
    views->state.context.MediumText = QStringLiteral(" (природный газ)");
    selectMonth(3);

    ListWindow shownIn;
    ViewServices shown = shownIn.shownHere(views->services);
    runDailyCommand(shown, routines, dialogs);
    // Twelve days, and three rows that the list adds to them.
    EXPECT_EQ(shownIn.list->rowCount(), 12 + 3);
    EXPECT_EQ(shownIn.title->text().left(24), QStringLiteral(" Суточные данные  за  ма"));
    shownIn.window.resize(900, 460);
    qm::test::expectScreenshot(&shownIn.window, QStringLiteral("viewer_daily_list"));
}

} // namespace
} // namespace qm::viewer::test
