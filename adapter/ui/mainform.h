#pragma once

#include "platform/winmsg/winmsg.h"

#include <QWidget>

class QLabel;
class QPushButton;

// The adapter's small main window "KALMET": the key of the packet or query in
// hand, the outcome of the last packet, and the tables that another program has
// held for long, with the last that came free.
namespace qm::adapter {
class MainStatus;
}

namespace qm::adapter::ui {

class MainForm : public QWidget {
    Q_OBJECT

  public:
    explicit MainForm(MainStatus &status, QWidget *parent = nullptr);

    // Shows, hides, minimises or restores the window as another program or the
    // starter asked.
    void apply(winmsg::ShowCommand command);

    // The gap finder's button, hidden.
    QPushButton *findHolesButton() const { return Button1_; }

  signals:
    // The window was closed: the program ends.
    void closed();
    void visibilityChanged(bool visible);

  protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

  private:
    void showStatus(const MainStatus &status);

    QLabel *Label3_;
    QLabel *Label1_;
    QLabel *TableNotice_;
    QPushButton *Button1_;
};

} // namespace qm::adapter::ui
