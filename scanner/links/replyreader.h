#pragma once

#include <cstdint>

// Collecting a reply frame from a link: bytes ahead of the frame are passed over
// one at a time until the expected start byte and address come, then the length
// byte tells how many bytes follow. Serial ports and sockets share it; each
// delivers its bytes by its own time-outs.
namespace qm::scanner {

struct ReplyStep {
    enum class Status {
        Done,       // `count` bytes came; 0 when none came in time, which ends the reply
        PeerClosed, // the peer ended the connection after `count` bytes
        Stopped,    // a stop request
        Failed      // the read failed
    };
    Status status = Status::Done;
    int count = 0;
};

class ReplySource {
public:
    virtual ~ReplySource() = default;
    // One byte of the frame's head (the search, the address, the length).
    virtual ReplyStep readHeadByte(std::uint8_t *into) = 0;
    // The `count` bytes that the length byte announced.
    virtual ReplyStep readRest(std::uint8_t *into, int count) = 0;
};

struct ReplyRead {
    ReplyStep::Status status = ReplyStep::Status::Done;
    int count = 0; // bytes stored
};

// Bytes stored before the search gives up on finding a frame start.
inline constexpr int kReplySearchLimit = 724;

// Reads into `reply` (capacity bytes): the search for `start` followed by
// `address`, then the length L and L − 3 further bytes, never more than fit. The
// frame may start later than byte 0. A source that delivers nothing ends the read
// with what was stored.
ReplyRead CollectReply(ReplySource &source, std::uint8_t *reply, int capacity, std::uint8_t start,
                       std::uint8_t address);

} // namespace qm::scanner
