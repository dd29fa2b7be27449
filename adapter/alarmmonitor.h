#pragma once

#include "adapter/alarmtexts.h"
#include "adapter/alerts.h"
#include "adapter/packetcontext.h"
#include "adapter/settings.h"
#include "platform/tables/database.h"

#include <functional>

// The watched alarms: when an alarm of a code in [view] Control_Avar is stored, the
// operator hears a beep and sees the alarm window, and the table ContAv in the
// working folder keeps the latest alarm of each pipe and code until the operator
// acknowledges it there.
//
//   AlarmMonitor monitor(settings, work, types, alerts, [] { QApplication::beep(); });
//   monitor.watch(context, alarm);   // by the alarm decoders, for each stored alarm
namespace qm::adapter {

class AlarmMonitor {
  public:
    AlarmMonitor(const AdapterSettings &settings, tables::Database work, tables::Database types, Alerts &alerts,
                 std::function<void()> beep);

    // Whether the code is in the watched list, which the settings notice may change.
    bool watches(int code) const;

    // For a watched code: once the packet's rows are committed, beeps, keeps the
    // alarm in ContAv (the pipe's row of the code, or a new one) and shows it in the
    // alarm window. A failure is logged by the intake and costs neither the packet
    // nor the other alarms.
    void watch(PacketContext &context, const StoredAlarm &alarm);

  private:
    void raise(const StoredAlarm &alarm);
    void keep(const WatchedAlarm &alarm) const;

    const AdapterSettings &settings_;
    tables::Database work_;
    tables::Database types_;
    Alerts &alerts_;
    std::function<void()> beep_;
};

} // namespace qm::adapter
