#pragma once

#include "viewer/forms/listform.h"

// The alarm situations (TQAvSit, grouped by situation kind) and the alarm signs
// (TQAvPr, grouped by sign) of a pipe's period, with the volumes measured
// meanwhile and the period totals that the alarm situation summaries left; the
// situations add how much of the alarm volume went into the main archive.
namespace qm::viewer {

enum class AlarmListKind { Situations, Signs };

class AlarmSituationForm : public ListForm {
  public:
    AlarmSituationForm(AlarmListKind kind, ViewerState &state, QWidget *owner = nullptr);

  private:
    QString titleText() override;
    void printHeadings() override;
    void printDetail(report::Band &detail) override;
    void addSummary();
    void printSummary(report::Band &band);
    void printMainArchiveLines(report::Band &band);
    bool frozenShown() const;

    AlarmListKind kind_;
};

// The time of a situation in the viewer's formats, ".5" added for a half second;
// empty without a time.
QString situationTime(const QDateTime &moment);

} // namespace qm::viewer
