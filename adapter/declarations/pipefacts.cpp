/*
 * Fills a packet's context from two sources: the flow computer's section of ombrel.ini and the
 * pipe's row of the ident table. Section items are gathered into a plain value first and applied
 * to the context afterwards; ident rows are likewise copied out of the table before use. Both
 * sources can set the family, so order matters: applyIdentRow overwrites what the section's type
 * gave, while the Delvane flag comes from the type alone. Identification packets take the device
 * from the section instead and report whether a family was found.
 */
#include "adapter/declarations/pipefacts.h"

#include "common/device.h"

#include <QVariant>

namespace qm::adapter {

namespace {

namespace key = ombrel::qor;

constexpr int kTarvenixCalcBit = 0x80;

int code(FamilyCode family)
{
    return static_cast<int>(family);
}

// The family that `type` names for every packet; the Tarvenix types and "Pelmark"
// name one only for identification packets. Type texts compare without case, as
// the scanner and the configuration program read them.
void applyType(PacketContext &context, const QString &type)
{
    // The flag is set on every call, but the family only when the type names one here; otherwise
    // the context keeps the family it had. Delvane, Mirelda and Pendrel share one family code, so
    // the flag is what still tells a Delvane apart.
    const DeviceType device = deviceTypeFromText(type);
    context.delvane = device == DeviceType::Delvane;
    if (context.delvane || device == DeviceType::Mirelda || device == DeviceType::Pendrel)
        context.family = code(FamilyCode::MireldaProtocol);
    else if (device == DeviceType::Cosvari)
        context.family = code(FamilyCode::Cosvari);
}

bool isTarvenixType(DeviceType device)
{
    return device == DeviceType::Tarvenix || device == DeviceType::Quindle || device == DeviceType::Brastow;
}

int intField(const tables::Table &table, const char *name)
{
    // The field is looked up by name first, because tables of an older layout may lack it.
    const int index = table.fieldIndex(QLatin1StringView(name));
    return index < 0 ? 0 : table.field(index).asInt();
}

// -1 for a blank field and for one the layout lacks: either differs from any value
// written.
int flagField(const tables::Table &table, const char *name)
{
    const int index = table.fieldIndex(QLatin1StringView(name));
    return index < 0 || table.field(index).isNull() ? -1 : table.field(index).asInt();
}

// Leaves KontrH invalid; currentIdentRow fills it in.
RunFlags runFlagsOf(const tables::Table &ident)
{
    RunFlags flags;
    for (std::size_t unit = 0; unit < kRunUnitFields.size(); ++unit)
        flags.units[unit] = flagField(ident, kRunUnitFields[unit]);
    flags.TypDavl = flagField(ident, "TypDavl");
    flags.Schet = flagField(ident, "Schet");
    return flags;
}

} // namespace

IdentRow currentIdentRow(const tables::Table &ident)
{
    IdentRow row;
    row.TypeTV = intField(ident, "TypeTV");
    row.TypDan = intField(ident, "TypDan");
    row.NPlat = intField(ident, "NPlat");
    row.Period = intField(ident, "Period");
    row.KontrH = ident.field(QStringLiteral("KontrH")).asTime();
    // Filled by position: the order must follow the declaration of IdentItems, and since all
    // members are int a swap would compile unnoticed.
    row.items = {intField(ident, "Kondens"), intField(ident, "Rasch"), intField(ident, "Algoritm"),
                 intField(ident, "B153"),    intField(ident, "B163"),  intField(ident, "Nak"),
                 intField(ident, "Schet")};
    row.runFlags = runFlagsOf(ident);
    // The same contract hour is kept twice, once for the context and once among the flags that are
    // compared as a whole.
    row.runFlags.KontrH = row.KontrH;
    return row;
}

SectionItems sectionItems(const QorSection &section, int run, QDate today)
{
    SectionItems items;
    // Names are read for all three runs, numbered from 1 and stored from 0, whereas isQ and Ultr
    // below are read for the given run only.
    for (int k = 1; k <= 3; ++k)
        items.runNames[std::size_t(k - 1)] = section.read(key::run, k);
    items.b65 = section.read(key::b65);
    items.chromatographType = section.read(key::typ_chrom);
    items.directAndReverseVolumes = section.read(key::ostrev) == 1;
    items.runCountsQ = section.read(key::isQ, run) == 1;
    items.runUltrasonic = section.read(key::Ultr, run) == 1;
    items.configurationDate = configurationDate(section, today);
    items.start = pipeStart(section, today);
    items.indexBase = indexBase(section.read(key::nPlat));
    items.newConfiguration = section.read(key::newCnf) == 1;
    items.type = section.read(key::type);
    return items;
}

void applySectionItems(PacketContext &context, const SectionItems &items)
{
    // Assigns only the base part of the context: every section item is replaced, and the packet's
    // own fields such as letter, run and data stay.
    static_cast<SectionItems &>(context) = items;
    applyType(context, items.type);
}

void readSectionItems(PacketContext &context, const QorSection &section, QDate today)
{
    applySectionItems(context, sectionItems(section, context.run, today));
}

bool readIdentificationItems(PacketContext &context, const QorSection &section)
{
    const QString type = section.read(key::type);
    // Cleared first because applyType leaves the family alone for a type it does not know; without
    // this an earlier value would make the result true.
    context.family = kNoFamily;
    applyType(context, type);
    const DeviceType device = deviceTypeFromText(type);
    if (isTarvenixType(device)) {
        // A first byte of 0x85 has bit 7 set and gives TarvenixCalc, 0x05 gives Tarvenix; so does
        // an empty packet, whose first byte must not be read.
        const bool calculates = !context.data.isEmpty() && (std::uint8_t(context.data[0]) & kTarvenixCalcBit);
        context.family = code(calculates ? FamilyCode::TarvenixCalc : FamilyCode::Tarvenix);
    } else if (device == DeviceType::Pelmark) {
        context.family = code(FamilyCode::PelmarkController);
    }
    context.firmware = section.read(key::nVersPO);
    context.board = section.read(key::nPlat);
    context.periodMinutes = section.read(key::tacc);
    // Clamped so that QTime stays valid: 25 becomes 23 and -1 becomes 0.
    context.contractHour = QTime(qBound(0, section.read(key::KontrH), 23), 0);
    return context.family != kNoFamily;
}

std::optional<IdentRow> findIdentRow(tables::Table &ident, int pipeKey)
{
    // Moves the table to the row found, which currentIdentRow then reads.
    if (!ident.locate(QStringLiteral("N_QorNit"), pipeKey))
        return std::nullopt;
    return currentIdentRow(ident);
}

std::optional<IdentRow> findIdentRow(tables::Table &ident, int serial, int run)
{
    if (!ident.locate(QStringLiteral("N_QorNit"), serial, QStringLiteral("Nitka"), run))
        return std::nullopt;
    return currentIdentRow(ident);
}

void applyIdentRow(PacketContext &context, const IdentRow &row)
{
    const IdentDevice device = identDevice(row.TypeTV, row.TypDan, row.NPlat);
    context.family = device.family;
    context.firmware = device.dataVersion;
    context.board = device.board;
    const bool cosvari = row.TypeTV == code(FamilyCode::Cosvari);
    context.periodMinutes = row.Period;
    const bool tarvenix = row.TypeTV == code(FamilyCode::Tarvenix) || row.TypeTV == code(FamilyCode::TarvenixCalc);
    // For hourly packets of these two families a period of 0 or above a day's 1440 minutes is
    // replaced by 60; 1440 itself is kept. Other letters and families take the stored period as it
    // is.
    if (context.letter == 'h' && tarvenix && (row.Period == 0 || row.Period > 1440))
        context.periodMinutes = 60;
    // A blank contract hour counts as midnight, since an invalid time would make every record
    // dated by the contract hour unreadable.
    context.contractHour = row.KontrH.isValid() ? row.KontrH : QTime(0, 0);
    context.ident = row.items;
    context.densityInput = cosvari && context.hint == 1;
}

} // namespace qm::adapter
