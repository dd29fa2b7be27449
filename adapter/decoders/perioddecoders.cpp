#include "adapter/decoders/perioddecoders.h"

#include "adapter/declarations/dispatchtable.h"
#include "adapter/decoders/flowbounds.h"
#include "adapter/decoders/perioddecoder.h"
#include "adapter/decoders/periodlayouts.h"
#include "adapter/decoders/rourzmc.h"

#include <memory>
#include <set>
#include <string>

namespace qm::adapter {

namespace {

class PeriodTableUpkeep : public PacketStep {
  public:
    void prepare(PacketContext &context, const LiveStore &store) override
    {
        // A network record's table is opened with its run's field added by the
        // store of network records, in the one open of the packet.
        if (context.network)
            return;
        const Route *route = chooseRoute(context);
        if (!route || !route->decoder || !route->table)
            return;
        const period::PeriodLayout *layout = period::layoutOf(route->decoder, context.letter);
        if (!layout || !layout->upgrade)
            return;
        const LayoutUpgrade *const upgrades[] = {layout->upgrade};
        // One open: made when missing, its layout checked in the held file's copy.
        store.openUsable(QString::fromLatin1(route->table), upgrades, tables::Database::Position::NoRow);
    }
};

} // namespace

void registerPeriodDecoders(Decoders &decoders, const IntakeSetup &setup, PeriodDecoderParts parts)
{
    const auto check = std::make_shared<const FlowBoundCheck>(*setup.settings, setup.work, parts.alerts, parts.beep);
    std::set<std::string> names;
    for (const period::PeriodLayout &layout : period::layouts()) {
        if (names.insert(layout.decoder).second) // one decoder for the layouts of its letters
            decoders.add(layout.decoder, std::make_unique<period::PeriodDecoder>(layout.decoder, parts.twins,
                                                                                 parts.legacyFiles, check));
    }
    decoders.add(period::network::kDecoder, std::make_unique<period::RourZMC>());
    decoders.addStep("hrk", std::make_unique<PeriodTableUpkeep>());
}

} // namespace qm::adapter
