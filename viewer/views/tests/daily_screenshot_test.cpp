// The daily view on a real display: the contract-hour dialog of a month with a clock
// change answered through its controls, and a month's list as the main window shows
// it in MyList2 under its two title lines.
#include "platform/ui/reportlist.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/mainwindow/menus.h"
#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/tests/dailysupport.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::viewer::test {
namespace {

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
    dialogs.askContractHour = [&](int shown) {
        return askContractHour(UiLanguage::Russian, views->state.context.ContractHour, shown);
    };
    // The operator types 6 and accepts.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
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
    answer.start(10);
    run();
    EXPECT_EQ(shownHour, QStringLiteral("9")) << "the pipe's contract hour";
    EXPECT_EQ(views->state.view.DayStartTime, QTime(6, 0));
}

TEST_F(ViewerDaily, MonthListScreenshot)
{
    qm::test::application();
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

    QMainWindow window;
    MainMenus menus(&window);
    auto *central = new QWidget(&window);
    auto *layout = new QVBoxLayout(central);
    auto *title = new QLabel(central);
    auto *subtitle = new QLabel(central);
    auto *list = new ui::ReportList(central);
    layout->addWidget(title);
    layout->addWidget(subtitle);
    layout->addWidget(list);
    window.setCentralWidget(central);
    QTreeWidget tree;
    ViewDisplay display({.window = &window,
                         .list = list,
                         .tree = &tree,
                         .title = title,
                         .subtitle = subtitle,
                         .menus = &menus,
                         .graphShown = {},
                         .redrawGraph = {},
                         .language = UiLanguage::Russian});
    ViewServices services = views->services;
    ViewServices shown{services.state,   services.varpel,
                       services.work,    services.search,
                       services.dialogs, display,
                       services.checks,  services.objectReportLines,
                       services.members, services.pipeStorages};
    runDailyCommand(shown, routines, dialogs);
    EXPECT_EQ(list->rowCount(), 12 + 3);
    EXPECT_EQ(title->text().left(24), QStringLiteral(" Суточные данные  за  ма"));
    window.resize(900, 460);
    qm::test::expectScreenshot(&window, QStringLiteral("viewer_daily_list"));
}

} // namespace
} // namespace qm::viewer::test
