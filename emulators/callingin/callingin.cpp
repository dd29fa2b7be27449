/*
 * Turns a command line into a fleet of simulated flow computers and runs them in one event loop
 * until the last has finished. parseCommandLine() checks the options and makes one DeviceSettings
 * per device, alike but for the serial; run() builds a CallingInDevice from each, starts them and
 * lets their signals drive the printing and the end. The devices' counts are added up after the
 * loop has ended, and the sum decides the exit code.
 */
#include "emulators/callingin/callingin.h"

#include "emulators/callingin/records.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace qm::callingin {

namespace {

namespace Packet = DevicePacket;

// The options are members so that the object registered with the parser is also the one that asks
// it for the value. Defaults are texts, as a user would type them, and the numeric ones pass the
// same range checks in parseCommandLine().
struct Options {
    QCommandLineOption host{QStringLiteral("host"), QStringLiteral("Server address."), QStringLiteral("H"),
                            QStringLiteral("127.0.0.1")};
    // No default: without --port the value is empty, number() gives nothing and the command line
    // is refused.
    QCommandLineOption port{QStringLiteral("port"), QStringLiteral("Server port."), QStringLiteral("P")};
    QCommandLineOption devices{QStringLiteral("devices"), QStringLiteral("Devices at once."), QStringLiteral("N"),
                               QStringLiteral("1")};
    QCommandLineOption serial{QStringLiteral("serial"),
                              QStringLiteral("Serial of the first device; the next count up."), QStringLiteral("S"),
                              QStringLiteral("1001")};
    QCommandLineOption run{QStringLiteral("run"), QStringLiteral("Run 1..3 the devices speak for."),
                           QStringLiteral("K"), QStringLiteral("1")};
    QCommandLineOption kinds{QStringLiteral("kinds"), QStringLiteral("Record letters of each message: d r L u s a."),
                             QStringLiteral("LETTERS"), QStringLiteral("r")};
    QCommandLineOption messages{QStringLiteral("messages"), QStringLiteral("Messages per device."), QStringLiteral("M"),
                                QStringLiteral("1")};
    QCommandLineOption interval{QStringLiteral("interval"), QStringLiteral("Pause after each reply, ms."),
                                QStringLiteral("MS"), QStringLiteral("1000")};
    QCommandLineOption replyTimeout{QStringLiteral("reply-timeout"), QStringLiteral("Wait for a reply, ms."),
                                    QStringLiteral("MS"), QStringLiteral("5000")};
    QCommandLineOption sends{QStringLiteral("sends"), QStringLiteral("Sends of one message before it is given up."),
                             QStringLiteral("N"), QStringLiteral("3")};
    QCommandLineOption firmware{QStringLiteral("firmware"), QStringLiteral("Firmware version."), QStringLiteral("F"),
                                QStringLiteral("45")};
    QCommandLineOption board{QStringLiteral("board"), QStringLiteral("Board."), QStringLiteral("B"),
                             QStringLiteral("26")};
    QCommandLineOption model{QStringLiteral("model"), QStringLiteral("Model code."), QStringLiteral("C"),
                             QStringLiteral("1")};
    QCommandLineOption steady{QStringLiteral("steady"),
                              QStringLiteral("One record of each kind in every message, for a steady load.")};
    QCommandLineOption quiet{QStringLiteral("quiet"), QStringLiteral("Only the summary.")};

    QList<QCommandLineOption> all() const
    {
        return {host,     port,         devices, serial,   run,   kinds, messages,
                interval, replyTimeout, sends,   firmware, board, model, steady, quiet};
    }
};

// A whole number within limits, or nothing.
std::optional<qint64> number(const QString &text, qint64 min, qint64 max)
{
    bool ok = false;
    // ok turns false for an empty text, for trailing letters and for a value beyond 64 bits, so
    // "12x" gives nothing, just as 70000 does under a limit of 65535.
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= min && value <= max ? std::optional(value) : std::nullopt;
}

// Adds the record length of each letter to the length of a message without records, and refuses an
// unknown letter. A letter given twice counts twice, as regularRecords() makes its records twice
// too. The sum covers one record per letter, which is what --steady asks for; without it there can
// be more, and nextMessage() spreads them over several messages.
bool kindsFit(const QByteArray &kinds)
{
    int length = Packet::kMinLength;
    for (const char letter : kinds) {
        const std::optional<DeviceRecordKind> kind = recordKindOfLetter(letter);
        if (!kind)
            return false;
        length += kind->length;
    }
    return length <= Packet::kMaxLength;
}

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Flushed after each line, so that a reader on a pipe sees it when it happens and not when the
    // buffer is full.
    std::fflush(stdout);
}

} // namespace

// The pause of 2 s and the limit of 5 calls named here have no option: parseCommandLine() leaves
// callPause and callLimit as DeviceSettings sets them, so the text has to be kept in step by hand.
QString helpText()
{
    return QStringLiteral("callingin --port P [--host H] [--devices N] [--serial S] [--run K] [--kinds LETTERS]\n"
                          "          [--messages M] [--interval MS] [--reply-timeout MS] [--sends N]\n"
                          "          [--firmware F] [--board B] [--model C] [--steady] [--quiet]\n"
                          "\n"
                          "Calling-in flow computers: N devices with serials S, S+1, ... connect to the network\n"
                          "server at once. Each sends M messages with the records of the kinds in LETTERS\n"
                          "(d daily, r hourly, L daily alarms, u intervention, s static, a alarm) it has made\n"
                          "since its message before, as a field device does: days and their alarm summaries\n"
                          "once they have ended (at midnight), hours once they have ended, its clock set right\n"
                          "each day at 09:05 and an alarm each day at 13:45:30 as they come; its first message\n"
                          "carries those of the last day and its programmed parameters. With --steady each\n"
                          "message carries one record of each kind, stamped with today, the last whole hour or\n"
                          "the minute. Records are filled as emulators/device/recordlayouts.txt describes them;\n"
                          "every reply is checked against the message it answers.\n"
                          "\n"
                          "Where no rule says how a device behaves, these devices assume:\n"
                          "- no reply within --reply-timeout: the same message is sent again, --sends times in\n"
                          "  all, and then given up;\n"
                          "- a call refused or cut off: the device calls again 2 s later and sends the message\n"
                          "  that got no reply again; after 5 calls in a row without a reply it gives up its\n"
                          "  messages;\n"
                          "- a task in a reply is taken and answered at once in the next messages: a day or a\n"
                          "  range of days with daily records of those days, a range of hours with hourly records,\n"
                          "  the programmed parameters with a static record; gas parameters are taken without an\n"
                          "  answer. --interval applies to the regular messages only.\n"
                          "After its messages and the records its tasks asked for, a device hangs up.\n"
                          "Exit 0 when every message was answered, 1 when one was given up or a reply was wrong.\n");
}

// Builds the fleet only after the checks have passed, so the caller gets either the complete list
// or nothing with *problem set. The pointer is written without a test and must not be null.
std::optional<QList<DeviceSettings>> parseCommandLine(const QStringList &arguments, QString *problem)
{
    const Options options;
    QCommandLineParser parser;
    parser.addOptions(options.all());
    // parse() returns an error to the caller where process() would end the program. It takes the
    // first entry for the program name, so one is put in front.
    if (!parser.parse(QStringList{QStringLiteral("callingin")} + arguments)) {
        *problem = parser.errorText();
        return std::nullopt;
    }
    const auto port = number(parser.value(options.port), 1, 65535);
    const auto devices = number(parser.value(options.devices), 1, 10000);
    const auto serial = number(parser.value(options.serial), 1, 99999999);
    const auto run = number(parser.value(options.run), 1, 3);
    // Zero is allowed: such a device calls, finds nothing to send and hangs up.
    const auto messages = number(parser.value(options.messages), 0, 1000000);
    const auto interval = number(parser.value(options.interval), 0, 3600000);
    const auto replyTimeout = number(parser.value(options.replyTimeout), 1, 3600000);
    const auto sends = number(parser.value(options.sends), 1, 1000);
    const auto firmware = number(parser.value(options.firmware), 0, 255);
    const auto board = number(parser.value(options.board), 0, 255);
    const auto model = number(parser.value(options.model), 0, 255);
    const QByteArray kinds = parser.value(options.kinds).toLatin1();
    if (!port || !devices || !serial || !run || !messages || !interval || !replyTimeout || !sends || !firmware ||
        !board || !model) {
        *problem = QStringLiteral("a number is missing or out of range");
        return std::nullopt;
    }
    // The last serial is S + N - 1: from 99999999 one device still fits, while two would need
    // 100000000 and are refused.
    if (*serial + *devices - 1 > 99999999 || !kindsFit(kinds)) {
        *problem = QStringLiteral("too many devices for the serials, or kinds that do not fit one message");
        return std::nullopt;
    }
    QList<DeviceSettings> fleet;
    for (qint64 i = 0; i < *devices; ++i) {
        DeviceSettings device;
        device.host = parser.value(options.host);
        device.port = quint16(*port);
        // The run is 1..3 on the command line and 0..2 in the header; run() adds the one again for
        // the names it prints. The casts lose nothing, because the checks above have bounded each
        // value.
        device.header = {std::uint8_t(*firmware), std::uint8_t(*board), std::uint8_t(*run - 1),
                         std::uint32_t(*serial + i), std::uint8_t(*model)};
        device.kinds = kinds;
        device.messages = int(*messages);
        device.interval = std::chrono::milliseconds(*interval);
        device.replyTimeout = std::chrono::milliseconds(*replyTimeout);
        device.sendLimit = int(*sends);
        device.onlyNew = !parser.isSet(options.steady);
        fleet.append(device);
    }
    return fleet;
}

int run(const QStringList &arguments)
{
    // Looked for before parsing, because help is not among the registered options and the parser
    // would reject it.
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        print(helpText());
        return Ok;
    }
    QString problem;
    const std::optional<QList<DeviceSettings>> fleet = parseCommandLine(arguments, &problem);
    if (!fleet) {
        std::fputs(qPrintable(QStringLiteral("callingin: %1\n\n%2").arg(problem, helpText())), stderr);
        return Usage;
    }
    // Read from the raw arguments, as parseCommandLine() hands back only device settings; the
    // option is registered so that the parser accepts it.
    const bool quiet = arguments.contains(QStringLiteral("--quiet"));
    std::vector<std::unique_ptr<CallingInDevice>> devices;
    // Set to the whole fleet before the first start(), so that a device that ends early cannot
    // bring it to zero while others have yet to start.
    int running = int(fleet->size());
    for (const DeviceSettings &settings : *fleet) {
        auto device = std::make_unique<CallingInDevice>(settings);
        // Serial 1001 on run 1 shows as 1001/1.
        const QString name = QStringLiteral("%1/%2").arg(settings.header.serial).arg(int(settings.header.line) + 1);
        if (!quiet)
            QObject::connect(device.get(), &CallingInDevice::note,
                             [name](const QString &line) { print(name + QLatin1Char(' ') + line); });
        // A device emits this once, so each takes one off and the last ends the loop below. The
        // reference to running stays valid because exec() runs within this function.
        QObject::connect(device.get(), &CallingInDevice::finished, [&running] {
            if (--running == 0)
                QCoreApplication::quit();
        });
        device->start();
        devices.push_back(std::move(device));
    }
    QCoreApplication::exec();

    DeviceStats total;
    for (const auto &device : devices) {
        const DeviceStats &stats = device->stats();
        total.sent += stats.sent;
        total.answered += stats.answered;
        total.resent += stats.resent;
        total.lost += stats.lost;
        total.badReplies += stats.badReplies;
        total.calledAgain += stats.calledAgain;
        total.tasks += stats.tasks;
    }
    print(QStringLiteral(
              "devices %1: sent %2, answered %3, sent again %4, given up %5, bad replies %6, tasks %7, called again %8")
              .arg(devices.size())
              .arg(total.sent)
              .arg(total.answered)
              .arg(total.resent)
              .arg(total.lost)
              .arg(total.badReplies)
              .arg(total.tasks.size())
              .arg(total.calledAgain));
    // Messages sent again and calls made again do not spoil the result; a bad reply does, even if
    // the message got a good one later.
    return total.lost == 0 && total.badReplies == 0 ? Ok : Unanswered;
}

} // namespace qm::callingin
