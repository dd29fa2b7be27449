/*
 * Registers five event views, each made of a ViewSpec and a body. A body sets the period, writes
 * the title, adds the columns and then hands the run's state and list rows to a fill. The period
 * comes before the title, because the title quotes PeriodCaption from the shared state. For the
 * alarm and intervention routines the device family picks the ordinary or the controller pair of
 * spec and body at each run.
 */
#include "viewer/views/eventviews.h"

#include "viewer/core/period.h"
#include "viewer/views/alarmevents.h"
#include "viewer/views/chromevents.h"
#include "viewer/views/securityevents.h"

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kMeasureUnit{u"Eд. измер.", u"Од. вимір.", u"Meas. unit"};
const QString kUserName = QStringLiteral("Имя польз.");

bool controller(const ViewerState &state)
{
    return state.context.DeviceFamily == FamilyCode::PelmarkController;
}

// What every event view is given beside its run.
struct EventViewParts {
    ViewServices &services;
    std::function<tables::Database()> types;

    // The parts hold references into the run, its result rows among them, so they must not outlive
    // the body that asked for them. types() is called anew here, so a changed folder setting
    // counts from the next run.
    EventFillParts fillParts(ViewRun &run) const
    {
        return {run.state(), services.search, services.work, types(), run.result().rows};
    }
    void setPeriod(ViewRun &run) const { MesDiap(run.state(), run.checks().range, services.dialogs); }
};

// "<kind words><PeriodCaption> <TxtCalcAbbr> № 7 <TxtLineAbbr> № 1:"<pipe>" <medium>"
QString pipeTitle(const ViewerState &state, const QString &kindWords, const QString &numberSign)
{
    const LangTexts &t = state.texts;
    // The last digit of the pipe key is the line and the digits before it are the device number:
    // 71 gives 7 and 1.
    const int key = state.pipe.CurPipeId;
    return QStringLiteral(" ") + kindWords + state.view.PeriodCaption + QStringLiteral(" ") + t.TxtCalcAbbr +
           numberSign + QString::number(key / 10) + QStringLiteral(" ") + t.TxtLineAbbr + numberSign +
           QString::number(key % 10) + QStringLiteral(":\"") + state.context.CurPipeName + QStringLiteral("\" ") +
           state.context.MediumText;
}

QString controllerTitle(const ViewerState &state, const QString &kindWords)
{
    // The line digit is left out, so keys 71 and 72 both give contr. N 7.
    return QStringLiteral(" ") + kindWords + state.view.PeriodCaption + QStringLiteral(" contr. N ") +
           QString::number(state.pipe.CurPipeId / 10);
}

// Both intervention views start with these five columns, and the controller's view adds two more
// behind them, so a column inserted here shifts those as well.
void interventionColumns(ViewRun &run)
{
    const LangTexts &t = run.texts();
    run.addColumn(t.TxtDate, kWidthFitCaption);
    run.addColumn(t.TxtTime, kWidthFitCaption);
    run.addColumn(t.TxtParameter, kWidthFitContents);
    run.addColumn(t.TxtOld + QStringLiteral(" ") + t.TxtValueAbbr, kWidthFitCaption);
    run.addColumn(t.TxtNew + QStringLiteral(" ") + t.TxtValueAbbr, kWidthFitCaption);
}

void alarms(ViewRun &run, const EventViewParts &parts)
{
    ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    parts.setPeriod(run);
    run.result().Label1 = pipeTitle(state, t.TxtDiagnostic + QStringLiteral(" ") + t.TxtMessages, QStringLiteral(" № "));
    run.addColumn(t.TxtDate, 50);
    run.addColumn(t.TxtTime, 70);
    run.addColumn(t.TxtMessages, 480);
    // The families are compared by their numeric codes, so the quantity column appears for
    // MireldaProtocol and for every family with a higher code; the number given to a new family
    // decides whether it gets the column.
    if (int(state.context.DeviceFamily) >= int(FamilyCode::MireldaProtocol))
        run.addColumn(state.context.QuantityWord + QStringLiteral(", ") + state.context.MassOrVolUnit, 110);
    EventFillParts fill = parts.fillParts(run);
    Av_pr(fill);
}

void interventions(ViewRun &run, const EventViewParts &parts)
{
    ViewerState &state = run.state();
    parts.setPeriod(run);
    run.result().Label1 = pipeTitle(state, run.texts().TxtInterventions, QStringLiteral(" N "));
    interventionColumns(run);
    EventFillParts fill = parts.fillParts(run);
    Vm_pr(fill);
}

// Both day times are overwritten with the contract hour before the period is set, and the body
// does not put the old ones back into the shared view state. PeriodDaysFilter takes its day limits
// from the same two fields.
void security(ViewRun &run, const EventViewParts &parts)
{
    ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    // Whole metering days.
    state.view.DayStartTime = state.view.DayEndTime = state.context.ContractHour;
    parts.setPeriod(run);
    run.result().Label1 = pipeTitle(state, t.TxtSecurityArchive + QStringLiteral(" "), QStringLiteral(" N "));
    run.addColumn(t.TxtDate, 50);
    run.addColumn(t.TxtTime, 70);
    run.addColumn(t.TxtMessages, 570);
    run.addColumn(kUserName, 100);
    EventFillParts fill = parts.fillParts(run);
    Bez_pr(fill);
}

// The period and the title of a controller's view.
void controllerHead(ViewRun &run, const EventViewParts &parts, const QString &kindWords)
{
    // Cleared before setPeriod, which passes this same state to MesDiap.
    run.state().view.RangeChosen = false;
    parts.setPeriod(run);
    run.result().Label1 = controllerTitle(run.state(), kindWords);
}

void diagnostics(ViewRun &run, const EventViewParts &parts)
{
    const LangTexts &t = run.texts();
    controllerHead(run, parts, t.TxtDiagnostic + QStringLiteral(" ") + t.TxtMessages);
    run.addColumn(t.TxtDate, 50);
    run.addColumn(t.TxtTime, 70);
    run.addColumn(t.TxtMessages, 230);
    run.addColumn(t.TxtObjectCause, 250);
    run.addColumn(t.TxtCurrent + QStringLiteral(" ") + t.TxtValue + QStringLiteral(" ") + t.TxtOfParameter,
                  kWidthFitCaption);
    run.addColumn(t.TxtValue + QStringLiteral(" ") + t.TxtOfSetpoint, kWidthFitCaption);
    run.addColumn(t.TxtUnit + QStringLiteral(" ") + t.TxtOfMeasure, kWidthFitCaption);
    EventFillParts fill = parts.fillParts(run);
    Av_pr23(fill);
}

void controllerInterventions(ViewRun &run, const EventViewParts &parts)
{
    const LangTexts &t = run.texts();
    controllerHead(run, parts, t.TxtInterventions);
    interventionColumns(run);
    run.addColumn(inLanguage(kMeasureUnit, run.state().Language), kWidthFitCaption);
    run.addColumn(t.TxtOperator, kWidthFitCaption);
    EventFillParts fill = parts.fillParts(run);
    Vm_pr23(fill);
}

ViewSpec specOf(char kind, const char *table, ListOpens opens = ListOpens::AtEnd)
{
    return {.kind = kind, .liveTable = QString::fromLatin1(table), .reportMenus = true, .graphMenus = false, .opens = opens};
}

// The registered lambdas keep references to these specs, so the specs must live as long as the
// routines do; as constants at namespace scope they can.
const ViewSpec kAlarms = specOf('a', "avar");
const ViewSpec kInterventions = specOf('u', "vmesh");
const ViewSpec kSecurity = specOf('b', "bezop", ListOpens::AtTop);
const ViewSpec kDiagnostics = specOf('A', "diag23");
const ViewSpec kControllerInterventions = specOf('U', "audi23");

using EventBody = void (*)(ViewRun &, const EventViewParts &);

// A view that hands a chromatograph controller over to the controller's own view.
void registerHandingOver(ViewRoutines &routines, const EventViewParts &parts, const char *name, const ViewSpec &spec,
                         EventBody body, const ViewSpec &controllerSpec, EventBody controllerBody)
{
    // The device family is tested twice in a run, once for the spec and once for the body. Both
    // tests use controller(), so kind and table match the body as long as the family does not
    // change in between.
    registerView(
        routines, parts.services, QString::fromLatin1(name),
        [&spec, &controllerSpec](const ViewerState &state) { return controller(state) ? controllerSpec : spec; },
        [parts, body, controllerBody](ViewRun &run) { (controller(run.state()) ? controllerBody : body)(run, parts); });
}

void registerOne(ViewRoutines &routines, const EventViewParts &parts, const char *name, const ViewSpec &spec,
                 EventBody body)
{
    registerView(
        routines, parts.services, QString::fromLatin1(name), [&spec](const ViewerState &) { return spec; },
        [parts, body](ViewRun &run) { body(run, parts); });
}

} // namespace

void registerEventViews(ViewRoutines &routines, ViewServices &services, std::function<tables::Database()> types)
{
    // The lambdas copy parts, so this local may end with the call, but services is held by
    // reference and must outlive the routines.
    const EventViewParts parts{services, std::move(types)};
    registerHandingOver(routines, parts, routine::avarija, kAlarms, alarms, kDiagnostics, diagnostics);
    registerHandingOver(routines, parts, routine::vmeshat, kInterventions, interventions, kControllerInterventions,
                        controllerInterventions);
    registerOne(routines, parts, routine::ArchBez, kSecurity, security);
    registerOne(routines, parts, routine::avarija23, kDiagnostics, diagnostics);
    registerOne(routines, parts, routine::vmesh23, kControllerInterventions, controllerInterventions);
}

} // namespace qm::viewer
