#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// A set of record codes 0..255 written as the record descriptions write them,
// "0, 21, 30..32", so that a rule table reads like its description. The text is
// read at compile time; a text that is not such a list does not compile.
namespace qm::viewer {

class CodeSet {
  public:
    static constexpr int kLimit = 256;

    consteval explicit CodeSet(std::string_view text)
    {
        std::size_t at = 0;
        while (at < text.size()) {
            const int first = readNumber(text, at);
            int last = first;
            if (text.substr(at, 2) == "..") {
                at += 2;
                last = readNumber(text, at);
            }
            if (last < first || last >= kLimit)
                throw "a code range out of order or beyond 255";
            for (int code = first; code <= last; ++code)
                bits_[std::size_t(code / 64)] |= std::uint64_t{1} << (code % 64);
            if (at < text.size()) {
                if (text.substr(at, 2) != ", ")
                    throw "codes are separated by \", \"";
                at += 2;
            }
        }
    }

    constexpr bool contains(int code) const
    {
        return code >= 0 && code < kLimit && (bits_[std::size_t(code / 64)] >> (code % 64) & 1) != 0;
    }

  private:
    static consteval int readNumber(std::string_view text, std::size_t &at)
    {
        if (at >= text.size() || text[at] < '0' || text[at] > '9')
            throw "a code is expected";
        int number = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            number = number * 10 + (text[at++] - '0');
        return number;
    }

    std::array<std::uint64_t, 4> bits_{};
};

// The first rule whose codes hold the code, or null.
template <typename Rule> constexpr const Rule *findRule(std::span<const Rule> rules, int code)
{
    for (const Rule &rule : rules)
        if (rule.codes.contains(code))
            return &rule;
    return nullptr;
}

} // namespace qm::viewer
