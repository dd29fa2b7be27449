#pragma once

#include <cstdint>

// One exchange: the frame in the channel's send frame goes out over its link, and
// a reply is taken into its reply frame only when it passes a fixed sequence of
// checks. A rejected reply is one log line and one more try, up to [qor<N>]
// repeat tries.
//
//   BuildRequestFrame(channel, choices);
//   if (!Exchange(channel)) ...   // channel.work().configurationNeeded tells why, too
//   const std::uint8_t *reply = channel.GetReplyFrame();
namespace qm::scanner {

class CChannel;

// What the checks make of the bytes a link delivered.
enum class ReplyVerdict {
    Accepted,
    NoAnswer,            // nothing came
    OutOfSync,           // no frame start with the address, or another address or run
    Incomplete,          // fewer bytes than the frame's length
    CrcError,
    FunctionFailed,      // another function than the one asked for
    NoDataForPeriod,     // the daily read ahead of a daily-alarm read found nothing
    ConfigurationNeeded, // the computer asks to be configured
    WaitReply,           // the device asks the scanner to wait for the reply
};

// What a reply is checked against, beside the request frame.
struct ReplyChecks {
    bool controller = false;      // a chromatograph controller: start 0x33, no run
    bool cosvari = false;         // Cosvari computers never ask for configuration
    bool delvane = false;         // function 40 carries no run on Delvane computers
    bool dailyAlarmDaily = false; // the daily read ahead of a daily-alarm read
};

// Moves the frame that starts with the expected start byte and the request's
// address to the front of `reply`; false when there is none (or fewer than 3
// bytes came). `count` becomes the bytes from that start on.
bool ResyncReply(const std::uint8_t *request, std::uint8_t *reply, int &count);
bool ResyncControllerReply(const std::uint8_t *request, std::uint8_t *reply, int &count);

// The checks of one reply of `count` bytes, in their fixed order; the reply is
// moved to the front of its buffer on the way.
ReplyVerdict CheckReply(const std::uint8_t *request, std::uint8_t *reply, int &count, const ReplyChecks &checks);

// The exchange with a flow computer; 1 when a reply was accepted, else 0. After
// the last try of a serial or modem link that stayed silent, the dispatcher hears
// that the request is done.
int Exchange(CChannel &channel);
// The exchange with a chromatograph controller.
int ExchangeController(CChannel &channel);

// WM_REQUEST_DONE for the channel's request.
void NotifyRequestDone(const CChannel &channel);

} // namespace qm::scanner
