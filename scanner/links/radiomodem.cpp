/*
 * Points a radio modem at the computer's address over the serial port and keeps that setup for
 * later requests. ConnectRadio returns at once when the port is open at the same rate and the
 * address is unchanged; otherwise SetUpRadioModem resets the modem through DTR, sends the commands
 * in their own framing and switches the port to 8 bits for data.
 */
#include "scanner/links/radiomodem.h"

#include "scanner/channel/channel.h"
#include "scanner/links/devicedialogue.h"
#include "scanner/links/dialoguetexts.h"
#include "scanner/links/link.h"
#include "scanner/links/linktexts.h"

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

constexpr CommandWait kCommandWait{500ms, 2000ms};
constexpr auto kDtrDropped = 1000ms;

// Sends `command` up to `tries` times until the answer holds `expected`.
bool answeredWith(CChannel &channel, const QByteArray &command, const QByteArray &expected, int tries)
{
    // The answer may hold other bytes around the expected ones. A stop also ends in false, so
    // ConnectRadio asks DialogueStopped to tell the two apart.
    for (int attempt = 0; attempt < tries && !DialogueStopped(channel); ++attempt) {
        if (SendCommand(channel, command, kCommandWait).contains(expected))
            return true;
    }
    return false;
}

bool setFraming(CChannel &channel, serial::Framing framing)
{
    const LinkSettings &link = channel.settings().link;
    if (!channel.link().port().setState({link.baud, framing}))
        return false;
    // The line follows the framing, not the phase: with radio8Bit set, the data line is printed
    // for the commands as well.
    const QStringView line =
        framing == serial::Framing::Bits8NoParity ? text::kRadioDataFraming : text::kRadioCommandFraming;
    channel.PrintLog(line.toString().arg(link.com).arg(link.baud));
    return true;
}

} // namespace

bool ConnectRadio(CChannel &channel)
{
    ChannelLink &link = channel.link();
    const ChannelLink::PortOpen open = link.OpenComPort();
    if (open == ChannelLink::PortOpen::Failed)
        return false;
    const LinkSettings &settings = channel.settings().link;
    ConnectionState &connection = channel.connection();
    if (open == ChannelLink::PortOpen::OpenWithThisBaud && settings.radioAddress == connection.radioAddressInForce)
        return true;
    if (!SetUpRadioModem(channel)) {
        if (DialogueStopped(channel))
            return false;
        channel.PrintLog(text::kNotConnected.toString());
        // With the port closed, the next call cannot take a half-configured modem for a ready one.
        link.ClosePort();
        return false;
    }
    // setFraming sets the rate on the port directly, so it is recorded here, together with the
    // address the next call compares.
    connection.openBaud = settings.baud;
    connection.radioAddressInForce = settings.radioAddress;
    channel.PrintLog(text::kConnected.toString());
    return true;
}

bool SetUpRadioModem(CChannel &channel)
{
    serial::ModemLines &lines = channel.link().port().lines();
    lines.setDtr(false);
    const bool paused = DialoguePause(channel, kDtrDropped);
    // Raised before the pause is judged, so a stop does not leave DTR low.
    lines.setDtr(true);
    if (!paused)
        return false;
    const LinkSettings &link = channel.settings().link;
    const serial::Framing commandFraming =
        link.radio8Bit != 0 ? serial::Framing::Bits8NoParity : serial::Framing::Bits7OddParity;
    // The chain ends at the first step that fails, so the address goes out only after both prompts
    // came. At most 3 + 3 + 5 = 11 commands are sent.
    return setFraming(channel, commandFraming) && answeredWith(channel, "\r", "*\r\n", 3)
        && answeredWith(channel, "set 0:2\r", "\r\n*\r\n", 3)
        && answeredWith(channel, link.radioAddress.toLatin1() + '\r', "COM", 5)
        && setFraming(channel, serial::Framing::Bits8NoParity);
}

} // namespace qm::scanner
