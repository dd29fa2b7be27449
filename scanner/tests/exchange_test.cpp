/*
 * Runs request and reply exchanges against emulated devices over a pseudo-terminal and over TCP,
 * and checks results, log lines, tries and notices to the dispatcher. The fixture connects a
 * channel and builds one request frame, which Exchange() then sends as often as a test calls it.
 * Faults are injected into the emulated line between calls, and log and request counts accumulate,
 * so repeated cases compare differences. The last tests feed handmade frames straight to the reply
 * checks, without a device or a link.
 */
#include "scanner/frames/exchange.h"

#include "common/crc16.h"
#include "linkfixture.h"
#include "scanner/frames/frames.h"
#include "scanner/links/link.h"
#include "testsupport/timelimit.h"

#include <thread>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;
using emulators::DeviceEmulator;
using emulators::DeviceIdentity;
using emulators::DeviceModel;
using emulators::Fault;
using emulators::Protocol;

enum class Transport { Pty, Tcp };

// A Mirelda computer at address 5 asked for instantaneous values of run 2, over
// a pseudo-terminal or TCP; three tries, 300 ms to wait, 100 ms between bytes.
class Exchanges : public testing::LinkHome, public ::testing::WithParamInterface<Transport> {
protected:
    // The protocol, extra keys and letter come from virtual functions, which already reach the
    // derived fixture here because the object is fully built. The order is fixed: device on the
    // line, line started, ini written with its endpoint, settings read, link connected, frame
    // built.
    void SetUp() override
    {
        LinkHome::SetUp();
        device = std::make_shared<DeviceModel>(DeviceIdentity{protocol(), 5, 30, 1, false});
        line.addDevice(device);
        line.setPieceGap(2ms); // a reply byte by byte stays well within the wait
        if (tcp()) {
            lineKeys = onTcp(line.startTcp());
        } else {
            lineKeys = direct(3);
            // Kept in a member because a test that adds a second line must write the ports section
            // again with this one still in it.
            lineDevices.append({3, line.startPty()});
        }
        writeIni(computerSection(5, extraKeys() + lineKeys) + ports(lineDevices));
        channel = channelOf(5);
        ASSERT_TRUE(channel->link().Connect());
        channel->SetRequest(2, letter(), false, {});
        ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    }
    virtual Protocol protocol() const { return Protocol::Mirelda; }
    virtual QString extraKeys() const { return {}; }
    virtual char letter() const { return 'c'; }
    bool tcp() const { return GetParam() == Transport::Tcp; }

    QString lineKeys; // how computer 5 reaches the line
    QList<QPair<int, QString>> lineDevices;

    // Shared with the line, so a test can change the device's state after it has been added.
    std::shared_ptr<DeviceModel> device;
    DeviceEmulator line;
    std::unique_ptr<CChannel> channel;
};

INSTANTIATE_TEST_SUITE_P(OverBothLinks, Exchanges, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto &info) { return info.param == Transport::Pty ? "Pty" : "Tcp"; });

TEST_P(Exchanges, ReplyIsAccepted)
{
    channel->SetDumpMode(2);
    ASSERT_EQ(Exchange(*channel), 1);
    // The reply mirrors the request: start 0x55, address, whole length, function with the top bit
    // set (4 becomes 0x84), run. The length in byte 2 includes the CRC, so it also bounds the CRC
    // check below.
    const std::uint8_t *reply = channel->GetReplyFrame();
    EXPECT_EQ(reply[0], 0x55);
    EXPECT_EQ(reply[1], 5);
    EXPECT_EQ(reply[3], 0x84);
    EXPECT_EQ(reply[4], 2);
    EXPECT_TRUE(HasValidCrc16(QByteArray(reinterpret_cast<const char *>(reply), reply[2])));
    EXPECT_EQ(logCount("Передано 9 байт"), 1); // two preamble bytes and the frame
    EXPECT_EQ(logCount(QStringLiteral("Принято %1 байт").arg(reply[2]).toUtf8().constData()), 1);
    // Two preamble bytes, start, address 5, length 7, function 4, run 2. The length leaves the
    // preamble out, which is why 9 bytes are sent.
    EXPECT_EQ(logCount("ff ff aa 05 07 04 02 "), 1) << "the dump of what was sent";
    EXPECT_TRUE(notices->done().empty());
}

// Each misbehaviour of the device: what the exchange gives, the line it logs per
// try, and the requests the device saw.
TEST_P(Exchanges, EachMisbehaviourGivesItsResultLineAndTries)
{
    // `replies` says how many replies are spoilt before the device behaves again. With CrcError
    // and 2, tries one and two each log a line and the third succeeds: result 1, two lines, three
    // requests. A row with no lines and one request means that the oddity was absorbed within a
    // single try.
    struct Case {
        Fault fault;
        int replies; // −1: every reply
        int result;
        const char *line;
        int linesSerial; // lines and requests over a port and over TCP
        int linesTcp;
        int requestsSerial;
        int requestsTcp;
    } cases[] = {
        {Fault::Silence, -1, 0, "Вычислитель не отвечает", 3, 3, 3, 3},
        {Fault::Silence, 1, 1, "Вычислитель не отвечает", 1, 1, 2, 2},
        {Fault::NoiseBefore, 1, 1, "Рассинхронизация", 0, 0, 1, 1},
        {Fault::InPieces, 1, 1, "Некомплект", 0, 0, 1, 1},
        {Fault::ByteByByte, 1, 1, "Некомплект", 0, 0, 1, 1},
        {Fault::CrcError, -1, 0, "Ошибка CRC", 3, 3, 3, 3},
        {Fault::CrcError, 2, 1, "Ошибка CRC", 2, 2, 3, 3},
        {Fault::WrongFunction, -1, 0, "Функция не выполнена", 1, 3, 1, 3}, // tried again on TCP only
        {Fault::WrongAddress, -1, 0, "Рассинхронизация", 3, 3, 3, 3},
        {Fault::WrongRun, -1, 0, "Рассинхронизация", 3, 3, 3, 3},
        {Fault::Truncated, -1, 0, "Некомплект", 3, 3, 3, 3},
        {Fault::WaitFirst, 1, 1, "не отвечает", 0, 0, 1, 1}, // listened again, not sent again
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        // A fault set for every reply would otherwise stay in force in the next case.
        line.clearFaults();
        line.injectFault(c.fault, c.replies);
        // Requests and log lines pile up over the cases, so each case is judged by the difference.
        const int requestsBefore = static_cast<int>(line.requests().size());
        const int linesBefore = logCount(c.line);
        EXPECT_EQ(Exchange(*channel), c.result);
        EXPECT_EQ(logCount(c.line) - linesBefore, tcp() ? c.linesTcp : c.linesSerial);
        EXPECT_EQ(line.requests().size() - requestsBefore, tcp() ? c.requestsTcp : c.requestsSerial);
    }
}

TEST_P(Exchanges, SilentDeviceTellsTheDispatcherOnSerialLinksOnly)
{
    line.injectFault(Fault::Silence, -1);
    EXPECT_EQ(Exchange(*channel), 0);
    if (tcp()) {
        EXPECT_TRUE(notices->done().empty());
        EXPECT_EQ(logCount("Ошибка чтения"), 3);
    } else {
        // letter + run × 256 + address × 65536
        EXPECT_EQ(notices->done(), std::vector<std::uint32_t>{'c' + 2 * 256 + 5 * 65536});
        EXPECT_EQ(logCount("Принято 0 байт"), 3);
    }
}

TEST_P(Exchanges, ComputerThatAsksForConfigurationEndsTheExchange)
{
    // The device did answer, so the two remaining tries are not used and only one request is seen.
    device->setConfigurationNeeded(true);
    EXPECT_EQ(Exchange(*channel), 0);
    EXPECT_EQ(output->log().last(), QString::fromUtf8("Внимание! Требуется конфигурация вычислителя"));
    EXPECT_TRUE(channel->work().configurationNeeded);
    EXPECT_EQ(line.requests().size(), 1);

    device->setConfigurationNeeded(false);
    EXPECT_EQ(Exchange(*channel), 1);
    // The flag belongs to the last exchange: an ordinary reply clears it.
    EXPECT_FALSE(channel->work().configurationNeeded);
}

TEST_P(Exchanges, WaitRepliesAreFollowedNoLongerThanTheTriesWouldTake)
{
    // The gap is meant to be shorter than the 300 ms wait, so another wait reply keeps arriving in
    // time. Without an overall limit the exchange would listen for ever.
    line.setWaitGap(qm::test::timeLimit(150ms));
    line.injectFault(Fault::WaitOnly, -1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(*channel), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, qm::test::timeLimit(1500ms)); // 3 × 300 ms, and one wait more
    // One line and one request, since wait replies prolong the listening of the first try and do
    // not start a new one.
    EXPECT_EQ(logCount("Вычислитель не отвечает"), 1);
    EXPECT_EQ(line.requests().size(), 1);
}

TEST_P(Exchanges, DailyReadOfTheDailyAlarmChainEndsOnAnEmptyDay)
{
    // These facts, together with the chain flag below, lead the frame builder to function 40,
    // which the assertion on byte 3 of the frame confirms before the exchange.
    channel->settings().facts.eeprom = true;
    channel->settings().facts.firmware = 41;
    channel->settings().facts.dates.baseDepthIs2 = true;
    channel->SetRequest(2, 'd', true, RequestPeriod{0, 0, 3, 5, 24, 0, 3, 6, 24, 0, 0});
    channel->work().chain.dailyAlarmDaily = true;
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    ASSERT_EQ(channel->GetSendFrame()[3], 40);
    // An empty day inside the chain ends the exchange with 0 at once; asking again would bring the
    // same answer.
    EXPECT_EQ(Exchange(*channel), 0);
    EXPECT_EQ(logCount("Нет данных за указ.период"), 1);
    EXPECT_EQ(line.requests().size(), 1);

    // The frame is not built again, so the flag alone decides how the same reply is taken.
    channel->work().chain.dailyAlarmDaily = false; // outside the chain the empty day is a reply
    EXPECT_EQ(Exchange(*channel), 1);
}

TEST_P(Exchanges, DumpsMaskThePassword)
{
    // A static-parameter write carries the password; neither dump shows it.
    DeviceFacts &facts = channel->settings().facts;
    facts.eeprom = true;
    facts.firmware = 45;
    facts.b163Bit40 = true;
    // Sixteen characters, the full width of the field, so the dump must show exactly sixteen
    // masked bytes.
    channel->settings().names.password = QStringLiteral("Zq7!Zq7!Zq7!Zq7!");
    // The compositions are indexed from 0 and the runs from 1, so index 1 serves run 2 of the
    // request. The density 0.68 is the 3f 2e 14 7b expected at the end of the dump.
    channel->gasCompositions()[1] = RunGasComposition{true, 750.0f, 0.68f, 1.5f, 2.25f, 33.5f};
    channel->SetRequest(2, 'w', false, {});
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    // Over the two modes the masked dump must turn up once in the output log and once in the log
    // file.
    for (const int mode : {2, 0}) {
        channel->SetDumpMode(mode);
        EXPECT_EQ(Exchange(*channel), 1);
    }
    // Preamble, header, then 16 masked bytes and the density, big-endian.
    const QString sent = QStringLiteral("ff ff aa 05 28 0a 02 0f ") + QStringLiteral("** ").repeated(16) + "3f 2e 14 7b";
    EXPECT_EQ(output->log().filter(sent).size(), 1) << qPrintable(output->log().join('\n'));
    const QStringList toFile = linkOutput->logFile().filter(sent);
    ASSERT_EQ(toFile.size(), 1);
    EXPECT_TRUE(toFile.first().endsWith(QLatin1String("\r\n")));
    // These are the ASCII codes of the four characters that the password repeats; finding them in
    // any line would mean an unmasked dump.
    for (const QString &dump : output->log() + linkOutput->logFile())
        EXPECT_FALSE(dump.contains(QStringLiteral("5a 71 37 21"))) << qPrintable(dump);
    // Only the dump is masked: the bytes on the wire are the real ones.
    ASSERT_EQ(line.requests().size(), 2);
    EXPECT_TRUE(line.requests().first().contains("Zq7!Zq7!Zq7!Zq7!")) << "the device gets it";
}

TEST_P(Exchanges, StopWakesAWaitingExchange)
{
    // Three tries at this wait would take 30 s, so the 2 s limit below can be met only if the stop
    // interrupts the wait.
    channel->settings().link.wait = 10000;
    line.injectFault(Fault::Silence, -1);
    std::thread stopper([this] {
        std::this_thread::sleep_for(100ms);
        channel->stopSignal().request();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(*channel), 0);
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms);
    // A stopped exchange is not a silent device: no line is logged and the dispatcher is told
    // nothing.
    EXPECT_EQ(logCount("не отвечает"), 0);
    EXPECT_TRUE(notices->done().empty());
}

TEST_P(Exchanges, TwoChannelsReachOnlyTheirOwnComputers)
{
    // A second line with a computer of the same address: each channel keeps its
    // own line, preamble and wait.
    DeviceEmulator other;
    other.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, 5, 30, 1, false}));
    QString otherKeys = direct(4);
    if (tcp())
        otherKeys = onTcp(other.startTcp());
    else
        lineDevices.append({4, other.startPty()});
    // The first channel has read its settings and connected already, so the new ini serves the
    // second one. Numbers 5 and 1005 are different computers to the scanner, yet both devices
    // answer to address 5.
    writeIni(computerSection(5, lineKeys) + computerSection(1005, QStringLiteral("preamb=0\n") + otherKeys)
             + ports(lineDevices));
    auto second = makeChannel(1);
    ASSERT_TRUE(second->ReadComputerSettings(1005));
    ASSERT_TRUE(second->link().Connect());
    // Run 1 here and run 2 on the first channel, so a request that strays to the wrong line can be
    // recognised by its run byte.
    second->SetRequest(1, 'c', false, {});
    ASSERT_TRUE(BuildRequestFrame(*second, {}));

    std::thread first([this] {
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(Exchange(*channel), 1);
    });
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Exchange(*second), 1);
    // Both sides must have finished before the request lists are read.
    first.join();
    ASSERT_EQ(line.requests().size(), 5);
    ASSERT_EQ(other.requests().size(), 5);
    // The recorded requests start at the frame's start byte, without the preamble, so byte 4 is
    // the run.
    for (const QByteArray &request : line.requests())
        EXPECT_EQ(request.at(4), 2);
    for (const QByteArray &request : other.requests())
        EXPECT_EQ(request.at(4), 1);
    // The same 7-byte frame on both channels: the first adds two preamble bytes, and the second,
    // with preamb=0, adds none.
    EXPECT_EQ(logCount("Передано 9 байт"), 5);
    EXPECT_EQ(logCount("Передано 7 байт"), 5);
}

class TcpPeer : public testing::LinkHome {};

TEST_F(TcpPeer, ThatClosesIsConnectedAgainByTheNextRequest)
{
    DeviceEmulator line;
    line.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, 5, 30, 1, false}));
    writeIni(computerSection(5, onTcp(line.startTcp())));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    channel->SetRequest(2, 'c', false, {});
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));

    // The three tries of one exchange divide into one that reads 0 bytes as the peer closes and
    // two that fail to write. Exchange() does not reconnect by itself.
    line.injectFault(Fault::CloseConnection);
    EXPECT_EQ(Exchange(*channel), 0);
    EXPECT_EQ(logCount("Принято 0 байт"), 1);
    EXPECT_EQ(logCount("Ошибка записи 107"), 2); // the later tries find no connection
    EXPECT_FALSE(channel->connection().tcpConnected);

    // The cleared tcpConnected flag makes Connect() open a new connection. The frame built before
    // the break is still good and is sent again.
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(Exchange(*channel), 1);
    EXPECT_EQ(line.connections(), 2);
}

// The controller: start 0x33, no run, and a wrong function ends the exchange on
// every link.
class ControllerExchanges : public Exchanges {
protected:
    // The overrides change what the inherited SetUp() builds: another protocol on the device, a
    // type key in the ini and another request letter.
    Protocol protocol() const override { return Protocol::Controller; }
    QString extraKeys() const override { return QStringLiteral("type=PELMARK\n"); }
    char letter() const override { return 'I'; }
};

// Parameterised tests belong to the fixture they name, so the tests of Exchanges are not run again
// for the controller.
INSTANTIATE_TEST_SUITE_P(OverBothLinks, ControllerExchanges, ::testing::Values(Transport::Pty, Transport::Tcp),
                         [](const auto &info) { return info.param == Transport::Pty ? "Pty" : "Tcp"; });

TEST_P(ControllerExchanges, RepliesAndFaults)
{
    ASSERT_EQ(ExchangeController(*channel), 1);
    EXPECT_EQ(channel->GetReplyFrame()[0], 0x33);

    line.injectFault(Fault::WrongFunction, -1);
    EXPECT_EQ(ExchangeController(*channel), 0);
    // Logged once over TCP too, where the flow computer's exchange would use all three tries.
    EXPECT_EQ(logCount("Функция не выполнена"), 1);

    line.clearFaults();
    line.injectFault(Fault::Silence, -1);
    EXPECT_EQ(ExchangeController(*channel), 0);
    EXPECT_EQ(logCount("Контроллер не отвечает"), 3);
    // Three silent tries, yet no notice even over a serial port, unlike the flow computer's
    // exchange.
    EXPECT_TRUE(notices->done().empty());

    line.clearFaults();
    line.injectFault(Fault::NoiseBefore);
    EXPECT_EQ(ExchangeController(*channel), 1);
}

// The checks alone, on replies made by hand.
std::vector<std::uint8_t> sealed(std::initializer_list<int> bytes)
{
    // Two CRC bytes are appended, so the length byte given by the caller must already count them:
    // {0xAA, 5, 7, 40, 2} is five bytes long and states 7.
    QByteArray frame;
    for (const int b : bytes)
        frame.append(static_cast<char>(b));
    AppendCrc16(frame);
    return {frame.begin(), frame.end()};
}

ReplyVerdict check(const std::vector<std::uint8_t> &request, std::vector<std::uint8_t> reply,
                   const ReplyChecks &checks = {})
{
    // The reply is a private copy, since CheckReply() may move its bytes. It is padded with zeros
    // to at least 16, and the padded size is passed as the count, so a 9-byte frame arrives with 7
    // surplus bytes and the frame's own length byte has to decide where it ends.
    reply.resize(std::max<std::size_t>(reply.size(), 16));
    int count = static_cast<int>(reply.size());
    return CheckReply(request.data(), reply.data(), count, checks);
}

TEST(ReplyChecks, EdgeCases)
{
    const auto daily = sealed({0xAA, 5, 14, 20, 2, 0, 3, 5, 24, 3, 6, 24});
    auto noisy = sealed({0x55, 5, 9, 0x94, 2, 0, 0});
    // Two noise bytes make 11. The check drops them, moves the frame to the front of the buffer
    // and lowers the count to 9.
    noisy.insert(noisy.begin(), {0x00, 0xFF});
    std::vector<std::uint8_t> buffer(noisy);
    int count = static_cast<int>(buffer.size());
    EXPECT_EQ(CheckReply(daily.data(), buffer.data(), count, {}), ReplyVerdict::Accepted);
    EXPECT_EQ(count, 9);
    EXPECT_EQ(buffer[0], 0x55);

    // The start byte is found, but nothing follows it, so there is no header to judge: out of sync
    // and not incomplete.
    std::vector<std::uint8_t> lastIsStart{0x00, 0x13, 0x55};
    count = 3;
    EXPECT_EQ(CheckReply(daily.data(), lastIsStart.data(), count, {}), ReplyVerdict::OutOfSync);

    // The count equals the stated length of 5, and still the reply is too short to be a frame.
    std::vector<std::uint8_t> five{0x55, 5, 5, 0x94, 2};
    count = 5;
    EXPECT_EQ(CheckReply(daily.data(), five.data(), count, {}), ReplyVerdict::Incomplete);

    // Bit 0x20 on the run byte asks for configuration: run 2 arrives as 0x22. With cosvari set the
    // same bytes are an ordinary reply.
    const auto configure = sealed({0x55, 5, 9, 0x94, 2 | 0x20, 0, 0});
    EXPECT_EQ(check(daily, configure), ReplyVerdict::ConfigurationNeeded);
    EXPECT_EQ(check(daily, configure, {.cosvari = true}), ReplyVerdict::Accepted);

    // The two replies differ only in the last data byte: 1 means wait, 0 is an empty but valid
    // answer.
    EXPECT_EQ(check(daily, sealed({0x55, 5, 9, 0x94, 2, 0, 1})), ReplyVerdict::WaitReply);
    EXPECT_EQ(check(daily, sealed({0x55, 5, 9, 0x94, 2, 0, 0})), ReplyVerdict::Accepted);

    // The expected start follows the request's: 0xBB is answered by 0x66, and 0x55 counts as
    // noise. Byte 4 of the accepted reply is 1 although the request names run 2, so this
    // function's reply is not compared by run.
    const auto constants = sealed({0xBB, 5, 7, 8, 2});
    EXPECT_EQ(check(constants, sealed({0x66, 5, 8, 0x88, 1, 2})), ReplyVerdict::Accepted);
    EXPECT_EQ(check(constants, sealed({0x55, 5, 8, 0x88, 1, 2})), ReplyVerdict::OutOfSync);

    // Function 40 carries no run on Delvane computers.
    const auto delvaneClock = sealed({0xAA, 5, 7, 40, 2});
    // Function 40 is answered as 0xA8. Byte 4 is 1 and the request has run 2, so the reply is
    // refused unless the delvane option turns that comparison off.
    EXPECT_EQ(check(delvaneClock, sealed({0x55, 5, 8, 0xA8, 1, 0})), ReplyVerdict::OutOfSync);
    EXPECT_EQ(check(delvaneClock, sealed({0x55, 5, 8, 0xA8, 1, 0}), {.delvane = true}), ReplyVerdict::Accepted);
    // The run of a request with the run flag compares without it.
    const auto flagged = sealed({0xAA, 5, 7, 18, 0x82});
    EXPECT_EQ(check(flagged, sealed({0x55, 5, 8, 0x92, 2, 0})), ReplyVerdict::Accepted);
}

} // namespace
} // namespace qm::scanner
