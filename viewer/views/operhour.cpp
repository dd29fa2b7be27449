/*
 * Fills the work table Oper with a pipe's last two hourly records side by side, and supplies the
 * columns, texts and colours for showing it. FOperP lists the pipes of ident, finds the storage of
 * each, fetches its records through lastTwoRecords and writes them as halves 1 and 2 of one row.
 * It returns the volume factor of each row that got records; operCellColour needs that factor to
 * turn a shown volume back into the stored unit of the limits.
 */
#include "viewer/views/operhour.h"

#include "common/config/ombrelkeys.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "viewer/core/formatting.h"
#include "viewer/core/log.h"
#include "viewer/views/storage.h"

#include <vector>

namespace qm::viewer::operhour {

namespace {

constexpr char kOper[] = "Oper";

// Fields ending in 1 hold the older record, those ending in 2 the newer, with Razd between them.
// N_Nit and N_QorNit identify the row and are hidden by width 0. Each name must be a field of
// Oper, as clearValues goes through this list.
const OperColumn kColumns[] = {
    {"N_Nit", {u"N", u"N", u"N"}, 0},
    {"Nitka", {u"Наим. тр-пров.", u"Iм'я тр-проводу", u"Pipe name"}, 13},
    {"Dat", {u"Дата", u"Дата", u"Date"}, 5},
    {"Tim1", {u"Время", u"Час", u"Time"}, 5},
    {"Rasx1", {u"Расход", u"Витрата", u"Flow rate"}, 8},
    {"Davl1", {u"Давление", u"Тиск", u"Pressure"}, 7},
    {"Temp1", {u"Темпер.", u"Темпер.", u"Temper."}, 7},
    {"Perep1", {u"DP/Qру", u"DP/Qру", u"DP/Qру"}, 7},
    {"Razd", {u"/", u"/", u"/"}, 1},
    {"Tim2", {u"Время", u"Час", u"Time"}, 5},
    {"Rasx2", {u"Расход", u"Витрата", u"Flow rate"}, 8},
    {"Davl2", {u"Давление", u"Тиск", u"Pressure"}, 7},
    {"Temp2", {u"Темпер.", u"Темпер.", u"Temper."}, 7},
    {"Perep2", {u"DP/Qру", u"DP/Qру", u"DP/Qру"}, 7},
    {"N_QorNit", {u"", u"", u""}, 0},
};

// One hourly record as Oper shows it.
struct HourRecord {
    QDateTime Dat;
    double Rasx = 0, Davl = 0, Temp = 0, Perep = 0;
};

// A pipe of ident: the computer's key, its run, its name; the pipe key of its storage.
struct IdentPipe {
    int N_QorNit = 0;
    int run = 0;
    QString name;
    int pipeKey = 0;
};

// Without an ident table the list is empty and FOperP writes no rows.
std::vector<IdentPipe> identPipes(const OperSources &sources)
{
    std::vector<IdentPipe> pipes;
    if (!sources.live.exists(QStringLiteral("ident")))
        return pipes;
    // One snapshot serves the whole loop, so the pipes are all judged by the same settings.
    const ombrel::Ombrel ini = sources.ini.snapshot();
    tables::Table ident = sources.live.open(QStringLiteral("ident"));
    for (bool more = ident.first(); more; more = ident.next()) {
        IdentPipe pipe;
        pipe.N_QorNit = ident.field(u"N_QorNit").asInt();
        pipe.name = ident.field(u"NameNit").asString();
        // The runs of a computer that calls in share its key and differ in Nitka.
        const bool ipServed = ini.qor(pipe.N_QorNit).read(ombrel::qor::IPServ) == 1;
        // For N_QorNit 123, a computer that calls in with Nitka 2 gives run 2 and pipe key 1232;
        // otherwise the run is the last digit, 3, and the pipe key stays 123.
        pipe.run = ipServed ? ident.field(u"Nitka").asInt() : pipe.N_QorNit % 10;
        pipe.pipeKey = ipServed ? pipe.N_QorNit * 10 + pipe.run : pipe.N_QorNit;
        pipes.push_back(pipe);
    }
    return pipes;
}

// The pipe's last two records of the letter's table, older first, and the factor
// that turns their stored volumes into shown ones.
struct LastTwo {
    // Holds one or two records when returned: lastTwoOf gives none rather than an empty list, so
    // front() and back() need no check.
    std::vector<HourRecord> records;
    double shownPerStored = 1;
};

// None when the letter has no live table, the table does not exist, the pipe has no place in it,
// or no row matches.
std::optional<LastTwo> lastTwoOf(const PipeStorage &pipe, char letter, const OperSources &sources)
{
    const std::optional<QString> table = pipe.liveTable(letter, sources.today);
    if (!table || !sources.live.exists(*table))
        return std::nullopt;
    const std::optional<PipeRows> rows = pipe.rowsIn(sources.live, *table);
    if (!rows)
        return std::nullopt;
    const SqlFilter filter = rows->within(SqlFilter());
    // By Dat: the gap finder appends the hours it reads again at the table's end.
    tables::Query query(sources.live,
                        QStringLiteral("SELECT * FROM {%1} WHERE %2 ORDER BY Dat DESC LIMIT 2").arg(*table, filter.whereSql()),
                        filter.parameters());
    query.open();
    if (query.eof())
        return std::nullopt;
    LastTwo found;
    // Rows arrive newest first and each goes in at the front: 11:00, then 10:00, ends as 10:00,
    // 11:00.
    for (bool more = query.first(); more; more = query.next())
        found.records.insert(found.records.begin(),
                             HourRecord{query.field(u"Dat").asDateTime(), query.field(u"Rasx").asDouble(),
                                        query.field(u"Davl").asDouble(), query.field(u"Temp").asDouble(),
                                        query.field(u"Perep").asDouble()});
    const QDate newest = found.records.back().Dat.date();
    // The newest record's date decides the unit for both records. An unknown unit counts as 1 m3
    // per stored unit; with 1000 m3 per unit the factor is 1000 in m3 and 1 in thousands.
    found.shownPerStored =
        pipe.cubicMetresPerStored(letter, newest).value_or(1.0) * (sources.showInM3 ? 1.0 : 0.001);
    return found;
}

// The hourly table's records, or the operative table's when it holds none.
std::optional<LastTwo> lastTwoRecords(const PipeStorage *pipe, const OperSources &sources)
{
    if (!pipe)
        return std::nullopt;
    // A single hourly record is enough to keep the operative table out, so one row does not mix
    // the two sources.
    if (std::optional<LastTwo> hourly = lastTwoOf(*pipe, 'r', sources))
        return hourly;
    return lastTwoOf(*pipe, 'h', sources);
}

// The half's digit completes the field names: '1' writes Tim1, Rasx1 and so on. Only the volume is
// scaled; the other values are shown as stored.
void writeHalf(tables::Table &oper, const HourRecord &record, double shownPerStored, char half)
{
    const QString n = QString(QLatin1Char(half));
    oper.field(QStringLiteral("Tim") + n).setString(HourMinuteText(record.Dat.time()).left(5));
    oper.field(QStringLiteral("Rasx") + n).setDouble(record.Rasx * shownPerStored);
    oper.field(QStringLiteral("Davl") + n).setDouble(record.Davl);
    oper.field(QStringLiteral("Temp") + n).setDouble(record.Temp);
    oper.field(QStringLiteral("Perep") + n).setDouble(record.Perep);
}

// A pipe without records shows blank cells.
void clearValues(tables::Table &oper)
{
    // In update mode the row still holds the previous fill. Clearing it before writing keeps old
    // values from staying beside a pipe that now has one record or none.
    for (const OperColumn &column : kColumns) {
        const QLatin1String field(column.field);
        if (field != QLatin1String("N_Nit") && field != QLatin1String("Nitka") && field != QLatin1String("N_QorNit"))
            oper.field(field).clear();
    }
}

} // namespace

const ThreeLanguageText kOperCaption{u"Информация о почасовых значениях  за два последних опроса .",
                                     u"Iнформацiя про годиннi значення за два останниiх опитування .",
                                     u"Information of hour data for two last polling."};

std::span<const OperColumn> operColumns()
{
    return kColumns;
}

ShownPerStored FOperP(const OperSources &sources, WorkTables &work, bool update)
{
    const QString name = QString::fromLatin1(kOper);
    // Update mode also has to create the table when it is not there yet, since it is opened below.
    if (!update || !work.folder().exists(name))
        work.Creat('o');
    ShownPerStored factors;
    PipeStorages storages(sources.ini, sources.live, sources.today);
    const std::vector<IdentPipe> pipes = identPipes(sources);
    tables::Table oper = work.folder().open(name);
    // The rows are posted inside one transaction and committed together after the loop.
    tables::Transaction batch(oper);
    for (const IdentPipe &pipe : pipes) {
        const QString run = QString::number(pipe.run);
        // The row's identity is the pair: runs that share N_QorNit differ in N_Nit. Both fields
        // are therefore written only for a new row.
        if (oper.locate(u"N_QorNit", pipe.N_QorNit, u"N_Nit", run)) {
            oper.edit();
        } else {
            oper.append();
            oper.field(u"N_Nit").setString(run);
            oper.field(u"N_QorNit").setInt(pipe.N_QorNit);
        }
        oper.field(u"Nitka").setString(QLatin1Char(' ') + pipe.name);
        clearValues(oper);
        const std::optional<LastTwo> found = lastTwoRecords(storages.of(pipe.pipeKey), sources);
        if (found) {
            const HourRecord &older = found->records.front();
            // The row has one date, the older record's; the newer one contributes only its time,
            // even when it falls on the next day.
            oper.field(u"Dat").setString(DayMonthText(older.Dat.date()).left(5));
            writeHalf(oper, older, found->shownPerStored, '1');
            oper.field(u"Razd").setString(QStringLiteral("/"));
            if (found->records.size() > 1)
                writeHalf(oper, found->records.back(), found->shownPerStored, '2');
            // A pipe without records gets no entry, so a caller must expect a missing key for a
            // blank row.
            factors.insert({pipe.N_QorNit, pipe.run}, found->shownPerStored);
        }
        oper.post();
    }
    batch.commit();
    return factors;
}

std::optional<QColor> operCellColour(QStringView field, double shown, double shownPerStored,
                                     const std::optional<granic::PipeLimits> &limits)
{
    // A zero factor cannot be divided out, so such a cell gets no colour.
    if (!limits || shownPerStored == 0)
        return std::nullopt;
    const std::optional<granic::Limits> pair = live::limitsOfField(*limits, field);
    if (!pair)
        return std::nullopt;
    // Only the volume is scaled for the grid; the limits are in the stored unit, as
    // the adapter's flow-bound check reads them.
    const bool volume = field.startsWith(u"Rasx");
    // With a factor of 1000, a shown 5000 is compared as the stored 5.
    return live::limitColour(volume ? shown / shownPerStored : shown, *pair);
}

QString operCellText(QStringView field, const QVariant &value)
{
    // Cells blanked by clearValues stay blank here; formatting a null would print a zero.
    if (value.isNull())
        return {};
    if (field.startsWith(u"Rasx"))
        return format::asprintf("%8.3f", value.toDouble());
    if (field.startsWith(u"Perep"))
        return format::asprintf("%7.1f", value.toDouble());
    if (field.startsWith(u"Davl") || field.startsWith(u"Temp"))
        return format::asprintf("%7.2f", value.toDouble());
    return value.toString();
}

} // namespace qm::viewer::operhour
