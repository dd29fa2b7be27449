/*
 * Checks the request frames byte by byte for each device kind, firmware and platform that the rows
 * name. The Frames fixture makes a channel from a small ini file, configure puts the device facts
 * and the request into it, and build runs BuildRequestFrame and returns the send frame as hex, or
 * "refused". The channel keeps settings, chain state and the send frame between builds, so a test
 * calls configure first and changes single values after it. The later tests cover what the table
 * can't hold: status messages, password marks, dialog choices and archive indexes.
 */
#include "scanner/frames/frames.h"

#include "scanner/channel/channel.h"
#include "scannerfixture.h"

#include <QStringList>

namespace qm::scanner {
namespace {

// The expected frames were written from the protocol tables by hand; their CRCs
// come from a separate CRC-16/MODBUS routine, not from the code under test.
// Every request: address 5, run 2, begin 2024-03-05 07:08:09, end 2025-04-06
// 10:00, written to the database (eeprom devices with BaseDepth 2, so that the
// period goes out as given).

enum class Kind { Tarvenix, Mirelda, Eeprom, Delvane, Cosvari, Pelmark };

// One case: the device facts to set, the request letter, and the whole frame expected, CRC
// included.
struct Golden {
    const char *what;
    Kind kind;
    int firmware;
    // Goes into facts.board.
    int platform;
    // S seconds, P run password, W b163 bit 0x40, 6 b163 bits 1 and 2, O ostrev,
    // C daily read of the daily-alarm chain, B big-endian, X base indexes of kind 6,
    // H operative reads by index
    const char *flags;
    // Case matters: 'd' and 'D' are different requests, and the controller builds a frame for 'D'
    // but refuses 'd'.
    char letter;
    const char *frame; // nullptr: refused
};

// Byte 1 is the address, byte 2 the length of the whole frame, byte 3 the function, and the last
// two bytes are the CRC, low byte first. In the "daily" row 0E is 14 bytes, 02 the run, 03 05 18
// the begin as month, day and year (0x18 is 24), and 04 06 19 the end. Dated eeprom frames from
// firmware 45 and the controller's dated frames put the year first: 18 03 05. Any change to a
// row's bytes needs a new CRC too.
const Golden kGolden[] = {
    {"identification, address 5", Kind::Tarvenix, 0, 1, "", 'i', "AA 05 06 01 F3 9D"},
    {"constants start with 0xBB", Kind::Tarvenix, 0, 1, "", 'n', "BB 05 07 08 02 F7 17"},
    {"configuration below firmware 25", Kind::Mirelda, 20, 1, "", 'f', "AA 05 06 09 F2 5B"},
    {"configuration from firmware 25", Kind::Mirelda, 30, 1, "", 'f', "AA 05 07 1C 02 04 14"},
    {"instantaneous values", Kind::Mirelda, 30, 1, "", 'c', "AA 05 07 04 02 0E 14"},
    {"static parameters for w", Kind::Tarvenix, 0, 1, "", 'w', "AA 05 07 02 02 0D B4"},
    {"daily", Kind::Mirelda, 30, 1, "", 'd', "AA 05 0E 14 02 00 03 05 18 04 06 19 B8 03"},
    {"daily alarms on platforms 10..14", Kind::Mirelda, 36, 12, "", 'L', "AA 05 0E 1F 02 00 03 05 18 04 06 19 CB 33"},
    {"daily alarms above firmware 35", Kind::Mirelda, 36, 1, "", 'L', "AA 05 0E 20 02 00 03 05 18 04 06 19 DE C2"},
    {"daily alarms up to firmware 35", Kind::Mirelda, 35, 1, "", 'L', "AA 05 0E 27 02 00 03 05 18 04 06 19 F8 F2"},
    {"hourly", Kind::Mirelda, 30, 1, "", 'r', "AA 05 10 19 02 00 03 05 18 07 04 06 19 0A DE 6C"},
    {"operative", Kind::Tarvenix, 0, 1, "", 'h', "AA 05 10 15 02 00 03 05 18 07 04 06 19 0A E1 3C"},
    {"alarms to the second", Kind::Mirelda, 30, 1, "S", 'a', "AA 05 14 12 02 00 03 05 18 07 08 09 04 06 19 0A 3B 3B 2A 95"},
    {"cycle", Kind::Tarvenix, 0, 1, "", 'k', "AA 05 14 18 02 00 03 05 18 07 08 09 04 06 19 0A 3B 3B A0 92"},
    {"no gas composition frame", Kind::Tarvenix, 0, 1, "", 'F', nullptr},
    {"composition write, firmware 6", Kind::Cosvari, 6, 1, "", 'w', "AA 05 27 07 02 8F A0 E0 AE AB EC 31 32 20 20 20 20 20 20 20 20 7B 14 2E 3F 00 80 3B 44 00 00 C0 3F 00 00 10 40 98 E4"},
    {"composition write, firmware 7", Kind::Cosvari, 7, 1, "", 'w', "AA 05 2B 07 02 8F A0 E0 AE AB EC 31 32 20 20 20 20 20 20 20 20 7B 14 2E 3F 00 80 3B 44 00 00 C0 3F 00 00 10 40 00 00 06 42 86 96"},
    {"operative with minute", Kind::Cosvari, 10, 1, "", 'h', "AA 05 12 15 02 00 03 05 18 07 08 04 06 19 0A 3B 83 ED"},
    {"daily alarms", Kind::Cosvari, 10, 1, "", 'L', "AA 05 0E 0C 02 00 03 05 18 04 06 19 12 03"},
    {"interventions", Kind::Cosvari, 10, 1, "", 'u', "AA 05 14 16 02 00 03 05 18 07 08 09 04 06 19 0A 3B 3B 2E 96"},
    {"gas composition archive", Kind::Cosvari, 10, 1, "", 'F', "AA 05 07 06 02 0F 74"},
    {"no cycle by index", Kind::Cosvari, 10, 1, "", 'K', nullptr},
    {"hourly, firmware 45 with seconds", Kind::Eeprom, 45, 1, "S", 'r', "AA 05 0C 2C 02 FF 18 03 05 07 25 A6"},
    {"instantaneous, firmware 45", Kind::Eeprom, 45, 1, "", 'c', "AA 05 08 04 02 00 96 D0"},
    {"instantaneous, firmware 37 platform 21, suffix", Kind::Eeprom, 37, 21, "P", 'c', "AA 05 17 0B 02 8F A0 E0 AE AB EC 31 32 20 20 20 20 4B 30 64 39 DE 0A"},
    {"instantaneous, firmware 37 platform 1, no suffix", Kind::Eeprom, 37, 1, "P", 'c', "AA 05 07 04 02 0E 14"},
    {"daily function 36 with suffix", Kind::Eeprom, 37, 1, "P", 'd', "AA 05 1D 24 02 03 05 18 04 06 19 8F A0 E0 AE AB EC 31 32 20 20 20 20 4B 30 64 39 82 9E"},
    {"daily function 40 with suffix", Kind::Eeprom, 37, 21, "P", 'd', "AA 05 1C 28 02 FF 03 05 18 00 8F A0 E0 AE AB EC 31 32 20 20 20 20 4B 30 64 39 71 18"},
    {"daily, firmware 40", Kind::Eeprom, 40, 1, "", 'd', "AA 05 0D 28 02 03 05 18 04 06 19 04 F8"},
    {"daily, firmware 40, daily-alarm chain", Kind::Eeprom, 40, 1, "C", 'd', "AA 05 0D 28 02 03 05 18 03 05 18 74 09"},
    {"daily, firmware 45", Kind::Eeprom, 45, 1, "", 'd', "AA 05 0C 28 02 FF 18 03 05 00 21 A4"},
    {"daily, firmware 41 with ostrev", Kind::Eeprom, 41, 1, "O", 'd', "AA 05 0C 28 02 FF 03 05 18 00 CE 11"},
    {"daily, firmware 41 with ostrev, chain", Kind::Eeprom, 41, 1, "OC", 'd', "AA 05 0C 28 02 01 03 05 18 00 E7 C5"},
    {"daily, Delvane", Kind::Delvane, 30, 1, "", 'd', "AA 05 0E 24 02 00 03 05 18 04 06 19 EC 02"},
    {"daily, firmware 37 platform 27, b163 pair", Kind::Eeprom, 37, 27, "6", 'd', "AA 05 0C 28 02 FF 03 05 18 00 CE 11"},
    {"daily, firmware 37 platform 27", Kind::Eeprom, 37, 27, "", 'd', "AA 05 0D 24 02 03 05 18 04 06 19 04 AD"},
    {"monthly, firmware 44", Kind::Eeprom, 44, 1, "", 'p', "AA 05 0B 26 02 03 18 04 19 CB 27"},
    {"monthly, Delvane", Kind::Delvane, 44, 1, "", 'p', "AA 05 0C 26 02 00 03 18 04 19 6C C9"},
    {"monthly, firmware 45 with seconds", Kind::Eeprom, 45, 1, "S", 'p', "AA 05 0A 26 02 FF 18 03 ED E8"},
    {"no monthly frame at 45 without seconds", Kind::Eeprom, 45, 1, "", 'p', nullptr},
    {"no alarms frame without seconds", Kind::Eeprom, 30, 1, "", 'a', nullptr},
    {"alarms, firmware 37 platform 21: run flag", Kind::Eeprom, 37, 21, "S", 'a', "AA 05 14 12 82 00 03 05 18 07 08 09 04 06 19 0A 3B 3B AB D5"},
    {"interventions, firmware 30, seconds", Kind::Eeprom, 30, 1, "S", 'u', "AA 05 14 11 02 00 03 05 18 07 08 09 04 06 19 0A 3B 3B 69 94"},
    {"security archive, firmware 45", Kind::Eeprom, 45, 1, "S", 'b', "AA 05 14 32 02 00 18 03 05 07 08 09 19 04 06 0A 3B 3B DD D7"},
    {"operative by time, firmware 45", Kind::Eeprom, 45, 1, "S", 'h', "AA 05 12 0E 02 00 18 03 05 07 08 19 04 06 0A 3B E0 CF"},
    {"no gas composition at 45", Kind::Eeprom, 45, 1, "S", 'F', nullptr},
    {"no cycle at 45", Kind::Eeprom, 45, 1, "S", 'k', nullptr},
    {"gas composition, firmware 44", Kind::Eeprom, 44, 1, "S", 'F', "AA 05 14 34 02 00 03 05 18 07 08 09 04 06 19 0A 3B 3B 8C 8F"},
    {"daily alarms, firmware 38", Kind::Eeprom, 38, 1, "", 'L', "AA 05 0E 21 02 00 03 05 18 04 06 19 D3 52"},
    {"daily alarms, firmware 35", Kind::Eeprom, 35, 1, "", 'L', "AA 05 0D 27 02 03 05 18 04 06 19 44 B8"},
    {"daily alarms, firmware 37 platform 29", Kind::Eeprom, 37, 29, "", 'L', "AA 05 0E 21 02 00 03 05 18 04 06 19 D3 52"},
    {"daily alarms, Delvane", Kind::Delvane, 36, 1, "", 'L', "AA 05 0E 20 02 00 03 05 18 04 06 19 DE C2"},
    {"hourly, firmware 30", Kind::Eeprom, 30, 1, "", 'r', "AA 05 0F 25 02 03 05 18 07 04 06 19 0A 66 E9"},
    {"hourly, Delvane", Kind::Delvane, 30, 1, "", 'r', "AA 05 10 25 02 00 03 05 18 07 04 06 19 0A 1E 3C"},
    {"hourly, firmware 37 platform 27", Kind::Eeprom, 37, 27, "", 'r', "AA 05 0C 2C 02 FF 03 05 18 07 CA 13"},
    {"operative static parameters", Kind::Eeprom, 45, 1, "", 'O', "AA 05 06 0D F3 98"},
    {"static parameters, Delvane", Kind::Delvane, 30, 1, "", 's', "AA 05 08 02 02 00 76 D1"},
    {"configuration, firmware 45", Kind::Eeprom, 45, 1, "", 'f', "AA 05 08 1C 02 00 16 D7"},
    {"w without the write option reads", Kind::Eeprom, 30, 1, "", 'w', "AA 05 07 02 02 0D B4"},
    {"static write, swapped, gauge", Kind::Eeprom, 45, 1, "WB", 'w', "AA 05 28 0A 02 0F 8F A0 E0 AE AB EC 31 32 20 20 20 20 20 20 20 20 3F 2E 14 7B 3F C0 00 00 40 10 00 00 44 3B 80 00 F2 08"},
    {"static write, firmware 37 run password", Kind::Eeprom, 37, 1, "WP", 'w', "AA 05 28 0A 02 0F 8F A0 E0 AE AB EC 31 32 20 20 20 20 4B 30 64 39 7B 14 2E 3F 00 00 C0 3F 00 00 10 40 00 80 3B 44 6E 17"},
    {"base indexes", Kind::Eeprom, 44, 1, "X", 'X', "AA 05 08 29 02 06 86 DB"},
    {"controller diagnostics", Kind::Pelmark, 5, 1, "", 'A', "CC 05 15 08 00 00 00 18 03 05 07 08 09 19 04 06 0A 3B 3B 02 B9"},
    {"controller interventions", Kind::Pelmark, 5, 1, "", 'U', "CC 05 15 08 00 01 00 18 03 05 07 08 09 19 04 06 0A 3B 3B 02 78"},
    {"controller calibration quality", Kind::Pelmark, 5, 1, "", 'Q', "CC 05 15 08 00 05 00 18 03 05 07 08 09 19 04 06 0A 3B 3B 07 BC"},
    {"controller 5-minute values", Kind::Pelmark, 5, 1, "", 'M', "CC 05 13 0E 01 00 00 18 03 05 07 08 19 04 06 0A 00 A1 35"},
    {"controller hourly values", Kind::Pelmark, 5, 1, "", 'H', "CC 05 11 0F 03 00 00 18 03 05 07 19 04 06 0A ED AB"},
    {"controller daily values", Kind::Pelmark, 5, 1, "", 'D', "CC 05 0F 10 03 00 00 18 03 05 19 04 06 2E 4A"},
    {"controller identifier", Kind::Pelmark, 5, 1, "", 'I', "CC 05 0A 01 00 00 00 0E A5 A0"},
    {"controller short identifier", Kind::Pelmark, 5, 1, "", 'S', "CC 05 0A 01 00 06 00 07 85 A7"},
    {"controller rolling averages", Kind::Pelmark, 5, 1, "", 'R', "CC 05 0A 01 00 24 00 16 E5 A1"},
    {"controller knows no daily letter d", Kind::Pelmark, 5, 1, "", 'd', nullptr},
};

QString hex(const std::uint8_t *bytes, int count)
{
    QStringList parts;
    // Padding to two digits keeps the text in step with the table: 5 prints as 05.
    for (int i = 0; i < count; ++i)
        parts.append(QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper());
    return parts.join(QLatin1Char(' '));
}

// Holds one channel set up for address 5. The golden table runs through a single channel, so
// configure has to clear what the row before left behind.
class Frames : public testing::ScannerHome {
protected:
    void SetUp() override
    {
        ScannerHome::SetUp();
        // The ini file must exist before ReadComputerSettings(5) is called. If that call fails,
        // the ASSERT in SetUp keeps the test body from running.
        writeIni(QStringLiteral("[qor5]\nconnect=DIRECT\nbaudRate=9600\n"));
        channel = makeChannel();
        ASSERT_TRUE(channel->ReadComputerSettings(5));
    }

    void configure(Kind kind, int firmware, int platform, const QString &flags, char letter)
    {
        ComputerSettings &s = channel->settings();
        // Fresh family and facts keep a flag of one row from reaching the next; the lines below
        // set only what this row asks for.
        s.family = DeviceFamily{};
        s.facts = DeviceFacts{};
        // Mirelda has no flag of its own here: it is the case where none of these family flags is
        // set.
        s.family.tarvenix = kind == Kind::Tarvenix;
        s.family.cosvari = kind == Kind::Cosvari;
        s.family.pelmark = kind == Kind::Pelmark;
        s.family.delvane = kind == Kind::Delvane;
        // Delvane counts as an eeprom device as well, so it has delvane, eeprom and pendrel set
        // together. Code that treats it differently has to look at delvane before the general
        // eeprom case.
        s.facts.eeprom = kind == Kind::Eeprom || kind == Kind::Delvane;
        s.family.pendrel = s.facts.eeprom;
        s.facts.firmware = static_cast<std::uint8_t>(firmware);
        s.facts.board = static_cast<std::uint8_t>(platform);
        s.facts.reqToSec = flags.contains('S');
        s.facts.needRpassw = flags.contains('P') ? 1 : 0;
        s.facts.b163Bit40 = flags.contains('W');
        s.facts.b163Bits6 = flags.contains('6');
        s.facts.ostrev = flags.contains('O') ? 1 : 0;
        s.facts.byteSwap = flags.contains('B');
        s.facts.poIndH = flags.contains('H') ? 1 : 0;
        s.facts.dates.baseDepthIs2 = true;
        // Index 1 is run 2: the arrays count from zero, the request from one.
        s.runs[1].gaugePressure = s.facts.eeprom;
        s.names.password = QString::fromUtf8("Пароль12");
        // With a run password the 16-byte field is split into 12 bytes of short password, padded
        // with blanks, and 4 bytes of access code. Without one, the password is padded to all 16.
        s.names.shortPassword = s.names.password.left(12);
        s.names.accessCode = QStringLiteral("K0d9");
        // These values can be found in the write frames: 0.68f is 7B 14 2E 3F, 750.0f is 00 80 3B
        // 44, and with the B flag the latter goes out as 44 3B 80 00. The last value, 33.5f (00 00
        // 06 42), is sent by firmware 7 but not by firmware 6, which makes the frame 43 bytes
        // instead of 39.
        channel->gasCompositions()[1] = RunGasComposition{true, 750.0f, 0.68f, 1.5f, 2.25f, 33.5f};
        // The chain is cleared before its flags are set; a cycle flag left from an earlier request
        // would change the dates or the count of this one.
        channel->work().chain = RequestChain{};
        channel->work().chain.dailyAlarmDaily = flags.contains('C');
        channel->work().chain.indexKind = flags.contains('X') ? 6 : 0;
        channel->SetRequest(2, letter, true, kPeriod);
    }

    // The frame built, or "refused" (the send frame then left as it was).
    QString build(const CycleRequestChoices &choices = {})
    {
        // The filler makes two faults visible: a byte the builder forgot shows up as E7 in the hex
        // text, and a refusal that had already begun to write no longer leaves the first 64 bytes
        // equal.
        std::fill_n(channel->GetSendFrame(), CChannel::kSendFrameSize, std::uint8_t{0xE7});
        if (!BuildRequestFrame(*channel, choices)) {
            const bool untouched = std::all_of(channel->GetSendFrame(), channel->GetSendFrame() + 64,
                                               [](std::uint8_t b) { return b == 0xE7; });
            return untouched ? QStringLiteral("refused") : QStringLiteral("refused, but the frame changed");
        }
        // The count comes from the frame's own length byte, so a wrong length also changes how
        // much is compared.
        return hex(channel->GetSendFrame(), channel->GetSendFrame()[2]);
    }

    // The order is begin minute, second, month, day, year and hour, then end month, day, year and
    // hour. Most frames that carry an end minute send 3B (59) there, while the controller's
    // 5-minute frame sends 00.
    static constexpr RequestPeriod kPeriod{8, 9, 3, 5, 24, 7, 4, 6, 25, 10, 0};
    std::unique_ptr<CChannel> channel;
};

TEST_F(Frames, GoldenTable)
{
    for (const Golden &row : kGolden) {
        configure(row.kind, row.firmware, row.platform, QString::fromLatin1(row.flags), row.letter);
        // A null frame must not reach the comparison as text, so it becomes the word that build
        // returns for a refusal.
        const QString expected = row.frame ? QString::fromLatin1(row.frame) : QStringLiteral("refused");
        EXPECT_EQ(build(), expected) << row.what;
    }
}

TEST_F(Frames, RefusalSaysWhatIsNotSupported)
{
    // Letter 'a' needs the S flag on this device, so without it the request is refused and the
    // user is told which data and which address.
    configure(Kind::Eeprom, 30, 1, QString(), 'a');
    EXPECT_EQ(build(), "refused");
    EXPECT_EQ(output->status().last(), QString::fromUtf8("Данные об авариях для выч.5 не поддерживаются"));
}

TEST_F(Frames, CompositionIsNotWrittenWhenItWasNotReadWhole)
{
    configure(Kind::Cosvari, 7, 1, QString(), 'w');
    // Has to follow configure, which stores a valid composition. The message names run 2, whose
    // composition is at index 1.
    channel->gasCompositions()[1].valid = false;
    EXPECT_EQ(build(), "refused");
    EXPECT_EQ(output->status().last(), QString::fromUtf8("Нет состава газа т/п 2 для записи в выч.5"));
}

TEST_F(Frames, PasswordBytesAreMarked)
{
    configure(Kind::Eeprom, 37, 1, QStringLiteral("P"), 'd'); // 13-byte frame, suffix from byte 11
    ASSERT_NE(build(), "refused");
    const FrameSecrets &secrets = channel->sendFrameSecrets();
    // The suffix takes bytes 11 to 26 and the CRC follows at 27 and 28. Looking on to byte 39
    // shows that nothing behind the frame is marked either.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(secrets.covers(i), i >= 11 && i < 27) << i;

    // The marks live in the channel, not in the frame, so a build without a password has to clear
    // those of the build before. Otherwise they would cover bytes of an unrelated frame.
    configure(Kind::Eeprom, 37, 1, QStringLiteral("P"), 'i'); // no password: the marks go
    ASSERT_NE(build(), "refused");
    EXPECT_TRUE(channel->sendFrameSecrets().ranges.empty());
}

TEST_F(Frames, EditorsMarkThePasswordTheyWrite)
{
    configure(Kind::Mirelda, 30, 1, QString(), 's');
    ASSERT_NE(build(), "refused");
    // Offset 5 and width 16 mark bytes 5 to 20. The checks below take both ends and the neighbours
    // 4 and 21, where an off-by-one would show.
    PutPasswordField(*channel, 5, QString::fromUtf8("Пароль12"), 16);
    EXPECT_EQ(hex(channel->GetSendFrame() + 5, 16), "8F A0 E0 AE AB EC 31 32 20 20 20 20 20 20 20 20");
    const FrameSecrets &secrets = channel->sendFrameSecrets();
    EXPECT_TRUE(secrets.covers(5) && secrets.covers(20));
    EXPECT_FALSE(secrets.covers(4) || secrets.covers(21));
}

TEST_F(Frames, CycleByIndexFromTheDialogsChoices)
{
    configure(Kind::Eeprom, 45, 21, QString(), 'K');
    CycleRequestChoices latest;
    // 300 does not fit the one-byte count and goes out as FF. The four bytes before it, where the
    // interval request puts its first index, are FF as well.
    latest.recordCount = 300;
    // The field mask is sent as the last byte before the CRC, here 05, and is also kept in
    // work().cycleFields.
    latest.fields = 0b0101;
    EXPECT_EQ(build(latest), "AA 05 0E 2A 02 05 FF FF FF FF FF 05 3D 96");
    EXPECT_EQ(channel->work().cycleFields, 0b0101u);

    CycleRequestChoices byInterval;
    // An interval needs the indexes that two hourly reads find for its ends, and configure has
    // just cleared the flags saying they are done.
    byInterval.lastRecords = false;
    byInterval.fields = 0x0F;
    EXPECT_EQ(build(byInterval), "refused") << "the two hourly reads are not done";

    configure(Kind::Eeprom, 45, 21, QStringLiteral("B"), 'K');
    RequestChain &chain = channel->work().chain;
    chain.cycleFirstHourly = chain.cycleSecondHourly = true;
    chain.cycleFirstIndex = 1000;
    chain.cycleSecondIndex = 1100;
    // The count is the distance between the two indexes plus this number: 1100 - 1000 + 7 = 107,
    // or 6B. The start index 1000 is sent as 00 00 03 E8 because of the B flag.
    chain.cycleAddedCount = 7;
    EXPECT_EQ(build(byInterval), "AA 05 0E 2A 02 05 00 00 03 E8 6B 0F 53 1E");
}

TEST_F(Frames, HourlyReadsOfACycleChainAskForTheIntervalsHours)
{
    CycleRequestChoices choices;
    choices.lastRecords = false;
    // Dates far from kPeriod, so the frame shows which source was used: 18 02 03 04 is this begin,
    // not 5 March.
    choices.intervalBegin = {2024, 2, 3, 4};
    choices.intervalEnd = {2024, 2, 5, 23};
    configure(Kind::Eeprom, 45, 21, QString(), 'r');
    // With only the first flag set, the frame asks for the interval's begin; with both set, for
    // its end, 18 02 05 17. The byte before the date is 01 here and FF in the plain hourly
    // request.
    channel->work().chain.cycleFirstHourly = true;
    EXPECT_EQ(build(choices), "AA 05 0C 2C 02 01 18 02 03 04 1E 13");
    channel->work().chain.cycleSecondHourly = true;
    EXPECT_EQ(build(choices), "AA 05 0C 2C 02 01 18 02 05 17 5C 7E");
}

TEST_F(Frames, DailyAlarmIndexIsRaisedToTheFirstIndex)
{
    configure(Kind::Eeprom, 45, 1, QString(), 'L');
    // An index below the first one is replaced by it: 10 becomes 500, sent low byte first as F4 01
    // 00 00. The raised value is also written back to work().
    channel->work().archiveIndex = 10;
    channel->work().firstIndex = 500;
    EXPECT_EQ(build(), "AA 05 0E 2A 02 06 F4 01 00 00 FF 00 E6 1E");
    EXPECT_EQ(channel->work().archiveIndex, 500u);
}

// A view of operative data goes by archive index; a read into the database by
// time, since the database answers the time of its last stored record.
TEST_F(Frames, OperativeReadByIndexIsByteReversed)
{
    configure(Kind::Eeprom, 45, 1, QStringLiteral("SHB"), 'h');
    // The H flag alone is not enough to read by index: configure asks for a database write, which
    // goes by time, so the test has to turn that off.
    channel->request().writeToDatabase = false;
    channel->work().archiveIndex = 0x01020304;
    EXPECT_EQ(build(), "AA 05 0E 2A 02 04 01 02 03 04 FF 00 D4 FE");
    // A second configure restores the database write. The text compared below covers the 16 bytes
    // before the CRC, and they equal the table's row for firmware 45 without B, so the swap leaves
    // the date bytes alone.
    configure(Kind::Eeprom, 45, 1, QStringLiteral("SHB"), 'h');
    const QString byTime = build();
    EXPECT_TRUE(byTime.startsWith(QStringLiteral("AA 05 12 0E 02 00 18 03 05 07 08 19 04 06 0A 3B"))) << byTime.toStdString();
}

TEST_F(Frames, CycleIntervalComesFromTheWindowsSection)
{
    // The end has only a year. Its missing month and day become 1 and its hour 0, which gives 1
    // January 2024, 00:00.
    writeIni(QStringLiteral("[windows]\nYearB=2023\nMonB=11\nDayB=30\nHourB=22\nYearE=2024\n"));
    CycleRequestChoices choices;
    ReadCycleInterval(ini(), choices);
    EXPECT_EQ(choices.intervalBegin, (ombrel::DeviceDate{2023, 11, 30, 22}));
    EXPECT_EQ(choices.intervalEnd, (ombrel::DeviceDate{2024, 1, 1, 0}));
}

TEST(FrameCrc, ShortFramesHaveNone)
{
    // Length 5 leaves no room for four header bytes and a CRC, and the result is 0xFFFF, the start
    // value of CRC-16/MODBUS.
    std::uint8_t frame[8] = {0xAA, 0x05, 0x05, 0x01, 0x00};
    EXPECT_EQ(FrameCrc(frame), 0xFFFF);
    // With length 6 the CRC runs over AA 05 06 01, the length byte included. 0x9DF3 is the F3 9D
    // at the end of the table's first frame.
    frame[2] = 6;
    EXPECT_EQ(FrameCrc(frame), 0x9DF3);
}

} // namespace
} // namespace qm::scanner
