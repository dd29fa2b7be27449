#include "scanner/results/packetroad.h"

#include "common/captions.h"
#include "common/messages.h"
#include "common/packetanswers.h"

#include <algorithm>

namespace qm::scanner {

namespace {

constexpr int kBufferRecordBytes = BufferedScanPacket::kMaxBytes - BufferedScanPacket::kKeyBytes;

PacketFate fateOf(const winmsg::SendResult &sent)
{
    switch (sent.status) {
    case winmsg::SendStatus::Answered:
        if (sent.result == PACKET_TABLE_BUSY)
            return PacketFate::TableBusy;
        return sent.result == PACKET_STORED ? PacketFate::Stored : PacketFate::Refused;
    case winmsg::SendStatus::WindowGone:
        return PacketFate::WindowGone;
    case winmsg::SendStatus::DeadlinePassed:
        return PacketFate::Unanswered;
    }
    return PacketFate::Unanswered;
}

} // namespace

PacketRoad::PacketRoad(PacketRoadOptions options) : m_options(std::move(options)) {}

PacketRoad::Target PacketRoad::nextTarget(bool intoBuffer) const
{
    if (const winmsg::Hwnd buffer = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::PacketBuffer)))
        return {buffer, true};
    if (!intoBuffer)
        return {AdapterWindow(), false};
    return {};
}

PacketFate PacketRoad::sendPacket(const Target &target, const ScanPacket &packet) const
{
    if (!target.buffer)
        return fateOf(
            winmsg::SendCopyData(target.hwnd, packet.hint, packet.key.pack(), packet.records, m_options.sendTimeout));
    const std::optional<QByteArray> data = BufferedScanPacket::encode(packet.key, packet.records);
    if (!data)
        return PacketFate::TooLong;
    return fateOf(winmsg::SendCopyData(target.hwnd, packet.hint, SCAN_PACKET_TAG, *data, m_options.sendTimeout));
}

bool PacketRoad::pause(const StopSignal &stop) const { return stop.sleepFor(m_options.retryPause); }

PacketRoad::Attempt PacketRoad::sendNext(const RecordRun &run, int first, bool intoBuffer) const
{
    const int size = run.recordSize;
    const int left = static_cast<int>(run.records.size() / size) - first;
    Attempt attempt;
    attempt.target = nextTarget(intoBuffer);
    attempt.records = attempt.target.buffer ? std::min(left, kBufferRecordBytes / size) : left;
    if (attempt.records == 0) {
        attempt.fate = PacketFate::TooLong;
    } else if (attempt.target.hwnd != 0) {
        const std::uint32_t hint = run.hint + (run.indexed ? static_cast<std::uint32_t>(first) : 0u);
        const QByteArray records = run.records.mid(qsizetype(first) * size, qsizetype(attempt.records) * size);
        attempt.fate = sendPacket(attempt.target, {hint, run.key, records});
    }
    return attempt;
}

// A refusal may pass on a later try, and so may a packet buffer that went and
// comes back. A receiver that let the deadline pass is not asked again (that
// alone took the deadline), nor an adapter that waited out its limit for a busy
// table (the page waits for the next poll, not the channel's other computers),
// the adapter window last found does not come back, and no packet carries a
// record that is too long.
bool PacketRoad::worthAnotherTry(PacketFate fate, bool toBuffer)
{
    if (fate == PacketFate::TooLong || fate == PacketFate::Unanswered || fate == PacketFate::TableBusy)
        return false;
    return toBuffer || fate == PacketFate::Refused;
}

RunDelivery PacketRoad::Send(const RecordRun &run, bool &intoBuffer, const StopSignal &stop) const
{
    RunDelivery delivery;
    const int count = run.recordSize > 0 ? static_cast<int>(run.records.size() / run.recordSize) : 0;
    int attempts = 0;
    while (delivery.storedRecords < count) {
        const Attempt attempt = sendNext(run, delivery.storedRecords, intoBuffer);
        if (attempt.fate == PacketFate::Stored) {
            delivery.storedRecords += attempt.records;
            intoBuffer = intoBuffer || attempt.target.buffer;
            attempts = 0;
            continue;
        }
        const bool toBuffer = attempt.target.buffer || intoBuffer;
        if (!worthAnotherTry(attempt.fate, toBuffer) || ++attempts >= m_options.attempts || !pause(stop)) {
            delivery.fate = attempt.fate;
            delivery.window = QString::fromUtf16(toBuffer ? Caption::PacketBuffer : Caption::Adapter);
            return delivery;
        }
    }
    return delivery;
}

} // namespace qm::scanner
