#pragma once

#include "viewer/forms/listform.h"

// The period totals that close a commercial report: TQNak prints TabNak, a
// caption and a value text a row, as they stand; TQNakCV prints TabNakCV, the
// volumes and durations of a Cosvari pipe's kinds of alarm, with the volume in
// normal mode under them.
namespace qm::viewer {

class TotalsForm : public ListForm {
  public:
    explicit TotalsForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    QString titleText() override { return {}; }
    void printHeadings() override {}
};

class CosvariTotalsForm : public ListForm {
  public:
    explicit CosvariTotalsForm(ViewerState &state, QWidget *owner = nullptr);

  private:
    QString titleText() override;
    void printHeadings() override;
};

} // namespace qm::viewer
