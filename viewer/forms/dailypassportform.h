#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QWidget>

// The printed daily or instant gas passport (TQPasportD) or certificate
// (TQSertifD): A4 portrait, one page, every band once. It copies the texts of its
// dialog after it closed with "Принять" (the three columns of the table, the
// period, the controller and the standards) and reads the signatories again from
// the document's settings.
//
//   CompositeReport([&] { return QList{&form.form()}; }).preview(window);
namespace qm::viewer {

class DailyPassportDialog;

class DailyPassportForm : public ReportFormWidget {
  public:
    DailyPassportForm(const DailyPassportDialog &dialog, ViewerState &state, QWidget *owner = nullptr);

    report::Form &form() override { return form_; }

  private:
    void addTitle();
    void addColumnHeader();
    void addRows(int from, int to);
    void addPropertiesHeading();
    void addSignatories();
    void QuickRepBeforePrint();
    void printPeriod();
    void printSignatories();
    QString dialogText(const QString &control) const;
    void set(const QString &control, const QString &text);

    const DailyPassportDialog &dialog_;
    ViewerState &state_;
    report::Form form_;
};

} // namespace qm::viewer
