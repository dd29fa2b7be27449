#pragma once

#include "netserver/log.h"
#include "netserver/netserver.h"
#include "netserver/packetframer.h"
#include "emulators/callingin/device.h"
#include "platform/winmsg/tests/support.h"
#include "testsupport/logcapture.h"

#include <QTcpSocket>

#include <memory>
#include <optional>

// What the tests of the network server share: a server with a home folder of its
// own, its ombrel.ini on a free port, a packet buffer stand-in that the server
// starts by name, and devices on loopback sockets.
namespace qm::netserver::test {

using namespace std::chrono_literals;
using winmsg::test::pumpUntil;

// The application object of the test program: a QApplication, for the forms.
void ensureApplication();

// A port that nothing listens on just now.
quint16 freePort();

// A device message of serial and line with these records.
QByteArray deviceMessage(std::uint32_t serial, std::uint8_t line, const QByteArray &records = {});

// A TaskRequest's data: [run][letter][parameters].
QByteArray taskRequest(int run, char letter, const QByteArray &parameters = {});
// The task block a reply carries.
QByteArray taskBlockOf(std::uint8_t code, const QByteArray &parameters);

class ServerTest : public winmsg::test::MessagesTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString iniPath() const;
    ombrel::Ombrel ini() const;
    // The packet buffer that the server will start: the stand-in with these
    // further arguments (--result, --crash-at).
    void installBuffer(const QStringList &more = {});
    QList<winmsg::Message> bufferRecord() const;
    // The server, not started yet.
    NetServer &makeServer();
    // Starts the server: the packet buffer, then the listener.
    NetServer &startServer();
    // A calling-in device of the emulator for this server, with the test's clock:
    // its messages one right after another's reply.
    callingin::DeviceSettings deviceSettings(std::uint32_t serial, int messages) const;
    // A TaskRequest as the adapter sends it, over the message layer.
    void sendTask(std::uint32_t serial, const QByteArray &data);

    quint16 port_ = 0;
    QDateTime now_{QDate(2023, 3, 15), QTime(10, 20, 30)};
    std::chrono::milliseconds refusalPeriod_ = 300ms;
    std::chrono::milliseconds messageGrace_ = ClientTable<ClientConnection>::kMessageGrace;
    process::ProgramKeeper::Pauses bufferRestart_;
    std::unique_ptr<NetServer> server_;

  private:
    QString programs_;
};

// The server's own log while a test looks: LogCapture log(lcNetServer()).
using qm::test::LogCapture;

// A calling-in device on a loopback socket, for tests that look at the bytes.
class TestDevice {
  public:
    // Calls from `from`: any loopback address stands for another peer.
    explicit TestDevice(quint16 port, const QHostAddress &from = QHostAddress::LocalHost);

    bool isConnected() const { return socket_.state() == QAbstractSocket::ConnectedState; }
    void send(const QByteArray &bytes);
    // The next reply frame, or nothing when none came in time.
    std::optional<QByteArray> reply(std::chrono::milliseconds timeout = 5s);
    // True when the server closed the connection within the time.
    bool closedByServer(std::chrono::milliseconds timeout = 5s);

  private:
    QTcpSocket socket_;
    PacketFramer framer_;
    QByteArray unread_;
};

} // namespace qm::netserver::test
