// The intervention decoder: the value forms and name rules of each family, the
// words it writes in Russian and Ukrainian, and the bytes past its lists.
#include "platform/format/regional.h"
#include "viewer/core/interventiondecoder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace qm::viewer {
namespace {

using Bytes = std::array<std::int16_t, 4>;

// Spreads the arrays over the separate byte fields: oldBytes go to BVal11..BVal14 and newBytes to
// BVal21..BVal24, first element first. Elements a row leaves out are zero, so vmesh(13, {0x10,
// 0x27}, {5}) passes 16, 39, 0, 0 and 5, 0, 0, 0. An omitted new side is therefore decoded as
// zeros, and the row must expect the text for zero.
VmeshDecodeArgs vmesh(int code, Bytes oldBytes, Bytes newBytes = {}, double oldReal = 0, double newReal = 0)
{
    VmeshDecodeArgs args;
    args.Ch_Par = std::int16_t(code);
    args.BVal11 = oldBytes[0], args.BVal12 = oldBytes[1], args.BVal13 = oldBytes[2], args.BVal14 = oldBytes[3];
    args.BVal21 = newBytes[0], args.BVal22 = newBytes[1], args.BVal23 = newBytes[2], args.BVal24 = newBytes[3];
    args.Sval1 = oldReal;
    args.Sval2 = newReal;
    return args;
}

// For codes whose value is a real. All eight bytes are zero here, so a code that also takes a
// channel from the bytes sees channel 0.
VmeshDecodeArgs reals(int code, double oldReal, double newReal)
{
    return vmesh(code, {}, {}, oldReal, newReal);
}

// Firmware 30 lies below the versions 37, 38 and 45 that rows pass for newer behaviour, so a row
// that names no version expects the older texts. Units, board flags and calculation method stay at
// the defaults of PipeContext.
PipeContext pipeOf(FamilyCode family, int dataVersion = 30, UiLanguage language = UiLanguage::Russian)
{
    PipeContext pipe;
    pipe.DeviceFamily = family;
    pipe.DataVersion = dataVersion;
    pipe.Language = language;
    return pipe;
}

constexpr auto kTarvenix = FamilyCode::Tarvenix;
constexpr auto kMirelda = FamilyCode::MireldaProtocol;
constexpr auto kCosvari = FamilyCode::Cosvari;

// One decoding with its three expected texts. The strings are UTF-8 and are converted in check;
// the label appears just in failure messages, to tell which row of a table failed.
struct Case {
    const char *label;
    PipeContext pipe;
    VmeshDecodeArgs args;
    const char *name; // as the Types table gives it
    const char *expectedName, *oldText, *newText;
};

// The decimal separator is set through a free function and outlives a test, so the fixture sets
// the comma that the expected texts use and puts the default back afterwards. A test of number
// texts written without this fixture would not get the comma.
class ViewerInterventionDecoder : public ::testing::Test {
  protected:
    void SetUp() override { format::setDecimalSeparator(QLatin1Char(',')); }
    void TearDown() override { format::setDecimalSeparator({}); }

    // Compares the name as well as both values, so a row also fails when the decoder changes a
    // name it should keep. The checks are EXPECT, not ASSERT: one wrong text does not hide the
    // other two, and the loop over the table goes on to the next row.
    static void check(const Case &c)
    {
        // The language reaches the decoder twice, in the pipe and as the table of texts. Taking
        // the table from the pipe's own language keeps the two in step.
        const InterventionTexts texts =
            DecodeInterventionValue(c.args, QString::fromUtf8(c.name), c.pipe, InitLanguageTexts(c.pipe.Language));
        EXPECT_EQ(texts.DecodedParamName, QString::fromUtf8(c.expectedName)) << c.label;
        EXPECT_EQ(texts.OldValueText, QString::fromUtf8(c.oldText)) << c.label;
        EXPECT_EQ(texts.NewValueText, QString::fromUtf8(c.newText)) << c.label;
    }
};

// Takes the pipe by value and returns the changed copy, so that one expression in a table row can
// set extra fields. The parameter is a plain function pointer, so the lambdas passed must have no
// captures.
PipeContext with(PipeContext pipe, void (*change)(PipeContext &))
{
    change(pipe);
    return pipe;
}

// Numbers made of bytes are read low byte first: {0x10, 0x27} is 0x2710, or 10000; {1, 0, 0, 1} is
// 1 + 16777216 = 16777217; {0x78, 0x56, 0x34, 0xAB} reads AB345678. The long address is the
// contrast, since it prints its bytes in stored order: {12, 1, 2, 0xFE} gives "0c 01 02 fe".
// Padding belongs to the expected text: calibration points are six wide, so {1, 2}, which is 513,
// has three spaces before it.
TEST_F(ViewerInterventionDecoder, ValueFormsAndNameRules)
{
    // For a change between measurement and constant, the channel byte stands on the measured side
    // and the real on the other. Code 144 reads {2, 1} from the old bytes and 1.5 as the new real;
    // code 145 reads {7, 0} from the new bytes and 2 as the old real. Codes 179 and 180 split the
    // same way. Code 207 takes the speed from the first byte of each side but the port from the
    // old side alone: {3, 1} to {9, 7} is named CFG1, not after port 7.
    const Case cases[] = {
        {"coefficient in units of 1e-4", pipeOf(kTarvenix), reals(20, 1.5, 0), "K", "K", "1,5000e-4", "0,0000e-4"},
        {"Brastow coefficient without the unit", with(pipeOf(kTarvenix), [](PipeContext &p) { p.IsBrastow = true; }),
         reals(20, 1.5, 0), "K", "K", "1,5000", "0,0000"},
        {"other calculation method without the unit", with(pipeOf(kTarvenix), [](PipeContext &p) { p.CalcMethod = 1; }),
         reals(33, 1.5, 2), "K", "K", "1,5000", "2,0000"},
        {"Mirelda coefficient in 1e-9", pipeOf(kMirelda, 30), reals(21, 2.5e-9, 0), "КТР", "Коэфф. Be КТР", "2,500e-9",
         "0,000"},
        {"Mirelda coefficient on a board with equivalent roughness",
         with(pipeOf(kMirelda, 30), [](PipeContext &p) { p.EquivRoughnessBoard = true; }), reals(35, 2.5e-12, 0), "КТР",
         "Коэфф. a2 КТР", "2,500", "0,000"},
        {"Mirelda coefficient from firmware 45", pipeOf(kMirelda, 45), reals(20, 1.25e-6, 0), "КТР", "КТР", "1,250",
         "0,000"},
        {"Cosvari coefficient", pipeOf(kCosvari), reals(34, 2.5e-9, -1e-9), "КТР", "КТР", "2,500e-9", "-1,000"},
        {"general real: exponent, zero, four decimals", pipeOf(kTarvenix), reals(1, 2.5e8, 0), "P", "P", "2,5e+08",
         "0"},
        {"general real: the smallest and a negative", pipeOf(kTarvenix), reals(1, 1e-5, -0.5), "P", "P", "1e-05",
         "-0,5000"},
        {"general real below the exponent form", pipeOf(kMirelda), reals(1, 0.5, 99999999.5), "P", "P", "0,5000",
         "99999999,5000"},
        {"Brastow re-format keeps the capital E of the new value",
         with(pipeOf(kTarvenix), [](PipeContext &p) { p.IsBrastow = true; }), reals(13, 2.5e8, 2.5e8), "P", "P",
         "2,5e+08", "2,5E+08"},
        {"Brastow heat of combustion", with(pipeOf(kMirelda), [](PipeContext &p) { p.IsBrastow = true; }),
         reals(19, 0, -1), "H", "Шероховатость трубы, мм", "Высшая", "Низшая"},
        {"Brastow calibration points", with(pipeOf(kTarvenix), [](PipeContext &p) { p.IsBrastow = true; }),
         vmesh(28, {1, 2}, {0x10, 0x27}), "Z", "Z", "   513", " 10000"},
        {"16-bit number", pipeOf(kTarvenix), vmesh(13, {0x10, 0x27}, {5}), "Z", "Z", "10000", "5"},
        {"32-bit number", pipeOf(kMirelda), vmesh(36, {0xFF, 0xFF, 0xFF, 0xFF}, {1, 0, 0, 1}), "C",
         "Счетчик десятков млн. м3 в показаниях счетчика", "4294967295", "16777217"},
        {"date", pipeOf(kTarvenix), vmesh(129, {15, 3, 12}, {1, 1, 0}), "D", "D", "15.03.12", "01.01.00"},
        {"time and hour", pipeOf(kTarvenix), vmesh(30, {7, 5, 0}, {23, 59, 59}), "T", "T", "07:05:00", "23:59:59"},
        {"contract hour", pipeOf(kMirelda), vmesh(131, {7}, {10}), "H", "H", "07:00", "10:00"},
        {"two digits", pipeOf(kTarvenix), vmesh(32, {5}, {100}), "C", "C", "05", "100"},
        {"four characters from code page 866", pipeOf(kMirelda), vmesh(0, {0x80, 0x81, 0x82, 0x20}, {'A', 'B', 0, 0}),
         "N", "N", "АБВ", "AB"},
        {"Mirelda password as stored, new text empty", pipeOf(kMirelda), vmesh(15, {0xC0, 'x', 0, 0}, {'y'}), "W", "W",
         "Аx", ""},
        {"hexadecimal", pipeOf(kMirelda), vmesh(16, {0x78, 0x56, 0x34, 0xAB}, {1}), "S", "S", "AB345678", "00000001"},
        {"bytes in hexadecimal", pipeOf(kCosvari), vmesh(49, {0xAB, 1, 2, 3}), "B", "B", "ab 01 02 03", "00 00 00 00"},
        {"pressure tapping", pipeOf(kTarvenix), vmesh(12, {0}, {2}), "O", "O", "угловой", "трехрадиус"},
        {"pressure kind, Tarvenix family", pipeOf(kTarvenix), vmesh(18, {1}, {0}), "K", "K", "Абсолютн.", "Избыточн."},
        {"sleep mode", pipeOf(kTarvenix), vmesh(138, {1}, {0}), "S", "S", "выкл.", "вкл."},
        {"switch by bit 2", pipeOf(kMirelda), vmesh(18, {4}, {3}), "S", "S", "выкл.", "вкл."},
        {"fixed forms", pipeOf(kTarvenix), reals(22, 0.1234567, 1), "F", "F", "0,1234567", "1,0000000"},
        {"fixed 3", pipeOf(kTarvenix), reals(35, 1.23456, -2), "F", "F", "1,235", "-2,000"},
        {"counter reading", with(pipeOf(kMirelda), [](PipeContext &p) { p.MeterDigitsText = "3"; }),
         reals(37, 12.5, 0.25), "V", "Объем < 10 млн.м3, в показаниях счетчика", "12,500", "0,250"},
        {"the digits never shape the format",
         with(pipeOf(kMirelda, 38), [](PipeContext &p) { p.MeterDigitsText = "%s%n"; }), reals(201, 12.25, 3), "V",
         "Объем, меньший 10000 м3, в показаниях счетчика по обратному потоку", "12", "3"},
        {"low-dP channel, older firmware", with(pipeOf(kMirelda, 30), [](PipeContext &p) { p.LowDpChannel = true; }),
         vmesh(63, {0}, {1}), "Корр.", "Корр.В", "выкл.", "вкл."},
        {"low-dP channel from firmware 45", with(pipeOf(kMirelda, 45), [](PipeContext &p) { p.LowDpChannel = true; }),
         vmesh(71, {1}, {0}), "Корр.", "Корр.H", "вкл.", "выкл."},
        {"edge radius by GOST 8.563", with(pipeOf(kTarvenix), [](PipeContext &p) { p.Gost8563Mode = true; }),
         reals(9, 0.5, 1), "R", "R закруг.кр.СУ, мм      :", "0,5000", "1,0000"},
        {"check interval by GOST 8.563", with(pipeOf(kTarvenix), [](PipeContext &p) { p.Gost8563Mode = true; }),
         reals(10, 3, 5), "I", "Межпов.интерв., лет     :", "3,0000", "5,0000"},
        {"edge radius otherwise", pipeOf(kTarvenix), reals(9, 0.5, 1), "R", "R", "0,5000", "1,0000"},
        {"roughness", with(pipeOf(kMirelda), [](PipeContext &p) { p.EquivRoughnessBoard = true; }),
         reals(19, 0.03, 0.1), "R", "Эквивалентная шероховатость Rш, мм", "0,03000", "0,10000"},
        {"to a sanctioned constant", pipeOf(kMirelda), vmesh(144, {2, 1}, {}, 0, 1.5), "Перевод",
         "Перевод dP на несанкциониров. конст.", "Измерен.", "1,5000"},
        {"from a constant", pipeOf(kMirelda), vmesh(145, {}, {7, 0}, 2, 0), "Перевод",
         "Перевод De с санкциониров. конст.", "2,0000", "Измерен."},
        {"channel of 146", pipeOf(kMirelda), vmesh(146, {39}), "Кан", "Кан Q", "-   ", "-   "},
        {"151 names pressure channels only", pipeOf(kMirelda), vmesh(151, {1}), "Кан", "Кан ", "-   ", "-   "},
        {"HART command", pipeOf(kMirelda), vmesh(178, {8}, {3}), "Кан", "Кан (Pe,ТС)", "-   ", "HART команда 3"},
        {"measurement to a constant", pipeOf(kMirelda), vmesh(179, {15}, {}, 0, 1.5), "Кан", "Кан dP,P,Т на константу",
         "Измерение", "   1,5000"},
        {"constant to the measurement", pipeOf(kMirelda), vmesh(180, {}, {11}, 1.5, 0), "Кан", "Кан dP,P с константы",
         "   1,5000", "Измерение"},
        {"pressure with its unit", with(pipeOf(kMirelda), [](PipeContext &p) { p.PressureUnitText = "МПа"; }),
         reals(153, 1, 2), "Pmax", "Pmax МПа", "1,0000", "2,0000"},
        {"temperature with its unit", with(pipeOf(kMirelda), [](PipeContext &p) { p.TempUnitText = "°C"; }),
         reals(182, 1, 2), "Tmax", "Tmax °C", "1,0000", "2,0000"},
        {"density with its unit", pipeOf(kMirelda), reals(160, 1, 2), "Dmax", "Dmax кг/м3", "1,0000", "2,0000"},
        {"differential pressure from firmware 45",
         with(pipeOf(kMirelda, 45), [](PipeContext &p) { p.DpUnitText = "кПа"; }), reals(155, 1, 2), "dPmax",
         "dPmax,кПа", "1,0000", "2,0000"},
        {"flow rate of a counter run from firmware 45",
         with(pipeOf(kMirelda, 45), [](PipeContext &p) { p.DpFlowmeter = false; }), reals(159, 1, 2), "dPmax",
         "dPmax, м3/час", "1,0000", "2,0000"},
        {"older differential pressure split after nine letters",
         with(pipeOf(kMirelda, 30), [](PipeContext &p) { p.DpUnitText = "кгс/м2"; }), reals(183, 1, 2),
         "Константа перепада", "Константа ПД перепада, кгс/м2", "1,0000", "2,0000"},
        {"older flow rate split after nine letters",
         with(pipeOf(kMirelda, 30), [](PipeContext &p) { p.DpFlowmeter = false; }), reals(183, 1, 2),
         "Константа перепада", "Константа расход перепада, м3/час", "1,0000", "2,0000"},
        {"Modbus address of boards 26..29", with(pipeOf(kMirelda, 37), [](PipeContext &p) { p.BoardModel = 27; }),
         vmesh(198, {12, 1, 2, 3}, {255}), "A", "Modbus-адрес ЦП", "12", "255"},
        {"long address", pipeOf(kMirelda, 38), vmesh(198, {12, 1, 2, 0xFE}, {255}), "A", "Длинный адрес ЦП",
         "0c 01 02 fe", "ff 00 00 00"},
        {"baud rate and port", pipeOf(kMirelda), vmesh(207, {3, 1}, {9, 7}), "Скорость", "Скорость CFG1", " 9600",
         " 115200"},
        {"port of the connected sensors", pipeOf(kMirelda), vmesh(207, {0, 6}), "Скорость",
         "Скорость связи с подкл. датч.", " 1200", " 1200"},
        {"port of the ultrasonic meter", pipeOf(kMirelda), vmesh(207, {0, 7}), "Скорость",
         "Скорость связи с ультразв. сч.", " 1200", " 1200"},
        {"Cosvari working mode", pipeOf(kCosvari), vmesh(40, {0xF1}, {0}), "M", "M", "конст. Д,Т,Об",
         "конст. ПД,Д,Т,Об"},
        {"family 4: general reals, name kept", pipeOf(FamilyCode::PelmarkController), reals(12, 0.5, 2.5e8), "N", "N",
         "0,5000", "2,5e+08"},
    };
    // A scaled coefficient shows the factor in its text: on firmware 30, 2.5e-9 becomes
    // "2,500e-9", while zero and the Cosvari value -1e-9 carry no suffix. The Tarvenix form
    // differs, as its zero keeps "e-4". A board with equivalent roughness turns 2.5e-12 into a
    // bare "2,500", and firmware 45 turns 1.25e-6 into "1,250".
    for (const Case &c : cases)
        check(c);
}

TEST_F(ViewerInterventionDecoder, TransitionDates)
{
    // Month, day and hour bytes; the day is a date, or an ordinal and a weekday.
    const PipeContext pipe = pipeOf(kTarvenix);
    // Rows that pass one side expect "00ч    0.00" for the other, the text of three zero bytes.
    // The Ukrainian row repeats 0xC9, so its sole difference from the first row is the weekday's
    // name.
    const Case cases[] = {
        {"first Sunday, day 15", pipe, vmesh(28, {3, 0xC9, 2}, {3, 15, 2}), "T", "T", "02ч  пВс.03", "02ч   15.03"},
        {"last and unknown ordinals", pipe, vmesh(29, {10, 0xD2, 3}, {10, 0xFB, 3}), "T", "T", "03ч ппПн.10",
         "03ч ??Сб.10"},
        {"numbered ordinal, weekday 0 has no name", pipe, vmesh(28, {3, 0x8B, 2}, {3, 0x81, 2}), "T", "T",
         "02ч  3Вс.03", "02ч  1.03"},
        {"day bits above 31 are dropped", pipe, vmesh(28, {12, 0x3F, 23}), "T", "T", "23ч 31.12", "00ч    0.00"},
        {"Ukrainian weekday", pipeOf(kMirelda, 30, UiLanguage::Ukrainian), vmesh(28, {3, 0xC9, 2}), "T", "T",
         "02ч  пНд.03", "00ч    0.00"},
    };
    for (const Case &c : cases)
        check(c);
}

// NaN and both infinities give the bare word "NAN": the sign of minus infinity is lost, and
// neither a unit nor padding is added. That matters for Tarvenix code 20, which puts "e-4" even
// after zero, and for code 180, which pads a finite constant to "   1,5000". The name is still
// built as usual, so code 21 keeps its "Коэфф. Be".
TEST_F(ViewerInterventionDecoder, ValuesThatAreNotNumbersReadNan)
{
    // The cases need real special values, because ordinary comparisons do not sort them out: each
    // comparison of NaN with a limit is false, while an infinity passes any "greater than" test.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"general real", pipeOf(kTarvenix), reals(1, nan, -inf), "P", "P", "NAN", "NAN"},
        {"fixed 4 without its unit", pipeOf(kTarvenix), reals(20, nan, inf), "K", "K", "NAN", "NAN"},
        {"coefficient without its unit", pipeOf(kMirelda), reals(21, inf, nan), "K", "Коэфф. Be K", "NAN", "NAN"},
        {"constant", pipeOf(kMirelda), reals(180, nan, 0), "K", "K P с константы", "NAN", "Измерение"},
        {"counter reading", pipeOf(kMirelda), reals(37, nan, 1), "V", "Объем < 10 млн.м3, в показаниях счетчика", "NAN",
         "1"},
    };
    for (const Case &c : cases)
        check(c);
}

// Pins the length of each list from both sides: the last value inside must give some text, and the
// first value past it must give none. For code 207 the list ends at 9, so byte 9 has a speed and
// byte 10 is empty. Whoever adds an entry to a list must raise its number here too.
TEST_F(ViewerInterventionDecoder, ByteValuesPastTheirListsGiveAnEmptyText)
{
    // The code is paired with the first index that has no entry, which equals the length of a list
    // that starts at 0.
    struct Past {
        int code;
        int firstByteBeyond;
    };
    // The first value past each list; the lists of 39, 40, 189, 190, 194, 206 and
    // 207 are the scanner's.
    const Past lists[] = {{39, 8},  {40, 9},  {41, 2},  {42, 2},  {43, 4},  {44, 2},  {61, 2},  {63, 2},
                          {141, 2}, {139, 3}, {189, 4}, {190, 2}, {194, 2}, {206, 7}, {207, 10}};
    const PipeContext pipe = pipeOf(kMirelda);
    const LangTexts texts = InitLanguageTexts(UiLanguage::Russian);
    for (const Past &list : lists) {
        const int last = list.firstByteBeyond - 1;
        // Only the old side carries the value under test. The new bytes stay zero, and their text
        // is not looked at.
        const InterventionTexts inList =
            DecodeInterventionValue(vmesh(list.code, {std::int16_t(last)}), "N", pipe, texts);
        EXPECT_FALSE(inList.OldValueText.isEmpty()) << list.code;
        // 255 is the largest value a byte can hold, so an index far outside the list is tried as
        // well as the one just past its end.
        for (const int beyond : {list.firstByteBeyond, 255}) {
            const InterventionTexts past =
                DecodeInterventionValue(vmesh(list.code, {std::int16_t(beyond)}), "N", pipe, texts);
            // QString compares a null string equal to an empty one, so this asks for no characters
            // and accepts either kind.
            EXPECT_EQ(past.OldValueText, QString()) << list.code << " byte " << beyond;
        }
    }
    // A port past the list adds nothing to the name.
    EXPECT_EQ(DecodeInterventionValue(vmesh(207, {3, 8}), "N", pipe, texts).DecodedParamName, "N");
}

// The fixed input name "dP" shows what the decoder does with it: code 19 replaces it, code 155
// extends it and code 23 puts "Коэфф. Ce" before it. On older firmware the word for the flow rate
// goes in after nine letters; "dP" is shorter, so the word simply follows it, as in "dP расход,
// м3/час". "Константа перепада" in the first test shows the split itself.
TEST_F(ViewerInterventionDecoder, NamesInRussianAndUkrainian)
{
    // Names that the decoder writes itself or extends, on a Mirelda pipe of firmware
    // 30 unless the row changes it; the Types table's name is "dP".
    struct Name {
        // The change works on a finished pipe, so it may overwrite the firmware as well as set
        // flags; a row that sets DataVersion to 38 no longer sees 30.
        const char *label;
        void (*change)(PipeContext &);
        int code;
        Bytes oldBytes;
        const char *russian, *ukrainian;
    };
    // Does nothing, so that rows without a change still hold a callable and the loop can call it
    // without a null check.
    const auto none = [](PipeContext &) {};
    // Pairs of rows with one code show where the wording turns: code 36 speaks of millions on
    // firmware 30 and of thousands on 38, and code 37 does the same between the default board and
    // board 21. The expected strings must match letter for letter, including the Latin "i" that
    // stands in many of the Ukrainian words.
    const Name names[] = {
        {"roughness", none, 19, {}, "Шероховатость трубы, мм", "Шорсткiсть труби, мм"},
        {"equivalent roughness",
         [](PipeContext &p) { p.EquivRoughnessBoard = true; },
         19,
         {},
         "Эквивалентная шероховатость Rш, мм",
         "Эквiвалентна шорсткiсть Rш, мм"},
        {"Modbus address",
         [](PipeContext &p) { p.DataVersion = 37, p.BoardModel = 29; },
         198,
         {},
         "Modbus-адрес ЦП",
         "Modbus-адреса ЦП"},
        {"long address", none, 198, {}, "Длинный адрес ЦП", "Довга адреса ЦП"},
        {"counter tens, newer",
         [](PipeContext &p) { p.DataVersion = 38; },
         36,
         {},
         "Счетчик десятков тыс. м3 в показаниях счетчика",
         "Лічильник десяткiв тис. м3 в показниках лічильника"},
        {"counter tens, older",
         none,
         36,
         {},
         "Счетчик десятков млн. м3 в показаниях счетчика",
         "Лічильник десяткiв млн. м3 в показниках лічильника"},
        {"counter rest, board 21",
         [](PipeContext &p) { p.BoardModel = 21; },
         37,
         {},
         "Объем < 10000 м3, в показаниях счетчика",
         "Об\"єм < нiж 10000 м3, в показниках лічильника"},
        {"counter rest, older",
         none,
         37,
         {},
         "Объем < 10 млн.м3, в показаниях счетчика",
         "Об\"єм < 10 млн. м3, в показниках лічильника"},
        {"reverse tens, newer",
         [](PipeContext &p) { p.DataVersion = 38; },
         200,
         {},
         "Счетчик десятков тыс. м3 в показаниях счетчика по обратному потоку",
         "Лічильник десяткiв тис. м3 в показниках лічильника по зворотньому потоку"},
        {"reverse tens, older",
         none,
         200,
         {},
         "Счетчик десятков млн. м3 в показаниях счетчика по обратному потоку",
         "Лічильник десяткiв млн. м3 в показниках лічильника по зворотньому потоку"},
        {"reverse rest, newer",
         [](PipeContext &p) { p.DataVersion = 38; },
         201,
         {},
         "Объем, меньший 10000 м3, в показаниях счетчика по обратному потоку",
         "Об\"єм, меньший нiж 10000 м3, в показниках лічильника по зворотньому потоку"},
        {"reverse rest, older",
         none,
         201,
         {},
         "Объем, меньший 10 млн. м3, в показаниях счетчика по обратному потоку",
         "Об\"єм, меньший нiж 10 млн. м3, в показниках лічильника по зворотньому потоку"},
        {"flow rate unit",
         [](PipeContext &p) { p.DataVersion = 45, p.DpFlowmeter = false; },
         155,
         {},
         "dP, м3/час",
         "dP, м3/год"},
        {"older flow rate",
         [](PipeContext &p) { p.DpFlowmeter = false; },
         155,
         {},
         "dP расход, м3/час",
         "dP витрата, м3/год"},
        {"sensor port", none, 207, {0, 6}, "dP связи с подкл. датч.", "dP зв'язку з пiдкл. датч."},
        {"ultrasonic port", none, 207, {0, 7}, "dP связи с ультразв. сч.", "dP зв'язку з ультразв. лiч."},
        {"sanction", none, 144, {0, 0}, "dP P на санкциониров. конст.", "dP P на санкціонов. конст."},
        {"coefficient", none, 23, {}, "Коэфф. Ce dP", "Коеф. Ce dP"},
    };
    for (const Name &name : names) {
        for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::Ukrainian}) {
            // A new pipe is made for each language and row, so the fields one row changes cannot
            // reach the next.
            PipeContext pipe = pipeOf(kMirelda, 30, language);
            name.change(pipe);
            // The reals are zero and the value texts are not compared here; only the bytes that
            // pick a port or a channel matter to these names.
            const InterventionTexts texts =
                DecodeInterventionValue(vmesh(name.code, name.oldBytes), "dP", pipe, InitLanguageTexts(language));
            // The language is printed as a number beside the label, since each label is used for
            // both passes.
            EXPECT_EQ(texts.DecodedParamName,
                      QString::fromUtf8(language == UiLanguage::Russian ? name.russian : name.ukrainian))
                << name.label << ' ' << int(language);
        }
    }
}

} // namespace
} // namespace qm::viewer
