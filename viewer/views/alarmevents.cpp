/*
 * Turns the alarm and intervention records of the selected pipe's period into work table lines
 * and, while the matching view is shown, into list rows. Av_pr and Vm_pr follow the same path:
 * rebuild the work table, open the text lookups for the pipe's family, query the period, then
 * gather each record into decoder arguments, decode them and write the texts to both outputs. The
 * lines go in under one transaction, committed after the last record. Both also leave a flag in
 * state.reports that tells whether there was anything to show.
 */
#include "viewer/views/alarmevents.h"

#include "viewer/core/alarmdecoder.h"
#include "viewer/core/interventiondecoder.h"

#include <array>

namespace qm::viewer {

namespace {

constexpr int kFirstVersionOf45 = 45;
// Repeated-code alarms of the Mirelda family are kept but never shown.
constexpr int kRepeatedCode = 149;
// A change of the device's user list.
constexpr int kUserListChange = 15;

// The counter model of the Mirelda family names its flow limits in these codes.
struct CounterCaseText {
    // Compared with the finished AlarmCode; outside the Cosvari family that is plain T_Avar.
    int code;
    ThreeLanguageText text;
};

// Each code stands here once. A code that is not listed keeps the text found in the Types table.
constexpr CounterCaseText kCounterCaseTexts[] = {
    {2,
     {u"Расход стал выше или равен Qmin (норма)", u"Витрата стала вище або рiвна Qmin (норма)",
      u"Flow rate is higher or equal Qmin (norma)"}},
    {6,
     {u"Расход стал ниже верхн. предела измерений", u"Витрата стала нижче верхн. межi вимiрювання",
      u"Flow rate is below then high measurement limit"}},
    {130,
     {u"Расход стал ниже минимального(Qmin)", u"Витрата стала нижче мiнiмальноi(Qmin)",
      u"Flow rate is below minimal (Qmin)"}},
    {134,
     {u"Расход стал выше верхн. предела измерений", u"Витрата стала вище верхн. межi вимiрювання",
      u"Flow rate is higer then high measurement limit"}},
};

constexpr int kCounterModel = 2;        // the model table's row of the counter model
constexpr int kCounterTextsVersion = 15; // from this data version on

// The type name is compared with the model name in `texts`, so the context's name must be spelled
// as in that same set of texts.
bool counterModel(const PipeContext &pipe, const LangTexts &texts)
{
    return pipe.DeviceFamily == FamilyCode::MireldaProtocol && pipe.DeviceTypeName == texts.TxtModelNames[kCounterModel] &&
           pipe.MeterKind == 1 && pipe.DataVersion >= kCounterTextsVersion;
}

// Replaces Case1 only; Case2 stays as the table gave it. It has to run after the table lookup,
// which would otherwise overwrite the replacement.
void replaceCounterText(AvarDecodeArgs &args, UiLanguage language)
{
    for (const CounterCaseText &replacement : kCounterCaseTexts) {
        if (replacement.code == args.AlarmCode)
            args.Case1 = inLanguage(replacement.text, language);
    }
}

bool cosvari(const PipeContext &pipe)
{
    return pipe.DeviceFamily == FamilyCode::Cosvari;
}

// Indexed by BVal21: 0 added, 1 deleted, 2 changed. The last text ends in a colon because the
// changed items follow it.
constexpr std::array<const char16_t *, 3> kUserListChanges = {
    u"Добавлен новый пользователь", u"Удален пользователь", u"Изменены параметры пользователя :"};
// Entry b belongs to bit b of BVal22, so the order must not change.
constexpr std::array<const char16_t *, 4> kUserItems = {u"Имя пользователя", u"Уровень доступа", u"Код идентификации",
                                                        u"Пароль"};
constexpr int kItemsChanged = 2;

// The row is moved into the list, so the caller must be done with it. A row that is not shown is
// dropped, while its work table line is still written.
void addListRow(EventFillParts &parts, bool shown, ViewRow row)
{
    if (shown)
        parts.list.append(std::move(row));
}

} // namespace

QString AlarmTextTable(const PipeContext &pipe)
{
    switch (pipe.DeviceFamily) {
    case FamilyCode::MireldaProtocol:
        // Version 44 still reads TypeAvk, version 45 is the first to read TypeAvk45.
        return pipe.DataVersion < kFirstVersionOf45 ? QStringLiteral("TypeAvk") : QStringLiteral("TypeAvk45");
    case FamilyCode::Cosvari:
        return QStringLiteral("TypeAvCv");
    default:
        return QStringLiteral("TypeAv");
    }
}

QString InterventionTextTable(const PipeContext &pipe)
{
    // Some ident rows carry 64 for a computer of the Mirelda protocol.
    constexpr int kMireldaAlias = 64;
    // The alias is tested as a plain integer and ahead of the switch, so that such a pipe also
    // gets its table by data version.
    if (pipe.DeviceFamily == FamilyCode::MireldaProtocol || int(pipe.DeviceFamily) == kMireldaAlias)
        return pipe.DataVersion < kFirstVersionOf45 ? QStringLiteral("TypeVmk") : QStringLiteral("TypeVmk45");
    switch (pipe.DeviceFamily) {
    case FamilyCode::Tarvenix:
        return pipe.IsBrastow ? QStringLiteral("TypeVmR") : QStringLiteral("TypeVm");
    case FamilyCode::TarvenixCalc:
        return pipe.Ktr3Option ? QStringLiteral("TypeVmU") : QStringLiteral("TypeVm");
    case FamilyCode::Cosvari:
        return QStringLiteral("TypeVmCv");
    default:
        return QStringLiteral("TypeVm");
    }
}

AlarmTextLookups::AlarmTextLookups(const tables::Database &types, const PipeContext &pipe, UiLanguage language)
    : cases(types, AlarmTextTable(pipe), {QStringLiteral("Case1"), QStringLiteral("Case2")}, language),
      params(types, QStringLiteral("TYPEPAR"), {QStringLiteral("Param")}, language),
      systems(types, QStringLiteral("TYPESYS"), {QStringLiteral("Syst")}, language)
{
}

AvarDecodeArgs Nazn_Avar(const tables::Query &record, AlarmTextLookups &lookups, const PipeContext &pipe,
                         const LangTexts &texts)
{
    AvarDecodeArgs args;
    const int code = record.field(u"T_Avar").asInt();
    const int paramType = record.field(u"T_Param").asInt();
    // A Cosvari code is made of two fields, with T_Param as the high part: T_Avar 5 with T_Param 2
    // gives 5 + 256 * 2 = 517. The text lookup and the decoder both use this combined code.
    args.AlarmCode = cosvari(pipe) ? code + 256 * paramType : code;
    args.AlarmValue = record.field(u"Val").asDouble();
    // The results come in the column order given to the AlarmTextLookups constructor: Case1, then
    // Case2.
    const QStringList cases = lookups.cases.find(u"TYPE", args.AlarmCode);
    args.Case1 = cases[0];
    args.Case2 = cases[1];
    if (counterModel(pipe, texts))
        replaceCounterText(args, texts.Language);
    // The decoder gets the low bytes of BVal and T_Param, while the lookups below search with the
    // full integers.
    args.Bval = LowByte(record, u"BVal");
    args.T_PARAM = LowByte(record, u"T_Param");
    args.N_Par = LowByte(record, u"N_Par");
    args.Param = lookups.params.find(u"TYPE", paramType).front();
    args.Syst = lookups.systems.find(u"BVAL", record.field(u"BVal").asInt()).front();
    return args;
}

VmeshDecodeArgs Nazn_Vmesh(const tables::Query &record, types::TypesLookup &names, QString &paramName)
{
    VmeshDecodeArgs args;
    args.Ch_Par = LowByte(record, u"Ch_Par");
    args.BVal11 = LowByte(record, u"BVal11");
    args.BVal12 = LowByte(record, u"BVal12");
    args.BVal13 = LowByte(record, u"BVal13");
    args.BVal14 = LowByte(record, u"BVal14");
    args.BVal21 = LowByte(record, u"BVal21");
    args.BVal22 = LowByte(record, u"BVal22");
    args.BVal23 = LowByte(record, u"BVal23");
    args.BVal24 = LowByte(record, u"BVal24");
    args.Sval1 = record.field(u"SVal1").asDouble();
    args.Sval2 = record.field(u"SVal2").asDouble();
    // Searches with the whole Ch_Par, not with the low byte kept in args.
    paramName = names.find(u"CH_PAR", record.field(u"Ch_Par").asInt()).front();
    return args;
}

QStringList UserListLines(const VmeshDecodeArgs &args, const QString &paramName)
{
    // A value outside 0..2 has no text of its own and falls back to paramName.
    const int change = args.BVal21;
    QStringList lines{change >= 0 && change < int(kUserListChanges.size())
                          ? QString::fromUtf16(kUserListChanges[std::size_t(change)])
                          : paramName};
    // Only a change of parameters lists items. A mask above 15 has bits beyond the four named
    // items, so it gives the heading alone.
    if (change != kItemsChanged || args.BVal22 > 15)
        return lines;
    // A change with no item bit set still gets a second line, an empty one.
    if (args.BVal22 == 0)
        return lines << QString();
    QStringList items;
    // BVal22 = 5 has bits 0 and 2 set and gives the user name and the identification code, in that
    // order.
    for (std::size_t bit = 0; bit < kUserItems.size(); ++bit) {
        if (args.BVal22 & (1 << bit))
            items.append(QString::fromUtf16(kUserItems[bit]));
    }
    // Every item but the last gets a comma; a single item stays without one.
    for (qsizetype i = 0; i + 1 < items.size(); ++i)
        items[i] += QLatin1Char(',');
    return lines + items;
}

void Av_pr(EventFillParts &parts)
{
    ViewerState &state = parts.state;
    const PipeContext &pipe = state.context;
    tables::Table lines = RebuildWorkTable(parts.work, 's');
    AlarmTextLookups lookups(parts.types, pipe, state.Language);
    tables::Query records = PeriodRecords(parts, QStringLiteral("Avar"), PeriodDaysFilter(state));
    const bool shown = ListShown(state, 'a');
    // Assumed true until a record gets past the skip below, so a period holding nothing but
    // repeated-code alarms still counts as having none.
    state.reports.NoAlarms = true;
    tables::Transaction written(lines);
    for (bool more = records.first(); more; more = records.next()) {
        if (pipe.DeviceFamily == FamilyCode::MireldaProtocol && records.field(u"T_Avar").asInt() == kRepeatedCode)
            continue;
        state.reports.NoAlarms = false;
        const QDateTime time = records.field(u"Dat").asDateTime();
        const AlarmTexts texts = DecodeAlarmRecord(Nazn_Avar(records, lookups, pipe, state.texts), pipe, state.texts);
        ViewRow row = EventRowAt(time);
        row.cells << texts.DecodedText;
        // Without a value column the list row has one cell less and Stroka1 is left unset.
        if (texts.ValueColumnShown)
            row.cells << texts.EventValueText;
        addListRow(parts, shown, std::move(row));
        lines.append();
        lines.field(u"Dat").setDateTime(time);
        lines.field(u"Stroka").setString(texts.DecodedText);
        if (texts.ValueColumnShown)
            lines.field(u"Stroka1").setString(texts.EventValueText);
        lines.post();
    }
    written.commit();
}

void Vm_pr(EventFillParts &parts)
{
    ViewerState &state = parts.state;
    const PipeContext &pipe = state.context;
    tables::Table lines = RebuildWorkTable(parts.work, 'u');
    types::TypesLookup names(parts.types, InterventionTextTable(pipe), {QStringLiteral("Param")}, state.Language);
    tables::Query records = PeriodRecords(parts, QStringLiteral("Vmesh"), PeriodDaysFilter(state));
    const bool shown = ListShown(state, 'u');
    // No record is skipped here, so an empty query settles the flag. It is read before the loop
    // moves the cursor to the end.
    state.reports.NoInterventions = records.eof();
    tables::Transaction written(lines);
    // An invalid time leaves Dat unset; the continuation lines of a user list change rely on this.
    const auto addLine = [&](const QDateTime &time, const QString &name, const QString &oldValue,
                             const QString &newValue) {
        lines.append();
        if (time.isValid())
            lines.field(u"Dat").setDateTime(time);
        lines.field(u"Stroka1").setString(name);
        lines.field(u"Stroka2").setString(oldValue);
        lines.field(u"Stroka3").setString(newValue);
        lines.post();
    };
    for (bool more = records.first(); more; more = records.next()) {
        const QDateTime time = records.field(u"Dat").asDateTime();
        QString paramName;
        const VmeshDecodeArgs args = Nazn_Vmesh(records, names, paramName);
        const InterventionTexts texts = DecodeInterventionValue(args, paramName, pipe, state.texts);
        ViewRow row = EventRowAt(time);
        row.cells << texts.DecodedParamName << texts.OldValueText << texts.NewValueText;
        addListRow(parts, shown, std::move(row));
        addLine(time, texts.DecodedParamName, texts.OldValueText, texts.NewValueText);
        if (args.Ch_Par != kUserListChange)
            continue;
        // These lines must follow their intervention directly: they carry no time in the list or
        // in the table, and only their position ties them to it.
        for (const QString &line : UserListLines(args, texts.DecodedParamName)) {
            addListRow(parts, shown, {QString(), {QString(), line}});
            addLine({}, line, {}, {});
        }
    }
    written.commit();
}

} // namespace qm::viewer
