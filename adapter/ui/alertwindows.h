#pragma once

#include "adapter/core/alerts.h"
#include "adapter/ui/backup.h"
#include "adapter/ui/brow.h"
#include "adapter/ui/desk.h"
#include "adapter/ui/diagn.h"
#include "adapter/ui/sta.h"

// The five alert windows, made hidden at the start and shown by the parts that
// detect their condition. Closing one only hides it.
namespace qm::adapter::ui {

class AlertWindows : public Alerts {
  public:
    AlertWindows();

    // The working folder with ContRasx and ContAv.
    void useWorkDatabase(const tables::Database &work);

    void flowOutOfBounds(const FlowViolation &violation) override;
    void watchedAlarm(const WatchedAlarm &alarm) override;
    void reserveFolderUnavailable(bool unavailable) override;
    void tableMadeAnew(const QString &table, const QString &setAsideAs) override;
    void chromatographStatus(const QStringList &lines) override;

    TBrow &brow() { return brow_; }
    TDesk &desk() { return desk_; }
    TDiagn &diagn() { return diagn_; }
    TBackUp &backUp() { return backUp_; }
    TSta &sta() { return sta_; }

  private:
    TBrow brow_;
    TDesk desk_;
    TDiagn diagn_;
    TBackUp backUp_;
    TSta sta_;
};

} // namespace qm::adapter::ui
