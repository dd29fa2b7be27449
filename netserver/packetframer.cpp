/*
 * Turns the bytes of a connection into whole frames with a good CRC. Bytes go through take() one
 * at a time until the length field is in, then feed() copies the rest of the frame in blocks. Both
 * the gap rule and the silence rule work on times handed in, so feed() and silent() must get the
 * same clock. A good frame does not move the silence deadline by itself; restart() does.
 */
#include "netserver/packetframer.h"

#include "common/crc16.h"
#include "common/devicepacket.h"

#include <algorithm>
#include <utility>

namespace qm::netserver {

namespace {
constexpr qsizetype kLengthComplete = DevicePacket::kLengthAt + 2;
} // namespace

PacketFramer::PacketFramer(std::uint8_t startByte, Duration byteGap, Duration silence, TimePoint now)
    : startByte_(startByte), byteGap_(byteGap), silenceDeadline_(now + silence), lastByte_(now)
{
}

PacketFramer::Step PacketFramer::feed(QByteArrayView bytes, TimePoint now)
{
    Step step;
    if (bytes.isEmpty())
        return step;
    // Must come before lastByte_ is overwritten, else a late byte would be joined to the stale
    // partial frame.
    if (gapPassed(now))
        dropStalled();
    lastByte_ = now;
    while (step.consumed < bytes.size()) {
        if (buffer_.size() < kLengthComplete) {
            take(static_cast<std::uint8_t>(bytes[step.consumed]));
            ++step.consumed;
            if (!firstFrameBegan_ && !buffer_.isEmpty())
                firstFrameBegan_ = now;
        } else {
            // Never takes bytes of the next frame: with length 40, 6 bytes collected and 100
            // waiting, it takes 34 and leaves 66.
            const qsizetype count = std::min(expected_ - buffer_.size(), bytes.size() - step.consumed);
            buffer_.append(bytes.sliced(step.consumed, count));
            step.consumed += count;
        }
        if (buffer_.size() >= kLengthComplete && buffer_.size() == expected_) {
            // Empties the collection whether the CRC holds or not, so after a bad frame the loop
            // goes on with a fresh one.
            QByteArray frame = std::exchange(buffer_, QByteArray());
            if (HasValidCrc16(frame)) {
                step.frame = std::move(frame);
                return step;
            }
            ++drops_.badCrc;
        }
    }
    return step;
}

void PacketFramer::take(std::uint8_t byte)
{
    switch (buffer_.size()) {
    case DevicePacket::kStartAt:
        if (byte == startByte_)
            buffer_.append(char(byte));
        else
            ++drops_.garbage;
        return;
    case DevicePacket::kSecondAt:
        if (byte == DevicePacket::kSecondByte) {
            buffer_.append(char(byte));
        } else {
            drops_.garbage += 2;
            dropPartial();
        }
        return;
    case kLengthComplete - 1: {
        buffer_.append(char(byte));
        const int length = DevicePacket::lengthField(buffer_);
        if (length < DevicePacket::kMinLength || length > DevicePacket::kMaxLength) {
            ++drops_.badLength;
            dropPartial();
        } else
            expected_ = length;
        return;
    }
    default:
        buffer_.append(char(byte));
        return;
    }
}

bool PacketFramer::gapPassed(TimePoint now) const
{
    return buffer_.size() >= 2 && now - lastByte_ > byteGap_;
}

void PacketFramer::dropStalled()
{
    ++drops_.stalled;
    dropPartial();
}

bool PacketFramer::silent(TimePoint now)
{
    if (gapPassed(now))
        dropStalled();
    return now > silenceDeadline_;
}

// With the last byte at 1000 ms, a gap of 500 and silence ending at 3000, the result is 1501; with
// fewer than two bytes collected, 3001.
PacketFramer::TimePoint PacketFramer::nextCheck() const
{
    // One step past a deadline, as both rules ask for "more than".
    const Duration past(1);
    if (buffer_.size() >= 2)
        return std::min(silenceDeadline_, lastByte_ + byteGap_) + past;
    return silenceDeadline_ + past;
}

std::optional<PacketFramer::TimePoint> PacketFramer::receivingSince() const
{
    return buffer_.isEmpty() ? std::nullopt : firstFrameBegan_;
}

// expected_ may stay stale, as it is read only once a new length field is in. The drop counts stay
// too and add up over the whole connection.
void PacketFramer::restart(TimePoint now, Duration silence)
{
    dropPartial();
    firstFrameBegan_.reset();
    lastByte_ = now;
    silenceDeadline_ = now + silence;
}

} // namespace qm::netserver
