// Telephone modems, line adapters and radio modems against their emulators, with
// emulated flow computers behind them.
#include "emulators/device/deviceemulator.h"
#include "emulators/modem/lineadapter.h"
#include "emulators/modem/lineemulator.h"
#include "emulators/modem/modem.h"
#include "emulators/modem/radiomodem.h"
#include "linkfixture.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/links/link.h"
#include "scanner/links/modem.h"

#include <thread>

namespace qm::scanner {
namespace {

using namespace std::chrono_literals;
using emulators::DeviceEmulator;
using emulators::DeviceIdentity;
using emulators::DeviceModel;
using emulators::LineAdapter;
using emulators::LineEmulator;
using emulators::Modem;
using emulators::Protocol;
using emulators::RadioModem;
using Pauses = std::vector<std::chrono::milliseconds>;

// Flow computers 5 and 8 behind a line of devices on COM2.
class Dialogues : public testing::LinkHome {
protected:
    // Two computers share one emulated bus reached over TCP, and the line emulator is built from
    // that TCP endpoint. A test therefore has a scanner channel on a pseudo-terminal, the stages
    // it adds, and then both computers at the far end.
    void SetUp() override
    {
        LinkHome::SetUp();
        // The tests still expect pauses() to list full lengths such as 1000ms, so those expected
        // values do not shrink with this scale.
        environment->dialogueWaitScale = 0.1;
        for (const int address : {5, 8})
            computers.addDevice(std::make_shared<DeviceModel>(DeviceIdentity{Protocol::Mirelda, address, 30, 1, false}));
        line = std::make_unique<LineEmulator>(computers.startTcp());
    }
    void TearDown() override
    {
        // The line is a client of the computers' TCP endpoint, so it goes first, while the
        // computers and the base fixture still stand.
        line.reset();
        LinkHome::TearDown();
    }

    // The line with its stages, and computer `number` on it with these keys.
    std::unique_ptr<CChannel> onLine(int number, const QString &keys,
                                     std::initializer_list<std::shared_ptr<emulators::LineStage>> stages)
    {
        // The order of the list is the order on the wire, nearest the scanner first: {modem,
        // adapter} puts the adapter behind the modem.
        for (const auto &stage : stages)
            line->addStage(stage);
        // The pseudo-terminal is opened while the ini text is put together, because its device
        // name goes into the ports section. The ini must be written before channelOf() reads the
        // computer's settings from it.
        writeIni(computerSection(number, QStringLiteral("com=2\n") + keys) + ports({{2, line->startPty()}}));
        auto channel = channelOf(number);
        // A pseudo-terminal has no DTR or carrier signal of its own, so the port is given the
        // emulator's lines. This has to happen before Connect(), which dials and hangs up by them.
        channel->link().port().setModemLines(line->lines());
        return channel;
    }
    // Ini keys for a dialled computer. `more` is glued on after the last newline, so it must hold
    // whole "key=value\n" lines, and `kind` replaces only the connect value, as in R_ADAPTER.
    static QString phone(const QString &more = {}, const char *kind = "PHONE")
    {
        return QStringLiteral("connect=%1\natDial=atdp5551234\niniString=at&fs0=0\n").arg(QLatin1String(kind)) + more;
    }
    // An identification request goes through and comes back.
    static void exchangesFrames(CChannel &channel)
    {
        channel.SetRequest(1, 'i', false, {});
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // statement.
        ASSERT_TRUE(BuildRequestFrame(channel, {}));
        EXPECT_EQ(Exchange(channel), 1);
    }
    QStringList log() const { return output->log(); }
    static QString utf8(const char *text) { return QString::fromUtf8(text); }

    // Declared before the line, so that it is destroyed after it even if TearDown() did not
    // release the line.
    DeviceEmulator computers;
    std::unique_ptr<LineEmulator> line;
};

TEST_F(Dialogues, ModemDialsAndConnects)
{
    auto modem = std::make_shared<Modem>();
    modem->setConnectDelay(250ms); // past the first wait: the result comes in the second
    auto channel = onLine(5, phone(), {modem});
    ASSERT_TRUE(channel->link().Connect());
    // The order matters: hang up whatever was left, turn echo off and word results on, send the
    // init string from the ini, then dial. The lower-case strings "at&fs0=0" and "atdp5551234" are
    // the ini values unchanged.
    EXPECT_EQ(modem->commands(), (QStringList{"ath", "ATE0V1", "at&fs0=0", "atdp5551234"}));
    EXPECT_EQ(log().last(), utf8("Соединение установлено"));
    EXPECT_EQ(channel->connection().openKind, ConnectKind::Phone);
    EXPECT_EQ(channel->connection().dialTextInForce, QStringLiteral("atdp5551234"));
    exchangesFrames(*channel);
    // Only the request frame travels on towards the computers; the four commands above are
    // consumed by the modem.
    EXPECT_EQ(line->passedOn().size(), 1u);
}

// One scripted series of dials. `outcomes` are answered in order and may be longer than the
// series: with dialRepeats 2 a third outcome is never reached. `dials` and `hangUps` are the
// counts expected afterwards.
struct RedialCase {
    std::vector<Modem::Dial> outcomes;
    int dialRepeats;
    int dials;
    int hangUps; // by DTR, after no answer, NO CARRIER or NO DIALTONE
    bool connects;
};

class ModemRedials : public Dialogues, public ::testing::WithParamInterface<RedialCase> {};

TEST_P(ModemRedials, HangUpByDtrAfterEachFailedDialUpToDialRepeats)
{
    const RedialCase &c = GetParam();
    auto modem = std::make_shared<Modem>();
    for (const Modem::Dial outcome : c.outcomes)
        modem->queueDials({outcome});
    // The short connectWait keeps the Silent case quick, since there the dial ends only when the
    // wait for a result runs out.
    auto channel = onLine(5, phone(QStringLiteral("dialRpt=%1\nconnectWait=1000\n").arg(c.dialRepeats)), {modem});
    EXPECT_EQ(channel->link().Connect(), c.connects);
    EXPECT_EQ(modem->dials(), c.dials);
    // The comparison is case-sensitive, so the "ath" that opens the modem's set-up is not counted,
    // only the ATH0 of a real hang-up.
    EXPECT_EQ(modem->commands().count(QStringLiteral("ATH0")), c.hangUps);
    // Round brackets choose the vector constructor that repeats a value: two hang-ups give
    // {1000ms, 1000ms}, and none gives an empty list.
    EXPECT_EQ(pauses(), Pauses(static_cast<std::size_t>(c.hangUps), 1000ms)) << "DTR dropped for a second";
    EXPECT_EQ(log().last(), utf8(c.connects ? "Соединение установлено" : "Соединение не установлено"));
    // The drop is reported once for the whole failed Connect(), not once per failed dial, and a
    // series that connects in the end reports nothing.
    EXPECT_EQ(notices->drops(), c.connects ? std::vector<int>{} : std::vector<int>{5});
}

// Case one fails twice and connects on the third dial: 3 dials, 2 hang-ups. Case two is cut off
// after dial 2, before its Connect outcome, and the last failure is hung up as well. In case three
// one silent dial costs one hang-up. In case four BUSY uses up both dials without a hang-up,
// because the modem has already released the line.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, ModemRedials,
    ::testing::Values(RedialCase{{Modem::Dial::NoCarrier, Modem::Dial::NoDialtone, Modem::Dial::Connect}, 3, 3, 2, true},
                      RedialCase{{Modem::Dial::NoCarrier, Modem::Dial::NoCarrier, Modem::Dial::Connect}, 2, 2, 2, false},
                      RedialCase{{Modem::Dial::Silent, Modem::Dial::Connect}, 3, 2, 1, true},
                      RedialCase{{Modem::Dial::Busy, Modem::Dial::Busy}, 2, 2, 0, false}));

TEST_F(Dialogues, ModemThatDoesNotAnswerClosesThePort)
{
    auto modem = std::make_shared<Modem>();
    modem->setPresent(false);
    auto channel = onLine(5, phone(), {modem});
    EXPECT_FALSE(channel->link().Connect());
    // The log ends with the modem's own message and then the closing of the port, in that order.
    // The general "connection not established" line is not the one that precedes the closing here.
    EXPECT_EQ(log().mid(log().size() - 2), (QStringList{utf8("COM:2 Модем отсутствует или отключен"),
                                                         utf8("COM2: Закрыт")}));
    EXPECT_FALSE(channel->link().isPortOpen());
    EXPECT_EQ(notices->drops(), std::vector<int>{5});
}

// Three calls of Connect() on an open port: nothing changed, carrier lost, number changed. Each
// takes a different path, told apart by the commands the modem receives.
TEST_F(Dialogues, OpenLineIsReusedWhileTheCarrierHolds)
{
    auto modem = std::make_shared<Modem>();
    auto channel = onLine(5, phone(), {modem});
    ASSERT_TRUE(channel->link().Connect());
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(modem->dials(), 1);
    exchangesFrames(*channel);

    // The remote side hung up: no escape, DTR, then a new call.
    modem->dropCarrier();
    // The command list only grows, so its length is noted first and mid() then yields just what
    // the next Connect() sent.
    const int before = static_cast<int>(modem->commands().size());
    ASSERT_TRUE(channel->link().Connect());
    // With the carrier gone the modem is already in command mode, so no "+++" is needed. ATH0
    // belongs to the hang-up and the other four repeat the full set-up and dial.
    EXPECT_EQ(modem->commands().mid(before),
              (QStringList{"ATH0", "ath", "ATE0V1", "at&fs0=0", "atdp5551234"}));
    EXPECT_EQ(pauses(), Pauses{1000ms});

    // Another number while the carrier holds: escape, hang up, a new call.
    writeIni(computerSection(5, QStringLiteral("com=2\n") + phone().replace("5551234", "5559876"))
             + ports({{2, channel->environment().ini.serialDevice(2)}}));
    // The new number is taken up by marking the settings as changed and reading them again. The
    // port and the call stay open until Connect() compares the number in force with the new one.
    // The ini keeps the same device for COM2, so only the number differs.
    channel->work().settingsChanged = true;
    ASSERT_TRUE(channel->ReadComputerSettings(5));
    const int beforeEscape = static_cast<int>(modem->commands().size());
    ASSERT_TRUE(channel->link().Connect());
    // While the carrier holds, the modem treats what it gets as data, so "+++" must bring it back
    // to command mode before ATH0 can work.
    EXPECT_EQ(modem->commands().mid(beforeEscape),
              (QStringList{"+++", "ATH0", "ath", "ATE0V1", "at&fs0=0", "atdp5559876"}));
    // The single pause is the one from the lost carrier above; the list is cumulative.
    EXPECT_EQ(pauses(), Pauses{1000ms}) << "the escape needs no DTR";
    exchangesFrames(*channel);
}

// Computer 8 of the calibration file: levels 100 and 200, R option, D enabled with
// the M command, value 1234.
TEST_F(Dialogues, LineAdapterIsSetUpFromTheCalibrationFile)
{
    auto adapter = std::make_shared<LineAdapter>();
    auto channel = onLine(8, QStringLiteral("connect=ADAPTER\nline=2\nspeed=3\n"), {adapter});
    ASSERT_TRUE(channel->link().Connect());
    // L2 and S3 come from the ini keys line and speed, the rest from the calibration file. The two
    // levels are joined into one argument, 100 and 200 giving U100200, and the value is padded to
    // five digits, 1234 giving M01234. "@@@" opens the command mode and "ato" returns the adapter
    // to data.
    EXPECT_EQ(adapter->commands(), (QStringList{"@@@", "at@L2", "at@S3", "at@R1", "at@F0", "at@U100200", "at@D1",
                                                "at@M01234", "ato"}));
    // Seven pauses, as many as there are at@ commands, and the fifth is twice as long as the
    // others.
    EXPECT_EQ(pauses(), (Pauses{300ms, 300ms, 300ms, 300ms, 600ms, 300ms, 300ms}));
    EXPECT_EQ(log().last(), utf8("Соединение установлено"));
    exchangesFrames(*channel);

    ASSERT_TRUE(channel->link().Connect()); // the same values in force: reused
    // Still nine in total, so the second Connect() sent the adapter nothing.
    EXPECT_EQ(adapter->commands().size(), 9);
}

// "4" is a good answer to every command but the first, the line.
class AdapterAnswerFour : public Dialogues, public ::testing::WithParamInterface<char> {};

TEST_P(AdapterAnswerFour, IsRefusedOnlyForTheLine)
{
    const char letter = GetParam();
    // The line command is the strict one: answer "4" to at@L ends the set-up, while the same
    // answer to S, U or C lets it go on.
    const bool connects = letter != 'L';
    auto adapter = std::make_shared<LineAdapter>();
    adapter->setCode(letter, "4");
    auto channel = onLine(5, QStringLiteral("connect=ADAPTER\nspeed=1\n"), {adapter});
    EXPECT_EQ(channel->link().Connect(), connects);
    if (connects) {
        // No line key gives L0, and this computer's levels 165 and 245 give U165245. A single
        // at@C0 stands where computer 8 has at@D1 and at@M, hence eight commands and not nine.
        EXPECT_EQ(adapter->commands(),
                  (QStringList{"@@@", "at@L0", "at@S1", "at@R0", "at@F0", "at@U165245", "at@C0", "ato"}))
            << "computer 5 has no D command";
    } else {
        // Nothing follows the refused command, not even "ato"; the port is closed and the
        // computer's requests are dropped.
        EXPECT_EQ(adapter->commands(), (QStringList{"@@@", "at@L0"}));
        EXPECT_EQ(log().mid(log().size() - 2), (QStringList{utf8("Соединение не установлено"), utf8("COM2: Закрыт")}));
        EXPECT_EQ(notices->drops(), std::vector<int>{5});
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, AdapterAnswerFour, ::testing::Values('L', 'S', 'U', 'C'));

TEST_F(Dialogues, PhoneLineWithAnAdapterBehindTheModem)
{
    auto modem = std::make_shared<Modem>();
    auto adapter = std::make_shared<LineAdapter>();
    // The call has to be up before the adapter can be spoken to, because the adapter's commands
    // travel through the connected modem.
    auto channel = onLine(8, phone({}, "R_ADAPTER"), {modem, adapter});
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(modem->dials(), 1);
    EXPECT_EQ(adapter->commands().size(), 9);
    EXPECT_EQ(channel->connection().openKind, ConnectKind::PhoneAdapter);
    exchangesFrames(*channel);

    // The adapter refuses its line: the modem hangs up by its escape.
    adapter->setCode('L', "1");
    // Forgetting the values in force makes the next Connect() set the adapter up again; otherwise
    // it would be reused and the new answer never asked for.
    channel->connection().adapterInForce = {};
    EXPECT_FALSE(channel->link().Connect());
    // The carrier still holds when the adapter refuses, so the modem is hung up by escape and
    // ATH0, as for a changed number.
    EXPECT_EQ(modem->commands().mid(modem->commands().size() - 2), (QStringList{"+++", "ATH0"}));
    EXPECT_FALSE(channel->link().isPortOpen());
}

TEST_F(Dialogues, RadioModemTalksCommandsAtSevenBitsAndFramesAtEight)
{
    auto radio = std::make_shared<RadioModem>("12");
    auto channel = onLine(5, QStringLiteral("connect=RADIOPAD\naddr=12\n"), {radio});
    ASSERT_TRUE(channel->link().Connect());
    // The emulator notes the framing in front of each command. DTR comes first, then an empty
    // command, the set command and last the station from the addr key.
    EXPECT_EQ(radio->commands(), (QStringList{"DTR", "7O1 ", "7O1 set 0:2", "7O1 12"}));
    // The port is set twice: to seven bits with odd parity for the commands, then to eight bits
    // without parity for the frames.
    EXPECT_EQ(log().filter(QStringLiteral("baud=")),
              (QStringList{"COM2: baud=9600, parity=odd, data=7, stop=1",
                           "COM2: baud=9600, parity=none, data=8, stop=1"}));
    EXPECT_EQ(pauses(), Pauses{1000ms});
    exchangesFrames(*channel);
    EXPECT_EQ(radio->spoiltFrames(), 0);

    // Frames at the command framing do not get through.
    ASSERT_TRUE(channel->link().port().setState({9600, serial::Framing::Bits7OddParity}));
    // One try only, so that exactly one spoilt frame is counted below.
    channel->settings().link.repeat = 1;
    EXPECT_EQ(Exchange(*channel), 0);
    EXPECT_EQ(radio->spoiltFrames(), 1);
    // The frame setting is put back by hand, because the Connect() that follows reuses the station
    // and sends no commands.
    ASSERT_TRUE(channel->link().port().setState({9600, serial::Framing::Bits8NoParity}));

    ASSERT_TRUE(channel->link().Connect()); // the same station: reused
    EXPECT_EQ(radio->commands().size(), 4);
}

TEST_F(Dialogues, RadioModemWithEightBitCommands)
{
    // The emulator expects eight-bit commands here, and vPad=1 makes the scanner send them so; the
    // two must agree for the station to answer.
    auto radio = std::make_shared<RadioModem>("12", true);
    auto channel = onLine(5, QStringLiteral("connect=RADIOPAD\naddr=12\nvPad=1\n"), {radio});
    ASSERT_TRUE(channel->link().Connect());
    EXPECT_EQ(radio->commands(), (QStringList{"DTR", "8N1 ", "8N1 set 0:2", "8N1 12"}));
    EXPECT_EQ(log().filter(QStringLiteral("baud=")).first(), "COM2: baud=9600, parity=none, data=8, stop=1");
    exchangesFrames(*channel);
}

TEST_F(Dialogues, RadioModemWithoutTheStationGivesUpAfterFiveCalls)
{
    auto radio = std::make_shared<RadioModem>("12");
    auto channel = onLine(5, QStringLiteral("connect=RADIOPAD\naddr=13\n"), {radio});
    EXPECT_FALSE(channel->link().Connect());
    // The radio is station 12 and the ini asks for 13, so each call goes unanswered. The filter
    // counts only the calls, not the set-up commands before them.
    EXPECT_EQ(radio->commands().filter(QStringLiteral("7O1 13")).size(), 5);
    EXPECT_EQ(log().mid(log().size() - 2), (QStringList{utf8("Соединение не установлено"), utf8("COM2: Закрыт")}));
    EXPECT_EQ(notices->drops(), std::vector<int>{5});
}

TEST_F(Dialogues, StopEndsADialAtOnce)
{
    auto modem = std::make_shared<Modem>();
    modem->queueDials({Modem::Dial::Silent});
    // Even a tenth of this wait would be 6 s, so finishing within the 5 s below shows that the
    // stop ended it and not the timeout.
    auto channel = onLine(5, phone(QStringLiteral("connectWait=60000\n")), {modem});
    std::thread stopper([&] {
        // The stop is held back until the modem has seen the dial, so it lands in the wait for a
        // result rather than before the dialogue begins.
        while (modem->dials() == 0)
            std::this_thread::sleep_for(5ms);
        channel->stopSignal().request();
    });
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(channel->link().Connect());
    stopper.join();
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    // The stop also ends the series: no second dial follows the silent one.
    EXPECT_EQ(modem->dials(), 1);
    EXPECT_TRUE(notices->drops().empty()) << "a stop is no fault of the line";
}

} // namespace
} // namespace qm::scanner
