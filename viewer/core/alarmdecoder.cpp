/*
 * Turns one alarm record into the text shown for it, the text of its value and, for some families,
 * whether the value column is shown. DecodeAlarmRecord puts the inputs into a Scope and picks a
 * path by device family: rule tables map an alarm code to a line function, which composes the text
 * from the Scope. A line function may also replace the Scope's value, so the value text is taken
 * from it only after the line has run. Codes without a rule fall back to Case1.
 */
#include "viewer/core/alarmdecoder.h"

#include "platform/format/printf.h"
#include "viewer/core/codeset.h"
#include "viewer/core/paramshortnames.h"
#include "viewer/core/texttables.h"

#include <cmath>
#include <span>

namespace qm::viewer {

namespace {

// Lives for one DecodeAlarmRecord call. It holds references to the caller's arguments, so it must
// not be kept beyond that call.
struct Scope {
    const AvarDecodeArgs &args;
    const PipeContext &pipe;
    const LangTexts &texts;
    ParamShortNameTable shortNames;
    QString value; // EventValueText; some lines replace it
};

// A line composes DecodedText.
using AlarmLine = QString (*)(Scope &);

// ByReinitRule leaves the choice to reinitValueShown, which looks at the record and the device,
// not just the code.
enum class ValueColumn { Hidden, Shown, ByReinitRule };

// One row of a family's table: the codes it covers, the function that composes their text, and the
// value column's state.
struct AlarmRule {
    CodeSet codes;
    AlarmLine line;
    ValueColumn value;
};

QString word(const ThreeLanguageText &text, const Scope &scope)
{
    return inLanguage(text, scope.pipe.Language);
}

QString word(const TwoLanguageText &text, const Scope &scope)
{
    return inLanguage(text, scope.pipe.Language);
}

// The same field serves as an index or a number whose sense depends on the alarm code: a parameter
// in shortName, a battery text, a re-initialised object, a counter line state or an ultrasonic
// channel.
int subType(const Scope &scope)
{
    return scope.args.T_PARAM;
}

QString shortName(const Scope &scope, int index)
{
    return wordAt(scope.shortNames, index);
}

// The controller's table shares several line functions with the Mirelda table; those that must
// differ between the two ask here.
bool mirelda(const Scope &scope)
{
    return scope.pipe.DeviceFamily == FamilyCode::MireldaProtocol;
}

// --- Lines of every family -----------------------------------------------------

QString case1(Scope &s)
{
    return s.args.Case1;
}

QString case1Case2(Scope &s)
{
    // The joining blank is added even when a part is empty, here and in the line functions below.
    return s.args.Case1 + " " + s.args.Case2;
}

QString case1Param(Scope &s)
{
    return s.args.Case1 + " " + s.args.Param;
}

QString case1Param2(Scope &s)
{
    return case1Param(s) + " " + s.args.Case2;
}

QString case1Param2Value(Scope &s)
{
    return case1Param2(s) + " " + s.value;
}

QString case1Syst(Scope &s)
{
    return s.args.Case1 + " " + s.args.Syst;
}

QString case1Short(Scope &s)
{
    return s.args.Case1 + " " + shortName(s, subType(s));
}

QString case1ShortCase2(Scope &s)
{
    return case1Short(s) + " " + s.args.Case2;
}

QString case1NumberCase2(Scope &s)
{
    return s.args.Case1 + " " + QString::number(subType(s)) + " " + s.args.Case2;
}

QString case1ValueUnit(Scope &s)
{
    return s.args.Case1 + " " + s.value + " " + s.pipe.MassOrVolUnit;
}

// --- Tarvenix family: the archive whose record was lost ----------------------------

QString archiveKind(Scope &s)
{
    // Bval 0 is the hourly archive, 1 the daily and 2 the monthly one. The name replaces the
    // Scope's value, so it appears both in this line and in the event's value text; another Bval
    // keeps the recorded number.
    const std::array<QString, 3> kinds{s.texts.TxtHourlyAdj, s.texts.TxtDailyAdj, s.texts.TxtMonthlyAdj};
    if (s.args.Bval >= 0 && s.args.Bval < 3)
        s.value = kinds[std::size_t(s.args.Bval)];
    return s.args.Case1 + " " + s.value;
}

// Codes 0..11 end a condition, 128..139 start it.
struct TarvenixRule {
    // The codes are those of the end of a condition; tarvenixLine brings a start code down to them
    // before the search.
    CodeSet codes;
    AlarmLine end, start;
};

// Rows 4 and 7 have different lines for end and start: code 4 names the archive while 132 shows
// Case2, and code 7 shows Case2 while 135 shows Syst.
constexpr TarvenixRule kTarvenixRules[] = {
    {CodeSet("0, 1"), case1Param2, case1Param2},
    {CodeSet("2"), case1Case2, case1Case2},
    {CodeSet("3"), case1Param2Value, case1Param2Value},
    {CodeSet("4"), archiveKind, case1Case2},
    {CodeSet("5, 6, 8, 10, 11"), case1Case2, case1Case2},
    {CodeSet("7"), case1Case2, case1Syst},
    {CodeSet("9"), case1Param, case1Param},
};

QString tarvenixLine(Scope &s)
{
    const int code = s.args.AlarmCode;
    const bool start = code >= 128;
    // Code 135 is a start, is looked up as 7 and gives case1Syst.
    const TarvenixRule *rule = findRule(std::span<const TarvenixRule>(kTarvenixRules), start ? code - 128 : code);
    // Codes 12 to 127 and those above 139 land here.
    if (rule == nullptr)
        return s.args.Case1;
    return start ? rule->start(s) : rule->end(s);
}

// --- Mirelda family ----------------------------------------------------------------

struct CodeText {
    int code;
    ThreeLanguageText text;
};

// Codes 2 and 130 are the two sides of Qmin, 6 and 134 those of Qmax; each pair lies 128 apart.
constexpr CodeText kFlowLimitTexts[] = {
    {2, {u"Расход стал выше Qmin (норма)", u"Витрата стала вище Qmin (норма)", u"Flow rate is above Qmin (normal)"}},
    {130,
     {u"Расход стал ниже или равным значению Qmin", u"Витрата стала нижче або рiвною Qmin (норма)",
      u"Flow rate is below or equal Qmin (normal)"}},
    {6,
     {u"Расход стал ниже или равным Qmax (норма)", u"Витрата стала нижче або рiвна Qmax (норма)",
      u"Flow rate is below or equal Qmax (normal)"}},
    {134, {u"Расход стал выше значения Qmax", u"Витрата стала вище Qmax", u"Flow rate is above Qmax"}},
};

QString flowLimit(Scope &s)
{
    // The table's texts speak of a flow rate, so a differential-pressure meter keeps the record's
    // own text.
    if (s.pipe.DpFlowmeter)
        return s.args.Case1;
    for (const CodeText &row : kFlowLimitTexts)
        if (row.code == s.args.AlarmCode)
            return word(row.text, s);
    return s.args.Case1;
}

// A measured value beyond its limit. The English interface keeps the Russian words.
QString measuredValueLine(Scope &s)
{
    const int parameter = subType(s);
    QString quantity = shortName(s, parameter);
    // Parameter 0 takes the pressure unit, 1 the temperature unit and 2 the differential-pressure
    // unit. The two conditions below may replace both words.
    QString unit = wordAt(std::array{s.pipe.PressureUnitText, s.pipe.TempUnitText, s.pipe.DpUnitText}, parameter);
    // Without a differential-pressure meter, parameter 2 is a flow at working conditions, in cubic
    // metres per hour.
    if (!s.pipe.DpFlowmeter && parameter == 2) {
        quantity = word(TwoLanguageText{u"расх. при р.у.", u"витр. при р.у."}, s);
        unit = word(TwoLanguageText{u"м3/час ", u"м3/год. "}, s);
    }
    // This test comes last and does not look at the parameter, so with density input 3 the mass
    // flow words win over those chosen above.
    if (s.pipe.DensityInput == 3) {
        quantity = word(TwoLanguageText{u"расхода", u"витрати"}, s);
        unit = word(TwoLanguageText{u"т/час ", u"т/год. "}, s);
    }
    // Case2 and the value are joined without a blank, unlike the other parts.
    return s.args.Case1 + " " + quantity + " " + s.args.Case2 + s.value + " " + unit;
}

QString restart(Scope &s)
{
    // Bval 1 has a fixed text, 2 selects Case2, and other values select Case1.
    switch (s.args.Bval) {
    case 1:
        return QStringLiteral("Рестарт программы Вычислителя");
    case 2:
        return s.args.Case2;
    default:
        return s.args.Case1;
    }
}

QString batteryReset(Scope &s)
{
    return word(ThreeLanguageText{u"Сбр. призн.", u"Скин. озн.", u"Reset sign"}, s) + " " +
           wordAt(s.texts.BatteryTexts, subType(s));
}

QString batterySet(Scope &s)
{
    return word(ThreeLanguageText{u"Уст. призн.", u"Встан. озн.", u"Set sign"}, s) + " " +
           wordAt(s.texts.BatteryTexts, subType(s));
}

// The words of 69 and 197 end in a blank and one more follows.
QString magnetFieldReset(Scope &s)
{
    // T_PARAM counts from 1 here and the text list from 0, so 1 picks the first text. The battery
    // lines above use T_PARAM unshifted.
    return word(ThreeLanguageText{u"Сброшен признак ", u"Скинута ознака ", u"Reset sign "}, s) + " " +
           wordAt(s.texts.MagnetFieldTexts, subType(s) - 1);
}

QString magnetFieldSet(Scope &s)
{
    return word(ThreeLanguageText{u"Установлен признак ", u"Встановлено ознаку ", u"Set sign "}, s) + " " +
           wordAt(s.texts.MagnetFieldTexts, subType(s) - 1);
}

// What was re-initialised; the fixed words have no translations.
QString reinitialised(const Scope &s, int object)
{
    return "Реинициализация " + wordAt(s.texts.ReinitObjectTexts, object);
}

QString mireldaReinit(Scope &s)
{
    // Tested before the code, so a device without extended codes shows Case1 for 143 too.
    if (!s.pipe.ExtendedAlarmCodes)
        return s.args.Case1;
    // Only 15 reaches the object list in this family; 143 has one fixed meaning, whatever its
    // T_PARAM. The controller's version below treats both codes alike.
    if (s.args.AlarmCode == 143)
        return QStringLiteral("Изменен наклон НСХП канала P/dP");
    return reinitialised(s, subType(s));
}

QString controllerReinit(Scope &s)
{
    // The last decimal digit alone names the object: T_PARAM 23 picks text 3.
    return s.pipe.ExtendedAlarmCodes ? reinitialised(s, subType(s) % 10) : s.args.Case1;
}

QString counterLineState(Scope &s)
{
    static constexpr ThreeLanguageText kStates[] = {
        {u"Замыкание линии счетчика", u"Замкнення лiнii лiчильника", u"Dead short of counter line"},
        {u"Обрыв линии счетчика", u"Обрив лiнii лiчильника", u"Detach of counter line"},
    };
    const int state = subType(s);
    // State 1 is a short circuit and 2 a broken line, at indexes 0 and 1 of the table. The test
    // also keeps the index in range; other states get the plain line.
    if (state != 1 && state != 2)
        return case1Case2(s);
    return s.args.Case1 + " " + word(kStates[state - 1], s) + " " + s.args.Case2;
}

// The pressure and atmospheric-pressure limits; from firmware 45 the Mirelda family
// names them in Case1 itself.
QString pressureLimit(const Scope &s, bool norm)
{
    if (mirelda(s) && s.pipe.DataVersion >= 45)
        return s.args.Case1;
    // Algorithm 0 has one limit for every version, so it is tested first. With another algorithm,
    // version 26 gives 122.37 and version 25 gives 117.68.
    const char *limit = s.pipe.CalcAlgorithm == 0  ? " 80 кГ/см2"
                        : s.pipe.DataVersion >= 26 ? " 122.37 кГ/см2"
                                                   : " 117.68 кГ/см2";
    return s.args.Case1 + limit + (norm ? " (норма)" : "");
}

QString atmosphericPressure(const Scope &s, bool norm)
{
    if (mirelda(s) && s.pipe.DataVersion >= 45)
        return s.args.Case1;
    // The limit changes at version 26, as above, but does not depend on the calculation algorithm.
    return s.args.Case1 + (s.pipe.DataVersion >= 26 ? " 1.0197 кГ/см2" : " 0.9807 кГ/см2") + (norm ? " (норма)" : "");
}

// A rule holds a plain function pointer that takes only the Scope, so each setting of the norm
// flag needs a small function of its own. The ultrasonic lines do the same with their start flag.
QString pressureLimitNorm(Scope &s)
{
    return pressureLimit(s, true);
}

QString pressureLimitPlain(Scope &s)
{
    return pressureLimit(s, false);
}

QString atmosphericNorm(Scope &s)
{
    return atmosphericPressure(s, true);
}

QString atmosphericPlain(Scope &s)
{
    return atmosphericPressure(s, false);
}

QString accumulatorNorm(Scope &s)
{
    // Only board model 21 gets the battery wording; on other boards the same code keeps the
    // record's text.
    return s.pipe.BoardModel == 21 ? word(TwoLanguageText{u"Аккумулятор в норме", u"Акумулятор в нормi"}, s)
                                   : s.args.Case1;
}

QString accumulatorLow(Scope &s)
{
    return s.pipe.BoardModel == 21 ? word(TwoLanguageText{u"Аккумулятор разряжен", u"Акумулятор розряжений"}, s)
                                   : s.args.Case1;
}

QString counterIdentification(Scope &s)
{
    static constexpr ThreeLanguageText kChanged{u"Изменены идентификационные параметры счетчика",
                                                u"Змiненi iдентiфiкацiйнi параметри лiчильника",
                                                u"Identification parameters of counter changed"};
    // Likewise tied to one board model, 22.
    return s.pipe.BoardModel == 22 ? word(kChanged, s) : s.args.Case1;
}

// The ultrasonic meter's channels, levels and errors by T_PARAM; "%1" is the level.
struct UltrasonicText {
    // Both ends belong to the range. The ranges do not overlap, and a T_PARAM in a gap between
    // them, such as 15 or 71, gets Case1.
    int first, last;
    ThreeLanguageText end, start;
};

// The Ukrainian start texts of channel 2 and the combined channel and the English
// one of the combined channel were written for this table, after their neighbours.
constexpr UltrasonicText kUltrasonicTexts[] = {
    {1,
     3,
     {u"Канал 1 ГУВР в норме", u"Канал 1 ГУВР в нормi", u"Chanal 1 of GUVR is OK"},
     {u"Канал 1 ГУВР неработоспособен", u"Канал 1 ГУВР непрацездатний", u"Chanal 1 of GUVR is not OK"}},
    {4,
     6,
     {u"Канал 2 ГУВР в норме", u"Канал 2 ГУВР в нормi", u"Chanal 2 of GUVR is OK"},
     {u"Канал 2 ГУВР неработоспособен", u"Канал 2 ГУВР непрацездатний", u"Chanal 2 of GUVR is not OK"}},
    {7,
     9,
     {u"Комбинационный канал ГУВР в норме", u"Комбинацiйний канал ГУВР в нормi", u"Combined chanal of GUVR is OK"},
     {u"Комбинационный канал ГУВР неработоспособен", u"Комбинацiйний канал ГУВР непрацездатний",
      u"Combined chanal of GUVR is not OK"}},
    {10,
     13,
     {u"Конец частичной неработоспособности %1 уровня ГУВР", u"Кiнець частковоi непрацездатностi %1 рiвня ГУВР",
      u"Level %1 of GUVR is OK"},
     {u"Начало частичной неработоспособности %1 уровня ГУВР", u"Початок частковоi непрацездатностi %1 рiвня ГУВР",
      u"Level %1 of GUVR is not OK"}},
    {14,
     14,
     {u"Конец полной неработоспособности ГУВР", u"Кiнець повноi непрацездатностi ГУВР", u"GUVR is OK"},
     {u"Начало полной неработоспособности ГУВР", u"Початок повноi непрацездатностi ГУВР", u"GUVR is not OK"}},
    {51,
     70,
     {u"Конец ошибки ультразвукового счетчика FlowSick", u"Кiнець помилки ультразвукового счетчика FlowSick",
      u"End of error of supersonic counter FlowSick"},
     {u"Начало ошибки ультразвукового счетчика FlowSick", u"Початок помилки ультразвукового счетчика FlowSick",
      u"Begining of error of supersonic counter FlowSick"}},
    {101,
     120,
     {u"Конец ошибки ультразвукового счетчика RMG", u"Кiнець помилки ультразвукового лiчильника RMG",
      u"End of error of supersonic counter RMG"},
     {u"Начало ошибки ультразвукового счетчика RMG", u"Початок помилки ультразвукового лiчильника RMG",
      u"Begining of error of supersonic counter RMG"}},
    {151,
     170,
     {u"Конец ошибки ультразвукового счетчика KROHNE", u"Кiнець помилки ультразвукового лiчильника KROHNE",
      u"End of error of supersonic counter KROHNE"},
     {u"Начало ошибки ультразвукового счетчика KROHNE", u"Початок помилки ультразвукового лiчильника KROHNE",
      u"Begining of error of supersonic counter KROHNE"}},
    {191,
     192,
     {u"Конец ошибки ультразвукового счетчика RMA", u"Кiнець помилки ультразвукового лiчильника RMA",
      u"End of error of supersonic counter RMA"},
     {u"Начало ошибки ультразвукового счетчика RMA", u"Початок помилки ультразвукового лiчильника RMA",
      u"Begining of error of supersonic counter RMA"}},
};

QString ultrasonic(const Scope &s, bool start)
{
    const int parameter = subType(s);
    for (const UltrasonicText &row : kUltrasonicTexts) {
        if (parameter < row.first || parameter > row.last)
            continue;
        const QString text = word(start ? row.start : row.end, s);
        // Only the row for 10 to 13 has the placeholder, so the subtraction gives levels 1 to 4:
        // T_PARAM 12 is level 3. The check keeps arg from being called on a text without a place
        // for the number.
        return text.contains(QLatin1String("%1")) ? text.arg(parameter - 9) : text;
    }
    return s.args.Case1;
}

QString ultrasonicEnd(Scope &s)
{
    return ultrasonic(s, false);
}

QString ultrasonicStart(Scope &s)
{
    return ultrasonic(s, true);
}

using V = ValueColumn;

// Each code stands in one row only, so the order of the rows carries no meaning; a code added to
// one row must not remain in another. Several conditions have their end and start in separate rows
// 128 apart, such as 25 and 153 or 66 and 194. Codes in no row, such as 5 and 40, get kCase1Alone.
constexpr AlarmRule kMireldaRules[] = {
    {CodeSet("0, 21, 30..32, 34, 35, 38, 55..58, 128, 158..160, 162, 163, 166, 183..186"), case1ShortCase2, V::Shown},
    {CodeSet("1, 129"), case1Short, V::Shown},
    {CodeSet("2, 6, 130, 134"), flowLimit, V::Shown},
    {CodeSet("3, 4, 131, 132"), measuredValueLine, V::Hidden},
    {CodeSet("7"), restart, V::Hidden},
    {CodeSet("8, 9, 11..14, 16, 18..20, 22..24, 26..29, 33, 36, 37, 39, 41, 43..45, 47..54, 136, 137, 139..142, 144, "
             "146..148, 150..152, 154..157, 161, 164, 165, 167, 168, 171..173, 175..182"),
     case1, V::Shown},
    {CodeSet("10"), batteryReset, V::Shown},
    {CodeSet("138, 198"), batterySet, V::Shown},
    {CodeSet("15, 143"), mireldaReinit, V::ByReinitRule},
    {CodeSet("17, 145"), counterLineState, V::Shown},
    {CodeSet("25"), pressureLimitNorm, V::Shown},
    {CodeSet("153"), pressureLimitPlain, V::Shown},
    {CodeSet("42"), atmosphericNorm, V::Shown},
    {CodeSet("170"), atmosphericPlain, V::Shown},
    {CodeSet("46"), accumulatorNorm, V::Hidden},
    {CodeSet("174"), accumulatorLow, V::Hidden},
    {CodeSet("59, 187"), case1NumberCase2, V::Hidden},
    {CodeSet("66"), ultrasonicEnd, V::Shown},
    {CodeSet("194"), ultrasonicStart, V::Shown},
    {CodeSet("69"), magnetFieldReset, V::Shown},
    {CodeSet("197"), magnetFieldSet, V::Shown},
    {CodeSet("70, 196"), case1ValueUnit, V::Hidden},
    {CodeSet("169"), counterIdentification, V::Shown},
};

// The chromatograph controller: the Mirelda rules with its own differences.
constexpr AlarmRule kControllerRules[] = {
    {CodeSet("1, 129"), case1Short, V::Shown},
    {CodeSet("3, 131"), measuredValueLine, V::Hidden},
    {CodeSet("7"), restart, V::Hidden},
    {CodeSet("2, 6, 11..13, 16, 18..20, 22..24, 26..29, 33, 36, 37, 39, 43..45, 50..54, 130, 134, 139..141, 144, "
             "146..148, 150..152, 154..157, 161, 164, 165, 167, 168, 171..173, 178..182"),
     case1, V::Shown},
    {CodeSet("0, 21, 30..32, 34, 35, 38, 55..58, 128, 158..160, 162, 166, 183..186"), case1ShortCase2, V::Shown},
    {CodeSet("15, 143"), controllerReinit, V::ByReinitRule},
    {CodeSet("25"), pressureLimitNorm, V::Shown},
    {CodeSet("153"), pressureLimitPlain, V::Shown},
    {CodeSet("42"), atmosphericNorm, V::Shown},
    {CodeSet("170"), atmosphericPlain, V::Shown},
};

// Every other code of both families: Case1 alone, no value column.
constexpr AlarmRule kCase1Alone{CodeSet(""), case1, V::Hidden};

bool reinitValueShown(const Scope &s)
{
    // Without extended codes the line is Case1 and the value stays visible, as it does for the
    // Mirelda slope change. The controller's 143 is an object like 15 and goes on to the test
    // below.
    if (!s.pipe.ExtendedAlarmCodes || (mirelda(s) && s.args.AlarmCode == 143))
        return true;
    // A low byte of 255 in N_Par hides the column: 0x01FF hides it and 0x0102 shows it, from
    // version 25 on. Older versions hide it in either case.
    return s.pipe.DataVersion >= 25 && (s.args.N_Par & 0xFF) != 255;
}

// Fills the text and the column flag but not the value text, which the caller sets afterwards.
void applyRule(std::span<const AlarmRule> rules, Scope &s, AlarmTexts &result)
{
    const AlarmRule *found = findRule(rules, s.args.AlarmCode);
    // Falling back to a rule rather than returning early gives unknown codes a text and a hidden
    // column by the same path.
    const AlarmRule &rule = found != nullptr ? *found : kCase1Alone;
    result.DecodedText = rule.line(s);
    result.ValueColumnShown = rule.value == V::Shown || (rule.value == V::ByReinitRule && reinitValueShown(s));
}

// The Cosvari family numbers its alarms with T_Param in the high byte.
constexpr CodeSet kCosvariWithoutValue{"130, 167..170, 182..189, 192"};

// Past limits, neither a real nor a platform's "nan" or "inf".
QString recordedValue(double value)
{
    // The format pads to eight characters and the trim removes the padding: 12.34 becomes "12.3".
    // Infinities and not-a-number values share one fixed word.
    return std::isfinite(value) ? format::asprintf("%8.1f", value).trimmed() : QStringLiteral("NAN");
}

} // namespace

AlarmTexts DecodeAlarmRecord(const AvarDecodeArgs &args, const PipeContext &pipe, const LangTexts &texts)
{
    // The short names are chosen by the device's data version, and the value starts as the
    // recorded number.
    Scope scope{args, pipe, texts, ParamShortNames(pipe.DataVersion), recordedValue(args.AlarmValue)};
    AlarmTexts result;
    switch (pipe.DeviceFamily) {
    case FamilyCode::Tarvenix:
    case FamilyCode::TarvenixCalc:
        // This family sets only the text; the column flag keeps the initial state of AlarmTexts,
        // as it does in the default case.
        result.DecodedText = tarvenixLine(scope);
        break;
    case FamilyCode::MireldaProtocol:
        applyRule(kMireldaRules, scope, result);
        break;
    case FamilyCode::Cosvari:
        // The code itself is shown in front: code 130 reads "(130) " and then Case1. This family
        // shows the value unless the code is in the exception set, the reverse of the tables,
        // where an unlisted code hides it.
        result.DecodedText = "(" + QString::number(args.AlarmCode) + ") " + args.Case1;
        result.ValueColumnShown = !kCosvariWithoutValue.contains(args.AlarmCode);
        break;
    case FamilyCode::PelmarkController:
        applyRule(kControllerRules, scope, result);
        break;
    default:
        result.DecodedText = args.Case1;
        break;
    }
    // Must follow the switch, because archiveKind may have put an archive's name in place of the
    // number.
    result.EventValueText = scope.value;
    return result;
}

} // namespace qm::viewer
