/*
 * Checks a channel from reading a computer's settings to preparing a request and being reset. The
 * tests read sections of the ini file, either the one the test home supplies or one a test writes
 * itself, and then ask the channel for link, family, facts and run properties. Many answers depend
 * on the current request, so a run or letter has to be set before they are asked for. Log lines
 * gather in an output that the test's channels share, which makes the order of the log checks
 * matter.
 */
#include "scanner/channel/channel.h"

#include "scannerfixture.h"

#include <functional>

namespace qm::scanner {
namespace {

using testing::ScannerHome;

class ChannelSettings : public ScannerHome {
protected:
    // A channel that has read computer `number`.
    std::unique_ptr<CChannel> channelOf(int number)
    {
        auto channel = makeChannel();
        // A fatal assertion cannot be used in a function that returns a value, so after a failed
        // read the channel is still returned and the failure is reported with its number.
        EXPECT_TRUE(channel->ReadComputerSettings(number)) << number;
        return channel;
    }
};

TEST_F(ChannelSettings, EachFamilyAndLinkKind)
{
    struct Row {
        int number;
        ConnectKind connect;
        int com;
        int baud;
        const char *family; // flags that are set: T Tarvenix family, P Pendrel, Q Quindle, B Brastow,
                            // C Cosvari, H Pelmark, D Delvane, M Mirelda protocol
    };
    // The flags overlap: computer 3 is a Quindle and also counts as Tarvenix, and computer 8 is
    // Delvane, Pendrel and Mirelda protocol at once.
    const Row rows[] = {
        {1, ConnectKind::Direct, 3, 9600, "M"},        {2, ConnectKind::Phone, 3, 2400, "PM"},
        {3, ConnectKind::Moscad, 3, 1200, "TQ"},       {4, ConnectKind::Tcp, 1, 9600, "T"},
        {5, ConnectKind::Tcp, 1, 9600, "C"},           {6, ConnectKind::Direct, 6, 19200, "TB"},
        {8, ConnectKind::Adapter, 2, 1200, "PDM"},     {9, ConnectKind::PhoneAdapter, 2, 1200, "M"},
        {10, ConnectKind::RadioPad, 4, 4800, "H"},     {1005, ConnectKind::Tcp, 1, 9600, "M"},
    };
    for (const Row &row : rows) {
        const auto channel = channelOf(row.number);
        const LinkSettings &link = channel->settings().link;
        EXPECT_EQ(link.connect, row.connect) << row.number;
        EXPECT_EQ(link.com, row.com) << row.number;
        EXPECT_EQ(link.baud, row.baud) << row.number;
        // A letter that is absent is checked as well: its flag must be false, so a computer that
        // is taken for a second family fails the row.
        const QString flags = row.family;
        EXPECT_EQ(channel->IsTarvenix(), flags.contains('T')) << row.number;
        EXPECT_EQ(channel->settings().family.pendrel, flags.contains('P')) << row.number;
        EXPECT_EQ(channel->IsQuindle(), flags.contains('Q')) << row.number;
        EXPECT_EQ(channel->IsBrastow(), flags.contains('B')) << row.number;
        EXPECT_EQ(channel->IsCosvari(), flags.contains('C')) << row.number;
        EXPECT_EQ(channel->IsPelmark(), flags.contains('H')) << row.number;
        EXPECT_EQ(channel->IsDelvane(), flags.contains('D')) << row.number;
        EXPECT_EQ(channel->IsMireldaProtocol(), flags.contains('M')) << row.number;
        // The thousands are the group: 1005 is computer 5 of group 1, and numbers below 1000 are
        // in group 0.
        EXPECT_EQ(channel->group(), row.number / 1000);
        EXPECT_EQ(channel->GetComputerNumber(), row.number % 1000);
    }
}

TEST_F(ChannelSettings, MireldaComputerOnADirectLine)
{
    const auto channel = channelOf(1);
    const ComputerSettings &s = channel->settings();
    EXPECT_TRUE(s.link.rs232);
    EXPECT_EQ(s.link.preamble, 5);
    EXPECT_EQ(s.link.wait, 3000);
    EXPECT_EQ(s.link.interval, 50);
    EXPECT_EQ(s.link.repeat, 3);
    EXPECT_EQ(s.link.modemInit, "at&fs0=0");
    EXPECT_EQ(s.names.computer, QString::fromUtf8("ГРС Северная"));
    EXPECT_EQ(s.names.runs[0], QString::fromUtf8("Нитка 1"));
    EXPECT_EQ(channel->GetPassword(), "1234");
    EXPECT_EQ(channel->GetAccessCode(), "77");
    EXPECT_EQ(s.facts.firmware, 45);
    EXPECT_EQ(s.facts.board, 27);
    EXPECT_EQ(s.facts.dailyAlarmRing, 22528);
    EXPECT_TRUE(channel->HasB163Bits6());
    EXPECT_FALSE(channel->HasB163Bit40());
    EXPECT_FALSE(s.facts.b153Bit02 || s.facts.b153Bit04 || s.facts.b153Bit20); // Pendrel protocol only
    EXPECT_EQ(channel->GetB65(), 16);
    EXPECT_EQ(channel->GetCmd8b96(), 14);
    EXPECT_FALSE(channel->NeedsByteSwap());
    EXPECT_TRUE(channel->IsCompressOff());
    EXPECT_FALSE(channel->UsesDifferentialPressure());
    EXPECT_TRUE(channel->HasReverseVolumes());
    EXPECT_EQ(s.facts.opStFXP, 33);
    EXPECT_EQ(s.facts.poIndH, 1);

    const DeviceDates &d = s.facts.dates;
    EXPECT_EQ(d.configuration, (ombrel::DeviceDate{2015, 3, 10, 10}));
    EXPECT_EQ(d.hourlyBegin, (ombrel::DeviceDate{2014, 2, 1, 10}));
    EXPECT_EQ(d.dailyBegin.year, 2014);
    // A monthly begin has only a year and a month; its day and hour stay 0.
    EXPECT_EQ(d.monthlyBegin, (ombrel::DeviceDate{2013, 5, 0, 0}));
    EXPECT_EQ(d.sutkiBase, 6);
    EXPECT_TRUE(d.baseDepthIs2);
    EXPECT_EQ(d.monthBase, 3);
    EXPECT_EQ(d.yearBase, 14);

    const struct {
        int run;
        // The rows below fill these flags by position, so their order here must not change without
        // changing the rows.
        bool gauge, counter, ont, ultrasonic, isQ;
        Substance substance;
    } runs[] = {
        {1, false, true, false, true, false, Substance::Gas},
        {2, true, false, true, false, false, Substance::CondensateAuto},
        {3, true, false, false, false, true, Substance::CondensateHand},
    };
    for (const auto &r : runs) {
        // The run properties below take no run of their own and answer for the run of the current
        // request, so it is set anew for each row.
        channel->SetRequest(r.run, 'd', false, {});
        EXPECT_EQ(channel->RunIsGaugePressure(), r.gauge) << r.run;
        EXPECT_EQ(channel->RunHasCounter(), r.counter) << r.run;
        EXPECT_EQ(channel->RunHasOnt(), r.ont) << r.run;
        EXPECT_EQ(channel->RunIsUltrasonic(), r.ultrasonic) << r.run;
        EXPECT_EQ(channel->RunIsQ(), r.isQ) << r.run;
        EXPECT_EQ(channel->GetRunSubstance(), r.substance) << r.run;
    }
    // Here the run is passed as an argument, unlike in the loop above, where it came from the
    // request.
    EXPECT_TRUE(channel->RunHasGasDensity(0));
    EXPECT_FALSE(channel->RunHasGasDensity(3));
    EXPECT_EQ(s.runs[0].gasReportPath, "c:\\gas\\run1.txt");
}

TEST_F(ChannelSettings, Gost2005HoldsForEveryComputerThatCalculatesToIt)
{
    const struct {
        const char *type;
        bool gost2005;
        // A 0 means that the row does not check a size.
        int staticRecordSize; // 's' of firmware below 45
    } cases[] = {
        {"mirelda", true, 123}, {"PENDREL", true, 123}, {"DELVANE", true, 124},
        {"cosvari", true, 0},   {"TARVENIX", false, 67}, {"pelmark", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        // The sections differ only in the type and all ask for gost2005=1, so a false in the table
        // comes from the family and not from a missing key.
        writeIni(QStringLiteral("[qor1]\ncom=1\nconnect=DIRECT\nbaudRate=9600\ntype=%1\nnVersPO=30\ngost2005=1\n")
                     .arg(QLatin1String(c.type)));
        const auto channel = channelOf(1);
        EXPECT_EQ(channel->settings().facts.gost2005, c.gost2005);
        // The standard shows in the size of the static record: 123 bytes on Mirelda and Pendrel,
        // one more on Delvane, and 67 on Tarvenix, where the flag stays off.
        if (c.staticRecordSize != 0) {
            channel->SetRequest(1, 's', false, {});
            EXPECT_EQ(channel->GetRecordSize(), c.staticRecordSize);
        }
    }
}

TEST_F(ChannelSettings, PendrelEepromComputerOnAPhoneLine)
{
    const auto channel = channelOf(2);
    const ComputerSettings &s = channel->settings();
    EXPECT_EQ(s.link.dialText, "atdp 5551234");
    EXPECT_EQ(s.link.modemInit, "at&fe0s0=0");
    EXPECT_EQ(s.link.dialRepeats, 5);
    EXPECT_EQ(s.link.connectWait, 60000);
    EXPECT_EQ(s.link.preamble, 10);
    EXPECT_TRUE(channel->IsEepromDevice());
    EXPECT_TRUE(channel->GetPasswConst());
    EXPECT_TRUE(s.facts.gost2005);
    EXPECT_TRUE(s.facts.noSummerWinter);
    // The same three facts are false on the Mirelda computer 1, since they are read for the
    // Pendrel protocol only.
    EXPECT_TRUE(s.facts.b153Bit02 && s.facts.b153Bit04 && s.facts.b153Bit20);
    EXPECT_TRUE(channel->IsVersion37Platform21());
    EXPECT_TRUE(channel->IsVersion38OrPlatform21());
    EXPECT_TRUE(channel->HasB163Bit40());
    EXPECT_TRUE(channel->NeedsRunPassword());
    EXPECT_TRUE(channel->HasGasBlend());
    EXPECT_TRUE(channel->HasKtr3Coeff());
    EXPECT_TRUE(channel->IsNoLess25());
    EXPECT_TRUE(s.facts.reqToSec);
    EXPECT_TRUE(channel->NeedsByteSwap());
    EXPECT_TRUE(channel->RunAlgIs0(0));
    EXPECT_TRUE(channel->RunAlgIs4(1));
    EXPECT_TRUE(s.facts.methods[2].alg5);
    EXPECT_FALSE(channel->RunAlgIs1(2));
    EXPECT_FALSE(channel->IsCompressOff()); // not read on firmware 37, board 21
    channel->SetRequest(1, 'd', false, {});
    EXPECT_TRUE(channel->RunIsGaugePressure()); // always for eeprom devices
}

TEST_F(ChannelSettings, OtherLinkKindsAndTheirSettings)
{
    const auto radio = channelOf(10);
    EXPECT_EQ(radio->settings().link.radioAddress, "R12");
    EXPECT_EQ(radio->settings().link.radio8Bit, 1);
    EXPECT_TRUE(radio->settings().facts.controllerStatus); // [groups] status for Pelmark
    EXPECT_EQ(radio->settings().facts.dailyAlarmRing, 5632);
    const auto tcp = channelOf(4);
    EXPECT_EQ(tcp->settings().link.ipAddress, "10.0.0.4");
    EXPECT_EQ(tcp->settings().link.tcpPort, 5000);
    const auto mirelda = channelOf(1);
    // The counterpart of computer 10 above: the status setting does not reach a computer of
    // another family.
    EXPECT_FALSE(mirelda->settings().facts.controllerStatus);
}

TEST_F(ChannelSettings, AdapterLinksReadTheCalibrationFile)
{
    const auto adapter = channelOf(8);
    const AdapterSettings &a = adapter->settings().link.adapter;
    EXPECT_EQ(a.line, 3);
    EXPECT_EQ(a.speed, 2);
    EXPECT_EQ(a.receiveLevel, 200); // the file's values replace inpAmpl and outAmpl
    EXPECT_EQ(a.transmitLevel, 100);
    // The values of a line "200 100 1 0 1 0 1234 1" in their order: the first two are the levels
    // checked above, the other six the calibration.
    EXPECT_EQ(a.calibration, (AdapterCalibration{true, false, true, false, 1234, true}));
    // This has to come before computer 9 is read, because that read adds a line to the same log.
    EXPECT_TRUE(output->log().isEmpty());

    const auto phoneAdapter = channelOf(9);
    const AdapterSettings &p = phoneAdapter->settings().link.adapter;
    EXPECT_EQ(p.receiveLevel, 180);
    EXPECT_EQ(p.transmitLevel, 90);
    EXPECT_EQ(p.calibration, (AdapterCalibration{true, false, false, true, 0, false}));
    // The line of computer 9 is reported as malformed, and still its levels 180 and 90 are taken
    // over, as checked above.
    EXPECT_EQ(output->log(), QStringList{QString::fromUtf8("Недопустимый формат конфигурационный файл адаптера")});
}

TEST_F(ChannelSettings, CalibrationFileFaultsAreLogged)
{
    auto channel = channelOf(1);
    // Asks for a line that the file does not have. The file must still exist at this point,
    // otherwise the message about opening it would come here too.
    channel->ReadAdapterCalibration(20);
    QFile::remove(path("coeff.cfg"));
    channel->ReadAdapterCalibration(8);
    EXPECT_EQ(output->log(), (QStringList{QString::fromUtf8("Не могу найти строку с параметрами адаптера"),
                                          QString::fromUtf8("Не могу открыть конфигурационный файл адаптера")}));
    // Neither failure leaves values behind: the calibration equals a newly constructed one.
    EXPECT_EQ(channel->settings().link.adapter.calibration, AdapterCalibration{});
}

// One key of a valid direct computer changed: accepted or refused.
TEST_F(ChannelSettings, RefusedValues)
{
    // The rows sit on both sides of a limit where they can: com 255 passes and 256 does not, baud
    // rates pass from 110 to 256000, and an interval of 9 is refused while 10 is taken.
    const struct {
        const char *line;
        bool accepted;
    } rows[] = {
        {"", true},
        {"com=0", false},           {"com=-1", false},          {"com=255", true},
        {"com=256", false},         {"connect=serial", false},  {"connect=Direct", true},
        {"connect=", false},        {"baudRate=109", false},    {"baudRate=110", true},
        {"baudRate=256000", true},  {"baudRate=256001", false}, {"dialRpt=0", false},
        {"connectWait=999", false}, {"connectWait=1000", true}, {"line=7", true},
        {"line=8", false},          {"speed=5", true},          {"speed=6", false},
        {"outAmpl=255", true},      {"outAmpl=256", false},     {"inpAmpl=256", false},
        {"inpAmpl=-1", false},      {"repeat=0", false},        {"wait=99", false},
        {"wait=100", true},         {"interval=9", false},      {"interval=10", true},
    };
    for (const auto &row : rows) {
        // The row's line stands before the fixed keys. A row for connect or baudRate therefore
        // puts that key in the section twice, and the expected results need the first one to
        // count.
        writeIni(QStringLiteral("[qor5]\n%1\nconnect=direct\nbaudRate=9600\n").arg(QLatin1String(row.line)));
        // A new channel for each row, because a channel that already holds computer 5 could answer
        // from its settings instead of judging the new value.
        auto channel = makeChannel();
        EXPECT_EQ(channel->ReadComputerSettings(5), row.accepted) << row.line;
    }
    // Other keys have defaults, but a section without a baud rate is refused.
    writeIni(QStringLiteral("[qor5]\nconnect=direct\n"));
    EXPECT_FALSE(makeChannel()->ReadComputerSettings(5)) << "no baud rate";
}

TEST_F(ChannelSettings, ARefusedComputerLeavesTheHeldSettingsWhole)
{
    auto channel = channelOf(12345678);
    // A copy, not a reference: it has to keep the values from before the refused read to be
    // compared with them.
    const ComputerSettings held = channel->settings();
    // The port 0 makes the read fail, while the preamble of 20 is valid by itself. It would show
    // up in the held settings if values were taken over before the whole section is accepted.
    writeIni(QStringLiteral("[qor5]\ncom=0\nIPServ=0\nbaudRate=9600\npreamb=20\n"));
    EXPECT_FALSE(channel->ReadComputerSettings(5));
    EXPECT_TRUE(channel->IsInitiativeController());
    EXPECT_TRUE(channel->IsEepromDevice());
    EXPECT_EQ(channel->GetComputerNumber(), 12345678);
    EXPECT_EQ(channel->settings().link.preamble, held.link.preamble);
    EXPECT_EQ(channel->settings().names.computer, held.names.computer);
}

TEST_F(ChannelSettings, NumbersTheReaderTakes)
{
    auto channel = makeChannel();
    EXPECT_TRUE(channel->ReadComputerSettings(12345678));
    EXPECT_TRUE(channel->IsInitiativeController());
    EXPECT_TRUE(channel->IsEepromDevice());
    EXPECT_TRUE(channel->settings().facts.reqToSec);
    EXPECT_EQ(channel->settings().link.connect, ConnectKind::None); // no link of the scanner's
    // This number is kept whole and not split into group and computer as 1005 is.
    EXPECT_EQ(channel->GetComputerNumber(), 12345678);
    EXPECT_EQ(channel->computerNumber(), 12345678);
    EXPECT_EQ(channel->settings().facts.firmware, 46);
    EXPECT_EQ(channel->settings().names.runs[0], QString::fromUtf8("Выход"));

    // Both sections are complete and alike, so the refusal of 7255 comes from its number: within a
    // group 254 is the last computer taken.
    writeIni(QStringLiteral("[qor7255]\nconnect=direct\nbaudRate=9600\n[qor7254]\nconnect=direct\nbaudRate=9600\n"));
    EXPECT_FALSE(channel->ReadComputerSettings(7255));
    EXPECT_FALSE(channel->ReadComputerSettings(0));
    EXPECT_TRUE(channel->ReadComputerSettings(7254));
    EXPECT_EQ(channel->group(), 7);
    EXPECT_EQ(channel->GetComputerNumber(), 254);
}

// The same computer keeps the settings it holds until a reply marks them changed
// or the configuration changes (the configuration program moved it, say).
TEST_F(ChannelSettings, TheSameComputerKeepsItsSettingsUntilMarkedOrChanged)
{
    writeIni(QStringLiteral("[qor1]\nconnect=direct\ncom=3\nbaudRate=1200\n"));
    auto channel = channelOf(1);
    // The file says 1200, so a 300 after the next read proves that the held settings were used and
    // the section was not read again.
    channel->settings().link.baud = 300; // held
    EXPECT_TRUE(channel->ReadComputerSettings(1));
    EXPECT_EQ(channel->settings().link.baud, 300);
    channel->work().settingsChanged = true;
    EXPECT_TRUE(channel->ReadComputerSettings(1));
    EXPECT_EQ(channel->settings().link.baud, 1200);

    // Cleared by hand so that the next read can only be caused by the changed file and not by the
    // mark.
    channel->work().settingsChanged = false;
    writeIni(QStringLiteral("[qor1]\nconnect=direct\ncom=4\nbaudRate=19200\n"));
    EXPECT_TRUE(channel->ReadComputerSettings(1));
    EXPECT_EQ(channel->settings().link.baud, 19200);
    EXPECT_EQ(channel->settings().link.com, 4);
}

TEST_F(ChannelSettings, TypesInAnyCaseAndYearBase)
{
    // A year base may be written with two or four digits: 14 and 2014 are both kept as 14.
    writeIni(QStringLiteral("[qor1]\nconnect=direct\nbaudRate=9600\ntype=qUiNdLe\nYearBase=14\n"
                            "[qor2]\nconnect=direct\nbaudRate=9600\ntype=DELVANE\nYearBase=2014\n"
                            "[qor3]\nconnect=direct\nbaudRate=9600\ntype=something\n"));
    const auto quindle = channelOf(1);
    EXPECT_TRUE(quindle->IsTarvenix() && quindle->IsQuindle());
    EXPECT_EQ(quindle->settings().facts.dates.yearBase, 14);
    const auto delvane = channelOf(2);
    EXPECT_TRUE(delvane->settings().family.pendrel && delvane->IsDelvane());
    EXPECT_EQ(delvane->settings().facts.dates.yearBase, 14);
    // An unknown type falls back to the Mirelda protocol, whereas a section without any type
    // becomes Tarvenix, as the test of the defaults shows.
    EXPECT_TRUE(channelOf(3)->IsMireldaProtocol());
}

TEST_F(ChannelSettings, DefaultsOfAnEmptySection)
{
    // These two keys are the least that the direct computers in these tests are given; everything
    // checked below is therefore a default.
    writeIni(QStringLiteral("[qor1]\nconnect=direct\nbaudRate=9600\n"));
    const auto channel = channelOf(1);
    const ComputerSettings &s = channel->settings();
    EXPECT_TRUE(channel->IsTarvenix()); // the scanner's default type
    EXPECT_EQ(s.link.com, 1);
    EXPECT_EQ(s.link.repeat, 6);
    EXPECT_EQ(s.link.wait, 4000);
    EXPECT_EQ(s.link.interval, 1000);
    EXPECT_EQ(s.link.adapter.transmitLevel, 172);
    EXPECT_EQ(s.link.adapter.receiveLevel, 251);
    EXPECT_EQ(s.facts.board, 1);
    EXPECT_EQ(s.facts.dates.configuration, (ombrel::DeviceDate{2002, 1, 1, 9}));
    EXPECT_EQ(s.facts.dates.hourlyBegin, (ombrel::DeviceDate{2000, 1, 1, 9}));
    EXPECT_EQ(s.facts.dates.monthlyBegin, (ombrel::DeviceDate{2001, 1, 0, 0}));
    EXPECT_EQ(s.facts.dates.sutkiBase + s.facts.dates.hourBase + s.facts.dates.mesBase, 4 + 2 + 4);
    EXPECT_TRUE(s.facts.byteSwap);
}

TEST_F(ChannelSettings, ThePasswordDefaultComesFromTheSettingAndNeverReachesALog)
{
    ombrel::setDevicePasswordDefault(QStringLiteral("5150"));
    writeIni(QStringLiteral("[qor1]\nconnect=adapter\nbaudRate=9600\n"));
    // Without the calibration file the read of an adapter computer logs a message, so the loop
    // below has at least that line to search.
    QFile::remove(path("coeff.cfg"));
    auto channel = channelOf(1);
    // The default is changed after the read. The channel must still give the earlier one, which
    // shows that the password is settled when the settings are read.
    ombrel::setDevicePasswordDefault(QStringLiteral("648"));
    EXPECT_EQ(channel->GetPassword(), "5150");
    EXPECT_EQ(channel->GetShortPassword(), "5150");
    EXPECT_EQ(channel->GetAccessCode(), "5150");
    for (const QString &line : output->log() + output->status())
        EXPECT_FALSE(line.contains("5150")) << line.toStdString();

    // Both values are longer than the channel keeps: of 18 characters the password keeps 16 and
    // the short password 12, and the access code keeps 4 of 6.
    writeIni(QStringLiteral("[qor2]\nconnect=direct\nbaudRate=9600\npassword=ABCDEFGHIJKLMNOPQR\nKod=123456\n"));
    channel = channelOf(2);
    EXPECT_EQ(channel->GetPassword(), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(channel->GetShortPassword(), "ABCDEFGHIJKL");
    EXPECT_EQ(channel->GetAccessCode(), "1234");
}

TEST_F(ChannelSettings, ValuesOnceProgramWideStayWithTheirChannel)
{
    auto first = makeChannel(0);
    auto second = makeChannel(1);
    ASSERT_TRUE(first->ReadComputerSettings(1));
    ASSERT_TRUE(second->ReadComputerSettings(2));
    // The first channel is looked at only after the second has read its computer. If the two
    // shared these values, the preamble here would be 10 and the wait 4000.
    EXPECT_EQ(first->settings().link.preamble, 5);
    EXPECT_EQ(first->settings().link.wait, 3000);
    EXPECT_EQ(first->settings().facts.poIndH, 1);
    EXPECT_EQ(first->settings().runs[0].counterRaw, 1);
    EXPECT_FALSE(first->settings().facts.b153Bit04);
    EXPECT_EQ(second->settings().link.preamble, 10);
    EXPECT_EQ(second->settings().link.wait, 4000);
    EXPECT_EQ(second->settings().facts.poIndH, 0);
    EXPECT_TRUE(second->settings().facts.b153Bit04);
}

// Adds to the test home a channel of the Tarvenix family under a chosen calendar year, and a
// period whose begin year varies while its end year stays 20.
class PrepareRequest : public ScannerHome {
protected:
    std::unique_ptr<CChannel> tarvenixAt(int year)
    {
        // The clock is set before the channel is made. It holds its own copy of the year, because
        // it is called after this function has returned.
        environment->clock = [year] { return QDateTime(QDate(year, 6, 1), QTime(12, 0)); };
        auto channel = makeChannel();
        EXPECT_TRUE(channel->ReadComputerSettings(4));
        return channel;
    }
    static RequestPeriod beginningIn(int year) { return {0, 0, 1, 1, year, 0, 12, 31, 20, 23, 0}; }
};

TEST_F(PrepareRequest, TarvenixArchivesOfTwoCenturies)
{
    // For a stored request with letter d, h, a, u or b, a begin year below 50 moves the end year
    // to 49 and needs one pass. From 50 on the end year stays and a second pass is marked, but not
    // while the calendar is still in 1999. Viewing requests and the letters r and s change
    // nothing: their end year stays at the 20 it was given.
    const struct {
        char letter;
        bool write;
        int beginYear;
        int calendarYear;
        bool secondPass;
        int endYear;
    } rows[] = {
        {'d', true, 49, 2024, false, 49}, {'d', true, 98, 2024, true, 20},  {'h', true, 50, 2024, true, 20},
        {'a', true, 0, 2024, false, 49},  {'u', true, 10, 2024, false, 49}, {'b', true, 99, 2024, true, 20},
        {'d', true, 98, 1999, false, 20}, {'d', false, 98, 2024, false, 20}, {'r', true, 98, 2024, false, 20},
        {'s', true, 10, 2024, false, 20},
    };
    for (const auto &row : rows) {
        auto channel = tarvenixAt(row.calendarYear);
        channel->SetRequest(1, row.letter, row.write, beginningIn(row.beginYear));
        // Set beforehand, so that a false afterwards must have been written by the preparation and
        // is not just the initial value.
        channel->request().secondPass = true;
        channel->PrepareRequest();
        EXPECT_EQ(channel->request().secondPass, row.secondPass) << row.letter << row.beginYear;
        EXPECT_EQ(channel->period().endYear, row.endYear) << row.letter << row.beginYear;
        EXPECT_EQ(channel->period().beginYear, row.beginYear);
    }
}

TEST_F(PrepareRequest, OtherFamiliesKeepTheirPeriod)
{
    auto channel = makeChannel();
    ASSERT_TRUE(channel->ReadComputerSettings(1));
    // Begin year 49 in a stored request is a case in which a Tarvenix daily request gets a new end
    // year, so an unchanged period here shows that the family decides.
    channel->SetRequest(1, 'h', true, beginningIn(49));
    channel->PrepareRequest();
    EXPECT_EQ(channel->period(), beginningIn(49));
    EXPECT_FALSE(channel->request().secondPass);
}

TEST_F(PrepareRequest, SaysWhenTheDatabaseWillNotStoreDailyRecords)
{
    // The two computers differ only in the board, 26 against 27, so the message must depend on it.
    writeIni(QStringLiteral("[qor1]\nconnect=direct\nbaudRate=9600\ntype=mirelda\nnVersPO=40\nnPlat=26\n"
                            "[qor2]\nconnect=direct\nbaudRate=9600\ntype=mirelda\nnVersPO=40\nnPlat=27\n"));
    auto channel = makeChannel();
    ASSERT_TRUE(channel->ReadComputerSettings(1));
    channel->SetRequest(1, 'd', false, beginningIn(20));
    channel->PrepareRequest();
    EXPECT_TRUE(output->log().isEmpty()); // viewing only
    channel->SetRequest(1, 'd', true, beginningIn(20));
    channel->PrepareRequest();
    EXPECT_EQ(output->log(),
              QStringList{QString::fromUtf8("Суточные данные выч.1 (ПО 40, плата 26) не сохраняются в БД")});
    ASSERT_TRUE(channel->ReadComputerSettings(2));
    channel->SetRequest(1, 'd', true, beginningIn(20));
    channel->PrepareRequest();
    // Still the one line from computer 1: board 27 adds none. Its daily record has 113 bytes, the
    // size that the byte order table also uses for firmware 40 on this board.
    EXPECT_EQ(output->log().size(), 1);
    EXPECT_EQ(channel->GetRecordSize(), 113);
}

TEST_F(ChannelSettings, ResetForgetsAllButIndexAndNode)
{
    auto channel = makeChannel(3);
    ASSERT_TRUE(channel->ReadComputerSettings(1005));
    // From here on each state is given a value other than its initial one, so that the checks
    // after the reset can tell cleared from never set.
    ASSERT_TRUE(channel->ClaimPortKey(6));
    channel->SetRequest(2, 'd', true, {0, 0, 1, 1, 20, 0, 1, 2, 20, 0, 0});
    channel->SetArchiveSize(100);
    channel->connection().openKind = ConnectKind::Tcp;
    channel->SetDumpMode(2);
    channel->ResetChannel();
    EXPECT_EQ(channel->index(), 3);
    // The group stays although the computer number goes back to 0.
    EXPECT_EQ(channel->group(), 1);
    EXPECT_EQ(channel->GetComputerNumber(), 0);
    EXPECT_EQ(channel->portKey(), 0);
    EXPECT_EQ(channel->GetArchiveSize(), 0);
    EXPECT_EQ(channel->GetRun(), 0);
    EXPECT_EQ(channel->period(), RequestPeriod{});
    EXPECT_EQ(channel->connection().openKind, ConnectKind::None);
    EXPECT_EQ(channel->settings().link.connect, ConnectKind::None);
    // The dump mode also outlasts the reset, besides the index and the group.
    EXPECT_EQ(channel->GetDumpMode(), 2);
    EXPECT_TRUE(channel->ReadComputerSettings(1005)); // read afresh, not held
    EXPECT_EQ(channel->settings().link.ipAddress, "10.0.1.5");
}

TEST_F(ChannelSettings, PortKeysAreClaimedOnce)
{
    auto channel = makeChannel();
    EXPECT_TRUE(channel->ClaimPortKey(3));
    // Claiming the key the channel already holds succeeds again. Another key is refused while one
    // is held, and the refusal leaves the held key in place.
    EXPECT_TRUE(channel->ClaimPortKey(3));
    EXPECT_FALSE(channel->ClaimPortKey(131));
    EXPECT_EQ(channel->portKey(), 3);
}

TEST_F(ChannelSettings, BusyChannelsAndTheirStop)
{
    auto channel = makeChannel();
    EXPECT_TRUE(channel->IsFree());
    // A stop left over from earlier, requested while the channel is free; if marking it busy did
    // not clear it, the next request would start out stopped.
    channel->stopSignal().request();
    EXPECT_TRUE(channel->MarkBusy());
    EXPECT_FALSE(channel->stopSignal().requested()); // a new request starts unstopped
    EXPECT_FALSE(channel->IsFree());
    // A busy channel cannot be taken a second time, so the result of the call tells the caller
    // whether the channel is its own.
    EXPECT_FALSE(channel->MarkBusy());
    channel->MarkFree();
    EXPECT_TRUE(channel->IsFree());
}

TEST_F(ChannelSettings, RequestKindNameFollowsTheComputer)
{
    auto cosvari = channelOf(5);
    // The letter 'w' is named by family: chemical composition on Cosvari, static parameters on the
    // Pendrel computer below.
    cosvari->SetRequest(1, 'w', false, {});
    EXPECT_EQ(cosvari->RequestKindName(), QString::fromUtf8("Параметры хим. состава"));
    auto pendrel = channelOf(2); // noless25
    pendrel->SetRequest(1, 'f', false, {});
    EXPECT_EQ(pendrel->RequestKindName(), QString::fromUtf8("Параметры изм. каналов"));
    pendrel->SetRequest(1, 'w', false, {});
    EXPECT_EQ(pendrel->RequestKindName(), QString::fromUtf8("Стат. параметры"));
}

TEST_F(ChannelSettings, RecordSizeOfTheCurrentRequest)
{
    auto cosvari = channelOf(5); // firmware 12
    cosvari->SetRequest(1, 'd', true, {});
    std::uint8_t *reply = cosvari->GetReplyFrame();
    // On Cosvari the size is worked out from the reply: byte 2 less the 9 bytes of the frame,
    // divided by the count in byte 5. Here (71 - 9) / 2 = 31, and the 55 set below gives 23. The
    // second result also shows that the size is computed anew on each call and not remembered.
    reply[2] = 9 + 2 * 31;
    reply[5] = 2;
    EXPECT_EQ(cosvari->GetRecordSize(), 31);
    reply[2] = 9 + 2 * 23;
    EXPECT_EQ(cosvari->GetRecordSize(), 23);
    auto mirelda = channelOf(2);
    mirelda->SetRequest(1, 'f', false, {});
    // For 'f' on this computer byte 2 of the reply is the size as it stands, without taking off a
    // frame or dividing by a count.
    mirelda->GetReplyFrame()[2] = 77;
    EXPECT_EQ(mirelda->GetRecordSize(), 77);
    mirelda->SetRequest(1, 'K', false, {});
    // The cycle record by index has no fixed size; it follows from the fields chosen in the work
    // state, which must be set before the size is asked for.
    mirelda->work().cycleFields = 0x0A;
    EXPECT_EQ(mirelda->GetRecordSize(), 40);
    mirelda->SetRequest(1, 'Z', false, {});
    // A letter without a record gives 0, which the functions that take records out of a reply
    // treat as nothing to take.
    EXPECT_EQ(mirelda->GetRecordSize(), 0);
}

} // namespace
} // namespace qm::scanner
