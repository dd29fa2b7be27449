// The alarm decoder: the lines of each family, the value column, the words it
// writes in Russian and Ukrainian, and the sub-types past the ends of its tables.
#include "platform/format/regional.h"
#include "viewer/core/alarmdecoder.h"
#include "viewer/core/paramshortnames.h"

#include <gtest/gtest.h>

#include <limits>

namespace qm::viewer {
namespace {

// Feeds one alarm record after another to the decoder and compares the line it writes, whether the
// value column is shown, and the value's text. A Row becomes the decoder's arguments through
// avar() and a Pipe becomes its context through pipeOf(); decode() joins the two, and check()
// compares the outcome with a Case. Codes come in pairs 128 apart: the lower one tells that a
// condition ended, the higher that it began, so 25 reads "(норма)" and 153 does not. The fixture
// fixes the decimal separator, which the expected values rely on.
constexpr auto kTarvenix = FamilyCode::Tarvenix;
constexpr auto kMirelda = FamilyCode::MireldaProtocol;
constexpr auto kCosvari = FamilyCode::Cosvari;
constexpr auto kController = FamilyCode::PelmarkController;

// An avar row with the Types table's texts "C1", "C2", "Пар", "Сис" and the value 12.34.
struct Row {
    // Filled by position, so {15, 13, 0, 3} is code 15, tParam 13, bval 0 and nPar 3, and a row
    // that changes only nPar must still spell out the two fields before it.
    int code;
    // The sub-type: it picks the word from the table that belongs to the code, such as a short
    // parameter name, a battery state or a re-initialised object.
    int tParam = 0;
    // Tells the restart reason for code 7 (1 and 2 have texts of their own, 3 falls back to Case1)
    // and the kind of a lost archive for Tarvenix code 4.
    int bval = 0;
    // 255 means that no parameter is named. It is the default here, so the re-initialisation rows
    // that expect a shown value set another number.
    int nPar = 255;
    // Two decimals on purpose: the decoder writes one, so "12,3" in an expected text shows that
    // the value was rounded and not copied.
    double value = 12.34;
};

// The four texts are short and differ from one another, so a line shows which of them the decoder
// used and in what order. Case2 and the value are written without a blank between them: "C212,3"
// is "C2" followed by "12,3".
AvarDecodeArgs avar(const Row &row)
{
    AvarDecodeArgs args;
    args.AlarmCode = row.code;
    args.AlarmValue = row.value;
    // The record's fields are 16 bits wide while Row holds int, so a value in a row has to fit in
    // 16 bits to arrive unchanged.
    args.Bval = std::int16_t(row.bval);
    args.T_PARAM = std::int16_t(row.tParam);
    args.N_Par = std::int16_t(row.nPar);
    args.Case1 = "C1";
    args.Case2 = "C2";
    args.Param = "Пар";
    args.Syst = "Сис";
    return args;
}

// A pipe of the family, firmware 30, a differential-pressure run, Russian.
struct Pipe {
    // No default, unlike the two fields after it: {kMirelda} alone is a complete pipe of firmware
    // 30.
    FamilyCode family;
    int dataVersion = 30;
    // A plain function pointer, which takes a named function or a lambda without captures; a
    // lambda that captures will not compile here. As the third field, it needs the firmware
    // written out before it.
    void (*change)(PipeContext &) = nullptr;
};

// Fields that are not set here keep the defaults of PipeContext, and the expected texts count on
// them: calculation algorithm 0, for example, gives the limit of 80 in the pressure rows.
PipeContext pipeOf(const Pipe &pipe, UiLanguage language = UiLanguage::Russian)
{
    PipeContext context;
    context.DeviceFamily = pipe.family;
    context.DataVersion = pipe.dataVersion;
    context.Language = language;
    // Runs after the other fields are set, so a change has the last word on each of them.
    if (pipe.change != nullptr)
        pipe.change(context);
    return context;
}

struct Case {
    // Printed when a comparison fails. All rows of a table share the same few source lines, so the
    // label is what tells them apart.
    const char *label;
    Pipe pipe;
    Row row;
    const char *text;
    // Says only whether the column is shown. The value's text is compared in either case, so a row
    // with false here still has to get value right.
    bool valueShown;
    // The row value 12.34 as the decoder writes it. Only a row whose value text is replaced by a
    // word needs to give its own.
    const char *value = "12,3";
};

// Keeps the regional setting constant for each test and offers the two steps they share. decode()
// and check() are static because they need nothing but their arguments.
class ViewerAlarmDecoder : public ::testing::Test {
  protected:
    // With the comma set here, the results do not depend on the regional settings of the machine.
    // Only the value follows it: the limits inside the lines, such as 122.37, keep their point.
    void SetUp() override { format::setDecimalSeparator(QLatin1Char(',')); }
    // The separator is set through a free function and would outlast the fixture, so it is put
    // back for whatever test runs next.
    void TearDown() override { format::setDecimalSeparator({}); }

    static AlarmTexts decode(const Pipe &pipe, const Row &row, UiLanguage language = UiLanguage::Russian)
    {
        // The language goes in twice, once in the context and once as the table of texts, and both
        // have to be the same for a line to come out in one language.
        return DecodeAlarmRecord(avar(row), pipeOf(pipe, language), InitLanguageTexts(language));
    }

    // Uses EXPECT throughout, so one failing row reports all its differences and the rows after it
    // still run. It decodes in Russian only; other languages are compared by calling decode()
    // directly.
    static void check(const Case &c)
    {
        const AlarmTexts texts = decode(c.pipe, c.row);
        EXPECT_EQ(texts.DecodedText, QString::fromUtf8(c.text)) << c.label;
        EXPECT_EQ(texts.ValueColumnShown, c.valueShown) << c.label;
        EXPECT_EQ(texts.EventValueText, QString::fromUtf8(c.value)) << c.label;
    }
};

// Turns the run into one with a counter. For Mirelda this brings in the Qmin and Qmax texts of
// codes 2, 6, 130 and 134, and the flow at working conditions in the measured-value line.
void counterRun(PipeContext &p)
{
    p.DpFlowmeter = false;
}
// Codes 15 and 143 are written as re-initialisations only with this flag; without it a Mirelda
// pipe gets plain Case1.
void extended(PipeContext &p)
{
    p.ExtendedAlarmCodes = true;
}

// Most rows come in neighbouring pairs that differ in one thing, such as firmware, board, flow
// meter or sub-type, so that each pair pins one branch of the decoder. Keep both rows of a pair
// when changing either.
TEST_F(ViewerAlarmDecoder, MireldaLines)
{
    // Firmware decides the figures of the pressure lines: 30 gives 122.37 and 1.0197 where 25
    // gives 117.68 and 0.9807, in both cases a ratio of about 1.04, and 45 writes no limit at all.
    // For code 15 the value column needs firmware 25 or later and a named parameter; 0x1FF counts
    // as unnamed because its low byte is 255. Sub-type 13 shows that the pair is not symmetrical:
    // 15 re-initialises date and hour, 143 reports a changed slope. Trailing and double blanks are
    // part of the expected text.
    const Case cases[] = {
        {"measured value of a counter run",
         {kMirelda, 30, counterRun},
         {3, 2},
         "C1 расх. при р.у. C212,3 м3/час ",
         false},
        {"measured mass flow",
         {kMirelda, 30, [](PipeContext &p) { p.DensityInput = 3; }},
         {131, 2},
         "C1 расхода C212,3 т/час ",
         false},
        {"measured pressure",
         {kMirelda, 30, [](PipeContext &p) { p.PressureUnitText = "МПа"; }},
         {4, 0},
         "C1 P C212,3 МПа",
         false},
        {"measured value without a unit word", {kMirelda}, {132, 5}, "C1 Pe C212,3 ", false},
        {"pressure limit, firmware 30",
         {kMirelda, 30, [](PipeContext &p) { p.CalcAlgorithm = 1; }},
         {25},
         "C1 122.37 кГ/см2 (норма)",
         true},
        {"pressure limit, firmware 25",
         {kMirelda, 25, [](PipeContext &p) { p.CalcAlgorithm = 1; }},
         {25},
         "C1 117.68 кГ/см2 (норма)",
         true},
        {"pressure limit, firmware 45", {kMirelda, 45, [](PipeContext &p) { p.CalcAlgorithm = 1; }}, {25}, "C1", true},
        {"pressure limit, algorithm 0", {kMirelda}, {153}, "C1 80 кГ/см2", true},
        {"atmospheric pressure", {kMirelda}, {42}, "C1 1.0197 кГ/см2 (норма)", true},
        {"atmospheric pressure, firmware 25", {kMirelda, 25}, {170}, "C1 0.9807 кГ/см2", true},
        {"re-initialisation naming no parameter",
         {kMirelda, 30, extended},
         {15, 13, 0, 255},
         "Реинициализация даты и часа конфигуририрования",
         false},
        {"re-initialisation with a value",
         {kMirelda, 25, extended},
         {15, 13, 0, 3},
         "Реинициализация даты и часа конфигуририрования",
         true},
        {"re-initialisation of older firmware",
         {kMirelda, 24, extended},
         {15, 13, 0, 3},
         "Реинициализация даты и часа конфигуририрования",
         false},
        {"N_Par 255 in its low byte",
         {kMirelda, 30, extended},
         {15, 0, 0, 0x1FF},
         "Реинициализация базы диагностики",
         false},
        {"re-initialisation without extended codes", {kMirelda}, {15, 13, 0, 255}, "C1", true},
        {"slope of the characteristic",
         {kMirelda, 30, extended},
         {143, 13, 0, 255},
         "Изменен наклон НСХП канала P/dP",
         true},
        {"short names, firmware 45", {kMirelda, 45}, {0, 28}, "C1 dP,dPL C2", true},
        {"short names, firmware 30", {kMirelda}, {128, 28}, "C1 dPH,dPL C2", true},
        {"short name alone", {kMirelda}, {129, 39}, "C1 Flow rate", true},
        {"flow limit of a differential-pressure run", {kMirelda}, {2}, "C1", true},
        {"flow limit of a counter run", {kMirelda, 30, counterRun}, {134}, "Расход стал выше значения Qmax", true},
        {"restart", {kMirelda}, {7, 0, 1}, "Рестарт программы Вычислителя", false},
        {"restart, second text", {kMirelda}, {7, 0, 2}, "C2", false},
        {"restart, unknown reason", {kMirelda}, {7, 0, 3}, "C1", false},
        {"battery reset", {kMirelda}, {10, 4}, "Сбр. призн. Питание от батареи", true},
        {"battery set", {kMirelda}, {198, 0}, "Уст. призн. Батарея: напряж. ниже нормы", true},
        {"counter line broken", {kMirelda}, {145, 2}, "C1 Обрыв линии счетчика C2", true},
        {"counter line, unknown state", {kMirelda}, {17, 3}, "C1 C2", true},
        {"accumulator of board 21",
         {kMirelda, 30, [](PipeContext &p) { p.BoardModel = 21; }},
         {174},
         "Аккумулятор разряжен",
         false},
        {"accumulator of another board", {kMirelda}, {46}, "C1", false},
        {"number of the sub-type", {kMirelda}, {187, 7}, "C1 7 C2", false},
        {"ultrasonic level", {kMirelda}, {66, 11}, "Конец частичной неработоспособности 2 уровня ГУВР", true},
        {"ultrasonic combined channel", {kMirelda}, {194, 8}, "Комбинационный канал ГУВР неработоспособен", true},
        {"ultrasonic meter error", {kMirelda}, {194, 192}, "Начало ошибки ультразвукового счетчика RMA", true},
        {"ultrasonic sub-type out of the table", {kMirelda}, {66, 15}, "C1", true},
        {"magnetic field, two blanks", {kMirelda}, {69, 1}, "Сброшен признак  низкого магн. поля", true},
        {"magnetic field set", {kMirelda}, {197, 3}, "Установлен признак  ошибки HS55", true},
        {"mass or volume", {kMirelda, 30, [](PipeContext &p) { p.MassOrVolUnit = "т"; }}, {196}, "C1 12,3 т", false},
        {"counter identification of board 22",
         {kMirelda, 30, [](PipeContext &p) { p.BoardModel = 22; }},
         {169},
         "Изменены идентификационные параметры счетчика",
         true},
        {"counter identification of another board", {kMirelda}, {169}, "C1", true},
        {"Case1 with a value", {kMirelda}, {182}, "C1", true},
        {"Case1 without a value", {kMirelda}, {149}, "C1", false},
        {"a code above 198", {kMirelda}, {250}, "C1", false},
    };
    // The rows are independent of each other: each builds its own arguments and context, so their
    // order carries no meaning.
    for (const Case &c : cases)
        check(c);
}

// Runs codes known from the Mirelda table through other families, to show that the family is
// looked at before the code.
TEST_F(ViewerAlarmDecoder, ControllerAndCosvariLines)
{
    // Code 15 with sub-type 13 means date and hour for Mirelda, but for the controller it is the
    // general state flags. Firmware works the other way round as well: at 45 the controller writes
    // the limit of 80, where Mirelda leaves Case1 alone. Cosvari puts the code in brackets in
    // front, also above 255, as in "(258) C1". A family the decoder does not know gets Case1 and
    // no value.
    const Case cases[] = {
        {"controller re-initialisation by the last digit",
         {kController, 30, extended},
         {15, 13, 0, 3},
         "Реинициализация общих признаков состояния ",
         true},
        {"controller re-initialisation, start code",
         {kController, 30, extended},
         {143, 25, 0, 255},
         "Реинициализация объема (су) с начала наблюдений",
         false},
        {"controller measured value",
         {kController, 30, [](PipeContext &p) { p.TempUnitText = "°C"; }},
         {131, 1},
         "C1 T C212,3 °C",
         false},
        {"controller code 4 is Case1 alone", {kController}, {4, 1}, "C1", false},
        {"controller without flow-limit texts", {kController, 30, counterRun}, {2}, "C1", true},
        {"controller pressure limit from firmware 45", {kController, 45}, {25}, "C1 80 кГ/см2 (норма)", true},
        {"controller atmospheric pressure from firmware 45", {kController, 45}, {170}, "C1 1.0197 кГ/см2", true},
        {"controller short names", {kController}, {163, 1}, "C1", false},
        {"Cosvari with a value", {kCosvari}, {258}, "(258) C1", true},
        {"Cosvari without a value", {kCosvari}, {130}, "(130) C1", false},
        {"Cosvari 189 without, 190 with", {kCosvari}, {190}, "(190) C1", true},
        {"unknown family", {FamilyCode(5)}, {3}, "C1", false},
    };
    for (const Case &c : cases)
        check(c);
}

// Where this family reports a value, it stands in the line itself, so each row expects the column
// hidden.
TEST_F(ViewerAlarmDecoder, TarvenixLinesNeverShowTheValueColumn)
{
    // Bval matters for code 4 but not for its start, 132: with Bval 1 the former names the daily
    // archive and the latter writes "C1 C2". A known archive kind also replaces the value's text,
    // hence the last field of that row; kind 3 has no word, and the number is written instead.
    // Codes 12 and 140, which is 12 + 128, lie past the known ones and keep only Case1.
    const Case cases[] = {
        {"start with the value in the line", {kTarvenix}, {131}, "C1 Пар C2 12,3", false},
        {"end with the parameter", {FamilyCode::TarvenixCalc}, {1}, "C1 Пар C2", false},
        {"lost daily archive", {kTarvenix}, {4, 0, 1}, "C1 суточный", false, "суточный"},
        {"lost archive of another kind", {kTarvenix}, {4, 0, 3}, "C1 12,3", false},
        {"start of 4", {kTarvenix}, {132, 0, 1}, "C1 C2", false},
        {"start of 7 names the system", {kTarvenix}, {135}, "C1 Сис", false},
        {"end of 7", {kTarvenix}, {7}, "C1 C2", false},
        {"9", {kTarvenix}, {137}, "C1 Пар", false},
        {"past the ends", {kTarvenix}, {12}, "C1", false},
        {"past the starts", {kTarvenix}, {140}, "C1", false},
    };
    for (const Case &c : cases)
        check(c);
}

// A stored value may be no finite number, and it must still give a readable text. Two families are
// used, since each has its own way through the decoder.
TEST_F(ViewerAlarmDecoder, ValuesThatAreNotNumbersReadNan)
{
    EXPECT_EQ(decode({kMirelda}, {0, 0, 0, 255, std::numeric_limits<double>::quiet_NaN()}).EventValueText, "NAN");
    // Infinity is treated like NaN, and its sign is dropped.
    EXPECT_EQ(decode({kCosvari}, {1, 0, 0, 255, -std::numeric_limits<double>::infinity()}).EventValueText, "NAN");
    // Rounded to one decimal, -0.04 is zero; the expected text has no minus sign, so "-0,0" would
    // fail.
    EXPECT_EQ(decode({kMirelda}, {1, 0, 0, 255, -0.04}).EventValueText, "0,0");
}

// The sub-type comes from the record and can be larger than the table it indexes. The line must
// then keep its fixed parts and leave the word out, not read past the end.
TEST_F(ViewerAlarmDecoder, SubTypesPastTheirTablesGiveAnEmptyWord)
{
    // The blanks around a missing word remain, which is why "C1  C2" has two. The magnetic field's
    // words start at 1, so 0 is as empty as 4. The ultrasonic codes behave differently: an unknown
    // sub-type there gives Case1, as the Mirelda rows show.
    const Case cases[] = {
        {"battery", {kMirelda}, {10, 5}, "Сбр. призн. ", true},
        {"magnetic field past the end", {kMirelda}, {69, 4}, "Сброшен признак  ", true},
        {"magnetic field 0", {kMirelda}, {197, 0}, "Установлен признак  ", true},
        {"re-initialised object", {kMirelda, 30, extended}, {15, 40}, "Реинициализация ", false},
        {"short name", {kMirelda}, {0, 48}, "C1  C2", true},
        {"short name of the measured-value line", {kMirelda}, {3, 255}, "C1  C212,3 ", false},
    };
    for (const Case &c : cases)
        check(c);
    // The last entry of each table.
    EXPECT_EQ(decode({kMirelda}, {138, 4}).DecodedText, "Уст. призн. Питание от батареи");
    // Together with sub-type 40 above, this pins the end of the table from both sides: 39 still
    // has a word, 40 has none.
    EXPECT_EQ(decode({kMirelda, 30, extended}, {15, 39}).DecodedText, "Реинициализация архива 60-минутных данных");
    // Code 1 writes the short name alone, without the C2 that code 0 adds after it.
    EXPECT_EQ(decode({kMirelda}, {1, 47}).DecodedText, "C1 ТосТг");
}

// Compares whole lines in both languages, since a text can differ between them in more than its
// words.
TEST_F(ViewerAlarmDecoder, WordsInRussianAndUkrainian)
{
    struct Words {
        const char *label;
        Pipe pipe;
        Row row;
        const char *russian, *ukrainian;
    };
    // Lambdas without captures, so they convert to the function pointer in Pipe. Board 21 brings
    // in the accumulator texts of codes 46 and 174, board 22 the counter identification of 169.
    const auto board21 = [](PipeContext &p) { p.BoardModel = 21; };
    const auto board22 = [](PipeContext &p) { p.BoardModel = 22; };
    // The columns are not word-for-word translations and neither can be derived from the other:
    // the restart line is the same in both, and sub-type 25 names different objects. The Ukrainian
    // words are spelt with a Latin "i", so retyping them on a Ukrainian keyboard breaks the
    // comparison. Among the ultrasonic rows, sub-types 10 to 13 stand for levels 1 to 4, so 13
    // gives level 4; from 51 on, the rows show ranges that belong to one make of meter each, and
    // code 66 or 194 decides between end and start.
    const Words words[] = {
        {"Qmin reached",
         {kMirelda, 30, counterRun},
         {2},
         "Расход стал выше Qmin (норма)",
         "Витрата стала вище Qmin (норма)"},
        {"Qmin left",
         {kMirelda, 30, counterRun},
         {130},
         "Расход стал ниже или равным значению Qmin",
         "Витрата стала нижче або рiвною Qmin (норма)"},
        {"Qmax reached",
         {kMirelda, 30, counterRun},
         {6},
         "Расход стал ниже или равным Qmax (норма)",
         "Витрата стала нижче або рiвна Qmax (норма)"},
        {"Qmax left", {kMirelda, 30, counterRun}, {134}, "Расход стал выше значения Qmax", "Витрата стала вище Qmax"},
        {"restart", {kMirelda}, {7, 0, 1}, "Рестарт программы Вычислителя", "Рестарт программы Вычислителя"},
        {"battery reset",
         {kMirelda},
         {10, 1},
         "Сбр. призн. Батарея: напряж. ниже крит. уровня",
         "Скин. озн. Батарея: напруга нижче крит. рiвня"},
        {"battery set",
         {kMirelda},
         {138, 3},
         "Уст. призн. Резервная батарея: напряж. ниже крит. уровня",
         "Встан. озн. Резервна батарея: напруга нижче крит. рiвня"},
        {"magnetic field reset",
         {kMirelda},
         {69, 2},
         "Сброшен признак  высокого магн. поля",
         "Скинута ознака  високого магн. поля"},
        {"magnetic field set",
         {kMirelda},
         {197, 1},
         "Установлен признак  низкого магн. поля",
         "Встановлено ознаку  низького магн. поля"},
        {"line short", {kMirelda}, {17, 1}, "C1 Замыкание линии счетчика C2", "C1 Замкнення лiнii лiчильника C2"},
        {"line break", {kMirelda}, {17, 2}, "C1 Обрыв линии счетчика C2", "C1 Обрив лiнii лiчильника C2"},
        {"accumulator", {kMirelda, 30, board21}, {46}, "Аккумулятор в норме", "Акумулятор в нормi"},
        {"accumulator low", {kMirelda, 30, board21}, {174}, "Аккумулятор разряжен", "Акумулятор розряжений"},
        {"counter identification",
         {kMirelda, 30, board22},
         {169},
         "Изменены идентификационные параметры счетчика",
         "Змiненi iдентiфiкацiйнi параметри лiчильника"},
        {"flow at working conditions",
         {kMirelda, 30, counterRun},
         {3, 2},
         "C1 расх. при р.у. C212,3 м3/час ",
         "C1 витр. при р.у. C212,3 м3/год. "},
        {"mass flow",
         {kMirelda, 30, [](PipeContext &p) { p.DensityInput = 3; }},
         {3, 0},
         "C1 расхода C212,3 т/час ",
         "C1 витрати C212,3 т/год. "},
        {"re-initialised object",
         {kMirelda, 30, extended},
         {15, 25},
         "Реинициализация резерв",
         "Реинициализация сумар.довжини авар.стану"},
        {"archive kind", {kTarvenix}, {4, 0, 2}, "C1 месячний", "C1 мiсячний"},
        {"channel 1 OK", {kMirelda}, {66, 2}, "Канал 1 ГУВР в норме", "Канал 1 ГУВР в нормi"},
        {"channel 1 failed", {kMirelda}, {194, 3}, "Канал 1 ГУВР неработоспособен", "Канал 1 ГУВР непрацездатний"},
        {"channel 2 OK", {kMirelda}, {66, 4}, "Канал 2 ГУВР в норме", "Канал 2 ГУВР в нормi"},
        {"channel 2 failed", {kMirelda}, {194, 6}, "Канал 2 ГУВР неработоспособен", "Канал 2 ГУВР непрацездатний"},
        {"combined channel OK",
         {kMirelda},
         {66, 7},
         "Комбинационный канал ГУВР в норме",
         "Комбинацiйний канал ГУВР в нормi"},
        {"combined channel failed",
         {kMirelda},
         {194, 9},
         "Комбинационный канал ГУВР неработоспособен",
         "Комбинацiйний канал ГУВР непрацездатний"},
        {"level 4 OK",
         {kMirelda},
         {66, 13},
         "Конец частичной неработоспособности 4 уровня ГУВР",
         "Кiнець частковоi непрацездатностi 4 рiвня ГУВР"},
        {"level 1 failed",
         {kMirelda},
         {194, 10},
         "Начало частичной неработоспособности 1 уровня ГУВР",
         "Початок частковоi непрацездатностi 1 рiвня ГУВР"},
        {"whole meter OK",
         {kMirelda},
         {66, 14},
         "Конец полной неработоспособности ГУВР",
         "Кiнець повноi непрацездатностi ГУВР"},
        {"whole meter failed",
         {kMirelda},
         {194, 14},
         "Начало полной неработоспособности ГУВР",
         "Початок повноi непрацездатностi ГУВР"},
        {"FlowSick end",
         {kMirelda},
         {66, 51},
         "Конец ошибки ультразвукового счетчика FlowSick",
         "Кiнець помилки ультразвукового счетчика FlowSick"},
        {"FlowSick start",
         {kMirelda},
         {194, 70},
         "Начало ошибки ультразвукового счетчика FlowSick",
         "Початок помилки ультразвукового счетчика FlowSick"},
        {"RMG end",
         {kMirelda},
         {66, 101},
         "Конец ошибки ультразвукового счетчика RMG",
         "Кiнець помилки ультразвукового лiчильника RMG"},
        {"RMG start",
         {kMirelda},
         {194, 120},
         "Начало ошибки ультразвукового счетчика RMG",
         "Початок помилки ультразвукового лiчильника RMG"},
        {"KROHNE end",
         {kMirelda},
         {66, 170},
         "Конец ошибки ультразвукового счетчика KROHNE",
         "Кiнець помилки ультразвукового лiчильника KROHNE"},
        {"KROHNE start",
         {kMirelda},
         {194, 151},
         "Начало ошибки ультразвукового счетчика KROHNE",
         "Початок помилки ультразвукового лiчильника KROHNE"},
        {"RMA end",
         {kMirelda},
         {66, 191},
         "Конец ошибки ультразвукового счетчика RMA",
         "Кiнець помилки ультразвукового лiчильника RMA"},
        {"RMA start",
         {kMirelda},
         {194, 192},
         "Начало ошибки ультразвукового счетчика RMA",
         "Початок помилки ультразвукового лiчильника RMA"},
    };
    // Only the text is compared here; the value column of these codes is left to the tables above.
    for (const Words &w : words) {
        EXPECT_EQ(decode(w.pipe, w.row, UiLanguage::Russian).DecodedText, QString::fromUtf8(w.russian)) << w.label;
        EXPECT_EQ(decode(w.pipe, w.row, UiLanguage::Ukrainian).DecodedText, QString::fromUtf8(w.ukrainian)) << w.label;
    }
    // The English interface keeps the Russian words of the measured-value line and
    // has its own for the combined channel's failure.
    EXPECT_EQ(decode({kMirelda, 30, counterRun}, {3, 2}, UiLanguage::English).DecodedText,
              "C1 расх. при р.у. C212,3 м3/час ");
    EXPECT_EQ(decode({kMirelda}, {194, 7}, UiLanguage::English).DecodedText, "Combined chanal of GUVR is not OK");
    // Level 3 comes from sub-type 12, by the same shift of 9 as in the other languages.
    EXPECT_EQ(decode({kMirelda}, {66, 12}, UiLanguage::English).DecodedText, "Level 3 of GUVR is OK");
}

// The two alphabets have letters that look the same on screen but compare as different, so the
// table for each firmware has to be pinned by character code.
TEST_F(ViewerAlarmDecoder, ShortNamesFromFirmware45WriteTAndCInCyrillic)
{
    // 44 and 45 are the two sides of the change: the last firmware with the older names and the
    // first with the newer.
    const ParamShortNameTable older = ParamShortNames(44);
    const ParamShortNameTable newer = ParamShortNames(45);
    // Built from code points, because a Cyrillic letter typed into a literal could not be told
    // from the Latin one by eye.
    const QString cyrillicT(QChar(0x0422)), cyrillicC(QChar(0x0421));
    EXPECT_EQ(older[1], "T");
    EXPECT_EQ(newer[1], cyrillicT);
    EXPECT_EQ(older[6], "TC");
    EXPECT_EQ(newer[6], cyrillicT + cyrillicC);
    EXPECT_EQ(newer[8], "Pe," + cyrillicT + cyrillicC);
    EXPECT_EQ(newer[27], "P," + cyrillicT + ",dPH");
    EXPECT_EQ(older[28], "dPH,dPL");
    // Another difference between the tables, this one not of alphabet: the newer name drops the H.
    EXPECT_EQ(newer[28], "dP,dPL");
    EXPECT_EQ(older[32], "Pe,TC");
    EXPECT_EQ(newer[32], "Pe,TC"); // Latin in both
    EXPECT_EQ(newer[47], QString::fromUtf8("ТосТг"));
    // Walks the older table only; the newer one is covered by the entries picked above.
    for (std::size_t i = 0; i < older.size(); ++i) {
        // Ten characters is the longest name allowed.
        EXPECT_LE(older[i].size(), 10) << i;
        // Checks both directions at once: entries 29, 30 and 31 must be empty, and no other may
        // be.
        EXPECT_EQ(older[i].isEmpty(), i >= 29 && i <= 31) << i;
    }
}

} // namespace
} // namespace qm::viewer
