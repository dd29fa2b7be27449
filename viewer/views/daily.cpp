#include "viewer/views/daily.h"

#include "common/config/tarvenix.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/value.h"
#include "viewer/core/configchange.h"
#include "viewer/core/formatting.h"
#include "viewer/core/log.h"
#include "viewer/views/alarmsummarysums.h"
#include "viewer/views/chromviews.h"

#include <QDir>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qm::viewer {

namespace {

const QString kSutki = QStringLiteral("sutki");
const QString kSut38 = QStringLiteral("sut38");
const QString kAvar = QStringLiteral("Avar");
const QString kVmesh = QStringLiteral("Vmesh");
// The alarm code that sets no alarm mark.
constexpr int kUnmarkedAlarmCode = 149;

bool boardKeepsNewerDays(int board)
{
    return board == 21 || (board >= 26 && board <= 29);
}

bool isMirelda(const PipeContext &context)
{
    return context.DeviceFamily == FamilyCode::MireldaProtocol;
}

// One record of the daily table.
struct DailyRecord {
    // DAT as the table holds it, which a search compares with its bounds.
    tables::Value datStored;
    QDateTime dat, datEnd;
    double rasx = 0, davl = 0, temp = 0, perep = 0, plotn = 0;
    QString pp, pd, pt, pl, av, vm;
};

std::vector<DailyRecord> recordsOf(tables::Query &rows)
{
    std::vector<DailyRecord> records;
    for (bool more = rows.first(); more; more = rows.next()) {
        DailyRecord r{
            .datStored = rows.field("DAT").value(),
            .dat = rows.field("DAT").asDateTime(),
            .datEnd = rows.field("DAT_END").asDateTime(),
            .rasx = rows.field("RASX").asDouble(),
            .davl = rows.field("DAVL").asDouble(),
            .temp = rows.field("TEMP").asDouble(),
            .perep = rows.field("PEREP").asDouble(),
            .plotn = rows.field("PLOTN").asDouble(),
            .pp = rows.field("PP").asString(),
            .pd = rows.field("PD").asString(),
            .pt = rows.field("PT").asString(),
            .pl = rows.field("PL").asString(),
            .av = rows.field("Av").asString(),
            .vm = rows.field("Vm").asString(),
        };
        // A blank end (before 1970) is the start.
        if (!r.datEnd.isValid() || r.datEnd.date().year() < 1970)
            r.datEnd = r.dat;
        records.push_back(std::move(r));
    }
    return records;
}

// The values a row shows: the volume already in the shown unit, the others as stored.
struct RowValues {
    double volume = 0, pressure = 0, temperature = 0, dp = 0, density = 0;
};

// The alarm or intervention records of the period in date order. A row is marked
// by the first record in its interval; the walk goes on across the whole list, and
// a record that marked a row marks no further one.
class MarkWalk {
  public:
    void load(tables::Query &rows, bool withCode)
    {
        events_.clear();
        next_ = 0;
        for (bool more = rows.first(); more; more = rows.next())
            events_.push_back({rows.field("DAT").asDateTime(), withCode ? rows.field("T_Avar").asInt() : 0});
    }
    bool marks(const QDateTime &from, const QDateTime &to)
    {
        while (next_ < events_.size()) {
            const Event &event = events_[next_];
            if (event.dat > to)
                return false;
            ++next_;
            if (event.dat >= from && event.code != kUnmarkedAlarmCode)
                return true;
        }
        return false;
    }

  private:
    struct Event {
        QDateTime dat;
        int code;
    };
    std::vector<Event> events_;
    std::size_t next_ = 0;
};

tarvenix::Tarvenix tarvenixIni(const ViewerState &state)
{
    const QString dir = state.folders.IniDir;
    return tarvenix::Tarvenix(dir.isEmpty() ? tarvenix::locate()
                                            : QDir(dir).filePath(QLatin1String(tarvenix::kFileName)));
}

// DAT as a search binds it.
QByteArray boundText(const QDateTime &moment)
{
    const tables::Value bound = tables::parameterValue(moment);
    return bound.kind() == tables::Value::Kind::Text ? bound.textValue() : QByteArray();
}

// The records of a month as its search found them, from which the records of a day
// are taken as the day's own search would find them: by DAT compared with the day's
// bounds as texts. Only while every DAT is stored in the one form that the bounds
// take, whose texts sort as their times do, so that files and a table server agree.
class MonthRecords {
  public:
    MonthRecords() = default;
    MonthRecords(SqlFilter filter, std::vector<DailyRecord> records)
        : filter_(std::move(filter)), records_(std::move(records)),
          comparable_(std::all_of(records_.begin(), records_.end(), [](const DailyRecord &r) {
              return r.datStored.kind() == tables::Value::Kind::Text && boundText(r.dat) == r.datStored.textValue();
          }))
    {
        if (filter_.bounds()) {
            monthFrom_ = boundText(filter_.bounds()->from);
            monthTo_ = boundText(filter_.bounds()->to);
        }
    }

    bool empty() const { return records_.empty(); }

    // The records of a day, or of the month itself; none when the period is not
    // within the search or its records cannot be told here.
    std::vector<DailyRecord> of(const SqlFilter &day) const
    {
        if (!day.bounds() || day.pipeKey() != filter_.pipeKey() || day.line() != filter_.line() ||
            !day.conditions().isEmpty())
            return {};
        return of(boundText(day.bounds()->from), boundText(day.bounds()->to));
    }

    // The same for the pipe's records from `from` to `to`, as their filter binds them.
    std::vector<DailyRecord> of(const QByteArray &from, const QByteArray &to) const
    {
        if (!comparable_ || !filter_.bounds() || !filter_.conditions().isEmpty() || from.isEmpty() || to.isEmpty() ||
            monthFrom_.isEmpty() || monthTo_.isEmpty() || from < monthFrom_ || to > monthTo_)
            return {};
        std::vector<DailyRecord> records;
        for (const DailyRecord &record : records_) {
            const QByteArray &dat = record.datStored.textValue();
            if (dat >= from && dat < to)
                records.push_back(record);
        }
        return records;
    }

  private:
    SqlFilter filter_;
    std::vector<DailyRecord> records_;
    bool comparable_ = false;
    QByteArray monthFrom_, monthTo_; // the month's bounds as its search binds them
};

// The bounds of the searches of the days of a period, from a time of each day to a
// time of the next, as their filters bind them. Each is made once: a day that starts
// at the hour the day before ends starts where that day's bounds ended.
class DayBounds {
  public:
    DayBounds(QTime start, QTime end) : start_(start), end_(end) {}

    struct Texts {
        QByteArray from, to;
    };
    Texts of(QDate day)
    {
        Texts texts{day == endDay_ && start_ == end_ ? endText_ : boundText(QDateTime(day, start_)), {}};
        endDay_ = day.addDays(1);
        endText_ = boundText(QDateTime(endDay_, end_));
        texts.to = endText_;
        return texts;
    }

  private:
    QTime start_, end_;
    QDate endDay_;
    QByteArray endText_;
};

class DailyView {
  public:
    DailyView(ViewRun &run, ViewServices &services, const DailyDialogs &dialogs, const PipeStorage *storage)
        : run_(run), services_(services), dialogs_(dialogs), storage_(storage), state_(services.state),
          c_(services.state.context), t_(services.state.texts)
    {
    }

    void show()
    {
        if (state_.pipe.ObjectSelected)
            objectMode();
        else
            pipeMode();
    }

  private:
    bool inM3() const { return state_.settings.ShowInM3; }
    bool meterRun() const { return c_.MeterKind == 1; }
    bool densityColumn() const { return c_.DensityInputPresent || c_.CalorificForms; }
    bool userColumns() const { return c_.DeviceFamily == FamilyCode::Cosvari && state_.settings.ICsOption; }
    bool daySumming() const { return run_.checks().daySumming; }
    // Family 2 with records of firmware below 19, not summed by day: the row's times.
    bool beginEndColumns() const { return isMirelda(c_) && !daySumming() && c_.DataVersion < 19; }
    bool marksFromQueries() const { return c_.DataVersion < 25 || c_.DeviceFamily == FamilyCode::Cosvari; }
    int pipeKey() const { return state_.pipe.CurPipeId; }

    // The live table of the period's rows, once the period is set.
    QString tableOfPeriod() const
    {
        if (storage_)
            return storage_->liveTable('d', state_.view.PeriodStart.date()).value_or(kSutki);
        return kSutki;
    }

    // Stored Rasx to the shown unit, for a row of `rowDate`: the decoder's unit of
    // that date, a condensate run's as the view always scaled it (tonnes).
    double shownPerStored(QDate rowDate) const
    {
        const double thousands = inM3() ? 1000.0 : 1.0;
        if (c_.Condensate || !storage_)
            return thousands;
        const std::optional<double> m3 = storage_->cubicMetresPerStored('d', rowDate);
        if (!m3)
            return thousands;
        return inM3() ? *m3 : *m3 / 1000.0;
    }

    std::vector<DailyRecord> read(const QString &name, const SqlFilter &filter)
    {
        tables::Query rows = run_.search(name, filter);
        return recordsOf(rows);
    }

    // ---- columns

    void addColumns()
    {
        const QString &unit = c_.VolumeUnitText;
        run_.addColumn(t_.TxtDate, 80);
        if (userColumns()) {
            const tarvenix::Tarvenix ini = tarvenixIni(state_);
            const QString volume = ini.read(tarvenix::colnames::rasx);
            if (!volume.isEmpty()) {
                run_.addColumn(volume, kWidthFitCaption);
                state_.reports.ColNamesVolume = true;
            }
            run_.addColumn(ini.read(tarvenix::colnames::perepad), kWidthFitCaption);
            run_.addColumn(ini.read(tarvenix::colnames::davl), kWidthFitCaption);
            run_.addColumn(ini.read(tarvenix::colnames::temper), kWidthFitCaption);
            if (densityColumn())
                addDensityColumn(kWidthFitCaption);
        } else {
            if (beginEndColumns()) {
                run_.addColumn(t_.TxtBeginAbbr, 65);
                run_.addColumn(t_.TxtEndAbbr, 50);
            }
            addValueColumns(unit);
        }
        run_.addColumn(t_.TxtAlarmMark, 30);
        run_.addColumn(t_.TxtIntervMark, 30);
    }

    void addValueColumns(const QString &unit)
    {
        const QString pressure = t_.TxtAvgAbbr + t_.TxtPressAbbr;
        const QString temperature = t_.TxtAvgAbbr + t_.TxtTempAbbr;
        if (meterRun() && (c_.DensityInput == 2 || c_.Condensate)) {
            for (const QString &caption :
                 {t_.TxtMass + QStringLiteral(",t"), t_.TxtVolume + QStringLiteral(",m3"), pressure, temperature})
                run_.addColumn(caption, kWidthFitCaption);
            if (densityColumn())
                addDensityColumn(100);
        } else if (meterRun()) {
            run_.addColumn(QStringLiteral("V") + t_.TxtWorkCond + QStringLiteral(",") + unit, 65);
            run_.addColumn(QStringLiteral("V") + t_.TxtStdCond + QStringLiteral(",") + unit, 65);
            run_.addColumn(pressure, kWidthFitCaption);
            run_.addColumn(temperature, kWidthFitCaption);
            if (densityColumn())
                addDensityColumn(kWidthFitCaption);
        } else if (c_.DensityInput < 3) {
            for (const QString &caption :
                 {c_.QuantityWord + QStringLiteral(",") + unit, t_.TxtAvgAbbr + t_.TxtDpAbbr, pressure, temperature})
                run_.addColumn(caption, kWidthFitCaption);
            if (densityColumn())
                addDensityColumn(100);
        } else {
            run_.addColumn(t_.TxtMass + QStringLiteral(",") + unit, kWidthFitCaption);
            run_.addColumn(t_.TxtAvgAbbr + t_.TxtFlowRate + QStringLiteral(",") + c_.DpUnitText, kWidthFitCaption);
            if (c_.DensityInput == 4) {
                run_.addColumn(temperature, kWidthFitCaption);
                run_.addColumn(t_.TxtAvgAbbr + t_.TxtDensAbbr, kWidthFitCaption);
            }
        }
    }

    void addDensityColumn(int width)
    {
        run_.addColumn(t_.TxtAvgAbbr + (c_.DensityInputPresent ? t_.TxtDensity : t_.TxtHeatComb), width);
    }

    // ---- pipe mode

    void pipeMode()
    {
        addColumns();
        ReportWorkState &reports = state_.reports;
        reports.ObjVolTotal = reports.ObjVolWorkTotal = 0;
        reports.ReportVolTotal = 0;
        PeriodSums &sums = state_.periodSums;
        sums.AlarmVolStdSum = sums.AlarmVolWorkSum = sums.AlarmVolPlusSum = 0;
        sums.AlarmTimeSums = {};
        // A report must never print another pipe's or period's counter reading.
        sums.EndCounterReading = 0;
        state_.dailyAlarms.DailyRecordFound = true;
        state_.view.DayStartTime = state_.view.DayEndTime = c_.ContractHour;
        run_.setDailyPeriod();
        table_ = tableOfPeriod();
        run_.result().Label1 = run_.pipeTitle(t_.TxtDaily);
        if (state_.view.DayMode)
            dayMode();
        else
            monthMode();
    }

    SqlFilter periodFilter() const
    {
        return FilterPipeDays(pipeKey(), state_.view.PeriodStart.date(), state_.view.PeriodEnd.date(), run_.dayTimes());
    }

    void dayMode()
    {
        const SqlFilter filter = periodFilter();
        const std::vector<DailyRecord> records = read(table_, filter);
        // The marks of older data come from the day's own alarm and intervention records.
        loadMarks(filter);
        if (records.empty())
            return;
        if (daySumming() && int(c_.DeviceFamily) > 1) {
            FormatDailyRow(records.back(), summed(records));
            return;
        }
        for (const DailyRecord &record : records)
            FormatDailyRow(record, valuesOf(record));
    }

    void monthMode()
    {
        const int family = int(c_.DeviceFamily);
        const int month = state_.view.SelMonth;
        if (family >= 1 && family <= 3 && (month == 3 || month == 10))
            findContractHourOfClockChange();
        const SqlFilter filter = periodFilter();
        month_ = monthRecords(filter);
        if (month_.empty())
            return;
        addAlarmSums(filter);
        loadMarks(filter);
        dayLoop();
        addTotals();
    }

    // The month's records. The days of a device that keeps them by date are searched
    // from midnight: the month's search then starts at the first day's midnight, so
    // that day's search is answered from it, and the month's own records are those
    // from the contract hour on; where they cannot be told apart or there are none,
    // the month's own search finds them, as it would fall back to the month archive.
    MonthRecords monthRecords(const SqlFilter &filter)
    {
        const std::optional<FilterBounds> &bounds = filter.bounds();
        if (int(c_.DeviceFamily) <= 1 || !bounds || bounds->from.time() == QTime(0, 0))
            return MonthRecords(filter, read(table_, filter));
        const SqlFilter fromMidnight =
            FilterPipeDateTime(pipeKey(), QDateTime(bounds->from.date(), QTime(0, 0)), bounds->to);
        MonthRecords month(fromMidnight, read(table_, fromMidnight));
        if (!month.empty() && month.of(filter).empty())
            return MonthRecords(filter, read(table_, filter));
        return month;
    }

    // The hour the days start and end at in a month whose clock changes: from the
    // records of the period's first day.
    void findContractHourOfClockChange()
    {
        ViewPeriodState &view = state_.view;
        const std::vector<DailyRecord> period =
            read(table_, FilterPipeDates(pipeKey(), view.PeriodStart.date(), view.PeriodEnd.date()));
        if (period.empty())
            return;
        view.DayEndTime = QTime(period.back().datEnd.time().hour(), 0);
        const QDate firstDay = period.front().dat.date();
        const std::vector<DailyRecord> first = read(table_, FilterPipeDates(pipeKey(), firstDay, firstDay.addDays(1)));
        if (first.size() == 1) {
            view.DayStartTime = QTime(first.front().dat.time().hour(), 0);
            view.DayEndTime = QTime(first.front().datEnd.time().hour(), 0);
            return;
        }
        if (first.empty())
            return;
        EnteredContractHour &entered = state_.enteredContractHour;
        const bool known = entered.isFor(pipeKey(), view.SelYear, view.SelMonth);
        const int shown = known ? entered.hour : c_.ContractHour.hour();
        // A refresh asks nothing: a dialog at every refresh would stack them.
        if (view.RefreshRunning) {
            view.DayStartTime = QTime(shown, 0);
            return;
        }
        if (!dialogs_.askContractHour)
            return;
        if (const std::optional<int> hour = dialogs_.askContractHour(shown)) {
            view.DayStartTime = QTime(*hour, 0);
            entered = {pipeKey(), view.SelYear, view.SelMonth, *hour};
        }
    }

    void dayLoop()
    {
        const ViewPeriodState &view = state_.view;
        const bool tarvenixDays = int(c_.DeviceFamily) <= 1;
        const DayTimes times = run_.dayTimes();
        // A Tarvenix day from its start hour to the next day's end hour, others from midnight.
        DayBounds bounds = tarvenixDays ? DayBounds(times.dayStart, times.dayEnd) : DayBounds(QTime(0, 0), QTime(0, 0));
        const QDate last = view.PeriodEnd.addDays(-1).date();
        for (QDate day = view.PeriodStart.date(); day <= last; day = day.addDays(1)) {
            const std::vector<DailyRecord> records = dayRecords(bounds.of(day), [&] {
                return tarvenixDays ? FilterPipeDaysHours(pipeKey(), day, day.addDays(1), times)
                                    : FilterPipeDates(pipeKey(), day, day.addDays(1));
            });
            if (tarvenixDays) {
                if (!records.empty())
                    FormatDailyRow(records.front(), valuesOf(records.front()));
                continue;
            }
            if (records.empty())
                continue;
            if (daySumming() && c_.DataVersion < 19) {
                FormatDailyRow(records.front(), summed(records));
                continue;
            }
            for (const DailyRecord &record : records)
                FormatDailyRow(record, valuesOf(record));
        }
    }

    // The records of one day: the month's live records of the day when there are
    // any, as the day's own search would find them; else that search, which may
    // find the day in the month archive.
    std::vector<DailyRecord> dayRecords(const DayBounds::Texts &day, const std::function<SqlFilter()> &dayFilter)
    {
        if (!run_.fallback().readsCopy(table_)) {
            std::vector<DailyRecord> records = month_.of(day.from, day.to);
            if (!records.empty())
                return records;
        }
        return read(table_, dayFilter());
    }

    RowValues valuesOf(const DailyRecord &r) const
    {
        return {r.rasx * shownPerStored(r.dat.date()), r.davl, r.temp, r.perep, r.plotn};
    }

    // The records of one day as one row: the volumes summed, the rest averaged.
    RowValues summed(const std::vector<DailyRecord> &records) const
    {
        RowValues sum;
        for (const DailyRecord &record : records) {
            const RowValues values = valuesOf(record);
            sum.volume += values.volume;
            sum.pressure += values.pressure;
            sum.temperature += values.temperature;
            sum.dp += values.dp;
            sum.density += values.density;
        }
        const double count = double(records.size());
        sum.pressure /= count;
        sum.temperature /= count;
        sum.dp /= count;
        sum.density /= count;
        return sum;
    }

    // ---- period sums and marks

    bool liveTableExists(const QString &name) const { return services_.varpel.exists(name); }

    void addAlarmSums(const SqlFilter &filter)
    {
        const std::optional<AlarmSummaryTable> table = alarmSummaryTable();
        if (!table || !liveTableExists(tableName(*table)))
            return;
        PeriodSums &sums = state_.periodSums;
        tables::Query rows = run_.search(tableName(*table), filter);
        for (bool more = rows.first(); more; more = rows.next())
            addAlarmSummary(sums, *table, rows, inM3());
        if (*table == AlarmSummaryTable::Sutavar36 && rows.last())
            sums.EndCounterReading = sutavar36CounterReading(rows);
    }

    std::optional<AlarmSummaryTable> alarmSummaryTable() const
    {
        if (c_.DeviceFamily == FamilyCode::Cosvari)
            return AlarmSummaryTable::SutavarCS;
        if (isMirelda(c_) && c_.DataVersion > 35)
            return AlarmSummaryTable::Sutavar36;
        if (c_.NakEnabled)
            return AlarmSummaryTable::Sutavar;
        return std::nullopt;
    }

    void loadMarks(const SqlFilter &filter)
    {
        ReportWorkState &reports = state_.reports;
        if (liveTableExists(kAvar)) {
            tables::Query rows = run_.search(kAvar, filter);
            reports.NoAlarms = rows.eof();
            alarms_.load(rows, true);
        }
        if (liveTableExists(kVmesh)) {
            tables::Query rows = run_.search(kVmesh, filter);
            reports.NoInterventions = rows.eof();
            interventions_.load(rows, false);
        }
    }

    // ---- rows and totals

    // One daily record: a list row and a Sgraf record; its volume and working volume
    // go into the group totals in the shown unit.
    void FormatDailyRow(const DailyRecord &record, const RowValues &values)
    {
        QDateTime rowDate = record.dat;
        const QDateTime rowDateEnd = record.datEnd;
        const double divisor = c_.MeterReadingDivisor > 0 ? c_.MeterReadingDivisor : 1;
        const QString densityMark = c_.CalorificForms ? QStringLiteral(" ") : record.pl;
        ReportWorkState &reports = state_.reports;
        double work = values.dp / divisor;
        double volume = values.volume;
        QString caption;
        QStringList cells;
        cells.reserve(run_.result().columns.size());
        if (userColumns()) {
            caption = format::shortDateText(record.dat.date());
            if (reports.ColNamesVolume) {
                cells << format::asprintf(inM3() ? "%8.1f" : "%8.4f", volume);
                reports.ObjVolTotal += volume;
            }
            cells << format::followedBy(format::asprintf("%8.1f", record.perep / divisor), record.pp)
                  << format::followedBy(format::asprintf("%8.3f", record.davl), record.pd)
                  << format::followedBy(format::asprintf("%7.3f", record.temp), record.pt);
            if (densityColumn())
                cells << format::followedBy(format::asprintf("%8.4f", record.plotn), densityMark);
        } else {
            caption = DayMonthText(rowDate.date());
            if (beginEndColumns())
                cells << FormatHourMinuteColons(rowDate.time()) << FormatHourMinuteColons(rowDateEnd.time());
            if (meterRun()) {
                const int digits = c_.MeterDigitsText.trimmed().toInt() + (inM3() ? 0 : 3);
                if (inM3())
                    work *= 1000.0;
                cells << format::followedBy(
                             format::asprintf(QStringLiteral("%.%1f").arg(digits).toLatin1().constData(), work),
                             record.pp)
                      << format::asprintf(inM3() ? "%8.1f" : "%8.4f", volume);
            } else {
                cells << format::asprintf(inM3() ? "%8.1f" : "%8.4f", volume)
                      << format::followedBy(format::asprintf("%8.1f", work), record.pp);
            }
            reports.ObjVolTotal += volume;
            reports.ObjVolWorkTotal += work;
            if (c_.DensityInput < 3) {
                cells << format::followedBy(format::asprintf("%6.2f", values.pressure), record.pd)
                      << format::followedBy(format::asprintf("%6.2f", values.temperature), record.pt);
                if (densityColumn())
                    cells << format::followedBy(format::asprintf("%8.4f", values.density), densityMark);
            } else if (c_.DensityInput == 4) {
                cells << format::followedBy(format::asprintf("%7.2f", values.temperature), record.pt)
                      << format::followedBy(format::asprintf("%7.4f", values.density), record.pl);
            }
        }
        QString alarmMark, interventionMark;
        if (marksFromQueries()) {
            const QDateTime rowDayEnd = record.dat.addDays(1);
            alarmMark = alarms_.marks(record.dat, rowDayEnd) ? t_.TxtAlarmMark : QString();
            interventionMark = interventions_.marks(record.dat, rowDayEnd) ? t_.TxtIntervMark : QString();
            cells << (alarmMark.isEmpty() ? QStringLiteral(" ") : alarmMark);
            if (!interventionMark.isEmpty())
                cells << interventionMark;
        } else {
            alarmMark = record.av;
            interventionMark = record.vm;
            cells << alarmMark << interventionMark;
        }
        run_.addRow(caption, std::move(cells));
        // Summed by day, a record of the older firmware is dated by its gas day.
        if (isMirelda(c_) && daySumming() && c_.DataVersion < 19 &&
            rowDate.time().hour() < state_.view.DayStartTime.hour())
            rowDate = QDateTime(rowDate.date().addDays(-1), rowDate.time());
        run_.addGraphRow({.Dat = rowDate,
                          .DatE = rowDateEnd,
                          .Rasx = volume,
                          .Davl = values.pressure,
                          .Temp = values.temperature,
                          .Perep = work,
                          .Plotn = values.density,
                          .Pd = record.pd,
                          .Pt = record.pt,
                          .Pp = record.pp,
                          .Pl = densityMark,
                          .Av = alarmMark,
                          .Vm = interventionMark});
    }

    void addTotals()
    {
        ReportWorkState &reports = state_.reports;
        const QString unit = QStringLiteral(" (") + c_.VolumeUnitText + QStringLiteral(")");
        const QString volume = format::asprintf(inM3() ? "%8.1f" : "%8.3f", reports.ObjVolTotal);
        // Every column but the two marks.
        const int valueColumns = int(run_.result().columns.size()) - 3;
        run_.addSeparatorRow(valueColumns);
        QStringList cells;
        if (!userColumns() && beginEndColumns())
            cells << QStringLiteral(" ") << QStringLiteral(" ");
        if (meterRun())
            cells << format::asprintf(inM3() ? "%7.1f" : "%7.3f", reports.ObjVolWorkTotal);
        cells << volume << unit;
        run_.addRow(t_.TxtTotal, cells);
        run_.addSeparatorRow(valueColumns);
        reports.ReportVolTotal += reports.ObjVolTotal;
        run_.Summa(QStringLiteral("\t\t") + t_.TxtTotal + QStringLiteral("\t") + volume + unit);
    }

    // ---- object mode

    void objectMode()
    {
        QStringList tables;
        for (const QString &name : {kSutki, kSut38})
            if (liveTableExists(name))
                tables.append(name);
        run_.objectDays(t_.TxtDaily, tables, QStringLiteral("\t"));
    }

    ViewRun &run_;
    ViewServices &services_;
    const DailyDialogs &dialogs_;
    const PipeStorage *storage_;
    ViewerState &state_;
    const PipeContext &c_;
    const LangTexts &t_;
    MarkWalk alarms_;
    MarkWalk interventions_;
    // The month's records, read once for the days of a month.
    MonthRecords month_;
    QString table_;
};

} // namespace

std::optional<PipeStorage> pipeStorageOf(ViewServices &services, int pipeKey)
{
    if (!services.pipeStorages)
        return std::nullopt;
    try {
        PipeStorages storages = services.pipeStorages();
        if (const PipeStorage *storage = storages.of(pipeKey))
            return *storage;
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "pipe" << pipeKey << "storage not read:" << error.message();
    }
    return std::nullopt;
}

QDateTime startOfShownPeriod(const ViewerState &state, bool rangeChecked)
{
    const ViewPeriodState &view = state.view;
    if (view.DayMode)
        return QDateTime(QDate(view.SelYear, view.SelMonth, view.SelDay), QTime(0, 0));
    if (rangeChecked && !view.RangeNotAsked && !view.RefreshRunning && view.PeriodStart.isValid())
        return view.PeriodStart;
    return QDateTime(QDate(view.SelYear, view.SelMonth, 1), QTime(0, 0));
}

DailyHandOver dailyHandOver(const DailyDevice &device)
{
    if (device.family == FamilyCode::PelmarkController && !device.certificateFill)
        return DailyHandOver::Chromatograph;
    if (device.family != FamilyCode::MireldaProtocol)
        return DailyHandOver::ThisView;
    const int v = device.dataVersion;
    if (v >= 38 || device.ipServ || (v == 37 && (boardKeepsNewerDays(device.board) || device.b65)))
        return DailyHandOver::NewerFirmware;
    return DailyHandOver::ThisView;
}

void setFirmwareOfPeriod(ViewerState &state, const PipeStorage *storage, bool rangeChecked)
{
    PipeContext &c = state.context;
    state.periodTables = ParameterTables::live();
    if (!isMirelda(c))
        return;
    if (storage)
        c.DataVersion = storage->identity().firmware;
    const ConfigChange change{c.ConfigChangeDate, c.ConfigChangeHour, c.OldFirmwareVersion};
    const QDateTime start = startOfShownPeriod(state, rangeChecked);
    const QTime hour = c.ContractHour.isValid() ? c.ContractHour : QTime(0, 0);
    if (change.precedes(QDateTime(start.date(), hour))) {
        c.DataVersion = c.OldFirmwareVersion;
        state.periodTables = ParameterTables::older();
    }
}

ViewSpec DailySpec(const ViewerState &state)
{
    return {'d', kSutki, !state.view.DayMode};
}

void sytki(ViewRun &run, ViewServices &services, const DailyDialogs &dialogs, const PipeStorage *storage)
{
    DailyView(run, services, dialogs, storage).show();
}

void runDailyCommand(ViewServices &services, const ViewRoutines &routines, const DailyDialogs &dialogs)
{
    ViewerState &state = services.state;
    ViewSpec spec = DailySpec(state);
    std::optional<PipeStorage> storage;
    if (!state.pipe.ObjectSelected) {
        storage = pipeStorageOf(services, state.pipe.CurPipeId);
        const bool rangeChecked = services.checks && services.checks().range;
        setFirmwareOfPeriod(state, storage ? &*storage : nullptr, rangeChecked);
        const PipeContext &c = state.context;
        switch (dailyHandOver(
            {c.DeviceFamily, c.DataVersion, c.BoardModel, c.B65Flag, c.IpServ, state.reports.CertificateFill})) {
        case DailyHandOver::Chromatograph:
            enterChromatographView(state);
            routines.run(QString::fromLatin1(routine::Sytki23));
            return;
        case DailyHandOver::NewerFirmware:
            routines.run(QString::fromLatin1(routine::Sytki38));
            return;
        case DailyHandOver::ThisView:
            break;
        }
        if (storage)
            spec.liveTable = storage->liveTable('d', startOfShownPeriod(state, rangeChecked).date()).value_or(kSutki);
    }
    runView(services, spec, [&](ViewRun &run) { sytki(run, services, dialogs, storage ? &*storage : nullptr); });
}

void CertificateFill(ViewServices &services, const ViewRoutines &routines, const DailyDialogs &dialogs,
                     PipeIdentifier &identifier, int pipeKey)
{
    ViewerState &state = services.state;
    const PipeContext selected = state.context;
    const int selectedKey = state.pipe.CurPipeId;
    const bool objectSelected = state.pipe.ObjectSelected;
    const bool dayMode = state.view.DayMode;
    const bool certificateFill = state.reports.CertificateFill;
    state.pipe.CurPipeId = pipeKey;
    state.pipe.ObjectSelected = false;
    state.view.DayMode = false;
    state.reports.CertificateFill = true;
    const std::optional<PipeStorage> storage = pipeStorageOf(services, pipeKey);
    state.context.IpServ = storage && storage->ipServed();
    if (identifier.identify(state))
        runDailyCommand(services, routines, dialogs);
    state.context = selected;
    state.pipe.CurPipeId = selectedKey;
    state.pipe.ObjectSelected = objectSelected;
    state.view.DayMode = dayMode;
    state.reports.CertificateFill = certificateFill;
}

void registerDailyView(ViewRoutines &routines, ViewServices &services, DailyDialogs dialogs)
{
    routines.add(QString::fromLatin1(routine::sytki), [&services, &routines, dialogs = std::move(dialogs)] {
        runDailyCommand(services, routines, dialogs);
    });
}

} // namespace qm::viewer
