#pragma once

#include "platform/winmsg/winmsg.h"

#include <QDate>
#include <QDateTime>
#include <QList>

#include <cstdint>
#include <functional>
#include <optional>

// The automatic reports that the poll dispatcher asks for with WM_AUTO_REPORT: the
// handler checks and queues a request and answers at once; the one-second timer
// TimeReport then prints the queue, daily reports of yesterday and, on the
// [view] DayReport day, monthly reports of the month before.
//
//   AutoReports reports(now, dayReport, printOne);
//   case WM_AUTO_REPORT: return reports.WMAutoReport(message);   // then start TimeReport
//   on TimeReport: if (!reports.TimeReportTimer(state)) TimeReport->stop();
namespace qm::viewer {

struct ViewerState;

// A queued request: the pipe key (flow-computer number × 10 + run) and the letter,
// '0' daily from operative data, '1' daily from hourly data, '2' monthly.
struct AutoReportEntry {
    std::int32_t pipeKey = 0;
    char letter = 0;
    bool operator==(const AutoReportEntry &) const = default;
};

// One report to print: the entry and the date of its period.
struct AutoReportJob {
    AutoReportEntry entry;
    QDate reportDate;
    bool DayMode() const { return entry.letter != '2'; }
    bool operator==(const AutoReportJob &) const = default;
};

// The period of a report asked for `today`: yesterday for a daily report; the month
// before for a monthly one on the `dayReport` day of the month, none on another day.
std::optional<QDate> AutoReportDate(char letter, QDate today, int dayReport);

class AutoReports {
  public:
    static constexpr int kQueueSize = 100;
    using Print = std::function<void(const AutoReportJob &job)>;

    AutoReports(std::function<QDateTime()> now, std::function<int()> dayReport, Print print);

    // WM_AUTO_REPORT: queues the request of a sender that owns the dispatcher's
    // window, with a report letter, a run 1..3 and a flow-computer number in range,
    // while the queue has room: 1. Anything else is logged and answered 0.
    std::int32_t WMAutoReport(const winmsg::Message &message);

    // A tick of TimeReport: while a report is being built or shown (ReportBusy) it
    // waits for the next tick; otherwise it prints the queued reports, taking each
    // round out of the queue before printing it, until the queue stays empty, so
    // that a request that arrives while one prints is printed once, after it.
    // False once the timer can stop.
    bool TimeReportTimer(ViewerState &state);

    qsizetype pendingCount() const { return pending_.size(); }

  private:
    void printRound(ViewerState &state, const QList<AutoReportEntry> &entries);

    std::function<QDateTime()> now_;
    std::function<int()> dayReport_;
    Print print_;
    QList<AutoReportEntry> pending_;
    bool printing_ = false;
};

} // namespace qm::viewer
