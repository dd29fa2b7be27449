/*
 * Turns one record of a changed device parameter into three texts: the old value, the new value
 * and the name of the parameter. DecodeInterventionValue first fills in plain defaults, then looks
 * the code up in the rule table of the device family and lets the rule found rewrite them; a
 * Brastow pipe gets a second pass with its own table. A rule pairs the codes it serves with a
 * value form, called once for each side, and an optional name rule. All of them read the same
 * Scope, so a form sees its own side and the pipe's settings, while a name rule may take bytes
 * from either side.
 */
#include "viewer/core/interventiondecoder.h"

#include "common/interventiontables.h"
#include "platform/codepage/codepage.h"
#include "platform/format/printf.h"
#include "viewer/core/codeset.h"
#include "viewer/core/textconversion.h"
#include "viewer/core/texttables.h"

#include <QByteArray>

#include <array>
#include <cmath>
#include <cstdint>
#include <span>

namespace qm::viewer {

namespace {

// One side of the change: the four raw bytes, least significant first, and the real.
struct RawValue {
    std::array<std::uint8_t, 4> bytes{};
    double real = 0;
    // Tells the forms which side they write, since some show a word on one side and a number on
    // the other.
    bool isNew = false;
};

// What the rules may read during one decoding. The pipe and the texts are held by reference, so a
// Scope must not outlive the call that built it. Both sides are kept because several name rules
// take a channel from the bytes of one of them.
struct Scope {
    int code;
    const PipeContext &pipe;
    const LangTexts &texts;
    RawValue oldValue, newValue;
};

// A value form writes one side; a name rule turns the Types table's name into the
// shown one. A null name rule keeps the name.
using ValueForm = QString (*)(const RawValue &, const Scope &);
using NameRule = QString (*)(const QString &, const Scope &);

// The form is required, as apply calls it without a test; a rule that is there for its name alone
// still needs one, such as generalRealForm. Both values are replaced whenever a rule matches.
struct InterventionRule {
    CodeSet codes;
    ValueForm form;
    NameRule name = nullptr;
};

bool ukrainian(const Scope &scope)
{
    return scope.pipe.Language == UiLanguage::Ukrainian;
}

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// --- Numbers -----------------------------------------------------------------

const QString kNan = QStringLiteral("NAN");

// The real in a printf form; no platform spelling of a value that is not a number
// ("nan", "inf") reaches a list.
QString realIn(const char *form, double real)
{
    // The test comes before the formatting, so infinities also become "NAN".
    return std::isfinite(real) ? format::asprintf(form, real) : kNan;
}

QString trimmedReal(const char *form, double real)
{
    return realIn(form, real).trimmed();
}

// Small and large magnitudes in the exponent form, the rest with four decimals.
QString generalReal(double real, bool lowerCaseExponent = true)
{
    // Zero falls under the lower limit and takes the exponent form's path, which writes it as "0",
    // while 12.5 gets four decimals. A value that is not a number fails both comparisons, and
    // realIn then answers for it.
    const double magnitude = std::fabs(real);
    QString result = trimmedReal(magnitude <= 1e-5 || magnitude >= 1e8 ? "%9.5g" : "%9.4f", real);
    const qsizetype exponent = result.indexOf(QLatin1Char('E'));
    if (lowerCaseExponent && exponent >= 0)
        result[exponent] = QLatin1Char('e');
    return result;
}

// The width of 2 only pads: a byte of 100 or more keeps its three digits, as nothing here checks
// the range.
QString twoDigits(int number)
{
    return BlanksToZeros(format::asprintf("%2d", number));
}

// Uses the first two bytes only, low byte first: 0x34, 0x12 gives 52 + 256 * 18 = 4660. The result
// lies between 0 and 65535.
int number16(const RawValue &v)
{
    return v.bytes[0] + 256 * v.bytes[1];
}

// The number stays unsigned, so a top byte of 0x80 or more gives a value from 2147483648 up and
// not a negative one.
std::uint32_t number32(const RawValue &v)
{
    return v.bytes[0] | std::uint32_t(v.bytes[1]) << 8 | std::uint32_t(v.bytes[2]) << 16 |
           std::uint32_t(v.bytes[3]) << 24;
}

// Keeps the order of storage, the reverse of hex32: the bytes 78 56 34 12 give "78 56 34 12" here
// and "12345678" there.
QString hexBytes(const RawValue &v)
{
    return format::asprintf("%.2x %.2x %.2x %.2x", v.bytes[0], v.bytes[1], v.bytes[2], v.bytes[3]);
}

// --- Value forms ---------------------------------------------------------------

QString generalRealForm(const RawValue &v, const Scope &)
{
    // The same text that DecodeInterventionValue sets by default. It serves the rules that change
    // only the name.
    return generalReal(v.real);
}

QString fourCharacters(const RawValue &v, const Scope &)
{
    QByteArray letters;
    // Each byte goes through DosToWinChar before the whole is read as code page 1251.
    // oldCharactersAsStored leaves that step out, so the two forms are not interchangeable.
    for (const std::uint8_t byte : v.bytes)
        letters += DosToWinChar(char(byte));
    return codepage::fromCp1251(letters).trimmed();
}

// The old bytes as they are, the new text empty. Control bytes become blanks.
QString oldCharactersAsStored(const RawValue &v, const Scope &)
{
    if (v.isNew)
        return {};
    QByteArray letters;
    for (const std::uint8_t byte : v.bytes)
        letters += byte < 0x20 ? ' ' : char(byte);
    return codepage::fromCp1251(letters).trimmed();
}

QString number16Form(const RawValue &v, const Scope &)
{
    return QString::number(number16(v));
}

QString number16Wide(const RawValue &v, const Scope &)
{
    // Pads to six places and is not trimmed, unlike number16Form: 5 becomes five blanks and the
    // digit.
    return format::asprintf("%6d", number16(v));
}

QString number32Form(const RawValue &v, const Scope &)
{
    return QString::number(number32(v));
}

QString twoDigitsForm(const RawValue &v, const Scope &)
{
    return twoDigits(v.bytes[0]);
}

QString zeroPadded(const RawValue &v, const Scope &)
{
    return format::asprintf("%.2d", v.bytes[0]);
}

QString decimalByte(const RawValue &v, const Scope &)
{
    return QString::number(v.bytes[0]);
}

QString hexByte(const RawValue &v, const Scope &)
{
    return format::asprintf("%.2x", v.bytes[0]);
}

QString hexBytesForm(const RawValue &v, const Scope &)
{
    return hexBytes(v);
}

QString hex32(const RawValue &v, const Scope &)
{
    // Most significant byte first, so that the text reads as one 32-bit hexadecimal number.
    return format::asprintf("%.2X%.2X%.2X%.2X", v.bytes[3], v.bytes[2], v.bytes[1], v.bytes[0]);
}

QString timeOfDay(const RawValue &v, const Scope &)
{
    // Hours, minutes and seconds come from the first three bytes; the fourth is not shown, and
    // values out of range are printed as they are.
    return twoDigits(v.bytes[0]) + ":" + twoDigits(v.bytes[1]) + ":" + twoDigits(v.bytes[2]);
}

QString date(const RawValue &v, const Scope &)
{
    return twoDigits(v.bytes[0]) + "." + twoDigits(v.bytes[1]) + "." + twoDigits(v.bytes[2]);
}

QString hour(const RawValue &v, const Scope &)
{
    return twoDigits(v.bytes[0]) + ":00";
}

QString fixed3(const RawValue &v, const Scope &)
{
    return trimmedReal("%9.3f", v.real);
}

QString fixed7(const RawValue &v, const Scope &)
{
    return trimmedReal("%9.7f", v.real);
}

// Fixed 4; the coefficients of the standard method are in units of 1e-4.
QString fixed4Coefficient(const RawValue &v, const Scope &scope)
{
    const QString result = trimmedReal("%6.4f", v.real);
    // The number itself is not rescaled, only marked: 1.2345 becomes "1.2345e-4". The finite test
    // keeps the suffix off "NAN".
    const bool inUnits = scope.pipe.CalcMethod == 0 && !scope.pipe.IsBrastow && std::isfinite(v.real);
    return inUnits ? result + "e-4" : result;
}

// The day of a transition to summer or winter time: a day of the month, or an
// ordinal and a weekday ("the last Sunday").
QString transitionDay(int day, bool isNew, const LangTexts &texts)
{
    // Bit 7 chooses the reading. When it is clear, the low five bits are the day of the month,
    // padded to four places on the new side and to two on the old one.
    if ((day & 0x80) == 0)
        return format::asprintf(isNew ? "%4d" : "%2d", day & 0x1F);
    QString ordinal;
    // With bit 7 set, bit 6 clear means that the low three bits are a plain ordinal number; bit 6
    // set makes them a code for one of the letter marks below.
    if ((day & 0x40) == 0)
        ordinal = format::asprintf("%2d", day & 7);
    else if ((day & 7) == 1)
        ordinal = QStringLiteral(" п");
    else if ((day & 7) == 2)
        ordinal = QStringLiteral("пп");
    else
        ordinal = QStringLiteral("??");
    // Bits 3 to 5 hold the weekday counted from 1, hence the subtraction. For 0x92 they give 2, so
    // the text is " 2" followed by the name at index 1; for 0xC9 it is " п" followed by the name
    // at index 0.
    return ordinal + wordAt(texts.WeekdayShortNames, (day >> 3 & 7) - 1);
}

// Month, day and hour bytes.
QString transitionDate(const RawValue &v, const Scope &scope)
{
    // The text runs in the reverse order of the bytes: hour from the third, day from the second,
    // month from the first.
    return twoDigits(v.bytes[2]) + "ч " + transitionDay(v.bytes[1], v.isNew, scope.texts) + "." + twoDigits(v.bytes[0]);
}

QString pressureTapping(const RawValue &v, const Scope &scope)
{
    // Every byte other than 0 and 1 takes the default branch, whose word is the same in both
    // languages.
    switch (v.bytes[0]) {
    case 0:
        return scope.texts.TxtAngular;
    case 1:
        return scope.texts.TxtFlanged;
    default:
        return QStringLiteral("трехрадиус");
    }
}

QString absoluteIfSet(const RawValue &v, const Scope &scope)
{
    // Here 0 means gauge and any other byte absolute. absoluteOrGauge reads its byte the other way
    // round, with 0 for absolute, so the two must not be swapped between rules.
    return v.bytes[0] != 0 ? scope.texts.TxtAbsolute : scope.texts.TxtGauge;
}

QString offIfSet(const RawValue &v, const Scope &scope)
{
    // The opposite sense of switchState: 0 is on here and off there.
    return v.bytes[0] != 0 ? scope.texts.TxtOff : scope.texts.TxtOn;
}

QString onUnlessBit2(const RawValue &v, const Scope &scope)
{
    // Only the bit of value 4 counts: 3 gives on, 4 and 5 both give off.
    return (v.bytes[0] & 4) != 0 ? scope.texts.TxtOff : scope.texts.TxtOn;
}

// 0 off, 1 on, anything else nothing.
QString switchState(const RawValue &v, const Scope &scope)
{
    return wordAt(std::array{scope.texts.TxtOff, scope.texts.TxtOn}, v.bytes[0]);
}

QString absoluteOrGauge(const RawValue &v, const Scope &scope)
{
    // The order of the words is the stored code: 0 is absolute, 1 is gauge.
    return wordAt(std::array{scope.texts.TxtAbsolute, scope.texts.TxtGauge}, v.bytes[0]);
}

QString roughness(const RawValue &v, const Scope &scope)
{
    // The form has no width, so there are no padding blanks to trim.
    return realIn(scope.pipe.EquivRoughnessBoard ? "%.5f" : "%.4f", v.real);
}

// A coefficient of thermal expansion, shown in units of 1e-6, 1e-9 or 1e-12.
QString scaledCoefficient(double real, int exponent, bool withSuffix)
{
    // Multiplying by the power of ten brings the coefficient to its unit: 0.0000111 with exponent
    // 6 becomes "11.100", and "11.100e-6" with the suffix. Zero and negative values are scaled too
    // but do not get the suffix.
    const QString result = trimmedReal("%6.3f", real * std::pow(10.0, exponent));
    return withSuffix && real > 0 && std::isfinite(real) ? result + "e-" + QString::number(exponent) : result;
}

template <int Exponent> QString mireldaCoefficient(const RawValue &v, const Scope &scope)
{
    // The scaling applies to every device; only the suffix depends on the data version and the
    // board.
    return scaledCoefficient(v.real, Exponent, scope.pipe.DataVersion <= 44 && !scope.pipe.EquivRoughnessBoard);
}

template <int Exponent> QString cosvariCoefficient(const RawValue &v, const Scope &)
{
    // The suffix is asked for whatever the pipe, though scaledCoefficient still drops it for zero
    // and negative values.
    return scaledCoefficient(v.real, Exponent, true);
}

QString meterReading(const RawValue &v, const Scope &scope)
{
    // The digits are a setting: they choose a precision and never shape the format.
    if (!std::isfinite(v.real))
        return kNan;
    // Text that is no number converts to 0 and gives no decimals; a setting of 50 is cut to 20 and
    // one of -3 raised to 0.
    return format::asprintf("%.*f", qBound(0, scope.pipe.MeterDigitsText.toInt(), 20), v.real);
}

QString probeKind(const RawValue &v, const Scope &)
{
    return text(v.bytes[0] != 0 ? "ANNUBAR" : "ITABAR");
}

QString itabarModel(const RawValue &v, const Scope &)
{
    return wordAt(interventions::kItabarModels, v.bytes[0]);
}

QString probeWidth(const RawValue &v, const Scope &)
{
    return wordAt(interventions::kProbeWidths, v.bytes[0]);
}

QString modbusByteOrder(const RawValue &v, const Scope &)
{
    // The scanner's list ends in an empty word for the bytes past it.
    return wordAt(interventions::kModbusByteOrders, v.bytes[0]);
}

QString modbusMode(const RawValue &v, const Scope &)
{
    return wordAt(interventions::kModbusModes, v.bytes[0]);
}

QString replyByteOrder(const RawValue &v, const Scope &)
{
    return wordAt(interventions::kReplyByteOrders, v.bytes[0]);
}

QString ultrasonicMeter(const RawValue &v, const Scope &)
{
    return wordAt(interventions::kUltrasonicMeters, v.bytes[0]);
}

QString baudRate(const RawValue &v, const Scope &)
{
    return wordAt(interventions::kBaudRates, v.bytes[0]);
}

// The stored byte is the index into each of these three lists, so their order is part of the
// record format. The same byte means different units by code: 1 is "МПа" for code 41 and "кгс/см2"
// for code 43.
constexpr const char *kPressureUnits[] = {"кгс/см2", "МПа"};                      // 41
constexpr const char *kDifferentialUnits[] = {"кгс/м2", "КПа"};                   // 42
constexpr const char *kAtmosphereUnits[] = {"мм.рт.ст", "кгс/см2", "КПа", "ГПа"}; // 43

QString pressureUnit(const RawValue &v, const Scope &)
{
    return wordAt(kPressureUnits, v.bytes[0]);
}

QString differentialUnit(const RawValue &v, const Scope &)
{
    return wordAt(kDifferentialUnits, v.bytes[0]);
}

QString atmosphereUnit(const RawValue &v, const Scope &)
{
    return wordAt(kAtmosphereUnits, v.bytes[0]);
}

QString characteristicUse(const RawValue &v, const Scope &)
{
    return text(v.bytes[0] != 0 ? "использ." : "не использ.");
}

QString measuringMethod(const RawValue &v, const Scope &scope)
{
    // Only the middle word follows the language of the texts; the other two are fixed.
    return wordAt(std::array{QStringLiteral("СУ"), scope.texts.TxtCounter, QStringLiteral("ОНТ")}, v.bytes[0]);
}

const QString kNoValue = QStringLiteral("-   ");

// For changes that have no value to show on either side. For codes 146 and 151 the channel
// concerned is put into the name instead.
QString noValue(const RawValue &, const Scope &)
{
    return kNoValue;
}

// 144: measured to constant; 145: constant back to measured.
QString measuredToConstant(const RawValue &v, const Scope &scope)
{
    // The old side shows a word, which leaves its bytes free to carry the channel and the sanction
    // that toConstantName reads. Code 145 mirrors this, with the word and those bytes on the new
    // side.
    return v.isNew ? generalReal(v.real) : scope.texts.TxtMeasure;
}

QString constantToMeasured(const RawValue &v, const Scope &scope)
{
    return v.isNew ? scope.texts.TxtMeasure : generalReal(v.real);
}

QString hartCommand(const RawValue &v, const Scope &)
{
    // The command number is the first new byte, while hartChannelName takes the channel from the
    // first old byte.
    return v.isNew ? "HART команда " + QString::number(v.bytes[0]) : kNoValue;
}

// 179 and 180: the measurement put on a constant and back.
QString measurementToConstant(const RawValue &v, const Scope &)
{
    // Keeps the padding of its nine places, unlike the forms of codes 144 and 145, which trim
    // theirs.
    return v.isNew ? realIn("%9.4f", v.real) : text(interventions::kMeasurement);
}

QString constantToMeasurement(const RawValue &v, const Scope &)
{
    return v.isNew ? text(interventions::kMeasurement) : realIn("%9.4f", v.real);
}

// Decides both the form and the name of code 198, so that a short decimal address cannot appear
// under the name of the long one. Version 37 must match exactly, together with a board from 26 to
// 29.
bool modbusAddressBoard(const PipeContext &pipe)
{
    return pipe.DataVersion == 37 && pipe.BoardModel >= 26 && pipe.BoardModel <= 29;
}

QString processorAddress(const RawValue &v, const Scope &scope)
{
    // A Modbus address is the first byte in decimal; the long address is all four bytes in
    // hexadecimal, in the order stored.
    return modbusAddressBoard(scope.pipe) ? QString::number(v.bytes[0]) : hexBytes(v);
}

// The working modes of a Cosvari run by the low four bits.
constexpr const char *kCosvariModes[] = {
    "конст. ПД,Д,Т,Об", // 0
    "конст. Д,Т,Об",    // 1
    "конст. ПД,Т,Об",   // 2
    "конст. Т,Об",      // 3
    "конст. ПД,Д,Об",   // 4
    "конст. Д,Об",      // 5
    "конст. ПД,Об",     // 6
    "конст. Об",        // 7
    "конст. ПД,Д,Т",    // 8
    "конст. Д,Т",       // 9
    "конст. ПД,Т",      // 10
    "конст. Т",         // 11
    "конст. ПД,Д",      // 12
    "конст. Д",         // 13
    "конст. ПД",        // 14
    "датч. ПД,Д,Т,Об",  // 15
};

QString cosvariMode(const RawValue &v, const Scope &)
{
    // Each clear bit puts one quantity on a constant: bit 0 ПД, bit 1 Д, bit 2 Т, bit 3 Об. The
    // byte 0x15 is masked to 5, which has bits 1 and 3 clear, and gives "конст. Д,Об". The mask
    // also keeps the index within the sixteen entries.
    return wordAt(kCosvariModes, v.bytes[0] & 0x0F);
}

// The forms of a Brastow pipe, in every family.
QString brastowReal(const RawValue &v, const Scope &)
{
    // Only the old side has its exponent letter lowered; the new side keeps the letter that the
    // formatter wrote.
    return generalReal(v.real, !v.isNew);
}

QString heatOfCombustionKind(const RawValue &v, const Scope &)
{
    // The real doubles as a mark: zero and negative values stand for the two kinds of heat and
    // only a positive one is printed. A value that is not a number fails both tests and ends as
    // "NAN".
    if (v.real == 0)
        return text(interventions::kHigherHeat);
    if (v.real < 0)
        return text(interventions::kLowerHeat);
    return trimmedReal("%9.4f", v.real);
}

// --- Name rules ------------------------------------------------------------------

QString edgeRadiusName(const QString &name, const Scope &scope)
{
    // The replacement is padded to 24 characters so that the colon falls in a fixed column; a
    // longer text is not cut and pushes the colon to the right. Outside this mode the given name
    // stays.
    return scope.pipe.Gost8563Mode ? scope.texts.TxtEdgeRadius.leftJustified(24) + ":" : name;
}

QString checkIntervalName(const QString &name, const Scope &scope)
{
    return scope.pipe.Gost8563Mode ? scope.texts.TxtIntervalYears.leftJustified(24) + ":" : name;
}

QString roughnessName(const QString &, const Scope &scope)
{
    // The given name is ignored. The choice hangs on the same board flag as in roughness, which
    // prints five decimals for the equivalent roughness and four for that of the pipe.
    static constexpr TwoLanguageText kEquivalent{u"Эквивалентная шероховатость Rш, мм",
                                                 u"Эквiвалентна шорсткiсть Rш, мм"};
    static constexpr TwoLanguageText kPipe{u"Шероховатость трубы, мм", u"Шорсткiсть труби, мм"};
    return inLanguage(scope.pipe.EquivRoughnessBoard ? kEquivalent : kPipe, scope.pipe.Language);
}

// The coefficient a0/Ae, a1/Be or a2/Ce of the thermal expansion.
template <int Index> QString coefficientName(const QString &name, const Scope &scope)
{
    static constexpr const char16_t *kEquivalent[] = {u"a0 ", u"a1 ", u"a2 "};
    static constexpr const char16_t *kStandard[] = {u"Ae ", u"Be ", u"Ce "};
    // Above version 44 the given name stays without a letter, just as mireldaCoefficient leaves
    // out the suffix there.
    if (scope.pipe.DataVersion > 44)
        return name;
    // Index must fit the exponent used in the same rule: 0 goes with 6, 1 with 9 and 2 with 12, as
    // the rows of kMireldaRules pair them.
    const char16_t *letter = scope.pipe.EquivRoughnessBoard ? kEquivalent[Index] : kStandard[Index];
    return scope.texts.TxtCoeff + QString::fromUtf16(letter) + name;
}

// The counter readings: the newer devices count in tens of thousands of m3.
struct CounterReadingName {
    int code;
    TwoLanguageText newer;
    TwoLanguageText older;
};

// The mark after "Об" in four Ukrainian names is a double quote, as stored.
constexpr CounterReadingName kCounterReadingNames[] = {
    {36,
     {u"Счетчик десятков тыс. м3 в показаниях счетчика", u"Лічильник десяткiв тис. м3 в показниках лічильника"},
     {u"Счетчик десятков млн. м3 в показаниях счетчика", u"Лічильник десяткiв млн. м3 в показниках лічильника"}},
    {37,
     {u"Объем < 10000 м3, в показаниях счетчика", u"Об\"єм < нiж 10000 м3, в показниках лічильника"},
     {u"Объем < 10 млн.м3, в показаниях счетчика", u"Об\"єм < 10 млн. м3, в показниках лічильника"}},
    {200,
     {u"Счетчик десятков тыс. м3 в показаниях счетчика по обратному потоку",
      u"Лічильник десяткiв тис. м3 в показниках лічильника по зворотньому потоку"},
     {u"Счетчик десятков млн. м3 в показаниях счетчика по обратному потоку",
      u"Лічильник десяткiв млн. м3 в показниках лічильника по зворотньому потоку"}},
    {201,
     {u"Объем, меньший 10000 м3, в показаниях счетчика по обратному потоку",
      u"Об\"єм, меньший нiж 10000 м3, в показниках лічильника по зворотньому потоку"},
     {u"Объем, меньший 10 млн. м3, в показаниях счетчика по обратному потоку",
      u"Об\"єм, меньший нiж 10 млн. м3, в показниках лічильника по зворотньому потоку"}},
};

QString counterReadingName(const QString &name, const Scope &scope)
{
    // Board 21 counts as newer whatever its data version, so version 37 with board 21 takes the
    // newer names and version 37 with board 26 the older ones.
    const bool newer = scope.pipe.DataVersion > 37 || scope.pipe.BoardModel == 21;
    for (const CounterReadingName &row : kCounterReadingNames)
        if (row.code == scope.code)
            return inLanguage(newer ? row.newer : row.older, scope.pipe.Language);
    // Reached only for a code without a row above. The rules that use this function name 36, 37,
    // 200 and 201, and each of these has one.
    return name;
}

QString lowDpChannelName(const QString &name, const Scope &scope)
{
    if (!scope.pipe.LowDpChannel)
        return name;
    // The letter that marks the channel differs between data versions up to 44 and those above.
    return name + (scope.pipe.DataVersion > 44 ? "H" : "В");
}

// The channel a change concerns, by a byte of the record.
QString channelLetter(int byte)
{
    // An unknown byte gives an empty text, so a name built from it shows no channel but keeps the
    // blanks around the gap.
    switch (byte) {
    case 0:
        return QStringLiteral("P");
    case 1:
        return QStringLiteral("T");
    case 2:
        return QStringLiteral("dP");
    case 3:
        return QStringLiteral("dPL");
    case 4:
        return QStringLiteral("dPH");
    case 7:
        return QStringLiteral("De");
    case 39:
        return QStringLiteral("Q");
    default:
        return {};
    }
}

// Rows 178..180 also name channel groups; "ТС" and "Т" are Cyrillic.
QString channelGroupLetter(int byte)
{
    switch (byte) {
    case 8:
        return QStringLiteral("Pe,ТС");
    case 11:
        return QStringLiteral("dP,P");
    case 15:
        return QStringLiteral("dP,P,Т");
    default:
        // Bytes that name no group fall back to the single channels, so 2 still gives "dP".
        return channelLetter(byte);
    }
}

QString pressureChannelLetter(int byte)
{
    // Lets through only 0 and 2 to 4, the pressures. For 1, 7 and 39 the result is empty although
    // channelLetter knows them.
    return byte == 0 || (byte >= 2 && byte <= 4) ? channelLetter(byte) : QString();
}

QString sanction(int byte, const LangTexts &texts)
{
    // Byte 0 is authorised, and 1 gets the same word with the negating prefix.
    return wordAt(std::array{texts.TxtAuthorized, "не" + texts.TxtAuthorized}, byte);
}

QString toConstantName(const QString &name, const Scope &scope)
{
    // Old bytes 2 and 0 give the name followed by "dP на", the word for authorised and "конст.".
    const RawValue &old = scope.oldValue;
    return name + " " + channelLetter(old.bytes[0]) + " на " + sanction(old.bytes[1], scope.texts) + " конст.";
}

QString fromConstantName(const QString &name, const Scope &scope)
{
    // Going back from a constant, the channel and the sanction stand in the new bytes, because the
    // old side holds the constant's value.
    const RawValue &v = scope.newValue;
    return name + " " + channelLetter(v.bytes[0]) + " с " + sanction(v.bytes[1], scope.texts) + " конст.";
}

QString channelName(const QString &name, const Scope &scope)
{
    return name + " " + channelLetter(scope.oldValue.bytes[0]);
}

QString pressureChannelName(const QString &name, const Scope &scope)
{
    return name + " " + pressureChannelLetter(scope.oldValue.bytes[0]);
}

QString hartChannelName(const QString &name, const Scope &scope)
{
    return name + " (" + channelGroupLetter(scope.oldValue.bytes[0]) + ")";
}

QString measurementToConstantName(const QString &name, const Scope &scope)
{
    return name + " " + channelGroupLetter(scope.oldValue.bytes[0]) + " на константу";
}

QString constantToMeasurementName(const QString &name, const Scope &scope)
{
    // Reads the new side where measurementToConstantName reads the old one: in both cases it is
    // the side whose form prints a word and not the real.
    return name + " " + channelGroupLetter(scope.newValue.bytes[0]) + " с константы";
}

QString pressureUnitName(const QString &name, const Scope &scope)
{
    return name + " " + scope.pipe.PressureUnitText;
}

QString temperatureUnitName(const QString &name, const Scope &scope)
{
    return name + " " + scope.pipe.TempUnitText;
}

QString densityUnitName(const QString &name, const Scope &)
{
    // The unit is fixed here, whereas those of pressure and temperature come from the pipe.
    return name + " кг/м3";
}

// A differential pressure of a run, or the flow rate of a counter run.
QString differentialPressureName(const QString &name, const Scope &scope)
{
    const PipeContext &pipe = scope.pipe;
    const QString flowUnit = inLanguage(TwoLanguageText{u", м3/час", u", м3/год"}, pipe.Language);
    // Board 21 counts only together with version 37 here, unlike in counterReadingName. These
    // devices keep the name whole and just add a unit, of pressure or of flow depending on
    // DpFlowmeter.
    if (pipe.DataVersion > 44 || (pipe.DataVersion == 37 && pipe.BoardModel == 21))
        return pipe.DpFlowmeter ? name + "," + pipe.DpUnitText : name + flowUnit;
    // The older names are split after their ninth letter.
    const QString head = name.left(9);
    // The words go in between the two parts. A name of nine letters or fewer has an empty tail,
    // and anything past the 39th letter is dropped.
    const QString tail = name.mid(9, 30);
    if (pipe.DpFlowmeter)
        return head + " ПД" + tail + ", " + pipe.DpUnitText;
    return head + " " + scope.texts.TxtFlowRate + tail + flowUnit;
}

QString processorAddressName(const QString &, const Scope &scope)
{
    static constexpr TwoLanguageText kModbus{u"Modbus-адрес ЦП", u"Modbus-адреса ЦП"};
    static constexpr TwoLanguageText kLong{u"Длинный адрес ЦП", u"Довга адреса ЦП"};
    return inLanguage(modbusAddressBoard(scope.pipe) ? kModbus : kLong, scope.pipe.Language);
}

// The port whose rate changed, by the second old byte.
QString baudRatePortName(const QString &name, const Scope &scope)
{
    const int port = scope.oldValue.bytes[1];
    // The Ukrainian wordings of ports 6 and 7 must be tried first, as the general tests below
    // would otherwise answer for these ports. Other ports share one table in both languages, and a
    // port found nowhere leaves the name as it was.
    if (ukrainian(scope) && port == 6)
        return name + " зв'язку з пiдкл. датч.";
    if (ukrainian(scope) && port == 7)
        return name + " зв'язку з ультразв. лiч.";
    if (port == 7)
        return name + text(interventions::kUltrasonicLink);
    for (const interventions::ByteWord &channel : interventions::kLinkChannels)
        if (channel.byte == port)
            return name + text(channel.word);
    return name;
}

// --- Rules by family -----------------------------------------------------------

constexpr InterventionRule kTarvenixRules[] = {
    {CodeSet("0"), fourCharacters},
    {CodeSet("9"), generalRealForm, edgeRadiusName},
    {CodeSet("10"), generalRealForm, checkIntervalName},
    {CodeSet("12"), pressureTapping},
    {CodeSet("13..17"), number16Form},
    {CodeSet("18"), absoluteIfSet},
    {CodeSet("20, 21, 33, 34"), fixed4Coefficient},
    {CodeSet("22, 24"), fixed7},
    {CodeSet("23, 35"), fixed3},
    {CodeSet("28, 29"), transitionDate},
    {CodeSet("30, 31, 128"), timeOfDay},
    {CodeSet("32, 130"), twoDigitsForm},
    {CodeSet("129"), date},
    {CodeSet("131"), hour},
    {CodeSet("138"), offIfSet},
};

// Codes are local to a family: 10 holds characters here but a real for Tarvenix, and 40 is a probe
// width here but a working mode for Cosvari. Each code stands in one row only, so the order of the
// rows does not matter. A code in no row keeps the default reals and its name.
constexpr InterventionRule kMireldaRules[] = {
    {CodeSet("0, 10"), fourCharacters},
    {CodeSet("12"), pressureTapping},
    {CodeSet("15"), oldCharactersAsStored},
    {CodeSet("16"), hex32},
    {CodeSet("18"), onUnlessBit2},
    {CodeSet("19"), roughness, roughnessName},
    {CodeSet("20, 33"), mireldaCoefficient<6>, coefficientName<0>},
    {CodeSet("21, 34"), mireldaCoefficient<9>, coefficientName<1>},
    {CodeSet("23, 35"), mireldaCoefficient<12>, coefficientName<2>},
    {CodeSet("22, 24"), fixed7},
    {CodeSet("28, 29"), transitionDate},
    {CodeSet("30, 31, 128"), timeOfDay},
    {CodeSet("32"), twoDigitsForm},
    {CodeSet("36, 200"), number32Form, counterReadingName},
    {CodeSet("37, 201"), meterReading, counterReadingName},
    {CodeSet("38"), probeKind},
    {CodeSet("39"), itabarModel},
    {CodeSet("40"), probeWidth},
    {CodeSet("41"), pressureUnit},
    {CodeSet("42"), differentialUnit},
    {CodeSet("43"), atmosphereUnit},
    {CodeSet("44"), absoluteOrGauge},
    {CodeSet("61, 62, 64..66, 68..70, 72, 141"), switchState},
    {CodeSet("63, 67, 71"), switchState, lowDpChannelName},
    {CodeSet("130"), zeroPadded},
    {CodeSet("131"), hour},
    {CodeSet("133..137"), characteristicUse},
    {CodeSet("139"), measuringMethod},
    {CodeSet("144"), measuredToConstant, toConstantName},
    {CodeSet("145"), constantToMeasured, fromConstantName},
    {CodeSet("146"), noValue, channelName},
    {CodeSet("151"), noValue, pressureChannelName},
    {CodeSet("152"), noValue},
    {CodeSet("153, 157, 181"), generalRealForm, pressureUnitName},
    {CodeSet("154, 158, 182"), generalRealForm, temperatureUnitName},
    {CodeSet("155, 159, 183"), generalRealForm, differentialPressureName},
    {CodeSet("156, 160, 184"), generalRealForm, densityUnitName},
    {CodeSet("178"), hartCommand, hartChannelName},
    {CodeSet("179"), measurementToConstant, measurementToConstantName},
    {CodeSet("180"), constantToMeasurement, constantToMeasurementName},
    {CodeSet("186..188, 191, 192"), number16Form},
    {CodeSet("189"), modbusByteOrder},
    {CodeSet("190"), modbusMode},
    {CodeSet("193, 195..197"), hexByte},
    {CodeSet("194"), replyByteOrder},
    {CodeSet("198"), processorAddress, processorAddressName},
    {CodeSet("199"), decimalByte},
    {CodeSet("202"), hexBytesForm},
    {CodeSet("206"), ultrasonicMeter},
    {CodeSet("207"), baudRate, baudRatePortName},
};

// None of these rules touches the name. The coefficient rows mirror those of Mirelda in codes and
// exponents but use the form that asks for the suffix regardless of data version.
constexpr InterventionRule kCosvariRules[] = {
    {CodeSet("0"), fourCharacters},
    {CodeSet("12"), pressureTapping},
    {CodeSet("20, 33"), cosvariCoefficient<6>},
    {CodeSet("21, 34"), cosvariCoefficient<9>},
    {CodeSet("23, 35"), cosvariCoefficient<12>},
    {CodeSet("22, 24"), fixed7},
    {CodeSet("28, 29"), transitionDate},
    {CodeSet("32"), twoDigitsForm},
    {CodeSet("40"), cosvariMode},
    {CodeSet("49, 140..143"), hexBytesForm},
    {CodeSet("128"), timeOfDay},
    {CodeSet("129"), date},
    {CodeSet("131"), hour},
};

// A Brastow pipe formats these codes once more, after the rules of its family.
constexpr InterventionRule kBrastowRules[] = {
    {CodeSet("13..18"), brastowReal},
    {CodeSet("19"), heatOfCombustionKind},
    {CodeSet("26..30"), number16Wide},
};

// Family 4 and above have no rules: every value is a general real.
std::span<const InterventionRule> rulesOf(FamilyCode family)
{
    // The spans point at tables that live as long as the program, so the result can be kept and
    // passed on freely. An empty span makes every lookup fail, which leaves the defaults in place.
    switch (family) {
    case FamilyCode::Tarvenix:
    case FamilyCode::TarvenixCalc:
        return kTarvenixRules;
    case FamilyCode::MireldaProtocol:
        return kMireldaRules;
    case FamilyCode::Cosvari:
        return kCosvariRules;
    default:
        return {};
    }
}

RawValue rawValue(std::int16_t b1, std::int16_t b2, std::int16_t b3, std::int16_t b4, double real, bool isNew)
{
    // The casts keep the low eight bits of each 16-bit field, so -1 becomes 255 and 300 becomes
    // 44.
    return {{std::uint8_t(b1), std::uint8_t(b2), std::uint8_t(b3), std::uint8_t(b4)}, real, isNew};
}

void apply(const InterventionRule *rule, const Scope &scope, InterventionTexts &result)
{
    // A null rule is the normal case for a code without special treatment, not an error.
    if (rule == nullptr)
        return;
    result.OldValueText = rule->form(scope.oldValue, scope);
    result.NewValueText = rule->form(scope.newValue, scope);
    // The name rule receives the name as it stands in the result, so a second pass would build on
    // what the first one made of it.
    if (rule->name != nullptr)
        result.DecodedParamName = rule->name(result.DecodedParamName, scope);
}

} // namespace

// Takes one record with the name found for its code and gives back the texts to show. The pipe
// must describe the device the record came from, since its family, version and board decide how
// the same bytes are read.
InterventionTexts DecodeInterventionValue(const VmeshDecodeArgs &args, const QString &paramName,
                                          const PipeContext &pipe, const LangTexts &texts)
{
    const Scope scope{args.Ch_Par, pipe, texts,
                      rawValue(args.BVal11, args.BVal12, args.BVal13, args.BVal14, args.Sval1, false),
                      rawValue(args.BVal21, args.BVal22, args.BVal23, args.BVal24, args.Sval2, true)};
    // Defaults for the codes that no rule covers: the name as given and both sides as general
    // reals.
    InterventionTexts result{paramName, generalReal(args.Sval1), generalReal(args.Sval2)};
    apply(findRule(rulesOf(pipe.DeviceFamily), scope.code), scope, result);
    // Has to follow the family's rules, because the later pass overwrites the values. On a
    // Tarvenix pipe code 13 is first written as a 16-bit number and then, for Brastow, again as a
    // real.
    if (pipe.IsBrastow)
        apply(findRule(std::span<const InterventionRule>(kBrastowRules), scope.code), scope, result);
    return result;
}

} // namespace qm::viewer
