#pragma once

#include "common/language.h"
#include "viewer/core/environment.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

// "Настройка окружения": the folders of the tables and of the archives, the
// organisation, the refresh period and the report options. Opening it changes
// nothing; it closes with OK only when its caller took the fields.
namespace qm::viewer {

class TNastr : public QDialog {
    Q_OBJECT
  public:
    explicit TNastr(UiLanguage language, QWidget *parent = nullptr);

    // Fills the controls from the settings file.
    void fill(const tarvenix::Tarvenix &ini);
    // The fields as they were filled, and as they are now.
    const EnvironmentFields &shown() const { return shown_; }
    EnvironmentFields fields() const;

    // Asked on OK: false keeps the dialog open.
    std::function<bool()> takeFields;
    void accept() override;

    QLineEdit *PathTV = nullptr;
    QLineEdit *PathArc = nullptr;
    QLineEdit *Name_F = nullptr;
    QLineEdit *Ref = nullptr;
    QCheckBox *CheckAv = nullptr;
    QCheckBox *CheckAv1 = nullptr;
    QCheckBox *Checkm3 = nullptr;
    QCheckBox *CheckTSG = nullptr;
    QPushButton *Button1 = nullptr; // browse for PathTV
    QPushButton *Button2 = nullptr; // browse for PathArc
    QPushButton *Button3 = nullptr; // OK
    QPushButton *Button4 = nullptr; // cancel

  private:
    void browse(QLineEdit *edit, const ThreeLanguageText &title);

    UiLanguage language_;
    EnvironmentFields shown_;
};

} // namespace qm::viewer
