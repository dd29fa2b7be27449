/*
 * Drives a channel's link through opening, reusing, failing and closing a connection, over a
 * pseudo terminal or a loopback TCP port served by an emulated line. The ini sections are written
 * first, since the channel reads its settings from them before Connect uses them. What happened is
 * read back from the fixture's recorders: log lines, message boxes, dropped computers and pauses.
 * Some tests go on to an exchange, to see which bytes and line signals leave the port.
 */
#include "scanner/links/link.h"

#include "linkfixture.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"

#include <thread>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;
using emulators::DeviceEmulator;
using emulators::DeviceIdentity;
using emulators::DeviceModel;
using emulators::Protocol;

class Links : public testing::LinkHome {
protected:
    void SetUp() override
    {
        LinkHome::SetUp();
        line.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, 5, 30, 1, false}));
        line.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, 6, 30, 1, false}));
    }
    QString lines() const { return output->log().join(QLatin1Char('\n')); }

    DeviceEmulator line;
};

TEST_F(Links, DirectPortIsOpenedOnceAndSetAgainForAnotherRate)
{
    const QString tty = line.startPty();
    // Both computers share COM3 and differ in the rate: 2400 stands ahead of the section's own
    // 9600 and wins.
    writeIni(computerSection(5, direct(3)) + computerSection(6, direct(3) + QStringLiteral("baudRate=2400\n"))
             + ports({{3, tty}}));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(output->log(), (QStringList{tty + QString::fromUtf8(": Открыт"),
                                          QString::fromUtf8("COM3: установлена скорость 9600 бит/с")}));
    EXPECT_EQ(channel->connection().openKind, ConnectKind::Direct);

    ASSERT_TRUE(channel->link().Connect()); // open with this rate: reused without a line
    EXPECT_EQ(output->log().size(), 2);

    // The channel changes to another computer while its port stays open, so Connect has to notice
    // the new rate by itself; the last log line must be the rate, with no pause added.
    ASSERT_TRUE(channel->ReadComputerSettings(6));
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(output->log().last(), QString::fromUtf8("COM3: установлена скорость 2400 бит/с"));

    channel->link().ClosePort();
    EXPECT_EQ(output->log().last(), QString::fromUtf8("COM3: Закрыт"));
    EXPECT_TRUE(notices->drops().empty());
    EXPECT_TRUE(pauses().empty()) << "only the Tarvenix family waits after opening";
}

TEST_F(Links, TarvenixFamilyWaitsFiveSecondsAfterOpening)
{
    writeIni(computerSection(5, QStringLiteral("type=TARVENIX\n") + direct(3)) + ports({{3, line.startPty()}}));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(output->log().last(), QString::fromUtf8("Задержка 5 с для TEMBRIN ACTIVE..."));
    EXPECT_EQ(pauses(), (std::vector<std::chrono::milliseconds>{5000ms}));
}

TEST_F(Links, PortThatCannotBeOpenedDropsTheComputersRequests)
{
    writeIni(computerSection(1005, direct(3)) + ports({{3, "/dev/no-such-port"}}));
    auto channel = channelOf(1005);
    EXPECT_FALSE(channel->link().Connect());
    EXPECT_EQ(output->log(), QStringList{QString::fromUtf8("/dev/no-such-port: Не могу открыть")});
    EXPECT_EQ(notices->drops(), std::vector<int>{1005});
}

TEST_F(Links, OpenConnectionDecidesWhichKindsMayConnect)
{
    const std::uint16_t port = line.startTcp();
    // Neither COM device exists, so a port that is really tried leaves a "cannot open" line in the
    // log. That tells a kind refused beforehand (computer 5, no new line) from one that was tried
    // and failed (computer 7).
    writeIni(computerSection(5, direct(3)) + computerSection(6, onTcp(port))
             + computerSection(7, QStringLiteral("com=2\nconnect=PHONE\n"))
             + ports({{3, "/dev/no-such-port"}, {2, "/dev/no-such-port"}}));
    auto channel = channelOf(6);
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(channel->connection().openKind, ConnectKind::Tcp);

    ASSERT_TRUE(channel->ReadComputerSettings(5)); // DIRECT after TCP: not tried at all
    const int linesBefore = static_cast<int>(output->log().size());
    EXPECT_FALSE(channel->link().Connect());
    EXPECT_EQ(output->log().size(), linesBefore);
    EXPECT_EQ(notices->drops(), std::vector<int>{5});

    auto phone = channelOf(7); // a channel of its own: nothing is open there
    EXPECT_FALSE(phone->link().Connect());
    EXPECT_EQ(linkOutput->log().last(), QString::fromUtf8("/dev/no-such-port: Не могу открыть"));
    // Both channels report to the same recorder, so the drop of computer 5 is still there ahead of
    // 7.
    EXPECT_EQ(notices->drops(), (std::vector<int>{5, 7}));
}

TEST_F(Links, TcpConnectNamesItsSocketAndWaitsASecond)
{
    const std::uint16_t port = line.startTcp();
    writeIni(computerSection(5, onTcp(port)));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    const int socket = channel->link().socketDescriptor();
    EXPECT_EQ(output->log(), (QStringList{QStringLiteral("Socket %1 ( 127.0.0.1 : %2 )").arg(socket).arg(port),
                                          QString::fromUtf8("Соединение установлено")}));
    EXPECT_EQ(pauses(), (std::vector<std::chrono::milliseconds>{1000ms}));
    EXPECT_TRUE(channel->connection().tcpConnected);

    ASSERT_TRUE(channel->link().Connect()); // connected: reused
    // The line may count the connection a little after Connect has returned, hence the polling for
    // up to two seconds. The count must then be 1: a second socket from the repeated Connect would
    // make it 2.
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (line.connections() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    EXPECT_EQ(line.connections(), 1);
}

TEST_F(Links, TcpConnectFailures)
{
    // The probe is destroyed when the lambda returns, which leaves a port number on which nothing
    // listens any more.
    const std::uint16_t closedPort = [] {
        DeviceEmulator probe;
        return probe.startTcp();
    }();
    // The number that ends the log line depends on the cause: 111 where nothing listens, 89 for a
    // name that cannot be resolved, 99 for the address 0.0.0.0. Of the three, the unknown name
    // also brings up a message box.
    struct Case {
        QString ip;
        int port;
        const char *box;     // message box text, or nothing
        const char *failure; // the last log line
    } cases[] = {
        {QStringLiteral("127.0.0.1"), closedPort, nullptr, "Ошибка соединения 111"},
        {QStringLiteral("nohost.invalid"), 4001, "|неизвестный хост: nohost.invalid",
         "Ошибка соединения 89"},
        {QStringLiteral("0.0.0.0"), 4001, nullptr, "Ошибка соединения 99"},
    };
    for (const Case &c : cases) {
        writeIni(computerSection(5, QStringLiteral("com=1\nconnect=TCP\nIP=%1\nPORT=%2\n").arg(c.ip).arg(c.port)));
        auto channel = channelOf(5);
        EXPECT_FALSE(channel->link().Connect()) << qPrintable(c.ip);
        EXPECT_EQ(output->log().last(), QString::fromUtf8(c.failure));
        if (c.box) {
            EXPECT_EQ(linkOutput->boxes().last(), QString::fromUtf8(c.box));
        }
        EXPECT_FALSE(channel->connection().tcpConnected);
        EXPECT_FALSE(channel->link().isSocketOpen());
    }
    // One drop for each failed case; the recorder is not emptied between them.
    EXPECT_EQ(notices->drops(), (std::vector<int>{5, 5, 5}));
}

TEST_F(Links, StoppedConnectLeavesTheComputersRequests)
{
    writeIni(computerSection(5, QStringLiteral("com=1\nconnect=TCP\nIP=127.0.0.1\nPORT=1\n")));
    auto channel = channelOf(5);
    // The stop is raised before Connect begins. Connect then returns false as it does for a dead
    // line, but without a drop notice: a stop says nothing about whether the computer can be
    // reached.
    channel->stopSignal().request();
    EXPECT_FALSE(channel->link().Connect());
    EXPECT_TRUE(notices->drops().empty());
}

TEST_F(Links, PreambleIsCappedAndLogged)
{
    writeIni(computerSection(5, QStringLiteral("preamb=40\n") + direct(3)) + ports({{3, line.startPty()}}));
    auto channel = channelOf(5);
    channel->SetDumpMode(2);
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(output->log().first(), QString::fromUtf8("Преамбула 40 байт сокращена до 25"));
    // An exchange takes three steps in this order: SetRequest names the request, BuildRequestFrame
    // lays its frame into the channel, Exchange sends it and returns 1 for a good reply.
    channel->SetRequest(1, 'i', false, {});
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    ASSERT_EQ(Exchange(*channel), 1);
    EXPECT_EQ(logCount(": Передано 31 байт"), 1); // 25 + 6
}

TEST_F(Links, NoPreambleWhenItIsZero)
{
    writeIni(computerSection(5, QStringLiteral("preamb=0\n") + direct(3)) + ports({{3, line.startPty()}}));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    channel->SetRequest(1, 'i', false, {});
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    ASSERT_EQ(Exchange(*channel), 1);
    EXPECT_EQ(logCount(": Передано 6 байт"), 1);
    // Checked at the device's end as well: the request arrives as the bare frame of six bytes.
    EXPECT_EQ(line.requests().first().size(), 6);
}

// Records what the link does with RTS and DTR.
class RecordingLines : public serial::ModemLines {
public:
    void setRts(bool on) override { changes.append(on ? QStringLiteral("RTS+") : QStringLiteral("RTS-")); }
    void setDtr(bool on) override { changes.append(on ? QStringLiteral("DTR+") : QStringLiteral("DTR-")); }
    std::optional<bool> carrier() const override { return std::nullopt; }
    QStringList changes;
};

TEST_F(Links, Rs485HoldsRtsWhileSending)
{
    writeIni(computerSection(5, QStringLiteral("iterface=RS-485\n") + direct(3))
             + computerSection(6, QStringLiteral("iterface=RS-232\n") + direct(3)) + ports({{3, line.startPty()}}));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    const auto lines = std::make_shared<RecordingLines>();
    // The recorder goes in after Connect, so whatever opening the port does with RTS and DTR is
    // not in the list, and the exchange alone accounts for the changes.
    channel->link().port().setModemLines(lines);
    channel->SetRequest(1, 'i', false, {});
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    ASSERT_EQ(Exchange(*channel), 1);
    EXPECT_EQ(lines->changes, (QStringList{"RTS+", "RTS-"}));

    // Only the settings change here; the port stays open and keeps the recorder. The frame is
    // built again for computer 6 from the request set before.
    ASSERT_TRUE(channel->ReadComputerSettings(6));
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    lines->changes.clear();
    ASSERT_EQ(Exchange(*channel), 1);
    EXPECT_TRUE(lines->changes.isEmpty()) << "RS-232 sends without RTS";
}

TEST_F(Links, CommandTextsGoWithoutPreambleAndComeBackAsText)
{
    writeIni(computerSection(5, direct(3)) + ports({{3, line.startPty()}}));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    // Seven characters with the carriage return. The section asks for a preamble of 2, so a
    // command sent like a frame would be logged with 9 bytes.
    const QByteArray command("ATE0V1\r");
    const int got = channel->link().LinkExchange(reinterpret_cast<const std::uint8_t *>(command.constData()),
                                                 static_cast<int>(command.size()), 0ms, 50ms, 150ms,
                                                 LinkMode::CommandText);
    EXPECT_EQ(got, 0) << "no modem on this line";
    EXPECT_EQ(logCount(": Передано 7 байт"), 1);
    // A hex dump would show 41 54 45 and so on, in which this filter finds nothing.
    EXPECT_EQ(output->log().filter(QStringLiteral("ATE0V1")).size(), 1) << "dumped as text";
}

} // namespace
} // namespace qm::scanner
