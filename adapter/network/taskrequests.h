#pragma once

#include "adapter/core/netserverstart.h"
#include "common/config/ombrel.h"
#include "platform/winmsg/winmsg.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

// Tasks that the adapter queues at the network server "HALVORN" for flow computers
// that call in: the server hands each to its device with the reply to the device's
// next message.
//
//   TaskSender sender(adapter.networkServerStart(), ombrel);
//   sender.send({requestStatics(serial, run)});
namespace qm::adapter {

// One WM_COPYDATA to the server: wParam NET_PACKET_TAG, dwData the serial number,
// data [run][letter][parameters].
struct TaskRequest {
    std::uint32_t serial = 0;
    int run = 0;
    char letter = 0;
    QByteArray parameters; // DeviceMinutes stamps

    QByteArray data() const;
    bool operator==(const TaskRequest &) const = default;
};

// The requests. Each names the time that follows its arguments, as the device reads
// them; nothing when a stamp lies outside what DeviceMinutes holds.
// 's': the static parameters of the run.
TaskRequest requestStatics(std::uint32_t serial, int run);
// 'd': the calendar day after `day`, at 00:00.
std::optional<TaskRequest> requestDay(std::uint32_t serial, int run, const QDateTime &day);
// 'D': from the day after `from` to the day before `to`, each at its own hour.
std::optional<TaskRequest> requestDaysRange(std::uint32_t serial, int run, const QDateTime &to, const QDateTime &from);
// 'r': from the whole hour after `from` to an hour before `to` (its minutes kept).
std::optional<TaskRequest> requestHoursRange(std::uint32_t serial, int run, const QDateTime &to, const QDateTime &from);

// Hands requests to the network server. When its window is missing the server is
// started and the requests wait, without holding up the event loop, until its
// window appears; when it does not appear in time they are dropped with a log line.
class TaskSender : public QObject {
    Q_OBJECT

  public:
    TaskSender(NetworkServerStart &serverStart, ombrel::Ombrel ombrel,
               std::chrono::milliseconds sendDeadline = std::chrono::seconds(10), QObject *parent = nullptr);

    void send(std::vector<TaskRequest> requests);
    // Requests that wait for the server's window.
    std::size_t waiting() const { return pending_.size(); }

  private:
    void deliver();
    void sendPending(winmsg::Hwnd server);
    void dropPending(const QString &reason);

    NetworkServerStart &serverStart_;
    ombrel::Ombrel ombrel_;
    std::chrono::milliseconds sendDeadline_;
    std::vector<TaskRequest> pending_;
};

} // namespace qm::adapter
