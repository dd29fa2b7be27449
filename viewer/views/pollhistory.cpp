/*
 * Builds two work tables with a row per pipe of the node tree, and gives the texts and colours of
 * their cells. One holds the date of the newest record in several archives, the other the number
 * of sensor alarms in a period. Both fills walk the pipes of visitedPipes, use a single snapshot
 * of the settings and commit their rows in one transaction. Pipes served over the network are
 * looked up by computer and line in the first table and left out of the second.
 */
#include "viewer/views/pollhistory.h"

#include "common/config/ombrelkeys.h"
#include "common/device.h"
#include "platform/format/regional.h"
#include "platform/tables/query.h"
#include "viewer/core/formatting.h"
#include "viewer/core/sqlfilter.h"
#include "viewer/views/livevalues.h"
#include "viewer/views/storage.h"

namespace qm::viewer::history {

namespace {

constexpr char kHisTable[] = "HisTable";
constexpr char kHistAv[] = "HistAv";
// Written by writeDates and recognised by equality in historyCellText, so both must keep using
// this constant.
const QDateTime kNetworkOperative(QDate(2000, 1, 1), QTime(0, 0));
// 7200 seconds; the colour test is strict, so a record exactly that old is not yet marked.
constexpr int kStaleHourSeconds = 2 * 3600;
constexpr int kStaleDays = 2;

// The first string is the field name in the work table and must match what writePipe and
// writeDates fill; the captions are Russian, then Ukrainian.
const HistoryColumn kHistoryColumns[] = {
    {"N_QorNit", {u"N_QorNit", u"N_QorNit"}},
    {"Grs", {u"№ ", u"№ "}},
    {"NameGrs", {u"Имя объекта", u"Ім'я об'єкту"}},
    {"Qor", {u"Выч.", u"Обч."}},
    {"Nit", {u"тр.", u"тр."}},
    {"NameNit", {u"Потребитель", u"Споживач"}},
    {"DateOper", {u"оперативные", u"оперативні"}},
    {"DateHour", {u"часовые", u"годинні"}},
    {"DateDay", {u"суточные", u"добові"}},
    {"DatAlarm", {u"аварии", u"аварії"}},
    {"DatVmesh", {u"вмешательства", u"втручання"}},
};

// P, T and DP are matched to the counters by field name, so their order here may differ from
// kCounters.
const HistoryColumn kSensorColumns[] = {
    {"N_QorNit", {u"N_QorNit", u"N_QorNit"}},
    {"Grs", {u"№", u"№"}},
    {"NameGrs", {u"Имя объекта", u"Ім'я об'єкту"}},
    {"Qor", {u"Выч.", u"Обч."}},
    {"Nit", {u"тр.", u"тр."}},
    {"NameNit", {u"Потребитель", u"Споживач"}},
    {"P", {u"Ав. давления", u"Ав. тиску"}},
    {"T", {u"Ав. температуры", u"Ав. температури"}},
    {"DP", {u"Ав. перепада", u"Ав. перепада"}},
};

// What the pipe's ident row tells the views; an empty name and version 0 without one.
struct IdentFacts {
    QString name;
    // This default also stands for a pipe without an ident row, so histavar counts its alarms by
    // the conditions in others.
    FamilyCode family = FamilyCode::Tarvenix;
};

IdentFacts identFacts(const tables::Database &live, int pipeKey, bool byLine)
{
    IdentFacts facts;
    if (!live.exists(QStringLiteral("ident")))
        return facts;
    tables::Table ident = live.open(QStringLiteral("ident"));
    // By line, key 123 is sought as N_QorNit 12 with Nitka 3; otherwise as N_QorNit 123.
    const bool found = byLine ? ident.locate(u"N_QorNit", pipeKey / 10, u"Nitka", pipeKey % 10)
                              : ident.locate(u"N_QorNit", pipeKey);
    if (found) {
        facts.name = ident.field(u"NameNit").asString();
        facts.family = FamilyCode(ident.field(u"TypeTV").asInt());
    }
    return facts;
}

bool servedByNetwork(const ombrel::Ombrel &ini, int pipeKey)
{
    // The setting belongs to the computer, key / 10, so all its runs get the same answer.
    return ini.qor(pipeKey / 10).read(ombrel::qor::IPServ) == 1;
}

void setDate(tables::Table &row, QAnyStringView field, const QDateTime &moment)
{
    if (moment.isValid())
        row.field(field).setDateTime(moment);
    else
        row.field(field).clear();
}

// The table of the pipe's daily records by where the adapter stores them.
QString dailyTable(const Sources &sources, const ombrel::Ombrel &ini, int pipeKey)
{
    // Falls back to sutki both when no storage can be read for the pipe and when the storage names
    // no daily table.
    const std::optional<PipeStorage> pipe = PipeStorage::read(ini, sources.live, pipeKey, sources.today);
    const std::optional<QString> table = pipe ? pipe->liveTable('d', sources.today) : std::nullopt;
    return table.value_or(QStringLiteral("sutki"));
}

void writeDates(tables::Table &row, const Sources &sources, const ombrel::Ombrel &ini, int key, bool byLine)
{
    const tables::Database &live = sources.live;
    setDate(row, u"DateHour", LastRec(live, QStringLiteral("rour"), key, byLine));
    // A network pipe gets the mark date without a query, so the lookup in hour1 is always by the
    // full key.
    setDate(row, u"DateOper", byLine ? kNetworkOperative : LastRec(live, QStringLiteral("hour1"), key, false));
    setDate(row, u"DateDay", LastRec(live, dailyTable(sources, ini, key), key, byLine));
    setDate(row, u"DatAlarm", LastRec(live, QStringLiteral("avar"), key, byLine));
    setDate(row, u"DatVmesh", LastRec(live, QStringLiteral("vmesh"), key, byLine));
}

void writePipe(tables::Table &row, const VisitedPipe &pipe, const QString &name)
{
    // The row must already be in append or edit state. The full key is stored for later lookups,
    // and its parts for display: 123 gives Qor 12 and Nit 3.
    row.field(u"N_QorNit").setInt(pipe.key);
    row.field(u"Grs").setInt(pipe.nodeIndex);
    row.field(u"NameGrs").setString(pipe.nodeName);
    row.field(u"Qor").setInt(pipe.key / 10);
    row.field(u"Nit").setInt(pipe.key % 10);
    row.field(u"NameNit").setString(name);
}

// The sensor alarm conditions of a family: pressure, temperature, differential pressure.
struct SensorCounter {
    const char *field;
    // Both functions add their conditions to a filter that already holds the pipe and the period.
    std::function<void(SqlFilter &)> cosvari;
    std::function<void(SqlFilter &)> others;
};

// For Cosvari the T_Avar code alone tells the sensor. For other families the code is 128
// throughout and T_Param tells it: 0 for P, 1 for T, 2 to 4 for DP.
const SensorCounter kCounters[] = {
    {"T", [](SqlFilter &f) { f.where(QStringLiteral("T_Avar"), Comparison::Equal, 384); },
     [](SqlFilter &f) {
         f.where(QStringLiteral("T_Avar"), Comparison::Equal, 128).where(QStringLiteral("T_Param"), Comparison::Equal, 1);
     }},
    {"P", [](SqlFilter &f) { f.where(QStringLiteral("T_Avar"), Comparison::Equal, 640); },
     [](SqlFilter &f) {
         f.where(QStringLiteral("T_Avar"), Comparison::Equal, 128).where(QStringLiteral("T_Param"), Comparison::Equal, 0);
     }},
    {"DP", [](SqlFilter &f) { f.where(QStringLiteral("T_Avar"), Comparison::In, QVariantList{1152, 2176}); },
     [](SqlFilter &f) {
         f.where(QStringLiteral("T_Avar"), Comparison::Equal, 128)
             .where(QStringLiteral("T_Param"), Comparison::GreaterOrEqual, 2)
             .where(QStringLiteral("T_Param"), Comparison::LessOrEqual, 4);
     }},
};

int countAlarms(const tables::Database &live, const SqlFilter &filter)
{
    // The caller must have checked that avar exists. COUNT without grouping returns one row even
    // when nothing matches, so the field is read without an end test.
    tables::Query count(live, QStringLiteral("SELECT COUNT(*) AS n FROM {avar} WHERE ") + filter.whereSql(),
                        filter.parameters());
    count.open();
    return count.field(u"n").asInt();
}

} // namespace

const ThreeLanguageText kHistoryTitle{u" Дата/время последней записи накопленных данных.",
                                      u" Дата/час останноi записи накопичених даних.",
                                      u" Date/time of the last record of accumulated data"};

std::vector<VisitedPipe> visitedPipes(const NodeTable &nodes)
{
    std::vector<VisitedPipe> pipes;
    // Node 0 is passed over when it has more than one member, but kept when it has exactly one.
    // With member counts 5, 2, 3, 0, 1 the walk takes nodes 1 and 2.
    const int first = !nodes.empty() && nodes.at(0).record.members.size() > 1 ? 1 : 0;
    for (int index = first; index < nodes.size(); ++index) {
        const TreeNode &node = nodes.at(index);
        if (node.record.members.empty())
            break;
        for (const auto &member : node.record.members)
            pipes.push_back({member.key, index, node.caption});
    }
    return pipes;
}

QDateTime LastRec(const tables::Database &live, const QString &table, int pipeKey, bool byLine)
{
    if (!live.exists(table))
        return {};
    // The table's own fields decide how the pipe's rows are selected; if they offer no way, the
    // result is an invalid date, as for a missing table or no records.
    const std::optional<PipeRows> rows = pipeRowsIn(pipeKey, byLine, live.fields(table));
    if (!rows)
        return {};
    const SqlFilter filter = rows->within(SqlFilter());
    tables::Query last(live,
                       QStringLiteral("SELECT Dat FROM {%1} WHERE %2 ORDER BY Dat DESC LIMIT 1").arg(table, filter.whereSql()),
                       filter.parameters());
    last.open();
    return last.eof() ? QDateTime() : last.field(u"Dat").asDateTime();
}

void history(const Sources &sources, WorkTables &work, const NodeTable &nodes, bool refreshRunning)
{
    const QString name = QString::fromLatin1(kHisTable);
    // A running refresh keeps the table and its rows; otherwise, or when the table is not there,
    // it is created anew.
    if (!refreshRunning || !work.folder().exists(name))
        work.Creat('t');
    const ombrel::Ombrel ini = sources.ini.snapshot();
    tables::Table rows = work.folder().open(name);
    tables::Transaction batch(rows);
    for (const VisitedPipe &pipe : visitedPipes(nodes)) {
        const bool byLine = servedByNetwork(ini, pipe.key);
        // A row that is already there gets new dates only; its names and node stay as first
        // written. This also lets a repeated pipe update its row instead of adding another.
        if (rows.locate(u"N_QorNit", pipe.key)) {
            rows.edit();
        } else {
            rows.append();
            writePipe(rows, pipe, identFacts(sources.live, pipe.key, byLine).name);
        }
        writeDates(rows, sources, ini, pipe.key, byLine);
        rows.post();
    }
    batch.commit();
}

void histavar(const Sources &sources, WorkTables &work, const NodeTable &nodes, const QDateTime &from,
              const QDateTime &to)
{
    work.Creat('a');
    const ombrel::Ombrel ini = sources.ini.snapshot();
    // Checked once for all pipes: without avar the rows are still added, with their counter cells
    // left empty.
    const bool alarms = sources.live.exists(QStringLiteral("avar"));
    tables::Table rows = work.folder().open(QString::fromLatin1(kHistAv));
    tables::Transaction batch(rows);
    for (const VisitedPipe &pipe : visitedPipes(nodes)) {
        // The second test keeps a pipe found under several nodes to one row, that of its first
        // node.
        if (servedByNetwork(ini, pipe.key) || rows.locate(u"N_QorNit", pipe.key))
            continue;
        // Looked up by the full key, since network pipes were skipped above.
        const IdentFacts facts = identFacts(sources.live, pipe.key, false);
        rows.append();
        writePipe(rows, pipe, facts.name);
        for (const SensorCounter &counter : kCounters) {
            if (!alarms)
                break;
            // Started afresh for each counter, as the conditions of one sensor would otherwise
            // narrow the count of the next.
            SqlFilter filter = FilterPipeDateTime(pipe.key, from, to);
            (facts.family == FamilyCode::Cosvari ? counter.cosvari : counter.others)(filter);
            // An empty cell rather than 0.
            if (const int count = countAlarms(sources.live, filter); count > 0)
                rows.field(QLatin1String(counter.field)).setInt(count);
        }
        rows.post();
    }
    batch.commit();
}

std::span<const HistoryColumn> historyColumns()
{
    // The span points into a constant array of this unit, so it stays valid for the whole run.
    return kHistoryColumns;
}

std::span<const HistoryColumn> sensorAlarmColumns()
{
    return kSensorColumns;
}

QString sensorAlarmTitle(UiLanguage language, QDate from, QDate to)
{
    const ThreeLanguageText words[] = {
        {u" Аварии датчиков за период с ", u" Аварii датчикiв за перiод з ", u" Alarmes of sensors for period from "},
        {u" по ", u" по ", u" to "},
    };
    return inLanguage(words[0], language) + format::shortDateText(from) + inLanguage(words[1], language) +
           format::shortDateText(to);
}

QString historyCellText(QStringView field, const QVariant &value)
{
    if (value.isNull())
        return {};
    // Other types, such as keys, names and counts, are shown by their plain text below.
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime moment = value.toDateTime();
        // A computer that calls in sends no operative archive: its mark date stands
        // for none, as an empty cell does for a pipe that never sent one.
        if (!moment.isValid() || (field == u"DateOper" && moment == kNetworkOperative))
            return {};
        // Daily records show the date alone; the other date fields add the time.
        if (field == u"DateDay")
            return format::shortDateText(moment.date());
        return format::shortDateText(moment.date()) + u' ' + format::longTimeText(moment.time());
    }
    return value.toString();
}

std::optional<QColor> historyCellColour(QStringView field, const QVariant &value, const QDateTime &now)
{
    const QDateTime moment = value.toDateTime();
    if (value.isNull() || !moment.isValid())
        return std::nullopt;
    // An hourly record 7201 seconds old is coloured, one 7200 seconds old is not. A moment later
    // than now gives a negative difference and no colour.
    if (field == u"DateHour" && moment.secsTo(now) > kStaleHourSeconds)
        return live::kFuchsia;
    // The daily limit is 172800 seconds, counted from the record's own moment and not from
    // midnight.
    if (field == u"DateDay" && moment.secsTo(now) > kStaleDays * 86400)
        return live::kFuchsia;
    return std::nullopt;
}

} // namespace qm::viewer::history
