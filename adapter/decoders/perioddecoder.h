#pragma once

#include "adapter/decoders/flowbounds.h"
#include "adapter/decoders/periodlayouts.h"
#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"

#include <memory>
#include <optional>

// A decoder of periods shorter than a day: one row of the packet's table (hour1,
// rour or cykl) per record, as the layout of the packet's letter says, with the
// FoxPro twin, the older program's file of the month and the flow-bound check
// where the layout keeps them.
namespace qm::adapter::period {

class PeriodDecoder : public Decoder {
  public:
    // The check is shared by the decoders of every name.
    PeriodDecoder(const char *name, FoxProTwins &twins, LegacyFiles &legacyFiles,
                  std::shared_ptr<const FlowBoundCheck> flowCheck);

    int bytesRead(const PacketContext &context) const override;
    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override;

  private:
    // The layout of the packet's letter; throws std::logic_error when the dispatch
    // sends a letter that the decoder has none for.
    const PeriodLayout &layoutFor(const PacketContext &context) const;

    const char *name_;
    FoxProTwins &twins_;
    LegacyFiles &legacyFiles_;
    std::shared_ptr<const FlowBoundCheck> flowCheck_;
};

// The end of the period of a record that starts at `start`; nothing when the record
// holds no valid end time.
std::optional<QDateTime> periodEnd(const PeriodEnd &end, const RecordCursor &record, const QDateTime &start,
                                   int pipePeriodMinutes);

// The LegacyPeriodRecord of a stored row, built from nothing: every byte the
// layout does not set is 0.
QByteArray legacyPeriodRecord(const PeriodLayout &layout, const RecordCursor &record, const QDateTime &start,
                              const std::optional<QDateTime> &end);

} // namespace qm::adapter::period
