/*
 * Shows the daily alarm summaries of the selected pipe as a list and leaves totals and work tables
 * for the reports. DayAlarmes settles the device, its firmware and, for firmware from 38, the
 * period; the choice then names one view class, which runView drives through its fill(). Each
 * fill() settles the period and title first, then declares the columns, then searches its table
 * and adds a row per record, so the cells must follow the order of the columns. The views share
 * the viewer state: the totals there are set to zero before the search and grow row by row.
 */
#include "viewer/views/dailyalarmviews.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"
#include "viewer/core/log.h"
#include "viewer/core/period.h"
#include "viewer/views/alarmsituations.h"
#include "viewer/views/alarmsituationsearch.h"
#include "viewer/views/dailyalarmchoice.h"


#include <array>
#include <cmath>
#include <deque>

namespace qm::viewer {

namespace {

const ThreeLanguageText kRepeats{u" повт.", u" повт.", u" of repl."};
const ThreeLanguageText kFrozenValues{u"Замор. знач.", u"Замор. знач.", u"Frozen amnt"};
const ThreeLanguageText kAS{u"АС", u"АС", u"AS"};
// The leading space belongs to the text, because the column title joins it straight to the
// duration word. kAS has none: its callers add the space themselves or put the text inside
// brackets.
const ThreeLanguageText kMAS{u" МАС", u" МАС", u" MAS"};
const ThreeLanguageText kDpOnConstant{u"dP на константе", u"dP на константi", u"dP by const"};
const ThreeLanguageText kQvOnConstant{u"Qv на константе", u"Qv на константi", u"Qv by const"};
const ThreeLanguageText kAddedVolume{u"Vдоб,", u"Vдоб,", u"Vadd,"};
const ThreeLanguageText kCsAlarmSituations{u" ав. сит.", u" ав. сит.", u" al. sit."};
const ThreeLanguageText kCsPowerCut{u" откл. пит.", u" откл. пит.", u" power cut"};
const ThreeLanguageText kCsJumpDp{u"расч. на (dPmin,Pmin)", u"расч. на (dPmin,Pmin)", u" jump to (dPmin,Pmin)"};
const ThreeLanguageText kCsJumpQ{u" расч. на Qmin", u" расч. на Qmin", u" jump to Qmin"};
const ThreeLanguageText kProceduralSituations{u" метод. авар. сит.", u" метод. авар. сит.",
                                              u" Procedural alarm situat."};
const ThreeLanguageText kUnauthorisedConstant{u" пост. на несанкц конст", u" пост. на несанкц конст",
                                              u" Chang. by unauthor.const value"};

const QString kTenDashes = QStringLiteral("----------");
const QString kElevenDashes = QStringLiteral("-----------");
// Only listText of the firmware 38 view tests this bit, to give it a wording of its own in the
// list; the report lines take the general text of the bit.
constexpr int kConstantBit = 58;
// Used both for the columns and for the numbered fields AlarmTime1 to AlarmTime5 and their like,
// so it has to agree with the table and with the array of titles in addColumns.
constexpr int kSituationKinds = 5;

// The device's time of a situation: half seconds show as ".5".
QString situationTimeText(const QDateTime &moment)
{
    const QTime time = moment.time();
    return format::longTimeText(time) + (time.msec() != 0 ? QStringLiteral(".5") : QString());
}

// Pads each part to two digits, so 7, 5, 0 gives 07:05:00. The parts are printed as stored, with
// no carry from seconds to minutes.
QString hms(std::int32_t h, std::int32_t m, std::int32_t s)
{
    return format::asprintf("%.2d:%.2d:%.2d", h, m, s);
}

// What the four views share: access to the state, the title, the row search and the kept
// summaries. It holds references only, so the run and the services must outlive it; bodyOf builds
// a view for the length of one fill(). A derived fill() calls begin() before it builds a filter,
// because the filters read the period from the state.
class AlarmView {
  public:
    AlarmView(ViewRun &run, ViewServices &services) : run_(run), services_(services), state_(services.state) {}

  protected:
    const LangTexts &texts() const { return state_.texts; }
    const PipeContext &context() const { return state_.context; }
    QString inLang(const ThreeLanguageText &text) const { return inLanguage(text, state_.Language); }
    // A pipe that is not a dP flowmeter counts as a counter and gets the column of the working
    // volume. Where a column is added under this test, its cell must be added under the same test,
    // or the later cells move by one column.
    bool counter() const { return !context().DpFlowmeter; }
    bool showInM3() const { return state_.settings.ShowInM3; }
    AlarmSitPipe pipe() const { return {state_.pipe.CurPipeId, context().IpServ}; }

    // The period (a refresh asks no range) and the title.
    void begin()
    {
        // During a refresh the period already chosen is kept, so the user is not asked for the
        // range again.
        const bool range = run_.checks().range && !state_.view.RefreshRunning;
        MesDiap(state_, range, services_.dialogs);
        // The last decimal digit of the pipe's id is the line and the rest is the computer: id 123
        // is titled as computer N 12, line N 3.
        const int key = state_.pipe.CurPipeId;
        run_.result().Label1 = QStringLiteral(" ") + texts().TxtDaily + QStringLiteral(" ") + texts().TxtAlarmAdj +
                               QStringLiteral(" ") + state_.view.PeriodCaption + QStringLiteral(" ") +
                               texts().TxtCalcAbbr + QStringLiteral(" N ") + QString::number(key / 10) +
                               QStringLiteral(" ") + texts().TxtLineAbbr + QStringLiteral(" N ") +
                               QString::number(key % 10) + QStringLiteral(":\"") + context().CurPipeName +
                               QStringLiteral("\" ") + context().MediumText;
        state_.dailyAlarms.ViewCaptionText = run_.result().Label1;
    }

    // Valid only after begin(), since it takes both ends of the period from the state.
    SqlFilter daysFilter() const
    {
        return FilterPipeDays(state_.pipe.CurPipeId, state_.view.PeriodStart.date(), state_.view.PeriodEnd.date(),
                              run_.dayTimes());
    }

    // The pipe's rows of the period; none where the table cannot hold them.
    std::optional<tables::Query> rows(const QString &table, const SqlFilter &byKey)
    {
        // An empty filter means that this table cannot be searched for the pipe, and the caller
        // then gets no query at all. That differs from a query that finds no rows, so callers test
        // the optional before they step through it.
        const std::optional<SqlFilter> filter = PipeRowsFilter(services_.varpel, table, pipe(), byKey);
        if (!filter)
            return std::nullopt;
        return run_.search(table, *filter);
    }

    // Appends one record to the summaries, in the stored units, before any scaling for display.
    // withEnd must be false for a table whose rows are not read for Dat_End; the end then stays an
    // invalid QDateTime.
    void keepSummary(const tables::Query &row, bool withEnd)
    {
        DailyAlarmState &alarms = state_.dailyAlarms;
        const DayAlarmSummaryRow summary{
            .Dat = row.field("Dat").asDateTime(),
            .Dat_End = withEnd ? row.field("Dat_End").asDateTime() : QDateTime(),
            .AlarmS = row.field("AlarmS").asDouble(),
            .AlarmW = row.field("AlarmW").asDouble(),
            .AlarmTimeSum = row.field("AlarmTimeSum").asInt(),
            .AlarmTime1 = row.field("AlarmTime1").asInt(),
            .AlarmTime2 = row.field("AlarmTime2").asInt(),
        };
        alarms.summaries.append(summary);
        // Replaced on each call, not added up: after the loop it holds the three durations of the
        // last record.
        alarms.AlarmTimeSums = {summary.AlarmTimeSum, summary.AlarmTime1, summary.AlarmTime2};
    }

    ViewRun &run_;
    ViewServices &services_;
    ViewerState &state_;
};

// The summaries of firmware up to 35 (sutavar), volumes in thousands of m3.
class DayAlarmView : public AlarmView {
  public:
    using AlarmView::AlarmView;

    void fill()
    {
        state_.dailyAlarms.viewRan = DailyAlarmView::DayAlarm;
        // The summaries are appended to row by row, so without this a second run would add to the
        // rows of the first.
        state_.dailyAlarms.summaries.clear();
        begin();
        const QString unit = context().VolumeUnitText;
        run_.addColumn(texts().TxtDate, 60);
        run_.addColumn(texts().TxtBeginAbbr, 65);
        run_.addColumn(texts().TxtEndAbbr, 50);
        run_.addColumn(QStringLiteral("Vс,") + unit, 75);
        if (counter())
            run_.addColumn(QStringLiteral("Vp,") + unit, 75);
        run_.addColumn(texts().TxtDurationAbbr + QStringLiteral(" ") + inLang(kAS), 80);
        run_.addColumn(texts().TxtDurationAbbr + QStringLiteral(" ") + texts().TxtMeasAlarmSit, 80);
        run_.addColumn(texts().TxtDurationAbbr + inLang(kMAS), 80);
        std::optional<tables::Query> found = rows(QStringLiteral("sutavar"), daysFilter());
        ReportWorkState &reports = state_.reports;
        // Set to zero before the early return, so that a pipe without a usable filter leaves zero
        // totals and not those of the previous run.
        reports.ReportVolTotal = reports.ReportVolWorkTotal = 0;
        if (!found)
            return;
        // The table keeps thousands of m3: a stored 1.25 is shown and totalled as 1250 when m3 are
        // asked for, and as 1.25 thousand otherwise.
        const double scale = showInM3() ? 1000.0 : 1.0;
        for (bool more = found->first(); more; more = found->next()) {
            keepSummary(*found, true);
            // A reference into the list, good only until the next keepSummary, which may move the
            // elements.
            const DayAlarmSummaryRow &row = state_.dailyAlarms.summaries.last();
            reports.ReportVolTotal += row.AlarmS * scale;
            reports.ReportVolWorkTotal += row.AlarmW * scale;
            QStringList cells{HourMinuteText(row.Dat.time()), HourMinuteText(row.Dat_End.time()),
                              format::asprintf("%8.0f", row.AlarmS * scale)};
            if (counter())
                cells.append(format::asprintf("%8.0f", row.AlarmW * scale));
            cells << SecondsToHms(row.AlarmTimeSum) << SecondsToHms(row.AlarmTime1) << SecondsToHms(row.AlarmTime2);
            // The date goes in as the row's first column, so the cells begin with the second one.
            run_.addRow(DayMonthText(row.Dat.date()), cells);
        }
    }
};

// The summaries of family 3 (sutavarCS), volumes in m3.
class DayAlarmCSView : public AlarmView {
  public:
    using AlarmView::AlarmView;

    void fill()
    {
        state_.dailyAlarms.viewRan = DailyAlarmView::DayAlarmCS;
        state_.dailyAlarms.summaries.clear();
        begin();
        const QString unit = QStringLiteral(",") + context().VolumeUnitText;
        const QString duration = texts().TxtDurationAbbr;
        run_.addColumn(texts().TxtDate, 100);
        run_.addColumn(QStringLiteral("V") + texts().TxtStdCond + unit, kWidthFitCaption);
        if (counter()) {
            run_.addColumn(QStringLiteral("V") + texts().TxtWorkCond + unit, kWidthFitCaption);
            run_.addColumn(inLang(kAddedVolume) + context().VolumeUnitText, kWidthFitCaption);
        }
        run_.addColumn(duration + inLang(kCsAlarmSituations), kWidthFitCaption);
        run_.addColumn(duration + inLang(kCsPowerCut), kWidthFitCaption);
        // The third duration has a different title by kind of meter, but its value comes from the
        // same field, AlarmTime2.
        run_.addColumn(duration + inLang(context().DpFlowmeter ? kCsJumpDp : kCsJumpQ), kWidthFitCaption);
        // These rows are picked by calendar dates, without the day times that daysFilter passes
        // for the other tables.
        const SqlFilter byDates =
            FilterPipeDates(state_.pipe.CurPipeId, state_.view.PeriodStart.date(), state_.view.PeriodEnd.date());
        std::optional<tables::Query> found = rows(QStringLiteral("sutavarCS"), byDates);
        ReportWorkState &reports = state_.reports;
        reports.ReportVolTotal = reports.ReportVolWorkTotal = 0;
        if (!found)
            return;
        for (bool more = found->first(); more; more = found->next()) {
            // No end is asked for: this list has a single date column and no columns for begin and
            // end.
            keepSummary(*found, false);
            const DayAlarmSummaryRow &row = state_.dailyAlarms.summaries.last();
            // The stored volume is in m3 here, so the conversion goes through AlarmVolume and not
            // through the factor of 1000 used for sutavar. The totals add the converted values and
            // so are in the unit shown.
            const double standard = AlarmVolume(row.AlarmS, showInM3());
            const double working = AlarmVolume(row.AlarmW, showInM3());
            reports.ReportVolTotal += standard;
            reports.ReportVolWorkTotal += working;
            QStringList cells{format::asprintf("%8.3f", standard)};
            if (counter()) {
                // The added volume is shown for counters only and enters neither of the report
                // totals.
                cells << format::asprintf("%8.3f", working)
                      << format::asprintf("%8.3f", AlarmVolume(found->field("AlarmPlus").asDouble(), showInM3()));
            }
            cells << SecondsToHms(row.AlarmTimeSum) << SecondsToHms(row.AlarmTime1) << SecondsToHms(row.AlarmTime2);
            run_.addRow(format::shortDateText(row.Dat.date()), cells);
        }
    }
};

// The summaries of firmware 36 and 37 (sutavar36): five kinds of situation a day,
// volumes in thousands of m3; the rows also go as stored into the work table of
// kind 'L' for their report form.
class DayAlarm36View : public AlarmView {
  public:
    using AlarmView::AlarmView;

    // The order matters: the totals are cleared and the work table is created before the search,
    // because addRows opens that table and adds to those totals. The closing rows are added in any
    // case, so a period without records shows zero totals.
    void fill()
    {
        state_.dailyAlarms.viewRan = DailyAlarmView::DayAlarm36;
        begin();
        addColumns();
        DailyAlarmTotals &totals = state_.dailyAlarms.totals;
        totals.AlarmSitVolStdSum = totals.AlarmSitVolWorkSum = 0;
        WorkTables(services_.work.folder()).Creat('L');
        std::optional<tables::Query> found = rows(QStringLiteral("sutavar36"), daysFilter());
        if (found && !found->eof())
            addRows(*found);
        addTotals();
    }

  private:
    void addColumns()
    {
        const LangTexts &t = texts();
        const QString unit = context().VolumeUnitText;
        const QString as = inLang(kAS);
        run_.addColumn(t.TxtDate, 75);
        run_.addColumn(QStringLiteral("Q,") + t.TxtStdCond + unit, 80);
        if (counter())
            run_.addColumn(QStringLiteral("Q,") + t.TxtWorkCond + unit, 80);
        // The order of the titles is the numbering of the situations: the first goes with the
        // fields ending in 1, the last with those ending in 5. Moving an entry would put a title
        // over another kind's values.
        const std::array<std::pair<QString, int>, kSituationKinds> durations{{
            {QStringLiteral(" ") + t.TxtMeasAlarmSit, 200},
            {inLang(kProceduralSituations), 200},
            {t.TxtPowerCut, 140},
            {inLang(kUnauthorisedConstant), 230},
            {context().DpFlowmeter ? t.TxtLowPdP : t.TxtLowFlow, 260},
        }};
        // Four columns for each kind, in the order duration, begin, end, count; addRows writes its
        // cells in the same order.
        for (int k = 1; k <= kSituationKinds; ++k) {
            const QString kind = QStringLiteral("(") + as + QString::number(k) + QStringLiteral(")");
            const auto &[title, width] = durations[std::size_t(k - 1)];
            run_.addColumn(t.TxtDurationAbbr + title + kind, width);
            run_.addColumn(t.TxtBeginAbbr + kind, 70);
            run_.addColumn(t.TxtEndAbbr + kind, 70);
            run_.addColumn(t.TxtCount + kind, 85);
        }
    }

    void addRows(tables::Query &found)
    {
        tables::Table copy = services_.work.folder().open(QStringLiteral("DayAvar36"));
        // One transaction spans all the copied rows and is committed once, after the last of them.
        tables::Transaction transaction(copy);
        const double scale = showInM3() ? 1000.0 : 1.0;
        const char *const volume = showInM3() ? "%10.0f" : "%10.3f";
        DailyAlarmTotals &totals = state_.dailyAlarms.totals;
        for (bool more = found.first(); more; more = found.next()) {
            const double standard = found.field("AlarmS").asDouble() * scale;
            const double working = found.field("AlarmW").asDouble() * scale;
            totals.AlarmSitVolStdSum += standard;
            totals.AlarmSitVolWorkSum += working;
            QStringList cells{format::asprintf(volume, standard)};
            if (counter())
                cells.append(format::asprintf(volume, working));
            for (int k = 1; k <= kSituationKinds; ++k) {
                // Joins the name and the number of the kind, so hourS with k = 2 reads the field
                // hourS2.
                const auto field = [&](const char *name) {
                    return found.field(QLatin1String(name) + QString::number(k)).asInt();
                };
                // The fields with a trailing S before the number hold the begin of the situation,
                // those without it the end.
                cells << SecondsToHms(field("AlarmTime")) << hms(field("hourS"), field("minS"), field("secS"))
                      << hms(field("hour"), field("min"), field("sec")) << QString::number(field("nAlarmes"));
            }
            if (counter()) {
                // The counter reading is stored in two parts, the first in units of ten million: 3
                // and 1234567 give 31234567.
                const double total = found.field("QTotal10").asDouble() * 1e7 + found.field("QTotal").asDouble();
                cells.append(format::asprintf("%10.0f", total));
            }
            run_.addRow(format::shortDateText(found.field("Dat").asDateTime().date()), cells);
            // The copy takes the record as stored, so the scale applied to the cells above does
            // not reach the work table.
            copyRow(found, copy);
        }
        transaction.commit();
    }

    // The stored values under the copy's fields, which are the live table's but
    // QTotal10 and QTotal.
    static void copyRow(const tables::Query &found, tables::Table &copy)
    {
        copy.append();
        // Goes by the fields of the copy and looks each up by name in the found row. QTotal10 and
        // QTotal are thus left out without a test, while a field added to the copy must also exist
        // in sutavar36.
        for (int i = 0; i < copy.fieldCount(); ++i)
            copy.field(i).setVariant(found.field(copy.fields()[i].name).asVariant());
        copy.post();
    }

    void addTotals()
    {
        const DailyAlarmTotals &totals = state_.dailyAlarms.totals;
        // Taken from the columns already added, so it follows the kind of meter: a counter has 3 +
        // 5 * 4 = 23 columns and gets 20 cells of dashes after the first one, a dP flowmeter has
        // 22 and gets 19.
        const qsizetype dashCells = run_.result().columns.size() - 3;
        const char *const volume = showInM3() ? "%7.0f" : "%7.3f";
        run_.addRow(kElevenDashes, QStringList(dashCells, kTenDashes));
        QStringList cells{format::asprintf(volume, totals.AlarmSitVolStdSum)};
        if (context().MeterKind == 1)
            cells.append(format::asprintf(volume, totals.AlarmSitVolWorkSum));
        cells.append(QStringLiteral(" (") + context().VolumeUnitText + QStringLiteral(")"));
        run_.addRow(texts().TxtTotal, cells);
        run_.addRow(kTenDashes, QStringList(dashCells, kTenDashes));
    }
};

// The frozen sensor values of a situation record, zDP, zP, zT and zDe, each used
// once in this order.
class FrozenValues {
  public:
    // Queues the values that are present, each with its index, so that the right prefix is still
    // known when others are missing: with zDP null and zP and zT set, the queue starts with index
    // 1. The mask serves only to pick the prefix of index 0.
    FrozenValues(const tables::Query &row, std::uint64_t mask, bool dpFlowmeter)
    {
        static const char *const kFields[] = {"zDP", "zP", "zT", "zDe"};
        for (int index = 0; index < 4; ++index) {
            const tables::ConstField field = row.field(kFields[index]);
            if (!field.isNull() && present(field.asDouble()))
                values_.push_back({index, field.asDouble()});
        }
        const auto has = [mask](int bit) { return (mask >> bit) & 1U; };
        // On a dP flowmeter any one of these four bits means that zDP is labelled as a flow value
        // and not as a pressure drop.
        flowValue_ = dpFlowmeter && (has(0) || has(38) || has(39) || has(50));
        dpFlowmeter_ = dpFlowmeter;
        // On a counter, bit 39 alone changes the label of zDP, from Qv to Kc.
        compressibility_ = !dpFlowmeter && has(39);
    }

    bool empty() const { return values_.empty(); }

    // The next value as the list shows it; the record's first row writes "Qс="
    // with a Cyrillic letter, its other rows with a Latin one.
    QString nextForList(bool firstRow)
    {
        const auto [index, value] = take();
        QString prefix = prefixOf(index);
        // Only index 0 has two spellings; the prefixes of the other values are the same in every
        // row.
        if (index == 0 && flowValue_ && !firstRow)
            prefix = QStringLiteral("Qc=");
        return prefix + format::asprintf("%8.4f", value);
    }

    QString nextForReport()
    {
        const auto [index, value] = take();
        return prefixOf(index) + QStringLiteral(" ") + format::asprintf("%.3f", value);
    }

  private:
    // 1e50 marks a value the device did not freeze.
    static bool present(double value) { return !(std::fabs(value) > 1e50 || std::fabs(value - 1e50) <= 0.001); }

    // Removes the value it returns. The queue must not be empty, since front() on an empty deque
    // is undefined, so callers ask empty() first.
    std::pair<int, double> take()
    {
        const std::pair<int, double> value = values_.front();
        values_.pop_front();
        return value;
    }

    QString prefixOf(int index) const
    {
        switch (index) {
        case 0:
            if (dpFlowmeter_)
                return flowValue_ ? QStringLiteral("Qс=") : QStringLiteral("dP=");
            return compressibility_ ? QStringLiteral("Kc=") : QStringLiteral("Qv=");
        case 1:
            return QStringLiteral("Р =");
        case 2:
            return QStringLiteral("Т =");
        default:
            return QStringLiteral("De=");
        }
    }

    std::deque<std::pair<int, double>> values_;
    bool flowValue_ = false;
    bool dpFlowmeter_ = true;
    bool compressibility_ = false;
};

// The situations of newer firmware (sutavar38): one record per situation with its
// mask, frozen values and volumes in m3; the lines of StrAvSit for its report.
class DayAlarm38View : public AlarmView {
  public:
    using AlarmView::AlarmView;

    // Each record is written twice: as lines of StrAvSit for the report and as rows of the list.
    // The totals are added up in addLines only, so it has to run for every record even though the
    // list does not need it.
    void fill()
    {
        DailyAlarmState &alarms = state_.dailyAlarms;
        alarms.viewRan = DailyAlarmView::DayAlarm38;
        begin();
        addColumns();
        alarms.totals.AlarmSitDurationSum = alarms.totals.AlarmSitVolStdSum = alarms.totals.AlarmSitVolWorkSum = 0;
        state_.reports.ReportVolTotal = state_.reports.ReportVolWorkTotal = 0;
        const AlarmSitDays days{state_.view.PeriodStart.date(), state_.view.PeriodEnd.date(), DayEnd::ContractHour,
                                run_.dayTimes()};
        // The filter is already made for sutavar38, so the search goes straight to the run and not
        // through rows().
        const std::optional<SqlFilter> filter = AlarmSitFilter(services_.varpel, pipe(), days);
        std::optional<tables::Query> found;
        if (filter)
            found = run_.search(kSutavar38, *filter);
        // Covers both a missing filter and a search without records. It is set before the return
        // below, so the flag is fresh in either case.
        alarms.NoDailyAlarms = !found || found->eof();
        // Created before the early return, so an empty period goes through this step too.
        WorkTables(services_.work.folder()).Creat('i');
        if (alarms.NoDailyAlarms)
            return;
        tables::Table lines = services_.work.folder().open(QStringLiteral("StrAvSit"));
        tables::Transaction transaction(lines);
        // Numbers the records from 0; all the lines of one record carry the same number in nSitAv,
        // which holds them together in the report.
        int n = 0;
        for (bool more = found->first(); more; more = found->next(), ++n) {
            // Unsigned, so that the shifts in the bit tests bring in zeros even when the top bit
            // is set.
            const std::uint64_t mask = static_cast<std::uint64_t>(found->field("AlarmSit").asInt64());
            FrozenValues forReport(*found, mask, context().DpFlowmeter);
            addLines(lines, *found, mask, n, forReport);
            // A second queue is needed because addLines has already taken values out of the first
            // one.
            FrozenValues forList(*found, mask, context().DpFlowmeter);
            addRows(*found, mask, forList);
        }
        transaction.commit();
    }

  private:
    AlarmSitOptions options() const { return {texts(), context().DpFlowmeter, context().CalcAlgorithm, showInM3()}; }

    void addColumns()
    {
        const LangTexts &t = texts();
        const QString unit = QStringLiteral(",") + context().VolumeUnitText;
        run_.addColumn(t.TxtDate, 50);
        run_.addColumn(t.TxtBeginAbbr, kWidthFitContents);
        // A pipe read over the network server has no end column; addRows leaves out the cell under
        // the same test.
        if (!context().IpServ)
            run_.addColumn(t.TxtEndAbbr, kWidthFitContents);
        run_.addColumn(t.TxtCount + inLang(kRepeats), kWidthFitCaption);
        run_.addColumn(t.TxtAlarmSituations, kWidthFitContents);
        run_.addColumn(inLang(kFrozenValues), kWidthFitContents);
        run_.addColumn(t.TxtDurationAbbr + QStringLiteral(" ") + inLang(kAS), kWidthFitContents);
        if (counter())
            run_.addColumn(t.TxtVolumeCap + t.TxtWorkCond + unit, kWidthFitCaption);
        run_.addColumn(t.TxtVolumeCap + t.TxtStdCond + unit, kWidthFitCaption);
    }

    // Lists the set bits in rising order, which is the order of the texts in both the report and
    // the list: mask 41 (32 + 8 + 1) gives 0, 3, 5. Bits above kLastSituationBit are ignored.
    static std::vector<int> setBits(std::uint64_t mask)
    {
        std::vector<int> bits;
        for (int bit = 0; bit <= kLastSituationBit; ++bit) {
            if ((mask >> bit) & 1U)
                bits.push_back(bit);
        }
        return bits;
    }

    // One line per set bit (no grouping here); the first carries the record's times,
    // duration and volumes, the others -1.0 as volumes, each the next frozen value.
    void addLines(tables::Table &lines, const tables::Query &row, std::uint64_t mask, int n, FrozenValues &frozen)
    {
        DailyAlarmTotals &totals = state_.dailyAlarms.totals;
        // Starts a line but does not post it, so the caller can still set the volumes; each use
        // must end in post(). A null text leaves AvSit unset, and one frozen value is used up if
        // there is one.
        const auto append = [&](const QString &text) {
            lines.append();
            if (!text.isNull())
                lines.field("AvSit").setString(text);
            lines.field("nSitAv").setInt(n);
            if (!frozen.empty())
                lines.field("Zamor").setString(frozen.nextForReport());
        };
        bool first = true;
        for (const int bit : setBits(mask)) {
            append(AlarmSitBitText(bit, options(), BitGroups::Ignored));
            // The durations and volumes belong to the whole record, so they are written and
            // totalled once, with its first bit. A record whose mask has no bits gives no line and
            // adds nothing to the totals.
            if (first) {
                const double dlit = row.field("Dlit").asDouble();
                const double qsu = AlarmVolume(row.field("Qsu").asDouble(), showInM3());
                const double qru = AlarmVolume(row.field("Qru").asDouble(), showInM3());
                lines.field("Dat").setDateTime(row.field("Dat").asDateTime());
                lines.field("DatEnd").setDateTime(row.field("TimEnd").asDateTime());
                lines.field("Dlit").setString(SecondsToHmsHalf(dlit));
                lines.field("Qsu").setDouble(qsu);
                lines.field("Qru").setDouble(qru);
                lines.field("nSit").setInt64(row.field("nAlarmes").asInt64());
                totals.AlarmSitDurationSum += dlit;
                totals.AlarmSitVolStdSum += qsu;
                totals.AlarmSitVolWorkSum += qru;
                lines.post();
                first = false;
                continue;
            }
            lines.field("Qsu").setDouble(-1.0);
            lines.field("Qru").setDouble(-1.0);
            lines.post();
            // Gives a further value a line without text. With two bits and three values, the first
            // line takes value 1, the second value 2 and this one value 3.
            if (!frozen.empty()) {
                append(QString());
                lines.field("Qsu").setDouble(-1.0);
                lines.field("Qru").setDouble(-1.0);
                lines.post();
            }
        }
    }

    QString listText(int bit) const
    {
        if (bit == kConstantBit)
            return inLang(context().DpFlowmeter ? kDpOnConstant : kQvOnConstant);
        return AlarmSitBitText(bit, options(), BitGroups::Ignored);
    }

    // The record's rows: the first with every column, one more per further bit and
    // one for a frozen value left over, then an empty row.
    void addRows(const tables::Query &row, std::uint64_t mask, FrozenValues &frozen)
    {
        const std::vector<int> bits = setBits(mask);
        const QDateTime start = row.field("Dat").asDateTime();
        QStringList cells{situationTimeText(start)};
        if (!context().IpServ)
            cells.append(situationTimeText(row.field("TimEnd").asDateTime()));
        cells.append(QString::number(row.field("nAlarmes").asInt64()));
        // The number of cells before the text: 3 with an end time (begin, end, count), 2 without.
        // The rows below pad by it, so it must be taken exactly here, before the text is appended.
        const qsizetype textCell = cells.size();
        // A record without bits still gets its row, with an empty text, so its times and volumes
        // are listed.
        cells.append(bits.empty() ? QString() : listText(bits.front()));
        cells.append(frozen.empty() ? QString() : frozen.nextForList(true));
        cells.append(SecondsToHmsHalf(row.field("Dlit").asDouble()));
        if (counter())
            cells.append(format::asprintf("%8.4f", AlarmVolume(row.field("Qru").asDouble(), showInM3())));
        cells.append(format::asprintf("%8.4f", AlarmVolume(row.field("Qsu").asDouble(), showInM3())));
        run_.addRow(DayMonthText(start.date()), cells);
        // Starts at 1 because the first bit is in the row above; with no bits or one, the loop
        // does not run.
        for (std::size_t i = 1; i < bits.size(); ++i) {
            QStringList further(textCell, QString());
            further.append(listText(bits[i]));
            if (!frozen.empty())
                further.append(frozen.nextForList(false));
            run_.addRow(QString(), further);
        }
        if (!frozen.empty()) {
            // One more empty cell than above, to pass over the text column and reach that of the
            // frozen values.
            QStringList leftOver(textCell + 1, QString());
            leftOver.append(frozen.nextForList(false));
            run_.addRow(QString(), leftOver);
        }
        run_.addRow(QString());
    }
};

// The family and the archive version from the pipe's ident row, as the view menu
// reads them.
void readDevice(ViewServices &services)
{
    ViewerState &state = services.state;
    PipeContext &context = state.context;
    // The ident row is looked up by computer for a network pipe and by the full id otherwise: id
    // 123 looks for 12 in the first case and 123 in the second.
    const int key = context.IpServ ? state.pipe.CurPipeId / 10 : state.pipe.CurPipeId;
    try {
        if (!services.varpel.exists(QStringLiteral("ident")))
            return;
        tables::Table ident = services.varpel.open(QStringLiteral("ident"));
        // With no such row the family and the version in the context stay as they were; the same
        // holds after a table error, which is only logged.
        if (!ident.locate("N_QorNit", key))
            return;
        const IdentDevice device =
            identDevice(ident.field("TypeTV").asInt(), ident.field("TypDan").asInt(), ident.field("NPlat").asInt());
        context.DeviceFamily = FamilyCode(device.family);
        context.DataVersion = device.dataVersion;
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the ident row of" << key << "is not read:" << error.message();
    }
}

template <typename View> ViewBody bodyOf(ViewServices &services)
{
    // The view lives for one call of the body, so nothing in it carries over between runs. The
    // services are captured by reference and must outlive the body.
    return [&services](ViewRun &run) { View(run, services).fill(); };
}

void runAlarmView(ViewServices &services, DailyAlarmView view)
{
    ViewerState &state = services.state;
    const ViewSpec spec{.kind = 'L',
                        .liveTable = DailyAlarmTable(view),
                        .reportMenus = view == DailyAlarmView::DayAlarm38,
                        .graphMenus = false,
                        .opens = view == DailyAlarmView::DayAlarm36 ? ListOpens::AtTop : ListOpens::AtEnd};
    switch (view) {
    case DailyAlarmView::DayAlarm:
        runView(services, spec, bodyOf<DayAlarmView>(services));
        break;
    case DailyAlarmView::DayAlarm36:
        runView(services, spec, bodyOf<DayAlarm36View>(services));
        break;
    case DailyAlarmView::DayAlarm38:
        // Set before the run, whether or not the period turns out to have records.
        state.dailyAlarms.DailyRecordFound = true;
        runView(services, spec, bodyOf<DayAlarm38View>(services));
        break;
    case DailyAlarmView::DayAlarmCS:
        runView(services, spec, bodyOf<DayAlarmCSView>(services));
        break;
    case DailyAlarmView::None:
        // No daily alarm archive on this family: the list says so rather than keep
        // what another pipe showed.
        runView(services, spec, [](ViewRun &) {});
        break;
    }
    // Over a missing table the view is only titled: it filled nothing to print.
    if (view != DailyAlarmView::None && !services.varpel.exists(spec.liveTable))
        state.dailyAlarms.viewRan = DailyAlarmView::None;
}

} // namespace

// Settles which firmware wrote the records before it chooses a view, because the choice depends on
// the period as well as on the device. For a pipe with firmware 38 now, 36 before a change on the
// 10th, a period that starts on the 1st is shown by the firmware 36 view.
void DayAlarmes(ViewServices &services)
{
    ViewerState &state = services.state;
    PipeContext &context = state.context;
    // Cleared first; the fill() of the view that runs sets it again.
    state.dailyAlarms.viewRan = DailyAlarmView::None;
    if (context.DeviceFamily == FamilyCode::MireldaProtocol) {
        readDevice(services);
        if (context.DataVersion >= 38) {
            // The checks are a callable that may be unset, so it is tested before the call.
            const bool range = services.checks && services.checks().range && !state.view.RefreshRunning;
            // Must come before FirmwareOfPeriod, which reads the start of the period that is
            // settled here.
            MesDiap(state, range, services.dialogs);
            // Overwrites the version in the context, so code that reads it later sees the firmware
            // of the period. The next call starts from the ident row again through readDevice.
            context.DataVersion = FirmwareOfPeriod(context, context.DataVersion, state.view.PeriodStart);
        }
    }
    const DailyAlarmDevice device{context.DeviceFamily, context.DataVersion, context.BoardModel, context.IpServ};
    runAlarmView(services, ChooseDailyAlarmView(device));
}

void registerDailyAlarmViews(ViewRoutines &routines, ViewServices &services)
{
    // The routine keeps a reference to the services, which must therefore live as long as the
    // routines can be run.
    routines.add(QString::fromLatin1(routine::DayAlarmes), [&services] { DayAlarmes(services); });
}

} // namespace qm::viewer
