/*
 * Checks that encoded frames survive the trip through a FrameReader and that malformed ones stop
 * it. The helpers build frames, encodeFrame turns them into bytes, and the tests feed these in
 * pieces. After a feed, next() is called until it gives nothing, and broken() then tells a ruined
 * stream from one that just needs more bytes.
 */
#include "platform/winmsg/frame.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace qm::winmsg {
namespace {

Frame sendFrame(qsizetype dataBytes)
{
    Frame frame;
    frame.kind = FrameKind::Send;
    frame.serial = 0x01020304;
    frame.hwnd = 0xDEADBEEF;
    frame.msg = WM_COPYDATA;
    frame.wParam = 0xFFFFFFFF;
    frame.lParam = 7;
    frame.dwData = SCAN_PACKET_TAG;
    frame.data = QByteArray(dataBytes, Qt::Uninitialized);
    // Byte i is i * 31 + 7 cut to a char: 7, 38, 69 and so on. As 31 is odd, the pattern repeats
    // only after 256 bytes, so a smaller shift shows in the comparison.
    for (qsizetype i = 0; i < dataBytes; ++i)
        frame.data[i] = char(i * 31 + 7);
    return frame;
}

Frame replyFrame(std::int32_t result, ReplyStatus status)
{
    Frame frame;
    frame.kind = FrameKind::Reply;
    frame.status = status;
    frame.serial = 9;
    frame.result = result;
    return frame;
}

TEST(Frame, FramesComeBackWhateverTheReadsCutThem)
{
    // The send without data comes last, so a reader that waited for bytes after its head would
    // leave it unread.
    const std::vector<Frame> frames = {sendFrame(65536), replyFrame(-1, ReplyStatus::Answered),
                                       replyFrame(0, ReplyStatus::NoWindow), sendFrame(0)};
    QByteArray stream;
    for (const Frame &frame : frames)
        stream += encodeFrame(frame);

    // One byte at a time cuts the stream at every position; the whole stream at once puts four
    // frames into a single feed.
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), qsizetype(40), stream.size()}) {
        FrameReader reader;
        std::vector<Frame> read;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            reader.feed(stream.constData() + at, std::size_t(std::min(chunk, stream.size() - at)));
            // A feed can complete several frames, so one call of next() would not be enough.
            while (std::optional<Frame> frame = reader.next())
                read.push_back(*frame);
        }
        EXPECT_FALSE(reader.broken());
        EXPECT_EQ(read, frames) << "chunk " << chunk;
    }
}

TEST(Frame, AFrameThatBreaksTheLayoutBreaksTheReader)
{
    // The bytes are taken by value, so each case changes its own copy and the good frame stays
    // whole.
    const auto withByte = [](QByteArray bytes, int at, char value) {
        bytes[at] = value;
        return bytes;
    };
    // Only the length field at offset 36 changes and no data is added, so the reader has to refuse
    // the head by itself instead of waiting for the announced bytes.
    const auto withLength = [](QByteArray bytes, std::uint32_t length) {
        qToLittleEndian(length, bytes.data() + 36);
        return bytes;
    };
    const QByteArray send = encodeFrame(sendFrame(0));
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"magic", withByte(send, 0, 'X')},
        {"kind", withByte(send, 4, 9)},
        {"status of a send", withByte(send, 5, 1)},
        {"status of a reply", withByte(encodeFrame(replyFrame(0, ReplyStatus::Answered)), 5, 2)},
        {"reserved", withByte(send, 7, 1)},
        {"data over the bound", withLength(send, kMaxDataBytes + 1)},
        {"data in a reply", withLength(encodeFrame(replyFrame(0, ReplyStatus::Answered)), 1)},
    };
    for (const auto &c : cases) {
        FrameReader reader;
        reader.feed(c.bytes.constData(), std::size_t(c.bytes.size()));
        // An unfinished frame also gives nothing here; broken() makes the difference.
        EXPECT_FALSE(reader.next()) << c.what;
        EXPECT_TRUE(reader.broken()) << c.what;
        // Good bytes after a broken frame are not read.
        reader.feed(send.constData(), std::size_t(send.size()));
        EXPECT_FALSE(reader.next()) << c.what;
    }
}

TEST(Frame, ReaderAsksForTheRestOfAFrame)
{
    const QByteArray bytes = encodeFrame(sendFrame(1000));
    FrameReader reader;
    EXPECT_EQ(reader.wanted(), kFrameHeadBytes);
    reader.feed(bytes.constData(), 10);
    EXPECT_EQ(reader.wanted(), kFrameHeadBytes - 10);
    // Ten bytes are in already, so this feed completes the head and brings the first 10 data
    // bytes: 990 of 1000 are left.
    reader.feed(bytes.constData() + 10, kFrameHeadBytes);
    EXPECT_EQ(reader.wanted(), 1000u - 10u);
}

} // namespace
} // namespace qm::winmsg
