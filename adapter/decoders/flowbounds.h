#pragma once

#include "adapter/core/alerts.h"
#include "adapter/core/settings.h"
#include "adapter/declarations/packetcontext.h"
#include "platform/tables/database.h"

#include <QDateTime>
#include <QVariant>

#include <functional>
#include <optional>

// The flow-bound check: while [view] Control_Rasx is not 0, the volume of each
// stored operative row is held against the bounds of its pipe in Granic, the limits
// table that the viewer keeps in the working folder. A violation beeps, shows the
// flow-bound window and is kept in ContRasx, whose oldest rows go so that it holds
// at most Control_Rasx rows in all.
//
//   FlowBoundCheck check(settings, adapter.databases().work, alerts, [] { QApplication::beep(); });
//   check.check(context, hour1);   // by a decoder, on the row it has just posted
namespace qm::adapter {

// The values of a stored row that a violation keeps; blank ones stay blank.
struct FlowViolationRow {
    int N_QorNit = 0;
    QDateTime Dat;
    double Rasx = 0;
    QVariant Davl;
    QVariant Temp;
    QVariant Perep;
};

// Appends the violation to ContRasx (made when missing), after deleting its first
// rows while it holds `limit` rows or more; a limit below 1 counts as 1.
void keepFlowViolation(const tables::Database &work, const FlowViolationRow &violation, int limit);

class FlowBoundCheck {
  public:
    FlowBoundCheck(const AdapterSettings &settings, tables::Database work, Alerts &alerts, std::function<void()> beep);

    // For the row `table` stands on, just posted. A violation is kept, sounded and
    // shown once the packet's rows are committed, so that a packet that fails
    // leaves no trace of it. Bounds that cannot be read (a Granic another program
    // holds, or of a damaged layout) are logged and cost the row nothing.
    void check(PacketContext &context, const tables::Table &table) const;

  private:
    const AdapterSettings &settings_;
    tables::Database work_;
    Alerts &alerts_;
    std::function<void()> beep_;
};

} // namespace qm::adapter
