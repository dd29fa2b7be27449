#pragma once

// What the fuzzers of the adapter's decoders share: scratch folders for their
// tables and alerts that go nowhere.
#include "adapter/alerts.h"
#include "fuzz/scratch.h"

namespace qm::fuzz {

class SilentAlerts : public adapter::Alerts {
  public:
    void flowOutOfBounds(const adapter::FlowViolation &) override {}
    void watchedAlarm(const adapter::WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void chromatographStatus(const QStringList &) override {}
};

} // namespace qm::fuzz
