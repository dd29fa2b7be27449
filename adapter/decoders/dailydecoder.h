#pragma once

#include "adapter/decoders/dailylayouts.h"
#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"

// A daily decoder of local packets: one row of the daily table per record, as its
// declared layout says, with the FoxPro twin and the older program's daily file
// where the layout keeps them.
namespace qm::adapter::daily {

class DailyDecoder : public Decoder {
  public:
    DailyDecoder(const DailyLayout &layout, FoxProTwins &twins, LegacyFiles &legacyFiles);

    int bytesRead(const PacketContext &context) const override;
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override;

  private:
    void keepLegacyDay(PacketContext &context, const RecordCursor &record, const QDateTime &start) const;
    void setEvents(tables::Table &row, const RecordCursor &record, const PacketContext &context) const;
    void setEMass(tables::Table &row, const PacketContext &context) const;

    const DailyLayout &layout_;
    FoxProTwins &twins_;
    LegacyFiles &legacyFiles_;
};

} // namespace qm::adapter::daily
