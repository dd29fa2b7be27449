#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/dailypassporttexts.h"
#include "viewer/forms/passportdialog.h"

#include <QDate>
#include <QDateTime>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// The daily or instant gas passport (TPaspD) or certificate (TSertifD) of one
// analysis: RepHead made anew with the seventeen rows, the first 14 or 17 of them
// shown with the period, the controller and the standards, and the free lines for
// the operator to complete. Made once per document; its texts stay after it
// closes, since the print copies them from here.
//
//   switch (dialog.showDay(search, work, state.view.SelDay)) {
//   case PassportAnswer::NoData:   // tell the chromatograph no-data message
//   case PassportAnswer::Accepted: // print TQPasportD or TQSertifD
//   case PassportAnswer::Cancelled: ...
//   }
namespace qm::viewer {

class TableSearch;
class WorkTables;

class DailyPassportDialog : public QDialog {
  public:
    DailyPassportDialog(dailypassport::Document document, ViewerState &state, QWidget *owner = nullptr);

    const dailypassport::Member &member() const { return member_; }

    // The analysis of day `day` of the month in Sgraf23, for the day of PeriodStart.
    // NoData, and no dialog, when the day has no analysis.
    PassportAnswer showDay(TableSearch &search, WorkTables &work, int day);
    // The analysis recorded at `recordTime` in Mgraf23 (the 5-minute list row's own
    // record time). NoData, and no dialog, without one.
    PassportAnswer showInstant(TableSearch &search, WorkTables &work, const QDateTime &recordTime);

    // Fills the dialog from RepHead of `work` for the day of PeriodStart, or for the
    // instant `sampleTime`.
    void FormActivate(WorkTables &work, const std::optional<QDateTime> &sampleTime);

    // The text of a label or an edit by its name, as the print copies it.
    QString textOf(const QString &control) const;
    // The document is of one 5-minute analysis, taken at sampleTime().
    bool instant() const { return sampleTime_.has_value(); }
    QDateTime sampleTime() const { return sampleTime_.value_or(QDateTime()); }
    // The day the period starts and the day after, where it ends.
    QDate periodStart() const { return periodStart_; }
    QDate periodEnd() const { return periodStart_.addDays(1); }

    // "Принять": the member's settings written.
    void Button1Click();

  private:
    PassportAnswer runWith(WorkTables &work, const std::optional<QDateTime> &sampleTime);
    void buildLayout();
    void eLabels(WorkTables &work);
    void showPeriod();
    void setCaptions();
    void setStandards();
    void readSettings();
    void writeSettings() const;

    QLabel *label(const QString &name) const;
    QLineEdit *edit(const QString &name) const;
    void setLabel(const QString &name, const QString &text) const;

    const dailypassport::Member &member_;
    ViewerState &state_;
    QDate periodStart_;
    std::optional<QDateTime> sampleTime_;
};

// The dialog of `document` among the report forms of `owner`, made on first use, so
// that the print finds the dialog it copies.
DailyPassportDialog &dailyPassportDialogOf(dailypassport::Document document, QWidget *owner, ViewerState &state);

} // namespace qm::viewer
