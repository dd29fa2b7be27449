#pragma once

#include "common/language.h"
#include "viewer/core/lifecycle.h"

#include <QDialog>
#include <QTime>

#include <cstdint>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The small dialogs that the report builders and the views show modally and read
// afterwards: the contract hour, the kind and the source of a report, the period of
// sensor alarms, the print layout; and the plain status window of the chromatograph
// views. Controls carry their component names as object names.
namespace qm::viewer {

// The contract hour typed: 0..23, or the pipe's own hour for any other text.
std::uint8_t contractHourOf(const QString &text, QTime pipeContractHour);

// "Контрактный час": the hour the report period starts at.
class TFKontrH : public QDialog {
    Q_OBJECT
  public:
    explicit TFKontrH(UiLanguage language, QWidget *parent = nullptr);

    // The hour chosen last; the edit shows it whenever the dialog opens.
    std::uint8_t ContractHourChoice = 0;
    // The selected pipe's contract hour, taken for a text that is no hour.
    void setPipeContractHour(QTime hour) { pipeContractHour_ = hour; }

    void accept() override;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;

  private:
    QTime pipeContractHour_;
};

// TFKontrH shown modally with `shownHour` in its edit: the hour accepted, or nothing
// when the operator declined.
std::optional<int> askContractHour(UiLanguage language, QTime pipeContractHour, int shownHour,
                                   QWidget *parent = nullptr);

// "Вид отчета": a commercial report (RadioButton1) or a text file.
class TCommTextFile : public QDialog {
    Q_OBJECT
  public:
    explicit TCommTextFile(UiLanguage language, QWidget *parent = nullptr);
    bool commercialReport() const;

    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPushButton *Button1 = nullptr;
};

// "Часовые / Оперативные": reports on hourly data (RadioButton1) or operative data.
class TOpRour : public QDialog {
    Q_OBJECT
  public:
    explicit TOpRour(UiLanguage language, QWidget *parent = nullptr);
    bool hourlyData() const;

    QLabel *Label1 = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QPushButton *Button1 = nullptr;
};

// "Аварии датчиков": the period of the sensor alarms, both ends at the time the
// dialog was made.
class TAvDate : public QDialog {
    Q_OBJECT
  public:
    TAvDate(UiLanguage language, const Clock &clock, QWidget *parent = nullptr);
    QDateTime from() const;
    QDateTime to() const;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QDateTimeEdit *DateTimePicker1 = nullptr;
    QDateTimeEdit *DateTimePicker2 = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
};

// The print layout: top and bottom margins in mm and the lines per page of the
// summary text report ("60" to "80"). The caller fills and reads the controls.
class TPrintSrv : public QDialog {
    Q_OBJECT
  public:
    explicit TPrintSrv(UiLanguage language, QWidget *parent = nullptr);

    QLineEdit *Top = nullptr;
    QLineEdit *Bott = nullptr;
    QComboBox *nStrokC = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

// "Sta": two lists that the chromatograph views fill and show; they set its
// caption, its height and how the lists stand.
class TSta : public QDialog {
    Q_OBJECT
  public:
    explicit TSta(QWidget *parent = nullptr);

    // The lists side by side (Qt::Horizontal) or one above the other.
    void setListPlacement(Qt::Orientation orientation);
    void setHeight(int height);

    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox2 = nullptr;
};

} // namespace qm::viewer
