// The report command over pipes whose ident, stat, mgnov and daily rows the
// adapter's decoders stored: what it asks, what it previews or writes, and that the
// viewer is as before whichever way it ends.
#include "platform/codepage/codepage.h"
#include "platform/tables/error.h"
#include "viewer/core/tabletexts.h"
#include "viewer/printing/reportcommandtexts.h"
#include "viewer/printing/tests/reportcommandsupport.h"
#include "viewer/reports/reporttexts.h"
#include "viewer/views/daily.h"
#include "viewer/views/daily38.h"
#include "viewer/views/hourly.h"

#include <QDir>

namespace qm::viewer::test {
namespace {

// A day inside its month: day mode looks at 10 June while month mode looks at 30 June, so the two
// cannot be confused.
const QDate kDay(2025, 6, 10);

// A tree of three pipe nodes: runs 1 and 2 of computer 3, run 1 of computer 2.
NodeTable threePipes()
{
    std::vector<TreeNode> nodes;
    // A key is the computer's number times ten plus the run, so 31 is run 1 of computer 3. The
    // order fixes the node indexes 0, 1 and 2 that the marks refer to.
    for (const int key : {31, 32, 21}) {
        TreeNode node;
        node.caption = QString::number(key);
        node.record.leaf = true;
        node.record.members = {{key, 1.0}};
        nodes.push_back(node);
    }
    return NodeTable(std::move(nodes));
}

// Node 0 is marked together with node 1 (keys 31 and 32, one computer) or with node 2 (31 and 21,
// two computers). Only the first pair can be summed up in one report, so only there is the
// question put.
TEST_F(ReportCommandTest, SummaryQuestionOnlyForMarkedPipesOfOneComputer)
{
    const struct {
        const char *name;
        std::int16_t secondNode;
        bool asked;
    } cases[] = {{"two runs of computer 3", 1, true}, {"computers 3 and 2", 2, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ViewerState &state = views->state;
        state.view.CurDataKind = 'd';
        state.pipe.nodes = threePipes();
        state.pipe.CurNodeIndex = 0;
        // Both passes mark node 0 through toggle, so the marks of the first pass have to go before
        // the second.
        state.pipe.marks.clear();
        state.pipe.marks.toggle({0, kDay, 38, false});
        state.pipe.marks.toggle({c.secondNode, kDay, 38, false});
        // With the list hidden the command reports on all pipes instead of the shown view.
        window.listVisible = false;
        boxes.clear();
        allPipes.fillingSeen.clear();

        command().PrWind1();

        EXPECT_EQ(boxes.contains(state.texts.TxtSummaryQuestion), c.asked);
        // Not the summary: the report of all marked pipes, without filling.
        EXPECT_EQ(allPipes.fillingSeen, std::vector<bool>{false});
    }
}

TEST_F(ReportCommandTest, SummaryChosenMakesOneReport)
{
    ViewerState &state = views->state;
    state.pipe.nodes = threePipes();
    state.pipe.marks.toggle({0, kDay, 38, false});
    state.pipe.marks.toggle({1, kDay, 38, false});
    // The answer is set beforehand because the question is put and answered inside PrWind1.
    answer = ui::IDYES;

    // The summary is filled through the views; the shown list is left alone.
    state.view.CurDataKind = 'd';
    command().PrWind1();
    EXPECT_TRUE(state.reports.SummaryTextOption);
    EXPECT_EQ(allPipes.fillingSeen, std::vector<bool>{true});
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_FALSE(state.reports.ReportFilling) << "the fill ends with the command";

    // With the graph shown the report of the shown view is the only one.
    allPipes.fillingSeen.clear();
    // Marks and answer stay as they were, so the graph flag alone makes the difference. An empty
    // fillingSeen means that the report of all pipes was not run at all, which differs from a
    // single false, a run without filling.
    state.view.GraphShown = true;
    command().PrWind1();
    EXPECT_TRUE(allPipes.fillingSeen.empty());
    EXPECT_EQ(previewedForms(), QStringList{QStringLiteral("TObjRepComp")});
}

TEST_F(ReportCommandTest, PipeWithoutCurrentValuesIsRefusedAndItsViewClosed)
{
    // Unlike the other pipes here, this one gets no storeHeaderRows, so the command finds no
    // current values for it and must refuse before previewing anything.
    selectForReport(kBoard27, 'd', kDay);
    command().PrWind1();

    EXPECT_EQ(boxes, QStringList{inLanguage(text::kNoInstantOrStat, UiLanguage::Russian)});
    EXPECT_EQ(window.closed, 1);
    EXPECT_FALSE(views->state.view.ReportBusy);
    EXPECT_TRUE(window.timersRunning);
    EXPECT_TRUE(output.previews.isEmpty());
}

// However the command ends, the timers run, the viewer is not busy and the pipe's
// context is that of the selection.
TEST_F(ReportCommandTest, EveryWayOutRestoresTimersFlagsAndContext)
{
    storeHeaderRows(kCounter);
    // A row may add an action to the report of all pipes, and may name the message the operator
    // gets and the text the log gets. Rows with an empty message check only the restored state.
    const struct {
        const char *name;
        char kind;
        bool listVisible;
        std::function<void()> allPipes;
        QString told;
        QString logged;
    } cases[] = {
        {"object volumes", 'o', true, {}, {}, {}},
        {"report of the shown view", 'd', true, {}, {}, {}},
        {"report of all pipes", 'd', false, {}, {}, {}},
        {"a table error", 'd', false,
         [this] {
             // The error is thrown from deep inside the command, which has to catch it, restore
             // the viewer and tell the operator in Russian with the table's path, while the log
             // keeps the error's own text.
             throw tables::Error(tables::ErrorKind::Damaged, QStringLiteral("sutki is damaged"),
                                 inHome(QStringLiteral("base/sutki.DB")));
         },
         QStringLiteral("Ошибка базы данных: Таблица %1 повреждена. Восстановите её из резервной копии или сообщите "
                        "администратору комплекса.")
             .arg(inHome(QStringLiteral("base/sutki.DB"))),
         QStringLiteral("sutki is damaged")},
        // Last: the margin stays stored.
        {"a stored margin that is no number", 'o', true, {},
         QStringLiteral("Отступ отчетов '1x' в Tarvenix.ini, раздел [view], ключ TopMarg, не является числом. Укажите "
                        "отступы в миллиметрах в \"Настройки принтера\"."),
         QStringLiteral("'1x' is not a valid floating point value")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        selectForReport(kCounter, c.kind, kDay);
        ViewerState &state = views->state;
        // A copy, taken after the selection and before the command, because the report of all
        // pipes changes state.context in place.
        const PipeContext selected = state.context;
        // A header builder that switched to an older period's firmware.
        allPipes.run = [&, c] {
            state.context.DataVersion = 30;
            // Most rows leave the function empty, and calling an empty std::function throws, hence
            // the check.
            if (c.allPipes)
                c.allPipes();
        };
        window.listVisible = c.listVisible;
        boxes.clear();
        output.previews.clear();
        // Two rows have kind 'o'; the message tells the one that needs the bad margin from the
        // plain one. The value "1x" begins like a number but does not convert as a whole.
        if (c.kind == 'o' && !c.told.isEmpty()) {
            tarvenix::Tarvenix ini(inHome(QStringLiteral("Tarvenix.ini")));
            tarvenix::Batch margin;
            margin.writeText(tarvenix::view::TopMarg, QStringLiteral("1x"));
            ASSERT_TRUE(ini.apply(margin));
        }
        // The capture begins after the preparation, so the text looked for below must have been
        // logged by the command.
        qm::test::LogCapture log(lcViewer());

        command().PrWind1();

        EXPECT_TRUE(window.timersRunning);
        // The rows cover a list that was shown and one that was hidden; the command must return to
        // either, not simply show the list.
        EXPECT_EQ(window.listVisible, c.listVisible) << "the list shown before is shown after";
        EXPECT_FALSE(state.view.ReportBusy);
        EXPECT_FALSE(state.reports.ReportFilling);
        EXPECT_EQ(state.context.DataVersion, selected.DataVersion);
        EXPECT_EQ(state.context.MeterKind, selected.MeterKind);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(boxes, QStringList{c.told});
            EXPECT_TRUE(log.contains(c.logged));
            EXPECT_TRUE(output.previews.isEmpty()) << "nothing is shown";
        }
    }
}

// Kinds that preview nothing sit beside kinds that do. For 'a' the job is made of three forms, and
// the comparison also fixes their order: header, alarm list, footer.
TEST_F(ReportCommandTest, ReportsOfTheShownKind)
{
    storeHeaderRows(kCounter);
    const struct {
        char kind;
        QStringList forms;
    } cases[] = {
        // Operative data of firmware 38 and above: nothing.
        {'h', {}},
        // Monthly data have no report.
        {'p', {}},
        {'o', {QStringLiteral("TQrepObj")}},
        {'a', {QStringLiteral("THeadF"), QStringLiteral("TQAv"), QStringLiteral("TFooter")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        selectForReport(kCounter, c.kind, kDay);
        output.previews.clear();
        qm::test::LogCapture log(lcViewer());

        command().PrWind1();

        EXPECT_EQ(previewedForms(), c.forms);
        // Both 'h' and 'p' preview nothing, but the log message is required only for 'p', where no
        // form applies to the kind.
        if (c.kind == 'p') {
            EXPECT_TRUE(log.contains(QStringLiteral("No report form applies"))) << log.lines().join(u'\n').toStdString();
        }
    }
}

TEST_F(ReportCommandTest, CounterWithMassInputHasNoReportForm)
{
    storeHeaderRows(kCounter);
    // Cycle data: no daily record is checked, no totals are made.
    selectForReport(kCounter, 'k', kDay);
    // Set after the selection, so that nothing selectForReport does to the context can replace it.
    // This case is told to the operator in a box, whereas a kind without a form is only looked for
    // in the log.
    views->state.context.DensityInput = 3;

    command().PrWind1();

    EXPECT_EQ(boxes, QStringList{inLanguage(text::kNoReportForm, UiLanguage::Russian)});
    EXPECT_TRUE(output.previews.isEmpty());
}

// The newer daily record of firmware 38: without the pipe's record of the day the
// report is about, the operator is told, and the report goes on.
TEST_F(ReportCommandTest, WarnsOfAMissingDailyRecordOfNewerFirmware)
{
    storeHeaderRows(kCounter);
    const QDate stored(2025, 6, 9);
    const QDate othersDay(2025, 6, 11);
    const auto day = [](const char *decoder, QDate date) {
        return adapter::test::DailyRecordBuilder(decoder).start(QDateTime(date, QTime(10, 0))).value("Rasx", 100).bytes();
    };
    // The counter gets a record for 9 June only and the other pipe one for 11 June only. Asking
    // the counter for 11 June then shows that the search goes by pipe as well as by date: a record
    // of that day exists, but not for this pipe.
    ASSERT_EQ(sendPacket('d', 1, kCounter, day("Sytki38", stored)), adapter::PacketIntake::kStored);
    ASSERT_EQ(sendPacket('d', 1, kBoard27, day("SytkiF6", othersDay)), adapter::PacketIntake::kStored);
    const auto missingDay = [](const char *day) {
        return inLanguage(text::kNoDailyRecord, UiLanguage::Russian).arg(QLatin1String(day));
    };
    const struct {
        const char *name;
        QDate day;
        // False makes the report cover the whole month of the day. The check then falls on the
        // month's last day, and its message names no date.
        bool dayMode;
        QString told;
    } cases[] = {
        {"the day stored", stored, true, {}},
        {"the day missing", kDay, true, missingDay("10.06.2025")},
        {"only another pipe's day", othersDay, true, missingDay("11.06.2025")},
        // The month's last day, 30 June, is missing.
        {"a month", kDay, false, inLanguage(text::kNoLastDayOfPeriod, UiLanguage::Russian)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        selectForReport(kCounter, 'd', c.day, c.dayMode);
        boxes.clear();
        output.previews.clear();

        command().PrWind1();

        // The whole list is compared, so a stored day must bring no box and a missing one exactly
        // one.
        EXPECT_EQ(boxes, c.told.isEmpty() ? QStringList{} : QStringList{c.told});
        EXPECT_EQ(output.previews.size(), 1) << "the report goes on";
    }
}

TEST_F(ReportCommandTest, TextReportsForDailyDataFormsForAlarms)
{
    storeHeaderRows(kCounter);
    // The setting stays on for both reports below, yet only the daily one may become text pages;
    // the alarms must still be previewed as forms.
    views->state.settings.TextFileReports = true;
    registerDailyView(routines, views->services, DailyDialogs{});
    registerDaily38View(routines, views->services, DailyReserve{views->databases.reserve, views->feedback});
    storeCounterDay(kDay);

    selectForReport(kCounter, 'd', kDay);
    // The view is run before the command so that the report finds the day's data already filled
    // in.
    routines.run(QString::fromLatin1(routine::sytki));
    command().PrWind1();
    ASSERT_EQ(pages.shown.size(), 1);
    EXPECT_EQ(pages.shown.front().baseName, QStringLiteral("p0003r1d.106"));
    EXPECT_TRUE(QFile::exists(pages.shown.front().pagePath(1)));
    EXPECT_TRUE(output.previews.isEmpty());

    selectForReport(kCounter, 'a', kDay);
    command().PrWind1();
    // Still the one page set of the daily report: the alarms added none.
    EXPECT_EQ(pages.shown.size(), 1);
    EXPECT_EQ(previewedForms(), (QStringList{QStringLiteral("THeadF"), QStringLiteral("TQAv"), QStringLiteral("TFooter")}));
}

// A report fills or empties its totals itself: the operative day of a firmware 38
// counter, which has no totals, after its month.
TEST_F(ReportCommandTest, OperativeTextReportAfterAMonthHoldsNoLineOfTheMonth)
{
    storeHeaderRows(kCounter);
    views->state.settings.TextFileReports = true;
    registerDailyView(routines, views->services, DailyDialogs{});
    registerDaily38View(routines, views->services, DailyReserve{views->databases.reserve, views->feedback});
    registerHourlyViews(routines, views->services);
    storeCounterDay(kDay);
    // One hour, from 11:00 to 12:00 with a volume of 7, gives the operative day a record of its
    // own to report.
    ASSERT_EQ(sendPacket('h', 1, kCounter,
                         adapter::test::PeriodRecordBuilder("hourCorr", 'h')
                             .start(QDateTime(kDay, QTime(11, 0)))
                             .end(QTime(12, 0))
                             .value("Rasx", 7)
                             .bytes()),
              adapter::PacketIntake::kStored);
    const auto pageText = [](const TextReportPages &shown) {
        QString text;
        // Pages are numbered from 1 without gaps, so the first file that does not exist ends the
        // text. The files are in code page 1251 and are decoded so that the Cyrillic texts can be
        // compared.
        for (int page = 1; QFile::exists(shown.pagePath(page)); ++page) {
            QFile file(shown.pagePath(page));
            if (file.open(QIODevice::ReadOnly))
                text += codepage::fromCp1251(file.readAll());
        }
        return text;
    };
    const QString month = views->state.texts.TxtForMonth;
    // The month must come first: only then could its totals be left over for the operative day
    // that follows.
    for (const bool dayMode : {false, true}) {
        selectForReport(kCounter, dayMode ? 'h' : 'd', kDay, dayMode);
        views->state.context.NakEnabled = true;
        routines.run(QString::fromLatin1(dayMode ? routine::hour_switch : routine::sytki));
        command().PrWind1();
    }

    // Both reports must be there, since front() is taken for the month and back() for the
    // operative day.
    ASSERT_EQ(pages.shown.size(), 2);
    // This shows that the month's wording is found when it is printed, which gives its absence
    // from the second report a meaning.
    EXPECT_TRUE(pageText(pages.shown.front()).contains(month)) << "the month has its totals";
    EXPECT_FALSE(pageText(pages.shown.back()).contains(month)) << pageText(pages.shown.back()).toStdString();
}

} // namespace
} // namespace qm::viewer::test
