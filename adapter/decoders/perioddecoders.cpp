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

// The fields a packet's decoder writes that an older table may lack: the run of
// network records, the heat value and energy of boards 26..29.
const LayoutUpgrade *upgradeFor(const PacketContext &context, const Route &route)
{
    if (context.network)
        return &upgrades::nitka;
    const period::PeriodLayout *layout = period::layoutOf(route.decoder, context.letter);
    return layout ? layout->upgrade : nullptr;
}

class PeriodTableUpkeep : public PacketStep {
  public:
    void prepare(PacketContext &context, const LiveStore &store) override
    {
        const Route *route = chooseRoute(context);
        if (!route || !route->decoder || !route->table)
            return;
        const LayoutUpgrade *upgrade = upgradeFor(context, *route);
        if (!upgrade)
            return;
        const QString table = QString::fromLatin1(route->table);
        { // made when missing; fields are added to a closed table
            const tables::Table opened = store.openUsable(table);
        }
        store.live().upgrade(table, *upgrade);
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
