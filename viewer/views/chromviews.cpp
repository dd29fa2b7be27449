/*
 * Builds the four list views of a chromatograph controller: daily, hourly, 5-minute and
 * calibration. Each view adds its columns, fixes the period, writes the caption and then reads the
 * records, an order that matters because captions and filters both use the stored period. The
 * three analysis views derive their values from the record and the settings, and also store them
 * in a work table. Calibrations show their values as recorded and fill no work table. Every listed
 * record also leaves its pipe, time and status word in shown_, in row order.
 */
#include "viewer/views/chromviews.h"

#include "common/language.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/query.h"
#include "viewer/core/formatting.h"

#include <array>
#include <optional>

namespace qm::viewer {

namespace {

// The number of PV fields handled per analysis, PV1 to PV26; reading and both work-table writers
// rely on it.
constexpr int kChromValuesStored = 26;
constexpr int kValueWidth = 85;

constexpr ThreeLanguageText kCalibrationQualityColumn{u"Качество калибровки", u"Якість калібровки",
                                                      u"Calibration quality"};
constexpr ThreeLanguageText kCalibrationNormal{u"Автокалибровка в норме", u"Автокалібровка у нормі",
                                               u"Autocalibration is normal"};
constexpr ThreeLanguageText kReportWordTo{u" по ", u" по ", u" to "};

// The period caption and the kind words of the 5-minute view, by language.
struct InstantWords {
    ThreeLanguageText periodFrom{u" за период с ", u" за період з ", u" for period from "};
    ThreeLanguageText kind{u" Мгнов.  ", u" Миттєві ", u" Inst.  "};
    ThreeLanguageText controllerAbbr{u" контр. N", u" контр. N", u" contr. N"};
};
constexpr InstantWords kInstant{};

// Fields count from 1 and the array from 0, so PV1 goes to values[0]. A column the table does not
// have and a null field both leave the value unset, which keeps "no value" apart from a measured
// 0.
ChromValues recordValues(const tables::Query &record, int count)
{
    ChromValues values{};
    for (int i = 0; i < count; ++i) {
        const int column = record.columnIndex(QStringLiteral("PV%1").arg(i + 1));
        if (column < 0)
            continue;
        const tables::ConstField field = record.field(column);
        if (!field.isNull())
            values[std::size_t(i)] = field.asDouble();
    }
    return values;
}

QString hoursMinutes(const QDateTime &moment)
{
    return FormatHourMinuteColons(moment.time());
}

// Keeps the first five characters of the regional short date, so 05.03.2024 becomes 05.03.
QString dayCaption(const QDateTime &moment)
{
    return format::shortDateText(moment.date()).left(5);
}

// " contr. N1 1:"Нитка 1"<medium>" and the like.
QString controllerTail(const ViewerState &state, const QString &abbreviation)
{
    // The key packs two numbers: 23 is shown as "2 3:", the tens before the space and the last
    // digit after it.
    const int key = state.pipe.CurPipeId;
    return abbreviation + QString::number(key / 10) + QStringLiteral(" ") + QString::number(key % 10) +
           QStringLiteral(":\"") + state.context.CurPipeName + QStringLiteral("\"") + state.context.MediumText;
}

int pipeKeyOf(const ViewerState &state)
{
    return state.context.CurPipeIdText.toInt();
}

void addValueColumns(ViewRun &run, ChromView view)
{
    const PipeContext &c = run.state().context;
    // The number of captions has to match the cells ChromValueCells later makes, as cells are
    // matched to columns by position.
    for (const QString &caption :
         ChromValueCaptions(view, run.texts(), c.CompositionUnitText, c.CalorificUnitText, c.ChromHeatUnit))
        run.addColumn(caption, kValueWidth);
}

// Date, start and end, the status column while the status mode is on, the values.
void addPeriodColumns(ViewRun &run, ChromView view)
{
    // The date is the row's caption, so start, end and status become cells 0, 1 and 2.
    // periodDetails reads them by these positions.
    const LangTexts &t = run.texts();
    run.addColumn(t.TxtDate, 60);
    run.addColumn(t.TxtBeginAbbr, 65);
    run.addColumn(t.TxtEndAbbr, 50);
    if (run.state().view.ChromStatusMode)
        run.addColumn(t.TxtStatus, 70);
    addValueColumns(run, view);
}

// The period of the hourly, 5-minute and calibration views: the day or the month from
// the contract hour, or the range asked once while "Диапазон" is marked; the word
// of the period for the report item.
QString setHourPeriod(ViewRun &run)
{
    ViewPeriodState &view = run.state().view;
    const LangTexts &t = run.texts();
    const QTime contractHour = run.state().context.ContractHour;
    // With a contract hour of 10:00, 5 March in day mode runs from 5 March 10:00 to 6 March 10:00;
    // month mode runs from 1 March 10:00 to 1 April 10:00.
    const QDateTime day(QDate(view.SelYear, view.SelMonth, view.SelDay), contractHour);
    if (!run.checks().range) {
        if (view.DayMode) {
            view.PeriodStart = day;
            view.PeriodEnd = day.addDays(1);
            return t.TxtForDay;
        }
        view.PeriodStart = QDateTime(QDate(view.SelYear, view.SelMonth, 1), contractHour);
        view.PeriodEnd = view.PeriodStart.addMonths(1);
        return t.TxtForMonth;
    }
    // Once the range has been asked, the stored period is kept and an empty word is returned, so
    // redrawing the view, for example after Ctrl+S, does not open the dialog again.
    if (!view.RangeNotAsked)
        return {};
    // The selected day is the starting value the dialog receives.
    view.PeriodStart = day;
    view.PeriodEnd = day.addDays(1);
    view.RangeChosen = false;
    run.dialogs().AskHourRange(view.PeriodStart, view.PeriodEnd);
    // Cleared after the dialog returns, so an exception from it leaves the question to be asked
    // next time.
    view.RangeNotAsked = false;
    return t.TxtForPeriod;
}

// " За период  с <start> по <end>".
void setHourPeriodCaption(ViewerState &state)
{
    ViewPeriodState &view = state.view;
    // Reads the stored period, so setHourPeriod has to run first.
    view.PeriodCaption = QStringLiteral(" ") + state.texts.TxtForPeriodFrom + QStringLiteral(" ") +
                         FormatDateTimeDots(view.PeriodStart) + inLanguage(kReportWordTo, state.Language) +
                         FormatDateTimeDots(view.PeriodEnd);
}

tables::Query periodRecords(ViewRun &run, const QString &table)
{
    const ViewPeriodState &view = run.state().view;
    return run.search(table, FilterPipeDateTime(pipeKeyOf(run.state()), view.PeriodStart, view.PeriodEnd));
}

// Appends one row of Mgraf23.
void appendMgraf23(tables::Table &mgraf, const QDateTime &moment, const ChromValues &values)
{
    mgraf.append();
    mgraf.field("Dat").setDateTime(moment);
    for (int i = 0; i < kChromValuesStored; ++i) {
        // An unset value is not written to its field, so it is not stored as a 0.
        if (values[std::size_t(i)])
            mgraf.field(QStringLiteral("PV%1").arg(i + 1)).setDouble(*values[std::size_t(i)]);
    }
    mgraf.post();
}

// One Sgraf23 row: the day of the month, and what the day's record left in it.
struct DayRow {
    // Both members stay empty for a day without a record; writeSgraf23 then writes a row with the
    // day number alone.
    std::optional<int> status;
    std::optional<ChromDerived> derived;
};

void writeSgraf23(tables::Table &sgraf, const std::vector<DayRow> &days)
{
    tables::Transaction rows(sgraf);
    // Writes one row for every day of the month, so March gives 31 rows however many records it
    // has. Dat holds the day number here, not a date.
    for (std::size_t i = 0; i < days.size(); ++i) {
        sgraf.append();
        sgraf.field("Dat").setInt(int(i) + 1);
        if (days[i].status)
            sgraf.field("Status").setInt(*days[i].status);
        if (days[i].derived) {
            const ChromDerived &derived = *days[i].derived;
            for (int v = 0; v < kChromValuesStored; ++v) {
                if (derived.values[std::size_t(v)])
                    sgraf.field(QStringLiteral("PV%1").arg(v + 1)).setDouble(*derived.values[std::size_t(v)]);
            }
            sgraf.field("SumPent").setDouble(derived.pentanes);
        }
        sgraf.post();
    }
    rows.commit();
}

tables::Table rebuiltWorkTable(ViewRun &run, char kind)
{
    // Creates the work tables of this kind anew and opens the first one the schema names, so
    // earlier contents are gone before a view fills it.
    return run.work().Creat(kind).front().database.open(QString(workTableSchema(kind)->names.front()));
}

} // namespace

ChromSettings ChromSettingsOf(const ViewerState &state)
{
    const PipeContext &c = state.context;
    // The members are given by position, so this order must follow the declaration of
    // ChromSettings.
    return {c.ChromConcUnit, c.ChromHeatUnit, c.ChromCalc, state.reports.NormalisedData};
}

void enterChromatographView(ViewerState &state)
{
    // The status columns start hidden when the view is entered; Ctrl+S in the list turns them on.
    state.view.ChromStatusMode = false;
    state.reports.ChromReportFill = false;
}

ChromatographViews::ChromatographViews(ViewServices &services, ChromDialogs dialogs)
    : services_(services), dialogs_(std::move(dialogs))
{
}

bool ChromatographViews::presentationConfirmed()
{
    ViewPeriodState &view = services_.state.view;
    // The question is put until it is accepted once. A refusal leaves the flag set, so the view is
    // not run and the next attempt asks again. Without a dialog callback the presentation counts
    // as confirmed.
    if (!view.AskChromPresentation)
        return true;
    if (dialogs_.askPresentation && !dialogs_.askPresentation())
        return false;
    view.AskChromPresentation = false;
    return true;
}

void ChromatographViews::run(const ViewSpec &spec, void (ChromatographViews::*view)(ViewRun &))
{
    runView(services_, spec, [this, view](ViewRun &run) {
        // The records of the previous list are set aside while the new view fills shown_. If the
        // view throws, they are put back, so a half-filled list of records is never kept.
        QList<ChromShownRecord> previous = std::exchange(shown_, {});
        try {
            (this->*view)(run);
        } catch (...) {
            shown_ = std::move(previous);
            throw;
        }
    });
}

void ChromatographViews::registerIn(ViewRoutines &routines)
{
    const auto analysis = [this](ViewSpec spec, void (ChromatographViews::*view)(ViewRun &)) {
        // The lambda copies the specification and the member pointer but holds `this` as a
        // pointer, so this object must outlive the registered routines.
        return [this, spec, view] {
            if (presentationConfirmed())
                run(spec, view);
        };
    };
    routines.add(QString::fromLatin1(routine::Sytki23),
                 analysis({.kind = 'D', .liveTable = QStringLiteral("days23"), .reportMenus = true,
                           .graphMenus = true, .ignoresGraph = true},
                          &ChromatographViews::Sytki23));
    routines.add(QString::fromLatin1(routine::hour23),
                 analysis({.kind = 'H', .liveTable = QStringLiteral("houp23"), .reportMenus = true,
                           .graphMenus = false, .listAlways = true},
                          &ChromatographViews::hour23));
    routines.add(QString::fromLatin1(routine::mgnov23),
                 analysis({.kind = 'M', .liveTable = QStringLiteral("mgnv23"), .reportMenus = true,
                           .graphMenus = false, .listAlways = true},
                          &ChromatographViews::mgnov23));
    // Calibrations skip the presentation question: their view shows recorded values and does not
    // use the settings behind DeriveChromValues.
    routines.add(QString::fromLatin1(routine::CalKach23), [this] {
        run({.kind = 'Q', .liveTable = QStringLiteral("calibr23"), .reportMenus = true, .graphMenus = false,
             .listAlways = true},
            &ChromatographViews::CalKach23);
    });
}

void ChromatographViews::Sytki23(ViewRun &run)
{
    ViewerState &state = run.state();
    ViewPeriodState &view = state.view;
    const LangTexts &t = run.texts();
    const ChromSettings settings = ChromSettingsOf(state);
    const int pipeKey = pipeKeyOf(state);
    // Rebuilt before anything is read and filled at the very end from `days`, once all records
    // have been placed.
    tables::Table sgraf = rebuiltWorkTable(run, 'D');
    // Off by default and turned on again below in day mode, so a month or a range does not keep
    // the choice of an earlier single day.
    state.reports.ChromPassportChosen = false;
    addPeriodColumns(run, ChromView::Daily);

    const QDate month(view.SelYear, view.SelMonth, 1);
    // One slot for each day of the selected month, 29 for February 2024, with index 0 for the 1st.
    std::vector<DayRow> days(std::size_t(month.daysInMonth()));
    view.PeriodStart = QDateTime(month, QTime(0, 0));
    view.PeriodEnd = view.PeriodStart.addMonths(1);
    if (view.SelMonth == 3 || view.SelMonth == 10) {
        // The clock changes in this month: the gas day starts at the hour of the
        // month's first record and ends at that of its last.
        const QDate lastDay = view.PeriodEnd.date().addDays(-1);
        tables::Query monthRecords =
            run.search(QStringLiteral("days23"), FilterPipeDates(pipeKey, view.PeriodStart.date(), lastDay));
        if (monthRecords.rowCount() > 0) {
            const int dat = monthRecords.columnIndex(u"Dat");
            // Drops the minutes: a first record at 09:30 gives a start time of 09:00.
            const auto hourAt = [&](qint64 row) {
                return QTime(monthRecords.field(row, dat).asDateTime().time().hour(), 0);
            };
            view.DayStartTime = hourAt(0);
            view.DayEndTime = hourAt(monthRecords.rowCount() - 1);
        }
    }

    const auto formatRecords = [&](tables::Query &records) {
        for (bool more = records.first(); more; more = records.next()) {
            const QDateTime dat = records.field("Dat").asDateTime();
            const int status = records.field("Status").asInt();
            QStringList cells{hoursMinutes(dat), hoursMinutes(records.field("DatEnd").asDateTime())};
            if (view.ChromStatusMode)
                cells.append(ChromRecordStatusText(status, t));
            // Added for every record, including those outside the month that continue early below,
            // so that entry n of shown_ belongs to list row n.
            shown_.append({pipeKey, dat, status});
            // A record made before the contract hour belongs to the previous gas day.
            QDate day = dat.date();
            // With a contract hour of 10, a record of 5 March 08:00 fills the slot of 4 March. Its
            // row is still captioned with its own date.
            if (dat.time().hour() < state.context.ContractHour.hour())
                day = day.addDays(-1);
            // The slots cover just the selected month. A record of 1 March 08:00 belongs to the
            // last day of February, so it is listed with its times and status but without values,
            // and stays out of the work table. Without this check it would overwrite the slot of
            // another day.
            if (day.year() != month.year() || day.month() != month.month()) {
                run.addRow(dayCaption(dat), cells);
                continue;
            }
            // If two records fall on the same gas day, both are listed, but the later one read
            // replaces the first in the slot.
            DayRow &row = days[std::size_t(day.day() - 1)];
            row.status = status;
            row.derived = DeriveChromValues(recordValues(records, kChromValuesStored), settings);
            run.addRow(dayCaption(dat), cells + ChromValueCells(row.derived->values));
        }
    };

    // A single day takes a midnight-to-midnight period and a caption with the day padded to two
    // digits, such as 05. The month name index starts at 0, hence SelMonth - 1.
    if (view.DayMode) {
        state.reports.ChromPassportChosen = true;
        view.PeriodStart = QDateTime(QDate(view.SelYear, view.SelMonth, view.SelDay), QTime(0, 0));
        view.PeriodEnd = view.PeriodStart.addDays(1);
        view.PeriodCaption = t.TxtFor + QStringLiteral("%1").arg(view.SelDay, 2, 10, QLatin1Char('0')) +
                             t.MonthNames.at(std::size_t(view.SelMonth - 1));
        tables::Query records = run.search(QStringLiteral("days23"),
                                           FilterPipeDates(pipeKey, view.PeriodStart.date(), view.PeriodEnd.date()));
        formatRecords(records);
    } else {
        run.setCalendarOrRange(view.PeriodStart, view.PeriodEnd,
                               t.TxtFor + t.MonthNames.at(std::size_t(view.SelMonth - 1)));
        // This query just tells whether the period has records at all. The rows come from one
        // search per day below, and are skipped altogether when it finds none.
        tables::Query period = run.search(
            QStringLiteral("days23"),
            FilterPipeDays(pipeKey, view.PeriodStart.date(), view.PeriodEnd.date(), run.dayTimes()));
        if (period.rowCount() > 0) {
            // The end date itself is not visited: a period from 1 March to 1 April makes 31
            // searches, the last starting on 31 March.
            for (QDate day = view.PeriodStart.date(); day < view.PeriodEnd.date(); day = day.addDays(1)) {
                tables::Query records = run.search(QStringLiteral("days23"), FilterPipeDates(pipeKey, day, day.addDays(1)));
                formatRecords(records);
            }
        }
    }
    run.result().Label1 = QStringLiteral(" ") + t.TxtDaily + QStringLiteral(" ") + t.TxtData + view.PeriodCaption +
                          controllerTail(state, QStringLiteral(" contr. N"));
    // Comes last because each record may still change its day's slot; days without records are
    // written too.
    writeSgraf23(sgraf, days);
}

// The common loop of the hourly and 5-minute views. They differ in the table and in `leadOf`,
// which gives the cells before the values and the status word to remember. The period must be set
// and the columns added before the call.
void ChromatographViews::listAnalyses(ViewRun &run, const QString &table, const LeadOf &leadOf)
{
    const ViewerState &state = run.state();
    const ChromSettings settings = ChromSettingsOf(state);
    tables::Table mgraf = rebuiltWorkTable(run, 'M');
    // Selects by the pipe and the stored period, so a period set after this point would have no
    // effect.
    tables::Query records = periodRecords(run, table);
    tables::Transaction rows(mgraf);
    for (bool more = records.first(); more; more = records.next()) {
        const QDateTime dat = records.field("Dat").asDateTime();
        const RowLead lead = leadOf(records);
        const ChromDerived derived = DeriveChromValues(recordValues(records, kChromValuesStored), settings);
        // The same derived values go to the work table and to the list, so the two agree for each
        // record.
        appendMgraf23(mgraf, dat, derived.values);
        run.addRow(dayCaption(dat), lead.cells + ChromValueCells(derived.values));
        // The status word is kept even when the status columns are hidden. Order and number must
        // match the rows added above, since a double click needs the record of its row.
        shown_.append({pipeKeyOf(state), dat, lead.statusWord});
    }
    // The rows are committed together after the last record; an exception in the loop leaves
    // before this point.
    rows.commit();
}

void ChromatographViews::hour23(ViewRun &run)
{
    ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    addPeriodColumns(run, ChromView::Hourly);
    // The returned word is not needed here; the call is made for the period it stores.
    setHourPeriod(run);
    setHourPeriodCaption(state);
    run.result().Label1 = QStringLiteral(" ") + t.TxtHourly + QStringLiteral(" ") + t.TxtData +
                          state.view.PeriodCaption + controllerTail(state, QStringLiteral(" contr. N"));
    listAnalyses(run, QStringLiteral("houp23"), [&](const tables::Query &record) {
        const int status = record.field("Status").asInt();
        // Cuts the seconds off, so 10:00:00 is shown as 10:00. The cells must follow the column
        // order of addPeriodColumns, with the status third and present just in status mode.
        QStringList cells{format::longTimeText(record.field("Dat").asDateTime().time()).left(5),
                          format::longTimeText(record.field("DatEnd").asDateTime().time()).left(5)};
        if (state.view.ChromStatusMode)
            cells.append(ChromRecordStatusText(status, t));
        return RowLead{cells, status};
    });
}

void ChromatographViews::mgnov23(ViewRun &run)
{
    ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    run.addColumn(t.TxtDate, 60);
    run.addColumn(t.TxtTimeCol, 65);
    // The two status columns sit after the time, at cells 1 and 2, where instantDetails looks for
    // them.
    if (state.view.ChromStatusMode) {
        run.addColumn(t.TxtControllerStatus, 70);
        run.addColumn(ChromatographStatusTitle(t), 70);
    }
    addValueColumns(run, ChromView::Instant);
    const QString word = setHourPeriod(run);
    // An empty word means the range was asked earlier, so the report item keeps the caption it
    // has.
    if (!word.isEmpty() && dialogs_.setReportItemCaption)
        dialogs_.setReportItemCaption(t.TxtReport + QStringLiteral(" ") + word);
    ViewPeriodState &view = state.view;
    const UiLanguage language = state.Language;
    // Built after setHourPeriod, whose period it prints, and with this view's own wording in place
    // of setHourPeriodCaption.
    view.PeriodCaption = inLanguage(kInstant.periodFrom, language) + FormatDateTimeDots(view.PeriodStart) +
                         inLanguage(kReportWordTo, language) + FormatDateTimeDots(view.PeriodEnd);
    run.result().Label1 = inLanguage(kInstant.kind, language) + t.TxtData + view.PeriodCaption +
                          controllerTail(state, inLanguage(kInstant.controllerAbbr, language));
    const int chromType = state.context.ChromType;
    listAnalyses(run, QStringLiteral("mgnv23"), [&](const tables::Query &record) {
        const int statusC = record.field("StatusC").asInt();
        QStringList cells{format::longTimeText(record.field("Dat").asDateTime().time()).left(8)};
        // StatusK is read just for its cell text and is not kept in the record, which holds
        // StatusC. That is why the details take the controller's status from the cell.
        if (view.ChromStatusMode) {
            const ChromInstantStatus status =
                ChromInstantStatusTexts(record.field("StatusK").asInt(), statusC, chromType, t);
            cells << status.controller << status.chromatograph;
        }
        return RowLead{cells, statusC};
    });
}

void ChromatographViews::CalKach23(ViewRun &run)
{
    ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    const PipeContext &c = state.context;
    // Component columns need both ChromType 1 and a data version of 6 or more. The flag governs
    // columns and cells alike, so they stay in step.
    const bool components = c.ChromType == 1 && c.DataVersion > 5;
    run.addColumn(t.TxtDate, 90);
    run.addColumn(t.TxtTimeCol, 70);
    if (state.view.ChromStatusMode)
        run.addColumn(t.TxtStatus, 70);
    run.addColumn(inLanguage(kCalibrationQualityColumn, state.Language), 200);
    if (components) {
        const QStringList captions = ChromValueCaptions(ChromView::Daily, t, c.CompositionUnitText,
                                                        c.CalorificUnitText, c.ChromHeatUnit);
        // Uses the first kChromComponents of the daily captions, so the components must come first
        // in that list.
        for (int i = 0; i < kChromComponents; ++i)
            run.addColumn(captions[i], kValueWidth);
    }
    setHourPeriod(run);
    setHourPeriodCaption(state);
    run.result().Label1 = QStringLiteral(" ") + t.TxtCalibrationQuality + QStringLiteral(" ") +
                          state.view.PeriodCaption + controllerTail(state, QStringLiteral(" contr. N"));
    tables::Query records = periodRecords(run, QStringLiteral("calibr23"));
    for (bool more = records.first(); more; more = records.next()) {
        const QDateTime dat = records.field("Dat").asDateTime();
        const int prizn = records.field("Prizn").asInt();
        QStringList cells{format::longTimeText(dat.time())};
        // At least two hexadecimal digits: a word of 5 is shown as 0x05.
        if (state.view.ChromStatusMode)
            cells.append(format::asprintf("0x%.2x", unsigned(prizn)));
        // Bit 0 alone decides this text. With 0x02 the cell reads as normal, yet a double click
        // still lists bit 1, because calibrationDetails looks at the whole word.
        cells.append((prizn & 0x01) ? t.ChromStatusShortTexts[0] : inLanguage(kCalibrationNormal, state.Language));
        // Reads just the component fields and cuts the cells to the same number, as
        // ChromValueCells takes the whole value array and further cells would have no column.
        if (components)
            cells += ChromValueCells(recordValues(records, kChromComponents)).mid(0, kChromComponents);
        run.addRow(format::shortDateText(dat.date()), cells);
        // The word calibrationDetails decodes on a double click; it is kept even when the status
        // column is hidden.
        shown_.append({pipeKeyOf(state), dat, prizn});
    }
}

} // namespace qm::viewer
