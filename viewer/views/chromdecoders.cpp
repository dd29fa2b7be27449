/*
 * Puts the numbers of a controller's diagnostic and intervention records into words for the five
 * text columns of an event list. DecodeDiagnostic first handles the two status tables, then looks
 * up the alarm code in kDiagnosticRules and lets the rule's function fill the slots it knows.
 * DecodeIntervention picks a rule by table and field; the rule supplies one function for the
 * parameter's name and one that formats both the old and the new value. The caller fetches the
 * message or setting name beforehand, using SettingLookupField for the latter. A scope struct
 * carries the record, the context and the result to the rule functions, and numbers without a
 * known text end up as question marks or plain numbers.
 */
#include "viewer/views/chromdecoders.h"

#include "platform/codepage/codepage.h"
#include "platform/format/printf.h"
#include "viewer/core/textconversion.h"
#include "viewer/core/texttables.h"

#include <bit>
#include <cmath>

namespace qm::viewer {

namespace {

// Both enums index the same five slots of EventTexts, so their order is the column order of the
// two record kinds. They are unscoped so that the names serve directly as array indexes.
enum Text { Message, Object, Current, Setpoint, DiagUnit };
enum AuditText { Parameter, Old, New, AuditUnit, Operator };

const QString kQuestion = QStringLiteral("?");
const QString kBlankQuestion = QStringLiteral(" ?");
const QString kTwoBlanksQuestion = QStringLiteral("  ?");

constexpr ThreeLanguageText kStatusPresence{u"Призн. налич. нештатных ситуаций", u"Призн. наявн. нештатних ситуацій",
                                            u"Attrib.of nonregul.situat.presence"};
constexpr ThreeLanguageText kPgcCondition{u"Призн. сост. хроматогр. PGC 9000 VC", u"Призн. стану хроматогр. PGC 9000 VC",
                                          u"Attrib.of chromat.PGC 9000 VC condit. "};
constexpr ThreeLanguageText kDiagnosticArchive{u"Архив диагностики", u"Архів діагностики", u"Diagnostic archive"};

constexpr int kStatusTable = 200;
constexpr int kPgcModeTable = 201;
constexpr int kPgcChromatograph = 2;

// The bounds check for text lists indexed by a number from a record. An entry within range is
// returned even if it is empty.
template <std::size_t N> QString entryOr(const std::array<QString, N> &texts, int index, const QString &otherwise)
{
    return index >= 0 && std::size_t(index) < N ? texts[std::size_t(index)] : otherwise;
}

QString number(int value)
{
    return QString::number(value);
}

// --- diagnostic records ---------------------------------------------------------

struct DiagnosticScope {
    // References only: a scope must not outlive the decoding call whose record, context and result
    // it points to.
    const DiagnosticRecord &record;
    const ChromDecodeContext &context;
    EventTexts &texts;

    const LangTexts &lang() const { return context.texts; }
};

// For codes whose message says enough; the message set beforehand stays and the other slots are
// left empty.
void noTexts(DiagnosticScope &) {}

void archiveOrTable(DiagnosticScope &s)
{
    // A table above 1 is named as the object and the code's own message stays; for 0 and 1 the
    // message is replaced and the object left empty.
    if (s.record.table > 1)
        s.texts[Object] = s.lang().TxtTable + number(s.record.table);
    else
        s.texts[Message] = inLanguage(kDiagnosticArchive, s.lang().Language);
}

void deviceOfLink(DiagnosticScope &s)
{
    // Here the table number tells which device the link record concerns, and the field is the
    // computer's address when the table is 34.
    if (s.record.table == 33)
        s.texts[Object] = s.lang().TxtChromatograph;
    else if (s.record.table == 34)
        s.texts[Object] = s.lang().TxtComputerAddress + number(s.record.field);
    else
        s.texts[Object] = QStringLiteral("Tbl. = ") + number(s.record.table);
}

void analysedValue(DiagnosticScope &s)
{
    // The field is the index of the analysed parameter, used for its name and its unit alike. An
    // unknown field shows "  ?" without a unit, but both values are still printed.
    s.texts[Object] = entryOr(s.lang().ChromParamNames, s.record.field, kTwoBlanksQuestion);
    s.texts[DiagUnit] = entryOr(s.lang().ChromParamUnits, s.record.field, QString());
    s.texts[Current] = RealText(s.record.current, s.context.lowByteFirst);
    s.texts[Setpoint] = RealText(s.record.setpoint, s.context.lowByteFirst);
}

void yearTable(DiagnosticScope &s)
{
    switch (s.record.table) {
    case 242:
        s.texts[Object] = s.lang().TxtPreviousYear;
        break;
    case 243:
        s.texts[Object] = s.lang().TxtBaseYear;
        break;
    case 244:
        s.texts[Object] = s.lang().TxtTimeKind;
        break;
    default:
        s.texts[Object] = s.lang().TxtTable + number(s.record.table);
    }
}

void tableNumber(DiagnosticScope &s)
{
    s.texts[Object] = s.lang().TxtTable + number(s.record.table);
}

void computerAddress(DiagnosticScope &s)
{
    s.texts[Object] = s.lang().TxtComputerAddress + number(s.record.field);
}

void codeNumber(DiagnosticScope &s)
{
    // The fallback for codes no rule covers, so the number at least remains visible.
    s.texts[Object] = QStringLiteral("AlarmCode = ") + number(s.record.code);
}

struct CodeRange {
    int first;
    int last;
};

struct DiagnosticRule {
    CodeRange codes;
    void (*texts)(DiagnosticScope &);
};

// The ranges do not overlap, so their order has no effect. A new range that overlaps another would
// be decided by whichever stands first.
constexpr DiagnosticRule kDiagnosticRules[] = {
    {{2, 3}, noTexts},          {{4, 4}, archiveOrTable}, {{10, 11}, deviceOfLink},  {{14, 17}, analysedValue},
    {{44, 47}, analysedValue},  {{40, 41}, yearTable},    {{42, 43}, tableNumber},   {{48, 49}, computerAddress},
};

// Codes below this take their message from TypeAvk23.
constexpr int kFirstCodeWithoutText = 50;

// --- intervention records -------------------------------------------------------

struct InterventionScope {
    const InterventionRecord &record;
    // The name found for the table and lookup field; the parameter functions use it alone, extend
    // it or ignore it.
    const QString &settingName;
    const ChromDecodeContext &context;
    EventTexts &texts;

    const LangTexts &lang() const { return context.texts; }
};

// The parameter's name.
using ParameterText = QString (*)(const InterventionScope &);

QString setting(const InterventionScope &s)
{
    return s.settingName;
}

QString tableAndField(const InterventionScope &s, const char *separator)
{
    return QStringLiteral("Table ") + number(s.record.table) + QLatin1String(separator) + number(s.record.field);
}

QString tableFieldOneBlank(const InterventionScope &s)
{
    return tableAndField(s, "; Field ");
}

QString tableFieldTwoBlanks(const InterventionScope &s)
{
    return tableAndField(s, "; Field  ");
}

// The setting of one of the 16 numbered channels (or inputs) of the table.
QString numberedSetting(const InterventionScope &s, const char *between)
{
    // Fields count from 0 and the text from 1: field 0 gives the name with 1, field 15 with 16,
    // and field 16 or above gives the name with " ?".
    return s.record.field <= 15 ? s.settingName + QString::fromUtf8(between) + number(s.record.field + 1)
                                : s.settingName + kBlankQuestion;
}

QString settingSpaceNumber(const InterventionScope &s)
{
    return numberedSetting(s, " ");
}

QString settingNumberSign(const InterventionScope &s)
{
    return numberedSetting(s, " № ");
}

QString settingOfComponent(const InterventionScope &s)
{
    // An empty component means either a field beyond the list or an entry without text; both end
    // in " ?". The name is trimmed so that its own blanks do not widen the gap.
    const QString component = entryOr(s.lang().ChromParamNames, s.record.field, QString());
    return component.isEmpty() ? s.settingName + kBlankQuestion : s.settingName + ' ' + component.trimmed();
}

// The old or the new value's text from its four bytes; null for none.
using ValueText = QString (*)(const ValueBytes &, const InterventionScope &);

QString noValue(const ValueBytes &, const InterventionScope &)
{
    return {};
}

QString threeDigits(const ValueBytes &v, const InterventionScope &)
{
    // Only the first byte counts, padded with zeros: 7 reads "007".
    return format::asprintf("%03d", v[0]);
}

QString plainNumber(const ValueBytes &v, const InterventionScope &)
{
    return number(v[0]);
}

// A device's day 1..7 names the weekday from Sunday.
QString weekday(const ValueBytes &v, const InterventionScope &s)
{
    // The device counts from 1 and the list from 0, so 1 takes the first name. The test for 0
    // keeps the index from going negative, and 8 or more falls to "?".
    return v[0] >= 1 ? entryOr(s.lang().WeekdayNames, v[0] - 1, kQuestion) : kQuestion;
}

QString timeKind(const ValueBytes &v, const InterventionScope &s)
{
    return entryOr(s.lang().TimeKindTexts, v[0], kQuestion);
}

QString baudRate(const ValueBytes &v, const InterventionScope &s)
{
    // The byte is a position in the list of rates, not the rate itself.
    return v[0] < s.lang().BaudRates.size() ? number(s.lang().BaudRates[v[0]]) : kQuestion;
}

QString dosLetters(const ValueBytes &v, const InterventionScope &)
{
    // All four bytes are converted from the DOS to the Windows code page and then to Unicode. The
    // dots are added whatever the bytes hold.
    QString text;
    for (std::uint8_t byte : v)
        text += codepage::cp1251ToChar(static_cast<unsigned char>(DosToWinChar(char(byte))));
    return text + QStringLiteral("...");
}

QString monthName(const ValueBytes &v, const InterventionScope &s)
{
    // Months count from 1 like weekdays, so 0 and 13 both give "?".
    return v[0] >= 1 ? entryOr(s.lang().MonthNames, v[0] - 1, kQuestion) : kQuestion;
}

QString dayCode(const ValueBytes &v, const InterventionScope &s)
{
    return DayCodeText(v[0], s.lang());
}

QString required(const ValueBytes &v, const InterventionScope &s)
{
    return entryOr(s.lang().RequiredTexts, v[0], kQuestion);
}

QString linkMode(const ValueBytes &v, const InterventionScope &s)
{
    return entryOr(s.lang().LinkModeTexts, v[0], kBlankQuestion);
}

QString parity(const ValueBytes &v, const InterventionScope &s)
{
    return entryOr(s.lang().ParityTexts, v[0], kQuestion);
}

QString chromKind(const ValueBytes &v, const InterventionScope &s)
{
    return entryOr(s.lang().ChromKindTexts, v[0], kQuestion);
}

QString deviceKind(const ValueBytes &v, const InterventionScope &s)
{
    return entryOr(s.lang().DeviceKindTexts, v[0], kQuestion);
}

QString presence(const ValueBytes &v, const InterventionScope &s)
{
    return entryOr(s.lang().PresenceTexts, v[0], kQuestion);
}

QString real(const ValueBytes &v, const InterventionScope &s)
{
    return RealText(v, s.context.lowByteFirst);
}

QString duration(const ValueBytes &v, const InterventionScope &s)
{
    // Hours, minutes and seconds come from the first three bytes and the fourth is ignored. Bytes
    // 2, 15 and 30 give "2ч 15", then unit text 17, then "30с".
    return number(v[0]) + QStringLiteral("ч ") + number(v[1]) + s.lang().ChromUnitTexts[17] + number(v[2]) +
           QStringLiteral("с");
}

QString clockTime(const ValueBytes &v, const InterventionScope &)
{
    // Three bytes padded to two digits: 8, 5 and 0 give "08:05:00". They are printed as stored,
    // without a range check.
    return format::asprintf("%.2d:%.2d:%.2d", v[0], v[1], v[2]);
}

struct FieldRange {
    int first;
    int last;
};
// Table and field numbers are low bytes, so a range of 0 to 255 takes in every field.
constexpr int kAnyField = 255;

// One function formats both the old and the new value, so the two columns cannot differ in format.
// Both ends of the table and field ranges are included.
struct InterventionRule {
    int firstTable;
    int lastTable;
    FieldRange fields;
    ParameterText parameter;
    ValueText value;
};

// By table and field, the first rule that covers both; any other pair reads "Table t;
// Field  f" without values.
constexpr InterventionRule kInterventionRules[] = {
    {2, 2, {0, 5}, setting, threeDigits},
    {2, 2, {6, 6}, setting, weekday},
    {2, 2, {7, 7}, setting, timeKind},
    {2, 2, {8, kAnyField}, tableFieldOneBlank, noValue},
    {3, 3, {1, 1}, setting, baudRate},
    {3, 3, {0, 2}, setting, plainNumber},
    {4, 4, {0, kAnyField}, setting, noValue},
    {5, 5, {0, kAnyField}, setting, dosLetters},
    {6, 6, {0, 0}, setting, monthName},
    {6, 6, {3, 3}, setting, monthName},
    {6, 6, {1, 1}, setting, dayCode},
    {6, 6, {4, 4}, setting, dayCode},
    {6, 6, {2, 6}, setting, plainNumber},
    {9, 9, {1, 1}, setting, baudRate},
    {9, 9, {4, 5}, setting, required},
    {9, 9, {0, 6}, setting, plainNumber},
    {13, 13, {0, kAnyField}, settingSpaceNumber, noValue},
    {14, 14, {1, 1}, setting, baudRate},
    {14, 14, {2, 2}, setting, linkMode},
    {14, 14, {3, 3}, setting, parity},
    {14, 14, {6, 6}, setting, chromKind},
    {14, 14, {0, 5}, setting, plainNumber},
    {17, 17, {0, kAnyField}, settingNumberSign, deviceKind},
    {18, 20, {0, kAnyField}, settingSpaceNumber, plainNumber},
    {21, 21, {0, kAnyField}, settingOfComponent, presence},
    {22, 26, {0, kAnyField}, settingOfComponent, real},
    {28, 28, {0, 0}, setting, duration},
    {28, 28, {1, 1}, setting, clockTime},
};

// Its table numbers are never compared; interventionRule returns it when the search finds nothing.
constexpr InterventionRule kOtherSetting{0, 0, {0, kAnyField}, tableFieldTwoBlanks, noValue};

const InterventionRule &interventionRule(int table, int field)
{
    // Narrow rules must stand before the wide ones they cut into: for table 6, field 1 reaches
    // dayCode only because that rule precedes the one for fields 2 to 6 in kind, and for table 3,
    // field 1 would read as a plain number if the rule for fields 0 to 2 came first.
    for (const InterventionRule &rule : kInterventionRules) {
        if (table >= rule.firstTable && table <= rule.lastTable && field >= rule.fields.first &&
            field <= rule.fields.last)
            return rule;
    }
    return kOtherSetting;
}

bool isBaudRate(const InterventionRule &rule)
{
    // The rule is recognised by its value function, so any rule added with baudRate gets the
    // matching unit as well.
    return rule.value == baudRate;
}

} // namespace

QString RealText(const ValueBytes &bytes, bool lowByteFirst)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) {
        // Puts each byte in its place whatever the host's byte order: 00 00 80 3F with the low
        // byte first and 3F 80 00 00 with the high byte first both make 0x3F800000, which is
        // 1.000.
        const int shift = lowByteFirst ? 8 * i : 8 * (3 - i);
        bits |= std::uint32_t(bytes[std::size_t(i)]) << shift;
    }
    const float value = std::bit_cast<float>(bits);
    // Infinities and NaN are possible bit patterns of the four bytes and have no useful number
    // text.
    return std::isfinite(value) ? format::asprintf("%.3f", double(value)) : kTwoBlanksQuestion;
}

QString DayCodeText(std::uint8_t code, const LangTexts &texts)
{
    if (!(code & 0x80))
        return number(code & 0x1F);
    // Bit 6 chooses the row: numbered ranks, or the letter prefixes.
    static const char16_t *const kPrefixes[2][3] = {{u"1", u"2", u"3"}, {u"п", u"пп", u" "}};
    const int row = (code >> 6) & 1;
    // Rank and weekday are stored from 1. 0x91 has weekday 2 and rank 1, giving "1" and the second
    // short name; 0xCA has bit 6 set, weekday 1 and rank 2, giving "пп" and the first short name.
    // A stored 0 becomes -1 and is caught below.
    const int nth = (code & 0x07) - 1;
    const int weekday = ((code >> 3) & 0x07) - 1;
    if (nth < 0 || nth > 2 || weekday < 0 || weekday > 6)
        return kQuestion;
    return QString::fromUtf16(kPrefixes[row][nth]) + texts.WeekdayShortNames[std::size_t(weekday)];
}

int SettingLookupField(int table, int field)
{
    // In these tables the field still matters after the lookup: for 13 and 17 to 20 it becomes the
    // channel number, for 21 to 26 the component. The list must stay in step with
    // kInterventionRules.
    const bool oneNamePerTable = table == 4 || table == 5 || table == 13 || (table >= 17 && table <= 26);
    return oneNamePerTable ? 0 : field;
}

EventTexts DecodeDiagnostic(const DiagnosticRecord &record, const QString &caseText, const ChromDecodeContext &context)
{
    EventTexts texts;
    DiagnosticScope scope{record, context, texts};
    const LangTexts &lang = context.texts;
    // Set first so that a rule can keep it or replace it. From code 50 on the message stays empty
    // unless a status table supplies one.
    if (record.code < kFirstCodeWithoutText)
        texts[Message] = caseText;
    // The status tables are decided by table number before the code is looked at, so they override
    // the code's message and skip the rules.
    if (record.table == kStatusTable) {
        texts[Message] = inLanguage(kStatusPresence, lang.Language);
        texts[Object] = entryOr(lang.ChromStatusShortTexts, record.field, kQuestion);
        return texts;
    }
    // With another chromatograph model the same table number has no special meaning here and the
    // record goes on to the rules by code.
    if (record.table == kPgcModeTable && context.chromType == kPgcChromatograph) {
        texts[Message] = inLanguage(kPgcCondition, lang.Language);
        texts[Object] = entryOr(lang.ChromModeTexts, record.field, kQuestion);
        return texts;
    }
    for (const DiagnosticRule &rule : kDiagnosticRules) {
        if (record.code >= rule.codes.first && record.code <= rule.codes.last) {
            rule.texts(scope);
            return texts;
        }
    }
    codeNumber(scope);
    return texts;
}

EventTexts DecodeIntervention(const InterventionRecord &record, const QString &settingName,
                              const ChromDecodeContext &context)
{
    EventTexts texts;
    const InterventionScope scope{record, settingName, context, texts};
    texts[Operator] = record.operatorName;
    texts[AuditUnit] = entryOr(context.texts.ChromUnitTexts, record.unitCode, kQuestion);
    // The record's own field is used, not the lookup field, since the rules tell fields apart even
    // where they share a name.
    const InterventionRule &rule = interventionRule(record.table, record.field);
    texts[Parameter] = rule.parameter(scope);
    texts[Old] = rule.value(record.oldValue, scope);
    texts[New] = rule.value(record.newValue, scope);
    // A baud rate takes its fixed unit text, replacing the one found by the record's unit code, so
    // this has to follow the general assignment.
    if (isBaudRate(rule))
        texts[AuditUnit] = context.texts.ChromUnitTexts[8];
    return texts;
}

} // namespace qm::viewer
