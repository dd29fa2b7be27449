/*
 * Turns window message frames into bytes and cuts a byte stream back into frames. Encoding writes
 * the head and the data into a single array. For decoding, FrameReader keeps its unread bytes
 * between begin_ and end_ of one buffer: reserve() and commit() add at the end, next() takes whole
 * frames from the front, and wanted() tells how much is still to be read. Once next() has rejected
 * a head, it returns nothing more.
 */
#include "platform/winmsg/frame.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace qm::winmsg {

namespace {

constexpr char kMagic[4] = {'Q', 'M', 'W', 'M'};

void put32(char *at, std::uint32_t value)
{
    qToLittleEndian(value, at);
}
std::uint32_t get32(const char *at)
{
    return qFromLittleEndian<std::uint32_t>(at);
}

bool validKind(std::uint8_t kind)
{
    return kind == std::uint8_t(FrameKind::Send) || kind == std::uint8_t(FrameKind::Post) ||
           kind == std::uint8_t(FrameKind::Reply);
}

bool validStatus(std::uint8_t kind, std::uint8_t status)
{
    // Status 1 passes only in a reply; in a send or post it breaks the reader.
    if (kind == std::uint8_t(FrameKind::Reply))
        return status == std::uint8_t(ReplyStatus::Answered) || status == std::uint8_t(ReplyStatus::NoWindow);
    return status == 0;
}

} // namespace

Message messageOf(const Frame &frame, pid_t senderPid)
{
    Message message;
    message.hwnd = frame.hwnd;
    message.msg = frame.msg;
    message.wParam = frame.wParam;
    message.lParam = frame.lParam;
    message.dwData = frame.dwData;
    message.data = frame.data;
    message.senderPid = senderPid;
    message.sent = frame.kind == FrameKind::Send;
    return message;
}

QByteArray encodeFrame(const Frame &frame)
{
    // The storage can start uninitialized because every byte is written below. Three data bytes
    // give an array of 43, with 3 stored at offset 36.
    QByteArray bytes(qsizetype(kFrameHeadBytes + frame.data.size()), Qt::Uninitialized);
    char *at = bytes.data();
    std::memcpy(at, kMagic, 4);
    at[4] = char(frame.kind);
    at[5] = char(frame.status);
    at[6] = 0;
    at[7] = 0;
    put32(at + 8, frame.serial);
    put32(at + 12, frame.hwnd);
    put32(at + 16, frame.msg);
    put32(at + 20, frame.wParam);
    put32(at + 24, frame.lParam);
    put32(at + 28, frame.dwData);
    put32(at + 32, std::uint32_t(frame.result));
    put32(at + 36, std::uint32_t(frame.data.size()));
    if (!frame.data.isEmpty())
        std::memcpy(at + kFrameHeadBytes, frame.data.constData(), std::size_t(frame.data.size()));
    return bytes;
}

// The pointer holds only until the next reserve(), which may move or reallocate the buffer.
char *FrameReader::reserve(std::size_t bytes)
{
    if (begin_ == end_)
        begin_ = end_ = 0;
    // With a buffer of 100, begin_ 60 and end_ 90, a request for 50 moves 30 bytes to the front
    // and then fits without growing.
    if (buffer_.size() - end_ < bytes && begin_ != 0) {
        // Move what is left to the front before growing.
        std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() - end_ < bytes)
        buffer_.resize(end_ + bytes);
    return buffer_.data() + end_;
}

void FrameReader::commit(std::size_t bytes)
{
    end_ += bytes;
}

void FrameReader::feed(const char *bytes, std::size_t count)
{
    std::memcpy(reserve(count), bytes, count);
    commit(count);
}

std::size_t FrameReader::wanted() const
{
    const std::size_t held = end_ - begin_;
    if (held < kFrameHeadBytes)
        return kFrameHeadBytes - held;
    // next() may not have checked this length yet, so it is capped to keep a bad head from asking
    // for a huge buffer. Ten bytes held give 30 wanted; a bare head that announces 100 data bytes
    // gives 100.
    const std::size_t length = std::min<std::size_t>(get32(buffer_.data() + begin_ + 36), kMaxDataBytes);
    return held < kFrameHeadBytes + length ? kFrameHeadBytes + length - held : 0;
}

std::optional<Frame> FrameReader::next()
{
    if (broken_ || end_ - begin_ < kFrameHeadBytes)
        return std::nullopt;
    const char *at = buffer_.data() + begin_;
    const auto kind = std::uint8_t(at[4]);
    const auto status = std::uint8_t(at[5]);
    const std::uint32_t length = get32(at + 36);
    // The head is judged as soon as its 40 bytes are in, so a bad length is refused instead of
    // waited for.
    if (std::memcmp(at, kMagic, 4) != 0 || !validKind(kind) || !validStatus(kind, status) || at[6] != 0 || at[7] != 0 ||
        length > kMaxDataBytes || (length != 0 && kind != std::uint8_t(FrameKind::Send))) {
        broken_ = true;
        return std::nullopt;
    }
    // Nothing has been consumed, so the same head is parsed again when more bytes have come.
    if (end_ - begin_ < kFrameHeadBytes + length)
        return std::nullopt;
    Frame frame;
    frame.kind = FrameKind(kind);
    frame.status = ReplyStatus(status);
    frame.serial = get32(at + 8);
    frame.hwnd = get32(at + 12);
    frame.msg = get32(at + 16);
    frame.wParam = get32(at + 20);
    frame.lParam = get32(at + 24);
    frame.dwData = get32(at + 28);
    frame.result = std::int32_t(get32(at + 32));
    // This copies the bytes, so the frame outlives later changes to the buffer.
    if (length != 0)
        frame.data = QByteArray(at + kFrameHeadBytes, qsizetype(length));
    begin_ += kFrameHeadBytes + length;
    return frame;
}

} // namespace qm::winmsg
