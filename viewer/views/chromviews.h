#pragma once

#include "platform/tables/query.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/chromanalysis.h"
#include "viewer/views/viewframe.h"

#include <QDateTime>
#include <QList>

#include <functional>

// The views of a chromatograph controller: its daily analyses ('D', days23, also
// filling Sgraf23 for the certificate and the gas passport), hourly analyses ('H',
// houp23) and 5-minute analyses ('M', mgnv23), both filling Mgraf23, and the quality
// of its calibrations ('Q', calibr23).
//
//   ChromatographViews views(services, {askPresentation, setReportItemCaption});
//   views.registerIn(routines); // Sytki23, hour23, mgnov23, CalKach23
namespace qm::viewer {

struct ChromDialogs {
    // The presentation dialog TTypeData23, modal; true when it closed with OK.
    std::function<bool()> askPresentation;
    // The caption of the report item N23 ("Отчет за сутки").
    std::function<void(const QString &)> setReportItemCaption;
};

// Whose record a list row shows, and its status word (Prizn of a calibration,
// StatusC of a 5-minute analysis), for the details of the row.
struct ChromShownRecord {
    int pipeKey = 0;
    QDateTime Dat;
    int statusWord = 0;
};

class ChromatographViews {
  public:
    ChromatographViews(ViewServices &services, ChromDialogs dialogs);

    // The four views under their routine names. The three analysis views first ask
    // the presentation while AskChromPresentation is set (once per opening of a
    // view: closing the view sets it again) and run only after OK; a re-run of an
    // open view asks nothing.
    void registerIn(ViewRoutines &routines);

    void Sytki23(ViewRun &run);
    void hour23(ViewRun &run);
    void mgnov23(ViewRun &run);
    void CalKach23(ViewRun &run);

    // The records of the rows of the last run, by list row.
    const QList<ChromShownRecord> &shownRecords() const { return shown_; }

  private:
    // The cells before the values of an analysis row, and its status word.
    struct RowLead {
        QStringList cells;
        int statusWord = 0;
    };
    using LeadOf = std::function<RowLead(const tables::Query &record)>;

    bool presentationConfirmed();
    // Each analysis of the period in `table` a list row and a new Mgraf23 row.
    void listAnalyses(ViewRun &run, const QString &table, const LeadOf &leadOf);
    void run(const ViewSpec &spec, void (ChromatographViews::*view)(ViewRun &));

    ViewServices &services_;
    ChromDialogs dialogs_;
    QList<ChromShownRecord> shown_;
};

// A controller's view is entered from the daily, hourly or instantaneous command:
// the status columns and the certificate fill are switched off.
void enterChromatographView(ViewerState &state);

// The settings of the selected controller and the operator's presentation.
ChromSettings ChromSettingsOf(const ViewerState &state);

} // namespace qm::viewer
