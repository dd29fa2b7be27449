#pragma once

#include "scanner/channel/groupoptions.h"
#include "scanner/frames/frames.h"
#include "scanner/requests/pollhistory.h"
#include "scanner/results/packetroad.h"

#include <memory>

namespace qm::scanner {

// What a request needs beside its channel, fixed when it starts: the road of its
// records, the poll history, the [groups] options and the cycle-request dialog's
// choices as the UI held them then.
struct RequestContext {
    std::shared_ptr<PacketRoad> road;
    std::shared_ptr<CPollHistory> history; // none: nothing is stamped
    GroupOptions options;
    CycleRequestChoices cycle;
};

} // namespace qm::scanner
