#pragma once

#include "viewer/core/pollrequests.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

// The gas-parameter dialog "Stat": density, CO2, N2 and atmospheric pressure for a
// gas-composition write. An edit left with a value out of its range, or with a text
// that is no number, shows the range and gets the focus back; the dialog is
// confirmed only with four good values.
namespace qm::viewer {

// The range of one edit; both limits belong to it.
struct GasRange {
    double low;
    double high;
};

// The value of an edit's text in its range (the regional decimal separator or a
// point); none for a text that is no number or lies outside.
std::optional<double> gasValueIn(const QString &text, GasRange range);

class TStatWr : public QDialog {
    Q_OBJECT
  public:
    explicit TStatWr(QWidget *parent = nullptr);

    // The values of the pipe's stat row, each "%.4f"; the atmospheric pressure is
    // edited only for a pipe whose pressure is not absolute.
    void fill(const GasParameters &values, bool atmosphericEditable);
    // The four values; valid once the dialog was accepted.
    GasParameters values() const { return values_; }

    void accept() override;

    QLineEdit *ePlotn = nullptr;
    QLineEdit *eCO2 = nullptr;
    QLineEdit *eN2 = nullptr;
    QLineEdit *eAtm = nullptr;
    QPushButton *Button2 = nullptr; // "Записать"
    QPushButton *Button1 = nullptr; // "Отказ"

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    // The edit's value, or the range message and the focus back in the edit.
    std::optional<double> checked(QLineEdit *edit);

    GasParameters values_;
    bool telling_ = false;
};

} // namespace qm::viewer
