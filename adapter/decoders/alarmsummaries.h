#pragma once

#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"

// The monthly records (Month, Month18, Month45 into `month`) and the daily alarm
// summaries (Day_alarm, Day_alarm36, Day_alarm38, Day_alarm45, Day_alarmCS, and
// Day_alarmZMC for network records) of family 2 and Cosvari devices: one row per
// record. A record without a valid date and time is refused alone: the rows of the
// packet's other records stay and the packet is answered "not stored".
//
//   registerAlarmSummaryDecoders(decoders, twins);
namespace qm::adapter {

void registerAlarmSummaryDecoders(Decoders &decoders, FoxProTwins &twins);

// Before a daily alarm summary packet writes sutavar38: the table is brought back
// or made when missing, and an older one gains Index (and Nitka, but for
// Day_alarm45) when it lacks them.
class DailyAlarmFields final : public PacketStep {
  public:
    void prepare(PacketContext &context, const LiveStore &store) override;
};

} // namespace qm::adapter
