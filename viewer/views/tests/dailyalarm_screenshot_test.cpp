// The list of a pipe's alarm situations on a real display, as the main window shows
// it in MyList2 under its two title lines.
#include "testsupport/application.h"
#include "testsupport/screenshot.h"
#include "viewer/views/tests/dailyalarmsupport.h"
#include "viewer/views/tests/listwindow.h"

#include <QtEndian>

#include <cmath>

namespace qm::viewer::test {
namespace {

// Builds one 46-byte situation record of 10 June 2024 that starts at 09:minute:05 and ends twenty
// minutes later. The eight-byte mask fills bytes 10 to 17, the four frozen values bytes 18 to 33,
// then come the duration and the two volumes.
QByteArray situation(int minute, qint64 mask, std::array<float, 4> frozen, std::int32_t seconds)
{
    QByteArray record = adapter::test::recordOf(46, {{0, "06 0A 18 09 1E 05 0A 2D 05 02"}});
    record[4] = char(minute);
    // The end carries into the next hour: minute 50 gives 70, hence 10:10, and minute 40 gives
    // exactly 10:00.
    record[6] = char(9 + (minute + 20) / 60);
    record[7] = char((minute + 20) % 60);
    qToLittleEndian(mask, record.data() + 10);
    for (int i = 0; i < 4; ++i)
        adapter::test::putFloat(record, 18 + 4 * i, frozen[std::size_t(i)]);
    adapter::test::putInt32(record, 34, seconds);
    adapter::test::putFloat(record, 38, 1250.5F);
    adapter::test::putFloat(record, 42, 980.25F);
    return record;
}

TEST_F(DailyAlarmViewTest, ViewerDayAlarmSituationListScreenshot)
{
    qm::test::application();
    selectPipe(2, 380, 5);
    ViewerState &state = views->state;
    state.context.DpFlowmeter = false;
    state.context.MediumText = QStringLiteral(" (природный газ)");
    QByteArray records = situation(10, (qint64(1) << 7) | (qint64(1) << 30), {NAN, 2.5F, 10.0F, NAN}, 95);
    records += situation(40, qint64(1) << 27, {0.75F, NAN, NAN, NAN}, 600);
    records += situation(50, (qint64(1) << 58) | (qint64(1) << 62), {NAN, NAN, NAN, NAN}, 3600);
    ASSERT_EQ(sendPacket('L', 1, 2, records), 0);

    ListWindow shownIn;
    ViewServices shown = shownIn.shownHere(views->services);
    DayAlarmes(shown);
    ASSERT_EQ(state.dailyAlarms.viewRan, DailyAlarmView::DayAlarm38);
    // A record takes one row for each of its bits here plus an empty row: 3 for bits 7 and 30, 2
    // for bit 27 and 3 for bits 58 and 62.
    EXPECT_EQ(shownIn.list->rowCount(), 8);
    shownIn.window.resize(1100, 360);
    qm::test::expectScreenshot(&shownIn.window, QStringLiteral("viewer_daily_alarm_situations"));
}

} // namespace
} // namespace qm::viewer::test
