#pragma once

#include <cstdint>
#include <optional>

// The dispatcher's poll request to the scanner, packed into 64 bits:
//   63..36 flow-computer number   35..34 run   33..26 data-kind letter
//   25 write-to-database flag     24..21 month   20..16 day
//   15..11 year − 2000            10..6 hour     5..0 zero
// The date fields carry the period begin of a request that only views data; with
// the database flag they are zero. The low and high 32 bits travel as wParam and
// lParam of WM_POLL_REQUEST.
namespace qm {

struct PollRequest {
    std::uint32_t number = 0; // node × 1000 + address, or a serial number
    int run = 0;              // 1..3
    char letter = 0;          // DataKind letter
    bool writeToDatabase = false;
    // Period begin, without the database flag only; the year is the full year.
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;

    bool operator==(const PollRequest &) const = default;
};

namespace PollRequestWord {

constexpr std::uint32_t kMaxNumber = (1u << 28) - 1; // 268435455
constexpr int kFirstYear = 2000;
constexpr int kLastYear = 2031;

// The word of a request; nothing when a value does not fit its field or lies
// outside its range (number 1..kMaxNumber, run 1..3, a non-zero letter, and without
// the database flag a real month, day and hour of the years 2000..2031).
std::optional<std::uint64_t> pack(const PollRequest &request);

// The fields of a word as the scanner reads them; the date fields are 0 when the
// database flag is set, and the year is 2000 + the year field.
PollRequest unpack(std::uint64_t word);

constexpr std::uint32_t low(std::uint64_t word) { return static_cast<std::uint32_t>(word); }
constexpr std::uint32_t high(std::uint64_t word) { return static_cast<std::uint32_t>(word >> 32); }
constexpr std::uint64_t fromHalves(std::uint32_t low, std::uint32_t high)
{
    return static_cast<std::uint64_t>(high) << 32 | low;
}

} // namespace PollRequestWord

} // namespace qm
