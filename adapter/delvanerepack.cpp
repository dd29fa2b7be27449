/*
 * Lets a decoder written for the common family 2 layout serve Delvane pipes too, by wrapping it in
 * another Decoder. bytesRead and decode test the same context.delvane, so the length asked for
 * matches the layout that is then read. Records of other pipes pass through untouched.
 */
#include "adapter/delvanerepack.h"

#include <stdexcept>

namespace qm::adapter {

namespace {

class DelvaneRepacked : public Decoder {
  public:
    DelvaneRepacked(DelvaneRecord kind, std::unique_ptr<Decoder> decoder) : kind_(kind), decoder_(std::move(decoder))
    {
    }

    int bytesRead(const PacketContext &context) const override
    {
        return context.delvane ? delvaneLayout(kind_).recordBytes : decoder_->bytesRead(context);
    }

    void decode(PacketContext &context, const RecordCursor &record, PacketTables &tables) override
    {
        if (!context.delvane) {
            decoder_->decode(context, record, tables);
            return;
        }
        const QByteArray repacked = repackDelvane(kind_, record.bytes());
        // The copy is a named local, so its bytes stay alive until the inner decoder returns, even
        // if the cursor just refers to them.
        decoder_->decode(context, RecordCursor(repacked, 0, repacked.size()), tables);
    }

  private:
    DelvaneRecord kind_;
    std::unique_ptr<Decoder> decoder_;
};

} // namespace

const DelvaneLayout &delvaneLayout(DelvaneRecord kind)
{
    static constexpr DelvaneLayout dailyAlarm{30, 9};
    static constexpr DelvaneLayout statsmes{124, 69};
    static constexpr DelvaneLayout statF5P{100, 69};
    static constexpr DelvaneLayout statkor{76, 69};
    switch (kind) {
    case DelvaneRecord::DailyAlarm:
        return dailyAlarm;
    case DelvaneRecord::Statsmes:
        return statsmes;
    case DelvaneRecord::StatF5P:
        return statF5P;
    case DelvaneRecord::Statkor:
        return statkor;
    }
    // Reached by a value cast from outside the enum.
    throw std::logic_error("no such Delvane record");
}

QByteArray repackDelvane(DelvaneRecord kind, QByteArrayView record)
{
    const DelvaneLayout &layout = delvaneLayout(kind);
    if (record.size() < layout.recordBytes)
        throw RecordTooShort(0, layout.recordBytes, record.size());
    QByteArray repacked = record.first(layout.droppedByte).toByteArray();
    // For DailyAlarm, bytes 0 to 8 are kept and 30 - 9 - 1 = 20 bytes follow from byte 10 on, 29
    // in all. Bytes beyond recordBytes are left out.
    repacked.append(record.sliced(layout.droppedByte + 1, layout.recordBytes - layout.droppedByte - 1));
    return repacked;
}

std::unique_ptr<Decoder> withDelvaneRepack(DelvaneRecord kind, std::unique_ptr<Decoder> decoder)
{
    return std::make_unique<DelvaneRepacked>(kind, std::move(decoder));
}

} // namespace qm::adapter
