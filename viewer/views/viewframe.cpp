/*
 * Carries a view from its table check to the window's final state. runView resets the report
 * totals, builds a ViewRun, announces the start, lets the body fill columns, rows and Sgraf
 * records, commits Sgraf and then hands over the result. The ViewRun keeps what one run shares:
 * the period set in the viewer state, the archive fall-back and the members' storage, each created
 * at first need. A body therefore has to set its period before it searches or builds a title.
 * Table errors leave the body as exceptions and are turned into a window message here.
 */
#include "viewer/views/viewframe.h"

#include "common/language.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/core/log.h"
#include "viewer/core/tableproblem.h"

namespace qm::viewer {

namespace {

const QString kSeparator = QStringLiteral("-------");

// Every member's rows by their own key, as stored.
class StoredAsKeyed : public MemberStorage {
  public:
    // Fits tables whose N_QorNit is the member's key itself; together with a scale of 1 the
    // volumes are summed unconverted.
    bool owns(int memberKey, const QString &, std::int32_t nQorNit, std::optional<int>) const override
    {
        return nQorNit == memberKey;
    }
    double scale(int, const QString &, const QDateTime &) const override { return 1.0; }
};

// The order of the tests decides: listAlways wins over everything, and a shown graph is judged
// before the list. With the graph shown, a report being filled or marked pipes give ListHidden,
// otherwise the graph is redrawn. A view that ignores the graph falls through to the list's own
// tests.
ViewEnd endOf(const ViewerState &state, const ViewSpec &spec, bool graphShown)
{
    if (spec.listAlways)
        return ViewEnd::ListShown;
    const ReportWorkState &reports = state.reports;
    const bool marked = state.pipe.marks.MarkedPipeCount() > 0;
    if (graphShown && !spec.ignoresGraph)
        return reports.ReportFilling || marked ? ViewEnd::ListHidden : ViewEnd::GraphRedrawn;
    if (reports.ReportFilling || reports.CertificateFill || reports.ChromReportFill || marked)
        return ViewEnd::ListHidden;
    return ViewEnd::ListShown;
}

// Sgraf's columns of GraphRow's own members, in its order.
enum GraphColumn { Dat, DatE, Rasx, Davl, Temp, Perep, Plotn, Pd, Pt, Pp, Pl, Av, Vm, GraphColumnCount };
// Indexed by GraphColumn, so both must keep the same order; a swap would write values into the
// wrong field without an error.
constexpr const char *kGraphColumnNames[GraphColumnCount] = {"Dat",   "DatE", "Rasx", "Davl", "Temp", "Perep", "Plotn",
                                                             "Pd",    "Pt",   "Pp",   "Pl",   "Av",   "Vm"};

// An unset value leaves the field blank, which differs from a stored 0.
void setDouble(tables::Table &table, int column, const std::optional<double> &value)
{
    if (value)
        table.field(column).setDouble(*value);
}

void setText(tables::Table &table, int column, const QString &text)
{
    if (!text.isEmpty())
        table.field(column).setString(text);
}

// Nothing of the view's kind stored yet: the view runs as over an empty table, up to
// its first read of the table, so that its period, title and columns stand over an
// empty list, never over the list of the view before.
void runWithoutTable(ViewServices &services, const ViewSpec &spec, const ViewBody &body, ViewRun &run)
{
    try {
        body(run);
    } catch (const tables::Error &error) {
        // Swallows the error only if it is of kind Missing and the view's own table is still
        // absent. Had the table appeared meanwhile, or were the error of another kind, it goes on
        // to runView as a real failure.
        if (error.kind() != tables::ErrorKind::Missing || services.varpel.exists(spec.liveTable))
            throw;
        run.dropRows();
    }
}

} // namespace

// The check marks are copied once, so a menu click during an open dialog does not change the rules
// halfway through a run.
ViewRun::ViewRun(ViewServices &services, ViewSpec spec)
    : services_(services), spec_(std::move(spec)), checks_(services.checks ? services.checks() : ViewChecks{}),
      sgraf_(services.work, 'g')
{
}

void ViewRun::addColumn(const QString &caption, int width)
{
    result_.columns.append({caption, width});
}

// Use the returned reference before adding another row, since a growing list may move its rows.
ViewRow &ViewRun::addRow(const QString &caption, QStringList cells)
{
    result_.rows.append({caption, std::move(cells)});
    return result_.rows.last();
}

void ViewRun::addSeparatorRow(int valueColumns)
{
    addRow(kSeparator, QStringList(valueColumns, kSeparator));
}

// Writes one record between append and post. Column numbers are looked up at the first record and
// reused for the rest of the run.
void ViewRun::addGraphRow(const GraphRow &row)
{
    tables::Table &table = sgraf_.rows();
    if (sgrafColumns_.empty()) {
        // Found once: a month of hours writes thousands of rows.
        for (const char *name : kGraphColumnNames)
            sgrafColumns_.push_back(table.fieldIndex(name));
    }
    const std::vector<int> &column = sgrafColumns_;
    table.append();
    if (row.Dat.isValid())
        table.field(column[Dat]).setDateTime(row.Dat);
    if (row.DatE.isValid())
        table.field(column[DatE]).setDateTime(row.DatE);
    setDouble(table, column[Rasx], row.Rasx);
    setDouble(table, column[Davl], row.Davl);
    setDouble(table, column[Temp], row.Temp);
    setDouble(table, column[Perep], row.Perep);
    setDouble(table, column[Plotn], row.Plotn);
    setText(table, column[Pd], row.Pd);
    setText(table, column[Pt], row.Pt);
    setText(table, column[Pp], row.Pp);
    setText(table, column[Pl], row.Pl);
    setText(table, column[Av], row.Av);
    setText(table, column[Vm], row.Vm);
    for (std::size_t i = 0; i < row.more.size(); ++i) {
        const auto &[name, value] = row.more[i];
        // The cache grows by one entry as i climbs, so it is as long as the longest row seen so
        // far.
        if (i == sgrafMoreColumns_.size())
            sgrafMoreColumns_.emplace_back();
        auto &[known, index] = sgrafMoreColumns_[i];
        // The cache goes by position, not by name. If one row has Energy in place 0 and the next
        // has Teplo there, the name differs and the index is looked up again; unchanged names cost
        // one comparison.
        if (known != name) {
            known = name;
            index = table.fieldIndex(name);
        }
        // A field Sgraf lacks is looked up by its name again, for the error naming it.
        (index >= 0 ? table.field(index) : table.field(name)).setVariant(value);
    }
    table.post();
}

void ViewRun::finish()
{
    sgraf_.commit();
}

// Chooses between three cases: the calendar period as given, a range already asked for and left
// untouched, or a new question to the operator. A refresh takes the first, so the timer does not
// open a dialog.
void ViewRun::setCalendarOrRange(const QDateTime &start, const QDateTime &end, const QString &caption)
{
    ViewPeriodState &view = state().view;
    if (!checks_.range || view.RefreshRunning) {
        view.PeriodStart = start;
        view.PeriodEnd = end;
        view.PeriodCaption = caption;
        return;
    }
    if (!view.RangeNotAsked)
        return;
    // The dialog starts from the day of start and one month on; from 1 March it offers 1 March to
    // 1 April, the end being exclusive.
    view.PeriodStart = QDateTime(start.date(), QTime(0, 0));
    view.PeriodEnd = view.PeriodStart.addMonths(1);
    view.RangeChosen = false;
    services_.dialogs.AskDayRange(view.PeriodStart, view.PeriodEnd);
    view.RangeNotAsked = false;
    // Built after the dialog, from what it left in the period. The exclusive end is shown as the
    // last day inside: an end of 1 April reads as 31 March.
    view.PeriodCaption = QStringLiteral(" ") + texts().TxtForPeriod + texts().TxtFrom +
                         format::shortDateText(view.PeriodStart.date()) + texts().TxtTo +
                         format::shortDateText(view.PeriodEnd.addDays(-1).date());
}

// Needs SelMonth from 1 to 12, since month names count from 0: March, month 3, is entry 2. Day
// mode skips the range question altogether; day 5 is written as 05 in its caption.
void ViewRun::setDailyPeriod()
{
    ViewPeriodState &view = state().view;
    const QString monthName = texts().MonthNames.at(std::size_t(view.SelMonth - 1));
    if (view.DayMode) {
        view.PeriodStart = QDateTime(QDate(view.SelYear, view.SelMonth, view.SelDay), QTime(0, 0));
        view.PeriodEnd = view.PeriodStart.addDays(1);
        view.PeriodCaption =
            texts().TxtFor + QStringLiteral("%1").arg(view.SelDay, 2, 10, QLatin1Char('0')) + monthName;
        return;
    }
    const QDateTime first(QDate(view.SelYear, view.SelMonth, 1), QTime(0, 0));
    setCalendarOrRange(first, first.addMonths(1), texts().TxtFor + monthName);
}

// The last decimal digit of the key is the run and the rest the computer: key 11 gives N 1 and N
// 1, key 123 gives N 12 and N 3. The period caption must be set before this is called.
QString ViewRun::pipeTitle(const QString &kindWord) const
{
    const ViewerState &state = services_.state;
    const int key = state.pipe.CurPipeId;
    return QStringLiteral(" ") + kindWord + QStringLiteral(" ") + texts().TxtData + state.view.PeriodCaption +
           QStringLiteral(" ") + texts().TxtCalcAbbr + QStringLiteral(" N ") + QString::number(key / 10) +
           QStringLiteral(" ") + texts().TxtLineAbbr + QStringLiteral(" N ") + QString::number(key % 10) +
           QStringLiteral(":\"") + state.context.CurPipeName + QStringLiteral("\"") + state.context.MediumText;
}

// Fixed to a month at first use; changing PeriodStart afterwards does not move later searches to
// another month's copy.
ArchiveFallback &ViewRun::fallback()
{
    if (!fallback_)
        fallback_.emplace(services_.search, state().view.PeriodStart.date());
    return *fallback_;
}

tables::Query ViewRun::search(const QString &table, const SqlFilter &filter, Fallback mode, SearchOrder order)
{
    return fallback().find(table, filter, mode, order);
}

// Takes the current node, so CurNodeIndex must point into the tree. The viewer:: prefix is needed
// because the method hides the free function of the same name.
void ViewRun::PoPzg(tables::Query &rows, const QString &table, double &rowVolume)
{
    const ViewerState &state = services_.state;
    const TNodeRec &node = state.pipe.nodes.at(state.pipe.CurNodeIndex).record;
    viewer::PoPzg(rows, table, node, memberStorage(), rowVolume);
}

void ViewRun::PoPzg(tables::Query &rows, const QString &table, const TNodeRec &node, double &rowVolume)
{
    viewer::PoPzg(rows, table, node, memberStorage(), rowVolume);
}

// The provider is called at most once in a run, so all members are judged by the same settings
// even if these change meanwhile.
PipeStorages *ViewRun::storages()
{
    if (!storages_ && services_.pipeStorages)
        storages_.emplace(services_.pipeStorages());
    return storages_ ? &*storages_ : nullptr;
}

const PipeStorage *ViewRun::storageOf(int pipeKey)
{
    PipeStorages *storages = this->storages();
    return storages ? storages->of(pipeKey) : nullptr;
}

// A storage given by the services comes first, then the adapter's, and rows as keyed if neither
// exists. The unit choice ShowInM3 is taken when the adapter's storage is first asked for and
// holds for the rest of the run.
const MemberStorage &ViewRun::memberStorage()
{
    static const StoredAsKeyed storedAsKeyed;
    if (services_.members)
        return *services_.members;
    PipeStorages *storages = this->storages();
    if (!storages)
        return storedAsKeyed;
    if (!storedMembers_)
        storedMembers_.emplace(*storages, spec_.kind, state().settings.ShowInM3);
    return *storedMembers_;
}

void ViewRun::Summa(const QString &line)
{
    viewer::Summa(state().reports,
                  services_.objectReportLines ? services_.objectReportLines() : std::optional<TableRef>{}, line);
}

DayTimes ViewRun::dayTimes() const
{
    const ViewerState &state = services_.state;
    return {state.view.DayStartTime, state.view.DayEndTime, state.context.ContractHour};
}

// Each day's volume is the sum over all tables and feeds the list, Sgraf and the total alike. The
// total adds unrounded volumes, so it can differ in the last digit from the sum of the printed
// rows.
void ViewRun::objectDays(const QString &kindWord, const QStringList &tables, const QString &summaLead)
{
    ViewerState &state = this->state();
    const QString unit = QStringLiteral(" (") + state.context.VolumeUnitText + QStringLiteral(")");
    const char *const volumeFormat = state.settings.ShowInM3 ? "%10.1f" : "%10.3f";
    addColumn(texts().TxtDate, 120);
    addColumn(state.context.QuantityWord + QStringLiteral(", ") + state.context.VolumeUnitText, kWidthFitCaption);
    state.reports.ObjVolTotal = 0;
    // Has to come before the title and the loop, which both read the period from the state.
    MesDiap(state, checks_.range, services_.dialogs);
    const QString nodeName = state.pipe.nodes.at(state.pipe.CurNodeIndex).record.name;
    result_.Label1 = QStringLiteral(" ") + kindWord + QStringLiteral(" ") + texts().TxtData + state.view.PeriodCaption +
                     texts().TxtTo + nodeName;
    state.reports.ObjectReportTitle = result_.Label1;
    // The end is exclusive: 1 March to 1 April gives 31 rows.
    for (QDateTime day = state.view.PeriodStart; day < state.view.PeriodEnd; day = day.addDays(1)) {
        double rowVolume = 0;
        // Names the day and the next one, because a gas day that starts at 09:00 reaches into the
        // following date.
        const SqlFilter filter = FilterDays(day.date(), day.date().addDays(1), dayTimes());
        for (const QString &table : tables) {
            tables::Query rows = search(table, filter);
            PoPzg(rows, table, rowVolume);
        }
        addRow(format::shortDateText(day.date()), {format::asprintf(volumeFormat, rowVolume)});
        addGraphRow({.Dat = day, .Rasx = rowVolume});
        state.reports.ObjVolTotal += rowVolume;
    }
    state.reports.ReportVolTotal = state.reports.ObjVolTotal;
    const QString total = format::asprintf(volumeFormat, state.reports.ObjVolTotal);
    addSeparatorRow(1);
    addRow(texts().TxtTotal, {total, unit});
    addSeparatorRow(1);
    Summa(summaLead + texts().TxtTotal + QStringLiteral("\t\t") + total + unit);
}

// Columns and titles stay, so the view remains framed over an empty list.
void ViewRun::dropRows()
{
    result_.rows.clear();
    sgraf_.dropRows();
}

void tellDatabaseError(ViewServices &services, const tables::Error &error)
{
    services.window.viewFailed(services.state.toldProblems.toTell(error, services.state.Language));
}

// Works on its own copy of the frame. The subtitle is written at every failure, even when toTell
// gives an empty message for a problem told before.
void tellDatabaseError(ViewServices &services, const tables::Error &error, ViewResult frame)
{
    const UiLanguage language = services.state.Language;
    frame.rows.clear();
    frame.Label2 = QLatin1Char(' ') + tableProblemText(error, language);
    services.window.viewFailed(services.state.toldProblems.toTell(error, language), frame);
}

// The table check stands before any change of state, so a view that cannot start leaves
// CurDataKind and the report totals as they were, and the window hears viewFailed without
// viewStarted.
void runView(ViewServices &services, const ViewSpec &spec, const ViewBody &body)
{
    ViewerState &state = services.state;
    bool tableThere = true;
    try {
        tableThere = spec.liveTable.isEmpty() || services.varpel.exists(spec.liveTable);
        if (!tableThere)
            requireNoFolderInPlace(services.varpel, spec.liveTable);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the view of kind" << spec.kind << "did not start:" << error.message();
        tellDatabaseError(services, error);
        return;
    }
    // Cleared for each run, so that totals and gaps of the previous view do not reach this one's
    // report.
    state.reports.ReportVolTotal = 0;
    state.reports.DayGroupGaps.clear();
    state.reports.PeriodGaps.clear();
    // Declared outside the try block so that the handler can still take the title and columns
    // gathered before the error.
    std::optional<ViewRun> run;
    try {
        // Opening Sgraf may fail here; run is then empty and the error is told without a frame.
        run.emplace(services, spec);
        state.view.CurDataKind = spec.kind;
        services.window.viewStarted(spec.reportMenus, spec.graphMenus);
        if (tableThere)
            body(*run);
        else
            runWithoutTable(services, spec, body, *run);
        // Sgraf is stored and closed before the graph reads it.
        run->finish();
        ViewResult &result = run->result();
        // An empty list gets the no-data text, but a subtitle the body wrote itself is kept; one
        // of blanks counts as unwritten.
        if (result.rows.isEmpty() && result.Label2.trimmed().isEmpty())
            result.Label2 = QLatin1Char(' ') + state.texts.TxtNoData;
        services.window.viewEnded(result, endOf(state, spec, services.window.graphShown()), spec.opens);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the view of kind" << spec.kind << "stopped:" << error.message();
        // The frame is handed over only where the list would have been shown. With a graph on
        // screen or a report filling, the window gets the message alone.
        const bool framed = run && endOf(state, spec, services.window.graphShown()) == ViewEnd::ListShown;
        if (framed)
            tellDatabaseError(services, error, std::move(run->result()));
        else
            tellDatabaseError(services, error);
    }
}

// The spec is worked out anew at each call from the state of that moment, while the body is stored
// once. services is captured by reference and must outlive the registry's entry.
void registerView(ViewRoutines &routines, ViewServices &services, const QString &name, ViewSpecOf spec, ViewBody body)
{
    routines.add(name, [&services, spec = std::move(spec), body = std::move(body)] {
        runView(services, spec(services.state), body);
    });
}

} // namespace qm::viewer
