#pragma once

#include "common/config/ombrel.h"
#include "confeditor/generalsettings.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace qm::confeditor {

// "Общие установки": the general polling settings of [groups]. "OK" checks the
// entries, asks, and writes them.
class GeneralSettingsDialog : public QDialog {
    Q_OBJECT

  public:
    explicit GeneralSettingsDialog(ombrel::Ombrel ini, QWidget *parent = nullptr);

    void accept() override;

  private:
    QLineEdit *addEdit(int row, int id, const char16_t *label, const QString &text);
    QCheckBox *addCheck(int row, int id, const char16_t *caption, bool checked);
    void buildThresholds(int row);
    GeneralSettings entered() const;

    ombrel::Ombrel ini_;
    GeneralSettings loaded_;
    QWidget *fields_ = nullptr;
    QGroupBox *thresholds_ = nullptr;
};

} // namespace qm::confeditor
