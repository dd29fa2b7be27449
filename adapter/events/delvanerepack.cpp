/*
 * Lets a decoder written for the shorter daily alarm record serve Delvane pipes too. The wrapper
 * owns that decoder and looks at context.delvane on each call: when it is set, the longer record
 * is demanded and a copy without the extra byte is passed on, otherwise the call goes straight
 * through.
 */
#include "adapter/events/delvanerepack.h"

namespace qm::adapter {

namespace {

constexpr int kDroppedByte = 9;

class DelvaneRepacked : public Decoder {
  public:
    explicit DelvaneRepacked(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)) {}

    int bytesRead(const PacketContext &context) const override
    {
        return context.delvane ? kDelvaneDailyAlarmBytes : decoder_->bytesRead(context);
    }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        if (!context.delvane) {
            decoder_->decode(context, record, tables);
            return;
        }
        const QByteArray repacked = repackDelvaneDailyAlarm(record.bytes());
        decoder_->decode(context, RecordCursor(repacked, 0, repacked.size()), tables);
    }

  private:
    std::unique_ptr<Decoder> decoder_;
};

} // namespace

QByteArray repackDelvaneDailyAlarm(QByteArrayView record)
{
    // first() and sliced() need their ranges inside the view, so the length is checked before
    // either runs.
    if (record.size() < kDelvaneDailyAlarmBytes)
        throw RecordTooShort(0, kDelvaneDailyAlarmBytes, record.size());
    QByteArray repacked = record.first(kDroppedByte).toByteArray();
    // Old byte 10 lands at 9: 9 bytes kept and 30 - 9 - 1 = 20 appended give 29. Input after the
    // first 30 bytes is left out.
    repacked.append(record.sliced(kDroppedByte + 1, kDelvaneDailyAlarmBytes - kDroppedByte - 1));
    return repacked;
}

std::unique_ptr<Decoder> withDelvaneRepack(std::unique_ptr<Decoder> decoder)
{
    return std::make_unique<DelvaneRepacked>(std::move(decoder));
}

} // namespace qm::adapter
