#include "adapter/intake/lastrec.h"

#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/log.h"
#include "adapter/intake/intake.h"
#include "common/device.h"
#include "common/wallclock.h"
#include "platform/tables/error.h"
#include "platform/tables/field.h"
#include "platform/tables/query.h"

#include <QVariant>

namespace qm::adapter {

namespace {

// Not yet an index: the daily table holds no row since the configuration date.
constexpr double kNoDailyIndex = -3;
// Firmware 37 keeps no index in its daily rows.
constexpr double kNoIndexOnFirmware37 = -2;

// The fields of the pipe's last row in `Dat` order (of rows of one time the one
// posted last), only these: a table holds years of rows.
// `source` is the database, or the table itself when it is open.
template <typename Source>
tables::Query lastRowOf(Source &source, const QString &table, const PacketContext &context, const QStringList &fields,
                        bool sinceConfiguration)
{
    QStringList columns;
    for (const QString &field : fields)
        columns.append(tables::quoted(field));
    QString sql =
        QStringLiteral("SELECT %1 FROM {%2} WHERE N_QorNit = ?").arg(columns.join(QLatin1String(", ")), table);
    QVariantList parameters{context.pipeKey};
    if (sinceConfiguration) {
        if (!context.configurationDate)
            throw tables::Error(tables::ErrorKind::Invalid, QStringLiteral("the configuration date is no date"));
        sql += QStringLiteral(" AND Dat >= ?");
        parameters.append(*context.configurationDate);
    }
    sql += QStringLiteral(" ORDER BY Dat DESC, rowid DESC LIMIT 1");
    tables::Query query(source, sql, parameters);
    query.open();
    return query;
}

StoredValue valueOf(const tables::ConstField &field)
{
    return {field.asDouble(), field.asInt64()};
}

// Index + nAv of the pipe's last daily row since the configuration date, counted
// from the index base; nothing when there is no such row (or no daily table yet).
std::optional<double> dailyIndex(const tables::Database &database, const PacketContext &context,
                                 const QString &dailyTable)
{
    if (!database.exists(dailyTable))
        return std::nullopt;
    const tables::Query daily =
        lastRowOf(database, dailyTable, context, {QStringLiteral("Index"), QStringLiteral("nAv")}, true);
    if (daily.eof())
        return std::nullopt;
    return double(daily.field(QStringLiteral("Index")).asInt64() + daily.field(QStringLiteral("nAv")).asInt64() -
                  context.indexBase);
}

const char *valueField(const PacketContext &context)
{
    switch (context.letter) {
    case 'A':
        return "Kod_avar";
    case 'D':
    case 'H':
    case 'M':
        return "PV20";
    case 'Q':
        return "Prizn";
    case 'U':
        return "Tabl";
    case 'a':
        return "T_Avar";
    case 'b':
        return "Cod";
    case 'd':
    case 'h':
    case 'p':
    case 'r':
        return "Rasx";
    case 'L':
        if (context.family != int(FamilyCode::MireldaProtocol))
            return "AlarmS";
        return context.firmware < 38 || context.delvane ? "AlarmTime1" : "AlarmSit";
    default:
        return nullptr;
    }
}

// Where an index read of an empty daily alarm table goes on. A daily table that
// fails to answer gives no index, but a busy one is no answer: that reaches the
// caller, which tries again.
double indexToGoOn(const tables::Database &database, const PacketContext &context, const QString &dailyTable)
{
    if (context.firmware == 37)
        return kNoIndexOnFirmware37;
    try {
        const std::optional<double> daily = dailyIndex(database, context, dailyTable);
        return daily ? qMax(0.0, *daily) : kNoDailyIndex;
    } catch (const tables::Error &error) {
        if (passes(error))
            throw;
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("no archive index from %1: %2").arg(dailyTable, error.message());
        return kNoDailyIndex;
    }
}

LastStored emptyTable(const tables::Database &database, const PacketContext &context, const QString &dailyTable)
{
    LastStored last;
    if (context.letter == 'L' && readByIndex(context)) {
        const double index = indexToGoOn(database, context, dailyTable);
        last.value = StoredValue{index, qint64(index)};
        last.noIndexYet = true;
        return last;
    }
    if (!context.start)
        throw tables::Error(tables::ErrorKind::Invalid,
                            QStringLiteral("pipe %1: the configuration date is no date").arg(context.pipeKey));
    last.time = context.start->time();
    last.isPipeStart = true;
    return last;
}

// The last stored index of the pipe, or the daily table's when that one is ahead.
double lastIndex(const tables::Database &database, const PacketContext &context, const QString &dailyTable,
                 qint64 storedIndex)
{
    const double stored = double(storedIndex);
    const std::optional<double> daily = dailyIndex(database, context, dailyTable);
    if (!daily)
        return stored;
    return qMax(0.0, qMax(stored, *daily));
}

} // namespace

LastStored LastRec(const tables::Database &database, const PacketContext &context, const QString &dailyTable,
                   tables::Table &table)
{
    const bool byIndex = context.letter == 'L' && readByIndex(context);
    const char *value = byIndex ? "Index" : valueField(context);
    QStringList fields{context.letter == 'k' ? QStringLiteral("Dat_End") : QStringLiteral("Dat")};
    if (value)
        fields.append(QLatin1StringView(value));
    const tables::Query query = lastRowOf(table, table.name(), context, fields, false);
    if (query.eof())
        return emptyTable(database, context, dailyTable);

    LastStored last;
    last.time = wallClock(query.field(0).asDateTime());
    if (!last.time.isValid() && context.start)
        last.time = context.start->monthStart(context.contractHour);
    if (byIndex) {
        last.storedIndex = query.field(1).asInt64();
        const double index = lastIndex(database, context, dailyTable, *last.storedIndex);
        last.value = StoredValue{index, qint64(index)};
    } else if (value) {
        last.value = valueOf(query.field(1));
    }
    return last;
}

std::vector<StoredValue> StoredBetween(const PacketContext &context, tables::Table &table, const QDateTime &from,
                                       const QDateTime &until)
{
    const char *value = valueField(context);
    const QString column = value ? tables::quoted(QString::fromLatin1(value)) : QStringLiteral("N_QorNit");
    tables::Query rows(table,
                       QStringLiteral("SELECT %1 FROM {%2} WHERE N_QorNit = ? AND Dat >= ? AND Dat < ? ORDER BY rowid")
                           .arg(column, table.name()),
                       {context.pipeKey, from, until});
    rows.open();
    std::vector<StoredValue> values;
    for (bool more = rows.first(); more; more = rows.next())
        values.push_back(value ? valueOf(rows.field(0)) : StoredValue{});
    return values;
}

bool HoldsIndex(const PacketContext &context, tables::Table &table, qint64 index)
{
    tables::Query rows(table,
                       QStringLiteral("SELECT N_QorNit FROM {%1} WHERE N_QorNit = ? AND %2 = ? LIMIT 1")
                           .arg(table.name(), tables::quoted(QStringLiteral("Index"))),
                       {context.pipeKey, index});
    rows.open();
    return rows.rowCount() > 0;
}

} // namespace qm::adapter
