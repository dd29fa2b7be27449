#include "viewer/views/hourly.h"

#include "common/config/tarvenix.h"
#include "viewer/core/formatting.h"
#include "viewer/views/chromviews.h"
#include "viewer/views/dailyalarmchoice.h"
#include "viewer/views/hourrun.h"

#include <QDir>

namespace qm::viewer {

namespace {

bool cosvariLayout(const ViewerState &state)
{
    return state.settings.ICsOption && state.context.DeviceFamily == FamilyCode::Cosvari;
}

tarvenix::Tarvenix tarvenixIni(const ViewerFolders &folders)
{
    const QString dir = folders.IniDir;
    return tarvenix::Tarvenix(dir.isEmpty() ? tarvenix::locate()
                                            : QDir(dir).filePath(QLatin1String(tarvenix::kFileName)));
}

// The firmware whose records the selected day holds: the one before the last
// change for a day before it.
int firmwareOfSelectedDay(const ViewerState &state)
{
    const PipeContext &c = state.context;
    const ViewPeriodState &v = state.view;
    if (!v.DayMode || c.DeviceFamily != FamilyCode::MireldaProtocol || c.DataVersion <= 37)
        return c.DataVersion;
    const QDateTime day(QDate(v.SelYear, v.SelMonth, v.SelDay), c.ContractHour);
    return FirmwareOfPeriod(c, c.DataVersion, day);
}

char kindOf(const ViewerState &state)
{
    const char kind = state.view.CurDataKind;
    return kind == 'h' || kind == 'k' ? kind : 'r';
}

QString kindWordOf(char kind, const LangTexts &t)
{
    return kind == 'h' ? t.TxtOperative : kind == 'k' ? t.TxtCyclic : t.TxtHourly;
}

void addCommonColumns(ViewRun &run)
{
    run.addColumn(run.texts().TxtDate, 120);
    run.addColumn(run.texts().TxtBeginAbbr, 60);
    run.addColumn(run.texts().TxtEndAbbr, 60);
}

// The captions of the operator's own, from [ColNames] of Tarvenix.ini.
void addCosvariColumns(HourView &view)
{
    ViewRun &run = view.run;
    const tarvenix::Tarvenix ini = tarvenixIni(run.state().folders);
    const QString volume = ini.read(tarvenix::colnames::rasx);
    view.volumeCaptionSet = !volume.isEmpty();
    if (view.volumeCaptionSet)
        run.addColumn(volume, kWidthFitCaption);
    run.addColumn(ini.read(tarvenix::colnames::perepad), kWidthFitCaption);
    run.addColumn(ini.read(tarvenix::colnames::davl), kWidthFitCaption);
    run.addColumn(ini.read(tarvenix::colnames::temper), kWidthFitCaption);
    run.state().reports.ColNamesVolume = view.volumeCaptionSet;
}

// The density, heating-value and energy columns of the counter and
// differential-pressure layouts.
void addQualityColumns(HourView &view, int energyWidth)
{
    ViewRun &run = view.run;
    const LangTexts &t = run.texts();
    const PipeContext &c = run.state().context;
    const bool b26 = onBoard26(c);
    const bool densityShown = c.DensityInputPresent || (b26 && c.Cmd8b96Bit2);
    if (densityShown || (c.CalorificForms && !b26))
        run.addColumn(t.TxtAvgAbbr + (densityShown ? t.TxtDensity : t.TxtHeatComb), kWidthFitCaption);
    if (b26 && c.Cmd8b96Bit3)
        run.addColumn(t.TxtHeating, kWidthFitCaption);
    if (b26 && c.Cmd8b96Bit1) {
        view.energyColumn = int(run.result().columns.size());
        run.addColumn(t.TxtEnergy, energyWidth);
    }
}

void addPipeColumns(HourView &view)
{
    ViewRun &run = view.run;
    const LangTexts &t = run.texts();
    const PipeContext &c = run.state().context;
    const QString &prefix = c.VolumeKindPrefix;
    const QString pressure = t.TxtAvgAbbr + t.TxtPressAbbr;
    const QString temperature = t.TxtAvgAbbr + t.TxtTempAbbr;
    if (c.MeterKind == 1 && (c.DensityInput == 2 || c.Condensate)) {
        run.addColumn(prefix + t.TxtMass + QStringLiteral(",t"), kWidthFitCaption);
        run.addColumn(prefix + t.TxtVolume + QStringLiteral(",m3"), kWidthFitCaption);
        run.addColumn(pressure, 85);
        run.addColumn(temperature, kWidthFitCaption);
        if (c.DensityInputPresent || c.CalorificForms)
            run.addColumn(t.TxtAvgAbbr + (c.DensityInputPresent ? t.TxtDensity : t.TxtHeatComb), kWidthFitCaption);
    } else if (c.MeterKind == 1) {
        run.addColumn(prefix + QStringLiteral("  V") + t.TxtWorkCond + QStringLiteral(", ") + c.VolumeUnitText,
                      kWidthFitCaption);
        run.addColumn(prefix + QStringLiteral("  V") + t.TxtStdCond + QStringLiteral(", ") + c.VolumeUnitText,
                      kWidthFitCaption);
        run.addColumn(pressure, 85);
        run.addColumn(temperature, kWidthFitCaption);
        addQualityColumns(view, kWidthFitCaption);
    } else if (c.DensityInput <= 2) {
        run.addColumn(prefix + c.QuantityWord + QStringLiteral(",") + c.VolumeUnitText, kWidthFitCaption);
        run.addColumn(t.TxtAvgAbbr + t.TxtDpAbbr, kWidthFitCaption);
        run.addColumn(pressure, 85);
        run.addColumn(temperature, kWidthFitCaption);
        addQualityColumns(view, kWidthFitContents);
    } else {
        run.addColumn(prefix + t.TxtMass + QStringLiteral(",") + c.VolumeUnitText, kWidthFitCaption);
        run.addColumn(t.TxtAvgAbbr + t.TxtFlowRate + QStringLiteral(",") + c.DpUnitText, kWidthFitCaption);
        if (c.DensityInput == 4) {
            run.addColumn(temperature, kWidthFitCaption);
            run.addColumn(t.TxtAvgAbbr + t.TxtDensity, kWidthFitCaption);
        }
    }
    run.addColumn(t.TxtAlarmMark, 30);
    run.addColumn(t.TxtIntervMark, 30);
}

QString rangeCaption(const LangTexts &t, const QDateTime &from, const QDateTime &to)
{
    return t.TxtForPeriod + t.TxtFrom + FormatDateTimeDots(from) + t.TxtTo + FormatDateTimeDots(to);
}

// The range asked once per view, from the calendar period `start` to `end`: a
// Cosvari pipe's with hours and minutes, else by days (`wholeDays`) or from the
// contract hour. The caption of whole days names the last day.
void askRange(HourView &view, const QDateTime &start, const QDateTime &end, bool wholeDays)
{
    ViewRun &run = view.run;
    ViewPeriodState &v = run.state().view;
    v.PeriodStart = start;
    v.PeriodEnd = end;
    if (view.cosvariLayout || wholeDays)
        v.RangeChosen = false;
    if (view.cosvariLayout)
        run.dialogs().AskHourRange(v.PeriodStart, v.PeriodEnd);
    else if (wholeDays)
        run.dialogs().AskDayRange(v.PeriodStart, v.PeriodEnd);
    else
        run.dialogs().AskPeriodRange(v.PeriodStart, v.PeriodEnd);
    v.RangeNotAsked = false;
    v.PeriodCaption = rangeCaption(run.texts(), v.PeriodStart, wholeDays ? v.PeriodEnd.addDays(-1) : v.PeriodEnd);
}

// The selected day or month, or with "Диапазон" the range asked once: in day mode
// only for the Cosvari family. The month is kept while the graph is shown, and so
// is the day of the Cosvari layout.
void setPeriod(HourView &view)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    ViewPeriodState &v = state.view;
    const LangTexts &t = run.texts();
    const bool range = run.checks().range;
    if (view.cosvariLayout && run.graphShown())
        return;
    const QString monthName = t.MonthNames.at(std::size_t(v.SelMonth - 1));
    if (v.DayMode) {
        const QDateTime day(QDate(v.SelYear, v.SelMonth, v.SelDay), QTime(0, 0));
        if (!range || state.context.DeviceFamily != FamilyCode::Cosvari) {
            v.PeriodStart = day;
            v.PeriodEnd = day.addDays(1);
            v.PeriodCaption = t.TxtFor + QStringLiteral("%1").arg(v.SelDay, 2, 10, QLatin1Char('0')) + monthName;
        } else if (v.RangeNotAsked) {
            askRange(view, day, day.addDays(1), false);
        }
        return;
    }
    if (run.graphShown())
        return;
    const QDateTime first(QDate(v.SelYear, v.SelMonth, 1), QTime(0, 0));
    if (!range) {
        v.PeriodStart = first;
        v.PeriodEnd = first.addMonths(1);
        v.PeriodCaption = t.TxtFor + monthName;
    } else if (v.RangeNotAsked) {
        askRange(view, first, first.addMonths(1), true);
    }
}

// What every pipe run clears before it fills it, so that a report never prints the
// sums of another pipe or period.
void clearPeriodSums(ViewerState &state)
{
    PeriodSums &sums = state.periodSums;
    sums.AlarmVolStdSum = 0;
    sums.AlarmVolWorkSum = 0;
    sums.AlarmVolPlusSum = 0;
    sums.AlarmTimeSums.fill(0);
    sums.EndCounterReading = 0;
    sums.HourRowsFound = false;
    state.dailyAlarms.NoDailyAlarms = true;
    state.reports.ObjVolTotal = 0;
}

void cosvariView(HourView &view)
{
    addCosvariColumns(view);
    setPeriod(view);
    HourIn(view);
}

void pipeView(HourView &view)
{
    ViewRun &run = view.run;
    ViewerState &state = run.state();
    state.context.DataVersion = firmwareOfSelectedDay(state);
    addPipeColumns(view);
    setPeriod(view);
    HourIn(view);
    // Without hourly records the operative ones stand in, summed per hour.
    if (view.letter == 'r' && !state.periodSums.HourRowsFound && run.checks().hourSumming) {
        view.letter = 'h';
        view.sumMode = true;
        HourIn(view);
        view.letter = 'r';
    }
}

} // namespace

ViewSpec HourSpec(const ViewerState &state, const ViewChecks &checks)
{
    const char kind = kindOf(state);
    const bool object = state.pipe.ObjectSelected && !cosvariLayout(state);
    // An object reads the hourly table for every kind but the operative one.
    const QString table = hourTableOf(object && kind == 'k' ? 'r' : kind);
    // With the operative records summed per hour standing in, a pipe's hourly view
    // runs without rour: HourIn looks for the table of each pass itself.
    const bool operativeStandIn = kind == 'r' && checks.hourSumming && !object && !cosvariLayout(state);
    // No report of the operative day of newer firmware.
    const bool dayReportBarred = state.view.DayMode && !object &&
                                 state.context.DeviceFamily == FamilyCode::MireldaProtocol && kind == 'h' &&
                                 firmwareOfSelectedDay(state) > 37;
    return {kind, operativeStandIn ? QString() : table, !dayReportBarred};
}

void hour(ViewRun &run)
{
    ViewerState &state = run.state();
    HourView view(run);
    view.letter = kindOf(state);
    state.view.HourKindWord = kindWordOf(view.letter, run.texts());
    view.cosvariLayout = cosvariLayout(state);
    view.storage = run.storageOf(state.pipe.CurPipeId);
    addCommonColumns(run);
    clearPeriodSums(state);
    // No alarm situations or signs of an earlier run stay for the reports.
    run.work().Creat('i');
    run.work().Creat('z');
    if (view.cosvariLayout)
        cosvariView(view);
    else if (state.pipe.ObjectSelected)
        objectHours(view);
    else
        pipeView(view);
}

void registerHourlyViews(ViewRoutines &routines, ViewServices &services)
{
    const auto spec = [&services](const ViewerState &state) {
        return HourSpec(state, services.checks ? services.checks() : ViewChecks{});
    };
    const auto runAs = [&services, spec](char kind) {
        services.state.view.CurDataKind = kind;
        runView(services, spec(services.state), hour);
    };
    registerView(routines, services, QString::fromLatin1(routine::hour), spec, hour);
    routines.add(QString::fromLatin1(routine::N53Click), [runAs] { runAs('k'); });
    routines.add(QString::fromLatin1(routine::hour_switch), [runAs] { runAs('h'); });
    routines.add(QString::fromLatin1(routine::rour_switch), [&services, &routines, runAs] {
        ViewerState &state = services.state;
        // The chromatograph controller has an hourly view of its own.
        if (state.context.DeviceFamily == FamilyCode::PelmarkController && !state.reports.CertificateFill) {
            enterChromatographView(state);
            routines.run(QString::fromLatin1(routine::hour23));
        } else {
            runAs('r');
        }
    });
}

} // namespace qm::viewer
