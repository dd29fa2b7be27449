/*
 * Converts between an automatic report request and the two parameters of its window message;
 * packing goes through the poll request word, so the range checks made there hold here too.
 */
#include "common/autoreport.h"

#include "common/pollrequest.h"

namespace qm::AutoReportRequest {

namespace {
constexpr int kNumberShift = 21;
constexpr std::uint32_t kNumberMask = 0x7FF;
constexpr int kRunShift = 19;
constexpr int kLetterShift = 11;
} // namespace

Message fromWord(std::uint64_t word)
{
    return {PollRequestWord::unpack(word).number, fromPollRequestWord(word)};
}

std::optional<Message> pack(const AutoReport &report)
{
    if (!isReportLetter(report.letter))
        return std::nullopt;
    const auto word = PollRequestWord::pack({report.number, report.run, report.letter, true});
    if (!word)
        return std::nullopt;
    return fromWord(*word);
}

AutoReport unpack(std::uint32_t wParam, std::uint32_t lParam)
{
    AutoReport report;
    // Number 2100 leaves only 52 in lParam's eleven bits, so a non-zero wParam takes precedence.
    report.number = wParam != 0 ? wParam : lParam >> kNumberShift & kNumberMask;
    report.run = static_cast<int>(lParam >> kRunShift & 3);
    report.letter = static_cast<char>(lParam >> kLetterShift & 0xFF);
    return report;
}

} // namespace qm::AutoReportRequest
