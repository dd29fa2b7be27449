#pragma once

#include "common/language.h"
#include "configurator/settings.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qm::configurator {

// The configurator's one form. It reads Tarvenix.ini when it is first shown;
// "Принять" writes the file, closes the form and tells the viewer and the adapter.
// Components carry their names as object names.
class TConfigur : public QWidget {
    Q_OBJECT

  public:
    explicit TConfigur(QWidget *parent = nullptr);

    // Fills the form from the file, captioned in the language of the regional settings.
    void ReadSettings();
    // "Принять".
    void WriteSettings();

  protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void buildForm();
    QWidget *buildFolders();
    QWidget *buildOptions();
    QFrame *buildKindList();
    QFrame *buildAlarmList();
    QFrame *buildFlowCheck();
    QFrame *buildCosvariOptions();
    QWidget *buildButtons();
    void connectRules();

    void showSettings(const Settings &settings);
    Settings settingsOnForm() const;
    void setLanguageTexts();
    void showAlarmCodes();
    void applyEnablingRules();
    void DayRpExit();
    void chooseFolder(QLineEdit *field, const Text &title);
    void showError(const QString &text);
    UiLanguage textLanguage() const;

    UiLanguage m_language = UiLanguage::Russian;
    bool m_workstation = false;
    bool m_settingsRead = false;

    QLineEdit *PathTV = nullptr;
    QLineEdit *PathH = nullptr;
    QLineEdit *PathArc = nullptr;
    QLineEdit *PathRez = nullptr;
    QLineEdit *PathDBF = nullptr;
    QLineEdit *Name_F = nullptr;
    QLineEdit *DayRp = nullptr;
    QLineEdit *Kontr = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button5 = nullptr;
    QPushButton *Button6 = nullptr;
    QPushButton *Button7 = nullptr;
    QPushButton *Button8 = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button4 = nullptr;
    QCheckBox *CheckTembrin = nullptr;
    QCheckBox *CheckRez = nullptr;
    QCheckBox *CheckDBF = nullptr;
    QCheckBox *NetWork = nullptr;
    QCheckBox *CheckRasx = nullptr;
    QCheckBox *Checkm3 = nullptr;
    QCheckBox *CheckAv = nullptr;
    QCheckBox *CheckAv1 = nullptr;
    QCheckBox *CheckTSG = nullptr;
    QCheckBox *CheckSutAvar = nullptr;
    QCheckBox *CheckText = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *KontrAv = nullptr; // hidden: the Control_Avar text
    QFrame *Panel2 = nullptr;
    QFrame *Panel3 = nullptr;
    QFrame *Panel4 = nullptr;
    QFrame *PanVibor = nullptr;
    std::array<QCheckBox *, kAlarmBoxes.size()> m_alarmBoxes{};
    std::array<QCheckBox *, kKindBoxes.size()> m_kindBoxes{};
};

} // namespace qm::configurator
