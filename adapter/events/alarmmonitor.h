#pragma once

#include "adapter/core/alerts.h"
#include "adapter/core/settings.h"
#include "adapter/declarations/packetcontext.h"
#include "adapter/events/alarmtexts.h"
#include "adapter/intake/packettables.h"
#include "platform/tables/database.h"

#include <functional>

// The watched alarms: when an alarm of a code in [view] Control_Avar is stored, the
// operator hears a beep and sees the alarm window, and the table ContAv in the
// working folder keeps the latest alarm of each pipe and code until the operator
// acknowledges it there.
//
//   AlarmMonitor monitor(settings, work, types, alerts, [] { QApplication::beep(); });
//   monitor.beginPacket(context, tables);        // before the records of a local alarm packet
//   monitor.watch(context, tables, alarm);       // by the alarm decoders, for each stored alarm
namespace qm::adapter {

class AlarmMonitor {
  public:
    AlarmMonitor(const AdapterSettings &settings, tables::Database work, tables::Database types, Alerts &alerts,
                 std::function<void()> beep);

    // Whether the code is in the watched list, which the settings notice may change.
    bool watches(int code) const;
    // Whether a local alarm packet is watched at all: the list is not empty.
    bool watchesAny(const PacketContext &context) const;

    // At the start of a watched packet: ContAv is made when missing and joins the
    // packet's tables, so that its rows are committed with the alarms. A ContAv that
    // cannot be opened fails the packet before any row is written.
    void beginPacket(const PacketContext &context, PacketTables &tables) const;

    // For a watched code of a watched packet: keeps the alarm in ContAv (the pipe's
    // row of the code, or a new one) and, once the packet's rows are committed,
    // beeps and shows it in the alarm window.
    void watch(PacketContext &context, PacketTables &tables, const StoredAlarm &alarm) const;

  private:
    // The alarm's text; texts that cannot be read are logged and left empty, so
    // that a damaged "Types" table costs no alarm.
    QString textOf(const StoredAlarm &alarm) const;

    const AdapterSettings &settings_;
    tables::Database work_;
    tables::Database types_;
    Alerts &alerts_;
    std::function<void()> beep_;
};

} // namespace qm::adapter
