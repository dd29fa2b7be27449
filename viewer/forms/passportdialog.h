#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/reports/gasuncertainty.h"

#include <QDateTime>
#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

// The gas passport of one chromatographic analysis as an on-screen replica of the
// printed document (TPasp): the composition, the properties and their expanded
// uncertainties, with the header, the sampling conditions and the signatories for
// the operator to complete. Made once; its texts stay after it closes, since the
// print (TQPasport) copies them from here.
//
//   switch (dialog.showDay(search, work, state.view.SelDay)) {
//   case PassportAnswer::NoData:   // tell "нет данных за" and the date
//   case PassportAnswer::Accepted: // RepHead holds the six rows: print TQPasport
//   case PassportAnswer::Cancelled: ...
//   }
namespace qm::viewer {

class TableSearch;
class WorkTables;

enum class PassportAnswer { Accepted, Cancelled, NoData };

// One row of the composition table: two components with their concentrations and
// expanded uncertainties as the dialog shows them.
struct PassportRow {
    QString Field1, Value1, Value11, Field2, Value2, Value21;
    bool operator==(const PassportRow &) const = default;
};

class GasPassportDialog : public QDialog {
  public:
    explicit GasPassportDialog(ViewerState &state, QWidget *owner = nullptr);

    // The analysis of day `day` of the month in Sgraf23. NoData, and no dialog, when
    // the day has no analysis.
    PassportAnswer showDay(TableSearch &search, WorkTables &work, int day);
    // The analysis recorded at `recordTime` in Mgraf23 (the 5-minute list row's own
    // record time). Without one the operator is told "Данные отсутствуют".
    PassportAnswer showInstant(TableSearch &search, WorkTables &work, const QDateTime &recordTime);

    // Fills the dialog from `analysis` (none: no analysis) taken at `sampleTime`;
    // false, after telling the operator, when the passport cannot be computed.
    bool FormActivate(const std::optional<AnalysisValues> &analysis, const QDateTime &sampleTime);

    // The text of a label or an edit by its name, as the print copies it.
    QString textOf(const QString &control) const;

    // The six composition rows in their printed order, as shown.
    QList<PassportRow> passportRows() const;

    const ComponentUncertainty &componentUncertainty() const { return ComponentUncertainty_; }

    // "Принять": RepHead made anew with the six rows, the [pasport] keys written.
    void Button1Click();

  private:
    PassportAnswer runWith(WorkTables &work, const std::optional<AnalysisValues> &analysis,
                           const QDateTime &sampleTime);
    void buildLayout();
    void setCaptions();
    void setStandards();
    void readSettings();
    bool eLabels(const std::optional<AnalysisValues> &analysis);
    void showUncertainties(const GasUncertainty &gas);
    void eLPUExit();
    void eO2Exit();
    void writeRepHead() const;
    void writeSettings() const;
    void tell(const QString &message);

    QLabel *label(const char *name) const;
    QLineEdit *edit(const char *name) const;
    void setLabel(const char *name, const QString &text) const;

    ViewerState &state_;
    WorkTables *work_ = nullptr;
    ComponentUncertainty ComponentUncertainty_{};
};

} // namespace qm::viewer
