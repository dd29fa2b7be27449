/*
 * Shows the general settings as a form and saves them when they pass the check and the user
 * confirms. The constructor fills the controls from loaded_, and entered() reads them back by
 * control id over a copy of loaded_. Two parts of the form can be hidden: the thresholds follow a
 * check box while the dialog is open, and the maintenance rows are set once from the loaded
 * settings. Hidden controls still exist and are read like the others.
 */
#include "confeditor/ui/generalsettingsdialog.h"

#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kNumberWidth = 80;
// The pause, correction and no-cancel fields: shown only when [groups] chng is set by hand.
constexpr int kMaintenanceRows[] = {8, 9, 10};

// Works on cells that are already filled, so it must run after the row's controls are added. Empty
// cells are skipped; a check box spanning two columns is found twice, which only repeats the same
// setting.
void setRowVisible(QGridLayout *grid, int row, bool visible)
{
    for (int column = 0; column < grid->columnCount(); ++column) {
        if (QLayoutItem *item = grid->itemAtPosition(row, column); item && item->widget())
            item->widget()->setVisible(visible);
    }
}

// The search covers nested children, so the edits inside the thresholds group are found as well.
// Both the id and the control type must match, otherwise the result is null, and the callers use
// it unchecked.
template <typename Control> Control *control(const QWidget *parent, int id)
{
    return parent->findChild<Control *>(controlName(id));
}

QString textOf(const QWidget *parent, int id)
{
    return control<QLineEdit>(parent, id)->text();
}

bool isTicked(const QWidget *parent, int id)
{
    return control<QCheckBox>(parent, id)->isChecked();
}

} // namespace

// loaded_ is read from ini_ because the argument has been moved from; ini_ must stay declared
// before loaded_.
GeneralSettingsDialog::GeneralSettingsDialog(ombrel::Ombrel ini, QWidget *parent)
    : QDialog(parent), ini_(std::move(ini)), loaded_(loadGeneralSettings(ini_))
{
    setWindowTitle(QString::fromUtf16(text::GeneralCaption));
    // The add functions and buildThresholds place their controls in the grid of fields_, so both
    // must exist before the first call.
    fields_ = new QWidget(this);
    auto *grid = new QGridLayout(fields_);
    grid->setContentsMargins(0, 0, 0, 0);
    const GeneralSettings &s = loaded_;
    addEdit(0, general::Watch, text::WatchLabel, s.watchSeconds);
    addCheck(1, general::OnePageToDB, text::OnePageLabel, s.onePageToDB);
    addEdit(2, general::RetryManual, text::RetryManualLabel, s.retryManual);
    addEdit(3, general::RetryAuto, text::RetryAutoLabel, s.retryAuto);
    addEdit(4, general::Port, text::PortLabel, s.port);
    QCheckBox *gq417 = addCheck(5, general::Gq417, text::Gq417Label, s.gq417);
    buildThresholds(6);
    addCheck(7, general::Log, text::LogLabel, s.log);
    addEdit(kMaintenanceRows[0], general::DelOpenPort, text::DelOpenPortLabel, s.delOpenPort);
    addEdit(kMaintenanceRows[1], general::KorrTime, text::KorrTimeLabel, s.korrTime);
    addCheck(kMaintenanceRows[2], general::NoWrite, text::NoWriteLabel, s.noWrite);
    for (const int row : kMaintenanceRows)
        setRowVisible(grid, row, s.showsMaintenance);

    // The box was ticked before this connection was made, so toggled has not reached the group and
    // its first state is set by hand.
    thresholds_->setVisible(s.gq417);
    connect(gq417, &QCheckBox::toggled, thresholds_, &QWidget::setVisible);

    auto *ok = new QPushButton(QString::fromUtf16(text::Ok), this);
    setControlId(ok, 1);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QString::fromUtf16(text::Cancel), this);
    setControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &GeneralSettingsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &GeneralSettingsDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(fields_);
    layout->addLayout(buttons);
    // Lets the dialog shrink and grow as the thresholds group is hidden and shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    control<QLineEdit>(this, general::Watch)->setFocus();
}

QLineEdit *GeneralSettingsDialog::addEdit(int row, int id, const char16_t *label, const QString &text)
{
    // The cast holds because the constructor gives fields_ a QGridLayout and nothing replaces it.
    auto *grid = static_cast<QGridLayout *>(fields_->layout());
    auto *caption = new QLabel(QString::fromUtf16(label), fields_);
    auto *edit = new QLineEdit(text, fields_);
    setControlId(edit, id);
    edit->setFixedWidth(kNumberWidth);
    caption->setBuddy(edit);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1, Qt::AlignLeft);
    return edit;
}

QCheckBox *GeneralSettingsDialog::addCheck(int row, int id, const char16_t *caption, bool checked)
{
    auto *grid = static_cast<QGridLayout *>(fields_->layout());
    auto *check = new QCheckBox(QString::fromUtf16(caption), fields_);
    setControlId(check, id);
    check->setChecked(checked);
    // Takes both columns, since a check box carries its own caption.
    grid->addWidget(check, row, 0, 1, 2);
    return check;
}

void GeneralSettingsDialog::buildThresholds(int row)
{
    thresholds_ = new QGroupBox(QString::fromUtf16(text::DeltaGroup), fields_);
    auto *grid = new QGridLayout(thresholds_);
    const struct {
        int id;
        const char16_t *label;
        // Refers to the strings in loaded_ without copying them; the table lives only inside this
        // function, so loaded_ outlives it.
        const QString &text;
    } rows[] = {{general::DeltaCO2, text::DeltaCO2Label, loaded_.deltaCO2},
                {general::DeltaN2, text::DeltaN2Label, loaded_.deltaN2},
                {general::DeltaGrav, text::DeltaGravLabel, loaded_.deltaGrav}};
    int column = 0;
    for (const auto &r : rows) {
        auto *caption = new QLabel(QString::fromUtf16(r.label), thresholds_);
        auto *edit = new QLineEdit(r.text, thresholds_);
        setControlId(edit, r.id);
        edit->setFixedWidth(kNumberWidth);
        caption->setBuddy(edit);
        // Captions and edits alternate along one row: CO2 takes columns 0 and 1, N2 takes 2 and 3,
        // and the last pair 4 and 5.
        grid->addWidget(caption, 0, column++);
        grid->addWidget(edit, 0, column++);
    }
    static_cast<QGridLayout *>(fields_->layout())->addWidget(thresholds_, row, 0, 1, 2);
}

GeneralSettings GeneralSettingsDialog::entered() const
{
    // Settings without a control, such as showsMaintenance, keep their loaded values. Hidden rows
    // were filled from loaded_ too, so reading them back does not lose anything.
    GeneralSettings s = loaded_;
    s.watchSeconds = textOf(this, general::Watch);
    s.onePageToDB = isTicked(this, general::OnePageToDB);
    s.retryManual = textOf(this, general::RetryManual);
    s.retryAuto = textOf(this, general::RetryAuto);
    s.port = textOf(this, general::Port);
    s.gq417 = isTicked(this, general::Gq417);
    s.deltaCO2 = textOf(this, general::DeltaCO2);
    s.deltaN2 = textOf(this, general::DeltaN2);
    s.deltaGrav = textOf(this, general::DeltaGrav);
    s.log = isTicked(this, general::Log);
    s.delOpenPort = textOf(this, general::DelOpenPort);
    s.korrTime = textOf(this, general::KorrTime);
    s.noWrite = isTicked(this, general::NoWrite);
    return s;
}

void GeneralSettingsDialog::accept()
{
    const GeneralSettings settings = entered();
    // The check comes before the question, so the user is never asked to confirm entries that
    // would be refused. An empty result means that nothing was refused.
    if (const Check refused = checkGeneralSettings(settings))
        return showRefusal(this, *refused);
    if (!confirmChange(this))
        return;
    // The dialog closes only after a successful save; otherwise it stays open with the entries in
    // place.
    if (saveGeneralSettings(ini_, settings))
        QDialog::accept();
}

} // namespace qm::confeditor
