#pragma once

#include "adapter/core/alerts.h"
#include "adapter/ui/blinker.h"
#include "adapter/ui/pipelabels.h"
#include "platform/tables/database.h"

#include <QWidget>

#include <optional>

class QLabel;

// "Диагностика": a watched alarm code was stored. The window blinks until the
// operator has acknowledged every row of ContAv, the last one first.
namespace qm::adapter::ui {

class TDiagn : public QWidget {
    Q_OBJECT

  public:
    explicit TDiagn(QWidget *parent = nullptr);

    void useWorkDatabase(const tables::Database &work);

    // Fills the values, brings the window to the front and starts the blinking.
    void showAlarm(const WatchedAlarm &alarm);

    // "Сброс": acknowledges the last row of ContAv and shows the row before it;
    // with none left the blinking stops and the window closes.
    void reset();

    const Blinker &blinker() const { return TColor_; }
    Blinker &blinker() { return TColor_; }

  private:
    void fill(const WatchedAlarm &alarm);

    std::optional<tables::Database> work_;
    PipeLabels pipe_;
    QLabel *Label3_;
    QLabel *Label4_;
    Blinker TColor_;
};

} // namespace qm::adapter::ui
