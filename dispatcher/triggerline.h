#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <cstdint>
#include <optional>

// What a remote trigger sends: a line that begins with two decimal numbers n and
// x separated by white space ("5 7\r\n"). n names the poll group "grIP<n & 0xFF>";
// x goes on to the scanner.
namespace qm::dispatcher {

struct TriggerLine {
    int group = 0;    // n
    int argument = 0; // x

    bool operator==(const TriggerLine &) const = default;
};

// The two numbers at the start of the text (leading white space and a sign
// allowed, anything may follow); nothing when the text does not begin so.
std::optional<TriggerLine> ParseTriggerLine(const QByteArray &text);

// "grIP%d" with the low byte of n.
QString TriggerGroupName(int group);

// The peer's IPv4 address with its first octet in bits 31..24, as WM_REMOTE_TRIGGER
// carries it; 0 for a peer without one.
std::uint32_t TriggerPeerParam(const QHostAddress &peer);

} // namespace qm::dispatcher
