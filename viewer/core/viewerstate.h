#pragma once

#include "common/language.h"
#include "viewer/core/headertexts.h"
#include "viewer/core/langtexts.h"
#include "viewer/core/markedpipes.h"
#include "viewer/core/nodetable.h"
#include "viewer/core/pipecontext.h"
#include "viewer/core/tableproblem.h"
#include "viewer/core/viewersettings.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <array>
#include <cstdint>
#include <vector>

// The viewer's whole state: one object that the main window owns and hands by
// reference to the core, the views, the report builders and the forms, so that
// they all read and set the same settings, pipe, view and period.
namespace qm::viewer {

// What the pipe list and the selection know of the selected pipe.
struct PipeSelectionState {
    // The ident table is missing or empty: there is no pipe to show.
    bool IdentMissing = true;
    // The Objects file holds records: the object tree is shown instead of the pipes.
    bool ObjectsPresent = false;
    // The pipe list (not the object tree) is shown.
    bool PipeListShown = true;
    // The list position selected again when the window is activated.
    int SelectedNodeIndex = 0;
    // The pipes marked for combined reports and comparisons.
    MarkedPipes marks;
    // The left tree's nodes with their records: the pipe list or the object tree.
    NodeTable nodes;
    int CurNodeIndex = 0;
    // The selected pipe, or an object's first member.
    int CurPipeId = 0;
    // The run of a pipe served by the network server (the flow computer's text
    // that the views filter by is the context's CurPipeIdText).
    QString CurLineText;
    bool ObjectSelected = false;
};

// The view shown in the right pane and its period.
struct ViewPeriodState {
    // The kind of the shown view: 0 before the first close, 'x' no view.
    char CurDataKind = 0;
    bool DayMode = true;
    bool MonthMode = false;
    bool RangeNotAsked = true;
    // A range was confirmed in the day-range or hour-range dialog.
    bool RangeChosen = false;
    // Where the views' days begin and end; the selection sets both to the pipe's
    // contract hour.
    QTime DayStartTime;
    QTime DayEndTime;
    // The calendar's date.
    QDate calendarDate;
    int SelYear = 0;
    int SelMonth = 0;
    int SelDay = 0;
    bool ReportBusy = false;
    bool GraphShown = false;
    bool CompareMode = false;
    bool TreeEditing = false;
    bool TreeEditShown = false;
    // The graph's quantity: 'r' volume, 'd' pressure.
    char GraphQuantity = 'r';
    // The kind word of the hourly, operative or cycle view shown last, for its
    // caption, the graph and the comparisons.
    QString HourKindWord;
    // The period of the shown view and its caption.
    QDateTime PeriodStart;
    QDateTime PeriodEnd;
    QString PeriodCaption;
    // A notice (stored data, a refresh tick) is being handled; a view is being run
    // again by it; the pipe key the refresh timer handed on.
    bool NotifyPending = false;
    bool RefreshRunning = false;
    int NotifiedPipeId = 0;
    // The view of kind 'c' shown last: 0 the instantaneous values, 1 the
    // accumulated ones, 2 the live values window.
    int InstantViewMode = 0;
    bool MultiReportMode = false;
    // The chromatograph presentation dialog comes before the next chromatograph view.
    bool AskChromPresentation = true;
    // The chromatograph views show their status columns (Ctrl+S in the list).
    bool ChromStatusMode = false;
    // The view was started from the live values window.
    bool FromLiveWindow = false;
};

// The texts of the monthly certificate that its dialog accepted last, for its print.
struct CertificateTexts {
    QString sender;   // ePered
    QString receiver; // ePrin
    QString pipeline; // the volume pipe's choice text
    QString head1, head2;
    QString surname1, surname2;
    QString date1, date2;
};

// What the report builders keep between their runs.
struct ReportWorkState {
    // The two period totals, 0 at start.
    std::array<double, 2> PeriodTotals{};
    // The pipe has the mgnov and stat rows that a commercial header needs.
    bool CommercialHeader = false;
    HeaderTexts header;
    // The pipe line the header forms build for the page headers of the bodies.
    QString ReportPipeLine;
    // The view's volume total of the shown period, printed under a flow report, and
    // its working-condition volume total (monthly and hourly views).
    double ReportVolTotal = 0;
    double ReportVolWorkTotal = 0;
    // The energy total of the shown period (hourly views with energy).
    double ReportEnergyTotal = 0;
    // What the totals of the last view built from hours left out: the holes of each
    // day group by its number in Stroka ("10:00–00:00"), and those of the period (the
    // holes of the day shown, or the days of a longer period without a row,
    // "01.12–12.12, 20.12"). Empty where nothing is lacking; every view clears them.
    std::vector<QString> DayGroupGaps;
    QString PeriodGaps;
    // The totals of the current group of list rows (since the last total row): the
    // volume, the working-condition volume of meter runs, the energy.
    double ObjVolTotal = 0;
    double ObjVolWorkTotal = 0;
    double ObjEnergyTotal = 0;
    // The list columns of the daily view of newer firmware (0: none): the energy and
    // the two alarm volumes, at working and at standard conditions.
    int EnergyColumn = 0;
    int AlarmWorkColumn = 0;
    int AlarmStdColumn = 0;
    // The title of the object view shown last, for the object report.
    QString ObjectReportTitle;
    // A report fills its tables through a view, the certificate dialog fills its
    // table through the daily view: the list stays hidden after the view.
    bool ReportFilling = false;
    bool CertificateFill = false;
    // The daily and hourly views under ICsOption: a Cosvari pipe with a [ColNames]
    // volume caption shows its volume column.
    bool ColNamesVolume = false;
    // The node footer: the number word of the node's runs (above 0, the index of the
    // word itself; else the run count picks it) and the node's volume totals.
    int NodeWordIndex = 0;
    int NodeRunCount = 0;
    double NodeVolFullSum = 0;
    double NodeVolBasicSum = 0;
    // The period word of the last period totals ("за сутки", "за период" ...) and
    // the volume in normal mode that the Cosvari totals left: the listed total less
    // the alarm volume at standard conditions.
    QString TotalsPeriodWord;
    double NormalModeVolume = 0;
    // The chromatograph report choice: the gas passport, or else the certificate
    // (the data table for 5-minute data), which is chosen at start.
    bool ChromPassportChosen = false;
    // The chromatograph views complete the composition to 100 per cent.
    bool NormalisedData = false;
    // A monthly chromatograph certificate is prepared: the controller's daily view
    // fills its table without showing the list.
    bool ChromReportFill = false;
    CertificateTexts Certificate;
    // The alarm and the intervention fill of the last report found no record to
    // print.
    bool NoAlarms = true;
    bool NoInterventions = true;
    // The report command's data basis: hourly (operative) or daily data; the
    // reports of all pipes read it. They keep their values between commands.
    bool ReportFromHourly = false;
    bool ReportFromDaily = true;
    // The operator asked for the summary report of one flow computer.
    bool SummaryTextOption = false;
};

// Which daily alarm view ran last; the report command picks its form by it.
enum class DailyAlarmView { None, DayAlarm, DayAlarm36, DayAlarm38, DayAlarmCS };

// The period totals of the alarm situations (StrAvSit) and the alarm signs
// (StrAVPrz): seconds, and volumes in the units written to those tables.
struct DailyAlarmTotals {
    double AlarmSitDurationSum = 0;
    double AlarmSitVolStdSum = 0;
    double AlarmSitVolWorkSum = 0;
    double AlarmSignVolStdSum = 0;
    double AlarmSignVolWorkSum = 0;
};

// One daily alarm summary of the sutavar and sutavarCS tables, as the view read it.
struct DayAlarmSummaryRow {
    QDateTime Dat;
    QDateTime Dat_End; // invalid for sutavarCS
    double AlarmS = 0;
    double AlarmW = 0;
    std::int32_t AlarmTimeSum = 0;
    std::int32_t AlarmTime1 = 0;
    std::int32_t AlarmTime2 = 0;
};

// What the daily alarm views leave for the report command and the report forms.
struct DailyAlarmState {
    DailyAlarmView viewRan = DailyAlarmView::None;
    DailyAlarmTotals totals;
    // The situation view's search found no row; it ran at all.
    bool NoDailyAlarms = false;
    bool DailyRecordFound = false;
    // The durations of the last summary shown: total, measurement alarms, other.
    std::array<std::int32_t, 3> AlarmTimeSums{};
    // The summaries the sutavar and sutavarCS views showed, for their report form.
    QList<DayAlarmSummaryRow> summaries;
    // The caption of the view that ran, the title of its report.
    QString ViewCaptionText;
};

// The period sums the daily and hourly views leave for the report totals. Each
// pipe-mode run of those views clears what it fills before it fills it, so a
// report never prints another pipe's or period's sums.
struct PeriodSums {
    double PeriodVolStdTotal = 0;
    double PeriodVolWorkTotal = 0;
    double AlarmVolStdSum = 0;
    double AlarmVolWorkSum = 0;
    double AlarmVolPlusSum = 0;
    // Alarm durations in seconds, by table: sutavar 0..2, sutavar36 1..5,
    // sutavarCS 3..5.
    std::array<std::int32_t, 6> AlarmTimeSums{};
    double AlarmDurationSum = 0;
    double AlarmDuration1Sum = 0;
    // The meter's counter reading at the end of the period; 0 when unknown.
    double EndCounterReading = 0;
    // The hourly view found rows for the period.
    bool HourRowsFound = false;
};

// The tables of identification, instantaneous and static parameters that hold the
// shown period: the live ones, or the copies the adapter kept of the older layout
// when the period lies before the pipe's last configuration change.
struct ParameterTables {
    QString ident = QStringLiteral("ident");
    QString mgnov = QStringLiteral("mgnov");
    QString stat = QStringLiteral("stat");

    static ParameterTables live() { return {}; }
    static ParameterTables older()
    {
        return {QStringLiteral("identOld"), QStringLiteral("mgnovOld"), QStringLiteral("statOld")};
    }
    bool operator==(const ParameterTables &) const = default;
};

// The contract hour the operator entered in the daily view for the first day of a
// month with a clock change; a refresh of the same pipe and month takes it again.
struct EnteredContractHour {
    int pipeKey = 0;
    int year = 0;
    int month = 0;
    int hour = 0;

    bool isFor(int key, int y, int m) const { return pipeKey != 0 && pipeKey == key && year == y && month == m; }
};

// The comparison of two nodes (the selected one against a node of the second tree)
// and of the marked pipes, and what the comparison report prints of them.
struct CompareState {
    // The second node: its index in the second tree's node table, its name (ident
    // NameNit of a pipe, the caption of an object), and for a pipe its key (the
    // computer alone for a computer that calls in), run and ident facts.
    int SecondNodeIndex = 0;
    QString SecondNodeName;
    bool SecondIsObject = false;
    int SecondPipeId = 0;
    int SecondPipeDigit = 0;
    // The second pipe as the tree knows it: number × 10 + run.
    int SecondPipeKey = 0;
    int SecondDataVersion = 0;
    int SecondBoardModel = 0;
    bool SecondDensityInput = false;
    // The kind word of hourly data in the captions of the hourly comparison.
    QString HourKindWord;
    // The caption of the comparison report (its QRLabel1), and the totals of the
    // second node and of the difference column; the first node's is ObjVolTotal.
    QString CompareCaption;
    double CompareTotal2 = 0;
    double CompareDiffTotal = 0;
};

struct ViewerState {
    UiLanguage Language = UiLanguage::Russian;
    LangTexts texts;
    ViewerFolders folders;
    ViewerSettings settings;
    PipeSelectionState pipe;
    // The selected pipe's identification and options, set at each selection.
    PipeContext context;
    ViewPeriodState view;
    ReportWorkState reports;
    // The size of the main window's font dialog: 10 until the operator first opens it.
    int FontDialogPoints = 10;
    DailyAlarmState dailyAlarms;
    PeriodSums periodSums;
    ParameterTables periodTables;
    EnteredContractHour enteredContractHour;
    CompareState compare;
    // The lasting table problems this run has told.
    ToldProblems toldProblems;
};

} // namespace qm::viewer
