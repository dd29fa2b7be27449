#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QMarginsF>
#include <QWidget>

#include <vector>

// The header forms that open a printed report: the organisation, the title and
// period, the program line, the flow computer and its run, and for the commercial
// headers the run's static parameters from RepHead. Each composes the pipe line
// that the bodies print in their page headers.
namespace qm::viewer {

class ReportHeaderForm : public ReportFormWidget {
  public:
    report::Form &form() override { return form_; }

  protected:
    ReportHeaderForm(const char *name, qreal bandWidth, const QMarginsF &margins, ViewerState &state, QWidget *owner);

    // A line of the title band; a flowing line places its labels one after the
    // other as wide as their texts, the others keep their places.
    void addLine(std::vector<report::Control> controls, bool flowing = false);
    // The organisation, the title and the period, centred.
    void addTitleLines();
    // The RepHead rows and the summary band that closes them.
    void addHeaderRows();

    // Sets the title and period from the viewer's period; the program line of `prefix`.
    void printTitleAndPeriod(const QString &title);
    void printProgramLine(const QString &prefix);
    // The pipe line of the bodies' page headers from the title and period as they stand.
    void composePipeLine();
    // Places the lines as their texts and visibility now stand.
    void placeLines();

    ViewerState &state_;
    report::Form form_;
    report::Band &title_;
    qreal bandWidth_;

  private:
    struct Line {
        std::vector<QString> controls;
        bool flowing;
    };
    std::vector<Line> lines_;
};

// The short header: no commercial data, the alternate layout or the daily alarm protocol.
class ShortHeaderForm : public ReportHeaderForm {
  public:
    explicit ShortHeaderForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    bool print();
};

// The commercial header of families 2 and above.
class CommercialHeaderForm : public ReportHeaderForm {
  public:
    explicit CommercialHeaderForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    bool print();
    void printIdentity();
    void printSubstitutionRules(report::Band &summary);
};

// The commercial header of the Tarvenix family.
class TarvenixHeaderForm : public ReportHeaderForm {
  public:
    explicit TarvenixHeaderForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    bool print();
};

} // namespace qm::viewer
