// A window message to another process against a raw local-socket ping-pong of
// the same size, in turns in the same run; prints the ratio. Each message first
// finds its window by caption, as the scanner does for every archive page, among
// the running complex's 258 window records; the lookup alone is measured too.
//
// The program is its own partner: with --raw-peer it echoes on a plain socket,
// with --window-peer it answers window messages, with --hold-windows it holds
// the complex's other windows.
#include "bench/complexwindows.h"
#include "bench/pairs.h"
#include "platform/process/process.h"
#include "platform/winmsg/frame.h"
#include "platform/winmsg/window.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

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
    bench::ComplexWindows others;
    QProcess raw;
    QProcess window;
    int rawFd = -1;
    winmsg::Hwnd hwnd = 0;
};

Partners *partners = nullptr;

bool rawRoundTrip()
{
    char frame[winmsg::kFrameHeadBytes] = {};
    return transfer(partners->rawFd, frame, sizeof frame, false) &&
           transfer(partners->rawFd, frame, sizeof frame, true);
}

bool findAndSend()
{
    static std::uint32_t i = 0;
    ++i;
    const winmsg::Hwnd hwnd = winmsg::FindWindow(QString(), kCaption);
    const winmsg::SendResult result = winmsg::SendMessage(hwnd, WM_USER, i, 0);
    return result.answered() && result.result == std::int32_t(i + 1);
}

bench::Ratios fromWorkerThread;
bench::Ratios fromUiThread;

// Each iteration is one pair: raw round trips, then window messages, each for a
// tenth of a second; the iteration's time is a message's.
void pairs(benchmark::State &state, bench::Ratios &ratios)
{
    std::vector<double> raw, sent;
    for (auto _ : state) {
        raw.push_back(bench::secondsPerCall(rawRoundTrip));
        sent.push_back(bench::secondsPerCall(findAndSend));
        if (raw.back() <= 0 || sent.back() <= 0) {
            state.SkipWithError("no right answer");
            return;
        }
        state.SetIterationTime(sent.back());
        ratios.add(sent.back() / raw.back());
    }
    state.counters["raw us"] = bench::medianOf(raw) * 1e6;
    state.counters["message us"] = bench::medianOf(sent) * 1e6;
}

// From a thread without windows, as a worker thread sends.
void BM_SendMessage(benchmark::State &state)
{
    pairs(state, fromWorkerThread);
}
BENCHMARK(BM_SendMessage)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// From the UI thread of a program with a window: the wait also serves its own socket.
void BM_SendMessageFromUiThread(benchmark::State &state)
{
    winmsg::Window self(QString(), QStringLiteral("Sender"));
    pairs(state, fromUiThread);
}
BENCHMARK(BM_SendMessageFromUiThread)->UseManualTime()->Iterations(15)->Unit(benchmark::kMicrosecond);

// The lookup alone.
void BM_FindWindow(benchmark::State &state)
{
    for (auto _ : state) {
        if (winmsg::FindWindow(QString(), kCaption) != partners->hwnd)
            state.SkipWithError("the window was not found");
    }
}
BENCHMARK(BM_FindWindow)->Unit(benchmark::kMicrosecond);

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
    return p.hwnd != 0 && p.others.start(1);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--raw-peer") == 0)
        return rawPeer(QString::fromLocal8Bit(argv[2]));
    if (argc == 2 && std::strcmp(argv[1], "--window-peer") == 0)
        return windowPeer(argc, argv);
    if (const std::optional<int> status = bench::holdWindowsIfAsked(argc, argv))
        return *status;

    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Partners p;
    if (!startPartners(p, argv[0])) {
        std::fputs("winmsg_bench: the partner programs did not start\n", stderr);
        return 1;
    }
    partners = &p;
    bench::printLoad("before");
    benchmark::RunSpecifiedBenchmarks();
    bench::printLoad("after");
    std::printf("with %d window records, found by caption and sent / raw socket round trip:\n"
                "  from a worker thread: %s\n  from the UI thread: %s\n",
                bench::kComplexWindows, fromWorkerThread.text(2, "target at most 1.5").c_str(),
                fromUiThread.text(2, "target at most 1.5").c_str());
    ::close(p.rawFd);
    p.window.kill();
    p.window.waitForFinished();
    p.raw.waitForFinished();
    return 0;
}
