/*
 * Brings a line adapter into the state the computer's settings ask for, by a fixed series of
 * commands over the serial port. ConnectAdapter opens the port, sets its rate where needed and
 * runs ConfigureLineAdapter; after success it notes the settings in the connection state, and a
 * later connect compares against them to skip the dialogue. A failed set-up closes the port again.
 */
#include "scanner/links/lineadapter.h"

#include "scanner/channel/channel.h"
#include "scanner/links/devicedialogue.h"
#include "scanner/links/link.h"
#include "scanner/links/linktexts.h"
#include "scanner/links/modem.h"

#include <QString>

#include <vector>

namespace qm::scanner {

namespace {

using namespace std::chrono_literals;

constexpr CommandWait kCommandWait{1000ms, 1000ms};
constexpr auto kSettle = 300ms;
constexpr auto kLevelsSettle = 600ms;

// One set-up command and the pause the adapter needs after it.
struct AdapterCommand {
    QByteArray text;
    std::chrono::milliseconds settle;
};

QByteArray latin(const QString &text) { return text.toLatin1(); }

// The commands that need a good answer, in order.
std::vector<AdapterCommand> setUpCommands(const AdapterSettings &adapter)
{
    const AdapterCalibration &calibration = adapter.calibration;
    // The levels are zero-padded to three digits each and joined without a separator: 7 and 12
    // give "at@U007012".
    std::vector<AdapterCommand> commands{
        {latin(QString::asprintf("at@L%d\r", adapter.line)), kSettle},
        {latin(QString::asprintf("at@S%d\r", adapter.speed)), kSettle},
        {latin(QString::asprintf("at@R%.1d\r", calibration.rOption ? 1 : 0)), kSettle},
        {latin(QString::asprintf("at@F%.1d\r", calibration.fOption ? 1 : 0)), kSettle},
        {latin(QString::asprintf("at@U%.3d%.3d\r", adapter.transmitLevel, adapter.receiveLevel)), kLevelsSettle},
    };
    if (calibration.dEnable) {
        // With dEnable set, the D command is followed by mcValue in one of two forms: 42 goes out
        // as "at@C0042" or as "at@M00042".
        commands.push_back({latin(QString::asprintf("at@D%.1d\r", calibration.dValue ? 1 : 0)), kSettle});
        commands.push_back({calibration.cCommand ? latin(QString::asprintf("at@C%.4d\r", calibration.mcValue))
                                                 : latin(QString::asprintf("at@M%.5d\r", calibration.mcValue)),
                            kSettle});
    } else {
        commands.push_back({"at@C0\r", kSettle});
    }
    return commands;
}

bool goodAnswer(const QByteArray &answer, bool first)
{
    // Only the first character of the answer counts. The empty check must stay in front, since
    // at(0) needs at least one byte.
    return !answer.isEmpty() && (answer.at(0) == '0' || (!first && answer.at(0) == '4'));
}

bool adapterInForce(const CChannel &channel)
{
    return channel.settings().link.adapter == channel.connection().adapterInForce;
}

} // namespace

bool ConnectAdapter(CChannel &channel)
{
    ChannelLink &link = channel.link();
    switch (link.OpenComPort()) {
    case ChannelLink::PortOpen::Failed:
        return false;
    case ChannelLink::PortOpen::OpenWithThisBaud:
        // The noted settings are compared only when the port was already open at this rate; after
        // a fresh opening or a change of rate the adapter is set up again even if they are equal.
        if (adapterInForce(channel))
            return true;
        break;
    case ChannelLink::PortOpen::Opened:
    case ChannelLink::PortOpen::OpenWithOtherBaud:
        if (!link.SetPortState())
            return false;
        break;
    }
    if (!ConfigureLineAdapter(channel)) {
        // After a stop the port stays open and nothing is logged; the clean-up below is for an
        // adapter that refused or kept silent.
        if (DialogueStopped(channel))
            return false;
        channel.PrintLog(text::kNotConnected.toString());
        if (channel.settings().link.connect == ConnectKind::PhoneAdapter)
            HangUp(channel, true);
        // Closing also clears the open connection kind, so the next connect starts from a newly
        // opened port.
        link.ClosePort();
        return false;
    }
    // Noted only after the whole set-up went through, because a match here lets the next connect
    // skip it.
    channel.connection().adapterInForce = channel.settings().link.adapter;
    channel.PrintLog(text::kConnected.toString());
    return true;
}

bool ConnectPhoneAdapter(CChannel &channel) { return ConnectPhone(channel) && ConnectAdapter(channel); }

bool ConfigureLineAdapter(CChannel &channel)
{
    // The answer is not looked at; whether the adapter listens shows in the first command, which
    // must be answered with "0".
    SendCommand(channel, "@@@", kCommandWait);
    bool first = true;
    for (const AdapterCommand &command : setUpCommands(channel.settings().link.adapter)) {
        if (!goodAnswer(SendCommand(channel, command.text, kCommandWait), first))
            return false;
        // The pause follows a good answer and gives the adapter its time before the next command;
        // a stop during it ends the set-up.
        if (!DialoguePause(channel, command.settle))
            return false;
        first = false;
    }
    // This answer is not judged either, so after the last good command only a stop can make the
    // set-up fail.
    SendCommand(channel, "ato\r", kCommandWait);
    return !DialogueStopped(channel);
}

} // namespace qm::scanner
