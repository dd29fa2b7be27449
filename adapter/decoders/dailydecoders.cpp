#include "adapter/decoders/dailydecoders.h"

#include "adapter/decoders/dailydecoder.h"
#include "adapter/decoders/densityinput.h"
#include "adapter/decoders/sytkizmc.h"

namespace qm::adapter {

void registerDailyDecoders(Decoders &decoders, FoxProTwins &twins, LegacyFiles &legacyFiles)
{
    for (const daily::DailyLayout &layout : daily::layouts())
        decoders.add(layout.decoder, std::make_unique<daily::DailyDecoder>(layout, twins, legacyFiles));
    decoders.add(daily::network::kDecoder, std::make_unique<daily::SytkiZMC>());
    decoders.addStep("dhr", std::make_unique<daily::VvodPlotUpkeep>());
}

} // namespace qm::adapter
