#pragma once

#include <cstdint>
#include <optional>

// The dispatcher's request for an automatic report, sent to the viewer as
// WM_AUTO_REPORT. lParam is bits 46..15 of the report letter's poll request word:
//   31..21 low 11 bits of the flow-computer number   20..19 run
//   18..11 report letter '0', '1' or '2'              10 write flag (1)
//   9..0 zero for group requests
// Eleven bits cannot hold most computer numbers (1005 does, 2100 and serial
// numbers do not), so wParam carries the whole number; a receiver takes the number
// from lParam only when wParam is 0.
namespace qm {

struct AutoReport {
    std::uint32_t number = 0; // node × 1000 + address, or a serial number
    int run = 0;              // 1..3
    char letter = 0;          // '0' daily from operative data, '1' daily from hourly data, '2' monthly

    bool operator==(const AutoReport &) const = default;
};

namespace AutoReportRequest {

// The letters that go to the viewer instead of the scanner.
constexpr bool isReportLetter(char letter) { return letter == '0' || letter == '1' || letter == '2'; }

// lParam: bits 46..15 of a poll request word.
constexpr std::uint32_t fromPollRequestWord(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 15); }

struct Message {
    std::uint32_t wParam = 0; // the whole flow-computer number
    std::uint32_t lParam = 0; // the request as packed above

    bool operator==(const Message &) const = default;
};

// The message for the report letter of a poll request word.
Message fromWord(std::uint64_t word);

// The message for a report of a group request; nothing when the letter is no
// report letter or a field does not fit its place.
std::optional<Message> pack(const AutoReport &report);

// What the viewer reads from a received message.
AutoReport unpack(std::uint32_t wParam, std::uint32_t lParam);

} // namespace AutoReportRequest

} // namespace qm
