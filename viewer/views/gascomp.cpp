#include "viewer/views/gascomp.h"

#include "adapter/declarations/schemas.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"

#include <utility>

namespace qm::viewer {

namespace {

const QString kCompositions = QStringLiteral("gasfxp");
// The value fields CH4 .. Plotn follow the key and the run digit; their marks P0 ..
// P22 follow Dat.
constexpr int kFirstValue = 2;
constexpr int kValues = 23;
constexpr int kFirstMark = 26;

void addColumns(ViewRun &run)
{
    // The heavier hydrocarbons are as wide as their captions, the others as their values.
    static constexpr std::pair<const char *, int> kComponents[] = {
        {"CH4, ", kWidthFitContents},   {"N2, ", kWidthFitContents},    {"CO2, ", kWidthFitContents},
        {"C2H6, ", kWidthFitCaption},   {"C3H8, ", kWidthFitCaption},   {"H2O, ", kWidthFitContents},
        {"H2S, ", kWidthFitContents},   {"H2, ", kWidthFitContents},    {"CO, ", kWidthFitContents},
        {"O2, ", kWidthFitContents},    {"iC4H10, ", kWidthFitCaption}, {"nC4H10, ", kWidthFitCaption},
        {"iC5H12, ", kWidthFitCaption}, {"nC5H12, ", kWidthFitCaption}, {"C6, ", kWidthFitContents},
        {"C7, ", kWidthFitContents},    {"C8, ", kWidthFitContents},    {"C9, ", kWidthFitContents},
        {"C10, ", kWidthFitContents},   {"He, ", kWidthFitContents},    {"Ar, ", kWidthFitContents}};
    run.addColumn(run.texts().TxtDate, kWidthFitCaption);
    run.addColumn(run.texts().TxtTime, kWidthFitContents);
    for (const auto &[piece, width] : kComponents)
        run.addColumn(QString::fromLatin1(piece) + QStringLiteral("%"), width);
    run.addColumn(QStringLiteral("Уд.тепл.сгор.высш.,МДж/м3"), kWidthFitCaption);
    run.addColumn(QStringLiteral("Плотность),,кг/м3"), kWidthFitCaption);
}

QString fieldName(int index)
{
    return QString::fromLatin1(adapter::schemas::gasfxp.fields[std::size_t(index)].name);
}

// One composition: its date and time, then each value with its mark, "-" for a
// value marked absent.
void FormatGasRow(ViewRun &run, const tables::Query &rows)
{
    const QDateTime RowDate = rows.field("Dat").asDateTime();
    QStringList cells{format::longTimeText(RowDate.time())};
    for (int i = 0; i < kValues; ++i) {
        const QString mark = rows.field(fieldName(kFirstMark + i)).asString();
        cells.append(mark == QLatin1String("*")
                         ? QStringLiteral("-")
                         : format::asprintf("%.4f%s", rows.field(fieldName(kFirstValue + i)).asDouble(),
                                            mark.toUtf8().constData()));
    }
    run.addRow(format::shortDateText(RowDate.date()), cells);
}

void listAll(ViewRun &run, tables::Query &rows)
{
    for (bool more = rows.first(); more; more = rows.next())
        FormatGasRow(run, rows);
}

int pipeKey(ViewRun &run)
{
    return run.state().pipe.CurPipeId;
}

// In the months of the clock change the day's hours follow the compositions of the
// selected month: the whole hours of the first and the last one.
void clockChangeHours(ViewRun &run)
{
    ViewPeriodState &view = run.state().view;
    if (view.SelMonth != 3 && view.SelMonth != 10)
        return;
    const QDate first(view.SelYear, view.SelMonth, 1);
    tables::Query rows = run.search(kCompositions, FilterPipeDates(pipeKey(run), first, first.addMonths(1)));
    if (!rows.first())
        return;
    const auto wholeHour = [](const QDateTime &at) { return QTime(at.time().hour(), 0); };
    view.DayStartTime = wholeHour(rows.field("Dat").asDateTime());
    rows.last();
    view.DayEndTime = wholeHour(rows.field("Dat").asDateTime());
}

void dayMode(ViewRun &run)
{
    ViewerState &state = run.state();
    state.reports.ChromPassportChosen = true;
    const QDate day = state.view.PeriodStart.date();
    tables::Query rows = run.search(kCompositions, FilterPipeDates(pipeKey(run), day, day.addDays(1)));
    listAll(run, rows);
}

QString title(ViewRun &run)
{
    const ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    const int key = state.pipe.CurPipeId;
    return QStringLiteral("Состав газа  ") + t.TxtData + state.view.PeriodCaption + QStringLiteral(" ") +
           t.TxtCalcAbbr + QStringLiteral(" № ") + QString::number(key / 10) + QStringLiteral(" ") + t.TxtLineAbbr +
           QStringLiteral(" № ") + QString::number(key % 10) + QStringLiteral(":\"") + state.context.CurPipeName +
           QStringLiteral("\"") + state.context.MediumText;
}

// A month: the period's compositions, when it has any, listed by calendar day, each
// day from the live table or from the month copy the period's search read.
void monthMode(ViewRun &run, TableSearch &search)
{
    const ViewPeriodState &view = run.state().view;
    const int key = pipeKey(run);
    tables::Query period =
        run.search(kCompositions, FilterPipeDays(key, view.PeriodStart.date(), view.PeriodEnd.date(), run.dayTimes()));
    if (!period.first())
        return;
    const TableRef table =
        run.fallback().readsCopy(kCompositions) ? search.monthCopy(kCompositions) : search.live(kCompositions);
    for (QDate day = view.PeriodStart.date(); day < view.PeriodEnd.date(); day = day.addDays(1)) {
        tables::Query rows = search.SQLSearch(table, FilterPipeDates(key, day, day.addDays(1)));
        listAll(run, rows);
    }
}

} // namespace

ViewSpec GasCompositionSpec(const ViewerState &)
{
    return {'F', kCompositions, true, true};
}

void N94Click(ViewRun &run, TableSearch &search)
{
    ViewerState &state = run.state();
    state.view.RangeChosen = false;
    // The work table of this view stays empty; the frame has emptied Sgraf.
    run.work().Creat('F');
    state.reports.ChromPassportChosen = false;
    addColumns(run);
    // The period first: the searches of the run fall back on its month's archive.
    run.setDailyPeriod();
    // The title before the table is read, which may not be there yet.
    run.result().Label1 = title(run);
    clockChangeHours(run);
    if (state.view.DayMode)
        dayMode(run);
    else
        monthMode(run, search);
}

void registerGasCompositionView(ViewRoutines &routines, ViewServices &services)
{
    registerView(routines, services, QString::fromLatin1(routine::N94Click), GasCompositionSpec,
                 [&services](ViewRun &run) { N94Click(run, services.search); });
}

} // namespace qm::viewer
