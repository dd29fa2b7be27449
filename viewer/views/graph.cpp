/*
 * Draws the graph of one quantity from rows that lie ready in the work folder; it reads no archive
 * itself. A menu item stores its quantity in the view state and ends in N_GrafClick. That draws
 * Sgraf, as one node, one node with its limits, or two nodes, unless pipes are marked, when
 * N_GrafSravn draws SravnT instead. While the series are set, ValueSpan gathers the lowest and
 * highest value, from which AxisScaleOf derives the axis once the values are closed. An empty or
 * missing table brings the list back instead of a chart.
 */
#include "viewer/views/graph.h"

#include "viewer/views/granictable.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "viewer/core/formatting.h"
#include "viewer/core/log.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace qm::viewer {

namespace {

using T3 = ThreeLanguageText;

constexpr T3 kVolumeWord{u"объем", u"об'єм", u"volume"};
constexpr T3 kFlowWord{u"расход", u"витрата", u"flow rate"};
constexpr T3 kPressureWord{u"давл.", u"тиск", u"press."};
constexpr T3 kTemperatureWord{u"Температура", u"Температура", u"Temperature"};
constexpr T3 kWorkingConditions{u"(р.у.)", u"(р.у.)", u"(w.c.)"};
constexpr T3 kDensityWord{u"Плотность", u"Густина", u"Dencity"};
constexpr T3 kBlue{u"   Синий - ", u" Блакитний - ", u"   Blue - "};
constexpr T3 kRed{u" ,  Красный - ", u" , Червоний - ", u" ,  Red - "};
// Marked mode words a few of them otherwise.
constexpr T3 kMarkedDensity{u"Плотность", u"Густина", u"Density"};
constexpr T3 kMarkedDp{u"Перепад", u"Перепад", u"DP"};
constexpr T3 kMarkedWorking{u" при РУ", u" при РУ", u" at WC"};
constexpr T3 kDisabledItem{u"----", u"----", u"----"};

// Windows colour values.
constexpr std::uint32_t kBlueColour = 0xFF0000;
// Red sits in the lowest byte and blue in the third (0x00BBGGRR), so 0x0000FF is red and 0xFF0000
// is blue.
constexpr std::uint32_t kRedColour = 0x0000FF;

// The 64-bit range the scale cuts its values to.
constexpr double kCutRange = 9.2233720368547758e18;

// Truncates toward zero, so 2.9 gives 2 and -3.7 gives -3. The value must lie within the 64-bit
// range, as converting a larger one is undefined.
double cut(double value)
{
    return double(std::int64_t(value));
}

QString word(const T3 &text, const ViewerState &state)
{
    return inLanguage(text, state.Language);
}

// A power of ten as the scale counts it: `n` is divided while |n| exceeds the
// bound, or reaches it when `reaching`.
double integerStep(double value, bool reaching)
{
    double g = 1;
    double n = cut(value);
    // The two bounds differ at exact powers of ten: 100 gives 10 when the bound must be exceeded
    // and 100 when reaching it is enough. 250 gives 100 either way.
    while (reaching ? std::abs(n) >= 10 : std::abs(n) > 10) {
        g *= 10;
        n = cut(n / 10);
    }
    return g;
}

// Gives a power of ten below the value: 0.5 gives 0.1, 0.05 gives 0.01, and 0.1 itself gives 0.01.
// Zero must be kept out by the caller, since the loop would never end on it.
double fractionalStep(double value)
{
    double f = 0.1;
    double v = value * 10;
    while (std::abs(v) <= 1) {
        f /= 10;
        v *= 10;
    }
    return f;
}

struct QuantityFields {
    const char *first;
    const char *second;
};

// Quantity 'r' has no case of its own and takes the default, as does an unknown letter.
// limitsOfQuantity and the caption functions split the letters the same way, so a new quantity
// needs a case in each.
QuantityFields fieldsOf(char quantity)
{
    switch (quantity) {
    case 'd':
        return {"Davl", "Davl_1"};
    case 't':
        return {"Temp", "Temp_1"};
    case 'p':
        return {"Perep", "Perep_1"};
    case 'l':
        return {"Plotn", "Plotn_1"};
    default:
        return {"Rasx", "Rasx_1"};
    }
}

granic::Limits limitsOfQuantity(const granic::PipeLimits &limits, char quantity)
{
    switch (quantity) {
    case 'd':
        return limits.Davl;
    case 't':
        return limits.Temp;
    case 'p':
        return limits.Perep;
    case 'l':
        return limits.Plotn;
    default:
        return limits.Rasx;
    }
}

QString volumeWord(const ViewerState &state)
{
    return word(state.view.CurDataKind == 'c' ? kFlowWord : kVolumeWord, state);
}

// One Sgraf row as the graph reads it.
struct GraphPoint {
    QDateTime Dat;
    int Sec05 = 0;
    double first = 0;
    double second = 0;
};

// A missing table reads as an empty one. Both columns of the quantity are read even when one node
// is drawn, so Sgraf must have the second column in either case.
std::vector<GraphPoint> readGraphRows(const tables::Database &work, char quantity)
{
    const QuantityFields fields = fieldsOf(quantity);
    std::vector<GraphPoint> points;
    if (!work.exists(QStringLiteral("Sgraf")))
        return points;
    tables::Table sgraf = work.open(QStringLiteral("Sgraf"));
    for (bool more = sgraf.first(); more; more = sgraf.next())
        points.push_back({sgraf.field(u"Dat").asDateTime(), sgraf.field(u"Sec05").asInt(),
                          sgraf.field(QLatin1String(fields.first)).asDouble(),
                          sgraf.field(QLatin1String(fields.second)).asDouble()});
    return points;
}

// Sets the points of a series and folds what the chart keeps into the span.
template <typename ValueOf>
void fillSeries(chart::Chart &chart, int series, int points, ValueSpan &span, ValueOf valueOf)
{
    for (int point = 0; point < points; ++point) {
        chart.setValue(series, point, valueOf(point));
        span.fold(chart.value(series, point));
    }
}

void placeAxis(chart::Chart &chart, const ValueSpan &span)
{
    if (const std::optional<AxisScale> scale = span.scale())
        chart.setAxis(scale->minimum, scale->maximum, scale->step);
    else
        chart.setAutoAxis();
}

// For an entry of 5 March in day mode, a leaf whose first member has key 71 gives 7-1 (05.03).
// Another node gives the first eight characters of its caption before the date, and a node index
// outside the table leaves just the date. Outside day mode the date is the month, 03.
QString markedLegend(const NodeTable &nodes, const MarkedPipe &entry, bool dayMode)
{
    const QString when = dayMode ? format::asprintf("%.2d.%.2d", entry.date.day(), entry.date.month())
                                 : format::asprintf("%.2d", entry.date.month());
    if (entry.nodeIndex < 0 || entry.nodeIndex >= nodes.size())
        return QStringLiteral(" (%1)").arg(when);
    const TreeNode &node = nodes.at(entry.nodeIndex);
    if (node.record.leaf && !node.record.members.empty()) {
        const int key = node.record.members.front().key;
        return QStringLiteral("%1-%2 (%3)").arg(key / 10).arg(key % 10).arg(when);
    }
    return QStringLiteral("%1 (%2)").arg(node.caption.left(8), when);
}

} // namespace

// For lo 250 and hi 1200, integerStep turns 250 into 100, which becomes the minimum, and 1200 into
// a step of 1000, so the maximum is 2200.
std::optional<AxisScale> AxisScaleOf(double lo, double hi)
{
    // The sum is 0 for an all-zero span and also for a symmetric one such as -5 to 5; both get no
    // scale, and placeAxis then leaves the axis to the chart.
    if (lo + hi == 0)
        return std::nullopt;
    AxisScale scale;
    double g = 1;
    // The step found from lo lasts only when hi is 0, as in -20 to 0, where it is 10 and the
    // maximum becomes 10. Otherwise hi replaces it below.
    if (std::abs(lo) > 1) {
        g = integerStep(lo, false);
        scale.step = g;
    } else if (lo != 0) {
        scale.step = fractionalStep(lo);
    }
    // A negative minimum goes one below the truncated value, -3.5 to -4 and -0.5 to -1. A positive
    // one drops to its power of ten, but to 0 when that power is 1, as for 5.
    if (std::abs(lo) > 1)
        scale.minimum = lo < 0 ? cut(lo) - 1 : (g == 1 ? 0 : g);
    else
        scale.minimum = lo < 0 ? cut(lo) - 1 : 0;
    if (hi != 0)
        scale.step = std::abs(hi) > 1 ? integerStep(hi, true) : fractionalStep(hi);
    if (scale.step == 0)
        scale.step = 1;
    scale.maximum = hi + scale.step;
    return scale;
}

void ValueSpan::fold(double value)
{
    // Skipping these keeps cut() within its range. They leave any_ alone, so a series of nothing
    // but NaN still counts as empty.
    if (!std::isfinite(value) || std::abs(value) >= kCutRange)
        return;
    lowest_ = any_ ? std::min(lowest_, value) : value;
    highest_ = any_ ? std::max(highest_, value) : value;
    any_ = true;
}

std::optional<AxisScale> ValueSpan::scale() const
{
    return any_ ? AxisScaleOf(lowest_, highest_) : std::nullopt;
}

GraphNames GraphNames::read(const tarvenix::Tarvenix &ini)
{
    GraphNames names;
    names.ICsOption = ini.read(tarvenix::view::iCS) == 1;
    if (names.ICsOption) {
        names.rasx = ini.read(tarvenix::grafnames::rasx);
        names.davl = ini.read(tarvenix::grafnames::davl);
        names.temper = ini.read(tarvenix::grafnames::temper);
        names.perepad = ini.read(tarvenix::grafnames::perepad);
    }
    return names;
}

QString GraphCaption(char quantity, const ViewerState &state, const GraphNames &names)
{
    const bool own = names.ICsOption;
    switch (quantity) {
    case 'd':
        return own ? names.davl : word(kPressureWord, state);
    case 't':
        return own ? names.temper : word(kTemperatureWord, state);
    case 'p':
        if (own)
            return names.perepad;
        return state.context.DpFlowmeter ? QStringLiteral("DP") : word(kVolumeWord, state) + word(kWorkingConditions, state);
    case 'l':
        return word(kDensityWord, state);
    default:
        return own && state.reports.ColNamesVolume ? names.rasx : volumeWord(state);
    }
}

// Differs from GraphCaption in ignoring the own names and in saying volume for kind 'c' too.
QString MarkedGraphCaption(char quantity, const ViewerState &state)
{
    switch (quantity) {
    case 'd':
        return word(kPressureWord, state);
    case 't':
        return word(kTemperatureWord, state);
    case 'p':
        return state.context.DpFlowmeter ? word(kMarkedDp, state) : word(kVolumeWord, state) + word(kMarkedWorking, state);
    case 'l':
        return word(kMarkedDensity, state);
    default:
        return word(kVolumeWord, state);
    }
}

// onReport changes one text only, the English title of the default quantity.
QString MarkedComparisonCaption(char quantity, const ViewerState &state, bool onReport)
{
    const QString volume = word(kVolumeWord, state);
    switch (quantity) {
    case 'd':
        return word({u" Сравнение давлений ", u" Порiвняння тискiв ", u" Pressure comparison "}, state);
    case 't':
        return word({u" Сравнение температур ", u" Порiвняння температур ", u" Temperature comparison "}, state);
    case 'p':
        if (state.context.DpFlowmeter)
            return word({u" Сравнение перепадов ", u" Порiвняння перепадiв ", u" DP comparison "}, state);
        switch (state.Language) {
        case UiLanguage::Ukrainian:
            return QStringLiteral(" Порiвняння ") + volume + QStringLiteral(" при РУ");
        case UiLanguage::English:
            return volume + QStringLiteral(" at WC comparison ");
        default:
            return QStringLiteral(" Сравнение ") + volume + QStringLiteral(" при РУ");
        }
    case 'l':
        return word({u" Сравнение плотностей ", u" Порiвняння густин ", u" Density comparison "}, state);
    default:
        if (onReport)
            return word({u" Сравнение объемов ", u" Порiвняння об'емiв ", u" Values comparison "}, state);
        return word({u" Сравнение объемов ", u" Порiвняння об'емiв ", u" Volumes comparison "}, state);
    }
}

QString GraphPointLabel(char kind, const QDateTime &Dat, int Sec05)
{
    switch (kind) {
    case 'd':
        return DayMonthText(Dat.date());
    case 'c':
        return DayMonthText(Dat.date()) + QLatin1Char(' ') + format::longTimeText(Dat.time()) +
               (Sec05 >= 1 ? QStringLiteral(".5") : QString());
    case 'k':
        // Eight characters hold hh:mm:ss; a longer regional time such as 10:05:30 AM loses its
        // suffix.
        return format::longTimeText(Dat.time()).left(8);
    default:
        return DayMonthText(Dat.date()) + QLatin1Char(' ') + HourMinuteText(Dat.time());
    }
}

granic::Limits GraphLimits(GraphServices &services, char quantity)
{
    ViewerState &state = services.state;
    const tables::Database &work = services.work.folder();
    // The opened table is dropped at once; the call is there to make or replace Granic before
    // limitsOf reads it from the folder.
    if (!OpenGranic(work, services.feedback, state.Language, services.granicTries))
        return {};
    try {
        const std::optional<granic::PipeLimits> limits = granic::limitsOf(work, state.context.CurPipeIdText.toInt());
        return limits ? limitsOfQuantity(*limits, quantity) : granic::Limits{};
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << QStringLiteral("the limits are not drawn: %1").arg(error.message());
        return {};
    }
}

void N_GrafClick(GraphServices &services)
{
    ViewerState &state = services.state;
    const std::vector<MarkedPipe> entries = MarkedEntries(state.pipe.marks);
    if (!entries.empty()) {
        N_GrafSravn(services, entries);
        return;
    }
    const GraphNames names = GraphNames::read(services.settings());
    GraphWindow &window = services.window;
    window.setGraphItem("N30", volumeWord(state));
    const char quantity = state.view.GraphQuantity;
    const bool twoNodes = state.view.GraphShown;
    const granic::Limits limits = twoNodes ? granic::Limits{} : GraphLimits(services, quantity);
    const std::vector<GraphPoint> rows = readGraphRows(services.work.folder(), quantity);
    const int points = int(rows.size());
    if (points == 0) {
        window.showList();
        return;
    }
    window.showGraph();
    const bool limitLines = !twoNodes && limits.set();
    const int series = twoNodes ? 2 : limitLines ? 3 : 1;
    chart::Chart &chart = window.Graf();
    chart.openValues(series, points);
    // One span covers each series, limit lines included, so a limit far from the values widens the
    // axis: values 20 to 30 with limits 10 and 120 give 0 to 220 in steps of 100.
    ValueSpan span;
    fillSeries(chart, 0, points, span, [&](int point) { return rows[std::size_t(point)].first; });
    for (int point = 0; point < points; ++point) {
        const GraphPoint &row = rows[std::size_t(point)];
        chart.setLabel(point, GraphPointLabel(state.view.CurDataKind, row.Dat, row.Sec05));
    }
    const QString title = GraphCaption(quantity, state, names) + word(kBlue, state) + state.context.CurPipeName;
    if (twoNodes) {
        fillSeries(chart, 1, points, span, [&](int point) { return rows[std::size_t(point)].second; });
        chart.setTitle(title + word(kRed, state) + state.compare.SecondNodeName);
    } else {
        if (limitLines) {
            fillSeries(chart, 1, points, span, [&](int) { return limits.min; });
            fillSeries(chart, 2, points, span, [&](int) { return limits.max; });
        }
        chart.setTitle(title);
    }
    chart.closeValues();
    chart.setColour(0, kBlueColour);
    // The last series is red: the second node, as the title says, or the upper limit. The lower
    // limit is given no colour here.
    if (series > 1)
        chart.setColour(series - 1, kRedColour);
    placeAxis(chart, span);
}

void N_GrafSravn(GraphServices &services, std::span<const MarkedPipe> entries)
{
    ViewerState &state = services.state;
    GraphWindow &window = services.window;
    const tables::Database &work = services.work.folder();
    const QString table = QStringLiteral("SravnT");
    std::optional<tables::Table> sravn;
    if (work.exists(table))
        sravn.emplace(work.open(table));
    const int points = sravn ? int(sravn->rowCount()) : 0;
    if (points == 0) {
        window.showList();
        return;
    }
    window.showGraph();
    const int series = int(std::min<std::size_t>(entries.size(), MarkedPipes::kEntries));
    chart::Chart &chart = window.Graf();
    chart.openValues(series, points);
    ValueSpan span;
    // Zero is folded in first, so positive values get an axis from 0; when nothing but zeros
    // follow, the chart scales itself.
    span.fold(0);
    for (int k = 0; k < series; ++k) {
        chart.setLegend(k, markedLegend(state.pipe.nodes, entries[std::size_t(k)], state.view.DayMode));
        // Columns go by position among the entries, not by slot, so SravnT must have been written
        // in the order of MarkedEntries.
        const QString column = QStringLiteral("P%1").arg(k + 1);
        int point = 0;
        // Each series walks the table from its first row. The point test stops at the count the
        // chart was opened with, should the table hold more rows by then.
        for (bool more = sravn->first(); more && point < points; more = sravn->next(), ++point) {
            chart.setValue(k, point, sravn->field(column).asDouble());
            chart.setLabel(point, QString::number(sravn->field(u"DayHour").asInt()));
            span.fold(chart.value(k, point));
        }
    }
    chart.setTitle(MarkedGraphCaption(state.view.GraphQuantity, state));
    chart.closeValues();
    placeAxis(chart, span);
}

// Gaps close up: with two marked pipes in slots 0 and 3, the result has two entries, drawn from P1
// and P2. The walk ends once MarkedPipeCount entries are found.
std::vector<MarkedPipe> MarkedEntries(const MarkedPipes &marks)
{
    std::vector<MarkedPipe> entries;
    for (int index = 0; index < MarkedPipes::kEntries && int(entries.size()) < marks.MarkedPipeCount(); ++index)
        if (marks.at(index).date.isValid())
            entries.push_back(marks.at(index));
    return entries;
}

void GraphQuantityItem(GraphServices &services, char quantity)
{
    ViewerState &state = services.state;
    // Stored before the redraw, since N_GrafClick takes the quantity from the state and not as an
    // argument.
    state.view.GraphQuantity = quantity;
    if (state.view.GraphShown && services.compareCaption) {
        state.compare.CompareCaption = services.compareCaption();
        services.window.setTitle(state.compare.CompareCaption);
    }
    // Marked pipes replace a two-node title set above. compareMarked has its turn before
    // N_GrafClick draws, so that SravnT can be filled for the new quantity first.
    if (state.pipe.marks.MarkedPipeCount() > 0) {
        services.window.setTitle(MarkedComparisonCaption(quantity, state, false));
        state.compare.CompareCaption = MarkedComparisonCaption(quantity, state, true);
        if (services.compareMarked)
            services.compareMarked();
    }
    N_GrafClick(services);
}

void PopEPopup(GraphServices &services)
{
    const ViewerState &state = services.state;
    GraphWindow &window = services.window;
    const GraphNames names = GraphNames::read(services.settings());
    const QString disabled = word(kDisabledItem, state);
    // With own names on, density has none and N59 is switched off; N30 depends on ColNamesVolume,
    // as in GraphCaption.
    if (names.ICsOption) {
        if (state.reports.ColNamesVolume)
            window.setGraphItem("N30", names.rasx, true);
        else
            window.setGraphItem("N30", disabled, false);
        window.setGraphItem("N59", disabled, false);
        window.setGraphItem("N34", names.davl);
        window.setGraphItem("N35", names.temper);
        window.setGraphItem("N36", names.perepad);
        return;
    }
    window.setGraphItem("N59", std::nullopt, state.context.DensityInputPresent);
}

void registerGraph(ViewRoutines &routines, GraphServices &services)
{
    routines.add(QString::fromLatin1(routine::N_GrafClick), [&services] { N_GrafClick(services); });
    const struct {
        const char *routine;
        char quantity;
    } items[] = {{routine::N30Click, 'r'}, {routine::N34Click, 'd'}, {routine::N35Click, 't'},
                 {routine::N36Click, 'p'}, {routine::N59Click, 'l'}};
    // services is captured by reference and must outlive the routines; quantity is copied, because
    // items ends with this function.
    for (const auto &[name, quantity] : items)
        routines.add(QString::fromLatin1(name), [&services, quantity = quantity] { GraphQuantityItem(services, quantity); });
}

} // namespace qm::viewer
