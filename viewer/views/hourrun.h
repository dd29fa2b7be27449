#pragma once

#include "viewer/core/gasdays.h"
#include "viewer/views/storage.h"
#include "viewer/views/viewframe.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

// What the hourly, operative and cycle views share within one run: the records of
// the pipe's table read into memory, the alarm and intervention marks of the
// period, and the run's own switches (the summed hour, the energy column, the row
// group written to Sgraf).
namespace qm::viewer {

// One record of hour1, rour or cykl.
struct HourRecord {
    QDateTime Dat;
    QDateTime DatEnd;
    double Rasx = 0, Davl = 0, Temp = 0, Perep = 0, Plotn = 0, Teplo = 0, Energy = 0;
    QString PD, PT, PP, PL, Av, Vm;
    // The row's Rasx in m3: the unit its decoder stored it in at the row's date.
    double cubicMetresPerStored = 1;
};

struct HourRecords {
    std::vector<HourRecord> rows;
    // The records carry no marks of their own: the alarm and intervention tables
    // mark them.
    bool olderLayout = false;
    // The table has the heating value and the energy.
    bool hasTeplo = false;
};

// An alarm (with its code) or an intervention of the period.
struct HourMark {
    QDateTime Dat;
    int code = 0;
};

// A walk over the marks in date order that keeps its place between rows.
struct HourMarks {
    std::vector<HourMark> marks;
    std::size_t next = 0;
};

struct HourView {
    explicit HourView(ViewRun &run) : run(run) {}

    ViewRun &run;
    // The letter of the table read in this pass: 'h' in the summed fallback of an
    // hourly run.
    char letter = 'r';
    // Operative records are summed within each hour.
    bool sumMode = false;
    // The Cosvari layout with the column names of the operator's own.
    bool cosvariLayout = false;
    bool volumeCaptionSet = false;
    // 1-based position of the energy column among a row's cells; 0: none.
    int energyColumn = 0;
    int groupCounter = 0;
    // The number of "-------" cells of a separator row.
    int separatorCells = 0;
    // The selected pipe as the adapter stores it; none when its settings are unknown.
    const PipeStorage *storage = nullptr;
    HourMarks alarms;
    HourMarks interventions;
    // The gas days whose rows were listed, for the days the period lacks.
    std::vector<QDate> daysWithRows;
};

// Boards 26 to 29, which keep the heating value and the energy.
inline bool onBoard26(const PipeContext &c)
{
    return c.BoardModel >= 26 && c.BoardModel <= 29;
}

// Firmware whose records keep their readings in m3 (above 44, 37 on board 21 or
// 26 to 29): the counter's working volume, and the volume of a pipe whose storage
// is unknown.
inline bool cubicMetreFirmware(const PipeContext &c)
{
    return c.DataVersion > 44 || (c.DataVersion == 37 && (c.BoardModel == 21 || onBoard26(c)));
}

// The live table of the letter: hour1 ('h'), rour ('r') or cykl ('k').
QString hourTableOf(char letter);

// The daily table of the selected pipe (storage rule of the adapter's route 'd').
std::optional<QString> dailyTableOf(const HourView &view);

// The pipe's rows of `table` within `byKey`, a filter on the pipe's key; none when
// the table cannot hold them (a pipe of a computer that calls in, a table without
// Nitka).
std::optional<SqlFilter> selectedPipeRows(const HourView &view, const QString &table, const SqlFilter &byKey);

// Fills the rows of one pipe after the columns and the period are set.
void HourIn(HourView &view);

// The end of a record's interval: its own end for operative records and older
// hourly ones, else an hour after its start.
QDateTime hourRecordEnd(const HourView &view, const HourRecord &r);

// One list row and one Sgraf record from the record at `index` (in the summed
// hour from all records of its hour); `index` moves past what was taken.
void FormatHourInRow(HourView &view, const HourRecords &records, std::size_t &index);

// The day bounds of the clock-change days, taken from the daily records of the
// days from `from` to `to`: true when the pipe is one whose bounds move.
bool clockChangeDay(const ViewerState &state);
// `wholeHours`: the bounds at the whole hour of the records (a day view), or at
// their times (each day of a month).
void dayBoundsFromDailyRecords(HourView &view, QDate from, QDate to, bool wholeHours);

// The daily record of newer firmware: the end of the gas day and the period totals.
void readDailyRecords(HourView &view);

// The daily alarm summaries of the period into the period sums; `viewFilter` is
// the view's own filter.
void readDailyAlarmSums(HourView &view, const SqlFilter &viewFilter);

// The node's summed hourly or operative volumes by hour and day.
void objectHours(HourView &view);

// What a total left out, a row for each hole or run of days under the total:
// "нет данных", then where it starts and ends.
void addGapRows(ViewRun &run, const std::vector<QStringList> &startsAndEnds);
// The holes of the current day group, kept under its number for the report.
void keepDayGroupGaps(HourView &view, const std::vector<TimeSpan> &holes);
// The gas days of the period, starting at `dayStart`, without a row, as far as they
// are over.
std::vector<DayRun> daysWithoutRows(HourView &view, QTime dayStart);

} // namespace qm::viewer
