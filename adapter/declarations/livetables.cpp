/*
 * Creates the live tables from their schemas and brings older ones up to the present layout.
 * Creat() makes a table with its lookup index, and addMissingLookups() goes over the main tables
 * that already exist. Each LayoutUpgrade pairs a group of fields with one trigger field, whose
 * absence makes upgrade() add the group. Creation lets table errors through to the caller, whereas
 * upgrades and the later indexing log them and carry on. The functions at the end make local
 * tables in a separate work database.
 */
#include "adapter/declarations/livetables.h"

#include "adapter/declarations/log.h"
#include "platform/tables/error.h"

namespace qm::adapter {

namespace {

using tables::FieldType;

constexpr FieldType Long = FieldType::Long;
constexpr FieldType Short = FieldType::Short;
constexpr FieldType Float = FieldType::Float;
constexpr FieldType Alpha = FieldType::Alpha;
constexpr FieldType Timestamp = FieldType::Timestamp;

constexpr FieldSpec kIdentNetwork[] = {
    {"Nitka", Long}, {"QorType", Long}, {"b65", Long}, {"QminA", Long}, {"Vgrow", Long},
};
constexpr FieldSpec kIdentLimits[] = {{"NizP", Float}, {"VerxT", Float}, {"NizT", Float}};
constexpr FieldSpec kIdentNak[] = {{"Nak", Short}};
constexpr FieldSpec kIdentB153[] = {{"B153", Float}, {"B163", Float}};
constexpr FieldSpec kStatTsg[] = {{"U_Tsg", Float}};
constexpr FieldSpec kNitka[] = {{"Nitka", Long}};
constexpr FieldSpec kMgnovKist[] = {{"Kist", Float}};
constexpr FieldSpec kMgnovQhour[] = {
    {"Qhour", Float},    {"PQhour", Float}, {"AlarmSY", Float}, {"AlarmRY", Float},
    {"DlitAS", Long},    {"DlitBAS", Long}, {"DlitMAS", Long},  {"PAlarmSY", Float},
    {"PAlarmRY", Float}, {"PDlitAS", Long}, {"PDlitBAS", Long}, {"PDlitMAS", Long},
};
constexpr FieldSpec kMgnovTeplo[] = {
    {"CurrentHourTeploTotal", Float}, {"PrevHourTeploTotal", Float},    {"CurrentDayTeploTotal", Float},
    {"YesterdayTeploTotal", Float},   {"TotalAccumulatedTeplo", Float},
};
constexpr FieldSpec kMgnovSec05[] = {{"Sec05", Long}};
// Alpha fields state their length here; the numeric ones leave the size at its default.
constexpr FieldSpec kMgnovMarks[] = {{"PL", Alpha, 1}, {"PQ", Alpha, 1}, {"PR", Alpha, 1}};
constexpr FieldSpec kBezopNit[] = {{"Nit", Short}};
constexpr FieldSpec kSutkiTeplo[] = {
    {"Teplo", Float},  {"Energy", Float},   {"SchN", Long},       {"SchF", Float},
    {"QSU", Float},    {"QRU", Float},      {"EnergyAv", Float},  {"DlitAv", Long},
    {"DlitAv1", Long}, {"Index", Long},     {"nAv", Long},        {"SchBeg", Float},
    {"QsuEnd", Float}, {"QsuAvEnd", Float}, {"EnergyEnd", Float}, {"EnergyAvEnd", Float},
};
constexpr FieldSpec kSutkiDatEnd[] = {{"Dat_End", Timestamp}};
constexpr FieldSpec kTeploEnergy[] = {{"Teplo", Float}, {"Energy", Float}};
constexpr FieldSpec kRourTeplo[] = {{"Teplo", Float}, {"Energy", Float}, {"IndexCk", Long}, {"nCk", Long}};
constexpr FieldSpec kAlarmMarks[] = {{"Av", Alpha, 1}, {"Vm", Alpha, 1}};
constexpr FieldSpec kCalibrValues[] = {
    {"PV1", Long}, {"PV2", Long}, {"PV3", Long}, {"PV4", Long},  {"PV5", Long},  {"PV6", Long},
    {"PV7", Long}, {"PV8", Long}, {"PV9", Long}, {"PV10", Long}, {"PV11", Long},
};
constexpr FieldSpec kSutavarIndex[] = {{"Index", Long}};

bool hasField(const tables::FieldList &fields, QLatin1StringView name)
{
    for (const tables::FieldDef &field : fields) {
        // Names are compared without regard to case, so a field stored as \"NITKA\" counts as
        // \"Nitka\" and isn't added twice.
        if (field.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Leaves out fields the table already has: with Energy present and Teplo absent, kTeploEnergy
// yields Teplo alone. The order of the upgrade is kept.
tables::FieldList missingFields(const tables::FieldList &present, const LayoutUpgrade &upgrade)
{
    tables::FieldList missing;
    for (const FieldSpec &field : upgrade.fields) {
        if (!hasField(present, QLatin1StringView(field.name)))
            missing.append({QString::fromLatin1(field.name), field.type, field.size});
    }
    return missing;
}

void createLocal(const tables::Database &work, const Schema &schema)
{
    const QString name = QString::fromLatin1(schema.name);
    // An existing table is left as it is, even if its fields differ from the schema.
    if (!work.exists(name))
        work.create(name, schema.fieldList());
}

} // namespace

namespace upgrades {
// The trigger of each upgrade is also the first of its fields. It has to be among them: otherwise
// the table would still lack it after the upgrade, and the same upgrade would run again on the
// next call.
const LayoutUpgrade identNetwork{"Nitka", kIdentNetwork};
const LayoutUpgrade identLimits{"NizP", kIdentLimits};
const LayoutUpgrade identNak{"Nak", kIdentNak};
const LayoutUpgrade identB153{"B153", kIdentB153};
const LayoutUpgrade statTsg{"U_Tsg", kStatTsg};
const LayoutUpgrade nitka{"Nitka", kNitka};
const LayoutUpgrade mgnovKist{"Kist", kMgnovKist};
const LayoutUpgrade mgnovQhour{"Qhour", kMgnovQhour};
const LayoutUpgrade mgnovTeplo{"CurrentHourTeploTotal", kMgnovTeplo};
const LayoutUpgrade mgnovSec05{"Sec05", kMgnovSec05};
const LayoutUpgrade mgnovMarks{"PL", kMgnovMarks};
const LayoutUpgrade bezopNit{"Nit", kBezopNit};
const LayoutUpgrade sutkiTeplo{"Teplo", kSutkiTeplo};
const LayoutUpgrade sutkiDatEnd{"Dat_End", kSutkiDatEnd};
// Has the same trigger as sutkiTeplo but adds two fields instead of sixteen. Once either has been
// applied, Teplo is present and the other reports Current.
const LayoutUpgrade sutkiTeploF6{"Teplo", kTeploEnergy};
const LayoutUpgrade rourTeplo{"Teplo", kRourTeplo};
const LayoutUpgrade hourTeplo{"Teplo", kTeploEnergy};
const LayoutUpgrade alarmMarks{"Av", kAlarmMarks};
const LayoutUpgrade calibrValues{"PV1", kCalibrValues};
const LayoutUpgrade sutavarIndex{"Index", kSutavarIndex};
} // namespace upgrades

LiveTables::LiveTables(tables::Database database, QString password)
    : database_(std::move(database)), password_(std::move(password))
{
}

// An unknown name gives NoSchema even if such a table exists, because the schema is looked up
// first. A schema marked neverProtected overrides the caller's wish for a password, and the table
// is then created with an empty one.
LiveTables::CreatResult LiveTables::Creat(const QString &name, Protection protection) const
{
    const Schema *schema = schemaForName(name);
    if (!schema)
        return CreatResult::NoSchema;
    if (database_.exists(name))
        return CreatResult::AlreadyExists;
    const bool protect = protection == Protection::TablePassword && !schema->neverProtected;
    database_.create(name, schema->fieldList(), protect ? password_ : QString());
    // Comes after the creation, so if it throws, the table remains without its index and the next
    // Creat() reports AlreadyExists; addMissingLookups() can still add it for the tables it lists.
    addLookup(name, *schema);
    return CreatResult::Created;
}

void LiveTables::addLookup(const QString &name, const Schema &schema) const
{
    if (schema.lookup.empty())
        return;
    QStringList fields;
    for (const char *field : schema.lookup)
        fields.append(QLatin1String(field));
    database_.addIndex(name, fields);
}

void LiveTables::addMissingLookups() const
{
    for (const char *table : {"ident", "stat", "mgnov", "sutki", "sut38", "rour", "hour1", "month", "avar", "vmesh"}) {
        const QString name = QLatin1String(table);
        // The try block lies inside the loop, so a table that can't be indexed doesn't keep the
        // others from their turn.
        try {
            // The schema is dereferenced without a test, so every name in the list above must have
            // one.
            if (database_.exists(name))
                addLookup(name, *schemaForName(name));
        } catch (const tables::Error &error) {
            qCWarning(lcAdapter).noquote()
                << QStringLiteral("table %1 keeps no lookup index until the next start: %2").arg(name, error.message());
        }
    }
}

LiveTables::UpgradeResult LiveTables::upgrade(const QString &name, const LayoutUpgrade &upgrade) const
{
    try {
        const tables::FieldList present = database_.fields(name);
        // The trigger alone decides: if it is present, the table counts as Current, and other
        // fields of the group that may be lacking are not looked for.
        if (hasField(present, QLatin1StringView(upgrade.trigger)))
            return UpgradeResult::Current;
        database_.addFields(name, missingFields(present, upgrade));
        return UpgradeResult::Upgraded;
    } catch (const tables::Error &error) {
        qCWarning(lcAdapter).noquote() << QStringLiteral("table %2 lacks %1; the newer fields were not added: %3")
                                              .arg(QLatin1StringView(upgrade.trigger), name, error.message());
        return UpgradeResult::Failed;
    }
}

// Applies at most one upgrade per call. If a table lacks the fields of the first two steps, the
// first call adds the first group and returns Upgraded, and the second group waits for another
// call. A failed step also ends the chain, so later steps aren't tried on that table.
LiveTables::UpgradeResult LiveTables::upgradeFirstMissing(const QString &name,
                                                          std::initializer_list<const LayoutUpgrade *> chain) const
{
    for (const LayoutUpgrade *step : chain) {
        const UpgradeResult result = upgrade(name, *step);
        if (result != UpgradeResult::Current)
            return result;
    }
    return UpgradeResult::Current;
}

// Like the two functions below, works on the database it is given and not on the live tables; it
// sets no password and adds no lookup index.
void CreatBrow(const tables::Database &work)
{
    createLocal(work, schemas::ContRasx);
}
void CreatBrowAv(const tables::Database &work)
{
    createLocal(work, schemas::ContAv);
}
void CreatSendAv(const tables::Database &work)
{
    createLocal(work, schemas::SendAv);
}

} // namespace qm::adapter
