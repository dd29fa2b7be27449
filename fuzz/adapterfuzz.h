#pragma once

// What the fuzzers of the adapter's decoders share: tables in scratch folders and
// alerts that go nowhere.
#include "adapter/core/alerts.h"
#include "fuzz/scratch.h"
#include "platform/tables/database.h"
#include "platform/tables/holder.h"

#include <memory>

namespace qm::fuzz {

// A database in a scratch folder whose table files stay open from one input to the
// next: opening a table and the checkpoint of its log when it closes cost more than
// decoding a record.
inline tables::Database heldTables(const QString &name)
{
    tables::Options options;
    options.holder = std::make_shared<tables::TableHolder>(
        tables::TableHolder::Timing{std::chrono::hours(24), std::chrono::milliseconds(20)});
    return tables::Database(scratchFolder(name), options);
}

class SilentAlerts : public adapter::Alerts {
  public:
    void flowOutOfBounds(const adapter::FlowViolation &) override {}
    void watchedAlarm(const adapter::WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void tableMadeAnew(const QString &, const QString &) override {}
    void chromatographStatus(const QStringList &) override {}
};

} // namespace qm::fuzz
