/*
 * Reads a trigger line by running readNumber twice over one shared position, the second number
 * starting where the first stopped, and derives the group name and the address value for the
 * scanner.
 */
#include "dispatcher/triggerline.h"

#include <limits>

namespace qm::dispatcher {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number after white space, as "%d" reads it; `at` moves past it.
std::optional<int> readNumber(const QByteArray &text, qsizetype &at)
{
    while (at < text.size() && isSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // A sign must be followed directly by a digit, so "- 5 7" fails here.
    if (at >= text.size() || !isDigit(text[at]))
        return std::nullopt;
    long long value = 0;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so a long run of digits is refused before long long could
        // overflow.
        if (value > std::numeric_limits<int>::max())
            return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

} // namespace

std::optional<TriggerLine> ParseTriggerLine(const QByteArray &text)
{
    qsizetype at = 0;
    const auto group = readNumber(text, at);
    if (!group)
        return std::nullopt;
    const auto argument = readNumber(text, at);
    if (!argument)
        return std::nullopt;
    return TriggerLine{*group, *argument};
}

// Numbers that are 256 apart name the same group.
QString TriggerGroupName(int group) { return QStringLiteral("grIP%1").arg(group & 0xFF); }

std::uint32_t TriggerPeerParam(const QHostAddress &peer)
{
    bool isIPv4 = false;
    const quint32 address = peer.toIPv4Address(&isIPv4);
    return isIPv4 ? address : 0;
}

} // namespace qm::dispatcher
