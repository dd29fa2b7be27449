#pragma once

#include "common/language.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The about box "О программе": the version, the makers and two e-mail labels that
// open a message to their address.
namespace qm::viewer {

class DesktopOpener;

class TAboutForm : public QDialog {
    Q_OBJECT
  public:
    TAboutForm(UiLanguage language, DesktopOpener &opener, QWidget *parent = nullptr);

    QLabel *Version = nullptr;
    QLabel *Mail1 = nullptr;
    QLabel *Mail2 = nullptr;
    QPushButton *BitBtn1 = nullptr;

  private:
    QLabel *mailLabel(const char *name, const char16_t *address);

    DesktopOpener &opener_;
};

} // namespace qm::viewer
