// The byte stream of a calling-in device as anyone may send it: whatever the
// reads, every frame found is a sound device message, each read makes progress,
// and reads of any size find the same frames as single bytes do.
#include "common/crc16.h"
#include "common/devicepacket.h"
#include "netserver/packetframer.h"

#include <QList>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using qm::netserver::PacketFramer;
namespace Packet = qm::DevicePacket;

QList<QByteArray> frames(const QByteArray &stream, qsizetype chunk)
{
    const auto now = PacketFramer::Clock::now();
    PacketFramer framer(Packet::kDeviceStart, std::chrono::milliseconds(300), std::chrono::seconds(120), now);
    QList<QByteArray> found;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        QByteArray read = stream.mid(at, chunk);
        while (!read.isEmpty()) {
            const PacketFramer::Step step = framer.feed(read, now);
            if (step.consumed <= 0 || step.consumed > read.size())
                std::abort();
            read.remove(0, step.consumed);
            if (!step.frame)
                continue;
            const QByteArray &frame = *step.frame;
            if (frame.size() < Packet::kMinLength || frame.size() > Packet::kMaxLength ||
                std::uint8_t(frame[0]) != Packet::kDeviceStart || frame[1] != Packet::kSecondByte ||
                Packet::lengthField(frame) != frame.size() || !qm::HasValidCrc16(frame))
                std::abort();
            found.append(frame);
        }
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the size of the reads.
    const qsizetype chunk = qsizetype(data[0]) * 8 + 1;
    const QByteArray stream(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (frames(stream, chunk) != frames(stream, 1))
        std::abort();
    return 0;
}
