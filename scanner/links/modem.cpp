/*
 * Brings up a telephone connection through a modem on the channel's serial port, using AT
 * commands. ConnectPhone opens the port and either keeps the present call or hangs up, sets the
 * port and lets DialModem dial. The initialisation and dial texts are stored in the channel's
 * connection state only after a successful dial, and the next ConnectPhone compares them with the
 * settings to decide on reuse.
 */
#include "scanner/links/modem.h"

#include "scanner/channel/channel.h"
#include "scanner/links/devicedialogue.h"
#include "scanner/links/dialoguetexts.h"
#include "scanner/links/link.h"
#include "scanner/links/linktexts.h"

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

constexpr CommandWait kCommandWait{1000ms, 1000ms};
constexpr CommandWait kEscapeWait{3000ms, 3000ms};
constexpr auto kDtrDropped = 1000ms;

// Matching the middle of the word accepts "CONNECT 9600" as well as "Connect" and "connect".
bool connectedIn(const QByteArray &answer) { return answer.contains("ONNE") || answer.contains("onne"); }

bool lineFailedIn(const QByteArray &answer)
{
    // Silence counts as a failed line too. "BUSY" does not: it leads to the next dial without a
    // hang-up.
    return answer.isEmpty() || answer.contains("NO CARRIER") || answer.contains("NO DIALTONE");
}

QByteArray withReturn(const QString &text) { return text.toLatin1() + '\r'; }

bool sameTexts(const CChannel &channel)
{
    const LinkSettings &link = channel.settings().link;
    const ConnectionState &connection = channel.connection();
    return link.modemInit == connection.modemInitInForce && link.dialText == connection.dialTextInForce;
}

// Lines that cannot be read count as no carrier, which leads to a new dial rather than to reuse.
bool carrierPresent(CChannel &channel) { return channel.link().port().lines().carrier().value_or(false); }

// One dial and, when the modem keeps quiet at first, one more wait for its result.
QByteArray dialOnce(CChannel &channel)
{
    const LinkSettings &link = channel.settings().link;
    const QByteArray answer = SendCommand(channel, withReturn(link.dialText), kCommandWait);
    if (!answer.isEmpty() || DialogueStopped(channel))
        return answer;
    return ListenForAnswer(channel, {std::chrono::milliseconds(link.wait), std::chrono::milliseconds(link.connectWait)});
}

} // namespace

bool ConnectPhone(CChannel &channel)
{
    const bool textsInForce = sameTexts(channel);
    ChannelLink &link = channel.link();
    const ChannelLink::PortOpen open = link.OpenComPort();
    if (open == ChannelLink::PortOpen::Failed)
        return false;
    const bool sameBaud = open == ChannelLink::PortOpen::OpenWithThisBaud;
    if (open != ChannelLink::PortOpen::Opened) {
        const bool carrier = carrierPresent(channel);
        if (sameBaud && textsInForce && carrier)
            return true;
        // Reached when the rate, a text or the carrier differs. With a carrier the modem may still
        // be in a call, where it takes commands only after the escape; without one HangUp goes
        // straight to DTR.
        HangUp(channel, carrier);
    }
    if (!sameBaud && !link.SetPortState())
        return false;
    if (!DialModem(channel))
        return false;
    ConnectionState &connection = channel.connection();
    connection.modemInitInForce = channel.settings().link.modemInit;
    connection.dialTextInForce = channel.settings().link.dialText;
    return true;
}

bool DialModem(CChannel &channel)
{
    const LinkSettings &link = channel.settings().link;
    // Any answer will do here, even an error; only silence brings the second attempt.
    if (SendCommand(channel, "ath\r", kCommandWait).isEmpty())
        SendCommand(channel, "AT\r", kCommandWait);
    // E0 turns the echo off and V1 asks for results as words, which the searches for "CONNECT" and
    // "NO CARRIER" need. Silence here is taken as no modem, unless a stop caused it.
    if (SendCommand(channel, "ATE0V1\r", kCommandWait).isEmpty()) {
        if (DialogueStopped(channel))
            return false;
        channel.PrintLog(text::kModemAbsent.toString().arg(link.com));
        channel.link().ClosePort();
        return false;
    }
    SendCommand(channel, withReturn(link.modemInit), kCommandWait);

    bool connected = false;
    QByteArray answer;
    // With 3 repeats and the answers "BUSY", silence and "CONNECT", the second dial is followed by
    // a hang-up and the third ends the loop. With 0 repeats nothing is dialled and the result is
    // false.
    for (int dial = 0; dial < link.dialRepeats && !connected; ++dial) {
        if (DialogueStopped(channel))
            return false;
        answer = dialOnce(channel);
        if (DialogueStopped(channel))
            return false;
        if (lineFailedIn(answer)) {
            HangUp(channel, false);
            continue;
        }
        connected = connectedIn(answer);
    }
    if (!connected || answer.contains("NO CARRIER")) {
        channel.PrintLog(text::kNotConnected.toString());
        return false;
    }
    channel.PrintLog(text::kConnected.toString());
    return true;
}

void HangUp(CChannel &channel, bool escape)
{
    // The escape goes out without a carriage return, as modems expect it. Without an "OK" the code
    // falls through to dropping DTR.
    if (escape && SendCommand(channel, "+++", kEscapeWait).contains("OK")) {
        SendCommand(channel, "ATH0\r", kCommandWait);
        return;
    }
    serial::ModemLines &lines = channel.link().port().lines();
    lines.setDtr(false);
    // The result of the pause is not looked at, so DTR is raised again even when a stop cuts the
    // pause short.
    DialoguePause(channel, kDtrDropped);
    lines.setDtr(true);
    SendCommand(channel, "ATH0\r", kCommandWait);
}

} // namespace qm::scanner
