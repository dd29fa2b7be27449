#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QWidget>

// The forms that print an object's or the node's data rather than one pipe's: the
// volumes of an object by row (TObjRep, over Sgraf), the comparison of two nodes
// (TObjRepComp, over Sgraf), the node information of a day (TQBoscr, over BotchSc)
// and the volumes of pipes and objects as prepared text lines (TQrepObj, over
// StrAv). A4 portrait, 10 mm margins, no page header or footer.
namespace qm::viewer {

class ObjectFormBase : public ReportFormWidget {
  public:
    report::Form &form() override { return form_; }

  protected:
    ObjectFormBase(const char *name, ViewerState &state, QWidget *owner);

    // The current row's value by field name; null without such a field.
    QVariant rowValue(const QString &field) const;
    qreal bandWidth() const;

    ViewerState &state_;
    report::Form form_;
};

// The volumes of the selected pipe or object by row of the shown list, with a
// subtotal per day for hourly and operative data and the view's total.
class ObjectVolumesForm : public ObjectFormBase {
  public:
    explicit ObjectVolumesForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    void addBands();
    bool daySubtotals() const;

    double ObjDaySum = 0;
    // The day group (Stroka) whose rows print now.
    int dayGroup_ = -1;
};

// One quantity of two pipes or objects row by row, with their difference; the
// totals for volumes only.
class ObjectComparisonForm : public ObjectFormBase {
  public:
    explicit ObjectComparisonForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    void addBands();
    void printHeadings(report::Band &band);
    void printDetail(report::Band &band);
    void printSummary(report::Band &band);
    QString quantityField() const;
};

// The node information of a day: a line per pipe with its volume, means and marks;
// a mean outside its limits in red.
class NodeInformationForm : public ObjectFormBase {
  public:
    explicit NodeInformationForm(ViewerState &state, QWidget *owner = nullptr);

    // The title (Dat1) and the node total (Summa) of the report about to print.
    // `leftOut`: the pipes the total leaves out, for want of a row that day.
    void setTexts(const QString &title, const QString &total, const QString &leftOut);

  private:
    void addBands();

    QString title_;
    QString total_;
    QString leftOut_;
};

// The volumes of pipes and objects: its two title lines and a line per row of
// StrAv, in a fixed-pitch face, each tab printed as a blank.
class ObjectLinesForm : public ObjectFormBase {
  public:
    explicit ObjectLinesForm(ViewerState &state, QWidget *owner = nullptr);

    // The caption (QRLabel1) and the column heading line (QRLabel2).
    void setTitleLines(const QString &caption, const QString &heading);

  private:
    void addBands();

    QString caption_;
    QString heading_;
};

} // namespace qm::viewer
