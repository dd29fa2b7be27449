/*
 * Converts a poll request to and from one 64-bit word, using the same field constants in both
 * directions so that the layout is written down once. pack tests values before shifting them,
 * because put does not mask: a value too wide for its field would spill into the one above it.
 * unpack tests nothing and returns what the bits say.
 */
#include "common/pollrequest.h"

namespace qm::PollRequestWord {

namespace {

// Field positions: the lowest bit of each field and its width.
struct Field {
    int shift;
    int width;
    constexpr std::uint64_t mask() const { return (std::uint64_t{1} << width) - 1; }
    constexpr std::uint64_t put(std::uint64_t value) const { return value << shift; }
    // The shift binds tighter than the mask, so the field is moved down to bit 0 first and cut to
    // its width after.
    constexpr std::uint64_t get(std::uint64_t word) const { return word >> shift & mask(); }
};

constexpr Field kNumber{36, 28};
constexpr Field kRun{34, 2};
constexpr Field kLetter{26, 8};
constexpr Field kWriteFlag{25, 1};
constexpr Field kMonth{21, 4};
constexpr Field kDay{16, 5};
constexpr Field kYear{11, 5};
constexpr Field kHour{6, 5};

bool inRange(int value, int lowest, int highest) { return value >= lowest && value <= highest; }

bool periodFits(const PollRequest &r)
{
    return inRange(r.year, kFirstYear, kLastYear) && inRange(r.month, 1, 12) && inRange(r.day, 1, 31)
        && inRange(r.hour, 0, 23);
}

} // namespace

std::optional<std::uint64_t> pack(const PollRequest &r)
{
    // A plain char may be signed; without this cast a letter from 0x80 up would be sign-extended
    // over the run and number fields.
    const auto letter = static_cast<unsigned char>(r.letter);
    if (r.number < 1 || r.number > kMaxNumber || !inRange(r.run, 1, 3) || letter == 0)
        return std::nullopt;
    std::uint64_t word = kNumber.put(r.number) | kRun.put(static_cast<std::uint64_t>(r.run)) | kLetter.put(letter);
    // The period is neither checked nor stored here, so date values in such a request are lost on
    // the way through the word.
    if (r.writeToDatabase)
        return word | kWriteFlag.put(1);
    if (!periodFits(r))
        return std::nullopt;
    // The year goes in as an offset to fit five bits: 2024 is stored as 24, and 2031 as 31, the
    // largest value.
    return word | kMonth.put(static_cast<std::uint64_t>(r.month)) | kDay.put(static_cast<std::uint64_t>(r.day))
         | kYear.put(static_cast<std::uint64_t>(r.year - kFirstYear)) | kHour.put(static_cast<std::uint64_t>(r.hour));
}

PollRequest unpack(std::uint64_t word)
{
    PollRequest r;
    r.number = static_cast<std::uint32_t>(kNumber.get(word));
    r.run = static_cast<int>(kRun.get(word));
    r.letter = static_cast<char>(kLetter.get(word));
    r.writeToDatabase = kWriteFlag.get(word) != 0;
    if (!r.writeToDatabase) {
        r.month = static_cast<int>(kMonth.get(word));
        r.day = static_cast<int>(kDay.get(word));
        r.year = kFirstYear + static_cast<int>(kYear.get(word));
        r.hour = static_cast<int>(kHour.get(word));
    }
    return r;
}

} // namespace qm::PollRequestWord
