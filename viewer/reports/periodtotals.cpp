/*
 * Makes the totals of a period report from sums that the view has already left in the viewer
 * state. Constant tables of RowSpec say which rows a firmware and board generation prints;
 * RowBuilder skips the rows for the other kind of run and turns the rest into texts. NakRepCV has
 * four fixed rows of its own instead. The writing functions empty a work table and post the texts,
 * and some rows also add to the node sums. The period sums, and the header texts for firmware
 * below 36, must be in the state first.
 */
#include "viewer/reports/periodtotals.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/numbers/wholenumber.h"
#include "platform/tables/table.h"
#include "viewer/core/formatting.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/worktables.h"

#include <cmath>
#include <span>

namespace qm::viewer {

namespace {

// Which runs a row is for: a meter run (counter) or an orifice or pitot-tube run.
enum class Run { Any, Counter, Dp };

// The recipe for a row's caption, carried out by RowBuilder::caption. A new recipe needs its case
// there, or the caption comes out empty.
enum class Caption {
    Volume,         // prefix + period word + suffix + volume unit + " :"
    Duration,       // prefix + period word + ", ч:мин:с :"
    CounterReading, // the counter caption + unit of the reading + ":"
    AlarmSum,       // the alarm-sum caption of the flags + period word + ", " + TxtHms + " :"
    SinceStart,     // prefix + volume unit + suffix + time of the since-start record
};

// The first four format the number that the row's source returns. The last three ignore the source
// and read the state directly.
enum class Value {
    Volume,        // F: "%10.1f" in m3, "%10.4f" in thousands
    WholeVolume,   // I: "%d" of the volume rounded half to even; "-" beyond any count
    Seconds,       // H: whole seconds as hh:mm:ss
    HalfSeconds,   // H2: hh:mm:ss, ".5" for a half second
    CounterDigits, // M: the counter reading with the counter's decimals
    SinceStartWork,
    SinceStartStd,
};

using Source = double (*)(const ViewerState &);

// One printed row as data. The tables below fill it by position, so the order of these fields must
// not change without changing every row.
struct RowSpec {
    Run run;
    Caption caption;
    Value value;
    ThreeLanguageText prefix;
    ThreeLanguageText suffix;
    // Volume, WholeVolume, Seconds and HalfSeconds rows must have a source: RowBuilder::value
    // calls it without testing for null.
    Source source = nullptr;
    // The source from DataVersion 45 on, when it differs.
    Source sourceFrom45 = nullptr;
    // Names the node sum that the row's printed value is added to when writeTotalsRows posts it;
    // None adds to neither.
    NodeSum node = NodeSum::None;
};

// What the rows show, from the sums the view of the report period left.
// clang-format off
double alarmStd(const ViewerState &s) { return s.periodSums.AlarmVolStdSum; }
double alarmWork(const ViewerState &s) { return s.periodSums.AlarmVolWorkSum; }
double periodStd(const ViewerState &s) { return s.periodSums.PeriodVolStdTotal; }
double periodWork(const ViewerState &s) { return s.periodSums.PeriodVolWorkTotal; }
// Used where the period total already includes the alarm volume: a total of 103 with 3 in alarm
// gives 100.
double periodStdLessAlarm(const ViewerState &s) { return periodStd(s) - alarmStd(s); }
double periodWorkLessAlarm(const ViewerState &s) { return periodWork(s) - alarmWork(s); }
// The opposite case, where the period total leaves the alarm volume out: 100 and 3 in alarm give
// 103.
double periodStdWithAlarm(const ViewerState &s) { return periodStd(s) + alarmStd(s); }
double periodWorkWithAlarm(const ViewerState &s) { return periodWork(s) + alarmWork(s); }
// Starts from ReportVolTotal, the total in the report state, and not from the period sum that the
// other volume sources use.
double listedWithAlarm(const ViewerState &s) { return s.reports.ReportVolTotal + alarmStd(s); }
double alarmDuration(const ViewerState &s) { return s.periodSums.AlarmDurationSum; }
double alarmDuration1(const ViewerState &s) { return s.periodSums.AlarmDuration1Sum; }
// The slot is a template argument because a RowSpec holds a plain function pointer, which cannot
// carry a value with it. Each slot used becomes a function of its own.
template <int slot> double alarmTime(const ViewerState &s) { return s.periodSums.AlarmTimeSums[slot]; }
// clang-format on

// The row tables, laid out by hand so that each row reads as one.
// clang-format off
constexpr ThreeLanguageText kNone{};
constexpr ThreeLanguageText kAtWork{u" при р.у., ", u" при р.у., ", u" at w.c., "};
constexpr ThreeLanguageText kAtStd{u" при с.у., ", u" при с.у., ", u" at s.c., "};
constexpr ThreeLanguageText kHmsTail{u", ч:мин:с :", u", год:хв:с :", u", h:min:s :"};
constexpr ThreeLanguageText kCounterCaption{u"Показания счетчика газа на конец отчетного периода (р.у.), ",
                                            u"Показання лічильника газу на кінець звітнього періода (р.у.), ",
                                            u"The indication of the counter to the end of period (w.c.), "};
// Shared by all the generations that print the counter reading. Its prefix and suffix stay empty
// because the CounterReading caption takes kCounterCaption, and it needs no source because the
// value is EndCounterReading.
constexpr RowSpec kCounterRow{Run::Counter, Caption::CounterReading, Value::CounterDigits, kNone, kNone};

// Generation A: firmware below 38 but for 37 on the boards of generation C.
constexpr ThreeLanguageText kVolumeWord{u"Объем ", u"Об'єм ", u"Volume "};
// These five come first for every firmware of the generation, before one of the two tables below.
// Only the third feeds the node: 500 listed and 4 in alarm add 504 to the full sum. No row of this
// generation feeds the basic sum.
const RowSpec kGenerationA[] = {
    {Run::Any, Caption::Volume, Value::WholeVolume, kVolumeWord,
     {u" при аварийных ситуациях при с.у., ", u" при аварійних сітуаціях при с.у., ", u" in alarm situations at s.c., "},
     alarmStd},
    {Run::Counter, Caption::Volume, Value::Volume, kVolumeWord,
     {u" при аварийных ситуациях при р.у., ", u" при аварійних сітуаціях при р.у., ", u" in alarm situations at w.c., "},
     alarmWork},
    {Run::Any, Caption::Volume, Value::Volume,
     {u"Суммарный объем газа ", u"Сумарний об'єм газу ", u"Total volume of gaz "},
     {u" при с.у. , ", u" при с.у. , ", u" at s.c., "}, listedWithAlarm, nullptr, NodeSum::Full},
    {Run::Any, Caption::Duration, Value::Seconds,
     {u"Длительность измерительных аварийных ситуаций ", u"Тривалість вимірювальних аварійних сітуацій ",
      u"Duration of measurement alarm situations "},
     kNone, alarmTime<1>},
    {Run::Any, Caption::Duration, Value::Seconds,
     {u"Длительность методических аварийных ситуаций ", u"Тривалість методичних аварійних сітуацій ",
      u"Duration of procedural alarm situations "},
     kNone, alarmTime<2>},
};
// Then from firmware 36 on.
const RowSpec kGenerationAFrom36[] = {
    {Run::Any, Caption::Duration, Value::Seconds,
     {u"Длительность отключения питания ", u"Тривалість вiдключення живлення ", u"Duration of a power cut "}, kNone,
     alarmTime<3>},
    {Run::Any, Caption::Duration, Value::Seconds,
     {u"Длительность постановки на несанкц. константы ", u"Тривалість постановки на несанкц. константы ",
      u"Unauthor. constants presence duration "},
     kNone, alarmTime<4>},
    {Run::Dp, Caption::Duration, Value::Seconds,
     {u"Длит. работы в сост., когда P или dP < НПИ ", u"Тривалість роботи, коли P или dP < НМВ ",
      u"Operation duration, if P or dP < LLM "},
     kNone, alarmTime<5>},
    {Run::Counter, Caption::Duration, Value::Seconds,
     {u"Длит. работы в сост., когда расход был ниже миним. ", u"Тривалість роботи, коли витрата була нижче мінім. ",
      u"Operation duration, if flow was < LLM "},
     kNone, alarmTime<5>},
    kCounterRow,
};
// Or below 36.
const RowSpec kGenerationABelow36[] = {
    {Run::Any, Caption::AlarmSum, Value::Seconds, kNone, kNone, alarmTime<0>},
    {Run::Counter, Caption::SinceStart, Value::SinceStartWork,
     {u"Суммарный объем с начала наблюдений при р.у. , ", u"Сумарний об'єм з початку спостережень при р.у. , ",
      u"Total volume from begining of observation at w.c. , "},
     {u" на ", u" на ", u" on "}},
    {Run::Any, Caption::SinceStart, Value::SinceStartStd,
     {u"Объем с начала наблюдений при с.у. , ", u"Об'ем з початку спостережень при с.у. , ",
      u"Volume from begining of supervision at s.c. , "},
     {u"        на ", u"     на ", u"     on "}},
};

// Generation B: firmware 38 and above. Firmware 45 on counts the alarm volumes in
// the period totals: the accident-free volume is the total less them.
constexpr ThreeLanguageText kAlarmVolume{u"Аварийный объем ", u"Аварійний об'єм ", u"Volume at alarm situations"};
constexpr ThreeLanguageText kFullVolume{u"Полный объем ", u"Повний об'єм ", u"Total volume"};
constexpr ThreeLanguageText kTotalDuration{u"Суммарная длительность аварийных ситуаций ",
                                           u"Сумарна тривалість аварійних сітуацій ",
                                           u"Total duration of alarm situations"};
// The second source keeps the printed meaning when the stored total changes its own. With 100
// accident-free and 3 in alarm, firmware 44 stores a total of 100 and prints 100, 3 and 100 + 3;
// firmware 45 stores 103 and prints 103 - 3, 3 and 103. The node's basic and full sums get 100 and
// 103 either way.
const RowSpec kGenerationB[] = {
    {Run::Counter, Caption::Volume, Value::Volume,
     {u"Безаварийный объем ", u"Безаварійний об'єм ", u"Accident-free volume"}, kAtWork, periodWork,
     periodWorkLessAlarm},
    {Run::Counter, Caption::Volume, Value::Volume, kAlarmVolume, kAtWork, alarmWork},
    {Run::Counter, Caption::Volume, Value::Volume, kFullVolume, kAtWork, periodWorkWithAlarm, periodWork},
    {Run::Any, Caption::Volume, Value::Volume,
     {u"Безаварийный объем ", u"Безаварійний об'єм ", u"Accident-free volume "}, kAtStd, periodStd,
     periodStdLessAlarm, NodeSum::Basic},
    {Run::Any, Caption::Volume, Value::Volume, kAlarmVolume, kAtStd, alarmStd},
    {Run::Any, Caption::Volume, Value::Volume, kFullVolume, kAtStd, periodStdWithAlarm, periodStd, NodeSum::Full},
    {Run::Counter, Caption::Duration, Value::HalfSeconds,
     {u"Длительность авар. сит., когда Qстоп < Qv < Qmin  ", u"Тривалість авар. сіт., коли Qстоп < Qv < Qmin ",
      u"AS duration Qstop < Qv < Qminl"},
     kNone, alarmDuration1},
    kCounterRow,
    {Run::Counter, Caption::Duration, Value::HalfSeconds, kTotalDuration, kNone, alarmDuration},
    {Run::Dp, Caption::Duration, Value::HalfSeconds,
     {u"Длительность авар. сит., когда dPотс < dP < dPmin или Р < Pmin ",
      u"Тривалість авар. сіт., коли dPотс < dP < dPmin или Р < Pmin  ",
      u"Duration of alarm situations, if dPcut<dP<dPmin or P or dP < LLM "},
     kNone, alarmDuration1},
    {Run::Dp, Caption::Duration, Value::HalfSeconds,
     {u"Суммарная длительность аварийных ситуаций ", u"Сумарна тривалість аварійних сітуацій ",
      u"Total duration of alarm situations "},
     kNone, alarmDuration},
};

// Generation C: firmware 37 on boards 21 and 26 to 29. The volume at standard
// conditions is the full volume of an orifice run, the basic one of a meter run.
constexpr ThreeLanguageText kPlainVolume{u"Объем ", u"Об'єм ", u"Volume"};
// Two rows are tagged for the node, but they are for different kinds of run, so a pipe adds to one
// of the sums and never to both.
const RowSpec kGenerationC[] = {
    {Run::Dp, Caption::Volume, Value::Volume, kPlainVolume, kAtStd, periodStd, nullptr, NodeSum::Full},
    {Run::Dp, Caption::Volume, Value::Volume, kAlarmVolume, kAtStd, alarmStd},
    {Run::Counter, Caption::Volume, Value::Volume, kPlainVolume, kAtWork, periodWork},
    {Run::Counter, Caption::Volume, Value::Volume, kAlarmVolume, kAtWork, alarmWork},
    {Run::Counter, Caption::Volume, Value::Volume, kPlainVolume, kAtStd, periodStd, nullptr, NodeSum::Basic},
    {Run::Counter, Caption::Volume, Value::Volume,
     {u"Аварийный объем ", u"Аварійний об'єм ", u"Volume at alarm situations "}, kAtStd, alarmStd},
    {Run::Counter, Caption::Duration, Value::HalfSeconds,
     {u"Длительность авар. сит., когда Р<Pmin или T>Tmax  ", u"Тривалість авар. сіт., коли Р<Pmin или T>Tmax ",
      u"AS duration Р<Pmin или T>Tmax"},
     kNone, alarmDuration1},
    kCounterRow,
    {Run::Counter, Caption::Duration, Value::HalfSeconds, kTotalDuration, kNone, alarmDuration},
    {Run::Dp, Caption::Duration, Value::HalfSeconds,
     {u"Длит. авар. сит., когда dPотс<dP<dPmin или Р<Pmin или T>Tmax ",
      u"Тривал. авар. сіт., коли dPотс<dP<dPmin или Р<Pmin или T>Tmax  ",
      u"Duration of alarm situat.,if dPcut<dP<dPmin or Р<Pmin or T>Tmax "},
     kNone, alarmDuration1},
    {Run::Dp, Caption::Duration, Value::HalfSeconds,
     {u"Общая длительность аварийных ситуаций ", u"Загальна тривалість аварійних сітуацій ",
      u"Total duration of alarm situations "},
     kNone, alarmDuration},
};

// Direct and reverse volumes: the daily view leaves the reverse ones as the alarm
// volumes. The direct volume is the basic volume of the node, the net one its full.
constexpr ThreeLanguageText kDirect{u"Прямой объем ", u"Прямий об'єм ", u"Avers volume"};
constexpr ThreeLanguageText kReverse{u"Обратный объем ", u"Зворотнiй об'єм ", u"Revers volume "};
constexpr ThreeLanguageText kNet{u"Суммарный объем ", u"Пiдсумковий об'єм ", u"Sum volume"};
// Every row is for a meter run, so an orifice run gets an empty table. With 100 direct and 30
// reverse the net rows print 70, taken by the same subtraction that elsewhere removes alarm
// volumes.
const RowSpec kDirectReverse[] = {
    {Run::Counter, Caption::Volume, Value::Volume, kDirect, kAtWork, periodWork},
    {Run::Counter, Caption::Volume, Value::Volume, kReverse, kAtWork, alarmWork},
    {Run::Counter, Caption::Volume, Value::Volume, kNet, kAtWork, periodWorkLessAlarm},
    {Run::Counter, Caption::Volume, Value::Volume, {u"Прямой объем ", u"Прямий об'єм ", u"Avers volume "}, kAtStd,
     periodStd, nullptr, NodeSum::Basic},
    {Run::Counter, Caption::Volume, Value::Volume, kReverse, kAtStd, alarmStd},
    {Run::Counter, Caption::Volume, Value::Volume, kNet, kAtStd, periodStdLessAlarm, nullptr, NodeSum::Full},
    kCounterRow,
};

// An orifice run gets no row from this table, as the counter row is for meter runs.
const RowSpec kCounterOnly[] = {kCounterRow};
// clang-format on

bool generationC(const PipeContext &c)
{
    // Both conditions are needed: firmware 37 on another board belongs to generation A, and these
    // boards with firmware 38 or later belong to generation B.
    if (c.DataVersion != 37)
        return false;
    const int board = c.BoardModel;
    return board == 21 || (board >= 26 && board <= 29);
}

// The rows of a pipe as the texts of the state's language.
class RowBuilder {
  public:
    // The state is kept by reference and read when rows are added, so it must outlive the builder
    // and already hold its sums by then.
    RowBuilder(const ViewerState &state, QString periodWord) : s_(state), periodWord_(std::move(periodWord)) {}

    void add(std::span<const RowSpec> specs)
    {
        const bool dp = s_.context.DpFlowmeter;
        // Once Any is dealt with, the comparison keeps Dp rows when the pipe is an orifice run and
        // Counter rows when it is not. Rows keep the order of the table, and tables added one
        // after another simply follow on.
        for (const RowSpec &spec : specs)
            if (spec.run == Run::Any || (spec.run == Run::Dp) == dp)
                rows_.append({caption(spec), value(spec), spec.node});
    }
    // Callable only on an rvalue, hence the std::move at the callers: the list is moved out and
    // the builder is spent.
    QList<TotalsRow> rows() && { return std::move(rows_); }

  private:
    QString text(const ThreeLanguageText &text) const { return inLanguage(text, s_.Language); }

    QString caption(const RowSpec &spec) const
    {
        const PipeContext &c = s_.context;
        switch (spec.caption) {
        case Caption::Volume:
            // With the English texts, a period word "per day" and the unit "m3", the reverse
            // volume at standard conditions reads "Revers volume per day at s.c., m3 :". The
            // spaces come from the prefix and suffix, as none are added here.
            return text(spec.prefix) + periodWord_ + text(spec.suffix) + c.VolumeUnitText + QStringLiteral(" :");
        case Caption::Duration:
            return text(spec.prefix) + periodWord_ + text(kHmsTail);
        case Caption::CounterReading:
            return text(kCounterCaption) + c.MassOrVolUnit + u':';
        case Caption::AlarmSum:
            // The flag picks one of two ready captions from the language texts; the row's own
            // prefix and suffix are not used.
            return s_.texts.TxtAlarmSumCaptions[c.B163Bit7Flag ? 1 : 0] + periodWord_ + QStringLiteral(", ") +
                   s_.texts.TxtHms + QStringLiteral(" :");
        case Caption::SinceStart:
            // Here the unit stands before the suffix, because the suffix ends in the word that
            // leads to the date.
            return text(spec.prefix) + c.VolumeUnitText + text(spec.suffix) + s_.reports.header.SinceStartDateText;
        }
        return {};
    }

    QString value(const RowSpec &spec) const
    {
        // A row without a second source keeps its first one for every firmware, so only rows whose
        // sums changed meaning need to name two.
        const Source source = spec.sourceFrom45 && s_.context.DataVersion >= 45 ? spec.sourceFrom45 : spec.source;
        switch (spec.value) {
        case Value::Volume:
            return TotalsVolumeText(source(s_), s_.settings.ShowInM3);
        // So 2.5 prints as 2 and 3.5 as 4. The rounding comes before the conversion, which would
        // otherwise cut 3.9 down to 3.
        case Value::WholeVolume:
            // The current rounding mode rounds a half to the even neighbour.
            return WholeNumberText(truncatedTo<qint64>(std::nearbyint(source(s_))));
        case Value::Seconds:
            return SecondsToHms(source(s_));
        case Value::HalfSeconds:
            return SecondsToHmsHalf(source(s_));
        case Value::CounterDigits:
            // The number of decimals comes from a text: "2" prints 1234.567 as 1234.57. A text
            // that is no number converts to 0 and prints no decimals.
            return format::asprintf("%.*f", s_.context.MeterDigitsText.trimmed().toInt(),
                                    s_.periodSums.EndCounterReading);
        // These values are texts already made for the report header, so the header must be read
        // before the rows are built; an unread one would give an empty or outdated text.
        case Value::SinceStartWork:
            return s_.reports.header.SinceStartVolWorkText;
        case Value::SinceStartStd:
            return s_.reports.header.SinceStartVolStdText;
        }
        return {};
    }

    const ViewerState &s_;
    QString periodWord_;
    QList<TotalsRow> rows_;
};

// Empties the kind's work table, making it when missing, and opens it.
tables::Table emptyWorkTable(WorkTables &work, char kind)
{
    // Creat returns a list of tables, of which the first is the one that the rows go into.
    const TableRef made = work.Creat(kind).front();
    return made.database.open(made.name);
}

// The value as the table holds it, as a number.
double storedNumber(const tables::Table &table)
{
    QString text = table.field(u"Value1").asString().trimmed();
    text.replace(format::decimalSeparator(), u'.');
    return text.toDouble();
}

} // namespace

QString TotalsPeriodWord(const ViewerState &state, bool rangeMode)
{
    // The range mode wins over the view's day mode, which is looked at only when the report covers
    // a single day or month.
    if (rangeMode)
        return state.texts.TxtForPeriod;
    return state.view.DayMode ? state.texts.TxtForDay : state.texts.TxtForMonth;
}

QString TotalsVolumeText(double volume, bool showInM3)
{
    // Only the format depends on the flag; nothing is converted, so the volume must already be in
    // the unit shown. 1234.56 prints as 1234.6 in m3 and 1.23456 as 1.2346 in thousands, both
    // padded to ten characters.
    return format::asprintf(showInM3 ? "%10.1f" : "%10.4f", volume);
}

QList<TotalsRow> NakRepRows(const ViewerState &state, bool rangeMode)
{
    const PipeContext &c = state.context;
    // Other device families get an empty list. NakRep still empties the work table then, so no
    // rows of an earlier pipe remain in it.
    if (c.DeviceFamily != FamilyCode::MireldaProtocol)
        return {};
    RowBuilder rows(state, TotalsPeriodWord(state, rangeMode));
    // Generation C is tested first, because its firmware 37 would otherwise fall through to
    // generation A. Firmware 37 on board 26 takes C, 37 on board 20 takes A with the rows from 36,
    // 35 takes A with the rows below 36, and 40 takes B.
    if (generationC(c)) {
        rows.add(kGenerationC);
    } else if (c.DataVersion >= 38) {
        rows.add(kGenerationB);
    } else {
        rows.add(kGenerationA);
        if (c.DataVersion >= 36)
            rows.add(kGenerationAFrom36);
        else
            rows.add(kGenerationABelow36);
    }
    return std::move(rows).rows();
}

QList<TotalsRow> NakRepOstrevRows(const ViewerState &state, bool rangeMode)
{
    // Unlike NakRepRows this tests neither device family nor firmware: the caller decides that the
    // pipe measures both directions.
    RowBuilder rows(state, TotalsPeriodWord(state, rangeMode));
    rows.add(kDirectReverse);
    return std::move(rows).rows();
}

QList<TotalsRow> SOURepRows(const ViewerState &state)
{
    // The period word may be empty, since the counter reading's caption does not contain it.
    RowBuilder rows(state, {});
    rows.add(kCounterOnly);
    return std::move(rows).rows();
}

QList<TotalsCVRow> NakRepCVRows(const ViewerState &state)
{
    const PeriodSums &p = state.periodSums;
    const bool inM3 = state.settings.ShowInM3;
    const QString none = QStringLiteral("-");
    const auto name = [&](const ThreeLanguageText &text) { return inLanguage(text, state.Language); };
    // The same four rows come out for every pipe, with "-" where a row has no figure. The slots of
    // AlarmTimeSums are read differently from the generation A rows: the power cut is slot 4 here
    // and slot 3 there, so the sums must come from the view that belongs to this table.
    return {
        {name({u"Все аварии", u"Всi аварii", u"All alarmes"}), TotalsVolumeText(p.AlarmVolStdSum, inM3),
         state.context.DpFlowmeter ? none : TotalsVolumeText(p.AlarmVolWorkSum, inM3),
         SecondsToHms(p.AlarmTimeSums[3])},
        {name({u"Отсутствие питания", u"Вiдсутнiсть живлення", u"Power cut"}), none, none,
         SecondsToHms(p.AlarmTimeSums[4])},
        {name({u"Переход на Qmin", u"Перехiд на Qmin", u"Jump to Qmin"}), none, none, SecondsToHms(p.AlarmTimeSums[5])},
        {name({u"Добавленный объем", u"Доданий об'ем", u"Added volume"}), none, none, none},
    };
}

double NormalModeVolumeOf(const ViewerState &state)
{
    // Takes the listed total as including the alarm volume: 103 listed with 3 in alarm leaves 100.
    return state.reports.ReportVolTotal - state.periodSums.AlarmVolStdSum;
}

void writeTotalsRows(WorkTables &work, const QList<TotalsRow> &rows, ReportWorkState &reports)
{
    // The table is emptied even when there are no rows to write, so a report cannot show the
    // totals of the pipe before.
    tables::Table table = emptyWorkTable(work, 'k');
    for (const TotalsRow &row : rows) {
        table.append();
        table.field(u"Field1").setString(row.Field1);
        table.field(u"Value1").setString(row.Value1);
        table.post();
        // The number is read back from the posted text, so the node sum adds up the rounded
        // figures as printed: 1.23456 thousand m3 adds 1.2346. The sums are not reset here, and
        // each call adds to what is there, so they must be cleared before a new node is begun.
        if (row.node == NodeSum::Full)
            reports.NodeVolFullSum += storedNumber(table);
        else if (row.node == NodeSum::Basic)
            reports.NodeVolBasicSum += storedNumber(table);
    }
}

void writeTotalsCVRows(WorkTables &work, const QList<TotalsCVRow> &rows)
{
    // The kind letter is case-sensitive: 'K' is the table with the alarm name, volume and duration
    // columns, while 'k' has the caption and value.
    tables::Table table = emptyWorkTable(work, 'K');
    for (const TotalsCVRow &row : rows) {
        table.append();
        table.field(u"NameAvar").setString(row.NameAvar);
        table.field(u"Vsu").setString(row.Vsu);
        table.field(u"Vru").setString(row.Vru);
        table.field(u"Dlit").setString(row.Dlit);
        table.post();
    }
}

void NakRep(ViewerState &state, WorkTables &work, bool rangeMode)
{
    // Kept in the report state as well, though the rows work the word out again from the same
    // arguments. Both must get the same rangeMode to agree.
    state.reports.TotalsPeriodWord = TotalsPeriodWord(state, rangeMode);
    writeTotalsRows(work, NakRepRows(state, rangeMode), state.reports);
}

void NakRepOstrev(ViewerState &state, WorkTables &work, bool rangeMode)
{
    state.reports.TotalsPeriodWord = TotalsPeriodWord(state, rangeMode);
    // Goes through the same writer as NakRep, so the direct volume adds to the node's basic sum
    // and the net volume to its full sum.
    writeTotalsRows(work, NakRepOstrevRows(state, rangeMode), state.reports);
}

void SOURep(ViewerState &state, WorkTables &work)
{
    // The counter row has no node tag, so the node sums stay as they were, and TotalsPeriodWord is
    // not touched either.
    writeTotalsRows(work, SOURepRows(state), state.reports);
}

void NakRepCV(ViewerState &state, WorkTables &work)
{
    // This table has no node rows, so neither node sum changes. The volume of normal operation is
    // left in the report state instead of being printed as a row.
    writeTotalsCVRows(work, NakRepCVRows(state));
    state.reports.NormalModeVolume = NormalModeVolumeOf(state);
}

} // namespace qm::viewer
