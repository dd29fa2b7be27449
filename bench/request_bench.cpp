// A poll of 31 days of hourly records of a Mirelda-protocol computer into the
// database, through the scanner's headless core, against the sum of the device's
// reply delays (the device's own pace). The same frames sent bare over a socket,
// each waiting for its reply, are the fastest bare program doing the same
// exchange; poll and bare frames run in turns. The computer is the device emulator
// on TCP, answering each frame after a fixed delay; the connection is kept from
// an earlier poll, as between the polls of a group. The database adapter is its
// stand-in, which answers the last-record query and stores the packet. The
// running complex's 258 window records are there, so that the scanner's window
// lookups cost what they cost in the complex. What the poll takes beyond the
// delays is the scanner's own work: frames, pages, records, lookups and packets;
// its CPU time is measured apart from the emulator's thread and the waiting one.
#include "bench/complexwindows.h"
#include "bench/pairs.h"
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
#include <fstream>
#include <memory>
#include <set>

#include <time.h>

using namespace qm;
using namespace qm::scanner;
using namespace std::chrono_literals;

namespace {

constexpr int kAddress = 17;
constexpr int kNumber = 1000 + kAddress;
constexpr int kHours = 31 * 24;
constexpr auto kReplyDelay = 10ms;

std::set<int> threads()
{
    std::set<int> ids;
    for (const QString &name : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        ids.insert(name.toInt());
    return ids;
}

// The time a thread of this program has run, from its scheduler statistics.
double threadSeconds(int thread)
{
    std::ifstream schedstat("/proc/self/task/" + std::to_string(thread) + "/schedstat");
    double nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds / 1e9;
}

double cpuSeconds(clockid_t clock)
{
    timespec cpu{};
    ::clock_gettime(clock, &cpu);
    return double(cpu.tv_sec) + double(cpu.tv_nsec) / 1e9;
}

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
    std::set<int> emulatorThreads;
    QProcess adapter;
    bench::ComplexWindows others;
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
        const std::set<int> before = threads();
        port = line.startTcp();
        for (const int thread : threads()) {
            if (!before.contains(thread))
                emulatorThreads.insert(thread);
        }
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
        if (process::WaitForWindow(QString(), QString::fromUtf16(Caption::Adapter), 10s) == 0 || !others.start(1))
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

    // The messages the adapter's stand-in has taken: a line each in its record.
    qsizetype adapterMessages() const
    {
        QFile record(home.filePath(QStringLiteral("kalmet.txt")));
        return record.open(QIODevice::ReadOnly) ? record.readAll().count('\n') : 0;
    }

    // The CPU time of the scanner's threads: all but the emulator's and this one,
    // which only waits for the poll to end. Called on this thread.
    double scannerSeconds() const
    {
        double seconds = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (const int thread : emulatorThreads)
            seconds -= threadSeconds(thread);
        return seconds;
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
bench::Ratios pollToDelays;
bench::Ratios bareToDelays;
bench::Ratios pollToBare;
double scannerCpuPerFrame = 0;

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

double secondsSince(std::chrono::steady_clock::time_point begin)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

struct PollRun {
    double seconds = 0;
    qsizetype frames = 0;
    qsizetype messages = 0;
    double scannerCpu = 0;
};

std::optional<PollRun> pollOnce()
{
    const qsizetype before = poll->line.requests().size();
    const qsizetype messages = poll->adapterMessages();
    const double cpu = poll->scannerSeconds();
    const auto begin = std::chrono::steady_clock::now();
    if (!poll->run())
        return std::nullopt;
    PollRun done;
    done.seconds = secondsSince(begin);
    done.scannerCpu = poll->scannerSeconds() - cpu;
    done.frames = poll->line.requests().size() - before;
    done.messages = poll->adapterMessages() - messages;
    return done;
}

std::optional<double> bareOnce(tcp::TcpSocket &socket, const QList<QByteArray> &frames)
{
    const auto begin = std::chrono::steady_clock::now();
    if (!exchangeBare(socket, frames))
        return std::nullopt;
    return secondsSince(begin);
}

// Each iteration is a pair: a poll, then its frames bare; the iteration's time is the poll's.
void BM_HourlyPollOverKeptConnection(benchmark::State &state)
{
    const std::optional<PollRun> first = pollOnce();
    tcp::TcpSocket socket;
    const tcp::ResolvedAddress peer = tcp::ResolveAddress(QStringLiteral("127.0.0.1"), QString::number(poll->port));
    if (!first || socket.create() != 0 || socket.connect(peer.address, tcp::Clock::now() + 5s) != 0) {
        state.SkipWithError("no poll or no connection");
        return;
    }
    const QList<QByteArray> frames = poll->line.requests().mid(poll->line.requests().size() - first->frames);
    const double delay = std::chrono::duration<double>(kReplyDelay).count();
    std::vector<double> cpuPerFrame;
    for (auto _ : state) {
        const std::optional<PollRun> polled = pollOnce();
        const std::optional<double> bare = bareOnce(socket, frames);
        if (!polled || !bare) {
            state.SkipWithError("a poll or a bare reply did not end");
            return;
        }
        state.SetIterationTime(polled->seconds);
        pollToDelays.add(polled->seconds / (double(polled->frames) * delay));
        bareToDelays.add(*bare / (double(frames.size()) * delay));
        pollToBare.add((polled->seconds / double(polled->frames)) / (*bare / double(frames.size())));
        cpuPerFrame.push_back(polled->scannerCpu / double(polled->frames));
    }
    scannerCpuPerFrame = bench::medianOf(cpuPerFrame);
    state.counters["frames"] = double(frames.size());
    state.counters["messages"] = double(first->messages);
    state.counters["scanner CPU us/frame"] = scannerCpuPerFrame * 1e6;
}
BENCHMARK(BM_HourlyPollOverKeptConnection)->UseManualTime()->Iterations(9)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (const std::optional<int> status = bench::holdWindowsIfAsked(argc, argv))
        return *status;
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Poll p;
    if (!p.start()) {
        std::fputs("request_bench: the device, the adapter's stand-in, the windows or the first poll failed\n", stderr);
        return 1;
    }
    poll = &p;
    bench::printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    bench::printLoad("after");
    std::printf("hourly poll / sum of the reply delays: %s\n", pollToDelays.text(3, "target at most 1.05").c_str());
    std::printf("the same frames bare / sum of the reply delays: %s\n",
                bareToDelays.text(3, "the machine's own latency").c_str());
    std::printf("hourly poll / the same frames bare: %s\n", pollToBare.text(3).c_str());
    std::printf("the scanner's CPU per archive page (a frame and its reply), with %d window records: %.0f us\n",
                bench::kComplexWindows, scannerCpuPerFrame * 1e6);
    return 0;
}
