/*
 * Brings the VvodPlot of a Cosvari run into line with the density input its packet announces.
 */
#include "adapter/decoders/densityinput.h"

#include "common/device.h"

namespace qm::adapter::daily {

namespace {

constexpr int kNoInput = 0;
constexpr int kInput = 1;

} // namespace

void VvodPlotUpkeep::run(PacketContext &context, PacketTables &tables)
{
    if (context.network || context.family != int(FamilyCode::Cosvari))
        return;
    tables::Table &ident = tables.open(QStringLiteral("ident"));
    // A pipe without an ident row is passed over; none is added.
    if (!ident.locate(QStringLiteral("N_QorNit"), context.pipeKey))
        return;
    const int stored = ident.field(QStringLiteral("VvodPlot")).asInt();
    // A stored 2 stays 2 whether or not the packet has density input.
    const int wanted =
        context.densityInput ? (stored == kNoInput ? kInput : stored) : (stored == kInput ? kNoInput : stored);
    // Spares ident an edit and a post when nothing changes.
    if (wanted == stored)
        return;
    ident.edit();
    ident.field(QStringLiteral("VvodPlot")).setInt(wanted);
    ident.post();
}

} // namespace qm::adapter::daily
