// The graph: its axis scale, its four modes drawn into a recording chart from the
// work tables, the x texts and captions, the graph menu's states, and the limits
// table when another program holds it or it is damaged.
#include "platform/format/regional.h"
#include "viewer/views/tests/graphsupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qm::viewer::test {
namespace {

using Axis = chart::test::RecordingChart::Axis;

// Shared first point of the series. The 9:00 does not show in daily labels, which read 05.03.
const QDateTime kDay(QDate(2025, 3, 5), QTime(9, 0));

TEST(ViewerGraphAxis, ScalesFromTheLowestAndHighestValue)
{
    // Wherever a scale is given, the maximum is the highest value plus one step, and the step is a
    // power of ten: 57 gives 10 and so 67, 480 gives 100 and so 580, 0.5 gives 0.1 and so 0.6.
    // With a highest value of 0 the step comes from the lowest: -11 gives 10, but -10 gives 1. The
    // lows -25, -11 and -10 put the minimum one below themselves.
    const struct {
        const char *what;
        double lo, hi;
        // Empty means that no scale is set and the chart picks its own, as for -5 and 5, whose sum
        // is 0.
        std::optional<AxisScale> scale;
    } cases[] = {
        {"example: from 0", 0, 57, AxisScale{0, 67, 10}},
        {"example: hundreds", 120, 480, AxisScale{100, 580, 100}},
        {"example: fractions", 0.02, 0.5, AxisScale{0, 0.6, 0.1}},
        {"lo + hi = 0 leaves the axis to the chart", -5, 5, std::nullopt},
        {"a single value 0", 0, 0, std::nullopt},
        {"a negative lo", -25, 40, AxisScale{-26, 50, 10}},
        {"negative values only: the step from lo", -11, 0, AxisScale{-12, 10, 10}},
        {"10 in lo is no power of ten yet", -10, 0, AxisScale{-11, 1, 1}},
        {"10 in hi is", 10, 10, AxisScale{0, 20, 10}},
        {"a lo of one digit counts from 0", 5, 57, AxisScale{0, 67, 10}},
        {"0 < lo <= 1", 0.5, 0.8, AxisScale{0, 0.9, 0.1}},
        {"-1 <= lo < 0", -0.5, 0, AxisScale{-1, 0.1, 0.1}},
        {"finer fractions", 0.005, 0.05, AxisScale{0, 0.06, 0.01}},
    };
    for (const auto &c : cases) {
        const std::optional<AxisScale> scale = AxisScaleOf(c.lo, c.hi);
        // Presence is compared before the values, since reading an empty optional is undefined.
        // Cases where both are empty end at the continue.
        ASSERT_EQ(scale.has_value(), c.scale.has_value()) << c.what;
        if (!scale)
            continue;
        // The minimum is compared exactly. The other two get a tolerance because sums such as 0.5
        // + 0.1 are not exact in binary.
        EXPECT_EQ(scale->minimum, c.scale->minimum) << c.what;
        EXPECT_NEAR(scale->maximum, c.scale->maximum, 1e-12) << c.what;
        EXPECT_NEAR(scale->step, c.scale->step, 1e-12) << c.what;
    }
}

TEST(ViewerGraphAxis, LeavesValuesOutThatAreNoNumbersOrBeyondTheCut)
{
    ValueSpan span;
    // Only 20 and 90 count. The minimum is then 10, the step 10 and the maximum 90 + 10 = 100; had
    // 1e50 been folded in, the axis would be useless for the rest.
    for (double value : {20.0, std::nan(""), 1e50, -std::numeric_limits<double>::infinity(), 90.0})
        span.fold(value);
    EXPECT_EQ(span.scale(), (AxisScale{10, 100, 10}));

    // A span that has taken in no usable value gives no scale, just like one without values.
    ValueSpan none;
    none.fold(std::nan(""));
    none.fold(1e50);
    EXPECT_EQ(none.scale(), std::nullopt);
}

class ViewerGraph : public ::testing::Test {
  protected:
    // The formats are set through free functions and outlast the test, so they are fixed here for
    // steady texts and cleared again in TearDown.
    void SetUp() override
    {
        format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
    }
    void TearDown() override
    {
        format::setShortDateFormat({});
        format::setLongTimeFormat({});
    }

    // Days from kDay with these volumes.
    void writeDays(GraphHarness &graph, const std::vector<double> &volumes)
    {
        // One record per volume on successive days, with the second node's value not given. An
        // empty vector writes a table without rows, which the no-rows case relies on.
        std::vector<GraphRecord> records;
        for (std::size_t day = 0; day < volumes.size(); ++day)
            records.push_back({kDay.addDays(qint64(day)), volumes[day]});
        graph.writeSgraf(records);
    }
};

TEST_F(ViewerGraph, SingleModeDrawsTheValuesInBlue)
{
    GraphHarness graph;
    writeDays(graph, {12, 57, 30});
    N_GrafClick(graph.services);

    const chart::test::RecordingChart &chart = graph.window.chart;
    EXPECT_TRUE(graph.window.graph);
    EXPECT_EQ(chart.values, (std::vector<std::vector<double>>{{12, 57, 30}}));
    EXPECT_EQ(chart.labels, (QStringList{"05.03", "06.03", "07.03"}));
    EXPECT_EQ(chart.title, QStringLiteral("объем   Синий - Нитка 1"));
    // Blue is in the high byte of the colour number, so 0xFF0000 is blue and 0x0000FF red. The key
    // is the index of the series.
    EXPECT_EQ(chart.colours, (std::map<int, std::uint32_t>{{0, 0xFF0000}}));
    // The lowest value 12 starts the axis at 10, and the highest, 57, ends it one step of 10
    // higher, at 67.
    EXPECT_EQ(chart.axis, (Axis{10, 67, 10}));
    EXPECT_EQ(chart.drawings, 1);
    EXPECT_EQ(graph.window.items.at("N30").caption, QStringLiteral("объем"));
}

TEST_F(ViewerGraph, LimitsModeAddsTheLowAndTheRedHighLine)
{
    // The limits take part in the scale. With 0 and 150 the highest value is 150, so the step is
    // 100 and the maximum 250. With 5 and 0 the unset high limit pulls the lowest value to 0, and
    // 90 gives the maximum 100.
    const struct {
        const char *what;
        double min, max;
        Axis axis;
    } cases[] = {
        {"both set", 0, 150, {0, 250, 100}},
        {"only the low one", 5, 0, {0, 100, 10}},
    };
    for (const auto &c : cases) {
        GraphHarness graph;
        writeDays(graph, {20, 55, 90});
        graph.writeLimits(1251, c.min, c.max);
        // Limits of another pipe; if they were picked up, lines at 1 and 2 would appear.
        graph.writeLimits(1252, 1, 2);
        N_GrafClick(graph.services);

        const chart::test::RecordingChart &chart = graph.window.chart;
        // Each limit is a constant series as long as the values. A limit of 0 is drawn too as long
        // as the other one is set.
        EXPECT_EQ(chart.values, (std::vector<std::vector<double>>{{20, 55, 90}, {c.min, c.min, c.min}, {c.max, c.max, c.max}}))
            << c.what;
        // The low line keeps the chart's own colour.
        EXPECT_EQ(chart.colours, (std::map<int, std::uint32_t>{{0, 0xFF0000}, {2, 0x0000FF}})) << c.what;
        EXPECT_EQ(chart.axis, c.axis) << c.what;
        EXPECT_EQ(chart.title, QStringLiteral("объем   Синий - Нитка 1")) << c.what;
    }
}

TEST_F(ViewerGraph, TwoNodeModeDrawsTheSecondNodeInRedWithoutLimits)
{
    GraphHarness graph;
    // The third number is the second node's value and becomes the second series.
    graph.writeSgraf({{kDay, 10, 15}, {kDay.addDays(1), 20, 5}});
    graph.writeLimits(1251, 0, 150);
    // GraphShown selects the two-node mode here; without it the limits written above would be
    // drawn.
    graph.state.view.GraphShown = true;
    graph.state.compare.SecondNodeName = QStringLiteral("Нитка 2");
    N_GrafClick(graph.services);

    const chart::test::RecordingChart &chart = graph.window.chart;
    EXPECT_EQ(chart.values, (std::vector<std::vector<double>>{{10, 20}, {15, 5}}));
    EXPECT_EQ(chart.colours, (std::map<int, std::uint32_t>{{0, 0xFF0000}, {1, 0x0000FF}}));
    EXPECT_EQ(chart.title, QStringLiteral("объем   Синий - Нитка 1 ,  Красный - Нитка 2"));
    // Both nodes share the axis: the values run from 5 to 20, so it goes from 0 to 20 + 10. The
    // high limit of 150 would have stretched it to 250.
    EXPECT_EQ(chart.axis, (Axis{0, 30, 10}));
}

TEST_F(ViewerGraph, OneRowIsOnePointAndNoRowsShowTheList)
{
    GraphHarness one;
    // A single zero is still a point with its label, but lowest and highest add up to 0, so the
    // axis is left to the chart.
    writeDays(one, {0});
    N_GrafClick(one.services);
    EXPECT_EQ(one.window.chart.values, (std::vector<std::vector<double>>{{0}}));
    EXPECT_EQ(one.window.chart.labels, QStringList{"05.03"});
    EXPECT_EQ(one.window.chart.axis, std::nullopt);

    GraphHarness none;
    writeDays(none, {});
    // Set beforehand, so that the false below shows that the call switched from the graph to the
    // list.
    none.window.graph = true;
    N_GrafClick(none.services);
    EXPECT_TRUE(none.window.list);
    EXPECT_FALSE(none.window.graph);
    EXPECT_EQ(none.window.chart.drawings, 0);
}

TEST_F(ViewerGraph, MarkedModeDrawsOneSeriesPerEntryFromTheComparisonTable)
{
    GraphHarness graph;
    graph.state.view.DayMode = true;
    std::vector<TreeNode> nodes;
    std::vector<MarkedPipe> entries;
    // Entry i stands for pipe 1250 + i. The last one is no leaf, so its legend comes from its
    // caption and not from a pipe key.
    for (int entry = 0; entry < 20; ++entry) {
        TreeNode node;
        node.caption = entry == 19 ? QStringLiteral("Объект северный") : QStringLiteral("Нитка");
        node.record.leaf = entry != 19;
        node.record.members = {{1250 + entry, 1.0}};
        nodes.push_back(node);
        entries.push_back({std::int16_t(entry), QDate(2025, 3, 7), 45, false});
    }
    graph.state.pipe.nodes = NodeTable(nodes);
    // The comparison table must be created before it is opened below.
    graph.tables.Creat('n');
    {
        tables::Table sravn = graph.work.open(QStringLiteral("SravnT"));
        // Each value is column * 100 + day, so a point tells where it came from: P20 on day 31 is
        // 2031. Day 4 of P5 is left unset to show what a gap becomes.
        for (int day = 1; day <= 31; ++day) {
            sravn.append();
            sravn.field(u"DayHour").setInt(day);
            for (int column = 1; column <= 20; ++column)
                if (!(day == 4 && column == 5))
                    sravn.field(QStringLiteral("P%1").arg(column)).setDouble(column * 100 + day);
            sravn.post();
        }
    }
    N_GrafSravn(graph.services, entries);

    const chart::test::RecordingChart &chart = graph.window.chart;
    ASSERT_EQ(chart.values.size(), 20u);
    for (const std::vector<double> &series : chart.values)
        EXPECT_EQ(series.size(), 31u);
    EXPECT_EQ(chart.values[4][3], 0); // a day without a value in the column
    EXPECT_EQ(chart.values[19][30], 2031);
    // Key 1250 is written as 125-0, followed by the day and month of the mark.
    EXPECT_EQ(chart.legends.front(), QStringLiteral("125-0 (07.03)"));
    // The caption is cut to eight characters, the space included.
    EXPECT_EQ(chart.legends.back(), QStringLiteral("Объект с (07.03)"));
    EXPECT_EQ(chart.labels.front(), QStringLiteral("1"));
    EXPECT_EQ(chart.labels.back(), QStringLiteral("31"));
    EXPECT_EQ(chart.title, QStringLiteral("объем"));
    EXPECT_TRUE(chart.colours.empty()); // twenty colours of the chart's own
    // The gap counts as 0 and sets the minimum; the lowest filled value is 101. The highest, 2031,
    // gives the step 1000 and the maximum 3031.
    EXPECT_EQ(chart.axis, (Axis{0, 3031, 1000}));

    // Outside day mode the legend names only the month of the mark. A span of one entry is enough
    // to show it.
    graph.state.view.DayMode = false;
    N_GrafSravn(graph.services, std::span(entries).first(1));
    EXPECT_EQ(graph.window.chart.legends, QStringList{"125-0 (03)"});
}

TEST_F(ViewerGraph, LabelsThePointsByTheKindOfView)
{
    const QDateTime at(QDate(2025, 3, 5), QTime(14, 30, 15));
    // The half second is added only where seconds are shown with the date: kind c with Sec05 = 1
    // ends in .5, while kind h with the same flag stays at minutes.
    const struct {
        char kind;
        int Sec05;
        const char *label;
    } cases[] = {
        {'d', 0, "05.03"},
        {'c', 0, "05.03 14:30:15"},
        {'c', 1, "05.03 14:30:15.5"},
        {'k', 0, "14:30:15"},
        {'r', 0, "05.03 14:30"},
        {'h', 1, "05.03 14:30"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GraphPointLabel(c.kind, at, c.Sec05), QLatin1String(c.label)) << c.kind << c.Sec05;
}

TEST_F(ViewerGraph, CaptionsTheQuantityByLanguageAndTheUsersOwnNames)
{
    ViewerState state;
    // Holds no names of the user, so the built-in captions apply.
    const GraphNames plain;
    // caption is the text of the ordinary graph and marked that of the marked comparison; they
    // differ, for example, for p. Without a DP flowmeter p becomes a volume at working conditions.
    const struct {
        char quantity;
        UiLanguage language;
        char kind;
        bool dpFlowmeter;
        const char *caption;
        const char *marked;
    } cases[] = {
        {'r', UiLanguage::Russian, 'd', true, "объем", "объем"},
        {'r', UiLanguage::Ukrainian, 'c', true, "витрата", "об'єм"},
        {'r', UiLanguage::English, 'h', true, "volume", "volume"},
        {'d', UiLanguage::Russian, 'd', true, "давл.", "давл."},
        {'d', UiLanguage::English, 'd', true, "press.", "press."},
        {'t', UiLanguage::Ukrainian, 'd', true, "Температура", "Температура"},
        {'p', UiLanguage::Russian, 'd', true, "DP", "Перепад"},
        {'p', UiLanguage::Russian, 'd', false, "объем(р.у.)", "объем при РУ"},
        {'p', UiLanguage::English, 'd', false, "volume(w.c.)", "volume at WC"},
        {'l', UiLanguage::English, 'd', true, "Dencity", "Density"},
        {'l', UiLanguage::Ukrainian, 'd', true, "Густина", "Густина"},
    };
    for (const auto &c : cases) {
        // The state is reused, so every case sets all the fields that vary between cases.
        state.Language = c.language;
        state.view.CurDataKind = c.kind;
        state.context.DpFlowmeter = c.dpFlowmeter;
        EXPECT_EQ(GraphCaption(c.quantity, state, plain), QString::fromUtf8(c.caption)) << c.quantity << c.caption;
        EXPECT_EQ(MarkedGraphCaption(c.quantity, state), QString::fromUtf8(c.marked)) << c.quantity << c.marked;
    }
}

TEST_F(ViewerGraph, TheUsersOwnNamesReplaceTheCaptionsWithICsOption)
{
    // One name is present but empty, one is filled and the others are missing. An empty name is
    // used as it is, while a missing one falls back to the built-in caption.
    GraphHarness graph("[view]\r\niCS=1\r\n[GrafNames]\r\nrasx=\r\ndavl=Pressure P1\r\n");
    const GraphNames names = GraphNames::read(graph.services.settings());
    ViewerState &state = graph.state;
    state.reports.ColNamesVolume = true;
    EXPECT_EQ(GraphCaption('r', state, names), QString()); // the empty [GrafNames] rasx
    EXPECT_EQ(GraphCaption('d', state, names), QStringLiteral("Pressure P1"));
    EXPECT_EQ(GraphCaption('t', state, names), QStringLiteral("Температура"));
    EXPECT_EQ(GraphCaption('p', state, names), QStringLiteral("Перепад"));
    EXPECT_EQ(GraphCaption('l', state, names), QStringLiteral("Плотность"));
    // The names need this flag besides iCS=1; with it off, even the empty name gives way to the
    // built-in caption.
    state.reports.ColNamesVolume = false;
    EXPECT_EQ(GraphCaption('r', state, names), QStringLiteral("объем"));

    state.reports.ColNamesVolume = true;
    writeDays(graph, {1, 2});
    N_GrafClick(graph.services);
    // Only the quantity is gone from the title; the three spaces before the colour remain.
    EXPECT_EQ(graph.window.chart.title, QStringLiteral("   Синий - Нитка 1"));
}

TEST_F(ViewerGraph, PopEPopupSetsTheQuantityItems)
{
    using Item = GraphWindowSpy::Item;
    GraphHarness own("[view]\r\niCS=1\r\n[GrafNames]\r\nrasx=Qc\r\n");
    own.state.context.DensityInputPresent = true;
    PopEPopup(own.services);
    // With iCS=1 but ColNamesVolume off, the volume item is dashed out and disabled. So is N59,
    // although a density input is present.
    EXPECT_EQ(own.window.items.at("N30"), (Item{"----", false}));
    EXPECT_EQ(own.window.items.at("N59"), (Item{"----", false}));
    // The empty optional is an enabled state that the popup did not set: only the caption changes.
    EXPECT_EQ(own.window.items.at("N34"), (Item{"Давление", std::nullopt}));
    EXPECT_EQ(own.window.items.at("N35"), (Item{"Температура", std::nullopt}));
    EXPECT_EQ(own.window.items.at("N36"), (Item{"Перепад", std::nullopt}));
    own.state.reports.ColNamesVolume = true;
    PopEPopup(own.services);
    EXPECT_EQ(own.window.items.at("N30"), (Item{"Qc", true}));

    for (bool density : {false, true}) {
        GraphHarness plain;
        plain.state.context.DensityInputPresent = density;
        PopEPopup(plain.services);
        // Without the option N59 alone is touched, and only its enabled state, which follows the
        // density input. Comparing the whole map makes a change to another item fail as well.
        EXPECT_EQ(plain.window.items, (std::map<QString, Item>{{"N59", Item{{}, density}}}));
    }
}

TEST_F(ViewerGraph, ABusyLimitsTableIsLeftAloneAndTheGraphGoesWithoutLimits)
{
    GraphHarness graph;
    writeDays(graph, {20, 90});
    graph.writeLimits(1251, 0, 150);
    {
        // The exclusive lock lasts only for this scope, so the checks below can read the table
        // again.
        WriterElsewhere holder(graph.work.filePath(QStringLiteral("Granic")), WriterElsewhere::Lock::Exclusive);
        N_GrafClick(graph.services);
    }
    // One series instead of three: the graph is drawn although the limits could not be read.
    // Unlike with a damaged table, no message appears and the row stays as it was.
    EXPECT_EQ(graph.window.chart.values.size(), 1u);
    EXPECT_TRUE(graph.feedback.messages.isEmpty());
    EXPECT_EQ(graph.granicColumn("N_QorNit"), QStringList{"1251"});
    EXPECT_EQ(graph.granicColumn("Rasx_Max"), QStringList{"150.0"});
}

TEST_F(ViewerGraph, ADamagedLimitsTableIsMovedAsideAndMadeAnewWithAMessage)
{
    GraphHarness graph;
    writeDays(graph, {20, 90});
    {
        // The file is closed at the end of the scope, so its bytes are written out before the
        // graph opens it. 4096 letters x lack the SQLite header, so it cannot be read as a
        // database.
        QFile damaged(graph.work.filePath(QStringLiteral("Granic")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(4096, 'x'));
    }
    N_GrafClick(graph.services);

    EXPECT_EQ(graph.window.chart.values.size(), 1u);
    ASSERT_EQ(graph.feedback.messages.size(), 1);
    EXPECT_TRUE(graph.feedback.messages.front().startsWith(QStringLiteral("Таблица граничных значений повреждена")));
    // The damaged file is kept under the new name, and an empty table takes its place for later
    // limits.
    EXPECT_TRUE(QFile::exists(graph.work.folder() + QStringLiteral("/Granic.bad")));
    EXPECT_TRUE(graph.work.exists(QStringLiteral("Granic")));
    EXPECT_TRUE(graph.granicColumn("N_QorNit").isEmpty());
}

} // namespace
} // namespace qm::viewer::test

namespace qm::viewer::test {
namespace {

TEST(ViewerGraphQuantityItems, LeaveTheComparisonCaptionForTheReportAndDrawAnew)
{
    GraphHarness twoNodes;
    twoNodes.writeSgraf({{kDay, 1, 2}});
    twoNodes.state.view.GraphShown = true;
    // The callback reads the quantity from the state, so the d in the expected caption proves that
    // GraphQuantityItem stored the quantity before asking for the caption.
    twoNodes.services.compareCaption = [&] {
        return QStringLiteral(" two nodes of %1").arg(QChar::fromLatin1(twoNodes.state.view.GraphQuantity));
    };
    GraphQuantityItem(twoNodes.services, 'd');
    EXPECT_EQ(twoNodes.state.view.GraphQuantity, 'd');
    EXPECT_EQ(twoNodes.state.compare.CompareCaption, QStringLiteral(" two nodes of d"));
    EXPECT_EQ(twoNodes.window.title, QStringLiteral(" two nodes of d"));
    EXPECT_EQ(twoNodes.window.chart.drawings, 1);

    GraphHarness marked;
    marked.state.Language = UiLanguage::English;
    TreeNode pipe;
    pipe.record.leaf = true;
    pipe.record.members = {{11, 1.0}};
    marked.state.pipe.nodes = NodeTable({pipe});
    // A marked pipe turns the same call into a refill of the comparison through compareMarked,
    // which the counter expects exactly once.
    marked.state.pipe.marks.toggle({0, QDate(2025, 3, 5), 0, false});
    int refilled = 0;
    marked.services.compareMarked = [&] { ++refilled; };
    GraphQuantityItem(marked.services, 'r');
    EXPECT_EQ(refilled, 1);
    // The window title names the chosen quantity, while the caption kept for the report stays
    // general.
    EXPECT_EQ(marked.window.title, QStringLiteral(" Volumes comparison "));
    EXPECT_EQ(marked.state.compare.CompareCaption, QStringLiteral(" Values comparison "));
}

} // namespace
} // namespace qm::viewer::test
