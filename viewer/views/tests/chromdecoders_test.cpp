// The texts of the controller's diagnostic and intervention records, from their
// bytes, as tables of cases.
#include "platform/format/regional.h"
#include "viewer/views/chromdecoders.h"

#include <gtest/gtest.h>

#include <bit>

namespace qm::viewer {
namespace {

// The real 0.7 as a record carries it in either byte order.
constexpr ValueBytes kSevenTenthsLowFirst{0x33, 0x33, 0x33, 0x3F};
constexpr ValueBytes kSevenTenthsHighFirst{0x3F, 0x33, 0x33, 0x33};
// Not a number when read high byte first, as the cases that use it do; the expected text is then a
// question mark after two blanks.
constexpr ValueBytes kNaN{0x7F, 0xC0, 0x00, 0x00};

// A one-byte value sits in the first of the four bytes. With 0 all four are zero, so the same
// helper also gives the real 0.0 in either byte order.
ValueBytes byte0(int value)
{
    return {std::uint8_t(value), 0, 0, 0};
}

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

class ViewerEventsChromDecoders : public testing::Test {
  protected:
    // The separator is set outside the fixture object, so it is fixed before each test: the
    // expected "0,700" must not depend on the machine's regional settings.
    void SetUp() override { format::setDecimalSeparator(QLatin1Char(',')); }
    // The null character takes the comma back, so that tests run later do not inherit it.
    void TearDown() override { format::setDecimalSeparator(QChar()); }

    const LangTexts russian = InitLanguageTexts(UiLanguage::Russian);
};

TEST_F(ViewerEventsChromDecoders, DiagnosticRecords)
{
    // "Case" is passed as the Types text each time, which shows where the message comes from: it
    // stays for code 3, gives way to the decoder's own text for table 200, and is dropped for code
    // 60. The low-byte-first bytes of 0.7 read the other way make 0x3333333F, about 0.00000004,
    // hence "0,000".
    const struct {
        const char *what;
        // The order is code, table, field, current value, set value: {15, 1, 12, ...} is code 15
        // for field 12 of table 1.
        DiagnosticRecord record;
        bool lowByteFirst;
        // Decides how table 201 is read: with 2 the field is a mode of the PGC chromatograph, with
        // 0 the record falls back to the text of its code.
        int chromType;
        std::array<const char *, 5> texts; // message, object, current, set value, unit
    } cases[] = {
        {"code 60: no Types text, the code named", {60, 5, 0, {}, {}}, false, 0, {"", "AlarmCode = 60", "", "", ""}},
        {"code below 50 takes its Types text", {3, 5, 0, {}, {}}, false, 0, {"Case", "", "", "", ""}},
        {"code 15, field 12, 0.7 high byte first",
         {15, 1, 12, kSevenTenthsHighFirst, kSevenTenthsHighFirst}, false, 0,
         {"Case", "Плотность", "0,700", "0,700", "кг/м3"}},
        {"code 15, field 12, 0.7 low byte first", {15, 1, 12, kSevenTenthsLowFirst, byte0(0)}, true, 0,
         {"Case", "Плотность", "0,700", "0,000", "кг/м3"}},
        {"the same bytes in the other order", {15, 1, 12, kSevenTenthsLowFirst, {}}, false, 0,
         {"Case", "Плотность", "0,000", "0,000", "кг/м3"}},
        {"code 45, a field beyond the components, NaN", {45, 1, 20, kNaN, byte0(0)}, false, 0,
         {"Case", "  ?", "  ?", "0,000", ""}},
        {"table 200, field 6: a status, no values", {15, 200, 6, kSevenTenthsHighFirst, {}}, false, 0,
         {"Призн. налич. нештатных ситуаций", "Разряд батареи", "", "", ""}},
        {"table 200, field 20", {15, 200, 20, {}, {}}, false, 0, {"Призн. налич. нештатных ситуаций", "?", "", "", ""}},
        {"table 201 of a PGC chromatograph", {4, 201, 2, {}, {}}, false, 2,
         {"Призн. сост. хроматогр. PGC 9000 VC", "Анализ газа (нормальная работа)", "", "", ""}},
        {"table 201, mode beyond the texts", {4, 201, 4, {}, {}}, false, 2,
         {"Призн. сост. хроматогр. PGC 9000 VC", "?", "", "", ""}},
        {"table 201 with ChromType 0: by its code", {4, 201, 2, {}, {}}, false, 0, {"Case", "Таблица 201", "", "", ""}},
        {"code 4 of table 1", {4, 1, 0, {}, {}}, false, 0, {"Архив диагностики", "", "", "", ""}},
        {"code 10, table 33", {10, 33, 0, {}, {}}, false, 0, {"Case", "Хроматограф", "", "", ""}},
        {"code 11, table 34", {11, 34, 7, {}, {}}, false, 0, {"Case", "Вычислитель РГ. Адр. = 7", "", "", ""}},
        {"code 11, another table", {11, 9, 7, {}, {}}, false, 0, {"Case", "Tbl. = 9", "", "", ""}},
        {"code 40, table 243", {40, 243, 0, {}, {}}, false, 0, {"Case", "Базовый год", "", "", ""}},
        {"code 41, table 7", {41, 7, 0, {}, {}}, false, 0, {"Case", "Таблица 7", "", "", ""}},
        {"code 48", {48, 0, 2, {}, {}}, false, 0, {"Case", "Вычислитель РГ. Адр. = 2", "", "", ""}},
        {"code 2: the Types text alone", {2, 9, 9, {}, {}}, false, 0, {"Case", "", "", "", ""}},
    };
    for (const auto &c : cases) {
        const EventTexts texts = DecodeDiagnostic(c.record, QStringLiteral("Case"), {russian, c.lowByteFirst, c.chromType});
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], u8(c.texts[i])) << c.what << ", text " << i + 1;
    }
}

TEST_F(ViewerEventsChromDecoders, InterventionRecords)
{
    // The blanks in the expected texts count: "Table 2; Field 9" has one before the number, "Table
    // 3; Field  5" has two. For table 5 the four bytes become four letters and then "...", so the
    // blank at the end of "ABр " is kept.
    const struct {
        const char *what;
        // The order is table, field, old value, new value, unit code, operator. Unit code 0 gives
        // one blank, 1 and 10 give a unit and 26 a question mark; baud rates are in "бит/с" even
        // with code 3. The day codes 0x89 and 0xC9 both end in the bits 001 and give "Вс", like
        // weekday 1; 0xC0 ends in 000 and gives a question mark, like weekday 0.
        InterventionRecord record;
        std::array<const char *, 4> texts; // parameter, old, new, unit
    } cases[] = {
        {"table 3, field 1: baud rates", {3, 1, byte0(11), byte0(15), 0, {}}, {"Name", "9600", "19200", "бит/с"}},
        {"a byte beyond the baud rates", {9, 1, byte0(20), byte0(30), 3, {}}, {"Name", "115200", "?", "бит/с"}},
        {"table 3, field 0: a number", {3, 0, byte0(4), byte0(5), 26, {}}, {"Name", "4", "5", "?"}},
        {"table 3, field 5", {3, 5, byte0(4), byte0(5), 1, {}}, {"Table 3; Field  5", "", "", "МПа"}},
        {"table 2, field 9: one blank", {2, 9, {}, {}, 0, {}}, {"Table 2; Field 9", "", "", " "}},
        {"table 2, field 3", {2, 3, byte0(7), byte0(12), 0, {}}, {"Name", "007", "012", " "}},
        {"table 2, field 6: weekdays", {2, 6, byte0(1), byte0(0), 0, {}}, {"Name", "Воскресенье", "?", " "}},
        {"table 6, field 0: months", {6, 0, byte0(0), byte0(12), 0, {}}, {"Name", "?", " декабрь", " "}},
        {"table 6, field 1: day codes", {6, 1, byte0(0x89), byte0(0xC9), 0, {}}, {"Name", "1Вс", "пВс", " "}},
        {"table 6, field 4: day codes", {6, 4, byte0(0x05), byte0(0xC0), 0, {}}, {"Name", "5", "?", " "}},
        {"table 13, field 3", {13, 3, byte0(1), byte0(2), 0, {}}, {"Name 4", "", "", " "}},
        {"table 13, field 16", {13, 16, {}, {}, 0, {}}, {"Name ?", "", "", " "}},
        {"table 14, field 2", {14, 2, byte0(1), byte0(2), 0, {}}, {"Name", " RTU", " ?", " "}},
        {"table 17, field 2", {17, 2, byte0(1), byte0(5), 0, {}}, {"Name № 3", "Pendrel, ДУ-6Г", "?", " "}},
        {"table 21, field 12", {21, 12, byte0(1), byte0(2), 0, {}}, {"Name Плотность", "Есть", "?", " "}},
        {"table 22, field 12: reals", {22, 12, kSevenTenthsHighFirst, kNaN, 10, {}},
         {"Name Плотность", "0,700", "  ?", "кг/м3"}},
        {"table 26, field 20", {26, 20, {}, {}, 0, {}}, {"Name ?", "0,000", "0,000", " "}},
        {"table 5: DOS letters", {5, 0, {0x80, 0x81, 0x82, 0x83}, {0x41, 0x42, 0xE0, 0x20}, 0, {}},
         {"Name", "АБВГ...", "ABр ...", " "}},
        {"table 28, field 0", {28, 0, {1, 30, 15, 0}, {}, 0, {}}, {"Name", "1ч 30мин 15с", "0ч 0мин 0с", " "}},
        {"table 28, field 1", {28, 1, {8, 5, 0, 0}, {}, 0, {}}, {"Name", "08:05:00", "00:00:00", " "}},
        {"table 40", {40, 1, {}, {}, 0, {}}, {"Table 40; Field  1", "", "", " "}},
    };
    for (const auto &c : cases) {
        // The table of cases is const, so the operator is put into a copy.
        InterventionRecord record = c.record;
        record.operatorName = QStringLiteral("OPER");
        const EventTexts texts = DecodeIntervention(record, QStringLiteral("Name"), {russian, false, 0});
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(texts[i], u8(c.texts[i])) << c.what << ", text " << i + 1;
        // The fifth text is the operator for each record, also for table 40, whose values stay
        // empty.
        EXPECT_EQ(texts[4], QStringLiteral("OPER")) << c.what;
    }
}

TEST_F(ViewerEventsChromDecoders, SettingNamesOfWholeTablesAreLookedUpByField0)
{
    // Field 3 tells the two groups apart, as the answer is either 0 or the field itself. For
    // tables 13 and 17 the cases above add the field to the name counted from 1 (field 3 gives
    // "Name 4"), so one name looked up at field 0 serves the whole table.
    for (int table : {4, 5, 13, 17, 20, 26})
        EXPECT_EQ(SettingLookupField(table, 3), 0) << table;
    for (int table : {2, 3, 6, 9, 14, 27, 28})
        EXPECT_EQ(SettingLookupField(table, 3), 3) << table;
}

TEST_F(ViewerEventsChromDecoders, UkrainianAndEnglishTexts)
{
    const LangTexts ukrainian = InitLanguageTexts(UiLanguage::Ukrainian);
    const LangTexts english = InitLanguageTexts(UiLanguage::English);
    // Table 200 brings its own message, so the Types text can be left empty below and the language
    // alone decides the result.
    const DiagnosticRecord status{15, 200, 6, {}, {}};
    EXPECT_EQ(DecodeDiagnostic(status, {}, {ukrainian, false, 0})[0], u8("Призн. наявн. нештатних ситуацій"));
    EXPECT_EQ(DecodeDiagnostic(status, {}, {english, false, 0})[0], u8("Attrib.of nonregul.situat.presence"));
    const InterventionRecord baud{3, 1, byte0(0), byte0(1), 0, {}};
    // Index 3 is the unit of an intervention; in a diagnostic record the unit is at index 4.
    EXPECT_EQ(DecodeIntervention(baud, {}, {ukrainian, false, 0})[3], u8("біт/с"));
}

} // namespace
} // namespace qm::viewer
