#pragma once

#include "common/config/tarvenix.h"
#include "common/device.h"
#include "platform/report/composite.h"
#include "platform/tables/database.h"
#include "viewer/core/viewerstate.h"
#include "viewer/reports/reportcomposite.h"

#include <QString>

#include <functional>
#include <stdexcept>

class QObject;
class QWidget;

// One printed report of the shown view: the page margins from Tarvenix.ini set on
// the forms, their work tables opened, the composite job previewed or printed, the
// tables closed again.
//
//   ReportFormRegistry forms(mainWindow);
//   ReportJob job({state, forms, tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer), databases.work});
//   ScreenReportOutput screen(&mainWindow);
//   job.preview(screen);
namespace qm::viewer::reports {

// Page margins of the report forms, millimetres.
struct ReportMargins {
    double top = 10;
    double bottom = 10;

    bool operator==(const ReportMargins &) const = default;
};

// A stored or typed margin that is no number; the message names the text as the
// number parser does ("'1x' is not a valid floating point value"), for the log.
class MarginError : public std::runtime_error {
  public:
    // `key`: the key of Tarvenix.ini's [view] the text was stored under; none when it
    // was typed.
    explicit MarginError(const QString &text, QString key = {});
    QString message() const { return QString::fromUtf8(what()); }
    // What the operator is told: the margin, where it stands, and where to set it.
    QString told(UiLanguage language) const;

  private:
    QString text_;
    QString key_;
};

// A margin as typed, with the regional decimal separator; a text that is no
// number throws MarginError, which names `key` when the text was stored under it.
double marginOf(const QString &text, const QString &key = {});

// [view] BotMarg and TopMarg (default "10"), the bottom one first; a text that is no
// number throws MarginError.
ReportMargins readReportMargins(const tarvenix::Tarvenix &ini);

// The report forms made at the program's start, found among the children of their
// owner by class name.
class ReportFormRegistry {
  public:
    explicit ReportFormRegistry(const QObject &owner) : owner_(owner) {}

    // The form of that class name; null when none was made.
    report::Form *form(const QString &name) const;

  private:
    const QObject &owner_;
};

// The bottom margin on the bodies, the lists and the footer, the top margin on the
// commercial header of `family` (THeadTV for 0 and 1, THeadF else), the bodies and
// the lists; THsh and the other forms keep the margins of their design.
void applyReportMargins(const ReportFormRegistry &forms, const ReportMargins &margins, FamilyCode family);
void applyBottomMargin(const ReportFormRegistry &forms, double margin);
void applyTopMargin(const ReportFormRegistry &forms, double margin, FamilyCode family);

// Where a job goes: the modal preview or the printer. The report command's tests
// put a recording one in its place.
class ReportOutput {
  public:
    virtual ~ReportOutput() = default;
    // Returns when the preview is closed.
    virtual void preview(report::CompositeReport &job, const ReportComposition &composition) = 0;
    virtual void print(report::CompositeReport &job, const ReportComposition &composition) = 0;
};

// The preview window over `parent`; the print through the direct print of the
// report engine (a PDF into $QUELMAR_PRINT_DIR where no printer is installed).
class ScreenReportOutput final : public ReportOutput {
  public:
    explicit ScreenReportOutput(QWidget *parent) : parent_(parent) {}
    void preview(report::CompositeReport &job, const ReportComposition &composition) override;
    void print(report::CompositeReport &job, const ReportComposition &composition) override;

  private:
    QWidget *parent_;
};

struct ReportJobServices {
    ViewerState &state;
    const ReportFormRegistry &forms;
    // Read again before every preview and print.
    tarvenix::Tarvenix ini;
    // The work tables the forms print.
    tables::Database work;
};

// The forms of a job; composeReport for the report of the shown view, a fixed
// list for a single form.
using ComposeReport = std::function<ReportComposition(const ViewerState &)>;

class ReportJob {
  public:
    explicit ReportJob(ReportJobServices services, ComposeReport compose = composeReport);

    // Sets the margins and opens the forms' work tables, runs the job, closes the
    // tables. False, with nothing shown and a log line, when no form applies to
    // the kind. A stored margin that is no number throws MarginError before
    // anything is shown; errors of the tables reach the caller.
    bool preview(ReportOutput &output);
    bool print(ReportOutput &output);

  private:
    enum class Way { Preview, Print };
    bool run(ReportOutput &output, Way way);

    ReportJobServices services_;
    ComposeReport compose_;
};

} // namespace qm::viewer::reports
