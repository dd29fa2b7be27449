/*
 * Lists the stored readings of the current pipe from one history table and passes the same
 * readings on as graph rows. Nakopl adds the date and time columns and the title, stops there if
 * the table does not exist, and otherwise adds the value columns and sends the rows one by one to
 * addReading. The cells of addReading follow the column order set up by Nakopl and
 * addValueColumns, so the three must change together.
 */
#include "viewer/views/accumulated.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/formatting.h"

namespace qm::viewer {

namespace {

const QString kHistory = QStringLiteral("Smgnov");

const ThreeLanguageText kTitle{u" Накопленные мгновенные значения по выч. N ",
                               u" Накопиченi миттевi значення по обч. N ", u" Accumulated instant data of calc. N "};
const ThreeLanguageText kPipe{u" тр-пров. N ", u" тр-пров. N ", u" pipe N "};
const ThreeLanguageText kTemperature{u"Температура", u"Температура", u"Temperature"};
const ThreeLanguageText kDp{u"Переп.", u"Переп.", u"DP"};
const ThreeLanguageText kIncrement{u"Приращ. Q", u"Прирiст. Q", u"Incr. Q"};

QString title(const ViewerState &state)
{
    // The last digit is the pipe and the rest the calculator: key 453 gives 45 and 3.
    const int key = state.pipe.CurPipeId;
    return inLanguage(kTitle, state.Language) + QString::number(key / 10) + QStringLiteral(" ") +
           inLanguage(kPipe, state.Language) + QString::number(key % 10) + QStringLiteral(" ") +
           state.context.CurPipeName;
}

void addValueColumns(ViewRun &run)
{
    const ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    const PipeContext &c = state.context;
    run.addColumn(t.TxtFlowRate, 85);
    run.addColumn(t.TxtDaily + QStringLiteral(" ") + (c.Condensate ? t.TxtMass : t.TxtVolume), 85);
    run.addColumn(t.TxtPressAbbr, 85);
    run.addColumn(inLanguage(kTemperature, state.Language), kWidthFitCaption);
    // The same stored field fills this column in both cases; the flowmeter kind chooses its
    // caption here and its number of decimals in addReading.
    run.addColumn(inLanguage(c.DpFlowmeter ? kDp : kIncrement, state.Language), 85);
}

void addReading(ViewRun &run, const tables::Query &rows)
{
    const ViewerState &state = run.state();
    const bool inM3 = state.settings.ShowInM3;
    const QDateTime date = rows.field("Dat").asDateTime();
    const double flow = rows.field("Rasx").asDouble();
    const double dayVolume = rows.field("SRasx").asDouble();
    const double pressure = rows.field("Davl").asDouble();
    const double temperature = rows.field("Temp").asDouble();
    const double dp = rows.field("Perep").asDouble();
    const int sec05 = rows.field("Sec05").asInt();
    // The time text has whole seconds, so a reading taken in the second half gets .5 added: 15
    // seconds become 15.5.
    QString time = format::longTimeText(date.time());
    if (sec05 >= 1)
        time += QStringLiteral(".5");
    // Flow and day volume are divided by 1000 unless cubic metres are shown: 1250 appears as
    // 1250.0 or as 1.250. The texts stored with pressure, temperature and the last value follow
    // their numbers.
    run.addRow(DayMonthText(date.date()),
               {time, inM3 ? format::asprintf("%7.1f", flow) : format::asprintf("%7.3f", flow * 0.001),
                inM3 ? format::asprintf("%8.1f", dayVolume) : format::asprintf("%8.3f", dayVolume * 0.001),
                format::followedBy(format::asprintf("%7.2f", pressure), rows.field("PD").asString()),
                format::followedBy(format::asprintf("%8.3f", temperature), rows.field("PT").asString()),
                format::followedBy(format::asprintf(state.context.DpFlowmeter ? "%8.1f" : "%8.3f", dp),
                                   rows.field("PP").asString())});
    // The graph gets the values as stored, without the division by 1000 used for the cells. The
    // half-second mark goes along separately because the date does not include it.
    run.addGraphRow({.Dat = date,
                     .Rasx = flow,
                     .Davl = pressure,
                     .Temp = temperature,
                     .Perep = dp,
                     .more = {{QStringLiteral("Sec05"), sec05}}});
}

} // namespace

ViewSpec AccumulatedSpec(const ViewerState &)
{
    // Without the history table the view still shows its captions.
    return {.kind = 'c', .liveTable = QString(), .graphMenus = true, .opens = ListOpens::AtTop};
}

void Nakopl(ViewRun &run)
{
    ViewerState &state = run.state();
    state.view.InstantViewMode = 1;
    // These two columns are added before the table check, so they appear even when there is no
    // history.
    run.addColumn(run.texts().TxtDate, 50);
    run.addColumn(run.texts().TxtTime, 80);
    run.result().Label1 = title(state);
    // Checked before the query is opened, which names the same table in its text; a change of the
    // name has to be made in both places.
    if (!run.live().exists(kHistory))
        return;
    // In table order: the adapter appends the readings oldest first.
    tables::Query rows(run.live(), QStringLiteral("SELECT * FROM {Smgnov} WHERE N_QorNit = ? ORDER BY rowid"),
                       {state.context.CurPipeIdText.toInt()});
    rows.open();
    addValueColumns(run);
    // When the pipe has no readings, first returns false and the view keeps its columns without
    // rows.
    for (bool more = rows.first(); more; more = rows.next())
        addReading(run, rows);
}

void registerAccumulatedView(ViewRoutines &routines, ViewServices &services)
{
    registerView(routines, services, QString::fromLatin1(routine::Nakopl), AccumulatedSpec, Nakopl);
}

} // namespace qm::viewer
