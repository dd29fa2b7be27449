// The data section of a text report over the Sgraf rows that the daily view wrote
// from the day records that the adapter's daily decoders stored, and the period
// totals over the sums it left.
#include "platform/codepage/codepage.h"
#include "platform/tables/tests/testutil.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/periodtotals.h"
#include "viewer/reports/textreport.h"
#include "viewer/views/tests/dailysupport.h"

#include <QDir>
#include <QFile>

namespace qm::viewer::test {
namespace {

class PagesKept : public TextPagesViewer {
  public:
    void ShowTextPages(const TextReportPages &shown) override { pages = shown; }
    TextReportPages pages;
};

TEST_F(ViewerDaily, CommercialTextReportOfTheDailyViewsRows)
{
    storeDays(kFirmware30, {{at(3, 10, 9), QTime(9, 0), 1000, 0, 1.0F, 5, 0.7F},
                            {at(3, 11, 9), QTime(9, 0), 2000.5F, 0, 2.0F, 6, 0.7F}});
    selectPipe(kFirmware30);
    selectMonth(3);
    ASSERT_EQ(valueRows(run()).size(), 2);

    ViewerState &state = views->state;
    WorkTables(views->databases.work).Creat('f');
    const QString folder = QDir(homePath()).filePath(QStringLiteral("TextReports"));
    ASSERT_TRUE(QDir().mkpath(folder));
    PagesKept shown;
    const TextReportSources sources{.work = views->databases.work, .settings = {}};
    WriteTextReport(state, sources, {folder, QStringLiteral("p0002r1m.325"), 1}, shown);
    QFile page(shown.pages.pagePath(1));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QStringList lines = codepage::fromCp1251(page.readAll()).split(QStringLiteral("\r\n"));

    const QString margin(5, u' ');
    const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^ {5}10\\.03\\.2025 .*")));
    ASSERT_GT(first, 0) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[first].startsWith(margin + QStringLiteral("10.03.2025     1000,0000"))) << lines[first].toStdString();
    EXPECT_TRUE(lines[first + 1].startsWith(margin + QStringLiteral("11.03.2025     2000,5000")))
        << lines[first + 1].toStdString();
    EXPECT_EQ(lines[first + 2], margin + QString(93, u'-'));
    EXPECT_EQ(lines[first + 3], margin + QStringLiteral("    Всего  :    3000,500"));
}

// A daily alarm summary whose alarm volume no whole number holds (a broken float of
// the device) goes through the decoder and the daily view into the totals, which
// print it as missing, not as a volume of 0.
TEST_F(ViewerDaily, AnAlarmVolumeNoWholeNumberHoldsIsMissingInThePeriodTotals)
{
    storeDays(kFirmware30, {{at(3, 10, 9), QTime(9, 0), 100}});
    ASSERT_EQ(sendPacket('L', 1, kFirmware30, dayAlarm(QDate(2025, 3, 10), 3e38F, 500, 60, 20, 10)), 0);
    selectPipe(kFirmware30);
    ViewerState &state = views->state;
    state.context.NakEnabled = true; // the pipe keeps accumulated totals
    selectMonth(3);
    run();
    ASSERT_GT(state.periodSums.AlarmVolStdSum, 9e18) << "beyond every 64-bit count";

    WorkTables work(views->databases.work);
    NakRep(state, work, false);
    EXPECT_EQ(tables::test::sqliteCli(views->databases.work.filePath(QStringLiteral("TabNak")),
                                      QStringLiteral("SELECT Field1, Value1 FROM TabNak ORDER BY rowid LIMIT 1")),
              "Объем за месяц при аварийных ситуациях при с.у., м3 :|-");
}

} // namespace
} // namespace qm::viewer::test
