// A poll of 31 days of hourly records of a Mirelda-protocol computer into the
// database, through the scanner's headless core, against the sum of the device's
// reply delays. The same frames sent bare over a socket, each waiting for its
// reply, show how much of the difference is the machine's own latency. The computer is the device emulator on TCP, answering each frame
// after a fixed delay; the connection is kept from an earlier poll, as between
// the polls of a group. The database adapter is its stand-in, which answers the
// last-record query and stores the packet. What the poll takes beyond the delays
// is the scanner's own work: frames, pages, records and the packet.
#include "common/captions.h"
#include "emulators/device/deviceemulator.h"
#include "emulators/standins/launcher.h"
#include "platform/process/process.h"
#include "platform/tcp/address.h"
#include "platform/tcp/tcpsocket.h"
#include "scanner/requests/scannercore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace qm;
using namespace qm::scanner;
using namespace std::chrono_literals;

namespace {

constexpr int kAddress = 17;
constexpr int kNumber = 1000 + kAddress;
constexpr int kHours = 31 * 24;
constexpr auto kReplyDelay = 10ms;

class Silent : public ChannelOutput {
public:
    void logLine(const QString &) override {}
    void statusLine(const QString &) override {}
};

// The computer, its line, the adapter's stand-in and the core, made once.
struct Poll {
    QTemporaryDir home;
    emulators::DeviceEmulator line;
    std::uint16_t port = 0;
    QProcess adapter;
    std::unique_ptr<ScannerCore> core;
    int channel = -1;

    bool start()
    {
        if (!home.isValid())
            return false;
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("run"))));
        auto device = std::make_shared<emulators::DeviceModel>(
            emulators::DeviceIdentity{emulators::Protocol::Mirelda, kAddress, 30, 1});
        device->archives().generate('r', QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::UTC),
                                    emulators::ArchiveStep{0, 3600}, kHours);
        line.addDevice(device);
        line.setReplyDelay(kReplyDelay);
        port = line.startTcp();
        QFile ini(home.filePath(QStringLiteral("ombrel.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QStringLiteral("[groups]\r\nwatch=600000\r\n[qor%1]\r\ntype=MIRELDA\r\nnVersPO=30\r\nBaseDepth=2\r\n"
                                 "baudRate=9600\r\ncom=1\r\nconnect=TCP\r\nIP=127.0.0.1\r\nPORT=%2\r\nrepeat=3\r\nwait=2000\r\n"
                                 "interval=100\r\npreamb=2\r\n")
                      .arg(kNumber)
                      .arg(port)
                      .toLatin1());
        ini.close();
        adapter.start(standin::program(), {QStringLiteral("--caption"), QString::fromUtf16(Caption::Adapter),
                                           QStringLiteral("--record"), home.filePath(QStringLiteral("kalmet.txt"))});
        if (process::WaitForWindow(QString(), QString::fromUtf16(Caption::Adapter), 10s) == 0)
            return false;
        auto environment = std::make_shared<ChannelEnvironment>(
            ChannelEnvironment{ombrel::Ombrel(ini.fileName(), ombrel::Reader::Scanner)});
        environment->clock = [] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); };
        const auto output = std::make_shared<Silent>();
        core = std::make_unique<ScannerCore>(environment, [output](int) { return output; },
                                             std::make_shared<PacketRoad>(), nullptr);
        core->BuildChannelMap();
        channel = core->channels().computerMap().channelOf(kNumber).value_or(-1);
        return channel >= 0 && run(); // connects
    }

    bool run()
    {
        StartForm form;
        form.number = kNumber;
        form.letter = 'r';
        form.writeToDatabase = true;
        core->StartRequest(form);
        return core->WaitUntilFree(channel, 60s);
    }

    ~Poll()
    {
        core.reset();
        adapter.kill();
        adapter.waitForFinished();
    }
};

Poll *poll = nullptr;
double overheadRatio = 0;
double bareRatio = 0;

// The frames of the last poll again, each sent when the reply to the one before
// has come whole.
bool exchangeBare(tcp::TcpSocket &socket, const QList<QByteArray> &frames)
{
    std::uint8_t reply[256];
    for (const QByteArray &frame : frames) {
        const auto deadline = tcp::Clock::now() + 5s;
        if (!socket.send(reinterpret_cast<const std::uint8_t *>(frame.constData()), std::size_t(frame.size()), deadline)
                 .done())
            return false;
        if (!socket.receiveExactly(reply, 3, deadline).done() || reply[2] < 3
            || !socket.receiveExactly(reply + 3, std::size_t(reply[2] - 3), deadline).done())
            return false;
    }
    return true;
}

void BM_SameFramesBare(benchmark::State &state)
{
    const qsizetype total = poll->line.requests().size();
    const QList<QByteArray> frames = poll->line.requests().mid(total - 93);
    tcp::TcpSocket socket;
    const tcp::ResolvedAddress peer = tcp::ResolveAddress(QStringLiteral("127.0.0.1"), QString::number(poll->port));
    if (socket.create() != 0 || socket.connect(peer.address, tcp::Clock::now() + 5s) != 0) {
        state.SkipWithError("no connection");
        return;
    }
    std::chrono::nanoseconds took{0};
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        if (!exchangeBare(socket, frames)) {
            state.SkipWithError("a reply did not come");
            return;
        }
        took += std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
    }
    const std::chrono::nanoseconds delays = frames.size() * state.iterations() * kReplyDelay;
    bareRatio = double(took.count()) / double(delays.count());
    state.counters["ratio"] = bareRatio;
}

void BM_HourlyPollOverKeptConnection(benchmark::State &state)
{
    std::chrono::nanoseconds polled{0};
    std::chrono::nanoseconds delays{0};
    for (auto _ : state) {
        const qsizetype before = poll->line.requests().size();
        const auto begin = std::chrono::steady_clock::now();
        if (!poll->run()) {
            state.SkipWithError("the poll did not end");
            return;
        }
        const auto took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        polled += took;
        delays += (poll->line.requests().size() - before) * kReplyDelay;
    }
    if (delays.count() > 0)
        overheadRatio = double(polled.count()) / double(delays.count());
    state.counters["replies"] = double(poll->line.requests().size()) / double(state.iterations() + 1);
    state.counters["ratio"] = overheadRatio;
}
BENCHMARK(BM_HourlyPollOverKeptConnection)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SameFramesBare)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Poll p;
    if (!p.start()) {
        std::fputs("request_bench: the device, the adapter's stand-in or the first poll failed\n", stderr);
        return 1;
    }
    poll = &p;
    benchmark::RunSpecifiedBenchmarks();
    std::printf("hourly poll / sum of the reply delays: %.3f (target at most 1.10)\n", overheadRatio);
    std::printf("the same frames bare / sum of the reply delays: %.3f (the machine's own latency)\n", bareRatio);
    return 0;
}
