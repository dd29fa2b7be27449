#pragma once

#include "common/config/tarvenix.h"
#include "platform/tables/database.h"
#include "viewer/core/textpages.h"

#include <QDateTime>

#include <functional>

// The commercial report of one pipe as text: page files of a fixed number of lines,
// written from the work tables that the data view, the header builder, the totals
// builders and the event views filled just before, then shown in the page viewer.
//
//   const TextReportPages pages = WriteTextReport(state, sources, pageViewer);
namespace qm::viewer {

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
};
inline constexpr TextReportVariant kOnePipeTextReport{};

// The report of the selected pipe, kind and period into `pages.folder` under
// `pages.baseName`; hands the pages to the viewer and returns them. Throws
// TextReportError when a page file cannot be made or written (the pages before it
// stay), and tables::Error when a work table cannot be read.
TextReportPages WriteTextReport(const ViewerState &state, const TextReportSources &sources,
                                const TextReportPages &pages, TextPagesViewer &viewer,
                                const TextReportVariant &variant = kOnePipeTextReport);

} // namespace qm::viewer
