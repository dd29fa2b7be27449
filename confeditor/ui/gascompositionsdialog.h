#pragma once

#include "common/config/ombrel.h"
#include "confeditor/gascompositions.h"

#include <QDialog>

#include <array>

class QLabel;
class QListWidget;
class QPushButton;

namespace qm::confeditor {

// "Составы газа": the compositions of ombrel.ini in a sorted list with the details
// of the selected one below it. Adds, changes and deletes in the list only; OK
// asks and then writes them all, renumbered, with the flow computers' references.
// Space, Insert and Delete act while the list has the focus.
class GasCompositionsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit GasCompositionsDialog(ombrel::Ombrel ini, QWidget *parent = nullptr);

    const GasCompositionList &compositions() const { return compositions_; }

    // Opens the composition dialog for a new or the selected composition.
    void editGasComposition(bool adding);
    void deleteGasComposition();
    void accept() override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    QPushButton *addButton(const char16_t *caption, int id);
    QWidget *buildDetails();
    void fillList(int row);
    void showDetails();

    ombrel::Ombrel ini_;
    GasCompositionList compositions_;
    QListWidget *list_ = nullptr;
    // Pressure, density, CO2 and N2 of the selected composition.
    struct Detail {
        QLabel *caption;
        QLabel *value;
    };
    std::array<Detail, 4> details_{};
};

// The editor of the main window's "&Составы газа".
void openGasCompositions(QWidget *owner, const ombrel::Ombrel &ini);

} // namespace qm::confeditor
