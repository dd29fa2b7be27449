#pragma once

#include "common/config/ombrel.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace qm::confeditor {

// "Пути": the programs of the complex and the poll history file ([modules]).
// "OK" writes the six keys when each names what the complex needs.
class PathsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit PathsDialog(ombrel::Ombrel ini, QWidget *parent = nullptr);

    void accept() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // "&Поиск...": a chosen file replaces the text of the edit that last had the focus.
    void search();

    ombrel::Ombrel ini_;
    std::array<QLineEdit *, 6> edits_{};
    QLineEdit *lastFocused_ = nullptr;
};

} // namespace qm::confeditor
