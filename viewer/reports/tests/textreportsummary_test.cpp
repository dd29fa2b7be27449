// The summary of the pipes of one flow computer: whole runs of page files compared
// byte for byte with pages written by hand, the grand totals that the totals
// builders summed pipe by pipe, and a summary given up half-way.
#include "platform/format/regional.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/periodtotals.h"
#include "viewer/reports/tests/textreportsupport.h"

#include <QDir>
#include <QFileInfo>

namespace qm::viewer::test {
namespace {

// The run becomes the last digit of the pipe id, so run 2 gives id 172. The volume is used twice
// in prepare(), as the single data row and as the period total, so rows and totals follow from one
// number.
struct Pipe {
    int run;
    const char *name;
    double volume; // thousands of m3
    double alarm;
};

class SummaryTextReportTest : public TextReportTest {
  protected:
    void SetUp() override
    {
        // The base set-up goes first because it fills the same context and folder. What follows
        // replaces its version 30 by 38, where both grand totals are printed, and takes a folder
        // that holds nothing but the summary's pages.
        TextReportTest::SetUp();
        folder = QDir(home.path()).filePath(QStringLiteral("SumReports"));
        QDir().mkpath(folder);
        PipeContext &c = state.context;
        c.DataVersion = 38;
        c.NakEnabled = true;
        c.DeviceTypeName = QStringLiteral("Mirelda - ЛК");
        c.CurComputerName = QStringLiteral("Север");
        state.dailyAlarms.NoDailyAlarms = true;
    }

    // The work tables and the state of a pipe as its view, header and totals
    // builders leave them.
    void prepare(const Pipe &pipe)
    {
        state.pipe.CurPipeId = 170 + pipe.run;
        state.context.CurPipeName = QString::fromUtf8(pipe.name);
        WorkTables tables(work);
        tables.Creat('g');
        // The pipes share one set of work tables and the report prints whatever rows RepHead
        // holds, so the header lines of the previous pipe must go first.
        work.empty(QStringLiteral("RepHead"));
        addRow("RepHead", {{"Field1", "Диаметр трубопровода, мм"}, {"Value1", QStringLiteral("%1,0").arg(100 * pipe.run)},
                           {"Field2", "Контрактный час"}, {"Value2", "10"}});
        addRow("Sgraf", {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(10, 0))},
                         {"DatE", QDateTime(QDate(2026, 10, 6), QTime(10, 0))},
                         {"Rasx", pipe.volume},
                         {"Perep", 12.5},
                         {"Davl", 5.125},
                         {"Temp", 8.25}});
        state.reports.ReportVolTotal = pipe.volume;
        state.periodSums = {.PeriodVolStdTotal = pipe.volume, .AlarmVolStdSum = pipe.alarm};
        // Runs last, on the totals set just above, and carries this pipe's share into the grand
        // totals of state.reports. Making a SummaryTextReport sets those sums to zero, so a test
        // of the totals needs the summary before its first prepare().
        NakRep(state, tables, false);
    }

    // The pipes as the first `pipes.size()` of a summary of `count` pipes.
    void write(const QList<Pipe> &pipes, SummaryTextReport &summary, qsizetype count)
    {
        // The last pipe is judged by `count`, not by the list: with two pipes of three the flag
        // stays false, so there are no grand totals, no end block and no call of the viewer.
        for (qsizetype k = 0; k < pipes.size(); ++k) {
            prepare(pipes[k]);
            summary.WriteSummaryTextReport(state, sources, k == 0, k + 1 == count, viewer);
        }
    }

    void writeSummary(const QList<Pipe> &pipes)
    {
        // The last argument is an index, not a count: two pipes give 1.
        SummaryTextReport summary(state.reports, {folder, QStringLiteral("p0017r1d.05a"), 1},
                                  static_cast<int>(pipes.size()) - 1);
        write(pipes, summary, pipes.size());
    }

    void expectPages(const QString &golden, int count)
    {
        // One call is due for the whole run, however many pipes it has. A failure stops here,
        // since the loop below reads the files whose paths the viewer was given.
        ASSERT_EQ(viewer.calls, 1);
        ASSERT_EQ(viewer.shown.count, count);
        EXPECT_EQ(viewer.shown.folder, folder);
        // The parameter hides the method `golden`, hence the qualified call.
        for (int page = 1; page <= count; ++page)
            EXPECT_EQ(pageBytes(page), TextReportTest::golden(golden + u'.' + QString::number(page))) << "page " << page;
    }
};

// One writer serves both pipes, so the second goes on where the first stopped. Version 38 is above
// 37, the limit beyond which the accident-free sum is printed ahead of the full one.
TEST_F(SummaryTextReportTest, TwoPipesOfVersion38ContinueOnOnePageAndEndWithBothGrandTotals)
{
    state.settings.LinesPerPage = 40;
    writeSummary({{1, "Нитка 1", 125.4375, 5.0}, {2, "Нитка 2", 80.25, 0.5}});
    expectPages(QStringLiteral("summary-two-pipes-ru"), 2);
}

// Version 37 fails the `> 37` condition in writeGrandTotals, which leaves one sum line. ShowInM3
// also switches that sum from three decimals to one.
TEST_F(SummaryTextReportTest, Version37PrintsTheFullVolumeAloneUnderADashAtThePageHead)
{
    state.context.DataVersion = 37;
    state.context.NakEnabled = false;
    state.settings.ShowInM3 = true;
    state.context.VolumeUnitText = QStringLiteral("м3");
    // The page breaks right before the grand total.
    state.settings.LinesPerPage = 29;
    writeSummary({{1, "Нитка 1", 125437.5, 0}});
    expectPages(QStringLiteral("summary-version37-m3-ru"), 2);
}

// User captions would give a header with a single caption line. Finding the units right below the
// captions therefore shows that neither the option nor the ini text reached the summary.
TEST_F(SummaryTextReportTest, HourlyCaptionsAreTheStandardOnesEvenUnderTheUsersCaptions)
{
    state.view.CurDataKind = 'r';
    state.settings.ICsOption = true;
    writeIni("[view]\r\niCS=1\r\n[ColNames]\r\nrasx=Vol\r\n");
    writeSummary({{1, "Нитка 1", 1, 0}});
    const QStringList lines = pageLines(1);
    const qsizetype caption = lines.indexOf(QStringLiteral("         Дата        Время        Полн.Объем     Ср. переп.   "
                                                           "Ср. давл.   Ср. темп."));
    // A caption that is not found gives -1, and `caption + 1` would then point at an unrelated
    // line.
    ASSERT_GT(caption, 0) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[caption + 1].contains(QStringLiteral("(с.у.),тыс.м3"))) << "caption line 2 stays";
}

TEST_F(SummaryTextReportTest, ACounterRunInUkrainianHasTheSummarysOwnCaptions)
{
    setLanguage(UiLanguage::Ukrainian);
    state.context.DpFlowmeter = false;
    state.settings.AvVmOption = true;
    state.dailyAlarms.NoDailyAlarms = false;
    state.reports.NoAlarms = state.reports.NoInterventions = true;
    prepare({1, "Нитка 1", 1, 0});
    addRow("StrAvSit", {{"Dat", QDateTime(QDate(2026, 10, 5), QTime(11, 20, 5))},
                        {"AvSit", "Тиск нижче межі"},
                        {"Dlit", "01:10:00"},
                        {"Qsu", 0.5},
                        {"Qru", 0.25},
                        {"nSit", 1}});
    // Made after prepare(), so the sums are back at zero here; this test compares captions only.
    SummaryTextReport summary(state.reports, {folder, QStringLiteral("p0017r1d.05a"), 1}, 0);
    summary.WriteSummaryTextReport(state, sources, true, true, viewer);
    const QStringList lines = pageLines(1);
    const LangTexts &t = state.texts;
    // The five blanks are the page margin. Without a match the result is empty, so both
    // expectations below fail plainly.
    const auto lineWith = [&](const QString &start) {
        for (const QString &line : lines)
            if (line.startsWith(QStringLiteral("     ") + start))
                return line;
        return QString();
    };
    EXPECT_TRUE(lineWith(QStringLiteral("    ") + t.TxtDate)
                    .endsWith(t.TxtAvgAbbr + t.TxtTempAbbr + t.TxtAlarmMark + t.TxtIntervMark))
        << "the marks follow the captions without blanks";
    EXPECT_FALSE(lineWith(QStringLiteral("  Час першого          Аварiйниа ознака        Тривалість")).isEmpty())
        << lines.join(u'\n').toStdString();
}

// Index 3 lies past the number words, so the count is printed as 4. The sum 1 + 2 + 3 + 4 = 10 is
// printed 16 wide with three decimals, which puts ten blanks before 10,000.
TEST_F(SummaryTextReportTest, MoreThanThreePipesAreCountedInDigits)
{
    writeSummary({{1, "Нитка 1", 1, 0}, {2, "Нитка 2", 2, 0}, {3, "Нитка 3", 3, 0}, {4, "Нитка 4", 4, 0}});
    const QStringList lines = pageLines(viewer.shown.count);
    const QString full = QStringLiteral("     Полный объем при с.у.за сутки по 4 Т/п ") + QString(13, u' ') +
                         QStringLiteral("          10,000 тыс.м3");
    EXPECT_TRUE(lines.contains(full)) << lines.join(u'\n').toStdString();
}

TEST_F(SummaryTextReportTest, AnAbandonedSummaryLeavesNoPageFile)
{
    state.settings.LinesPerPage = 30;
    // Index 2 announces three pipes, but two are written, so the summary never reaches its closing
    // part.
    SummaryTextReport summary(state.reports, {folder, QStringLiteral("p0017r1d.05a"), 1}, 2);
    write({{1, "Нитка 1", 1, 0}, {2, "Нитка 2", 2, 0}}, summary, 3);
    // With a single page the removal of the earlier, already closed files would go untested.
    ASSERT_GE(summary.pages().count, 2);
    EXPECT_TRUE(summary.abandon());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(viewer.calls, 0);
}

} // namespace
} // namespace qm::viewer::test
