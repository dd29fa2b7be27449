#include "netserver/clientconnection.h"

#include "common/devicepacket.h"

#include <QTcpSocket>

#include <algorithm>

namespace qm::netserver {

namespace {

// What one read takes from the socket; a message is at most 1400 bytes.
constexpr qint64 kReadChunk = 4096;
// What the socket may hold for us while a message is with the server.
constexpr qint64 kSocketBuffer = 16384;

PacketFramer::TimePoint now()
{
    return PacketFramer::Clock::now();
}

} // namespace

ClientConnection::ClientConnection(QTcpSocket *socket, int slot, const ServSettings &settings, QObject *parent)
    : QObject(parent), socket_(socket), slot_(slot), peer_(socket->peerAddress()), settings_(settings),
      framer_(DevicePacket::kDeviceStart, settings.byteGap(), settings.silence(), now())
{
    socket_->setParent(this);
    socket_->setReadBufferSize(kSocketBuffer);
    clock_.setSingleShot(true);
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &ClientConnection::checkClock);
    connect(socket_, &QTcpSocket::readyRead, this, &ClientConnection::readMessages);
    connect(socket_, &QTcpSocket::disconnected, this, &ClientConnection::endService);
    connect(socket_, &QTcpSocket::errorOccurred, this, &ClientConnection::onError);
    // Bytes that came with the connection.
    QMetaObject::invokeMethod(this, &ClientConnection::readMessages, Qt::QueuedConnection);
    schedule();
}

void ClientConnection::readMessages()
{
    if (!active_ || waiting_)
        return;
    for (;;) {
        if (unread_.isEmpty())
            unread_ = socket_->read(kReadChunk);
        if (unread_.isEmpty())
            break;
        PacketFramer::Step step = framer_.feed(unread_, now());
        unread_.remove(0, step.consumed);
        if (step.frame) {
            waiting_ = true;
            completed_ = true;
            clock_.stop();
            emit messageReceived(*step.frame);
            return;
        }
    }
    schedule();
}

void ClientConnection::checkClock()
{
    if (!active_ || waiting_)
        return;
    if (framer_.silent(now()))
        endService();
    else
        schedule();
}

void ClientConnection::schedule()
{
    using namespace std::chrono;
    const auto wait = duration_cast<milliseconds>(framer_.nextCheck() - now());
    clock_.start(std::max(wait, milliseconds(0)));
}

ClientConnection::ReplyOutcome ClientConnection::send(const QByteArray &reply)
{
    if (!active_ || socket_->state() != QAbstractSocket::ConnectedState)
        return ReplyOutcome::Skipped;
    // The socket takes the whole reply or fails: there are no partial sends to repeat.
    return socket_->write(reply) == reply.size() ? ReplyOutcome::Sent : ReplyOutcome::Failed;
}

void ClientConnection::resume()
{
    if (!active_ || !waiting_)
        return;
    waiting_ = false;
    dealtWith_ = now();
    framer_.restart(dealtWith_, settings_.silence());
    QMetaObject::invokeMethod(this, &ClientConnection::readMessages, Qt::QueuedConnection);
    schedule();
}

void ClientConnection::endService()
{
    if (!active_)
        return;
    active_ = false;
    clock_.stop();
    emit serviceEnded(slot_);
}

void ClientConnection::close()
{
    active_ = false;
    clock_.stop();
    socket_->close();
}

void ClientConnection::onError(QAbstractSocket::SocketError error)
{
    // The peer closing or resetting the connection is the normal end of a call.
    if (error != QAbstractSocket::RemoteHostClosedError)
        emit socketError(int(error));
    endService();
}

} // namespace qm::netserver
