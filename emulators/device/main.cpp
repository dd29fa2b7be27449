// deviceemu: flow computers and controllers on a pseudo-terminal or a TCP port,
// for trying the scanner by hand and for the demo.
//
//   deviceemu --protocol mirelda --address 5 --firmware 45 --platform 27 --pty
//   deviceemu --protocol tarvenix --address 3 --address 4 --tcp 4001 --fault crc:2
#include "emulators/device/deviceemulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace qm::emulators;

namespace {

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

int usageError(const QString &message)
{
    std::fprintf(stderr, "deviceemu: %s\n", qPrintable(message));
    return 2;
}

sigset_t endSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

int main(int argc, char **argv)
{
    // Blocked before the line's thread starts, so that only sigwait takes them.
    const sigset_t ending = endSignals();
    pthread_sigmask(SIG_BLOCK, &ending, nullptr);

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
    const QCommandLineOption ptyOption(QStringLiteral("pty"), QStringLiteral("Serve on a new pseudo-terminal."));
    const QCommandLineOption tcpOption(QStringLiteral("tcp"), QStringLiteral("Serve on 127.0.0.1:port (0: any)."),
                                       QStringLiteral("port"));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("silence, noise, pieces, bytes, crc, function, address, run, truncated, wait, waitonly or close, "
                       "with :count of replies (-1 every reply); repeatable."),
        QStringLiteral("name[:count]"));
    const QCommandLineOption delayOption(QStringLiteral("reply-delay"), QStringLiteral("Pause before each reply."),
                                         QStringLiteral("ms"), QStringLiteral("0"));
    parser.addOptions({protocolOption, addressOption, firmwareOption, platformOption, delvaneOption, ptyOption,
                       tcpOption, faultOption, delayOption});
    parser.process(application);

    const std::optional<Protocol> protocol = protocolFromName(parser.value(protocolOption));
    if (!protocol)
        return usageError(QStringLiteral("unknown protocol %1").arg(parser.value(protocolOption)));
    if (parser.isSet(ptyOption) == parser.isSet(tcpOption))
        return usageError(QStringLiteral("give --pty or --tcp"));
    QStringList addresses = parser.values(addressOption);
    if (addresses.isEmpty())
        addresses.append(QStringLiteral("1"));

    DeviceEmulator line;
    for (const QString &address : addresses) {
        DeviceIdentity identity;
        identity.protocol = *protocol;
        identity.address = address.toInt();
        identity.firmware = parser.value(firmwareOption).toInt();
        identity.platform = parser.value(platformOption).toInt();
        identity.delvane = parser.isSet(delvaneOption);
        line.addDevice(std::make_shared<DeviceModel>(identity));
    }
    for (const QString &fault : parser.values(faultOption)) {
        const QStringList parts = fault.split(QLatin1Char(':'));
        const std::optional<Fault> kind = faultFromName(parts.first());
        if (!kind)
            return usageError(QStringLiteral("unknown fault %1").arg(parts.first()));
        line.injectFault(*kind, parts.size() > 1 ? parts.at(1).toInt() : 1);
    }
    line.setReplyDelay(std::chrono::milliseconds(parser.value(delayOption).toInt()));

    if (parser.isSet(ptyOption))
        std::printf("pty %s\n", qPrintable(line.startPty()));
    else
        std::printf("tcp 127.0.0.1:%u\n", line.startTcp(static_cast<std::uint16_t>(parser.value(tcpOption).toUInt())));
    std::fflush(stdout);
    int received = 0;
    sigwait(&ending, &received);
    return 0;
}
