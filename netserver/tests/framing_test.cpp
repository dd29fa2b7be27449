/*
 * Checks how PacketFramer cuts a byte stream into device messages and how DevicePacket builds
 * messages and replies. The framer gets its time as an argument, so the tests move the clock by
 * adding to a start time and do not wait. Most framing tests build input with messageOfLength and
 * compare the frames that come out; the timing tests also ask silent() and nextCheck() one
 * millisecond past a limit. The DevicePacket tests compare replies byte by byte, so they pin down
 * the layout that goes over the line.
 */
#include "netserver/packetframer.h"

#include "common/crc16.h"
#include "common/devicepacket.h"

#include <QList>

#include <gtest/gtest.h>

#include <optional>

namespace qm::netserver {
namespace {

using namespace std::chrono_literals;
using Clock = PacketFramer::Clock;

constexpr auto kGap = 300ms;
constexpr auto kSilence = 120s;

// A device message of exactly `length` bytes with a sound CRC (also for lengths
// the framing refuses).
QByteArray messageOfLength(int length, std::uint32_t serial = 70001)
{
    // A message without payload has 34 bytes. Taking off the 2 CRC bytes leaves the header of 32,
    // which is then filled up, or for length 33 cut to 31, before a new CRC is added.
    QByteArray frame = *DevicePacket::buildMessage({45, 26, 1, serial, 7}, QByteArray());
    frame.chop(2);
    frame.resize(length - 2, '\x5A');
    // The length goes in low byte first, 1401 as 0x79 0x05, and before the CRC is computed, since
    // the CRC covers it.
    frame[4] = char(length & 0xFF);
    frame[5] = char(length >> 8);
    AppendCrc16(frame);
    return frame;
}

// Feeds the bytes at one moment, as often as frames come out; every frame found.
QList<QByteArray> feedAll(PacketFramer &framer, QByteArray bytes, Clock::time_point at)
{
    QList<QByteArray> frames;
    while (!bytes.isEmpty()) {
        // feed stops after a complete frame, so the bytes it did not consume are offered again.
        // The loop ends only if each step consumes something.
        const PacketFramer::Step step = framer.feed(bytes, at);
        bytes.remove(0, step.consumed);
        if (step.frame)
            frames.append(*step.frame);
    }
    return frames;
}

TEST(PacketFramer, FramesOnlyWhatTheFramingRulesAccept)
{
    const QByteArray good = messageOfLength(40);
    QByteArray badCrc = good;
    // One flipped bit inside the header leaves start bytes and length intact, so the CRC alone can
    // give the message away.
    badCrc[20] = char(badCrc[20] ^ 1);
    // In the case with a doubled 0x96 the second one is used up as the byte that should have been
    // 'R'. The first message is lost with it and only the second copy comes out.
    const struct {
        const char *name;
        QByteArray stream;
        QList<QByteArray> frames;
    } cases[] = {
        {"length 34, header and CRC only", messageOfLength(34), {messageOfLength(34)}},
        {"length 1400", messageOfLength(1400), {messageOfLength(1400)}},
        {"length 33 is dropped", messageOfLength(33), {}},
        {"length 1401 is dropped", messageOfLength(1401), {}},
        {"length 33, then a message", messageOfLength(33) + good, {good}},
        {"garbage before the start byte", QByteArray("\x01\x02R\x69\xFF", 5) + good, {good}},
        {"0x96 0x96 'R' is no start", QByteArray(1, '\x96') + good + good, {good}},
        {"start byte without 'R'", QByteArray("\x96\x00", 2) + good, {good}},
        {"bad CRC", badCrc + good, {good}},
        {"two messages in one read", good + messageOfLength(34), {good, messageOfLength(34)}},
    };
    for (const auto &c : cases) {
        // Each case gets its own framer, so bytes left over from one stream cannot reach the next.
        PacketFramer framer(DevicePacket::kDeviceStart, kGap, kSilence, Clock::now());
        EXPECT_EQ(feedAll(framer, c.stream, Clock::now()), c.frames) << c.name;
    }
}

TEST(PacketFramer, StopsAtTheEndOfAFrameAndTakesByteByByteReads)
{
    const QByteArray first = messageOfLength(50);
    const QByteArray second = messageOfLength(34);
    const auto t0 = Clock::now();
    PacketFramer framer(DevicePacket::kDeviceStart, kGap, kSilence, t0);
    // Of the 84 bytes offered, 50 are consumed. The rest is not kept by the framer, which is why
    // the second message can be fed again from its first byte.
    const PacketFramer::Step step = framer.feed(first + second, t0);
    EXPECT_EQ(step.consumed, first.size());
    EXPECT_EQ(step.frame, first);

    QList<QByteArray> frames;
    for (const char byte : second) {
        if (const auto frame = framer.feed(QByteArray(1, byte), t0).frame)
            frames.append(*frame);
    }
    EXPECT_EQ(frames, QList<QByteArray>{second});
}

TEST(PacketFramer, AGapLongerThanTheAllowanceDropsThePartialMessage)
{
    const QByteArray message = messageOfLength(60);
    const auto t0 = Clock::now();
    // The limit itself is still allowed: 300 ms keeps the message, 301 ms drops it. The gap counts
    // from the second byte on, so a lone start byte outlasts 800 ms.
    const struct {
        const char *name;
        std::chrono::milliseconds pause;
        qsizetype splitAt;
        bool framed;
    } cases[] = {
        {"pause of the allowance itself", kGap, 30, true},
        {"pause past the allowance", kGap + 1ms, 30, false},
        {"pause past the allowance after two bytes", kGap + 1ms, 2, false},
        {"after one byte only silence counts", kGap + 500ms, 1, true},
    };
    for (const auto &c : cases) {
        PacketFramer framer(DevicePacket::kDeviceStart, kGap, kSilence, t0);
        EXPECT_FALSE(framer.feed(message.left(c.splitAt), t0).frame);
        EXPECT_EQ(framer.feed(message.mid(c.splitAt), t0 + c.pause).frame.has_value(), c.framed) << c.name;
    }

    // Found by the clock alone, when no byte comes.
    PacketFramer framer(DevicePacket::kDeviceStart, kGap, kSilence, t0);
    framer.feed(message.left(10), t0);
    // The check is due 1 ms after the allowance because a gap of exactly 300 ms is still good.
    EXPECT_EQ(framer.nextCheck(), t0 + kGap + 1ms);
    // The connection is not silent yet, as 120 s have not passed. collected() takes no time, so
    // the partial message must already have been dropped when it is asked.
    EXPECT_FALSE(framer.silent(t0 + kGap + 1ms));
    EXPECT_EQ(framer.collected(), 0);
    // The rest of the message alone is no message; a new one is.
    EXPECT_EQ(feedAll(framer, message.mid(10) + message, t0 + kGap + 2ms), QList<QByteArray>{message});
}

TEST(PacketFramer, AConnectionThatCompletesNoMessageGoesSilentEvenWhenItDrips)
{
    const auto t0 = Clock::now();
    PacketFramer framer(DevicePacket::kDeviceStart, kGap, kSilence, t0);
    // A byte every 100 ms: garbage, then bytes of a message that never ends.
    const QByteArray drip = QByteArray("\x01\x02") + messageOfLength(1400).left(600);
    auto at = t0;
    // The 602 bytes take 60.2 s and no gap comes near 300 ms, so the gap rule does not step in.
    // Bytes alone must not extend the silence time, which still runs from t0.
    for (const char byte : drip) {
        at += 100ms;
        if (at > t0 + kSilence)
            break;
        framer.feed(QByteArray(1, byte), at);
        EXPECT_FALSE(framer.silent(at));
    }
    EXPECT_TRUE(framer.silent(t0 + kSilence + 1ms));

    // A complete message and restart() give it the silence time again.
    PacketFramer served(DevicePacket::kDeviceStart, kGap, kSilence, t0);
    EXPECT_TRUE(served.feed(messageOfLength(34), t0 + 100s).frame);
    // The new wait of 60 s runs from the restart at 100 s, so the limit moves from 120 s to 160 s
    // after t0.
    served.restart(t0 + 100s, 60s);
    EXPECT_FALSE(served.silent(t0 + kSilence + 1ms));
    EXPECT_TRUE(served.silent(t0 + 160s + 1ms));
    EXPECT_EQ(served.nextCheck(), t0 + 160s + 1ms);
}

TEST(DevicePacket, ReplyWithoutATask)
{
    const QByteArray message = *DevicePacket::buildMessage({45, 26, 2, 0x01020304, 9}, QByteArray(76, '\x02'));
    // The reply keeps the first 32 bytes of the message and drops its payload. Start byte, length
    // and byte 31 are then replaced, and the CRC comes last because it covers them.
    QByteArray expected = message.left(32);
    expected[0] = '\x69';
    expected[4] = 34;
    expected[5] = 0;
    expected[31] = 0;
    AppendCrc16(expected);
    EXPECT_EQ(DevicePacket::buildReply(message), expected);
    // The same bytes written out, CRC included.
    EXPECT_EQ(DevicePacket::buildReply(message).toHex(),
              "6952000022002d1a020403020100090000000000000000000000000000000000d5f8");
    EXPECT_TRUE(HasValidCrc16(expected));
}

TEST(DevicePacket, ReplyWithATaskBlock)
{
    const QByteArray message = *DevicePacket::buildMessage({45, 26, 0, 1005, 9}, QByteArray());
    // The block is the code 3, the length 6 low byte first, and the three bytes of the time, also
    // low byte first.
    const QByteArray day("\x03\x06\x00\xA0\x1F\x0A", 6); // read the day of DeviceMinutes 0x0A1FA0
    const QByteArray reply = DevicePacket::buildReply(message, day);
    // 34 bytes of a plain reply plus the block of 6. The block stands between byte 31, which is 1
    // when a task follows, and the CRC.
    ASSERT_EQ(reply.size(), 40);
    EXPECT_EQ(std::uint8_t(reply[0]), 0x69);
    EXPECT_EQ(reply.mid(1, 3), message.mid(1, 3));
    EXPECT_EQ(DevicePacket::lengthField(reply), 40);
    EXPECT_EQ(reply.mid(6, 25), message.mid(6, 25));
    EXPECT_EQ(reply[31], '\1');
    EXPECT_EQ(reply.mid(32, 6), day);
    EXPECT_TRUE(HasValidCrc16(reply));
}

TEST(DevicePacket, HeaderFieldsAndMessageLimits)
{
    const DevicePacket::Header header{45, 26, 2, 99999999, 17};
    // 124 bytes of payload and 34 of frame make 158. That is above 127, so the length would come
    // out wrong if its byte were read as signed.
    const QByteArray message = *DevicePacket::buildMessage(header, QByteArray(124, '\x01'));
    EXPECT_EQ(message.size(), 158);
    EXPECT_EQ(DevicePacket::lengthField(message), 158);
    EXPECT_EQ(std::uint8_t(message[0]), 0x96);
    EXPECT_EQ(message[1], 'R');
    const DevicePacket::Header read = DevicePacket::headerOf(message);
    EXPECT_EQ(read.firmware, 45);
    EXPECT_EQ(read.board, 26);
    EXPECT_EQ(read.line, 2);
    EXPECT_EQ(read.serial, 99999999u);
    EXPECT_EQ(read.model, 17);
    // 1366 + 34 = 1400 is the longest message; one byte more and buildMessage returns nothing.
    EXPECT_TRUE(DevicePacket::buildMessage(header, QByteArray(1366, '\0')));
    EXPECT_FALSE(DevicePacket::buildMessage(header, QByteArray(1367, '\0')));
}

} // namespace
} // namespace qm::netserver
