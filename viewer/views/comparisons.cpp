/*
 * Sets one chosen quantity of a node beside that of a second node, or of up to
 * MarkedPipes::kEntries marked ones, by days or by hours. ComparisonItem stores the quantity
 * letter and names the routine, and SelectSecondNode fills the second side; the two-node routines
 * read both back from ViewerState, so those calls come first. They then add list and graph rows as
 * they read and keep running totals in the state for addTotals. The marked routines collect their
 * columns in memory and hand them to writeSravnT at the end.
 */
#include "viewer/views/comparisons.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"
#include "viewer/core/sqlfilter.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>

namespace qm::viewer {

namespace {

using T3 = ThreeLanguageText;

constexpr T3 kComparison{u"Сравнение", u"Порiвняння", u"Comparison"};
// Middle words of the caption that TwoNodeCaption puts together, inflected to follow kComparison:
// "Сравнение" + "суточных" + "объемов за". A word changed here has to fit that place in each
// language.
constexpr T3 kDailyKind{u"суточных", u"добових", u"of daily"};
constexpr T3 kAverageDailyKind{u"среднесуточных", u"середньодобових", u"Av. daily"};
constexpr T3 kHourlyKind{u"часовых", u"годинних", u"of hourly"};
constexpr T3 kOperativeKind{u"оперативных", u"оперативних", u"operative"};
constexpr T3 kDensityUnit{u"кг/м3", u"кг/м3", u"kg/m3"};
constexpr T3 kDateColumn{u"Дата", u"Дата", u"Date"};
constexpr T3 kHourColumn{u"Час", u"Година", u"Hour"};
constexpr T3 kBeginColumn{u"Нач.", u"Поч.", u"Beg."};
constexpr T3 kEndColumn{u"Кон.", u"Кiн.", u"End"};
constexpr T3 kDifferenceColumn{u"Разность", u"Рiзниця", u"Difference"};
constexpr T3 kTotal{u"Всего ", u"Усього", u"Total "};

// The letters 'd', 't', 'p' and 'l' pick a quantity here, in Values::of and in TwoNodeCaption; any
// other letter falls to volume in all three. addTotals and the marked comparisons test for 'r'
// itself, so volume has to be passed as 'r' to be totalled.
T3 quantityWords(char quantity)
{
    switch (quantity) {
    case 'd':
        return {u"давлений за", u"тискiв за", u"of pressure for"};
    case 't':
        return {u"температур за", u"температур за", u"temperatures for"};
    case 'p':
        return {u"перепадов за", u"перепадiв за", u"of dP for"};
    case 'l':
        return {u"плотностей за", u"густин за", u"of De for"};
    default:
        return {u"объемов за", u"об'ємiв за", u"of volumes for"};
    }
}

QString word(const T3 &text, const ViewerState &state)
{
    return inLanguage(text, state.Language);
}

// The five quantities of a node for a day or an hour.
struct Values {
    // The order matters: Accumulated::values, objectsByHours and Comp_SutN fill the struct with
    // positional braces. Braces with a volume alone set Rasx and leave the other four at 0.
    double Rasx = 0, Davl = 0, Temp = 0, Perep = 0, Plotn = 0;

    double of(char quantity) const
    {
        switch (quantity) {
        case 'd':
            return Davl;
        case 't':
            return Temp;
        case 'p':
            return Perep;
        case 'l':
            return Plotn;
        default:
            return Rasx;
        }
    }
};

// Sums of the rows of a day or an hour: the volume as shown, the averages of the rest.
struct Accumulated {
    Values sum;
    int rows = 0;

    // Volume is converted row by row, since the caller's factor can differ between row dates. The
    // rest is added as stored, except Perep, which is divided by dpDivisor; that must not be 0.
    void add(const tables::Query &row, double volumeFactor, double dpDivisor = 1)
    {
        sum.Rasx += row.field("Rasx").asDouble() * volumeFactor;
        sum.Davl += row.field("Davl").asDouble();
        sum.Temp += row.field("Temp").asDouble();
        sum.Perep += row.field("Perep").asDouble() / dpDivisor;
        sum.Plotn += row.field("Plotn").asDouble();
        ++rows;
    }
    // Volume stays a sum and the rest become plain means in which each row weighs the same. Two
    // rows with volumes 10 and 20 and pressures 4 and 6 give Rasx 30 and Davl 5. Without rows the
    // result is zeros, not a division by 0.
    Values values() const
    {
        if (rows == 0)
            return {};
        return {sum.Rasx, sum.Davl / rows, sum.Temp / rows, sum.Perep / rows, sum.Plotn / rows};
    }
};

// One side of a two-node comparison.
struct Node {
    // When set, the node is read as volumes alone, summed through PoPzg. When clear, its own rows
    // give all five quantities, unless the other side of an hourly comparison is an object.
    bool object = false;
    TNodeRec record; // an object's members; a pipe's one member
    int pipeKey = 0; // a pipe: number × 10 + run
    QString caption; // its list column
};

// Gives a pipe the shape of an object, one member with coefficient 1, so that objectVolume can
// total it when the other node of an hourly comparison is an object.
TNodeRec pipeRecord(int pipeKey)
{
    TNodeRec record;
    record.leaf = true;
    record.members = {{pipeKey, 1.0}};
    return record;
}

// A pipe's key splits into number and run for the caption: 123 gives "12 - 3". An object shows the
// current name and is read through its record, which is copied into the Node.
Node firstNode(const ViewerState &state)
{
    const int key = state.pipe.CurPipeId;
    if (state.pipe.ObjectSelected)
        return {true, state.pipe.nodes.at(state.pipe.CurNodeIndex).record, key, state.context.CurPipeName};
    return {false, pipeRecord(key), key, QStringLiteral("%1 - %2").arg(key / 10).arg(key % 10)};
}

// An object gets pipeKey 0, which is not looked up: nodeDay and Comp_Hour send objects to the
// functions that work by record.
Node secondNode(const ViewerState &state)
{
    const CompareState &compare = state.compare;
    const int key = compare.SecondPipeKey;
    if (compare.SecondIsObject)
        return {true, state.pipe.nodes.at(compare.SecondNodeIndex).record, 0, compare.SecondNodeName};
    return {false, pipeRecord(key), key, QStringLiteral("%1 - %2").arg(key / 10).arg(compare.SecondPipeDigit)};
}

// Into m3 with ShowInM3, else into thousands of m3.
double shownPerCubicMetre(const ViewerState &state)
{
    return state.settings.ShowInM3 ? 1.0 : 0.001;
}

// Goes from the stored unit to m3 and from there to the shown unit. With 1000 m3 per stored unit,
// 2.5 shows as 2500 with ShowInM3 and as 2.5 without it (1000 × 0.001). Where the storage gives no
// unit for the letter and date, the stored value counts as m3.
double volumeFactor(const PipeStorage &pipe, char letter, QDate rowDate, const ViewerState &state)
{
    return pipe.cubicMetresPerStored(letter, rowDate).value_or(1.0) * shownPerCubicMetre(state);
}

// Where a pipe's rows of a letter stand at a date: its table and the condition that
// selects them; nothing when it has none there.
struct PipeTable {
    QString table;
    PipeRows rows;
};

// Empty when the storage names no table for the letter and date, when the live database lacks that
// table, or when rowsIn gives no condition for the pipe. Existence is tested first, so rowsIn is
// asked about a table that is there. Callers treat an empty result as a pipe without rows.
std::optional<PipeTable> pipeTable(const PipeStorage &pipe, char letter, QDate date, const tables::Database &live)
{
    const std::optional<QString> table = pipe.liveTable(letter, date);
    if (!table || !live.exists(*table))
        return std::nullopt;
    const std::optional<PipeRows> rows = pipe.rowsIn(live, *table);
    if (!rows)
        return std::nullopt;
    return PipeTable{*table, *rows};
}

// Null both when the run has no storages and when they have none for this pipe; pipeDay and
// pipeHours test for it before use.
const PipeStorage *storageOf(ViewRun &run, int pipeKey)
{
    PipeStorages *storages = run.storages();
    return storages ? storages->of(pipeKey) : nullptr;
}

// Keeps the given order and drops names the database lacks, so no search goes to an absent table.
// With no name left, objectVolume has nothing to add and returns 0.
QStringList existing(const tables::Database &live, std::initializer_list<const char *> names)
{
    QStringList found;
    for (const char *name : names)
        if (live.exists(QString::fromLatin1(name)))
            found.append(QString::fromLatin1(name));
    return found;
}

// A node's values of one day or hour; a pipe without rows has none.
struct NodeValues {
    // False marks a side without rows, which is not the same as values of 0: a missing first side
    // is listed as "0.000", while a missing second side leaves out its cell and the difference.
    bool any = false;
    QDateTime Dat;
    QDateTime DatEnd;
    Values values;
};

// The table is looked up for each day, because liveTable depends on the date. Several rows of one
// gas day merge through Accumulated, each converted by its own date, and Dat ends as that of the
// last row read.
NodeValues pipeDay(ViewRun &run, const Node &node, QDate day)
{
    const PipeStorage *pipe = storageOf(run, node.pipeKey);
    if (!pipe)
        return {};
    const std::optional<PipeTable> where = pipeTable(*pipe, 'd', day, run.live());
    if (!where)
        return {};
    tables::Query rows = run.search(where->table, where->rows.within(FilterDays(day, day.addDays(1), run.dayTimes())),
                                    Fallback::PerQuery);
    NodeValues result;
    Accumulated day_;
    for (bool more = rows.first(); more; more = rows.next()) {
        result.Dat = rows.field("DAT").asDateTime();
        day_.add(rows, volumeFactor(*pipe, 'd', result.Dat.date(), run.state()));
    }
    result.any = day_.rows > 0;
    result.values = day_.values();
    return result;
}

// An object's volume of the rows of `filter` in the tables; 0 without rows.
double objectVolume(ViewRun &run, const Node &node, const QStringList &tables, const SqlFilter &filter)
{
    // One variable is passed through all the tables, so it starts at 0 and is not reset between
    // them.
    double volume = 0;
    for (const QString &table : tables) {
        tables::Query rows = run.search(table, filter, Fallback::PerQuery);
        run.PoPzg(rows, table, node.record, volume);
    }
    return volume;
}

NodeValues nodeDay(ViewRun &run, const Node &node, QDate day)
{
    if (!node.object)
        return pipeDay(run, node, day);
    // An object counts as present on every day, even with a volume of 0, so Comp_Sut lists each
    // day of the month once one side is an object. No single row dates the sum, so it takes the
    // contract hour.
    NodeValues result{true, QDateTime(day, run.state().context.ContractHour), {}, {}};
    result.values.Rasx = objectVolume(run, node, existing(run.live(), {"sutki", "sut38"}),
                                      FilterDays(day, day.addDays(1), run.dayTimes()));
    return result;
}

// Pads to ten characters with three decimals: 1.5 becomes five spaces and "1.500". addTotals takes
// this function or hoursNumber as a pointer to write its totals.
QString daysNumber(double value)
{
    return format::asprintf("%10.3f", value);
}

QString hoursNumber(double value)
{
    return format::asprintf("%8.3f", value);
}

// Volume alone is totalled; a sum of pressures, temperatures or densities would mean nothing, so
// those lists end without a total row. lead needs at least one text, because front() is taken from
// it.
void addTotals(ViewRun &run, const QStringList &lead, int valueColumns, QString (*number)(double))
{
    ViewerState &state = run.state();
    if (state.view.GraphQuantity != 'r')
        return;
    // Leaves out the first column, which addRow takes apart from the rest: 1 + 3 - 1 = 3 by days,
    // 3 + 3 - 1 = 5 by hours.
    const int columns = int(lead.size()) + valueColumns - 1;
    run.addSeparatorRow(columns);
    run.addRow(lead.front(), lead.mid(1) + QStringList{number(state.reports.ObjVolTotal),
                                                        number(state.compare.CompareTotal2),
                                                        number(state.compare.CompareDiffTotal)});
    run.addSeparatorRow(columns);
}

// The first node fills the named fields and the second goes into extra values whose names end in
// _1. A side without rows sets nothing, and an object sets its volume alone, because the zeros in
// its other quantities are not measurements.
GraphRow graphRowOf(const QDateTime &Dat, const NodeValues &first, const NodeValues &second, bool firstObject,
                    bool secondObject)
{
    GraphRow row;
    row.Dat = Dat;
    if (first.any) {
        row.Rasx = first.values.Rasx;
        if (!firstObject)
            row.Davl = first.values.Davl, row.Temp = first.values.Temp, row.Perep = first.values.Perep,
            row.Plotn = first.values.Plotn;
    }
    if (second.any) {
        row.more.push_back({QStringLiteral("Rasx_1"), second.values.Rasx});
        if (!secondObject)
            for (const auto &[name, value] :
                 {std::pair{"Davl_1", second.values.Davl}, std::pair{"Temp_1", second.values.Temp},
                  std::pair{"Perep_1", second.values.Perep}, std::pair{"Plotn_1", second.values.Plotn}})
                row.more.push_back({QString::fromLatin1(name), value});
    }
    return row;
}

// Must run before the first row, since the rows add to the three totals zeroed here.
// VolumeUnitText is set ahead of the caption because the caption quotes it. The finished caption
// replaces the fixed one that ComparisonItem may have left.
void startComparison(ViewRun &run, bool byHours)
{
    ViewerState &state = run.state();
    state.context.VolumeUnitText = volumeUnitText(state.context, state.settings.ShowInM3);
    state.reports.ObjVolTotal = 0;
    state.compare.CompareTotal2 = 0;
    state.compare.CompareDiffTotal = 0;
    const QString caption = TwoNodeCaption(state, state.view.GraphQuantity, byHours);
    run.result().Label1 = caption;
    state.compare.CompareCaption = caption;
}

// Any CurDataKind other than 'h' comes out as 'r', so the result can go to pipeTable and
// volumeFactor whatever kind is current.
char hourLetter(const ViewerState &state)
{
    return state.view.CurDataKind == 'h' ? 'h' : 'r';
}

// The hourly rows of a pipe on the gas day of `day`, in query order.
std::vector<NodeValues> pipeHours(ViewRun &run, int pipeKey, QDate day)
{
    const PipeStorage *pipe = storageOf(run, pipeKey);
    const char letter = hourLetter(run.state());
    const std::optional<PipeTable> where = pipe ? pipeTable(*pipe, letter, day, run.live()) : std::nullopt;
    if (!where)
        return {};
    tables::Query rows = run.search(where->table, where->rows.within(FilterDays(day, day.addDays(1), run.dayTimes())),
                                    Fallback::PerQuery);
    // Tested once for the whole result. Without the column an hour is taken to last 3600 s from
    // DAT, so 10:00 ends at 11:00.
    const bool hasEnd = rows.columnIndex("DAT_END") >= 0;
    std::vector<NodeValues> hours;
    for (bool more = rows.first(); more; more = rows.next()) {
        NodeValues hour;
        hour.any = true;
        hour.Dat = rows.field("DAT").asDateTime();
        hour.DatEnd = hasEnd ? rows.field("DAT_END").asDateTime() : hour.Dat.addSecs(3600);
        // Holds a single row, so values() divides by 1 and returns that row with its volume
        // converted.
        Accumulated one;
        one.add(rows, volumeFactor(*pipe, letter, hour.Dat.date(), run.state()));
        hour.values = one.values();
        hours.push_back(hour);
    }
    return hours;
}

// Cuts a moment down to its full hour, so that rows of two pipes stamped 10:00 and 10:03 meet
// under 10:00.
QDateTime hourOf(const QDateTime &moment)
{
    return QDateTime(moment.date(), QTime(moment.time().hour(), 0));
}

// Two pipes by hours, paired by the hour of DAT: an hour that only one pipe has gets
// a row of its own, in time order.
void pipesByHours(ViewRun &run, const Node &first, const Node &second, QDate day)
{
    ViewerState &state = run.state();
    const char quantity = state.view.GraphQuantity;
    struct Pair {
        NodeValues first, second;
    };
    // The date is part of the key, so the order holds across midnight. Two rows of one pipe within
    // the same hour share a key, and the one read later stays.
    std::map<QDateTime, Pair> hours;
    for (const NodeValues &hour : pipeHours(run, first.pipeKey, day))
        hours[hourOf(hour.Dat)].first = hour;
    for (const NodeValues &hour : pipeHours(run, second.pipeKey, day))
        hours[hourOf(hour.Dat)].second = hour;
    for (const auto &[at, pair] : hours) {
        const NodeValues &shown = pair.first.any ? pair.first : pair.second;
        QStringList cells{HourMinuteText(shown.Dat.time()), HourMinuteText(shown.DatEnd.time())};
        // A missing first value enters the difference as 0: against a second value of 4 the
        // difference is -4.
        const double firstValue = pair.first.any ? pair.first.values.of(quantity) : 0;
        cells.append(pair.first.any ? hoursNumber(firstValue) : QStringLiteral("0.000"));
        if (pair.first.any)
            state.reports.ObjVolTotal += pair.first.values.Rasx;
        // An hour without the second pipe ends after the first value and adds nothing to the
        // second and difference totals, so the difference total covers just the hours the second
        // pipe has.
        if (pair.second.any) {
            const double difference = firstValue - pair.second.values.of(quantity);
            cells << hoursNumber(pair.second.values.of(quantity)) << daysNumber(difference);
            state.compare.CompareTotal2 += pair.second.values.Rasx;
            state.compare.CompareDiffTotal += difference;
        }
        run.addRow(DayMonthText(shown.Dat.date()), cells);
        run.addGraphRow(graphRowOf(shown.Dat, pair.first, pair.second, false, false));
    }
}

// Nodes of which one or both are objects, by the 24 hours from the contract hour.
void objectsByHours(ViewRun &run, const Node &first, const Node &second, QDate day)
{
    ViewerState &state = run.state();
    const QStringList tables = existing(run.live(), {hourLetter(state) == 'h' ? "hour1" : "rour"});
    // The windows follow the gas day: with a contract hour of 9 they run from 9–10 to 8–9 on the
    // next date. A row is dated by the end of its window, so 23–0 is listed under the next date.
    const QDateTime start(day, state.context.ContractHour);
    for (int hour = 0; hour < 24; ++hour) {
        const QDateTime from = start.addSecs(3600 * hour);
        const QDateTime to = from.addSecs(3600);
        const SqlFilter filter = FilterDateTime(from, to);
        // Asks whether the table has a row in this hour, of whatever pipe. An hour without rows is
        // skipped, but one with rows of other pipes alone is still listed, with volumes of 0.
        bool any = false;
        for (const QString &table : tables)
            any = any || !run.search(table, filter, Fallback::PerQuery).eof();
        if (!any)
            continue;
        const NodeValues a{true, to, {}, {objectVolume(run, first, tables, filter)}};
        const NodeValues b{true, to, {}, {objectVolume(run, second, tables, filter)}};
        const double difference = a.values.Rasx - b.values.Rasx;
        state.reports.ObjVolTotal += a.values.Rasx;
        state.compare.CompareTotal2 += b.values.Rasx;
        state.compare.CompareDiffTotal += difference;
        run.addRow(DayMonthText(to.date()), {HourMinuteText(from.time()), HourMinuteText(to.time()),
                                              hoursNumber(a.values.Rasx), hoursNumber(b.values.Rasx),
                                              hoursNumber(difference)});
        // Both sides are passed as objects even when one is a pipe, because volume is all that was
        // read for either.
        run.addGraphRow(graphRowOf(to, a, b, true, true));
    }
}

// A marked entry's node: its members' keys (no coefficients), its column caption.
struct MarkedNode {
    std::vector<int> members;
    QString caption;
};

// Key 123 with an entry date of 5 March becomes "12-3 (05.03)" with the day and "12-3 (03)"
// without it; an object shows the first eight characters of its caption. Without coefficients, a
// marked object's volumes are added up as they are.
MarkedNode markedNode(const ViewerState &state, const MarkedPipe &entry, bool withDay)
{
    const QString when = withDay ? format::asprintf("%.2d.%.2d", entry.date.day(), entry.date.month())
                                 : format::asprintf("%.2d", entry.date.month());
    const TreeNode &node = state.pipe.nodes.at(entry.nodeIndex);
    MarkedNode marked;
    for (const NodeMember &member : node.record.members)
        marked.members.push_back(member.key);
    if (node.record.leaf && !marked.members.empty()) {
        const int key = marked.members.front();
        marked.caption = QStringLiteral("%1-%2 (%3)").arg(key / 10).arg(key % 10).arg(when);
    } else {
        marked.caption = QStringLiteral("%1 (%2)").arg(node.caption.left(8), when);
    }
    return marked;
}

// SravnT's rows in table order: by days ordered by the day, by hours from the
// contract hour on.
using SravnValues = std::array<std::optional<double>, MarkedPipes::kEntries>;
using SravnRows = std::vector<std::pair<int, SravnValues>>;

// The row of a day, put before the first larger day when missing.
SravnValues &dayRow(SravnRows &rows, int day)
{
    // Relies on ascending rows and keeps them so: day 5 goes between 3 and 7. The returned
    // reference holds until the next insertion, which may move the rows; Comp_SutN writes through
    // it before asking for another.
    auto at = std::find_if(rows.begin(), rows.end(), [day](const auto &row) { return row.first >= day; });
    if (at == rows.end() || at->first != day)
        at = rows.insert(at, {day, SravnValues{}});
    return at->second;
}

void writeSravnT(WorkTables &work, const SravnRows &rows)
{
    // Creat has to come before open, so that the table opened is the new one.
    work.Creat('n');
    tables::Table sravn = work.folder().open(QStringLiteral("SravnT"));
    tables::Transaction transaction(sravn);
    for (const auto &[dayHour, values] : rows) {
        sravn.append();
        sravn.field(u"DayHour").setInt(dayHour);
        // A cell without a value is left unset, which keeps "no data" apart from a measured 0.
        // Columns count from 0 here and from 1 in the table, so column 0 goes to P1.
        for (std::size_t column = 0; column < values.size(); ++column)
            if (values[column])
                sravn.field(QStringLiteral("P%1").arg(column + 1)).setDouble(*values[column]);
        sravn.post();
    }
    transaction.commit();
}

// Runs the loop of a marked comparison over the entries and their members.
template <typename Member>
MarkedComparison compareMarked(ViewServices &services, std::span<const MarkedPipe> entries, bool byHours,
                               SravnRows &rows, Member member)
{
    // rows belongs to the caller and may arrive filled: Comp_HourN puts its 24 hours in first,
    // while Comp_SutN starts empty and lets dayRow add days. member is called for one pipe at a
    // time and merges it into the entry's column.
    ViewerState &state = services.state;
    MarkedComparison result{QStringList(MarkedPipes::kEntries, QStringLiteral(" ")), byHours};
    PipeStorages storages = services.pipeStorages();
    // Entries beyond the table's columns are ignored.
    const std::size_t used = std::min<std::size_t>(entries.size(), MarkedPipes::kEntries);
    for (std::size_t column = 0; column < used; ++column) {
        const MarkedPipe &entry = entries[column];
        const MarkedNode node = markedNode(state, entry, byHours);
        result.captions[int(column)] = node.caption;
        // One fallback per entry, made for that entry's date and shared by its members. A member
        // without storage is passed over; the column keeps its caption even if no value reaches
        // it.
        ArchiveFallback fallback(services.search, entry.date);
        for (int key : node.members)
            if (const PipeStorage *pipe = storages.of(key))
                member(*pipe, entry, fallback, rows, column);
    }
    // Written once after the last entry, because an entry fills one column across many rows.
    writeSravnT(services.work, rows);
    return result;
}

} // namespace

QString TwoNodeCaption(const ViewerState &state, char quantity, bool byHours)
{
    // By days the English volume caption reads " Comparison of daily of volumes for", then the
    // month, two spaces, the year and the unit in brackets. By hours the hour kind word stands in
    // place of "of daily", and the two-digit day comes before the month.
    const PipeContext &context = state.context;
    QString unit;
    switch (quantity) {
    case 'd':
        unit = context.PressureUnitText;
        break;
    case 't':
        unit = context.TempUnitText;
        break;
    case 'p':
        unit = context.DpUnitText;
        break;
    case 'l':
        unit = word(kDensityUnit, state);
        break;
    default:
        unit = context.VolumeUnitText;
    }
    const QString kind = byHours ? state.compare.HourKindWord
                                 : word(quantity == 'r' ? kDailyKind : kAverageDailyKind, state);
    const QString day = byHours ? format::asprintf("%.2d", state.view.SelDay) + QLatin1Char(' ') : QString();
    // The month is held to 1..12 before it indexes MonthNames: 0 gives the first name and 13 the
    // twelfth.
    return QLatin1Char(' ') + word(kComparison, state) + QLatin1Char(' ') + kind + QLatin1Char(' ') +
           word(quantityWords(quantity), state) + QLatin1Char(' ') + day +
           state.texts.MonthNames.at(std::size_t(std::clamp(state.view.SelMonth, 1, 12) - 1)) + QStringLiteral("  ") +
           QString::number(state.view.SelYear) + QStringLiteral(", (") + unit + QLatin1Char(')');
}

bool SelectSecondNode(ViewerState &state, const tables::Database &live, const ombrel::Ombrel &ini, int nodeIndex)
{
    CompareState &compare = state.compare;
    const TreeNode &node = state.pipe.nodes.at(nodeIndex);
    compare.SecondNodeIndex = nodeIndex;
    // A leaf without members is treated like a branch: it has no key to look up, so it becomes an
    // object and needs no ident row.
    if (!node.record.leaf || node.record.members.empty()) {
        compare.SecondIsObject = true;
        compare.SecondNodeName = node.caption.left(TNodeRec::kMaxNameLength);
        return true;
    }
    const int key = node.record.members.front().key;
    // For a computer that calls in, ident keeps number and run in two columns, so key 123 is found
    // by N_QorNit 12 and Nitka 3. Otherwise N_QorNit holds the whole key, 123.
    const bool ipServ = ini.qor(key / 10).read(ombrel::qor::IPServ) == 1;
    tables::Table ident = live.open(QStringLiteral("ident"));
    const bool found = ipServ ? ident.locate(u"N_QorNit", key / 10, u"Nitka", key % 10) : ident.locate(u"N_QorNit", key);
    if (!found)
        return false;
    compare.SecondIsObject = false;
    compare.SecondPipeKey = key;
    compare.SecondPipeId = ipServ ? key / 10 : key;
    compare.SecondPipeDigit = key % 10;
    compare.SecondNodeName = ident.field(u"NameNit").asString().left(TNodeRec::kMaxNameLength);
    compare.SecondDensityInput = ident.field(u"VvodPlot").asInt() > 0;
    // TypDan loses its last decimal digit and NPlat keeps its last three: 52 gives 5, and 2017
    // gives 17.
    compare.SecondDataVersion = ident.field(u"TypDan").asInt() / 10;
    compare.SecondBoardModel = ident.field(u"NPlat").asInt() % 1000;
    return true;
}

const char *ComparisonItem(ViewerState &state, char quantity)
{
    // Stored before the routine runs, as the comparisons take the quantity from the state and not
    // from an argument.
    state.view.GraphQuantity = quantity;
    const struct {
        char quantity;
        const char16_t *caption;
    } fixed[] = {{'d', u" Сравнение давлений "}, {'t', u" Сравнение температур "}, {'p', u" Сравнение перепадов "},
                 {'l', u" Сравнение плотностей "}};
    // For volumes no letter matches and CompareCaption stays as it was.
    for (const auto &[letter, caption] : fixed)
        if (letter == quantity)
            state.compare.CompareCaption = QString::fromUtf16(caption);
    const bool marked = state.pipe.marks.MarkedPipeCount() > 0;
    if (state.view.DayMode)
        return marked ? routine::Comp_HourN : routine::Comp_Hour;
    return marked ? routine::Comp_SutN : routine::Comp_Sut;
}

ViewSpec CompSutSpec(const ViewerState &)
{
    // ident is named as the live table of the view; the tables that hold the values are found by
    // pipe and date while Comp_Sut runs.
    return ViewSpec{.kind = 'd', .liveTable = QStringLiteral("ident"), .reportMenus = true, .opens = ListOpens::AtTop};
}

ViewSpec CompHourSpec(const ViewerState &state)
{
    return ViewSpec{
        .kind = state.view.CurDataKind, .liveTable = QStringLiteral("ident"), .reportMenus = true, .opens = ListOpens::AtTop};
}

void Comp_Sut(ViewRun &run)
{
    ViewerState &state = run.state();
    const char quantity = state.view.GraphQuantity;
    const Node first = firstNode(state);
    const Node second = secondNode(state);
    const QDate month(state.view.SelYear, state.view.SelMonth, 1);
    // PeriodEnd is the first moment after the month, not its last day.
    state.view.PeriodStart = QDateTime(month, QTime(0, 0));
    state.view.PeriodEnd = state.view.PeriodStart.addMonths(1);
    // As wide as its dates: a column as wide as its caption cuts them to "01.…".
    run.addColumn(word(kDateColumn, state), kWidthFitContents);
    run.addColumn(first.caption, kWidthFitContents);
    run.addColumn(second.caption, kWidthFitContents);
    run.addColumn(word(kDifferenceColumn, state), kWidthFitContents);
    startComparison(run, false);
    // Ends when addDays steps into the next month, which handles months of 28 to 31 days alike.
    // Days that neither side has are left out.
    for (QDate day = month; day.month() == month.month(); day = day.addDays(1)) {
        const NodeValues a = nodeDay(run, first, day);
        const NodeValues b = nodeDay(run, second, day);
        if (!a.any && !b.any)
            continue;
        const QDateTime Dat = a.any ? a.Dat : b.Dat;
        const double firstValue = a.any ? a.values.of(quantity) : 0;
        QStringList cells{a.any ? daysNumber(firstValue) : QStringLiteral("0.000")};
        if (a.any)
            state.reports.ObjVolTotal += a.values.Rasx;
        if (b.any) {
            // The list by days subtracts the first node from the second: 10 and 12 give 2. A day
            // without the second node shows no difference and adds none to the total.
            const double difference = b.values.of(quantity) - firstValue;
            cells << daysNumber(b.values.of(quantity)) << daysNumber(difference);
            state.compare.CompareTotal2 += b.values.Rasx;
            state.compare.CompareDiffTotal += difference;
        }
        run.addRow(format::shortDateText(Dat.date()), cells);
        run.addGraphRow(graphRowOf(Dat, a, b, first.object, second.object));
    }
    addTotals(run, {word(kTotal, state)}, 3, daysNumber);
}

void Comp_Hour(ViewRun &run)
{
    ViewerState &state = run.state();
    const QDate day = state.view.calendarDate;
    state.view.PeriodStart = QDateTime(day, QTime(0, 0));
    state.view.PeriodEnd = state.view.PeriodStart.addDays(1);
    // Set ahead of startComparison, whose caption contains this word.
    state.compare.HourKindWord = word(hourLetter(state) == 'h' ? kOperativeKind : kHourlyKind, state);
    const Node first = firstNode(state);
    const Node second = secondNode(state);
    run.addColumn(word(kDateColumn, state), kWidthFitCaption);
    run.addColumn(word(kBeginColumn, state), kWidthFitCaption);
    run.addColumn(word(kEndColumn, state), kWidthFitCaption);
    run.addColumn(first.caption, kWidthFitContents);
    run.addColumn(second.caption, kWidthFitContents);
    run.addColumn(word(kDifferenceColumn, state), kWidthFitContents);
    startComparison(run, true);
    // One object is enough to read both nodes as volumes over fixed hours, since an object has no
    // rows of its own to pair. Two pipes are paired row by row and keep all five quantities.
    if (first.object || second.object)
        objectsByHours(run, first, second, day);
    else
        pipesByHours(run, first, second, day);
    // The two blanks fill the begin and end columns, which puts the totals under the value
    // columns.
    addTotals(run, {word(kTotal, state), QStringLiteral(" "), QStringLiteral(" ")}, 3, hoursNumber);
}

MarkedComparison Comp_SutN(ViewServices &services, std::span<const MarkedPipe> entries)
{
    const char quantity = services.state.view.GraphQuantity;
    const ViewerState &state = services.state;
    const DayTimes times{state.view.DayStartTime, state.view.DayEndTime, state.context.ContractHour};
    SravnRows rows;
    return compareMarked(services, entries, false, rows,
                         [&](const PipeStorage &pipe, const MarkedPipe &entry, ArchiveFallback &fallback,
                             SravnRows &sravn, std::size_t column) {
                             // The whole month is read, whatever day the entry carries.
                             const QDate first(entry.date.year(), entry.date.month(), 1);
                             const QDate end = first.addMonths(1);
                             // The first and last day of the month may lead to different tables,
                             // so both are asked. When they lead to the same one, seen stops a
                             // second reading, which would double the volumes: a day of 3 would
                             // show 6.
                             std::set<QString> seen;
                             for (QDate at : {first, end.addDays(-1)}) {
                                 const std::optional<PipeTable> where = pipeTable(pipe, 'd', at, services.varpel);
                                 if (!where || !seen.insert(where->table).second)
                                     continue;
                                 tables::Query found = fallback.find(
                                     where->table, where->rows.within(FilterDays(first, end, times)), Fallback::PerQuery);
                                 for (bool more = found.first(); more; more = found.next()) {
                                     const QDateTime Dat = found.field("DAT").asDateTime();
                                     // Rows are keyed by the day of the month, so entries of
                                     // different months share lines: 5 March and 5 April both land
                                     // in row 5. Volumes add up in the cell across an object's
                                     // members; any other quantity keeps the row read last.
                                     std::optional<double> &cell = dayRow(sravn, Dat.date().day())[column];
                                     if (quantity == 'r')
                                         cell = cell.value_or(0) + found.field("Rasx").asDouble() *
                                                                       volumeFactor(pipe, 'd', Dat.date(), state);
                                     else
                                         cell = Values{0, found.field("Davl").asDouble(), found.field("Temp").asDouble(),
                                                       found.field("Perep").asDouble(), found.field("Plotn").asDouble()}
                                                    .of(quantity);
                                 }
                             }
                         });
}

MarkedComparison Comp_HourN(ViewServices &services, std::span<const MarkedPipe> entries)
{
    const ViewerState &state = services.state;
    const char quantity = state.view.GraphQuantity;
    const char letter = hourLetter(state);
    const DayTimes times{state.view.DayStartTime, state.view.DayEndTime, state.context.ContractHour};
    // Held to at least 1, because Accumulated::add divides Perep by it.
    const int divisor = std::max(state.context.MeterReadingDivisor, 1);
    SravnRows rows;
    // All 24 lines exist beforehand in gas day order: contract hour 9 gives 9 to 23, then 0 to 8.
    // Hours without data keep their line with unset cells.
    for (int k = 0; k < 24; ++k)
        rows.push_back({(state.context.ContractHour.hour() + k) % 24, SravnValues{}});
    return compareMarked(
        services, entries, true, rows,
        [&](const PipeStorage &pipe, const MarkedPipe &entry, ArchiveFallback &fallback, SravnRows &sravn,
            std::size_t column) {
            const std::optional<PipeTable> where = pipeTable(pipe, letter, entry.date, services.varpel);
            if (!where)
                return;
            tables::Query found = fallback.find(
                where->table, where->rows.within(FilterDays(entry.date, entry.date.addDays(1), times)), Fallback::PerQuery);
            // Collects one pipe's rows by hour before the cell is touched, so that several records
            // within an hour add up in volume and average in the rest.
            std::map<int, Accumulated> runs;
            for (bool more = found.first(); more; more = found.next()) {
                const QDateTime Dat = found.field("DAT").asDateTime();
                runs[Dat.time().hour()].add(found, volumeFactor(pipe, letter, Dat.date(), state), divisor);
            }
            for (const auto &[hour, run] : runs) {
                // Searched, not indexed, because the lines start at the contract hour and not at
                // 0. An invalid time gives hour -1, finds no line and is dropped.
                const auto row = std::find_if(sravn.begin(), sravn.end(),
                                              [hour = hour](const auto &entry) { return entry.first == hour; });
                if (row == sravn.end())
                    continue;
                std::optional<double> &cell = row->second[column];
                const Values values = run.values();
                // Members add their volumes together; for any other quantity the last member with
                // rows in the hour stands.
                cell = quantity == 'r' ? cell.value_or(0) + values.Rasx : values.of(quantity);
            }
        });
}

} // namespace qm::viewer
