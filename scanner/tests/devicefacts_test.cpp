/*
 * Checks how a device's replies become facts, both as keys in ombrel.ini and as state in the
 * channel. Tests write an ini, let a channel read its computer, and put a reply into the channel's
 * reply frame before the writers run on it. The reply comes from a fixture, from bytes set by hand
 * or, in the last test, from an emulated device. The request has to be set before a writer runs,
 * because its letter, run and write flag belong to the reply being handled.
 */
#include "scanner/results/devicefacts.h"

#include "emulators/device/factreplies.h"
#include "linkfixture.h"
#include "platform/paths/paths.h"
#include "replyfixture.h"
#include "scanner/channel/groupoptions.h"
#include "scanner/frames/exchange.h"
#include "scanner/frames/frames.h"
#include "scanner/links/link.h"

#include <QDir>

#include <cstring>

namespace qm::scanner {
namespace {

// Address 5 of node 1.
constexpr int kComputer = 1005;

QString factsFixture(const QString &name)
{
    return testing::fixturePath("facts/") + name;
}

// ombrel.ini is kept in cp1251 and the fixtures in UTF-8, so the caller says which it is. Line
// ends become plain newlines to make the two comparable. A file that cannot be opened gives an
// empty text.
QString readText(const QString &path, bool cp1251)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QString text = cp1251 ? codepage::fromCp1251(bytes) : QString::fromUtf8(bytes);
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

class DeviceFacts : public testing::ScannerHome {
  protected:
    // ombrel.ini from a fixture, and a channel that has read computer 1005 and its
    // runs' compositions.
    void start(const QString &iniFixture)
    {
        // The ini has to be in place before the channel reads its settings from it.
        writeIni(readText(factsFixture(iniFixture), false));
        channel = makeChannel();
        ASSERT_TRUE(channel->ReadComputerSettings(kComputer));
        ReadRunGasComposition(*channel);
    }
    // The reply to `letter` of run `run` from a fixture, as the exchange leaves it.
    void reply(char letter, const QString &replyFixture, int run = 1, bool write = false)
    {
        channel->SetRequest(run, letter, write, {});
        const QByteArray frame = testing::loadReplyFixture(factsFixture(replyFixture));
        // No exchange takes place. The copy covers just the fixture's own length, from the start
        // of the reply frame.
        std::memcpy(channel->GetReplyFrame(), frame.constData(), static_cast<std::size_t>(frame.size()));
    }
    void store(char letter, const QString &replyFixture, int run = 1)
    {
        reply(letter, replyFixture, run);
        // The options are read again for each reply, so the tolerances are those in the ini at
        // that moment.
        StoreReplyFacts(*channel, readGroupOptions(ini()));
        // A values reply has a second writer, the one for the measured density, which
        // StoreReplyFacts leaves to its caller.
        if (letter == 'c')
            StoreDensityFromValues(*channel);
    }
    QString written() const { return readText(path("ombrel.ini"), true); }
    float stuff(const ombrel::Key<ombrel::Kind::Stuff, ombrel::Real> &key) const
    {
        // The device sends 32-bit floats, so the stored number is narrowed to compare with them.
        // The tests keep the gas of run 1 in section stuff2.
        return static_cast<float>(ini().stuff(2).read(key));
    }

    std::unique_ptr<CChannel> channel;
};

// ------------------------------------------------------------------- golden files

struct FactStep {
    char letter;
    const char *reply;
};

// The name does double duty: it is the stem of both ini files and the suffix of the test's name.
// It therefore has to be unique and made of letters, digits and underscores.
struct GoldenCase {
    const char *name; // <name>.ini, and <name>.expected.ini after the steps
    std::vector<FactStep> steps;
};

class GoldenFacts : public DeviceFacts, public ::testing::WithParamInterface<GoldenCase> {};

// Every writer puts exactly the keys of its reply into ombrel.ini: the file after
// the replies equals the expected one, key for key and in order.
TEST_P(GoldenFacts, ReplyFixturesWriteTheExpectedFile)
{
    const GoldenCase &c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    // The lab's gas report is copied for every case, before the replies are stored, so a case
    // whose ini refers to it finds it.
    QDir(home.path()).mkpath(QStringLiteral("lab"));
    QFile::copy(factsFixture(QStringLiteral("gq417_1.txt")),
                QDir(home.path()).filePath(QStringLiteral("lab/gq417_1.txt")));
    start(name + QStringLiteral(".ini"));
    // The order of the steps counts: a later reply is stored by a channel that already knows the
    // facts of the earlier ones.
    for (const FactStep &step : c.steps)
        store(step.letter, QString::fromLatin1(step.reply));
    EXPECT_EQ(written(), readText(factsFixture(name + QStringLiteral(".expected.ini")), false));
}

INSTANTIATE_TEST_SUITE_P(
    DeviceFacts, GoldenFacts,
    ::testing::Values(GoldenCase{"mirelda_ident", {{'i', "mirelda_ident_i.reply"}}},
                      GoldenCase{"delvane_version_ident",
                                 {{'V', "delvane_version_ident_V.reply"}, {'i', "delvane_version_ident_i.reply"}}},
                      GoldenCase{"version_falls", {{'V', "version_falls_V.reply"}}},
                      GoldenCase{"fixed_config", {{'N', "fixed_config_N.reply"}}},
                      GoldenCase{"system_params", {{'y', "system_params_y.reply"}}},
                      GoldenCase{"static_report", {{'s', "static_report_s.reply"}}},
                      GoldenCase{"quindle_static", {{'s', "quindle_static_s.reply"}}},
                      GoldenCase{"cosvari_ident", {{'i', "cosvari_ident_i.reply"}, {'F', "cosvari_ident_F.reply"}}},
                      GoldenCase{
                          "controller",
                          {{'I', "controller_I.reply"}, {'S', "controller_S.reply"}, {'R', "controller_R.reply"}}},
                      GoldenCase{"measured_density", {{'c', "measured_density_c.reply"}}}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------- channel state

// What a writer learns is in the channel at once: the version's firmware and the
// identification's byte order, eeprom flag and the flags kept for the viewers.
TEST_F(DeviceFacts, TheChannelUsesTheFactsAtOnce)
{
    // The version reply must come first. It raises the firmware to 41 and sets firmwareRise, and
    // the identification that follows clears the flag again.
    start(QStringLiteral("delvane_version_ident.ini"));
    store('V', QStringLiteral("delvane_version_ident_V.reply"));
    EXPECT_EQ(channel->settings().facts.firmware, 41);
    EXPECT_TRUE(channel->work().firmwareRise);
    store('i', QStringLiteral("delvane_version_ident_i.reply"));
    EXPECT_FALSE(channel->work().firmwareRise);
    EXPECT_TRUE(channel->IsEepromDevice());
    EXPECT_TRUE(channel->NeedsByteSwap());
    EXPECT_EQ(channel->settings().facts.board, 21);
    EXPECT_TRUE(channel->GetPasswConst());
    // Qualified because the plain name means the test fixture inside this namespace.
    const scanner::DeviceFacts &facts = channel->settings().facts;
    EXPECT_TRUE(facts.b153Bit02 && facts.b153Bit04 && facts.b153Bit20);
    EXPECT_EQ(channel->settings().names.runs[0], QString::fromUtf8("Линия А"));
}

TEST_F(DeviceFacts, TarvenixVersionRepliesWriteNothing)
{
    writeIni(QStringLiteral("[qor1005]\ncom=1\nconnect=DIRECT\nbaudRate=9600\ntype=TARVENIX\n"));
    // Read back through the same function as the later text, so that both have gone through the
    // same decoding and line ends.
    const QString before = written();
    channel = makeChannel();
    ASSERT_TRUE(channel->ReadComputerSettings(kComputer));
    store('V', QStringLiteral("version_falls_V.reply"));
    EXPECT_EQ(written(), before);
}

// A reply of 172 bytes carries no measured density; one of 173 does, and a
// density within 0.001 of the stored one is not written.
TEST_F(DeviceFacts, MeasuredDensityNeedsALongReplyAndAChange)
{
    start(QStringLiteral("measured_density.ini"));
    reply('c', QStringLiteral("measured_density_c.reply"));
    // Byte 2 is the length of the reply. 172 is one short of the limit, so the 0.7 in the frame is
    // passed over and 0.68 stays.
    channel->GetReplyFrame()[2] = 172;
    StoreDensityFromValues(*channel);
    EXPECT_FLOAT_EQ(stuff(ombrel::stuff::dens), 0.68f);

    reply('c', QStringLiteral("measured_density_c.reply"));
    const float nearly = 0.6805f;
    std::uint8_t *at = channel->GetReplyFrame() + 167;
    const auto bits = std::bit_cast<std::uint32_t>(nearly);
    // The density fills bytes 167 to 170, most significant byte first. 0.6805 is 0.0005 from the
    // stored 0.68 and so within the 0.001.
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    StoreDensityFromValues(*channel);
    EXPECT_FLOAT_EQ(stuff(ombrel::stuff::dens), 0.68f);

    // The fixture is loaded again to undo the edit above. Its 0.7 is 0.02 away from 0.68 and is
    // written.
    reply('c', QStringLiteral("measured_density_c.reply"));
    StoreDensityFromValues(*channel);
    EXPECT_FLOAT_EQ(stuff(ombrel::stuff::dens), 0.7f);
    EXPECT_FLOAT_EQ(channel->gasCompositions()[0].density, 0.7f); // read again at once
}

// From firmware 45 the values follow the run byte one byte later, the measured
// density with them.
TEST_F(DeviceFacts, FromFirmware45TheMeasuredDensityIsOneByteLater)
{
    // start() is not used, because the fixture's text has to be changed before it is written.
    writeIni(readText(factsFixture(QStringLiteral("measured_density.ini")), false)
                 .replace(QStringLiteral("nVersPO=30"), QStringLiteral("nVersPO=45")));
    channel = makeChannel();
    ASSERT_TRUE(channel->ReadComputerSettings(kComputer));
    ReadRunGasComposition(*channel);
    reply('c', QStringLiteral("measured_density_c.reply"));
    // Bytes 168 to 171 here, against 167 to 170 for older firmware. A reader at the old offset
    // would take in one foreign byte and not arrive at 0.75.
    std::uint8_t *at = channel->GetReplyFrame() + 168;
    const auto bits = std::bit_cast<std::uint32_t>(0.75f);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(bits >> (24 - 8 * i));
    StoreDensityFromValues(*channel);
    EXPECT_FLOAT_EQ(stuff(ombrel::stuff::dens), 0.75f);
}

// ------------------------------------------------------------------- gas report

// With a CO2 tolerance of 0.05 a report 0.04 away from the device writes nothing;
// a report 0.1 away writes its value.
TEST_F(DeviceFacts, TheReportIsWrittenOnlyBeyondItsTolerance)
{
    QDir(home.path()).mkpath(QStringLiteral("lab"));
    const QString report = QDir(home.path()).filePath(QStringLiteral("lab/gq417_1.txt"));
    // Truncate makes each report replace the one before, so no line of an earlier report is left.
    const auto writeReport = [&report](const char *text) {
        QFile file(report);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    start(QStringLiteral("static_report.ini"));
    writeReport("CO2   1.24 %\n");
    store('s', QStringLiteral("static_report_s.reply"));
    // Compared as text, because that shows whether the key was touched: a written value has six
    // decimals, while "1.2" is the spelling in the fixture.
    EXPECT_EQ(ini().stuff(2).readText(ombrel::stuff::co2), QStringLiteral("1.2"));

    // The CO2 line alone would be far enough from the device's 1.2 to be written. The bad second
    // line makes the whole report count for nothing.
    writeReport("CO2   1.30 %\nNitrogen: 0.5 %\n"); // a value line without three blanks spoils the report
    store('s', QStringLiteral("static_report_s.reply"));
    EXPECT_EQ(ini().stuff(2).readText(ombrel::stuff::co2), QStringLiteral("1.2"));

    writeReport("CO2   1.30 %\n");
    store('s', QStringLiteral("static_report_s.reply"));
    EXPECT_EQ(ini().stuff(2).readText(ombrel::stuff::co2), QStringLiteral("1.300000"));
    // The channel's composition has the new value too, without a call to read it again.
    EXPECT_FLOAT_EQ(channel->gasCompositions()[0].co2, 1.3f);
}

// ------------------------------------------------------------------- compositions

TEST_F(DeviceFacts, ACompositionIsValidOnlyWhenEveryValueIsThere)
{
    // Run 1 uses the gas section. Run 2 is condensate on the condensate section, and run 3 is
    // condensate on the gas section, so a section's kind is checked against its run.
    writeIni(QStringLiteral("[qor1005]\ncom=1\nconnect=DIRECT\nbaudRate=9600\ntype=MIRELDA\n"
                            "stuff1=2\nstuff2=3\nsubstance2=condensat-hand\nstuff3=2\nsubstance3=condensat-auto\n"
                            "[stuff2]\nsubstance=gas\npress=101.3\ndens=0.7\nco2=1.1\nn2=0.8\n"
                            "[stuff3]\nsubstance=condensat\npress=99\ndens=650\n"));
    channel = makeChannel();
    ASSERT_TRUE(channel->ReadComputerSettings(kComputer));
    ReadRunGasComposition(*channel);
    // A reference, so it also shows the result of the second reading below.
    const auto &gas = channel->gasCompositions();
    EXPECT_FALSE(gas[0].valid); // no tsg: stops there, with what it read
    EXPECT_FLOAT_EQ(gas[0].n2, 0.8f);
    EXPECT_TRUE(gas[1].valid); // a condensate section for a condensate run: press and dens
    EXPECT_FLOAT_EQ(gas[1].density, 650.0f);
    EXPECT_FALSE(gas[2].valid); // a gas section for a condensate run

    ombrel::Batch blend;
    // The one change is gas_blend, so whatever differs afterwards for run 2 comes from that key.
    blend.qor(kComputer).write(ombrel::qor::gas_blend, 1);
    ASSERT_TRUE(ini().apply(blend));
    // The channel has already read this computer. The flag tells it that the ini has changed
    // since, before the settings are read again.
    channel->work().settingsChanged = true;
    ASSERT_TRUE(channel->ReadComputerSettings(kComputer));
    ReadRunGasComposition(*channel);
    EXPECT_FALSE(gas[1].valid);
}

// ------------------------------------------------------------------- counters

struct CounterCase {
    // 0 is a signed count, 1 an unsigned one and 2 a double. 3 and 255 stand for no usable counter
    // and give -1.
    int format;
    QByteArray counter; // 8 bytes, as the device sends them
    double expected;
};

// The two counters of an isQ run become doubles: the count over the divisor.
TEST_F(DeviceFacts, CountersOfAnIsQRunBecomeDoubles)
{
    writeIni(QStringLiteral("[qor1005]\ncom=1\nconnect=DIRECT\nbaudRate=9600\ntype=MIRELDA\nswap=1\nisQ1=1\n"
                            "count1=1\nUltr1=1\n"));
    channel = makeChannel();
    ASSERT_TRUE(channel->ReadComputerSettings(kComputer));
    // Copies the value's bytes as they lie in memory, which is little-endian on a little-endian
    // host. The fixed-width arguments make each counter exactly 8 bytes.
    const auto le = [](auto value) {
        QByteArray bytes(sizeof value, '\0');
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    // With the divisor 1000 set below, -5000 gives -5, 12345000 gives 12345 and 1500.5 gives
    // 1.5005.
    const CounterCase cases[] = {
        {0, le(std::int64_t{-5000}), -5.0}, {1, le(std::uint64_t{12345000}), 12345.0}, {2, le(1500.5), 1.5005},
        {3, le(std::uint64_t{7}), -1.0},    {255, le(std::uint64_t{7}), -1.0},
    };
    for (const CounterCase &c : cases) {
        // The write flag is on, because a request that only views data leaves the counters alone.
        channel->SetRequest(1, 'c', true, {});
        std::uint8_t *reply = channel->GetReplyFrame();
        // Clears what the previous case left. The flow at byte 41 then starts at 0, so a -1 found
        // there later was put there by NormaliseCounters.
        std::memset(reply, 0, CChannel::kReplyFrameSize);
        reply[2] = 249;
        // One format byte and one divisor serve both counters, at bytes 195 and 211. The result
        // replaces the 8 raw bytes in place.
        reply[203] = static_cast<std::uint8_t>(c.format);
        std::memcpy(reply + 195, c.counter.constData(), 8);
        std::memcpy(reply + 211, c.counter.constData(), 8);
        const std::uint32_t divisor = 1000;
        std::memcpy(reply + 219, &divisor, 4);
        NormaliseCounters(*channel);
        double first = 0;
        double second = 0;
        std::memcpy(&first, reply + 195, 8);
        std::memcpy(&second, reply + 211, 8);
        EXPECT_DOUBLE_EQ(first, c.expected) << c.format;
        EXPECT_DOUBLE_EQ(second, c.expected) << c.format;
        float flow = 0;
        std::memcpy(&flow, reply + 41, 4);
        // Format 255 also marks the flow as -1. Format 3 spoils the counters but leaves the flow
        // as it was.
        EXPECT_EQ(flow, c.format == 255 ? -1.0f : 0.0f) << c.format;
    }

    // A divisor of 0 gives 0; a request that only views data keeps the counters.
    std::uint8_t *reply = channel->GetReplyFrame();
    const QByteArray counter = le(std::uint64_t{12345000});
    // Sets just the counter, the divisor and the format. The rest of the frame, the length byte
    // included, is still that of the last case above.
    const auto normalised = [&](bool write) {
        channel->SetRequest(1, 'c', write, {});
        std::memcpy(reply + 195, counter.constData(), 8);
        std::memset(reply + 219, 0, 4);
        reply[203] = 1;
        NormaliseCounters(*channel);
        return QByteArray(reinterpret_cast<const char *>(reply + 195), 8);
    };
    // 12345000 over 0 gives exactly 0.0, not infinity.
    EXPECT_EQ(normalised(true), le(0.0));
    // The same input with the write flag off comes back byte for byte.
    EXPECT_EQ(normalised(false), counter);
}

// ------------------------------------------------------------------- emulated device

class EmulatedFacts : public testing::LinkHome {};

// A device's version, identification, configuration and system replies over a
// real exchange; the identification makes the computer an eeprom device, and the
// next daily frame is the eeprom device's.
TEST_F(EmulatedFacts, TheNextFrameFollowsWhatTheDeviceSaid)
{
    // Firmware 41 at address 5. The protocol version below is 40 on purpose different, so the test
    // can tell which of the two ends up in nVersPO.
    auto device =
        std::make_shared<emulators::DeviceModel>(emulators::DeviceIdentity{emulators::Protocol::Mirelda, 5, 41, 1});
    emulators::ComputerFacts facts;
    facts.protocolVersion = 40;
    facts.optionBits = 0x01; // eeprom
    facts.firmwareText = QStringLiteral("40.00 ostrev"); // direct and reverse volumes
    facts.runs = {{QString::fromUtf8("Нитка 1"), 0x20}, {QString::fromUtf8("Нитка 2"), 0x41}};
    emulators::installFactReplies(*device, facts);
    emulators::DeviceEmulator line;
    line.addDevice(device);
    // The emulator starts listening while the section is built, as the ini needs its port.
    writeIni(computerSection(5, onTcp(line.startTcp())));
    auto channel = channelOf(5);
    ASSERT_TRUE(channel->link().Connect());
    const GroupOptions options = readGroupOptions(ini());
    // The version comes before the identification, as the firmware it gives is used when the later
    // replies are handled.
    for (const char letter : {'V', 'i', 'N', 'y'}) {
        channel->SetRequest(1, letter, false, {});
        ASSERT_TRUE(BuildRequestFrame(*channel, {}));
        ASSERT_EQ(Exchange(*channel), 1) << letter;
        // Each reply is stored before the next request is built, so that request already follows
        // what the device has said.
        StoreReplyFacts(*channel, options);
    }
    const auto q = ini().qor(5);
    // The firmware of the device's identity, not the protocol version 40.
    EXPECT_EQ(q.read(ombrel::qor::nVersPO), 41);
    EXPECT_EQ(q.read(ombrel::qor::oldVersPO), 30);
    EXPECT_EQ(q.read(ombrel::qor::eeprom), 1);
    EXPECT_EQ(q.read(ombrel::qor::nrun), 2);
    EXPECT_EQ(q.read(ombrel::qor::run, 2), QString::fromUtf8("Нитка 2"));
    // Follows from the 0x41 given to the second run above.
    EXPECT_EQ(q.read(ombrel::qor::substance, 2), QStringLiteral("condensat-auto"));
    EXPECT_EQ(q.read(ombrel::qor::ostrev), 1);
    EXPECT_EQ(q.read(ombrel::qor::cfg_year), 2024);
    EXPECT_EQ(q.read(ombrel::qor::newcfg_month), 3);
    EXPECT_EQ(q.read(ombrel::qor::Zav_N), QStringLiteral("123456"));
    EXPECT_EQ(q.read(ombrel::qor::name), QString::fromUtf8("ГРС Северная"));
    EXPECT_EQ(q.read(ombrel::qor::tacc), 60);

    channel->SetRequest(1, 'd', false, {0, 0, 5, 1, 24, 0, 5, 3, 24, 0, 0});
    // The daily request is built but not sent: the frame alone shows whether the channel took in
    // the eeprom flag.
    ASSERT_TRUE(BuildRequestFrame(*channel, {}));
    EXPECT_EQ(channel->GetSendFrame()[3], 40); // eeprom daily read; the standard one is function 20
}

} // namespace
} // namespace qm::scanner
