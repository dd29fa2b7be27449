/*
 * Runs a TCP listener on a thread of its own that takes one trigger line from one peer at a time.
 * TriggerServer owns the sockets and leads each exchange through timers: read, answer, linger,
 * close, then parse and fire, pause, next peer. TriggerListener stands on the owner's side; it
 * reaches the server through callAndWait and gets group names back through postCall, so no socket
 * is touched from outside. StartTriggerListener decides from the configuration whether there is a
 * listener at all and returns null when there is none.
 */
#include "dispatcher/triggerlistener.h"

#include "common/captions.h"
#include "common/config/ombrel.h"
#include "common/messages.h"
#include "dispatcher/log.h"
#include "dispatcher/triggerline.h"
#include "platform/tsan/handover.h"
#include "platform/winmsg/winmsg.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <utility>

namespace qm::dispatcher {

namespace {

// Bounds what one peer can make the listener hold; 256 bytes without a line end are taken as the
// line.
constexpr qsizetype kMaxLine = 256;
constexpr char kReply[] = "200 OK\r\n";

// Outside text made fit for a log line: printable ASCII, bounded.
QByteArray loggable(const QByteArray &text)
{
    QByteArray shown;
    // Bytes above 0x7F become dots whether char is signed or not: "5\t7\r\n" is shown as "5.7..".
    for (const char c : text.left(64))
        shown.append(c >= ' ' && c < 0x7F ? c : '.');
    return shown;
}

} // namespace

// The listening socket and the exchange with one peer at a time; lives on the
// listener's thread.
class TriggerServer : public QObject {
  public:
    // `onTrigger` takes the name over: the listener's thread keeps no reference to
    // it, so that the thread it is handed to may let it go inside Qt.
    TriggerServer(TriggerTimings timings, std::function<void(QString)> onTrigger)
        : m_timings(timings), m_onTrigger(std::move(onTrigger))
    {
        m_deadline.setSingleShot(true);
        // With a deadline of 4000 ms, a coarse timer could cut a peer off after 3800.
        m_deadline.setTimerType(Qt::PreciseTimer);
        connect(&m_deadline, &QTimer::timeout, this, &TriggerServer::readTimedOut);
    }

    // Returns the port really bound, which matters when 0 was asked for, or 0 on failure.
    quint16 listen(const QHostAddress &address, quint16 port)
    {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::newConnection, this, &TriggerServer::serveNext);
        if (!m_server->listen(address, port)) {
            qCWarning(lcDispatcher, "no trigger listener: cannot listen on %s port %u: %s",
                      qPrintable(address.toString()), port, qPrintable(m_server->errorString()));
            delete m_server;
            m_server = nullptr;
            return 0;
        }
        return m_server->serverPort();
    }

    void close()
    {
        m_deadline.stop();
        delete m_peer;
        m_peer = nullptr;
        delete m_server;
        m_server = nullptr;
    }

  private:
    // Answered lasts beyond the connection, through the trigger and the pause after it, which is
    // what holds the next peer off.
    enum class State { Idle, Reading, Answered };

    void serveNext()
    {
        // A connection that arrives during an exchange stays pending in the server; serveLater
        // calls here again to fetch it.
        if (m_state != State::Idle || !m_server || !m_server->hasPendingConnections())
            return;
        m_peer = m_server->nextPendingConnection();
        // Kept apart from the socket, which is gone by the time trigger() needs the address.
        m_peerAddress = m_peer->peerAddress();
        m_received.clear();
        m_state = State::Reading;
        connect(m_peer, &QTcpSocket::readyRead, this, &TriggerServer::readLine);
        connect(m_peer, &QTcpSocket::disconnected, this, &TriggerServer::peerLeft);
        m_deadline.start(m_timings.readDeadline);
        // Bytes may have come while this peer was waiting its turn, before readyRead was
        // connected, and no signal would report them again.
        readLine();
    }

    void readLine()
    {
        if (m_state != State::Reading)
            return;
        // Reads only what still fits: with 250 bytes held, at most 6 more.
        m_received += m_peer->read(kMaxLine - m_received.size());
        if (m_received.contains('\n') || m_received.size() >= kMaxLine)
            answer();
    }

    void readTimedOut()
    {
        if (!m_received.isEmpty()) {
            answer();
            return;
        }
        qCInfo(lcDispatcher, "trigger peer %s sent nothing in %lld ms: disconnected",
               qPrintable(m_peerAddress.toString()), static_cast<long long>(m_timings.readDeadline.count()));
        endConnection();
        serveLater(std::chrono::milliseconds{0});
    }

    void peerLeft()
    {
        // After the answer the timers already lead the exchange to its end; going on here would
        // fire the group twice.
        if (m_state != State::Reading)
            return;
        m_received += m_peer->readAll().left(kMaxLine - m_received.size());
        if (!m_received.isEmpty()) {
            answer();
            return;
        }
        m_deadline.stop();
        endConnection();
        serveLater(std::chrono::milliseconds{0});
    }

    void answer()
    {
        // Stopping the deadline and leaving Reading together make sure that an exchange is
        // answered once.
        m_deadline.stop();
        m_state = State::Answered;
        if (m_peer->state() == QAbstractSocket::ConnectedState)
            m_peer->write(kReply, static_cast<qint64>(sizeof kReply - 1));
        after(m_timings.replyLinger, [this] {
            endConnection();
            after(m_timings.triggerDelay, [this] { trigger(); });
        });
    }

    void trigger()
    {
        const auto line = ParseTriggerLine(m_received);
        if (!line) {
            qCWarning(lcDispatcher, "trigger line \"%s\" from %s does not begin with two numbers: nothing fired",
                      loggable(m_received).constData(), qPrintable(m_peerAddress.toString()));
            serveLater(std::chrono::milliseconds{0});
            return;
        }
        QString name = TriggerGroupName(line->group);
        qCInfo(lcDispatcher, "trigger from %s for the group \"%s\"", qPrintable(m_peerAddress.toString()),
               qPrintable(name));
        m_onTrigger(std::move(name));
        // Without a scanner window the group has still been fired; only the message is left out.
        if (const winmsg::Hwnd scanner = winmsg::FindWindow(QString(), QString::fromUtf16(Caption::Scanner)))
            winmsg::SendMessage(scanner, WM_REMOTE_TRIGGER, static_cast<std::uint32_t>(line->argument),
                                TriggerPeerParam(m_peerAddress), m_timings.scannerAnswer);
        serveLater(m_timings.afterTrigger);
    }

    void endConnection()
    {
        if (!m_peer)
            return;
        // The socket goes once the reply has left; deleting it sooner would drop the reply.
        QTcpSocket *peer = std::exchange(m_peer, nullptr);
        // From here on the old socket must not reach peerLeft, which would act on the next peer's
        // state.
        peer->disconnect(this);
        connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
        peer->disconnectFromHost();
        // A peer that has already left emits no further disconnected signal, so its socket is
        // released here.
        if (peer->state() == QAbstractSocket::UnconnectedState)
            peer->deleteLater();
    }

    void serveLater(std::chrono::milliseconds pause)
    {
        // Even a pause of 0 goes through the event loop, so the next peer is not started from
        // inside a handler of the old socket.
        after(pause, [this] {
            m_state = State::Idle;
            serveNext();
        });
    }

    // The pauses of an exchange are its rule's least times: a coarse timer may fire
    // up to 5 % early.
    template <typename Then> void after(std::chrono::milliseconds pause, Then then)
    {
        QTimer::singleShot(pause, Qt::PreciseTimer, this, then);
    }

    TriggerTimings m_timings;
    std::function<void(QString)> m_onTrigger;
    QTcpServer *m_server = nullptr;
    QTcpSocket *m_peer = nullptr;
    QHostAddress m_peerAddress;
    // Outlives the connection: trigger() parses it after the close, and serveNext clears it.
    QByteArray m_received;
    State m_state = State::Idle;
    // A child of the server, so that moveToThread takes the timer along.
    QTimer m_deadline{this};
};

TriggerListener::TriggerListener(TriggerTimings timings, QObject *parent) : QObject(parent)
{
    // The callback runs on the listener's thread; postCall brings the name to this object's
    // thread, where the signal is emitted.
    m_server = new TriggerServer(timings, [this](QString name) {
        postCall(this, [this, name = std::move(name)] { emit triggered(name); });
    });
    // Works only because the server was created without a parent.
    m_server->moveToThread(&m_thread);
    // The server and its sockets go on their own thread, as it ends.
    connect(&m_thread, &QThread::finished, m_server, &QObject::deleteLater);
    m_thread.setObjectName(QStringLiteral("trigger listener"));
    m_thread.start();
}

TriggerListener::~TriggerListener()
{
    // The sockets are closed on their own thread while it still runs its event loop; only then may
    // it quit.
    callAndWait(m_server, [this] { m_server->close(); });
    m_thread.quit();
    m_thread.wait();
}

bool TriggerListener::listen(const QHostAddress &address, quint16 port)
{
    quint16 bound = 0;
    // The lambda writes to a local variable, which is sound because the call waits for it.
    callAndWait(m_server, [&] { bound = m_server->listen(address, port); });
    if (bound == 0)
        return false;
    m_address = address;
    m_port = bound;
    qCInfo(lcDispatcher, "trigger listener on %s", qPrintable(statusText()));
    return true;
}

QString TriggerListener::statusText() const
{
    if (!isListening())
        return {};
    return QStringLiteral("%1 : %2").arg(m_address.toString()).arg(m_port);
}

namespace {

// A calling-in flow computer of the kind that is fired by trigger.
bool hasTriggeredComputer(const ombrel::Ombrel &ini)
{
    for (const int number : ini.computerNumbers()) {
        const auto computer = ini.qor(number);
        if (computer.read(ombrel::qor::IPServ) != 0 && computer.read(ombrel::qor::IniType) == 0)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<TriggerListener> StartTriggerListener(const ombrel::Ombrel &ini, TriggerTimings timings)
{
    const ombrel::Ombrel file = ini.snapshot();
    if (!hasTriggeredComputer(file)) {
        qCInfo(lcDispatcher, "no trigger listener: no calling-in flow computer with IniType 0");
        return nullptr;
    }
    const int port = file.groups().read(ombrel::groups::portserv);
    // Checked before the cast to quint16, which would turn 70000 into port 4464.
    if (port < 1 || port > 65535) {
        qCWarning(lcDispatcher, "no trigger listener: [groups] portserv %d is no TCP port", port);
        return nullptr;
    }
    const QString addressText = file.groups().read(ombrel::groups::trigger_addr).trimmed();
    // An empty setting means all IPv4 interfaces; a host name is not looked up and gives a null
    // address, refused below.
    const QHostAddress address = addressText.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(addressText);
    if (address.isNull()) {
        qCWarning(lcDispatcher, "no trigger listener: [groups] trigger_addr \"%s\" is no address",
                  loggable(addressText.toUtf8()).constData());
        return nullptr;
    }
    auto listener = std::make_unique<TriggerListener>(timings);
    if (!listener->listen(address, static_cast<quint16>(port)))
        return nullptr;
    return listener;
}

} // namespace qm::dispatcher
