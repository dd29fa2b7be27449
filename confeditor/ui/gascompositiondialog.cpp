/*
 * Edits a private copy of one gas composition and hands it back through composition(); nothing is
 * written to a file here. The edits are looked up by control id whenever they are needed, while
 * the current kind is kept in gas_, which the radio buttons change through showKind. On OK the
 * controls are gathered into a new composition, which replaces the stored one only if the check
 * refuses nothing. The fields must be added before showKind runs, because it works on their labels
 * and edits.
 */
#include "confeditor/ui/gascompositiondialog.h"

#include "common/config/devicetext.h"
#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"
#include "platform/ui/messagebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kNameWidth = 220;
constexpr int kValueWidth = 100;

// Gives null when no edit has this id. The callers use the result directly, so the id must belong
// to a field made by addField.
QLineEdit *field(const QWidget *dialog, int id)
{
    return dialog->findChild<QLineEdit *>(controlName(id));
}

} // namespace

GasCompositionDialog::GasCompositionDialog(const GasComposition &composition, QWidget *parent)
    : QDialog(parent), composition_(composition), gas_(composition.gas)
{
    setWindowTitle(QString::fromUtf16(text::GasCaption));
    auto *fields = new QGridLayout;
    // The name needs more room than a number, so this width replaces the one that addField has
    // just set.
    addField(fields, 0, gas::Name, text::NameLabel, composition.name)->setFixedWidth(kNameWidth);
    addField(fields, 1, gas::Pressure, text::PressureLabel, composition.pressure);
    addField(fields, 2, gas::Density, text::GasDensityLabel, composition.density);
    addField(fields, 3, gas::CO2, text::CO2Label, composition.co2);
    addField(fields, 4, gas::N2, text::N2Label, composition.n2);

    auto *ok = new QPushButton(QString::fromUtf16(text::Ok), this);
    setControlId(ok, 1);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QString::fromUtf16(text::Cancel), this);
    setControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &GasCompositionDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &GasCompositionDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buildKindChoice());
    layout->addLayout(buttons);
    // The dialog follows its layout's size, so it shrinks when a condensate hides two fields and
    // grows again for a gas.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    showKind(gas_);
    field(this, gas::Name)->setFocus();
}

QLineEdit *GasCompositionDialog::addField(QGridLayout *grid, int row, int id, const char16_t *label,
                                          const QString &text)
{
    auto *edit = new QLineEdit(text, this);
    setControlId(edit, id);
    // This limits typing and also cuts a longer text that was passed in.
    edit->setMaxLength(kGasTextChars);
    edit->setFixedWidth(kValueWidth);
    auto *caption = new QLabel(QString::fromUtf16(label), this);
    caption->setBuddy(edit);
    labels_.insert(id, caption);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1, Qt::AlignLeft);
    return edit;
}

QWidget *GasCompositionDialog::buildKindChoice()
{
    auto *choice = new QWidget(this);
    auto *row = new QHBoxLayout(choice);
    row->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char16_t *caption;
        int id;
        bool gas;
    } kinds[] = {{text::GasRadio, gas::Gas, true}, {text::CondensateRadio, gas::Condensate, false}};
    for (const auto &kind : kinds) {
        auto *radio = new QRadioButton(QString::fromUtf16(kind.caption), choice);
        setControlId(radio, kind.id);
        // setChecked does not emit clicked, so showKind is not called from here; the constructor
        // calls it once everything is built.
        radio->setChecked(kind.gas == gas_);
        connect(radio, &QRadioButton::clicked, this, [this, gas = kind.gas] { showKind(gas); });
        row->addWidget(radio);
    }
    row->addStretch();
    return choice;
}

// Switches labels and visibility without touching the edits' contents, so going to condensate and
// back to gas brings the CO2 and N2 entries back. Although the parameter is called gas,
// gas::Density still names the constant, because lookup before :: ignores variables.
void GasCompositionDialog::showKind(bool gas)
{
    gas_ = gas;
    labels_.value(gas::Density)
        ->setText(QString::fromUtf16(gas ? text::GasDensityLabel : text::CondensateDensityLabel));
    // These two captions stay in the layout with an empty text; only their edits are hidden.
    labels_.value(gas::CO2)->setText(gas ? QString::fromUtf16(text::CO2Label) : QString());
    labels_.value(gas::N2)->setText(gas ? QString::fromUtf16(text::N2Label) : QString());
    field(this, gas::CO2)->setVisible(gas);
    field(this, gas::N2)->setVisible(gas);
}

GasComposition GasCompositionDialog::entered() const
{
    // Starting from the stored composition carries over any member that has no control here.
    GasComposition c = composition_;
    c.gas = gas_;
    // A pasted line break must not reach the file.
    c.name = sanitizeDeviceText(field(this, gas::Name)->text(), kGasTextChars);
    c.pressure = field(this, gas::Pressure)->text();
    c.density = field(this, gas::Density)->text();
    // A condensate has none; the hidden fields keep their text until then.
    c.co2 = gas_ ? field(this, gas::CO2)->text() : QString();
    c.n2 = gas_ ? field(this, gas::N2)->text() : QString();
    return c;
}

void GasCompositionDialog::accept()
{
    const GasComposition composition = entered();
    // A refusal names the control at fault, so the user lands in that field with its text selected
    // for overwriting. The dialog stays open and composition_ keeps its previous value.
    if (const auto refused = checkGasComposition(composition)) {
        ui::messageBox(this, refused->text, refused->caption, ui::MB_OK | ui::MB_ICONWARNING);
        QLineEdit *edit = field(this, refused->control);
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
        return;
    }
    composition_ = composition;
    QDialog::accept();
}

} // namespace qm::confeditor
