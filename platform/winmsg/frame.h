#pragma once

#include "platform/winmsg/winmsg.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The frames that carry window messages over a local socket. Every frame is a
// fixed little-endian head followed by the WM_COPYDATA bytes, if any:
//
//   offset size  field
//        0    4  magic "QMWM"
//        4    1  kind (1 send, 2 post, 3 reply)
//        5    1  reply status (0 answered, 1 no such window); 0 in other kinds
//        6    2  reserved, 0
//        8    4  serial: pairs a reply with its send
//       12    4  hwnd of the receiving window
//       16    4  msg
//       20    4  wParam
//       24    4  lParam
//       28    4  dwData
//       32    4  result (signed; replies only)
//       36    4  number of data bytes that follow (sends only), at most kMaxDataBytes
namespace qm::winmsg {

constexpr std::size_t kFrameHeadBytes = 40;
constexpr std::uint32_t kMaxDataBytes = kMaxCopyDataBytes;

enum class FrameKind : std::uint8_t { Send = 1, Post = 2, Reply = 3 };
enum class ReplyStatus : std::uint8_t { Answered = 0, NoWindow = 1 };

struct Frame {
    FrameKind kind = FrameKind::Post;
    ReplyStatus status = ReplyStatus::Answered;
    std::uint32_t serial = 0;
    std::uint32_t hwnd = 0;
    std::uint32_t msg = 0;
    std::uint32_t wParam = 0;
    std::uint32_t lParam = 0;
    std::uint32_t dwData = 0;
    std::int32_t result = 0;
    QByteArray data;

    friend bool operator==(const Frame &, const Frame &) = default;
};

// The message that a send or post frame carries, as its handler sees it.
Message messageOf(const Frame &frame, pid_t senderPid);

// The bytes of one frame. The data must not exceed kMaxDataBytes.
QByteArray encodeFrame(const Frame &frame);

// Collects the bytes read from a connection and cuts them into frames. A frame
// that breaks the layout breaks the reader for good: the stream cannot be
// resynchronised, so the connection is to be dropped.
class FrameReader {
  public:
    // Room for at least `bytes` more bytes; read into it, then commit().
    char *reserve(std::size_t bytes);
    void commit(std::size_t bytes);
    void feed(const char *bytes, std::size_t count);

    // Bytes still missing from the frame in hand (its head, or head and data).
    std::size_t wanted() const;

    // The next whole frame, or nothing while more bytes are needed or once broken.
    std::optional<Frame> next();
    bool broken() const { return broken_; }

  private:
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool broken_ = false;
};

} // namespace qm::winmsg
