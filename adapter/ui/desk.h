#pragma once

#include "adapter/core/alerts.h"
#include "adapter/ui/pipelabels.h"

#include <QWidget>

class QLabel;

// "Контроль расхода": a flow outside the bounds of its pipe.
namespace qm::adapter::ui {

class TBrow;

class TDesk : public QWidget {
    Q_OBJECT

  public:
    explicit TDesk(TBrow &history, QWidget *parent = nullptr);

    // Fills the values and brings the window to the front.
    void showViolation(const FlowViolation &violation);

  protected:
    // The window comes to the front whenever it becomes active.
    void changeEvent(QEvent *event) override;

  private:
    TBrow &history_;
    PipeLabels pipe_;
    QLabel *Rasxod_;
};

} // namespace qm::adapter::ui
