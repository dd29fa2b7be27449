#pragma once

#include "adapter/intake/decoder.h"

// The density input of a Cosvari pipe as its daily, operative and hourly packets
// announce it (long records, packet hint 1), kept in the run's ident VvodPlot: 0
// becomes 1 when the packet has density input, 1 becomes 0 when it has none; the
// other input variants stay as they are.
namespace qm::adapter::daily {

class VvodPlotUpkeep : public PacketStep {
  public:
    void run(PacketContext &context, PacketTables &tables) override;
};

} // namespace qm::adapter::daily
