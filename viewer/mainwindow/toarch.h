#pragma once

#include "common/language.h"
#include "viewer/core/lifecycle.h"

#include <QDate>
#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

// "Архивация": the month (and with it the fifteen before it) to move into the month
// archives, no later than two months before today; "Да" runs the pass, which shows
// the table in work and its progress here, then the dialog closes.
namespace qm::viewer {

class TToArch : public QDialog {
    Q_OBJECT
  public:
    TToArch(UiLanguage language, Clock clock, QWidget *parent = nullptr);

    // The pass over the chosen month, set by the main window.
    std::function<void(QDate month)> runPass;

    // The month chosen (its first day) and the latest that may be (LatestArchiveMonth).
    QDate PeriodStart;
    QDate LatestArchiveMonth;

    void FormActivate();
    void VibMon(int index);
    void Clyear();
    void SpinUp1();
    void SpinDown1();
    void Archiv();

    // What the pass shows: the table in work (the window is drawn meanwhile), and
    // the rows done out of the month's.
    void showTable(const QString &caption);
    void showRows(qint64 done, qint64 total);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr; // the table in work
    QComboBox *ComboBox1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QToolButton *SpinButton1Up = nullptr;
    QToolButton *SpinButton1Down = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    void setCaptions();
    void applyMonth(int month);

    UiLanguage language_;
    Clock clock_;
    int year_ = 0; // the year the month rule takes
};

} // namespace qm::viewer
