#pragma once

#include "common/config/ombrel.h"
#include "dispatcher/requestqueuewindow.h"
#include "platform/winmsg/tests/support.h"
#include "platform/winmsg/window.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// What the dispatcher's tests share: a home folder with its ombrel.ini, a
// programs folder of stand-ins, and in-process stand-ins for the windows of the
// scanner, the viewer and the dispatcher's own main dialog.
namespace qm::dispatcher::test {

using namespace std::chrono_literals;
using winmsg::test::pumpUntil;

// A channel map payload: entry i for computer i + 1.
QByteArray mapBytes(const std::vector<std::int32_t> &entries);
// The scanner's full map (7254 entries, channel 0) with some computers placed.
QByteArray fullMap(std::initializer_list<std::pair<int, std::int32_t>> channels);

std::uint64_t word(std::uint32_t number, int run, char letter);

// The scanner "Сканер": records the poll requests and remote triggers it gets and
// answers a poll request as `answer` says (1 unless set). Asked for its channel
// map, it sends `channelMap` to "Teskar" when it has one. Other messages (a reset,
// WM_CLOSE) are recorded and answered 0.
class ScannerStandIn {
public:
    ScannerStandIn();

    winmsg::Window window;
    std::function<std::int32_t(std::uint64_t word)> answer;
    QByteArray channelMap;
    std::vector<std::uint64_t> requests;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> triggers; // wParam, lParam
    std::vector<std::uint32_t> others;
};

// The viewer "L ": records the WM_AUTO_REPORT messages it gets.
class ViewerStandIn {
public:
    ViewerStandIn();

    winmsg::Window window;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> reports; // wParam, lParam
};

// The main dialog's window "Teskar", passing its messages to the queues.
class TeskarStandIn {
public:
    explicit TeskarStandIn(RequestQueueWindow &queues);

    winmsg::Window window;
};

class DispatcherTest : public winmsg::test::MessagesTest {
protected:
    void SetUp() override;
    // Ends the stand-in programs the dispatcher started.
    void TearDown() override;

    ombrel::Ombrel ini() const;
    void write(const std::function<void(ombrel::Batch &)> &change) const;
    // A flow computer with `runs` runs; `IPServ` for a calling-in one.
    void addComputer(ombrel::Batch &batch, int number, int runs, bool callsIn = false) const;

    // Queue timings for tests: steps only when a test makes them, short waits.
    static QueueTimings quickTimings();
    std::unique_ptr<RequestQueueWindow> makeQueues(LocalClock clock = systemLocalTime,
                                                   QueueTimings timings = quickTimings()) const;

    // The programs folder, where "scanner" and "virdane" can be made stand-in programs.
    QString programsDir() const;
    void provideStandIn(const QString &name) const;
    // Lines the stand-in program of this role ("scanner", "virdane") wrote into the
    // home folder.
    QStringList standInLog(const QString &role) const;
};

} // namespace qm::dispatcher::test
