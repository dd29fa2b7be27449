/*
 * Tells where and in which unit the rows of a pipe are stored. A pipe's identity is built from its
 * ini section and ident row, and the adapter's route for a letter and firmware then gives the
 * table and the volume unit, which are kept after the first request. A row condition adapts to
 * pipes whose rows carry the run in a field of its own. PipeStorages keeps the pipes it has read,
 * and storedRowsMark joins table, condition and date field into one query.
 */
#include "viewer/views/storage.h"

#include "adapter/declarations/dispatchtable.h"
#include "adapter/declarations/pipefacts.h"
#include "adapter/declarations/volumerule.h"
#include "platform/tables/query.h"

#include <QByteArrayView>
#include <QDateTime>

#include <algorithm>

namespace qm::viewer {

namespace {

const QString kNitka = QStringLiteral("Nitka");

std::optional<adapter::IdentRow> identRowOf(const tables::Database &live, int pipeKey, bool network,
                                            const SelectedIdentRow *selected)
{
    // Both the key and the way of finding must match, since a row found by number and run need not
    // be the one found by pipe key.
    if (selected && selected->pipeKey == pipeKey && selected->network == network)
        return selected->row;
    const QString name = QStringLiteral("ident");
    if (!live.exists(name))
        return std::nullopt;
    tables::Table ident = live.open(name);
    // A network pipe with key 123 is looked up as computer 12, run 3; any other by 123 itself.
    return network ? adapter::findIdentRow(ident, pipeKey / 10, pipeKey % 10) : adapter::findIdentRow(ident, pipeKey);
}

} // namespace

SqlFilter PipeRows::within(const SqlFilter &period) const
{
    // The constructor takes just the period's bounds, so its further conditions have to be copied
    // one by one.
    SqlFilter filter(N_QorNit, Nitka, period.bounds());
    for (const FilterCondition &condition : period.conditions())
        filter.where(condition.field, condition.comparison, condition.value);
    return filter;
}

PipeStorage::PipeStorage(int pipeKey, adapter::PacketContext identity, ConfigChange change)
    : pipeKey_(pipeKey), identity_(std::move(identity)), change_(change)
{
}

std::optional<PipeStorage> PipeStorage::read(const ombrel::Ombrel &ini, const tables::Database &live, int pipeKey,
                                             QDate today, const SelectedIdentRow *selected)
{
    const adapter::QorSection section = ini.qor(pipeKey / 10);
    if (!section.exists())
        return std::nullopt;
    // As the adapter builds a packet's context: the section first, then the
    // pipe's ident row, which a network pipe's rows find by serial and run.
    adapter::PacketContext context;
    // Read before the ident row, because it decides both the key kept in the context and how that
    // row is searched. For pipe 31 the context's pipeKey is 3 when networked and 31 otherwise; the
    // run is 1 either way.
    context.network = section.read(ombrel::qor::IPServ) == 1;
    context.number = std::uint32_t(pipeKey / 10);
    context.run = pipeKey % 10;
    context.pipeKey = context.network ? pipeKey / 10 : pipeKey;
    adapter::readSectionItems(context, section, today);
    const std::optional<adapter::IdentRow> row = identRowOf(live, pipeKey, context.network, selected);
    if (!row)
        return std::nullopt;
    adapter::applyIdentRow(context, *row);
    // Taken once section and row are both applied, and before the context is moved from, as it
    // needs the contract hour.
    const ConfigChange change = configChangeOf(section, context.contractHour);
    return PipeStorage(pipeKey, std::move(context), change);
}

int PipeStorage::firmwareAt(QDate rowDate) const
{
    return change_.precedesDay(rowDate) ? change_.oldFirmwareVersion : identity_.firmware;
}

const PipeStorage::RouteFacts &PipeStorage::factsOf(char letter, QDate rowDate) const
{
    // The date matters only through the firmware it selects, so the days on one side of a
    // configuration change share an entry.
    const int firmware = firmwareAt(rowDate);
    for (const RouteFacts &facts : facts_) {
        if (facts.letter == letter && facts.firmware == firmware)
            return facts;
    }
    // A copy takes the letter and the older firmware; identity_ must keep the current one.
    adapter::PacketContext context = identity_;
    context.letter = letter;
    context.firmware = firmware;
    RouteFacts facts{letter, firmware, std::nullopt, std::nullopt};
    // Without a route both facts stay empty, and that answer is kept too. A route without a volume
    // rule gives a table but no unit.
    if (const adapter::Route *route = adapter::chooseRoute(context)) {
        facts.table = adapter::routeTable(*route, context);
        if (const std::optional<adapter::VolumeRule> rule = adapter::volumeRule(*route, letter))
            facts.unit = adapter::period::storedInThousands(*rule, context) ? StoredUnit::ThousandCubicMetres
                                                                            : StoredUnit::CubicMetres;
    }
    // The reference points into a vector that may move when it grows, so it must not be held
    // across another call; the callers here copy one member at once.
    return facts_.emplace_back(std::move(facts));
}

std::optional<QString> PipeStorage::liveTable(char letter, QDate rowDate) const
{
    return factsOf(letter, rowDate).table;
}

std::optional<QString> PipeStorage::dailyAlarmTable(QDate rowDate) const
{
    return liveTable('L', rowDate);
}

std::optional<StoredUnit> PipeStorage::volumeUnit(char letter, QDate rowDate) const
{
    return factsOf(letter, rowDate).unit;
}

std::optional<double> PipeStorage::cubicMetresPerStored(char letter, QDate rowDate) const
{
    const std::optional<StoredUnit> unit = volumeUnit(letter, rowDate);
    if (!unit)
        return std::nullopt;
    // A stored 2.5 in thousands gives 2.5 × 1000 = 2500 m3.
    return *unit == StoredUnit::ThousandCubicMetres ? 1000.0 : 1.0;
}

std::optional<PipeRows> pipeRowsIn(int pipeKey, bool ipServed, const tables::FieldList &fields)
{
    if (!ipServed)
        return PipeRows{pipeKey, std::nullopt};
    const bool hasNitka = std::any_of(fields.begin(), fields.end(), [](const tables::FieldDef &field) {
        return field.name.compare(kNitka, Qt::CaseInsensitive) == 0;
    });
    if (!hasNitka)
        return std::nullopt;
    return PipeRows{pipeKey / 10, pipeKey % 10};
}

std::optional<PipeRows> PipeStorage::rowsIn(const tables::FieldList &fields) const
{
    return pipeRowsIn(pipeKey_, ipServed(), fields);
}

std::optional<PipeRows> PipeStorage::rowsIn(const tables::Database &database, const QString &table) const
{
    // Answers without reading the table's fields, which matter only for the run of an IP-served
    // pipe.
    if (!ipServed())
        return PipeRows{pipeKey_, std::nullopt};
    return rowsIn(database.fields(table));
}

PipeStorages::PipeStorages(ombrel::Ombrel ini, tables::Database live, QDate today,
                           std::optional<SelectedIdentRow> selected)
    : ini_(std::move(ini)), live_(std::move(live)), today_(today), selected_(std::move(selected))
{
}

const PipeStorage *PipeStorages::of(int pipeKey) &
{
    auto found = read_.find(pipeKey);
    if (found == read_.end()) {
        const SelectedIdentRow *selected = selected_ ? &*selected_ : nullptr;
        // An empty result is stored as well, so a pipe without section or row is not read twice.
        // If the read throws, nothing is stored and the next call tries again. Map elements do not
        // move, so pointers handed out earlier survive later insertions.
        found = read_.emplace(pipeKey, PipeStorage::read(ini_, live_, pipeKey, today_, selected)).first;
    }
    return found->second ? &*found->second : nullptr;
}

QString storedRowsMark(const PipeStorage &pipe, const tables::Database &live, char letter, QDate today)
{
    if (!QByteArrayView("drhkp").contains(letter))
        return {};
    const std::optional<QString> table = pipe.liveTable(letter, today);
    if (!table || !live.exists(*table))
        return {};
    const tables::FieldList fields = live.fields(*table);
    const auto dat = std::find_if(fields.begin(), fields.end(), [](const tables::FieldDef &field) {
        return field.name.compare(QLatin1String("Dat"), Qt::CaseInsensitive) == 0;
    });
    const std::optional<PipeRows> rows = pipe.rowsIn(fields);
    if (!rows || dat == fields.end())
        return {};
    // An empty period leaves the pipe's own condition alone, so the count covers all its rows in
    // the table.
    const SqlFilter filter = rows->within(SqlFilter());
    tables::Query mark(live,
                       QStringLiteral("SELECT COUNT(*) AS n, MAX(\"%1\") AS latest FROM {%2} WHERE ").arg(dat->name, *table) +
                           filter.whereSql(),
                       filter.parameters());
    mark.open();
    // An aggregate without grouping yields one row even when nothing matches, so the mark then
    // starts with "0|" and differs from the empty mark of a missing table.
    return mark.field(u"n").asString() + QLatin1Char('|') + mark.field(u"latest").asString();
}

} // namespace qm::viewer
