#include "adapter/decoders/networkident.h"

#include "adapter/decoders/dailylayouts.h"

namespace qm::adapter {

namespace {

const char *const kUnitFields[] = {"EdVal", "EdPer", "EdDavl", "EdTemp", "EdAtmd", "EdViz"};

} // namespace

void updateRunIdent(PacketTables &tables, const PacketContext &context, std::uint8_t flags,
                    std::optional<QTime> contractHour)
{
    namespace net = daily::network;
    tables::Table &ident = tables.open(QStringLiteral("ident"));
    if (!ident.locate(QStringLiteral("N_QorNit"), context.pipeKey, QStringLiteral("Nitka"), context.run))
        return;
    ident.edit();
    const int unitSet = (flags & net::kUnitSet) ? 1 : 0;
    for (const char *field : kUnitFields)
        ident.field(QLatin1StringView(field)).setInt(unitSet);
    if (contractHour)
        ident.field(QStringLiteral("KontrH")).setTime(*contractHour);
    ident.field(QStringLiteral("TypDavl")).setInt((flags & net::kPressureType) ? 1 : 0);
    ident.field(QStringLiteral("Schet")).setInt((flags & net::kNotCounter) ? 0 : 1);
    ident.post();
}

} // namespace qm::adapter
