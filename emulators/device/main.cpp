// deviceemu: flow computers and controllers on a pseudo-terminal or a TCP port,
// for trying the scanner by hand and for the demo.
//
//   deviceemu --protocol mirelda --address 5 --firmware 45 --platform 27 --pty
//   deviceemu --protocol tarvenix --address 3 --address 4 --tcp 4001 --fault crc:2
//   deviceemu --eeprom --firmware 45 --generate d,2024-03-01T00:00,40,1d --archive hourly.txt --tcp 0
//   deviceemu --protocol cosvari --address 5 --firmware 30 --archive cosvari.txt --present --tcp 0
//
// SIGUSR1 prints "frames <n>": the request frames the line has taken so far.
#include "emulators/device/deviceemulator.h"
#include "emulators/device/factreplies.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

using namespace qm::emulators;

namespace {

// The match is exact and case-sensitive, so "Mirelda" gives nullopt just as an unknown word does,
// and main turns that into a usage error. A new protocol needs a line here, a case in
// installDemoFacts and a word in the help of --protocol.
std::optional<Protocol> protocolFromName(const QString &name)
{
    if (name == QLatin1String("mirelda"))
        return Protocol::Mirelda;
    if (name == QLatin1String("tarvenix"))
        return Protocol::Tarvenix;
    if (name == QLatin1String("cosvari"))
        return Protocol::Cosvari;
    if (name == QLatin1String("controller"))
        return Protocol::Controller;
    return std::nullopt;
}

// Hands back the exit status, so main can report and leave in one return statement. The message
// goes to stderr because stdout carries the lines a calling program reads: the port and the frame
// counts.
int usageError(const QString &message)
{
    std::fprintf(stderr, "deviceemu: %s\n", qPrintable(message));
    return 2;
}

// "letter,first time,count,step" as a script line.
std::optional<QString> generateLine(const QString &value)
{
    // Only the number of fields is checked here. An empty field still counts as one, so "d,,40,1d"
    // passes with four parts, and its content is left to the script loader.
    const QStringList parts = value.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;
    // For example "d,2024-03-01T00:00,40,1d" becomes "generate d 2024-03-01T00:00 40 1d".
    return QStringLiteral("generate %1\n").arg(parts.join(QLatin1Char(' ')));
}

// The archive script of every device: the files, then the generated runs.
std::optional<QString> archiveScript(const QStringList &files, const QStringList &runs, QString &error)
{
    // With neither files nor runs this stays an empty string, which is a valid result. Only
    // nullopt means failure, and `error` is set only then.
    QString script;
    for (const QString &name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1").arg(name);
            return std::nullopt;
        }
        // The added newline keeps the last line of a file that ends without one from joining the
        // first line of the next file or the first generated run.
        script += QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    }
    for (const QString &run : runs) {
        const std::optional<QString> line = generateLine(run);
        if (!line) {
            error = QStringLiteral("bad --generate %1").arg(run);
            return std::nullopt;
        }
        script += *line;
    }
    return script;
}

// A computer tells what it is, so that the adapter can make its identification
// rows before it stores archives, and what it reads (at `readAt`, when given, with
// what it has counted by then as its archives tell).
void installDemoFacts(DeviceModel &device, bool quindle, std::optional<FactDate> readAt = std::nullopt)
{
    // The history is taken from the archives as they are at this call, so the scripts must be
    // loaded first, or the volumes told with `readAt` would not agree with the records.
    const RunHistory history = runHistoryOf(device.identity(), device.archives());
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when Protocol gains a value.
    switch (device.identity().protocol) {
    case Protocol::Mirelda: {
        ComputerFacts facts;
        facts.protocolVersion = device.identity().firmware;
        // Bit 0 of b153 tells the scanner that the archives are in eeprom.
        facts.optionBits = device.identity().eeprom ? 0x01 : 0x00;
        // The function is named in full because the parameter `readAt` hides it in this scope.
        // Without a moment the facts keep the fixed reading times and volumes they are initialised
        // with.
        installFactReplies(device, readAt ? qm::emulators::readAt(facts, *readAt, &history) : facts);
        break;
    }
    case Protocol::Tarvenix: {
        // The fields not named keep their defaults, among them `awake` = false, which is why a
        // Quindle from this program answers as one asleep.
        const TarvenixFacts facts{.quindle = quindle};
        installTarvenixFactReplies(device, readAt ? qm::emulators::readAt(facts, *readAt, &history) : facts);
        break;
    }
    case Protocol::Cosvari:
        installCosvariFactReplies(device, readAt ? qm::emulators::readAt(CosvariFacts{}, *readAt, &history)
                                                 : CosvariFacts{});
        break;
    case Protocol::Controller:
        // These replies are the same with or without `readAt`: the facts of a controller hold only
        // a period and a contract hour, no readings.
        installControllerFactReplies(device, ControllerFacts{});
        break;
    }
}

// The device's wall clock as the naive local time its records carry.
QDateTime presentMoment()
{
    // The local date and time are relabelled as UTC, not converted: 14:30 on a clock three hours
    // ahead of UTC stays 14:30, not 11:30. Time arithmetic on the result then meets no summer time
    // jumps.
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

// One set serves both the blocking and the wait in main. The two must agree: a signal waited for
// but not blocked could end the process by its default action instead of reaching sigwait.
sigset_t handledSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGUSR1);
    return set;
}

} // namespace

int main(int argc, char **argv)
{
    // Blocked before the line's thread starts, so that only sigwait takes them.
    const sigset_t handled = handledSignals();
    pthread_sigmask(SIG_BLOCK, &handled, nullptr);

    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Emulated flow computers and controllers on one line."));
    parser.addHelpOption();
    const QCommandLineOption protocolOption(QStringLiteral("protocol"),
                                            QStringLiteral("mirelda, tarvenix, cosvari or controller."),
                                            QStringLiteral("name"), QStringLiteral("mirelda"));
    const QCommandLineOption addressOption(QStringLiteral("address"), QStringLiteral("A device address (repeatable)."),
                                           QStringLiteral("n"));
    const QCommandLineOption firmwareOption(QStringLiteral("firmware"), QStringLiteral("Firmware version."),
                                            QStringLiteral("v"), QStringLiteral("45"));
    const QCommandLineOption platformOption(QStringLiteral("platform"), QStringLiteral("Platform (board)."),
                                            QStringLiteral("p"), QStringLiteral("1"));
    const QCommandLineOption delvaneOption(QStringLiteral("delvane"), QStringLiteral("Delvane computers."));
    const QCommandLineOption quindleOption(QStringLiteral("quindle"),
                                           QStringLiteral("Tarvenix-protocol computers that are Quindles, asleep."));
    const QCommandLineOption ptyOption(QStringLiteral("pty"), QStringLiteral("Serve on a new pseudo-terminal."));
    const QCommandLineOption tcpOption(QStringLiteral("tcp"), QStringLiteral("Serve on 127.0.0.1:port (0: any)."),
                                       QStringLiteral("port"));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("answer, silence, noise, pieces, bytes, crc, function, address, run, truncated, wait, waitonly or close, "
                       "with :count of replies (-1 every reply); repeatable."),
        QStringLiteral("name[:count]"));
    const QCommandLineOption delayOption(QStringLiteral("reply-delay"), QStringLiteral("Pause before each reply."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption eepromOption(QStringLiteral("eeprom"),
                                          QStringLiteral("Archives in eeprom: records with their own CRCs."));
    const QCommandLineOption littleEndianOption(QStringLiteral("little-endian"),
                                                QStringLiteral("Values low byte first (the scanner's swap=1)."));
    const QCommandLineOption recordFlagsOption(
        QStringLiteral("record-flags"), QStringLiteral("Record layout flags: 4 b163 bits 1 and 2, 32 b65 bit 4."),
        QStringLiteral("bits"), QStringLiteral("0"));
    const QCommandLineOption archiveOption(
        QStringLiteral("archive"),
        QStringLiteral("Archive script for every device (record, generate and first-index lines); repeatable."),
        QStringLiteral("file"));
    const QCommandLineOption generateOption(
        QStringLiteral("generate"),
        QStringLiteral("Records for every device: letter,first time,count,step (30s, 5m, 1h, 1d, 1mo); repeatable."),
        QStringLiteral("run"));
    const QCommandLineOption pageRecordsOption(QStringLiteral("page-records"),
                                               QStringLiteral("Records a page holds at most."), QStringLiteral("n"),
                                               QStringLiteral("8"));
    const QCommandLineOption repeatPageOption(
        QStringLiteral("repeat-page"), QStringLiteral("Answer the next n page requests (-1 all) with the page before."),
        QStringLiteral("n"), QStringLiteral("0"));
    const QCommandLineOption presentOption(
        QStringLiteral("present"),
        QStringLiteral("Archives up to now: their history moves forward by whole days to end now, and days, hours and "
                       "other stretches are added as they end; static and current values are read at each request."));
    parser.addOptions({protocolOption, addressOption, firmwareOption, platformOption, delvaneOption, quindleOption,
                       ptyOption, tcpOption, faultOption, delayOption, eepromOption, littleEndianOption,
                       recordFlagsOption, archiveOption, generateOption, pageRecordsOption, repeatPageOption,
                       presentOption});
    // This call itself ends the process on --help or an unknown option, so the code below sees
    // only options that were added above.
    parser.process(application);

    const std::optional<Protocol> protocol = protocolFromName(parser.value(protocolOption));
    if (!protocol)
        return usageError(QStringLiteral("unknown protocol %1").arg(parser.value(protocolOption)));
    // The two flags are equal when both or neither are given, so this lets through exactly one way
    // of serving.
    if (parser.isSet(ptyOption) == parser.isSet(tcpOption))
        return usageError(QStringLiteral("give --pty or --tcp"));
    QStringList addresses = parser.values(addressOption);
    if (addresses.isEmpty())
        addresses.append(QStringLiteral("1"));

    QString error;
    // The files are read once, before any device exists, and each device then loads the same text
    // into its own archives.
    const std::optional<QString> script =
        archiveScript(parser.values(archiveOption), parser.values(generateOption), error);
    if (!script)
        return usageError(error);

    DeviceEmulator line;
    for (const QString &address : addresses) {
        DeviceIdentity identity;
        identity.protocol = *protocol;
        // toInt gives 0 for text that is not a number, here and for the other numeric options
        // below.
        identity.address = address.toInt();
        identity.firmware = parser.value(firmwareOption).toInt();
        identity.platform = parser.value(platformOption).toInt();
        identity.delvane = parser.isSet(delvaneOption);
        identity.eeprom = parser.isSet(eepromOption);
        identity.bigEndian = !parser.isSet(littleEndianOption);
        // The bits are given as one decimal sum: 36, which is 4 + 32, sets both layout flags.
        identity.recordFlags = parser.value(recordFlagsOption).toUInt();
        auto device = std::make_shared<DeviceModel>(identity);
        if (!device->archives().loadScript(*script, &error))
            return usageError(QStringLiteral("archive script, %1").arg(error));
        device->setPageRecords(parser.value(pageRecordsOption).toInt());
        device->repeatPages(parser.value(repeatPageOption).toInt());
        const bool quindle = parser.isSet(quindleOption);
        // This comes after loadScript because the facts draw on the archives. It also gives the
        // device its replies when --present is not used.
        installDemoFacts(*device, quindle);
        if (parser.isSet(presentOption)) {
            // The function itself is passed, not its result, so the device can ask for the time
            // again as the clock moves on.
            device->keepArchivesUpTo(presentMoment);
            // `quindle` is captured by value because the callback outlives this pass of the loop.
            // The device comes in as an argument, so the callback holds no shared pointer to its
            // own owner, which would keep it alive for good.
            device->setFactsSource([quindle](DeviceModel &model) {
                installDemoFacts(model, quindle, factDateOf(presentMoment()));
            });
        }
        line.addDevice(device);
    }
    // Faults are given to the line, not to a device, so they carry no address. They are set before
    // serving starts, so the first replies can already show them.
    for (const QString &fault : parser.values(faultOption)) {
        const QStringList parts = fault.split(QLatin1Char(':'));
        const std::optional<Fault> kind = faultFromName(parts.first());
        if (!kind)
            return usageError(QStringLiteral("unknown fault %1").arg(parts.first()));
        // "crc:2" gives a count of 2, "crc" alone a count of 1, and "crc:-1" faults every reply.
        line.injectFault(*kind, parts.size() > 1 ? parts.at(1).toInt() : 1);
    }
    line.setReplyDelay(std::chrono::milliseconds(parser.value(delayOption).toInt()));

    // Serving starts last, when all devices, faults and the delay are in place. The printed name
    // or port is how a caller learns where to connect, above all with port 0, where the system
    // picks a free one.
    if (parser.isSet(ptyOption))
        std::printf("pty %s\n", qPrintable(line.startPty()));
    else
        std::printf("tcp 127.0.0.1:%u\n", line.startTcp(static_cast<std::uint16_t>(parser.value(tcpOption).toUInt())));
    // Output to a pipe is buffered in blocks, so without the flush a program waiting for this line
    // would not get it while the emulator runs.
    std::fflush(stdout);
    // The main thread waits here instead of running a Qt event loop. SIGUSR1 prints the count and
    // waits again; SIGINT, SIGTERM or a failed wait ends the loop. As sigwait returns in ordinary
    // code, not in a signal handler, printf may be used in the body.
    for (int received = 0; sigwait(&handled, &received) == 0 && received == SIGUSR1;) {
        std::printf("frames %lld\n", static_cast<long long>(line.requests().size()));
        std::fflush(stdout);
    }
    // SIGINT and SIGTERM thus end in a normal return with status 0, which runs the destructors of
    // the line and its devices.
    return 0;
}
