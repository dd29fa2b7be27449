#pragma once

#include "viewer/forms/passportdialog.h"
#include "viewer/printing/reportcommand.h"

#include <QDateTime>

#include <functional>
#include <optional>

class QWidget;

// The documents of a chromatograph controller that the report command prepares
// before its composite: for ChromReport 0 the gas passport of a day (TPasp over
// Sgraf23) or the monthly quality certificate (TSertif), and the passport of the
// focused 5-minute analysis (TPasp over Mgraf23); for ChromReport 1 to 10 the
// daily passport or certificate of a day (TPaspD, TSertifD over Sgraf23) and the
// instant passport of the focused 5-minute analysis (TPaspD over Mgraf23). The
// dialogs are the ones made at start among the report forms.
//
//   ControllerDocuments documents({views, formOwner, focusedRecordTime, window});
//   ReportCommand command({..., .chromDocuments = documents, ...});
namespace qm::viewer::reports {

struct ChromDocumentServices {
    // The viewer's state, the work tables and the search over them.
    ViewServices &views;
    // The owner of the report forms made at start: TPasp and TSertif are among them.
    QWidget &formOwner;
    // The record time kept with the focused row of the shown 5-minute list; none
    // when no row is focused.
    std::function<std::optional<QDateTime>()> focusedRecordTime;
    // The owner of the message boxes.
    QWidget *dialogParent = nullptr;
};

class ControllerDocuments final : public ChromDocuments {
  public:
    explicit ControllerDocuments(ChromDocumentServices services);

    bool preparePassportOrCertificate() override;
    bool prepareSummaryPassport() override;
    bool prepareFiveMinutePassport() override;

  private:
    bool passportOfDay();
    bool certificateOfMonth();
    bool passportOfInstant();
    bool summaryPassportOfInstant();
    // The document of the calendar's day, shown by `showDay` with the day number.
    bool documentOfDay(const std::function<PassportAnswer(int day)> &showDay);

    ChromDocumentServices services_;
    ViewerState &state_;
};

} // namespace qm::viewer::reports
