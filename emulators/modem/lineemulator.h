#pragma once

#include "emulators/modem/linestage.h"
#include "platform/serial/modemlines.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A line of devices between the scanner's port and a line of emulated flow
// computers: the scanner opens the pseudo-terminal this line serves; what the
// devices pass on goes to the flow computers' TCP port, and their replies come
// back unchanged. The stages stand one behind the other: a telephone modem with
// a line adapter behind it is two stages.
//
//   DeviceEmulator computers;                 // emulators/device
//   auto modem = std::make_shared<Modem>();
//   LineEmulator line(computers.startTcp());
//   line.addStage(modem);
//   QString tty = line.startPty();
//   port.setModemLines(line.lines());         // DTR and the carrier go through the stages
namespace qm::emulators {

class LineEmulator {
public:
    // `devicePort`: the flow computers' port on 127.0.0.1.
    explicit LineEmulator(std::uint16_t devicePort);
    ~LineEmulator();
    LineEmulator(const LineEmulator &) = delete;
    LineEmulator &operator=(const LineEmulator &) = delete;

    // Stages are added before the line starts, nearest the scanner first.
    void addStage(std::shared_ptr<LineStage> stage);

    // Serves on a new pseudo-terminal; the path of the side the scanner opens.
    QString startPty();
    void stop();

    // The modem lines of the scanner's port: DTR goes to every stage, the carrier
    // comes from the first stage that has one.
    std::shared_ptr<serial::ModemLines> lines();

    // Frames passed on to the flow computers, in order.
    std::vector<QByteArray> passedOn() const;

private:
    class Lines;
    struct Pending {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
    };

    void serve();
    void fromScanner(const QByteArray &bytes);
    void answer(const StageAnswer &answer);
    void sendDue();
    int pollTimeout() const;
    LineFraming framing() const;
    void wake();

    std::uint16_t m_devicePort;
    std::vector<std::shared_ptr<LineStage>> m_stages;
    std::shared_ptr<Lines> m_lines;
    int m_wake = -1;
    int m_master = -1;
    int m_slave = -1;
    int m_device = -1;
    std::thread m_thread;
    std::atomic<bool> m_stopping{false};

    mutable std::mutex m_mutex; // what follows is shared with the scanner's and the test's threads
    std::deque<Pending> m_pending;
    std::vector<QByteArray> m_passedOn;
};

} // namespace qm::emulators
