/*
 * Checks that notices to the dispatcher arrive as window messages with their numbers in the right
 * parameters. The notices are sent from worker threads, while the test thread owns the receiving
 * window and pumps its events. A first notice goes out before any window exists and must simply
 * return.
 */
#include "scanner/channel/dispatchernotices.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/winmsg/window.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;

// A stand-in for the dispatcher's window, on this test's own runtime folder.
TEST(DispatcherNotices, ReachTheDispatchersWindow)
{
    QTemporaryDir runtime;
    // Set before the notices and the window are created, so that both meet in the same private
    // folder.
    qputenv("QUELMAR_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    int argc = 1;
    char name[] = "scanner_link_tests";
    char *argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr)
        new QCoreApplication(argc, argv);

    const auto notices = windowMessageNotices();
    std::thread([&] { notices->RequestDone(1); }).join(); // no dispatcher: nothing happens

    // Class and caption are the shared constants by which the dispatcher's window is known.
    winmsg::Window dispatcher(QString::fromUtf16(Caption::DispatcherClass), QString::fromUtf16(Caption::Dispatcher));
    std::vector<std::array<std::uint32_t, 3>> received;
    dispatcher.setHandler([&](const winmsg::Message &m) {
        received.push_back({m.msg, m.wParam, m.lParam});
        return 0;
    });
    std::atomic<bool> sent{false};
    std::thread worker([&] {
        notices->DropComputerRequests(1005);
        notices->RequestDone('d' + 1 * 256 + 5 * 65536);
        sent = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    // The window belongs to this thread, so its handler runs only while events are processed here.
    while (!sent && std::chrono::steady_clock::now() < deadline)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    // Removed only after the worker has ended, so both of its notices see the folder.
    qunsetenv("QUELMAR_RUNTIME_DIR");

    // A drop carries the address in wParam; a finished request carries its packed number in
    // lParam, here 100 + 256 + 327680 = 328036.
    const std::vector<std::array<std::uint32_t, 3>> expected{
        {WM_DROP_COMPUTER_REQUESTS, 1005, 0},
        {WM_REQUEST_DONE, 0, 'd' + 256u + 5u * 65536u},
    };
    EXPECT_EQ(received, expected);
}

} // namespace
} // namespace qm::scanner
