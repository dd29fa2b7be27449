#pragma once

#include "platform/tables/database.h"
#include "platform/tables/error.h"
#include "platform/tables/query.h"
#include "viewer/core/period.h"
#include "viewer/core/sqlfilter.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/viewroutines.h"
#include "viewer/core/worktables.h"
#include "viewer/views/archivefallback.h"
#include "viewer/views/objecttotals.h"
#include "viewer/views/viewresult.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The frame every list view runs through. A view names its kind letter and its live
// table; the frame checks the table, empties the work table Sgraf, lets the window
// prepare its menus and hidden list, runs the view's body (without the table, up to
// its first read of it: the period, title and columns over no rows), and hands the
// content to the window: the list shown, or the graph drawn anew, or (while a report
// fills its tables) nothing shown. A run without rows says "ДАННЫХ НЕТ" on the second
// caption line unless the view wrote one. A database error stops the run: the window
// restores its list, menus and cursors and shows the error once.
//
//   registerView(routines, services, routine::Mesjac, [](ViewerState &) { return ViewSpec{'p', "month"}; },
//                [](ViewRun &run) { ... run.addColumn(...); run.search(...); run.addRow(...); });
namespace qm::viewer {

// How a run ended, as the window shows it.
enum class ViewEnd {
    ListShown,    // the list gets its pop-up menu, is shown and takes the focus
    GraphRedrawn, // the graph is shown: it is drawn anew from Sgraf, the list stays hidden
    ListHidden,   // a report or the certificate fills its tables, or pipes are marked
};

// Where the list shows its rows when a run ends: most views bring their last rows
// (the totals) into sight; the parameter, accumulated and security views, the
// summaries of firmware 36 and 37 and the comparisons open at their first row.
enum class ListOpens { AtEnd, AtTop };

// The main window's part of a run.
class ViewWindow {
  public:
    virtual ~ViewWindow() = default;
    // Before the body: "График" and "Экспорт таблицы в Excel" enabled, the report
    // menus ("Отчеты", "Отчет за сутки") as `reportMenus` says, the busy cursor on
    // both lists, the list hidden. Its old content stays until viewEnded.
    virtual void viewStarted(bool reportMenus, bool graphMenus) = 0;
    virtual bool graphShown() const = 0;
    // The run's content replaces the list's and the titles; then as `end` says; both
    // cursors back to normal, the list at its end or its top.
    virtual void viewEnded(const ViewResult &result, ViewEnd end, ListOpens opens) = 0;
    // A database error stopped the run: the list as it was (shown again if it was
    // shown), menus and cursors restored, `message` told once; an empty one, of a
    // problem told before, is not told.
    virtual void viewFailed(const QString &message) = 0;
    // The same for a run that had framed its view: the list then shows `frame`, the
    // run's title and columns without rows, and its subtitle what is wrong.
    virtual void viewFailed(const QString &message, const ViewResult &frame) = 0;
};

// The check marks of the menu that the views read.
struct ViewChecks {
    bool range = false;      // "Диапазон" (N12)
    bool daySumming = false; // "Суммирование в пределах суток" (N10)
    bool hourSumming = false; // "Суммирование оперативных в пределах часа" (N88)
};

// What the views work with, owned by the main window (or a test).
struct ViewServices {
    ViewerState &state;
    // The live tables (BasePath).
    tables::Database varpel;
    WorkTables &work;
    TableSearch &search;
    PeriodDialogs &dialogs;
    ViewWindow &window;
    std::function<ViewChecks()> checks = {};
    // The object report's line table while an object report is being built; none
    // at other times.
    std::function<std::optional<TableRef>()> objectReportLines = {};
    // Where each object member's rows are and in which unit: a test's own, or else
    // the adapter's storage of the members (StoredMembers), read afresh for each run
    // from the pipes these give; with neither, every member's rows as stored, keyed
    // by N_QorNit.
    const MemberStorage *members = nullptr;
    std::function<PipeStorages()> pipeStorages = {};
    // The viewer's clock: which hours and days of a period are over, and so lacking
    // when no row holds them.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
};

// What a view says before its body runs.
struct ViewSpec {
    char kind;         // CurDataKind
    // The live table the view reads. While it is missing the body runs up to its
    // first read of it: the run shows the title and columns over an empty list.
    QString liveTable;
    bool reportMenus = false;
    // A view that writes no Sgraf rows switches the graph items N_Graf and N_Graf1 off,
    // and the day summing N10 with them.
    bool graphMenus = true;
    // A view that draws no graph ends with its list however the graph stands, and
    // with `listAlways` also while a report fills its tables or pipes are marked.
    bool ignoresGraph = false;
    bool listAlways = false;
    ListOpens opens = ListOpens::AtEnd;
};

// One Sgraf record; what is not set is left empty.
struct GraphRow {
    QDateTime Dat = {};
    QDateTime DatE = {};
    std::optional<double> Rasx = {}, Davl = {}, Temp = {}, Perep = {}, Plotn = {};
    QString Pd = {}, Pt = {}, Pp = {}, Pl = {}, Av = {}, Vm = {};
    // Fields that only some views write (Energy, Teplo, Rasx_1, ...).
    std::vector<std::pair<QString, QVariant>> more = {};
};

// One run of a view: its content, the searches of the run and the Sgraf records.
class ViewRun {
  public:
    ViewRun(ViewServices &services, ViewSpec spec);

    ViewerState &state() { return services_.state; }
    const LangTexts &texts() const { return services_.state.texts; }
    const ViewChecks &checks() const { return checks_; }
    const ViewSpec &spec() const { return spec_; }
    ViewResult &result() { return result_; }
    PeriodDialogs &dialogs() { return services_.dialogs; }
    const tables::Database &varpel() const { return services_.varpel; }
    WorkTables &work() { return services_.work; }
    bool graphShown() const { return services_.window.graphShown(); }
    // The storage of a pipe as the adapter keeps it, read once per run; nothing for
    // a pipe without section or ident row, or when the run has no pipes' settings.
    const PipeStorage *storageOf(int pipeKey);
    // Where each object member's rows are and in which unit.
    const MemberStorage &memberStorage();

    void addColumn(const QString &caption, int width);
    ViewRow &addRow(const QString &caption, QStringList cells = {});
    // "-------" in the first column and in each of the next `valueColumns` columns.
    void addSeparatorRow(int valueColumns);
    void addGraphRow(const GraphRow &row);

    // The period of a view in calendar mode (start, end, caption), unless "Диапазон"
    // is marked and no refresh runs: then the range asked once per view, from the
    // month of `start` (the caption " <TxtForPeriod><TxtFrom><first day><TxtTo><last day>"),
    // or the range asked before.
    void setCalendarOrRange(const QDateTime &start, const QDateTime &end, const QString &caption);
    // The period of the daily views: the selected day in day mode, else the calendar
    // month, or with "Диапазон" the range asked once (a refresh shows the month).
    void setDailyPeriod();
    // " <kind word> <TxtData><PeriodCaption> <TxtCalcAbbr> N <computer> <TxtLineAbbr> N <run>:"<name>"<medium>".
    QString pipeTitle(const QString &kindWord) const;

    // The rows of a table for the filter, with the month copy of PeriodStart's month
    // as fall-back (ArchiveFallback).
    tables::Query search(const QString &table, const SqlFilter &filter, Fallback mode = Fallback::Remembered,
                         SearchOrder order = SearchOrder::ByName);
    // The run's fall-back, on PeriodStart's month as it is at the first search.
    ArchiveFallback &fallback();

    // The times of the gas day that the day filters put on their bounds.
    DayTimes dayTimes() const;
    QDateTime now() const { return services_.clock(); }

    // Object mode of the views that sum a node's members by day: the columns, the
    // period of MesDiap, the title (also ObjectReportTitle), one row and one Sgraf
    // record per day with the members' volumes from `tables`, a day without rows
    // giving 0; the total rows and the object report's total line, which starts with
    // `summaLead` (one or two tab characters).
    void objectDays(const QString &kindWord, const QStringList &tables, const QString &summaLead);

    // Adds the node's weighted member volumes of every row of `rows` (a search of
    // `table` for rows of the view's kind) to `rowVolume`.
    void PoPzg(tables::Query &rows, const QString &table, double &rowVolume);
    // The same for another node of the tree (the second node of a comparison).
    void PoPzg(tables::Query &rows, const QString &table, const TNodeRec &node, double &rowVolume);
    // The pipes of the run, each read once; nothing when the services know no
    // storage of the pipes.
    PipeStorages *storages();
    const tables::Database &live() const { return services_.varpel; }
    // The three lines of a total into the object report, when one is being built;
    // the group totals reset.
    void Summa(const QString &line);

    // Stores the Sgraf records of the run (none: Sgraf emptied) and closes Sgraf.
    void finish();
    // Drops the rows and the Sgraf records written so far.
    void dropRows();

  private:
    ViewServices &services_;
    ViewSpec spec_;
    ViewChecks checks_;
    ViewResult result_;
    std::optional<ArchiveFallback> fallback_;
    // Sgraf, opened when the run starts; emptied and filled in one transaction that
    // is stored when the body has run.
    FilledTable sgraf_;
    std::vector<int> sgrafColumns_; // GraphRow's own members' columns in Sgraf
    // The columns of the further fields by their place in GraphRow::more: a view
    // names the same ones row after row.
    std::vector<std::pair<QString, int>> sgrafMoreColumns_;
    // The object members' storage, read once per run.
    std::optional<PipeStorages> storages_;
    std::optional<StoredMembers> storedMembers_;
};

using ViewBody = std::function<void(ViewRun &)>;
using ViewSpecOf = std::function<ViewSpec(const ViewerState &)>;

// A database error stopped a view before or during its run: the window is told once.
void tellDatabaseError(ViewServices &services, const tables::Error &error);
// The same for a run that had framed its view: its title and columns stay on
// screen without rows, with what is wrong as their subtitle.
void tellDatabaseError(ViewServices &services, const tables::Error &error, ViewResult frame);

// Runs one view through the frame.
void runView(ViewServices &services, const ViewSpec &spec, const ViewBody &body);

// Registers the view under its routine name in the core's registry, through which
// the menus, the re-run of the shown view and the closing of a view call it.
void registerView(ViewRoutines &routines, ViewServices &services, const QString &name, ViewSpecOf spec, ViewBody body);

} // namespace qm::viewer
