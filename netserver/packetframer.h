#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <cstdint>
#include <optional>

namespace qm::netserver {

// Collects framed device packets from a byte stream, one at a time, with the
// clock passed in by the caller.
//
// A frame starts with the start byte and 'R'; the length field (bytes 4..5) must
// lie within 34..1400, or the 6 bytes are dropped; a frame whose CRC fails is
// dropped. Bytes before a start byte are dropped one by one. Once two bytes of a
// frame are in, a gap longer than the byte-gap allowance drops the partial frame.
//
// A connection must complete a good frame within the silence time, counted from
// the start and from each restart(): dropped frames and dripping bytes do not
// keep it open.
class PacketFramer {
  public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = std::chrono::milliseconds;

    PacketFramer(std::uint8_t startByte, Duration byteGap, Duration silence, TimePoint now);

    struct Step {
        qsizetype consumed = 0;
        std::optional<QByteArray> frame; // a complete frame whose CRC checks
    };

    // Takes bytes that arrived at `now`, up to the end of the first good frame;
    // the caller feeds the rest after it has dealt with that frame.
    Step feed(QByteArrayView bytes, TimePoint now);

    // When no bytes came: drops a partial frame whose last byte is older than the
    // gap allowance. True when the silence time has run out.
    bool silent(TimePoint now);

    // When the framer next needs a look without new bytes.
    TimePoint nextCheck() const;

    // After a good frame was dealt with: collection and silence start again now.
    void restart(TimePoint now, Duration silence);

    // Bytes of the current frame collected so far.
    qsizetype collected() const { return buffer_.size(); }
    // While a frame is being collected: when the first frame since the start or the
    // last restart() began. A frame dropped and begun again keeps that time, so
    // that starting frame after frame never makes a message look new.
    std::optional<TimePoint> receivingSince() const;
    // When the last bytes came; the start or the last restart() before any.
    TimePoint lastByte() const { return lastByte_; }

    // What was dropped so far, for the log.
    struct Drops {
        qsizetype garbage = 0; // bytes before a start byte
        int badLength = 0;     // length fields outside 34..1400
        int badCrc = 0;
        int stalled = 0;       // partial frames whose bytes stopped coming

        bool any() const { return garbage + badLength + badCrc + stalled > 0; }
    };
    const Drops &drops() const { return drops_; }

  private:
    void take(std::uint8_t byte);
    void dropPartial() { buffer_.clear(); }
    void dropStalled();
    bool gapPassed(TimePoint now) const;

    std::uint8_t startByte_;
    Duration byteGap_;
    TimePoint silenceDeadline_;
    TimePoint lastByte_;
    std::optional<TimePoint> firstFrameBegan_;
    QByteArray buffer_;
    int expected_ = 0; // the length field, once it is in
    Drops drops_;
};

} // namespace qm::netserver
