/*
 * Shows four gas values in line edits, checks what is typed against a fixed range for each edit,
 * and gives the result back as one GasParameters. fill() stores the starting values and shows
 * them; leaving an edit leads through eventFilter() to checked(), and accept() runs the same check
 * over the enabled edits before it replaces values_. While the range message is open, telling_
 * keeps the focus change it causes from starting another check. Call fill() before showing the
 * dialog, because a disabled edit hands back what values_ held.
 */
#include "viewer/mainwindow/statwr.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/ui/messagebox.h"
#include "viewer/mainwindow/texts.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace qm::viewer {

namespace {

constexpr GasRange kDensity{0.66, 1.05};
constexpr GasRange kContent{0, 15};
constexpr GasRange kAtmospheric{630, 800};

// The edit is recognised by its pointer. CO2 and N2 both fall through to the 0 to 15 range, and so
// would an edit added later without a branch of its own.
GasRange rangeOf(const TStatWr &dialog, const QLineEdit *edit)
{
    if (edit == dialog.ePlotn)
        return kDensity;
    if (edit == dialog.eAtm)
        return kAtmospheric;
    return kContent;
}

QLineEdit *gasEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

std::optional<double> gasValueIn(const QString &text, GasRange range)
{
    QString number = text.trimmed();
    // With a decimal comma in the regional settings "0,7" becomes "0.7" before the C locale reads
    // it; a typed point passes unchanged.
    number.replace(format::decimalSeparator(), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // Both limits are good values: 1.05 passes as a density, 1.0501 does not. Finiteness needs its
    // own test because a NaN makes both comparisons false and would pass as in range.
    if (!ok || !std::isfinite(value) || value < range.low || value > range.high)
        return std::nullopt;
    return value;
}

TStatWr::TStatWr(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("StatWr"));
    setWindowTitle(QStringLiteral("Stat"));
    ePlotn = gasEdit("ePlotn", this);
    eCO2 = gasEdit("eCO2", this);
    eN2 = gasEdit("eN2", this);
    eAtm = gasEdit("eAtm", this);
    Button2 = new QPushButton(QStringLiteral("Записать"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Отказ"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // Cancelling takes no focus from an edit, so that it checks nothing.
    Button1->setFocusPolicy(Qt::NoFocus);
    // Confirming checks every edit itself, once.
    Button2->setFocusPolicy(Qt::NoFocus);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);

    auto *edits = new QFormLayout;
    edits->addRow(QStringLiteral("Плотность"), ePlotn);
    edits->addRow(QStringLiteral("Содежание СО2"), eCO2);
    edits->addRow(QStringLiteral("Содержание N2"), eN2);
    edits->addRow(QStringLiteral("Атм. давление"), eAtm);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(edits);
    layout->addLayout(buttons);
    // Only line edits get this filter, which is what lets eventFilter() cast the watched object
    // without a test.
    for (QLineEdit *edit : {ePlotn, eCO2, eN2, eAtm})
        edit->installEventFilter(this);
}

void TStatWr::fill(const GasParameters &values, bool atmosphericEditable)
{
    ePlotn->setText(format::asprintf("%.4f", values.density));
    eCO2->setText(format::asprintf("%.4f", values.co2));
    eN2->setText(format::asprintf("%.4f", values.n2));
    eAtm->setText(format::asprintf("%.4f", values.atmPressure));
    eAtm->setEnabled(atmosphericEditable);
    // The edits show four decimals, this copy keeps the full precision; a disabled pressure edit
    // therefore returns the value unrounded.
    values_ = values;
    ePlotn->setFocus();
}

std::optional<double> TStatWr::checked(QLineEdit *edit)
{
    const GasRange range = rangeOf(*this, edit);
    const std::optional<double> value = gasValueIn(edit->text(), range);
    if (!value) {
        telling_ = true;
        ui::messageBox(this, format::asprintf("Допустимый диапазон от %f до %f", range.low, range.high),
                       QString::fromUtf16(text::ApplicationTitle));
        telling_ = false;
        edit->setFocus();
    }
    return value;
}

// An edit is checked when the operator leaves it for another control, not when
// the window loses the focus or the range message takes it.
bool TStatWr::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !telling_) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        auto *edit = static_cast<QLineEdit *>(watched);
        // The popup reason covers the edit's own context menu, which must open without a range
        // message.
        if (edit->isEnabled() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            checked(edit);
    }
    return QDialog::eventFilter(watched, event);
}

void TStatWr::accept()
{
    // Values are gathered in a copy, so a bad edit leaves values_ untouched and the dialog open.
    // The loop stops at the first bad edit, so that the operator gets one message at a time.
    GasParameters entered = values_;
    // The two arrays run in parallel: the same index must mean the same quantity in both.
    double *const targets[] = {&entered.density, &entered.co2, &entered.n2, &entered.atmPressure};
    QLineEdit *const edits[] = {ePlotn, eCO2, eN2, eAtm};
    for (int at = 0; at < 4; ++at) {
        if (!edits[at]->isEnabled())
            continue; // kept as the stat row holds it
        const std::optional<double> value = checked(edits[at]);
        if (!value)
            return;
        *targets[at] = *value;
    }
    values_ = entered;
    QDialog::accept();
}

} // namespace qm::viewer
