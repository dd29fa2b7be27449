/*
 * Shows the connection settings for editing and hands back a checked set. Applying passes the raw
 * field texts to checkSettingsEntry; a problem leads back to the field concerned and leaves the
 * dialog open, while a good entry is written to the ini, kept in applied_ and closes the dialog.
 * Cancelling leaves applied_ empty, which is how the caller tells the two apart.
 */
#include "netserver/ui/servconfig.h"

#include "netserver/log.h"
#include "netserver/texts.h"
#include "netserver/ui/messagebox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qm::netserver {

namespace {

QLabel *label(QWidget *parent, const char16_t *text, int x, int y)
{
    auto *widget = new QLabel(QString::fromUtf16(text), parent);
    widget->move(x, y);
    return widget;
}

// Sets no validator, so any text can be typed; it is checked only when the operator applies.
QLineEdit *edit(QWidget *parent, const char *name, int value, int x, int y)
{
    auto *widget = new QLineEdit(QString::number(value), parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, 80, 21);
    return widget;
}

QPushButton *button(QWidget *parent, const char *name, const char16_t *text, int x, int y)
{
    auto *widget = new QPushButton(QString::fromUtf16(text), parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, 100, 28);
    return widget;
}

} // namespace

TFormServConfig::TFormServConfig(const ServSettings &current, ombrel::Ombrel ini, QWidget *parent)
    : QDialog(parent), current_(current), ini_(std::move(ini))
{
    setObjectName(QStringLiteral("FormServConfig"));
    // Fixed, because the children have fixed places: the group box ends at 8 + 354 = 362, which
    // leaves the same 8 pixels on the right as on the left.
    setFixedSize(370, 295);

    auto *group = new QGroupBox(QString::fromUtf16(Text::LinkParameters), this);
    group->setGeometry(8, 8, 354, 180);
    label(group, Text::PortNumber, 12, 28);
    Edit1 = edit(group, "Edit1", current.port, 240, 24);
    // Three labels 16 pixels apart make up one caption, and the field stands beside the middle
    // one.
    label(group, Text::WaitMessage1, 12, 62);
    label(group, Text::WaitMessage2, 12, 78);
    label(group, Text::WaitMessage3, 12, 94);
    Edit2 = edit(group, "Edit2", current.tmWait, 240, 74);
    label(group, Text::Seconds, 326, 78);
    label(group, Text::WaitByte1, 12, 128);
    label(group, Text::WaitByte2, 12, 144);
    Edit3 = edit(group, "Edit3", current.btWait, 240, 134);
    label(group, Text::Milliseconds, 326, 138);

    CheckBox1 = new QCheckBox(QString::fromUtf16(Text::WriteReceipts1), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->move(16, 200);
    CheckBox1->setChecked(current.writeReceipts);
    label(this, Text::WriteReceipts2, 36, 220);

    QPushButton *apply = button(this, "BitBtn12", Text::Apply, 60, 252);
    QPushButton *cancel = button(this, "BitBtn10", Text::Cancel, 210, 252);
    // Enter in a field presses this button.
    apply->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &TFormServConfig::BitBtn12Click);
    // Esc closes the dialog as this button does.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormServConfig::BitBtn12Click()
{
    const SettingsEntry entry{Edit1->text(), Edit2->text(), Edit3->text(), CheckBox1->isChecked()};
    const std::variant<ServSettings, SettingsProblem> checked = checkSettingsEntry(entry, current_);
    if (const auto *problem = std::get_if<SettingsProblem>(&checked)) {
        refuse(problem->field, problem->text);
        return;
    }
    const ServSettings &settings = std::get<ServSettings>(checked);
    // A failed write is only logged; the new settings still reach the caller and hold for this
    // run.
    if (!writeServSettings(ini_, settings))
        qCWarning(lcNetServer).noquote() << "cannot write the settings to" << ini_.path();
    applied_ = settings;
    accept();
}

// Fields count from 1, so 2 means Edit2 at index 1. For a number outside 1 to 3 only the message
// appears.
void TFormServConfig::refuse(int field, const QString &text)
{
    QLineEdit *const edits[] = {Edit1, Edit2, Edit3};
    if (field >= 1 && field <= 3) {
        edits[field - 1]->setFocus();
        // With the old text selected, typing replaces it once the message is closed.
        edits[field - 1]->selectAll();
    }
    showMessage(this, text);
}

} // namespace qm::netserver
