#pragma once

#include "netserver/packetframer.h"
#include "netserver/servsettings.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <optional>

class QTcpSocket;

namespace qm::netserver {

// The service of one device connection on the server's event loop: collects one
// framed message after another and hands each to the server; until the server
// has dealt with it (stored it and answered the device, or not), the connection
// reads no further. The service ends when the device completes no message within
// tm_wait, or the connection drops; the server then frees its slot.
class ClientConnection : public QObject {
    Q_OBJECT

  public:
    // Takes the socket over. bt_wait is taken once, tm_wait after every message.
    ClientConnection(QTcpSocket *socket, int slot, const ServSettings &settings, QObject *parent = nullptr);

    int slot() const { return slot_; }
    QHostAddress peer() const { return peer_; }
    // ConnectionActive: the service goes on.
    bool isActive() const { return active_; }
    // Whether the device completed a message on this connection.
    bool hasCompletedMessage() const { return completed_; }
    // A message it completed is with the server: being stored and answered.
    bool isWithServer() const { return waiting_; }
    // While a message comes in: when the first frame since the last message began.
    std::optional<PacketFramer::TimePoint> receivingSince() const { return framer_.receivingSince(); }
    // When its last bytes came, or when it was taken in before any.
    PacketFramer::TimePoint lastHeard() const { return framer_.lastByte(); }
    // When its last message was dealt with; meaningless before its first.
    PacketFramer::TimePoint lastDealtWith() const { return dealtWith_; }
    const PacketFramer::Drops &drops() const { return framer_.drops(); }

    enum class ReplyOutcome {
        Skipped, // the service is over: nothing was sent
        Sent,
        Failed
    };
    ReplyOutcome send(const QByteArray &reply);

    // The message handed over has been dealt with: collection goes on.
    void resume();

    // Ends the service and closes the connection, without telling anyone.
    void close();

  signals:
    void messageReceived(const QByteArray &message);
    void serviceEnded(int slot);
    // A socket error other than the peer's closing or resetting the connection.
    void socketError(int code);

  private:
    void readMessages();
    void checkClock();
    void schedule();
    void endService();
    void onError(QAbstractSocket::SocketError error);

    QTcpSocket *socket_;
    int slot_;
    QHostAddress peer_;
    const ServSettings &settings_;
    PacketFramer framer_;
    QTimer clock_;
    QByteArray unread_; // taken from the socket, not yet framed
    bool active_ = true;
    bool waiting_ = false; // a message is with the server
    bool completed_ = false;
    PacketFramer::TimePoint dealtWith_; // the last message
};

} // namespace qm::netserver
