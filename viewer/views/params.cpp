/*
 * Shows the selected pipe's row of a parameter table as a list of names and values. Each view
 * reads that row first and opens the frame with runView only when there is one; the body passed to
 * runView then takes the matching names row and lets the rule functions decide line by line.
 * Everything runs on the shared ViewerState: the period's table names and the pipe context select
 * what is read, and a guard object puts the live table names back at the end. The instantaneous
 * view may first identify the pipe again, which has to happen before its row is read and its rules
 * are applied.
 */
#include "viewer/views/params.h"

#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "viewer/core/configchange.h"
#include "viewer/core/log.h"
#include "viewer/core/nitident.h"
#include "viewer/core/piperow.h"
#include "viewer/views/chromviews.h"
#include "viewer/views/paramrules.h"

#include <QDateTime>
#include <QVariantList>

#include <optional>

namespace qm::viewer {

namespace {

const ThreeLanguageText kStatMissing{u"Отсутствует база стат. параметров. Опросите стат. параметры всех вычислителей",
                                     u"Вiдсутня база стат. параметрiв. Опитайте стат. параметри усiх обчислювачей",
                                     u"Stat. params table is absent Poll stat. params of all the calculaters"};
const ThreeLanguageText kStatRowMissing{
    u"Отсутствует информация о стат. параметрах данного трубопровода. Опросите стат. параметры ",
    u"Вiдсутня iнформацiя про стат. параметри трубопроводу Опитайте стат. параметри",
    u"Stat. params of this pipe are absent Poll stat. params"};
const ThreeLanguageText kMgnovMissing{
    u"Отсутствует база мгновенных значений. Опросите мгновныые значения всех вычислителей",
    u"Вiдсутня база миттевих значень. Опитайте миттевi значення усiх обчислювачей",
    u"Instant params table is absent Poll instant params of all the calculaters"};
const ThreeLanguageText kMgnovRowMissing{
    u"Отсутствует информация о мгновенных значениях данного трубопровода. Опросите мгновенные значения ",
    u"Вiдсутня iнформацiя про миттевi значення трубопроводу Опитайте миттевi значення",
    u"Instant params of this pipe are absent Poll instant params"};
// The static view uses this text when DensityInput is exactly 3, the instantaneous view uses its
// own for values above 2.
const ThreeLanguageText kRftStatic{u"Расход измеряется устройством RFT 9739", u"Витрата вимiрюється пристроєм RFT9739",
                                   u"Flow rate is measured by device RFT9739"};
const ThreeLanguageText kRftInstant{u"Расход измеряется устройством RFT 9739",
                                    u"Витрата вимiрюється пристроєм RFT 9739",
                                    u"Flow rate is measured by device RFT 9739"};

// The parameter tables of the period are set back to the live ones when the view
// ends, whichever way: a failed view of an older period must not leave every later
// view and report on the older copies.
class LiveTablesAtEnd {
  public:
    // Make the guard before the first return that follows it, since a path that leaves earlier
    // does not reset the tables.
    explicit LiveTablesAtEnd(ViewerState &state) : state_(state) {}
    // Runs after the last statement of the view, so the period's table names still stand while
    // backToLiveWindow runs its routine.
    ~LiveTablesAtEnd() { state_.periodTables = ParameterTables::live(); }
    // A copy would reset the tables a second time, when the copy itself goes out of scope.
    LiveTablesAtEnd(const LiveTablesAtEnd &) = delete;
    LiveTablesAtEnd &operator=(const LiveTablesAtEnd &) = delete;

  private:
    ViewerState &state_;
};

// The pipe's row of a parameter table: its fields in table order.
struct PipeRowValues {
    // Order matters: the rule functions and kSec05 address these values by position, not by field
    // name.
    QVariantList fields;
    // Stays an invalid date when the table has no Dat field.
    QDateTime Dat;
};

std::optional<PipeRowValues> readPipeRow(const tables::Database &live, const QString &table, const ViewerState &state)
{
    tables::Table rows = live.open(table);
    // Pipe key and IpServ together select the row; no match gives nothing, which the caller
    // reports as a missing row.
    if (!locatePipeRow(rows, {state.pipe.CurPipeId, state.context.IpServ}))
        return std::nullopt;
    PipeRowValues row;
    for (int i = 0; i < rows.fieldCount(); ++i)
        row.fields.append(rows.field(i).asVariant());
    if (rows.hasField(u"Dat"))
        row.Dat = rows.field(u"Dat").asDateTime();
    return row;
}

// The row of a parameter table, or the message of a missing table or row and the
// view closed; a table that cannot be read is the window's database error.
std::optional<PipeRowValues> pipeRowOrClose(ViewServices &services, const ParamViewHooks &hooks, const QString &table,
                                            const ThreeLanguageText &tableMissing, const ThreeLanguageText &rowMissing)
{
    // Three outcomes: the row; nothing after a message and closeView, for a missing table or row;
    // nothing after the database error report. The callers treat both empty results alike and just
    // return.
    const UiLanguage language = services.state.Language;
    std::optional<PipeRowValues> row;
    try {
        if (!services.varpel.exists(table)) {
            hooks.tell(inLanguage(tableMissing, language));
        } else {
            row = readPipeRow(services.varpel, table, services.state);
            if (!row)
                hooks.tell(inLanguage(rowMissing, language));
        }
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "table" << table << "not read:" << error.message();
        tellDatabaseError(services, error);
        // Returns from inside the handler, so closeView below is not called after a read error.
        return std::nullopt;
    }
    if (!row)
        hooks.closeView();
    return row;
}

// The first row of a name table for the filter: its fields; nothing when no row
// matches or the table is missing.
std::optional<QVariantList> nameRow(const ParamViewHooks &hooks, const QString &table, const NameFilter &filter)
{
    // The name tables live in another database than the pipe rows, so it is asked for through the
    // hook at each call.
    const tables::Database types = hooks.types();
    if (!types.exists(table))
        return std::nullopt;
    const SqlFilter sql = filter.sql();
    // Key values are bound as parameters, and only the table name and the conditions go into the
    // text. The two-argument arg fills both places in one pass, so a percent sign in the
    // conditions is not taken for a place mark. There is no ORDER BY: if several rows match, the
    // database decides which is first.
    tables::Query query(types, QStringLiteral("SELECT * FROM {%1} WHERE %2").arg(table, sql.whereSql()),
                        sql.parameters());
    query.open();
    if (!query.first())
        return std::nullopt;
    QVariantList names;
    for (int i = 0; i < query.columnCount(); ++i)
        names.append(query.field(i).asVariant());
    return names;
}

QString nameAt(const QVariantList &names, int i)
{
    // Names start at column index 8 of the names row: row 1 reads index 8, row 28 reads index 35.
    // A row past the last column gets an empty name and still goes to the rules.
    const int index = i + 7;
    return index < names.size() ? names.at(index).toString() : QString();
}

// " <TxtCalcAbbr> N <computer> <TxtLineAbbr> N <run>: "<name>"<medium>".
QString pipeLine(const ViewerState &state)
{
    const LangTexts &t = state.texts;
    // The last decimal digit of the key is the run and the rest is the computer: key 123 gives
    // computer 12, run 3.
    const int key = state.pipe.CurPipeId;
    return QStringLiteral(" ") + t.TxtCalcAbbr + QStringLiteral(" N ") + QString::number(key / 10) +
           QStringLiteral(" ") + t.TxtLineAbbr + QStringLiteral(" N ") + QString::number(key % 10) +
           QStringLiteral(": \"") + state.context.CurPipeName + QStringLiteral("\"") + state.context.MediumText;
}

QString flowmeterWord(const ViewerState &state)
{
    const LangTexts &t = state.texts;
    // Kind 1 is the counter; any other kind is worded as variable differential pressure.
    if (state.context.MeterKind == 1)
        return t.TxtCounter;
    return t.TxtVariable + QStringLiteral(" ") + t.TxtDpAbbr;
}

void addParamColumns(ViewRun &run)
{
    // The two columns match what addLine supplies: the caption for the first and a single cell for
    // the second.
    run.addColumn(run.texts().TxtParameter, kWidthFitContents);
    run.addColumn(run.texts().TxtValueAbbr, kWidthFitCaption);
}

void addLine(ViewRun &run, const ParamLine &line)
{
    run.addRow(line.caption(), {line.cell()});
}

ParamPipe paramPipe(const ViewerState &state)
{
    // The result holds references to the context and texts of the state, not copies, so it must
    // not outlive the state.
    return {state.context, state.texts, state.Language, state.pipe.CurPipeId % 10};
}

ViewSpec parameterSpec(char kind, const QString &table)
{
    // The kind letter must agree with the CurDataKind the calling view has set, 's' or 'c'.
    return {.kind = kind, .liveTable = table, .reportMenus = false, .graphMenus = false, .opens = ListOpens::AtTop};
}

void staticBody(ViewRun &run, const ParamViewHooks &hooks, const PipeRowValues &row)
{
    const ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    addParamColumns(run);
    // Columns and both labels are set before the early returns below, so a pipe without a list
    // still shows its heading, date and time.
    run.result().Label2 = hooks.menuCaption("N7") + QStringLiteral(" по ") + pipeLine(state);
    const QString word =
        state.context.DensityInput == 3 ? inLanguage(kRftStatic, state.Language) : flowmeterWord(state);
    run.result().Label1 = word + QStringLiteral("    ") + t.TxtDate + format::shortDateText(row.Dat.date()) +
                          QStringLiteral(" ") + t.TxtTime + QStringLiteral(" ") + format::longTimeText(row.Dat.time());
    // With density input 3 the list stays empty under its labels; the instantaneous view has no
    // such stop.
    if (state.context.DensityInput == 3)
        return;
    const ParamPipe pipe = paramPipe(state);
    const std::optional<QVariantList> names = nameRow(hooks, QStringLiteral("statList"), staticNameFilter(pipe));
    if (!names)
        return;
    // The length comes from the stat row's own fields, whereas the instantaneous view derives it
    // from the names row.
    const int count = staticRowCount(int(row.fields.size()));
    for (int i = 1; i <= count; ++i) {
        // A row the rules leave out is skipped while i still advances, so names and fields of the
        // later rows stay aligned.
        if (const std::optional<ParamLine> line = staticParamLine(pipe, i, row.fields, nameAt(*names, i)))
            addLine(run, *line);
    }
}

// The instantaneous view's period: an older day of a Mirelda pipe whose firmware
// changed since is read from the older copies, under the older version's rules.
// Returns the mgnov table to read.
QString identifyPeriod(ViewerState &state, const ViewServices &services)
{
    const tables::Database &live = services.varpel;
    PipeContext &c = state.context;
    QString mgnov = state.periodTables.mgnov;
    // For other families, and for versions below 38, the table the period already names is used
    // and the context is not read again.
    if (c.DeviceFamily != FamilyCode::MireldaProtocol || c.DataVersion < 38)
        return mgnov;
    const ViewPeriodState &view = state.view;
    const QTime hour = c.ContractHour.isValid() ? c.ContractHour : QTime(0, 0);
    // The compared moment is the selected date at the contract hour, or at midnight when that hour
    // is not valid: with a contract hour of 9:00, the day counts from 09:00.
    const QDateTime day(QDate(view.SelYear, view.SelMonth, view.SelDay), hour);
    const ConfigChange change{c.ConfigChangeDate, c.ConfigChangeHour, c.OldFirmwareVersion};
    QString ident = state.periodTables.ident;
    std::optional<int> olderVersion;
    if (change.precedes(day)) {
        // The version is saved here because identify below works on the state that c refers to.
        // The ident and mgnov names switch together, so context and values come from the same set
        // of copies.
        olderVersion = c.OldFirmwareVersion;
        ident = ParameterTables::older().ident;
        mgnov = ParameterTables::older().mgnov;
    }
    // The context is read again only from a row that is there: without one it stays.
    try {
        if (live.exists(ident)) {
            tables::Table rows = live.open(ident);
            if (locatePipeRow(rows, {state.pipe.CurPipeId, c.IpServ}))
                NitIdent(live, services.pipeStorages ? services.pipeStorages().ini()
                                                     : ombrel::Ombrel::forReader(ombrel::Reader::Viewer))
                    .identify(state, ident);
        }
    } catch (const tables::Error &error) {
        // A failed read is only logged; the view goes on with the context it has.
        qCWarning(lcViewer).noquote() << "the context of table" << ident << "not read:" << error.message();
    }
    if (olderVersion)
        c.DataVersion = *olderVersion;
    return mgnov;
}

void instantBody(ViewRun &run, const ParamViewHooks &hooks, const PipeRowValues &row)
{
    ViewerState &state = run.state();
    const LangTexts &t = run.texts();
    const PipeContext &c = state.context;
    addParamColumns(run);
    run.result().Label2 = hooks.menuCaption("N8") + t.TxtTo + pipeLine(state);
    QString label1 = c.DensityInput > 2 ? inLanguage(kRftInstant, state.Language) : flowmeterWord(state);
    label1 += QStringLiteral(" ") + t.TxtDate + QStringLiteral(" ") + format::shortDateText(row.Dat.date()) +
              QStringLiteral(" ") + t.TxtTime + QStringLiteral(" ") + format::longTimeText(row.Dat.time());
    // A position in the mgnov row, so the row needs at least 61 fields; the size is tested before
    // the value is read.
    constexpr int kSec05 = 60;
    if (c.DeviceFamily == FamilyCode::MireldaProtocol && c.DataVersion >= 37 && kSec05 < row.fields.size() &&
        row.fields.at(kSec05).toDouble() > 0)
        label1 += QStringLiteral(".5");
    run.result().Label1 = label1;
    const ParamPipe pipe = paramPipe(state);
    const std::optional<QVariantList> names = nameRow(hooks, QStringLiteral("mgnList"), instantNameFilter(pipe));
    if (!names)
        return;
    // Worked out once and passed to the rules for all rows of the list.
    const int densityKey = instantDensityKey(pipe);
    const int count = instantRowCount(pipe, int(names->size()));
    for (int i = 1; i <= count; ++i) {
        if (const std::optional<ParamLine> line = instantParamLine(pipe, i, row.fields, nameAt(*names, i), densityKey))
            addLine(run, *line);
    }
}

// A view that a pop-up item of the live values window started brings that window
// back once it has shown its list.
void backToLiveWindow(const ViewerState &state, const ViewRoutines &routines, bool shown)
{
    // Does nothing when the list was not completed or the view was started from elsewhere.
    if (shown && state.view.FromLiveWindow)
        routines.run(QString::fromLatin1(routine::OperMgnClick));
}

} // namespace

InstantHandOver instantHandOver(FamilyCode family, bool certificateFill)
{
    return family == FamilyCode::PelmarkController && !certificateFill ? InstantHandOver::Chromatograph
                                                                       : InstantHandOver::ThisView;
}

void statpar(ViewServices &services, const ViewRoutines &routines, const ParamViewHooks &hooks)
{
    ViewerState &state = services.state;
    const LiveTablesAtEnd liveTables(state);
    const QString table = state.periodTables.stat;
    // Set before the row is looked for, so the kind remains 's' even when there is nothing to
    // show.
    state.view.CurDataKind = 's';
    const std::optional<PipeRowValues> row = pipeRowOrClose(services, hooks, table, kStatMissing, kStatRowMissing);
    if (!row)
        return;
    // Becomes true in the last statement of the body, so it stays false if the body does not run
    // or is left by an exception.
    bool shown = false;
    runView(services, parameterSpec('s', table), [&](ViewRun &run) {
        staticBody(run, hooks, *row);
        shown = true;
    });
    backToLiveWindow(state, routines, shown);
}

void mgnovP(ViewServices &services, const ViewRoutines &routines, const ParamViewHooks &hooks)
{
    ViewerState &state = services.state;
    // This test comes before the guard is made, so the chromatograph routine starts with the
    // period's tables as they are.
    if (instantHandOver(state.context.DeviceFamily, state.reports.CertificateFill) == InstantHandOver::Chromatograph) {
        enterChromatographView(state);
        routines.run(QString::fromLatin1(routine::mgnov23));
        return;
    }
    const LiveTablesAtEnd liveTables(state);
    state.view.InstantViewMode = 0;
    state.view.CurDataKind = 'c';
    // Has to precede the row read and instantBody: it chooses the table and may change the context
    // that both use.
    const QString table = identifyPeriod(state, services);
    const std::optional<PipeRowValues> row = pipeRowOrClose(services, hooks, table, kMgnovMissing, kMgnovRowMissing);
    if (!row)
        return;
    bool shown = false;
    runView(services, parameterSpec('c', table), [&](ViewRun &run) {
        instantBody(run, hooks, *row);
        shown = true;
    });
    backToLiveWindow(state, routines, shown);
}

void registerParameterViews(ViewRoutines &routines, ViewServices &services, ParamViewHooks hooks)
{
    // The stored functions refer to services and routines and hold their own copies of hooks. Both
    // referenced objects must therefore outlive the registrations and stay at the same address.
    routines.add(QString::fromLatin1(routine::statpar),
                 [&services, &routines, hooks] { statpar(services, routines, hooks); });
    routines.add(QString::fromLatin1(routine::mgnovP),
                 [&services, &routines, hooks] { mgnovP(services, routines, hooks); });
}

} // namespace qm::viewer
