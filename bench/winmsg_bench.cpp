// SendMessage round trip against a raw local-socket ping-pong of the same size,
// both to another process, measured in the same run; prints the ratio.
//
// The program is its own partner: with --raw-peer it echoes on a plain socket,
// with --window-peer it answers window messages.
#include "platform/process/process.h"
#include "platform/winmsg/frame.h"
#include "platform/winmsg/window.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using namespace qm;
using namespace std::chrono_literals;

const QString kCaption = QStringLiteral("Bench");

sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(path);
    std::memcpy(address.sun_path, native.constData(),
                std::min(sizeof address.sun_path - 1, std::size_t(native.size())));
    return address;
}

bool transfer(int fd, char *bytes, std::size_t count, bool reading)
{
    for (std::size_t done = 0; done < count;) {
        const ssize_t n = reading ? ::read(fd, bytes + done, count - done) : ::write(fd, bytes + done, count - done);
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// The baseline's partner: blocking reads and writes of one message-sized frame.
int rawPeer(const QString &path)
{
    const sockaddr_un address = addressOf(path);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::bind(server, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0 || ::listen(server, 1) != 0)
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    const int fd = ::accept(server, nullptr, nullptr);
    char frame[winmsg::kFrameHeadBytes];
    while (transfer(fd, frame, sizeof frame, true) && transfer(fd, frame, sizeof frame, false)) {
    }
    return 0;
}

int windowPeer(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    winmsg::Window window(QString(), kCaption);
    window.setHandler([](const winmsg::Message &m) { return std::int32_t(m.wParam + 1); });
    return app.exec();
}

struct Partners {
    QTemporaryDir folder;
    QProcess raw;
    QProcess window;
    int rawFd = -1;
    winmsg::Hwnd hwnd = 0;
};

Partners *partners = nullptr;

void BM_RawSocketPingPong(benchmark::State &state)
{
    char frame[winmsg::kFrameHeadBytes] = {};
    for (auto _ : state) {
        if (!transfer(partners->rawFd, frame, sizeof frame, false) ||
            !transfer(partners->rawFd, frame, sizeof frame, true))
            state.SkipWithError("the raw partner is gone");
    }
}
BENCHMARK(BM_RawSocketPingPong)->MinTime(1.0);

void sendLoop(benchmark::State &state)
{
    std::uint32_t i = 0;
    for (auto _ : state) {
        const winmsg::SendResult result = winmsg::SendMessage(partners->hwnd, WM_USER, i, 0);
        if (!result.answered() || result.result != std::int32_t(i + 1))
            state.SkipWithError("no right answer");
        ++i;
    }
}

// From a thread without windows, as a worker thread sends.
void BM_SendMessage(benchmark::State &state)
{
    sendLoop(state);
}
BENCHMARK(BM_SendMessage)->MinTime(1.0);

// From the UI thread of a program with a window: the wait also serves its own socket.
void BM_SendMessageFromUiThread(benchmark::State &state)
{
    winmsg::Window self(QString(), QStringLiteral("Sender"));
    sendLoop(state);
}
BENCHMARK(BM_SendMessageFromUiThread)->MinTime(1.0);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime() *
                                                      benchmark::GetTimeUnitMultiplier(benchmark::kNanosecond) /
                                                      benchmark::GetTimeUnitMultiplier(run.time_unit);
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanoseconds;
};

bool startPartners(Partners &p, const char *self)
{
    if (!p.folder.isValid())
        return false;
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(p.folder.filePath(QStringLiteral("run"))));
    const QString rawPath = p.folder.filePath(QStringLiteral("raw.sock"));
    p.raw.start(QString::fromLocal8Bit(self), {QStringLiteral("--raw-peer"), rawPath});
    p.window.setProcessChannelMode(QProcess::ForwardedChannels);
    p.window.start(QString::fromLocal8Bit(self), {QStringLiteral("--window-peer")});
    if (!p.raw.waitForReadyRead(10000))
        return false;
    p.rawFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(rawPath);
    if (::connect(p.rawFd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        return false;
    p.hwnd = process::WaitForWindow(QString(), kCaption, 10s);
    return p.hwnd != 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--raw-peer") == 0)
        return rawPeer(QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "--window-peer") == 0)
        return windowPeer(argc, argv);

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Partners p;
    if (!startPartners(p, argv[0])) {
        std::fputs("winmsg_bench: the partner programs did not start\n", stderr);
        return 1;
    }
    partners = &p;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double raw = reporter.nanoseconds["BM_RawSocketPingPong"];
    for (const char *name : {"BM_SendMessage", "BM_SendMessageFromUiThread"}) {
        if (raw > 0 && reporter.nanoseconds.count(name))
            std::printf("%s / raw socket round trip: %.2f (target at most 3)\n", name,
                        reporter.nanoseconds[name] / raw);
    }
    ::close(p.rawFd);
    p.window.kill();
    p.window.waitForFinished();
    p.raw.waitForFinished();
    return 0;
}
