#pragma once

#include "common/language.h"

#include <QDateTime>
#include <QDialog>

class QLineEdit;
class QPushButton;
class QWidget;

// The range dialog "ДИАПАЗОН": the first and the last bound of a period as day,
// month and year edits, with hour and minute edits on a panel that the caller shows
// for periods with hours. It is accepted only when every part forms a valid date or
// time, so a caller's period never takes an invalid value.
namespace qm::viewer {

class TDiapazon : public QDialog {
    Q_OBJECT
  public:
    explicit TDiapazon(UiLanguage language, QWidget *parent = nullptr);

    // The edits from the two bounds (the times only where the panel shows).
    void setBounds(const QDateTime &from, const QDateTime &to);
    void setHoursShown(bool shown);

    // The checked bounds; set part by part as the dialog is accepted.
    QDateTime DialogRangeFrom;
    QDateTime DialogRangeTo;

    void accept() override;

    QLineEdit *D1 = nullptr, *M1 = nullptr, *Y1 = nullptr;
    QLineEdit *D2 = nullptr, *M2 = nullptr, *Y2 = nullptr;
    QWidget *Panel1 = nullptr;
    QLineEdit *H1 = nullptr, *Min1 = nullptr, *Sek1 = nullptr;
    QLineEdit *H2 = nullptr, *Min2 = nullptr, *Sek2 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *BitBtn1 = nullptr;
};

} // namespace qm::viewer
