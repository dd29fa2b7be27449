#include "netserver/tests/support.h"

#include "common/captions.h"
#include "common/devicepacket.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"

#include <QApplication>
#include <QDir>
#include <QTcpServer>

#include <thread>

namespace qm::netserver::test {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // outlast the call. The object is never deleted and serves all tests of the process.
    static int argc = 1;
    static char name[] = "netserver_tests";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose. The probe closes on return, so the number is not reserved and
    // should be used soon.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray deviceMessage(std::uint32_t serial, std::uint8_t line, const QByteArray &records)
{
    // The result is dereferenced unchecked, so the records must be ones that buildMessage accepts.
    return *DevicePacket::buildMessage({45, 26, line, serial, 7}, records);
}

QByteArray taskRequest(int run, char letter, const QByteArray &parameters)
{
    return QByteArray(1, char(run)) + letter + parameters;
}

QByteArray taskBlockOf(std::uint8_t code, const QByteArray &parameters)
{
    // The length counts its own two bytes and the code: code 5 without parameters gives 05 03 00.
    // Only the low byte is filled in, so parameters may have at most 252 bytes.
    return QByteArray(1, char(code)) + char(3 + parameters.size()) + '\0' + parameters;
}

// The base class comes before the first use of homeDir(), and the ini file is written before a
// test creates its server from it.
void ServerTest::SetUp()
{
    ensureApplication();
    MessagesTest::SetUp();
    programs_ = QDir(homeDir()).filePath(QStringLiteral("programs"));
    ASSERT_TRUE(QDir().mkpath(programs_));
    qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(programs_));
    port_ = freePort();
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::portserv, port_);
    batch.servPar().write(ombrel::serv_par::listen_addr, QStringLiteral("127.0.0.1"));
    // Every test device calls from the loopback address, as many as behind the
    // gateway of a large site.
    batch.servPar().write(ombrel::serv_par::peer_limit, 0);
    ASSERT_TRUE(ini().apply(batch));
    installBuffer();
}

void ServerTest::TearDown()
{
    server_.reset();
    standin::endWindowOwners(QString::fromUtf16(Caption::PacketBuffer));
    MessagesTest::TearDown();
}

QString ServerTest::iniPath() const
{
    return QDir(homeDir()).filePath(QStringLiteral("ombrel.ini"));
}

ombrel::Ombrel ServerTest::ini() const
{
    return ombrel::Ombrel(iniPath(), ombrel::Reader::NetServer);
}

// A test may call this again with other arguments, but before the server starts the buffer. The
// record file named here is the one bufferRecord() reads.
void ServerTest::installBuffer(const QStringList &more)
{
    ASSERT_TRUE(standin::installLauncher(programs_, QStringLiteral("trebusk"),
                                         QStringList{QStringLiteral("--caption"), QStringLiteral("Trebusk"),
                                                     QStringLiteral("--record"),
                                                     QDir(homeDir()).filePath(QStringLiteral("buffer.txt"))} +
                                             more));
}

QList<winmsg::Message> ServerTest::bufferRecord() const
{
    return standin::readRecord(QDir(homeDir()).filePath(QStringLiteral("buffer.txt")));
}

NetServer &ServerTest::makeServer()
{
    NetServer::Options options;
    options.homeDir = homeDir();
    options.bufferTimes = {10s, 5s};
    // The clock reads now_ at each call, so a test can move time under a running server. The
    // periods below are copied now, so they must be changed before this call.
    options.clock = [this] { return now_; };
    options.refusalPeriod = refusalPeriod_;
    options.messageGrace = messageGrace_;
    options.bufferRestart = bufferRestart_;
    server_ = std::make_unique<NetServer>(ini(), options);
    return *server_;
}

NetServer &ServerTest::startServer()
{
    makeServer();
    EXPECT_TRUE(server_->EnsureBufferWindow());
    EXPECT_TRUE(server_->listen());
    return *server_;
}

callingin::DeviceSettings ServerTest::deviceSettings(std::uint32_t serial, int messages) const
{
    callingin::DeviceSettings settings;
    settings.port = port_;
    settings.header = {45, 26, 0, serial, 7};
    settings.messages = messages;
    settings.interval = 0ms;
    settings.clock = [this] { return now_; };
    return settings;
}

void ServerTest::sendTask(std::uint32_t serial, const QByteArray &data)
{
    const winmsg::Hwnd hwnd = winmsg::FindWindow({}, QString::fromUtf16(Caption::NetServer));
    ASSERT_NE(hwnd, 0u);
    std::atomic<bool> done = false;
    winmsg::SendResult result;
    // SendCopyData waits for its answer, which needs this thread's event loop, so the sending
    // happens on a second thread while this one pumps. The thread uses locals by reference and
    // must be joined before they are read or go out of scope.
    std::thread sender([&] {
        result = winmsg::SendCopyData(hwnd, NET_PACKET_TAG, serial, data, 5s);
        done = true;
    });
    pumpUntil([&] { return done.load(); });
    sender.join();
    EXPECT_TRUE(result.answered());
    EXPECT_EQ(result.result, 0);
}

TestDevice::TestDevice(quint16 port, const QHostAddress &from)
    : framer_(DevicePacket::kReplyStart, 1s, 1s, PacketFramer::Clock::now())
{
    // Binding first fixes the address that the server sees as its peer. The wait below also ends
    // when the connection fails, so a test that cares asks isConnected().
    socket_.bind(from);
    socket_.connectToHost(QHostAddress::LocalHost, port);
    pumpUntil(
        [this] {
            const QAbstractSocket::SocketState state = socket_.state();
            return state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState;
        },
        5s);
}

void TestDevice::send(const QByteArray &bytes)
{
    socket_.write(bytes);
    socket_.flush();
}

std::optional<QByteArray> TestDevice::reply(std::chrono::milliseconds timeout)
{
    std::optional<QByteArray> frame;
    pumpUntil(
        [&] {
            unread_ += socket_.readAll();
            if (!frame) {
                PacketFramer::Step step = framer_.feed(unread_, PacketFramer::Clock::now());
                // Bytes the framer has not consumed stay in unread_ for the next call. Once a
                // frame is found, later bytes are only collected, so that frame is not
                // overwritten.
                unread_.remove(0, step.consumed);
                frame = std::move(step.frame);
            }
            return frame.has_value();
        },
        timeout);
    return frame;
}

bool TestDevice::closedByServer(std::chrono::milliseconds timeout)
{
    // A socket that never connected is in this state too and also gives true.
    return pumpUntil([this] { return socket_.state() == QAbstractSocket::UnconnectedState; }, timeout);
}

} // namespace qm::netserver::test
