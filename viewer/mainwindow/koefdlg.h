#pragma once

#include "common/language.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The coefficient dialog "Коэффициент": the name of a new object (or the caption of
// a dropped pipe, read-only) and, with [view] Koeff, its coefficient. It closes only
// on a coefficient that is a number.
namespace qm::viewer {

class TKoef_Dlg : public QDialog {
    Q_OBJECT
  public:
    explicit TKoef_Dlg(UiLanguage language, QWidget *parent = nullptr);

    // Fills the edits: the name, whether it may be changed, and whether the
    // coefficient panel shows; the coefficient starts as "+1".
    void prepare(const QString &name, bool nameEditable, bool coefficientShown);

    QString name() const;
    // The coefficient entered; set once the dialog is accepted.
    std::optional<double> coefficient() const { return coefficient_; }

    void accept() override;

    QLineEdit *Edit1 = nullptr; // the coefficient
    QLineEdit *Edit2 = nullptr; // the name
    QPushButton *OKBtn = nullptr;

  private:
    QWidget *coefficientPanel_ = nullptr;
    std::optional<double> coefficient_;
};

// The number of a coefficient text: a sign, digits and a point or comma.
std::optional<double> coefficientOf(const QString &text);

} // namespace qm::viewer
