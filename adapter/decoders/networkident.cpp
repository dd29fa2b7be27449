#include "adapter/decoders/networkident.h"

#include "adapter/decoders/dailylayouts.h"

namespace qm::adapter {

namespace {

// What the record's flags and contract hour make of the run's flags as they stand.
RunFlags flagsFrom(RunFlags flags, std::uint8_t bits, std::optional<QTime> contractHour)
{
    namespace net = daily::network;
    flags.units.fill((bits & net::kUnitSet) ? 1 : 0);
    if (contractHour)
        flags.KontrH = *contractHour;
    flags.TypDavl = (bits & net::kPressureType) ? 1 : 0;
    flags.Schet = (bits & net::kNotCounter) ? 0 : 1;
    return flags;
}

} // namespace

void updateRunIdent(PacketTables &tables, const PacketContext &context, std::uint8_t flags,
                    std::optional<QTime> contractHour)
{
    // A row that already holds them is not written: no write transaction on ident.
    if (context.runFlags && flagsFrom(*context.runFlags, flags, contractHour) == *context.runFlags)
        return;
    const RunFlags wanted = flagsFrom({}, flags, contractHour);
    tables::Table &ident = tables.open(QStringLiteral("ident"));
    if (!ident.locate(QStringLiteral("N_QorNit"), context.pipeKey, QStringLiteral("Nitka"), context.run))
        return;
    ident.edit();
    for (std::size_t unit = 0; unit < kRunUnitFields.size(); ++unit)
        ident.field(QLatin1StringView(kRunUnitFields[unit])).setInt(wanted.units[unit]);
    if (contractHour)
        ident.field(QStringLiteral("KontrH")).setTime(*contractHour);
    ident.field(QStringLiteral("TypDavl")).setInt(wanted.TypDavl);
    ident.field(QStringLiteral("Schet")).setInt(wanted.Schet);
    ident.post();
}

} // namespace qm::adapter
