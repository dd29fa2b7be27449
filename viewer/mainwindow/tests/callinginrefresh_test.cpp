// The views of a computer that calls in, open on a real display beside the adapter
// program while packettool hands it the computer's days and hours as the packet
// buffer does: the adapter's notice names the pipe by serial number and run, and the
// shown daily and hourly views list the new rows without a click.
#include "viewer/core/tests/tablesupport.h"
#include "viewer/mainwindow/tests/windowsupport.h"
#include "viewer/mainwindow/viewdisplay.h"

#include "testsupport/regionalformats.h"
#include "testsupport/screenshot.h"

#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

namespace qm::viewer::test {
namespace {

class CallingInViewRefreshes : public ViewerBesideTheAdapter {
  protected:
    static constexpr int kSerial = 4321;
    static constexpr int kPipe = kSerial * 10 + 1;

    void SetUp() override
    {
        ViewerBesideTheAdapter::SetUp();
        writeHomeFile(QStringLiteral("Tarvenix.ini"), "[Files]\nBase_Path=c:\\base\n");
        writeHomeFile(QStringLiteral("ombrel.ini"), "[qor4321]\nIPServ=1\nnrun=1\nrun1=Caller\n");
        ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));
        startAdapter();
    }

    void sendDay(int day)
    {
        sendNetwork(kSerial, networkHeader(1, 'd') +
                                 networkRecord(1, QDateTime(QDate(2024, 6, day), QTime(0, 0)), 100.0f * float(day)));
    }
    void sendHour(int hour)
    {
        sendNetwork(kSerial, networkHeader(1, 'r') +
                                 networkRecord(2, QDateTime(QDate(2024, 6, 8), QTime(hour, 0)), 4.0f + float(hour)));
    }

    static const ViewResult &shown(const TTarvenix &window) { return window.viewDisplay().shown(); }
    static bool lists(const TTarvenix &window, const QString &caption, const QString &firstCell)
    {
        const QList<ViewRow> &rows = shown(window).rows;
        return std::any_of(rows.begin(), rows.end(), [&](const ViewRow &row) {
            return row.caption == caption && row.cells.value(0) == firstCell;
        });
    }
};

TEST_F(CallingInViewRefreshes, TheDailyAndHourlyViewsOfACallingInPipeShowNewRowsWithoutAClick)
{
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    sendDay(6);
    TTarvenix::Options options;
    options.clock = [] { return QDateTime(QDate(2024, 6, 20), QTime(12, 0)); };
    options.fileRetry = {5, 20ms};
    TTarvenix window(UiLanguage::Russian, options);
    window.resize(1200, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(pumpUntil([&] { return window.pipeTree()->topLevelItemCount() >= 1; }, 5s));
    clickPipe(window, kPipe);
    ASSERT_EQ(window.state().pipe.CurPipeId, kPipe);
    ASSERT_TRUE(window.state().context.IpServ);

    // June by the month: the 6th, then the 7th and the 8th as they are stored.
    ViewPeriodState &view = window.state().view;
    view.DayMode = false;
    view.MonthMode = true;
    view.SelYear = 2024;
    view.SelMonth = 6;
    view.SelDay = 8;
    window.viewRunner().runView(QString::fromLatin1(routine::sytki));
    const qsizetype oneDay = shown(window).rows.size();
    ASSERT_GT(oneDay, 0) << renderText(shown(window)).toStdString();
    sendDay(7);
    sendDay(8);
    EXPECT_TRUE(pumpUntil([&] { return shown(window).rows.size() == oneDay + 2; }, 10s))
        << renderText(shown(window)).toStdString();

    // The hours of the 8th.
    view.DayMode = true;
    view.MonthMode = false;
    window.viewRunner().runView(QString::fromLatin1(routine::rour_switch));
    const QString eighth = QStringLiteral("08.06.2024");
    ASSERT_FALSE(lists(window, eighth, QStringLiteral("10:00")));
    for (const int hour : {10, 11, 12})
        sendHour(hour);
    EXPECT_TRUE(pumpUntil([&] { return lists(window, eighth, QStringLiteral("12:00")); }, 10s))
        << renderText(shown(window)).toStdString();
    EXPECT_TRUE(lists(window, eighth, QStringLiteral("10:00")));
    qm::test::expectScreenshot(&window, QStringLiteral("viewer_calling_in_refreshed"));
}

} // namespace
} // namespace qm::viewer::test
