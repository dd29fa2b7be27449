/*
 * Lists a pipe's daily records with their graph rows, and adds alarm sums and a total row when a
 * month or range is shown; a selected object goes to the frame's own day listing. Sytki38 picks
 * the table, restores it from the reserve if need be, and runs a Daily38View inside runView. The
 * view turns the pipe context into an ordered set of columns, reads the records by date and fills
 * every row by walking those columns. Totals gather in ViewerState, which outlives the view, so
 * they are cleared before the first row is formatted.
 */
#include "viewer/views/daily38.h"

#include "common/language.h"
#include "platform/format/printf.h"
#include "viewer/core/formatting.h"
#include "viewer/core/tablecare.h"
#include "viewer/views/alarmsituationsearch.h"
#include "viewer/views/alarmsummarysums.h"
#include "viewer/views/daily.h"

#include <optional>
#include <vector>

namespace qm::viewer {

namespace {

const QString kSutki = QStringLiteral("sutki");
const QString kSut38 = QStringLiteral("sut38");

// The captions this view has of its own.
constexpr ThreeLanguageText kReverse{u"Обратн.", u"Обратн.", u"Revers "};
// Only the English text ends in a space: it is joined directly to the volume word, while the other
// two end in a point.
constexpr ThreeLanguageText kAlarm{u"Авар.", u"Авар.", u"Alarm "};
constexpr ThreeLanguageText kAlarmEnergy{u"Энергия при ав.сит, МДж", u"Енергiя при ав.сит, МДж",
                                         u"Energy with alarmes, Mj"};
// The duration texts start with a space because they follow TxtDurationAbbr directly.
constexpr ThreeLanguageText kDuration{u" ав.сит.,ч:м:с", u" ав.сит.,г:х:с", u" al.sit.,h:m:s"};
constexpr ThreeLanguageText kMeterDuration1{u" ав.сит.Р<Pmin(T>Tmax),ч:м:с", u" ав.сит.Р<Pmin(T>Tmax),г:х:с",
                                            u" al.sit.Р<Pmin(T>Tmax),h:m:s"};
constexpr ThreeLanguageText kOrificeDuration1{u" ав.сит.dPотс<dP<dPmin(Р<Pmin)(T>Tmax),ч:м:с",
                                              u" ав.сит.dPотс<dP<dPmin(Р<Pmin)(T>Tmax),г:х:с",
                                              u" al.sit.dPотс<dP<dPmin(Р<Pmin)(T>Tmax),h:m:s"};
constexpr ThreeLanguageText kCounterEnd{u"Показание сч. кон.", u"Показання лiч. кiн.", u"Gasmeter reading end"};
constexpr ThreeLanguageText kCounterBegin{u"Показание сч. нач.", u"Показання лiч. поч.", u"Gasmeter reading beg."};

// Both ends count: 26 and 29 are in, 25 and 30 are not. The answer decides which context flags
// rule the density and alarm columns, and whether addBoardColumns runs.
bool onBoards26To29(const PipeContext &c)
{
    return c.BoardModel >= 26 && c.BoardModel <= 29;
}

// What a column shows; each row and the total row fill their cells by it.
enum class Cell {
    Time,
    Work,        // a meter run's working volume (or mass)
    Volume,      // the standard volume (or mass)
    Dp,          // the differential pressure or flow rate of other runs
    Pressure,
    Temperature,
    Density,
    MassTemperature, // density input 4
    MassDensity,
    AlarmWork,
    AlarmStd,
    // Filled from the same record field as EnergyAv. On boards 26 to 29 a run can have both
    // columns.
    AlarmEnergy,
    Duration,
    Duration1,
    CounterEnd,
    Heating,
    Energy,
    EnergyAv,
    CounterBegin,
    QsuEnd,
    QsuAvEnd,
    EnergyEnd,
    EnergyAvEnd,
    // The two marks must stay last, because addTotals leaves the last two columns out of its
    // separator rows.
    AlarmMark,
    InterventionMark,
};

// The order of these in the view is the order of the captions and of the cells in each row.
struct Column {
    Cell cell;
    QString caption;
};

// One record of the daily table; a blank field is none.
struct Daily38Record {
    QDateTime dat, datEnd;
    // perep has two meanings: the working volume of a meter run, or the differential pressure or
    // flow rate of another run. valuesOf and cellOf treat it accordingly.
    std::optional<double> rasx, davl, temp, perep, plotn;
    // The durations are in seconds. The counter reading is split in two: schN counts tens of
    // thousands and schF holds the rest.
    std::optional<double> qsu, qru, dlitAv, dlitAv1, schN, schF, schBeg;
    std::optional<double> teplo, energy, energyAv, qsuEnd, qsuAvEnd, energyEnd, energyAvEnd;
    // Marks that cellOf appends to the value beside them, such as pp after perep and pd after the
    // pressure; av and vm fill columns of their own.
    QString pp, pd, pt, pl, av, vm;
    // The factor that turns the stored Rasx into m3.
    double m3PerStored = 1;

    // The counter reading R at the end of the day; none when the record has no
    // counter fields.
    std::optional<double> counterReading() const
    {
        // Only when both parts are blank is there no reading; one blank part counts as zero.
        if (!schN && !schF)
            return std::nullopt;
        // With schN 12 and schF 3456.7 the reading is 123456.7.
        return schN.value_or(0) * 10000.0 + schF.value_or(0);
    }
};

// A column the table lacks and a null field both give nothing, so one record type serves tables
// with different columns.
std::optional<double> numberOf(const tables::Query &rows, const char *name)
{
    const int column = rows.columnIndex(QLatin1String(name));
    if (column < 0 || rows.field(column).isNull())
        return std::nullopt;
    return rows.field(column).asDouble();
}

// A column the table lacks gives an empty text, which adds nothing when it is appended to a cell
// as a mark.
QString textOf(const tables::Query &rows, const char *name)
{
    const int column = rows.columnIndex(QLatin1String(name));
    return column < 0 ? QString() : rows.field(column).asString();
}

// m3PerStored keeps its default of 1 here; read() sets it afterwards, since the factor comes from
// the pipe's storage and not from the row.
Daily38Record recordOf(const tables::Query &rows)
{
    return {.dat = rows.field("DAT").asDateTime(),
            .datEnd = rows.field("DAT_END").asDateTime(),
            .rasx = numberOf(rows, "RASX"),
            .davl = numberOf(rows, "DAVL"),
            .temp = numberOf(rows, "TEMP"),
            .perep = numberOf(rows, "PEREP"),
            .plotn = numberOf(rows, "PLOTN"),
            .qsu = numberOf(rows, "Qsu"),
            .qru = numberOf(rows, "Qru"),
            .dlitAv = numberOf(rows, "DlitAv"),
            .dlitAv1 = numberOf(rows, "DlitAv1"),
            .schN = numberOf(rows, "SchN"),
            .schF = numberOf(rows, "SchF"),
            .schBeg = numberOf(rows, "SchBeg"),
            .teplo = numberOf(rows, "Teplo"),
            .energy = numberOf(rows, "Energy"),
            .energyAv = numberOf(rows, "EnergyAv"),
            .qsuEnd = numberOf(rows, "QsuEnd"),
            .qsuAvEnd = numberOf(rows, "QsuAvEnd"),
            .energyEnd = numberOf(rows, "EnergyEnd"),
            .energyAvEnd = numberOf(rows, "EnergyAvEnd"),
            .pp = textOf(rows, "PP"),
            .pd = textOf(rows, "PD"),
            .pt = textOf(rows, "PT"),
            .pl = textOf(rows, "PL"),
            .av = textOf(rows, "Av"),
            .vm = textOf(rows, "Vm")};
}

// The format must take exactly one double. A blank value gives an empty cell, so the operator can
// tell it from a measured zero.
QString number(const char *format, const std::optional<double> &value)
{
    return value ? format::asprintf(format, *value) : QString();
}

// Three decimals build the format "%.3f". The bytes behind constData() live only to the end of
// this expression, so the pointer must not be kept in a variable.
QString withDecimals(int decimals, const std::optional<double> &value)
{
    return value ? format::asprintf(QStringLiteral("%.%1f").arg(decimals).toLatin1().constData(), *value) : QString();
}

// A blank stays blank and does not become zero, so number() and withDecimals() still leave the
// cell empty.
std::optional<double> scaled(const std::optional<double> &value, double factor)
{
    return value ? std::optional<double>(*value * factor) : std::nullopt;
}

// Made for one run: it keeps references to the run and its state and a bare pointer to the
// storage, so it must not outlive any of them.
class Daily38View {
  public:
    Daily38View(ViewRun &run, const PipeStorage *storage, const QString &table)
        : run_(run), storage_(storage), table_(table), state_(run.state()), c_(state_.context), t_(state_.texts)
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
    bool board26() const { return onBoards26To29(c_); }
    int pipeKey() const { return state_.pipe.CurPipeId; }
    // Blank or non-numeric text converts to 0, and the counter readings are then shown without
    // decimals.
    int meterDigits() const { return c_.MeterDigitsText.trimmed().toInt(); }
    // The working volumes of a meter run: the counter's decimals in m3, three more
    // in thousands.
    int workDecimals() const { return meterDigits() + (inM3() ? 0 : 3); }
    // Alarm volumes, durations and the counter reading at the end.
    bool alarmColumns() const { return (board26() && c_.B163ModeFlag) || !c_.B65Flag; }
    bool endOfDayColumns() const { return board26() && c_.B163ModeFlag && !c_.IniTypeOption; }
    QString text(const ThreeLanguageText &text) const { return inLanguage(text, state_.Language); }

    // ---- columns

    // The word before the volume captions, and the volume word: sut38 of a pipe
    // without the summaries option calls its volumes "V".
    QString prefix() const
    {
        if (table_.compare(kSut38, Qt::CaseInsensitive) == 0)
            return c_.NakEnabled ? t_.TxtFull : QString();
        // For any table other than sut38 the mode flag alone picks the word and NakEnabled plays
        // no part.
        return c_.B163ModeFlag ? t_.TxtAccFree : t_.TxtFull;
    }
    QString volumeWord() const
    {
        // The same test as in prefix(), so a caption has either both words or the bare "V".
        const bool ownWord = table_.compare(kSut38, Qt::CaseInsensitive) == 0 && !c_.NakEnabled;
        return ownWord ? QStringLiteral("V") : t_.TxtVolume;
    }

    bool densityColumn() const
    {
        // CalorificForms opens this column only off boards 26 to 29; on those boards Cmd8b96Bit2
        // takes its place.
        return c_.DensityInputPresent || (board26() && c_.Cmd8b96Bit2) || (!board26() && c_.CalorificForms);
    }
    QString densityCaption() const
    {
        // Heat of combustion is named only when CalorificForms alone opened the column, so
        // densityColumn() has to be true before this is asked.
        const bool density = c_.DensityInputPresent || (board26() && c_.Cmd8b96Bit2);
        return t_.TxtAvgAbbr + (density ? t_.TxtDensity : t_.TxtHeatComb);
    }

    void add(Cell cell, const QString &caption) { columns_.push_back({cell, caption}); }

    // Chooses one of four layouts by the kind of run and its density input, then appends the
    // board's columns and the marks. The captions reach the list only at the end, once columns_ is
    // complete.
    void addColumns()
    {
        const QString unit = QStringLiteral(",") + c_.VolumeUnitText;
        const QString volume = prefix() + volumeWord();
        const QString pressure = t_.TxtAvgAbbr + t_.TxtPressAbbr;
        const QString temperature = t_.TxtAvgAbbr + t_.TxtTempAbbr;
        add(Cell::Time, t_.TxtTime);
        // Tested before the ordinary meter run, which would otherwise take these pipes too. This
        // layout has neither alarm columns nor the counter reading.
        if (meterRun() && (c_.DensityInput == 2 || c_.Condensate)) {
            add(Cell::Work, prefix() + t_.TxtMass + QStringLiteral(",t"));
            add(Cell::Volume, volume + QStringLiteral(",m3"));
            add(Cell::Pressure, pressure);
            add(Cell::Temperature, temperature);
            if (c_.DensityInputPresent || c_.CalorificForms)
                add(Cell::Density, t_.TxtAvgAbbr + (c_.DensityInputPresent ? t_.TxtDensity : t_.TxtHeatComb));
        } else if (meterRun()) {
            add(Cell::Work, volume + t_.TxtWorkCond + unit);
            add(Cell::Volume, volume + t_.TxtStdCond + unit);
            add(Cell::Pressure, pressure);
            add(Cell::Temperature, temperature);
            if (densityColumn())
                add(Cell::Density, densityCaption());
            if (alarmColumns()) {
                // In DirectReverseMode the same two alarm fields are captioned as reverse volumes,
                // and the helper below leaves the durations out.
                const QString alarm = text(c_.DirectReverseMode ? kReverse : kAlarm) + volumeWord();
                add(Cell::AlarmWork, alarm + t_.TxtWorkCond + unit);
                add(Cell::AlarmStd, alarm + t_.TxtStdCond + unit);
                addAlarmEnergyAndDurations(kMeterDuration1);
            }
            add(Cell::CounterEnd, text(kCounterEnd));
        } else if (c_.DensityInput < 3) {
            add(Cell::Volume, volume + t_.TxtStdCond + unit);
            add(Cell::Dp, t_.TxtAvgAbbr + QStringLiteral("DP"));
            add(Cell::Pressure, pressure);
            add(Cell::Temperature, temperature);
            if (densityColumn())
                add(Cell::Density, densityCaption());
            // Unlike a meter run, a run of this kind loses its alarm columns altogether in
            // DirectReverseMode.
            if (alarmColumns() && !c_.DirectReverseMode) {
                add(Cell::AlarmStd, text(kAlarm) + volumeWord() + t_.TxtStdCond + unit);
                addAlarmEnergyAndDurations(kOrificeDuration1);
            }
        } else {
            // Density inputs from 3 up show mass and flow rate without a pressure column; only
            // input 4 adds temperature and density.
            add(Cell::Volume, prefix() + t_.TxtMass + unit);
            add(Cell::Dp, t_.TxtAvgAbbr + t_.TxtFlowRate + QStringLiteral(",") + c_.DpUnitText);
            if (c_.DensityInput == 4) {
                add(Cell::MassTemperature, temperature);
                add(Cell::MassDensity, t_.TxtAvgAbbr + t_.TxtDensAbbr);
            }
        }
        if (board26())
            addBoardColumns();
        add(Cell::AlarmMark, t_.TxtAlarmMark);
        add(Cell::InterventionMark, t_.TxtIntervMark);

        // The date is added outside columns_ because addRow takes it apart from the cells. That is
        // why columnOf() adds one to the index.
        run_.addColumn(t_.TxtDate, kWidthFitCaption);
        for (const Column &column : columns_)
            run_.addColumn(column.caption, kWidthFitCaption);
        // The list's column of each: the date is column 0.
        ReportWorkState &reports = state_.reports;
        // A column that is not shown is stored as 0, the value pipeMode also resets these to.
        reports.EnergyColumn = columnOf(Cell::Energy);
        reports.AlarmWorkColumn = columnOf(Cell::AlarmWork);
        reports.AlarmStdColumn = columnOf(Cell::AlarmStd);
    }

    // Shared by both layouts with alarm columns; they differ only in the conditions named in the
    // second duration's caption, which the caller passes.
    void addAlarmEnergyAndDurations(const ThreeLanguageText &duration1)
    {
        if (c_.Cmd8b96Bit1)
            add(Cell::AlarmEnergy, text(kAlarmEnergy));
        if (c_.DirectReverseMode)
            return;
        add(Cell::Duration, t_.TxtDurationAbbr + text(kDuration));
        add(Cell::Duration1, t_.TxtDurationAbbr + text(duration1));
    }

    void addBoardColumns()
    {
        if (c_.Cmd8b96Bit3)
            add(Cell::Heating, t_.TxtHeating);
        if (c_.Cmd8b96Bit1) {
            add(Cell::Energy, t_.TxtEnergy);
            add(Cell::EnergyAv, QStringLiteral("EnergyAV"));
        }
        if (!endOfDayColumns())
            return;
        // The opening reading belongs to a counter, so other runs get only the end values that
        // follow.
        if (meterRun())
            add(Cell::CounterBegin, text(kCounterBegin));
        add(Cell::QsuEnd, QStringLiteral("QsuEnd"));
        add(Cell::QsuAvEnd, QStringLiteral("QsuAvEnd"));
        if (c_.Cmd8b96Bit1) {
            add(Cell::EnergyEnd, QStringLiteral("EnergyEnd "));
            add(Cell::EnergyAvEnd, QStringLiteral("EnergyAvEnd"));
        }
    }

    // Gives the list's column number: Time, first in columns_, is 1. The 0 for an absent column
    // cannot be mistaken for a cell, as it is the place of the date.
    int columnOf(Cell cell) const
    {
        for (std::size_t i = 0; i < columns_.size(); ++i)
            if (columns_[i].cell == cell)
                return int(i) + 1;
        return 0;
    }
    bool hasColumn(Cell cell) const { return columnOf(cell) > 0; }

    // ---- pipe mode

    void pipeMode()
    {
        ReportWorkState &reports = state_.reports;
        PeriodSums &sums = state_.periodSums;
        // FormatDaily38Row adds to these with +=, so without the reset the previous run's totals
        // would be carried on.
        reports.ObjVolTotal = reports.ObjVolWorkTotal = reports.ObjEnergyTotal = 0;
        reports.EnergyColumn = reports.AlarmWorkColumn = reports.AlarmStdColumn = 0;
        sums.PeriodVolStdTotal = sums.PeriodVolWorkTotal = 0;
        // monthMode and the sutavar36 summaries both add to these sums, so they too must start
        // from zero, even if the period proves empty.
        sums.AlarmVolStdSum = sums.AlarmVolWorkSum = sums.AlarmVolPlusSum = 0;
        sums.AlarmDurationSum = sums.AlarmDuration1Sum = 0;
        sums.AlarmTimeSums = {};
        // Reports must never print another pipe's or period's reading.
        sums.EndCounterReading = 0;
        // Set at every run: a report must not add the situation forms for this pipe
        // because another pipe had situations.
        state_.dailyAlarms.NoDailyAlarms = true;
        state_.dailyAlarms.DailyRecordFound = true;
        // Each run starts from the contract hour. Only findDayBoundsOfClockChange replaces it, so
        // the hours of a March do not carry over to the month shown next.
        state_.view.DayStartTime = state_.view.DayEndTime = c_.ContractHour;
        // The situation tables hold this run's period only.
        run_.work().Creat('i');
        run_.work().Creat('z');
        // Must come before dayMode or monthMode, since both the cells of a row and the energy
        // total depend on columns_.
        addColumns();
        run_.setDailyPeriod();
        if (state_.view.DayMode) {
            run_.result().Label1 = run_.pipeTitle(t_.TxtDaily);
            dayMode();
        } else {
            run_.result().Label1 = monthTitle();
            monthMode();
        }
    }

    // The month's title names the computer and the run with " № ".
    QString monthTitle() const
    {
        QString title = run_.pipeTitle(t_.TxtDaily);
        // Only an " N " right after one of these two words is replaced; one elsewhere in the
        // title, say within a pipe's name, is kept.
        for (const QString &word : {t_.TxtCalcAbbr, t_.TxtLineAbbr})
            title.replace(word + QStringLiteral(" N "), word + QStringLiteral(" № "));
        return title;
    }

    // Built anew at each call from the current period and day times, so call it only once those
    // are settled.
    SqlFilter dailyFilter() const
    {
        const ViewPeriodState &view = state_.view;
        return Daily38Filter(c_, pipeKey(), view.PeriodStart.date(), view.PeriodEnd.date(), run_.dayTimes());
    }

    std::vector<Daily38Record> read(const SqlFilter &byKey)
    {
        std::vector<Daily38Record> records;
        // No filter means that the pipe's rows cannot be picked out of this table; the callers
        // then see an empty period.
        const std::optional<SqlFilter> filter =
            PipeRowsFilter(run_.varpel(), table_, AlarmSitPipe{pipeKey(), c_.IpServ}, byKey);
        if (!filter)
            return records;
        // The order by date matters: callers take the first and the last element as the start and
        // the end of the period.
        tables::Query rows = run_.search(table_, *filter, Fallback::Remembered, SearchOrder::ByDat);
        for (bool more = rows.first(); more; more = rows.next()) {
            Daily38Record record = recordOf(rows);
            // The factor is asked for each record's own date, so a period may span a change of the
            // stored unit. Without an answer the stored value counts as m3.
            if (storage_)
                record.m3PerStored = storage_->cubicMetresPerStored('d', record.dat.date()).value_or(1.0);
            records.push_back(std::move(record));
        }
        return records;
    }

    // Lists the rows alone: no alarm sums, no total row and no end reading.
    void dayMode()
    {
        for (const Daily38Record &record : read(dailyFilter()))
            FormatDaily38Row(record);
    }

    void monthMode()
    {
        const int month = state_.view.SelMonth;
        // The day bounds must be found before the records are read, because dailyFilter() is built
        // from the day times.
        if (month == 3 || month == 10)
            findDayBoundsOfClockChange();
        const std::vector<Daily38Record> records = read(dailyFilter());
        // An empty period ends here with the sums still at zero and without a total row.
        if (records.empty())
            return;
        // Runs before the last record's reading is taken: the sutavar36 summaries may set
        // EndCounterReading too, and the record's own counter has to win.
        sumDailyAlarms();
        // Days without counter fields keep the reading of the daily alarm summaries.
        if (meterRun() && records.back().counterReading())
            state_.periodSums.EndCounterReading = endCounterReading(records.back());
        PeriodSums &sums = state_.periodSums;
        // Alarm volumes are scaled from m3 to the shown unit: 2500 stays 2500 in m3 and becomes
        // 2.5 in thousands. m3PerStored applies to Rasx alone.
        const double alarmScale = inM3() ? 1.0 : 0.001;
        for (const Daily38Record &record : records) {
            sums.AlarmDurationSum += record.dlitAv.value_or(0);
            sums.AlarmDuration1Sum += record.dlitAv1.value_or(0);
            sums.AlarmVolStdSum += record.qsu.value_or(0) * alarmScale;
            sums.AlarmVolWorkSum += record.qru.value_or(0) * alarmScale;
            FormatDaily38Row(record);
        }
        addTotals();
    }

    // In the months of a clock change the days start at the hour of the period's
    // first record and end at the hour of its last.
    void findDayBoundsOfClockChange()
    {
        ViewPeriodState &view = state_.view;
        // Filters by dates alone, as the true hours of the day bounds are what is being looked
        // for.
        const std::vector<Daily38Record> period =
            read(FilterPipeDates(pipeKey(), view.PeriodStart.date(), view.PeriodEnd.date()));
        // Without records the contract hour set by pipeMode stays in force.
        if (period.empty())
            return;
        // Minutes are dropped: a first record at 09:30 makes the days start at 09:00.
        view.DayStartTime = QTime(period.front().dat.time().hour(), 0);
        view.DayEndTime = QTime(period.back().dat.time().hour(), 0);
    }

    // Wraps the reading at the meter's modulus, which counts tens of thousands. With modulus 100,
    // schN 123 and schF 45.5, 123 wraps to 23 and the result is 230045.5. A modulus of zero or
    // less means no wrapping.
    double endCounterReading(const Daily38Record &last) const
    {
        const qint64 tenThousands = qint64(last.schN.value_or(0));
        const qint64 wrapped = c_.MeterReadingModulus > 0 ? tenThousands % c_.MeterReadingModulus : tenThousands;
        return last.schF.value_or(0) + double(wrapped) * 10000.0;
    }

    // The period's daily alarm data, by the table the adapter keeps them in: the
    // situations of sutavar38 into StrAvSit and StrAVPrz, or the summaries of
    // sutavar36 into the period sums.
    void sumDailyAlarms()
    {
        const QDate from = state_.view.PeriodStart.date();
        // The table of the period's first day serves the whole period. With no storage or no
        // answer sutavar38 is taken, and a name that is neither of the two adds nothing.
        const QString table = storage_ ? storage_->dailyAlarmTable(from).value_or(kSutavar38) : kSutavar38;
        if (table.compare(tableName(AlarmSummaryTable::Sutavar36), Qt::CaseInsensitive) == 0)
            sumSutavar36();
        else if (table.compare(kSutavar38, Qt::CaseInsensitive) == 0)
            sumAlarmSituations();
    }

    void sumAlarmSituations()
    {
        const AlarmSitPipe pipe{pipeKey(), c_.IpServ};
        const AlarmSitDays days{state_.view.PeriodStart.date(), state_.view.PeriodEnd.date(), DayEnd::ContractHour,
                                run_.dayTimes()};
        const AlarmSitOptions options{t_, c_.DpFlowmeter, c_.CalcAlgorithm, inM3()};
        // Hands the view's own search to SumAlarmSituations, so the situations are looked up with
        // the same fallback and date order as the daily records.
        const auto search = [this](const SqlFilter &filter) {
            return run_.search(kSutavar38, filter, Fallback::Remembered, SearchOrder::ByDat);
        };
        // Writes to the run's work folder, where pipeMode has just created the situation tables.
        // On a false result NoDailyAlarms keeps the true set there.
        if (SumAlarmSituations(run_.varpel(), search, run_.work().folder(), pipe, days, options,
                               state_.dailyAlarms.totals))
            state_.dailyAlarms.NoDailyAlarms = false;
    }

    void sumSutavar36()
    {
        const QString table = tableName(AlarmSummaryTable::Sutavar36);
        // A missing table leaves the sums at zero; the records' own alarm fields are still added
        // afterwards.
        if (!run_.varpel().exists(table))
            return;
        const ViewPeriodState &view = state_.view;
        tables::Query rows = run_.search(
            table, FilterPipeDays(pipeKey(), view.PeriodStart.date(), view.PeriodEnd.date(), run_.dayTimes()),
            Fallback::Remembered, SearchOrder::ByDat);
        PeriodSums &sums = state_.periodSums;
        for (bool more = rows.first(); more; more = rows.next())
            addAlarmSummary(sums, AlarmSummaryTable::Sutavar36, rows, inM3());
        // The loop has run past the end, so this steps back to the latest day by date. It fails on
        // an empty result, and the reading then stays 0.
        if (rows.last())
            sums.EndCounterReading = sutavar36CounterReading(rows);
    }

    // ---- rows and totals

    // The values of one row as the list shows them and Sgraf keeps them.
    struct RowValues {
        std::optional<double> volume, work, counter;
    };

    RowValues valuesOf(const Daily38Record &record) const
    {
        // First to m3, then to the shown unit: a stored 1.5 with factor 1000 is 1500 m3, shown as
        // 1500 or, in thousands, as 1.5.
        const std::optional<double> m3 = scaled(record.rasx, record.m3PerStored);
        const double shown = inM3() ? 1.0 : 0.001;
        // For other runs perep is not a volume, so neither factor touches it, and they have no
        // counter.
        if (!meterRun())
            return {scaled(m3, shown), record.perep, std::nullopt};
        // A meter run's working volume is kept as the volumes are.
        return {scaled(m3, shown), scaled(record.perep, shown), record.counterReading()};
    }

    QString cellOf(Cell cell, const Daily38Record &r, const RowValues &v) const
    {
        // Guards the division in the Dp cell: a divisor of zero or less counts as 1 and leaves the
        // value as stored.
        const double divisor = c_.MeterReadingDivisor > 0 ? c_.MeterReadingDivisor : 1;
        const double alarmScale = inM3() ? 1.0 : 0.001;
        switch (cell) {
        case Cell::Time: {
            // Firmware 37 on board 21 keeps whole hours.
            const int minute = c_.DataVersion == 37 && c_.BoardModel == 21 ? 0 : r.dat.time().minute();
            return format::asprintf("%.2d:%.2d", r.dat.time().hour(), minute);
        }
        case Cell::Work:
            // The mark is appended even when the value is blank, so a cell can hold the mark
            // alone.
            return withDecimals(workDecimals(), v.work) + r.pp;
        case Cell::Volume:
            return number(inM3() ? "%8.1f" : "%8.4f", v.volume);
        case Cell::Dp:
            return number("%7.1f", scaled(r.perep, 1.0 / divisor)) + r.pp;
        case Cell::Pressure:
            return number("%6.2f", r.davl) + r.pd;
        case Cell::Temperature:
            return number("%6.2f", r.temp) + r.pt;
        case Cell::Density:
            // With CalorificForms or on boards 26 to 29 a plain space stands in place of the
            // density mark.
            return number("%8.4f", r.plotn) + (c_.CalorificForms || board26() ? QStringLiteral(" ") : r.pl);
        case Cell::MassTemperature:
            return number("%7.2f", r.temp) + r.pt;
        case Cell::MassDensity:
            return number("%7.4f", r.plotn) + r.pl;
        case Cell::AlarmWork:
            return withDecimals(workDecimals(), scaled(r.qru, alarmScale));
        case Cell::AlarmStd:
            return number(inM3() ? "%8.2f" : "%8.3f", scaled(r.qsu, alarmScale));
        case Cell::AlarmEnergy:
        case Cell::EnergyAv:
            return number("%8.3f", r.energyAv);
        case Cell::Duration:
            return r.dlitAv ? SecondsToHmsHalf(*r.dlitAv) : QString();
        case Cell::Duration1:
            return r.dlitAv1 ? SecondsToHmsHalf(*r.dlitAv1) : QString();
        case Cell::CounterEnd:
            return withDecimals(meterDigits(), v.counter);
        case Cell::Heating:
            return number("%8.3f", r.teplo);
        case Cell::Energy:
            return number("%8.3f", r.energy);
        case Cell::CounterBegin:
            return withDecimals(meterDigits(), r.schBeg);
        case Cell::QsuEnd:
            return number("%8.3f", r.qsuEnd);
        case Cell::QsuAvEnd:
            return number("%8.3f", r.qsuAvEnd);
        case Cell::EnergyEnd:
            return number("%8.3f", r.energyEnd);
        case Cell::EnergyAvEnd:
            return number("%8.3f", r.energyAvEnd);
        case Cell::AlarmMark:
            return r.av;
        case Cell::InterventionMark:
            // Leaves by the return after the switch, so every path returns a text. With no default
            // case, a compiler can warn when a new Cell is not handled here.
            break;
        }
        return r.vm;
    }

    // One daily record: a list row and a Sgraf record; its volumes and energy go
    // into the group totals in the shown unit.
    void FormatDaily38Row(const Daily38Record &record)
    {
        // Worked out once, so that the list, the totals and Sgraf hold the same figures.
        const RowValues values = valuesOf(record);
        QStringList cells;
        for (const Column &column : columns_)
            cells << cellOf(column.cell, record, values);
        run_.addRow(DayMonthText(record.dat.date()), cells);
        ReportWorkState &reports = state_.reports;
        reports.ObjVolTotal += values.volume.value_or(0);
        reports.ObjVolWorkTotal += values.work.value_or(0);
        // Without an energy column the total stays 0, even if the table has energy values.
        if (hasColumn(Cell::Energy))
            reports.ObjEnergyTotal += record.energy.value_or(0);
        run_.addGraphRow(graphRowOf(record, values));
    }

    GraphRow graphRowOf(const Daily38Record &record, const RowValues &values) const
    {
        GraphRow row{.Dat = record.dat,
                     .DatE = record.datEnd,
                     .Rasx = values.volume,
                     .Davl = record.davl,
                     .Temp = record.temp,
                     .Perep = values.work,
                     .Plotn = record.plotn,
                     .Pd = record.pd,
                     .Pt = record.pt,
                     .Pp = record.pp,
                     .Pl = c_.CalorificForms ? QStringLiteral(" ") : record.pl,
                     .Av = record.av,
                     .Vm = record.vm};
        // A blank value adds no field at all, so Sgraf never receives a zero that was not in the
        // record.
        const auto more = [&row](const char *field, const std::optional<double> &value) {
            if (value)
                row.more.emplace_back(QLatin1String(field), *value);
        };
        // Boards 26 to 29 get a field of their own for the counter reading, which leaves Plotn
        // free for the density.
        if (board26()) {
            more("SchetF", values.counter);
            if (c_.Cmd8b96Bit3)
                more("Teplo", record.teplo);
            if (c_.Cmd8b96Bit1)
                more("Energy", record.energy);
        } else if ((c_.B65Flag || c_.DirectReverseMode) && meterRun()) {
            // Here the counter reading replaces the density set above, so a reader of Sgraf must
            // know the kind of pipe to interpret Plotn.
            row.Plotn = values.counter;
        }
        // Tied to the list's column: the alarm volume goes into Sgraf only when the operator sees
        // it as well.
        if (hasColumn(Cell::AlarmStd))
            more("Rasx_1", record.qsu);
        if (hasColumn(Cell::AlarmWork))
            more("Perep_1", record.qru);
        return row;
    }

    void addTotals()
    {
        ReportWorkState &reports = state_.reports;
        const PeriodSums &sums = state_.periodSums;
        const char *volumeFormat = inM3() ? "%8.1f" : "%8.3f";
        const QString total = format::asprintf(volumeFormat, reports.ObjVolTotal);
        const QString unit = QStringLiteral(" (") + c_.VolumeUnitText + QStringLiteral(")");
        // Every column but the two marks.
        const int valueColumns = int(columns_.size()) - 2;
        run_.addSeparatorRow(valueColumns);
        QStringList cells;
        // Fills a cell by its meaning and ignores columns this layout lacks. In the ordinary meter
        // layout Volume is list column 3, so index 2: two empty cells are added before it, and
        // Work later fills index 1. The calls may therefore come in any order.
        const auto put = [&](Cell cell, const QString &text) {
            const int index = columnOf(cell) - 1;
            if (index < 0)
                return;
            while (cells.size() <= index)
                cells << QString();
            cells[index] = text;
        };
        put(Cell::Volume, total);
        // Only a meter run has working volumes to total; for other runs the same sum would be made
        // of pressures or flow rates.
        if (meterRun()) {
            put(Cell::Work, withDecimals(workDecimals(), reports.ObjVolWorkTotal));
            put(Cell::AlarmWork, withDecimals(workDecimals(), sums.AlarmVolWorkSum));
        }
        put(Cell::AlarmStd, format::asprintf(volumeFormat, sums.AlarmVolStdSum));
        put(Cell::Energy, format::asprintf("%8.3f", reports.ObjEnergyTotal));
        run_.addRow(t_.TxtTotal, cells);
        run_.addSeparatorRow(valueColumns);
        PeriodSums &period = state_.periodSums;
        // Copies the finished total to the fields kept for reports and for the period, so this has
        // to follow the last row.
        reports.ReportVolTotal = reports.ObjVolTotal;
        period.PeriodVolStdTotal = reports.ObjVolTotal;
        period.PeriodVolWorkTotal = reports.ObjVolWorkTotal;
        run_.Summa(QStringLiteral("\t\t") + t_.TxtTotal + QStringLiteral("\t") + total + unit);
    }

    // ---- object mode

    void objectMode()
    {
        QStringList tables;
        // Both tables are passed when both exist, with sut38 first; the list may also be empty.
        for (const QString &name : {kSut38, kSutki})
            if (run_.varpel().exists(name))
                tables.append(name);
        run_.objectDays(t_.TxtDaily, tables, QStringLiteral("\t"));
    }

    ViewRun &run_;
    const PipeStorage *storage_;
    const QString table_;
    // Members are initialised in the order they are declared, and c_ and t_ are bound through
    // state_, so it must stay above them.
    ViewerState &state_;
    const PipeContext &c_;
    const LangTexts &t_;
    std::vector<Column> columns_;
};

// The table an object's run checks: either daily table the adapter keeps.
QString objectTable(const tables::Database &varpel)
{
    // With neither table present the answer is sutki, so that is the one Sytki38 then tries to
    // restore.
    return varpel.exists(kSut38) ? kSut38 : kSutki;
}

} // namespace

// The first match wins: IpServ outranks the firmware version. The end dates are passed on
// unchanged, so their meaning is that of the chosen filter.
SqlFilter Daily38Filter(const PipeContext &c, std::int32_t pipeKey, QDate from, QDate to, const DayTimes &times)
{
    // Such rows are keyed by two numbers, the last digit of the key being the second: key 1234
    // gives 123 and 4.
    if (c.IpServ)
        return FilterPipeLineDaysHours(pipeKey / 10, pipeKey % 10, from, to, times);
    // For these versions the dates alone pick the rows, and the day times are left out.
    if (c.DataVersion > 44 || (c.DataVersion == 37 && c.BoardModel == 21))
        return FilterPipeDates(pipeKey, from, to);
    return FilterPipeDays(pipeKey, from, to, times);
}

// Picks table and filter as the view does, so the answer agrees with what the view would look for.
// A missing table or filter counts as no record.
bool Daily38RecordFound(ViewServices &services, QDate day)
{
    const ViewerState &state = services.state;
    const int pipeKey = state.pipe.CurPipeId;
    const std::optional<PipeStorage> storage = pipeStorageOf(services, pipeKey);
    const QString table = Daily38Table(state.context, storage ? &*storage : nullptr, day);
    if (!services.varpel.exists(table))
        return false;
    const DayTimes times{state.view.DayStartTime, state.view.DayEndTime, state.context.ContractHour};
    const std::optional<SqlFilter> filter =
        PipeRowsFilter(services.varpel, table, AlarmSitPipe{pipeKey, state.context.IpServ},
                       Daily38Filter(state.context, pipeKey, day, day.addDays(1), times));
    if (!filter)
        return false;
    tables::Query rows = services.search.liveOrMonth(table, *filter, day);
    // The filter reaches into the next day, so each row's own date is compared before the day
    // counts as found.
    for (bool more = rows.first(); more; more = rows.next())
        if (rows.field("Dat").asDateTime().date() == day)
            return true;
    return false;
}

// The storage's answer comes first; the firmware rule is used only without one. By that rule
// version 38 gives sut38, and version 37 does so only on board 21 or with IpServ. Whether the
// table exists is left to the caller.
QString Daily38Table(const PipeContext &c, const PipeStorage *storage, QDate day)
{
    if (storage)
        if (const std::optional<QString> table = storage->liveTable('d', day))
            return *table;
    const bool own = c.DataVersion > 37 || (c.DataVersion == 37 && c.BoardModel == 21) || c.IpServ;
    return own ? kSut38 : kSutki;
}

void Sytki38(ViewServices &services, const DailyReserve &reserve)
{
    ViewerState &state = services.state;
    std::optional<PipeStorage> storage;
    QString table;
    if (state.pipe.ObjectSelected) {
        table = objectTable(services.varpel);
    } else {
        storage = pipeStorageOf(services, state.pipe.CurPipeId);
        // The checks callback may be unset; the range then counts as not asked.
        const bool rangeChecked = services.checks && services.checks().range;
        // The table is chosen once, by the first day of the period, and serves all its days.
        table = Daily38Table(state.context, storage ? &*storage : nullptr,
                             startOfShownPeriod(state, rangeChecked).date());
    }
    try {
        // The reserve is used only when the table is absent; a table that exists, even an empty
        // one, is left alone.
        if (state.settings.ReserveOption && !services.varpel.exists(table))
            RestoreTableFromReserve('d', table, reserve.reserve, services.varpel, reserve.feedback);
    } catch (const tables::Error &) {
        // The frame finds the base folder unreadable again and says so.
    }
    const ViewSpec spec{'d', table, !state.view.DayMode};
    // The lambda refers to storage and table, which are locals here, so it must run before runView
    // returns.
    runView(services, spec, [&](ViewRun &run) { Daily38View(run, storage ? &*storage : nullptr, table).show(); });
}

void registerDaily38View(ViewRoutines &routines, ViewServices &services, DailyReserve reserve)
{
    // The routine owns its copy of the reserve but only refers to services, which must therefore
    // outlive the registered routines.
    routines.add(QString::fromLatin1(routine::Sytki38),
                 [&services, reserve = std::move(reserve)] { Sytki38(services, reserve); });
}

} // namespace qm::viewer
