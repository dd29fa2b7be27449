#pragma once

#include "common/config/tarvenix.h"
#include "common/language.h"
#include "platform/tables/database.h"
#include "viewer/core/textpages.h"
#include "viewer/reports/textpagewriter.h"

#include <QDateTime>

#include <functional>

// The commercial report of one pipe as text: page files of a fixed number of lines,
// written from the work tables that the data view, the header builder, the totals
// builders and the event views filled just before, then shown in the page viewer.
//
//   const TextReportPages pages = WriteTextReport(state, sources, pageViewer);
namespace qm::viewer {

struct ReportWorkState;
struct ViewerState;

// What the report reads besides the viewer's state.
struct TextReportSources {
    // The folder of the work tables (Sgraf, RepHead, TabNak, TabNakCV, StrAvSit,
    // StrAVPrz, StrAV, StrVm).
    tables::Database work;
    // The user's column captions ([ColNames]).
    std::function<tarvenix::Tarvenix()> settings;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
};

// Shows the pages of a finished report; the viewer pages, prints and deletes them.
class TextPagesViewer {
  public:
    virtual ~TextPagesViewer() = default;
    virtual void ShowTextPages(const TextReportPages &pages) = 0;
};

// The first caption line of the alarm situations.
inline constexpr ThreeLanguageText kSituationsFirst{u"  Время первого        Аварийный признак        Длительность",
                                                    u"  Час першого          Аварiйна ознака         Тривалість",
                                                    u"  Time of first        Alarm sign               Duration"};

// What sets a report apart from the other text report written by the same
// writer: the summary of all pipes of a flow computer.
struct TextReportVariant {
    // The page-number line: page word, blank, number (or no blank).
    bool blankBeforePageNumber = true;
    // The note line for every family, not only the Mirelda protocol's.
    bool noteLineAnyFamily = false;
    // The first note rule asks for "no other model" instead of data version 44 or less.
    bool noteFirstRuleByModel = false;
    // The user's [ColNames] captions under [view] iCS.
    bool userCaptions = true;
    // Caption line 1, differential pressure, hourly: the blanks before the mean
    // temperature and density of mass (density input 4) and before the mean
    // pressure and temperature of volume.
    int dpHourlyMassMeansIndent = 8;
    int dpHourlyVolumeMeansIndent = 8;
    // Caption line 1 of counters: the blanks before the alarm and intervention marks.
    int counterMarksIndent = 2;
    // The section of volumes at alarm situations of the Cosvari family.
    bool cosvariVolumes = true;
    // The first caption line of the alarm situations of differential-pressure
    // flowmeters and of counters.
    ThreeLanguageText situationsFirstDp = kSituationsFirst;
    ThreeLanguageText situationsFirstCounter = kSituationsFirst;
};
inline constexpr TextReportVariant kOnePipeTextReport{};
inline constexpr TextReportVariant kSummaryTextReport{
    .blankBeforePageNumber = false,
    .noteLineAnyFamily = true,
    .noteFirstRuleByModel = true,
    .userCaptions = false,
    .dpHourlyMassMeansIndent = 6,
    .dpHourlyVolumeMeansIndent = 3,
    .counterMarksIndent = 0,
    .cosvariVolumes = false,
    .situationsFirstDp = {kSituationsFirst.russian, u"  Час першого          Аварiйна  ознака        Тривалість",
                          kSituationsFirst.english},
    .situationsFirstCounter = {kSituationsFirst.russian, u"  Час першого          Аварiйниа ознака        Тривалість",
                               kSituationsFirst.english},
};

// The report of the selected pipe, kind and period into `pages.folder` under
// `pages.baseName`; hands the pages to the viewer and returns them. Throws
// TextReportError when a page file cannot be made or written (the pages before it
// stay), and tables::Error when a work table cannot be read.
TextReportPages WriteTextReport(const ViewerState &state, const TextReportSources &sources,
                                const TextReportPages &pages, TextPagesViewer &viewer,
                                const TextReportVariant &variant = kOnePipeTextReport);

// The summary of the pipes of one flow computer: the commercial report of each pipe
// follows the previous one in one run of page files, whose page and line count run
// on from pipe to pipe; after the last pipe come the grand totals and the end block.
//
//   SummaryTextReport summary(state.reports, {folder, baseName, 1}, pipes.size() - 1);
//   for (each pipe k) { prepare its tables and totals; summary.WriteSummaryTextReport(state, sources, k == 0, k == last, pageViewer); }
class SummaryTextReport {
  public:
    // Makes page file 1 anew and sets the node sums to 0, which the totals builders
    // then grow pipe by pipe. `summaryLastIndex` is the number of pipes less one.
    SummaryTextReport(ReportWorkState &reports, const TextReportPages &pages, int summaryLastIndex);

    // Appends the report of the pipe that the work tables and the state hold now:
    // the report head for the first pipe only; after the last, the grand totals,
    // the end block, and the pages handed to the viewer. Throws as WriteTextReport.
    void WriteSummaryTextReport(const ViewerState &state, const TextReportSources &sources, bool first, bool last,
                                TextPagesViewer &viewer);

    // Closes and deletes every page file written so far; false when one stays.
    bool abandon();

    const TextReportPages &pages() const { return out_.pages(); }

  private:
    TextPageWriter out_;
    const int SummaryLastIndex;
};

} // namespace qm::viewer
