#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QThread>

#include <chrono>
#include <memory>

namespace qm::ombrel {
class Ombrel;
}

namespace qm::dispatcher {

class TriggerServer;

// Pauses of one trigger exchange.
struct TriggerTimings {
    std::chrono::milliseconds readDeadline{4000}; // a peer that sends no line in time is cut off
    std::chrono::milliseconds replyLinger{1000};  // between the reply and the close
    std::chrono::milliseconds triggerDelay{3000}; // between the close and the trigger
    std::chrono::milliseconds afterTrigger{500};  // before the next peer is served
    std::chrono::milliseconds scannerAnswer{5000};
};

// The TCP listener by which another computer fires a poll group. A peer sends one
// line "n x"; it gets "200 OK\r\n" and is disconnected; then triggered() names the
// group "grIP<n & 0xFF>" and the scanner gets WM_REMOTE_TRIGGER (wParam x, lParam
// the peer's IPv4 address). A line that does not begin with two numbers gets the
// reply too and fires nothing. Peers are served one after another on a thread of
// the listener's own; the names reach the listener's thread as queued events.
class TriggerListener : public QObject {
    Q_OBJECT

  public:
    explicit TriggerListener(TriggerTimings timings = {}, QObject *parent = nullptr);
    ~TriggerListener() override;

    // Port 0 takes any free port. False (logged) when the address cannot be bound.
    bool listen(const QHostAddress &address, quint16 port);
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "address : port" for the main dialog; empty without a listener.
    QString statusText() const;

  signals:
    void triggered(const QString &groupName);

  private:
    QThread m_thread;
    TriggerServer *m_server = nullptr;
    QHostAddress m_address;
    quint16 m_port = 0;
};

// The listener the configuration asks for, or none: only when a calling-in flow
// computer ([qor<N>] `IPServ` set) has `IniType` 0, on [groups] `portserv` (1..65535)
// at [groups] `trigger_addr` (empty: every IPv4 interface). Why there is none is
// logged.
std::unique_ptr<TriggerListener> StartTriggerListener(const ombrel::Ombrel &ini, TriggerTimings timings = {});

} // namespace qm::dispatcher
