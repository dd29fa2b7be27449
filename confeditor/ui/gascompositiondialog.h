#pragma once

#include "confeditor/gascompositions.h"

#include <QDialog>
#include <QHash>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace qm::confeditor {

// "Состав газа": the name, kind and values of one composition. A condensate shows
// no CO2 and N2. OK stores the entry only when every field passes its check.
class GasCompositionDialog : public QDialog {
    Q_OBJECT

  public:
    explicit GasCompositionDialog(const GasComposition &composition, QWidget *parent = nullptr);

    // The composition with what was entered; changed only by an accepted OK.
    const GasComposition &composition() const { return composition_; }

    void accept() override;

  private:
    QLineEdit *addField(QGridLayout *grid, int row, int id, const char16_t *label, const QString &text);
    QWidget *buildKindChoice();
    void showKind(bool gas);
    GasComposition entered() const;

    GasComposition composition_;
    bool gas_;
    QHash<int, QLabel *> labels_; // by the id of their field
};

} // namespace qm::confeditor
