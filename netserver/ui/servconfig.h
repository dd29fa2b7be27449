#pragma once

#include "common/config/ombrel.h"
#include "netserver/servsettings.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLineEdit;

namespace qm::netserver {

// The settings dialog: port, tm_wait, bt_wait and wr_receipt. "Применить" checks
// every field before anything is taken over, writes the four keys and closes.
class TFormServConfig : public QDialog {
    Q_OBJECT

  public:
    TFormServConfig(const ServSettings &current, ombrel::Ombrel ini, QWidget *parent = nullptr);

    // The settings written, once the dialog was applied.
    const std::optional<ServSettings> &applied() const { return applied_; }

  private:
    void BitBtn12Click();
    void refuse(int field, const QString &text);

    ServSettings current_;
    ombrel::Ombrel ini_;
    std::optional<ServSettings> applied_;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QCheckBox *CheckBox1;
};

} // namespace qm::netserver
