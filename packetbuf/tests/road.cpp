#include "packetbuf/tests/road.h"

#include "common/captions.h"
#include "common/config/ombrel.h"
#include "common/messages.h"
#include "emulators/callingin/records.h"
#include "emulators/standins/launcher.h"
#include "platform/process/process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

namespace qm::packetbuf::test {

namespace {

// Message n of a device is sent n hours after this. It has to be a whole hour for the stamps below
// to hold.
const QDateTime kFirstMessageAt(QDate(2023, 3, 15), QTime(10, 0));
const DevicePacket::Header kDeviceHeader{45, 26, 0, 0, 7};

// Port 0 lets the system choose. The probe closes on return, which leaves the port for the server
// to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The time a device stamps a record of a regular message sent at a whole hour:
// the day, the hour before, or the minute.
QDateTime stampOf(char letter, const QDateTime &sentAt)
{
    // For a message sent on 15 March at 10:00, 'd' gives 15 March 00:00, 'r' gives 09:00 and other
    // letters give 10:00.
    if (letter == 'd')
        return QDateTime(sentAt.date(), QTime(0, 0));
    if (letter == 'r')
        return sentAt.addSecs(-3600);
    return sentAt;
}

} // namespace

// A process that watches another through a pidfd has a descriptor whose fdinfo names the watched
// process in a Pid line. A watcher that has ended has no such folder, which gives false.
bool watches(pid_t watcher, pid_t watched)
{
    const QDir descriptors(QStringLiteral("/proc/%1/fdinfo").arg(watcher));
    for (const QString &descriptor : descriptors.entryList(QDir::Files)) {
        QFile info(descriptors.filePath(descriptor));
        // The tab and both line ends are part of the search, so 123 is not found in 1234. A
        // descriptor closed since the listing fails to open and is passed over.
        if (info.open(QIODevice::ReadOnly) && info.readAll().contains("\nPid:\t" + QByteArray::number(watched) + '\n'))
            return true;
    }
    return false;
}

QStringList RoadTest::roadPrograms()
{
    return {QFileInfo(QStringLiteral(HALVORN)).fileName(), QFileInfo(QStringLiteral(KALMET)).fileName(),
            QFileInfo(QStringLiteral(TREBUSK)).fileName()};
}

void RoadTest::SetUp()
{
    BufferTest::SetUp();
    // The links keep the programs' own file names, since launchServer and launchKalmet look for
    // them in this folder by name.
    for (const QString &program : {QStringLiteral(HALVORN), QStringLiteral(TREBUSK), QStringLiteral(KALMET)})
        ASSERT_TRUE(QFile::link(program, QDir(programsDir()).filePath(QFileInfo(program).fileName())));
    port_ = freePort();
    ombrel::Batch batch;
    batch.servPar().write(ombrel::serv_par::portserv, port_);
    batch.servPar().write(ombrel::serv_par::listen_addr, QStringLiteral("127.0.0.1"));
    // Every emulated device calls from the loopback address: as many as a gateway
    // of a large site.
    batch.servPar().write(ombrel::serv_par::peer_limit, 0);
    ASSERT_TRUE(
        ombrel::Ombrel(QDir(homeDir()).filePath(QStringLiteral("ombrel.ini")), ombrel::Reader::NetServer).apply(batch));
    // The server and the packet buffer it starts take the test's environment.
    qputenv("QUELMAR_RECORD_PAUSE_MS", "1");
}

void RoadTest::TearDown()
{
    // Either may be null: a test can fail before its start, and server_ stays unset when the
    // adapter starts the server itself.
    for (QProcess *program : {server_.get(), kalmet_.get()}) {
        if (program) {
            program->kill();
            program->waitForFinished(5000);
        }
    }
    // An adapter the packet buffer started again, and a network server the adapter
    // started, outlive the processes of the test; each keeps the next running, so
    // they end one right after the other.
    standin::endWindowOwners(QString::fromUtf16(Caption::Adapter));
    standin::endWindowOwners(QString::fromUtf16(Caption::NetServer));
    standin::endWindowOwners(QString::fromUtf16(Caption::PacketBuffer));
    // The variable was set in the test process itself and would otherwise reach programs started
    // by later tests.
    qunsetenv("QUELMAR_RECORD_PAUSE_MS");
    BufferTest::TearDown();
}

void RoadTest::startRoad(RoadEnd end, const Fleet &fleet, KalmetSettings kalmet, const QStringList &standInArguments)
{
    if (end == RoadEnd::Kalmet)
        startKalmet(fleet, kalmet);
    else
        BufferTest::startKalmet(standInArguments);
    // Only a real adapter with startsNetworkServer brings up the server by itself; a second one
    // launched here would compete for the same port.
    if (end != RoadEnd::Kalmet || !kalmet.startsNetworkServer) {
        server_ = launchServer(QProcess::ForwardedChannels);
        ASSERT_TRUE(server_->waitForStarted(5000));
    }
    // The server listens once the packet buffer is there.
    ASSERT_TRUE(serverListens());
    EXPECT_NE(bufferProcess(), 0);
}

std::unique_ptr<QProcess> RoadTest::launchServer(QProcess::ProcessChannelMode channels) const
{
    auto server = std::make_unique<QProcess>();
    server->setProcessChannelMode(channels);
    server->setWorkingDirectory(homeDir());
    server->start(QDir(programsDir()).filePath(QFileInfo(QStringLiteral(HALVORN)).fileName()));
    return server;
}

// True once a connection is accepted. Each try uses a new socket, waits at most 200 ms and drops
// the connection at once, so the server sees callers that send nothing.
bool RoadTest::serverListens(std::chrono::milliseconds timeout) const
{
    return pumpUntil(
        [this] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port_);
            return probe.waitForConnected(200);
        },
        timeout);
}

void RoadTest::startKalmet(const Fleet &fleet, KalmetSettings settings)
{
    QDir home(homeDir());
    ASSERT_TRUE(home.mkpath(QStringLiteral("base")));
    QFile tarvenix(home.filePath(QStringLiteral("Tarvenix.ini")));
    ASSERT_TRUE(tarvenix.open(QIODevice::WriteOnly));
    tarvenix.write("[Files]\r\nBase_Path=base\r\n");
    if (settings.reserveCopies)
        tarvenix.write("Base_Rez=rez\r\nReserv=1\r\n");
    // Brings the text to disk before the adapter is launched and reads it.
    tarvenix.close();
    // Sections of computers that are not served over IP: the adapter leaves the
    // server to the test and its gap finder asks the devices for nothing.
    ombrel::Batch sections;
    // One section for each device, numbered by its serial: a first serial of 1000 and 3 devices
    // give 1000, 1001 and 1002, the same numbers startDevices uses.
    for (int i = 0; i < fleet.devices; ++i) {
        sections.qor(int(fleet.first) + i).write(ombrel::qor::name, QStringLiteral("road %1").arg(i));
        if (settings.startsNetworkServer)
            sections.qor(int(fleet.first) + i).write(ombrel::qor::IPServ, 1);
    }
    if (settings.startsNetworkServer) {
        sections.modules().write(ombrel::modules::halvorn,
                                 QDir(programsDir()).filePath(QFileInfo(QStringLiteral(HALVORN)).fileName()));
    }
    // This is the ombrel.ini in which SetUp put the server's port, so the sections have to join
    // those settings and not replace them.
    ASSERT_TRUE(ombrel::Ombrel(home.filePath(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter).apply(sections));
    launchKalmet();
}

void RoadTest::restartKalmet()
{
    kalmet_->kill();
    ASSERT_TRUE(kalmet_->waitForFinished(5000));
    // The old window must be gone first, or launchKalmet would find it and return before the new
    // adapter is up.
    ASSERT_TRUE(pumpUntil([] { return kalmetWindow() == 0; }, 5s));
    launchKalmet();
}

void RoadTest::launchKalmet()
{
    // Destroys the QProcess of an earlier adapter, so that one has to have ended already, as
    // restartKalmet sees to.
    kalmet_ = std::make_unique<QProcess>();
    kalmet_->setProcessChannelMode(QProcess::ForwardedChannels);
    kalmet_->setWorkingDirectory(homeDir());
    kalmet_->start(QDir(programsDir()).filePath(QFileInfo(QStringLiteral(KALMET)).fileName()));
    ASSERT_TRUE(kalmet_->waitForStarted(5000));
    ASSERT_TRUE(pumpUntil([] { return kalmetWindow() != 0; }, 20s));
}

winmsg::Hwnd RoadTest::kalmetWindow()
{
    return winmsg::FindWindow({}, QString::fromUtf16(Caption::Adapter));
}

tables::Database RoadTest::liveTables() const
{
    tables::Options options;
    options.passwords = {QStringLiteral("_kQ_")};
    return tables::Database(QDir(homeDir()).filePath(QStringLiteral("base")), options);
}

// Dumps the table with the packet tool and keeps the Dat value of the rows whose Nitka is 1, in
// the order printed. A failed dump comes back as one line of error text, which no expected date
// equals, so the comparison shows the reason.
QStringList RoadTest::storedDates(const QString &table, std::uint32_t serial) const
{
    QProcess tool;
    tool.start(QStringLiteral(PACKETTOOL),
               {QStringLiteral("dump"), table, QStringLiteral("--pipe"), QString::number(serial),
                QStringLiteral("--base"), QDir(homeDir()).filePath(QStringLiteral("base"))});
    if (!tool.waitForFinished(10000) || tool.exitCode() != 0)
        return {QStringLiteral("no dump of %1: %2").arg(table, QString::fromLocal8Bit(tool.readAllStandardError()))};
    QStringList lines = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList columns = lines.takeFirst().split(QLatin1Char(','));
    // Columns are found by their names in the first line, so their order may change. A name not
    // found gives -1, for which value() returns an empty string instead of reading outside the
    // list.
    const qsizetype dat = columns.indexOf(QStringLiteral("Dat"));
    const qsizetype run = columns.indexOf(QStringLiteral("Nitka"));
    QStringList dates;
    for (const QString &line : lines) {
        const QStringList values = line.split(QLatin1Char(','));
        if (values.value(run) == QLatin1String("1"))
            dates.append(values.value(dat));
    }
    return dates;
}

namespace {

// Finds the process through its window because the test has no QProcess for programs that others
// started. Gives 0 when there is no such window and takes the first when there are several.
pid_t processOfWindow(const char16_t *caption)
{
    const QList<winmsg::WindowInfo> windows = winmsg::EnumWindows({}, QString::fromUtf16(caption));
    return windows.isEmpty() ? 0 : windows.first().pid;
}

} // namespace

pid_t RoadTest::bufferProcess()
{
    return processOfWindow(Caption::PacketBuffer);
}

pid_t RoadTest::kalmetProcess()
{
    return processOfWindow(Caption::Adapter);
}

pid_t RoadTest::serverProcess()
{
    return processOfWindow(Caption::NetServer);
}

// The devices are already started when the list is returned, and they belong to the caller, who
// must keep the list for as long as they are to run.
std::vector<std::unique_ptr<callingin::CallingInDevice>> RoadTest::startDevices(const Fleet &fleet)
{
    std::vector<std::unique_ptr<callingin::CallingInDevice>> devices;
    for (int i = 0; i < fleet.devices; ++i) {
        callingin::DeviceSettings settings;
        settings.port = port_;
        settings.header = kDeviceHeader;
        settings.header.serial = fleet.first + std::uint32_t(i);
        settings.kinds = fleet.kinds;
        settings.messages = fleet.messages;
        settings.interval = 0ms;
        settings.replyTimeout = 5s;
        // Enough to outlast a restart of the packet buffer and a full ring, and of the
        // network server.
        settings.sendLimit = 10;
        settings.callPause = 500ms;
        settings.callLimit = 40;
        // Each device has its own counter, and each call moves the time on by an hour: 10:00,
        // 11:00, 12:00. That matches expectedPackets as long as the clock is asked once for each
        // message.
        settings.clock = [sent = 0]() mutable { return kFirstMessageAt.addSecs(3600 * sent++); };
        devices.push_back(std::make_unique<callingin::CallingInDevice>(settings));
        devices.back()->start();
    }
    return devices;
}

// Lists the packets by device, then message, then letter, not in order of arrival. 2 devices with
// 3 messages of 2 kinds give 12 packets.
QList<NetRecordPacket> RoadTest::expectedPackets(const Fleet &fleet)
{
    QList<NetRecordPacket> packets;
    for (int i = 0; i < fleet.devices; ++i) {
        DevicePacket::Header device = kDeviceHeader;
        device.serial = fleet.first + std::uint32_t(i);
        for (int message = 0; message < fleet.messages; ++message) {
            const QDateTime sentAt = kFirstMessageAt.addSecs(3600 * message);
            // Each letter of a message becomes a packet of its own. The result of buildRecord is
            // used unchecked, so kinds may hold only letters it can build.
            for (const char letter : fleet.kinds)
                packets.append({device.serial, NetRecordHeader::ofMessage(device, letter),
                                *callingin::buildRecord(letter, stampOf(letter, sentAt), device)});
        }
    }
    return packets;
}

QList<NetRecordPacket> RoadTest::stored() const
{
    const QList<winmsg::Message> messages = kalmetPackets();
    QList<NetRecordPacket> packets;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const std::optional<NetRecordPacket> packet = NetRecordPacket::parse(messages[i].dwData, messages[i].data);
        // A message counts only if it carries the right tag and also parses. One that does not is
        // left out of the list, and fails the test unless it is the last; a half-written last line
        // is read whole on a later call.
        if (packet && messages[i].wParam == NET_PACKET_TAG) {
            packets.append(*packet);
            continue;
        }
        // The stand-in may be writing its last line just now.
        EXPECT_EQ(i, messages.size() - 1) << "not a network record packet: " << messages[i].data.toHex().toStdString();
    }
    return packets;
}

} // namespace qm::packetbuf::test
