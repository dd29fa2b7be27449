/*
 * Converts the three-byte time-change rule to list indexes and back, and edits it in a dialog. The
 * constructor decodes the caller's bytes into the controls, the check box switches between the day
 * edit and the two lists, and OK checks the input, encodes it and writes it back through the same
 * pointer. The caller's bytes must therefore stay valid until the dialog is closed.
 */
#include "scanner/views/timechange.h"

#include "scanner/views/fieldformat.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/viewtexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::scanner {

namespace {

constexpr std::uint8_t kRelativeBit = 0x80;
constexpr std::uint8_t kFromEndBit = 0x40;
// Ordinals counted from the month's end come first in the list.
constexpr int kFromEndOrdinals = 3;
// With the three from the end this makes seven entries, the number that addNameList puts in a
// list.
constexpr int kFromStartOrdinals = 4;

// Turns the 1-based ordinal bits into a list index. From the end, 1 to 3 give 0 to 2; from the
// start, 1 to 4 give 3 to 6, so 0xB9 gives 1 + 3 - 1 = 3. Zero or a larger number gives -1, which
// a combo box shows as no selection.
int ordinalEntry(std::uint8_t day)
{
    const int ordinal = day & 0x07;
    if (day & kFromEndBit)
        return ordinal >= 1 && ordinal <= kFromEndOrdinals ? ordinal - 1 : -1;
    return ordinal >= 1 && ordinal <= kFromStartOrdinals ? ordinal + kFromEndOrdinals - 1 : -1;
}

// Serves both lists, as weekdays and ordinals have seven entries each; the name function is called
// with 0 to 6.
QComboBox *addNameList(int id, QString (*name)(int))
{
    auto *list = new QComboBox;
    list->setObjectName(controlName(id));
    for (int i = 0; i < 7; ++i)
        list->addItem(name(i));
    return list;
}

QLineEdit *addNumberEdit(QFormLayout *form, int id, const QString &caption, int value)
{
    auto *edit = new QLineEdit(QString::number(value));
    edit->setObjectName(controlName(id));
    form->addRow(caption, edit);
    return edit;
}

} // namespace

TimeChangeRule DecodeTimeChangeRule(const std::uint8_t *rule)
{
    TimeChangeRule decoded;
    decoded.month = rule[0];
    decoded.hour = rule[2];
    decoded.relative = rule[1] & kRelativeBit;
    // Means a day only when bit 7 is clear: 0xC9 would give 73 here, so the dialog clears its day
    // edit for a relative rule.
    decoded.day = rule[1] & 0x7F;
    // Three bits hold at most 7, so the index cannot pass 6 and only zero needs a check. For 0xC9
    // the bits are 001, index 0.
    const int weekday = (rule[1] >> 3) & 0x07;
    decoded.weekday = weekday >= 1 ? weekday - 1 : -1;
    decoded.ordinal = ordinalEntry(rule[1]);
    return decoded;
}

// Both indexes must be 0 to 6; they are not checked here, and store turns away -1 beforehand.
// Ordinal 0 with weekday 0 gives 0x80 + 0x40 + 1 + 8 = 0xC9; ordinal 3 with weekday 6 gives 0x80 +
// 1 + 56 = 0xB9.
std::uint8_t RelativeRuleDay(int ordinal, int weekday)
{
    const int weekdayBits = 8 * (weekday + 1);
    if (ordinal < kFromEndOrdinals)
        return static_cast<std::uint8_t>(kRelativeBit | kFromEndBit | (ordinal + 1) | weekdayBits);
    return static_cast<std::uint8_t>(kRelativeBit | (ordinal - kFromEndOrdinals + 1) | weekdayBits);
}

TimeChangeDialog::TimeChangeDialog(QWidget *owner, std::uint8_t *rule, bool winter) : QDialog(owner), m_rule(rule)
{
    setFont(dialogFont());
    setWindowTitle(winter ? QStringLiteral("Переход на зимнее время") : QStringLiteral("Переход на летнее время"));
    const TimeChangeRule shown = DecodeTimeChangeRule(rule);

    auto *form = new QFormLayout;
    m_month = addNumberEdit(form, timechangeid::kMonth, QStringLiteral("&Месяц"), shown.month);
    m_relative = new QCheckBox(QStringLiteral("&Относительный отсчет"));
    m_relative->setObjectName(controlName(timechangeid::kRelative));
    m_relative->setChecked(shown.relative);
    form->addRow(m_relative);
    m_weekday = addNameList(timechangeid::kWeekday, WeekdayName);
    m_ordinal = addNameList(timechangeid::kOrdinal, WeekOrdinalName);
    form->addRow(QStringLiteral("Д&ень недели"), m_weekday);
    form->addRow(QStringLiteral("&Номер недели"), m_ordinal);
    m_day = addNumberEdit(form, timechangeid::kDay, QStringLiteral("&День"), shown.day);
    m_hour = addNumberEdit(form, timechangeid::kHour, QStringLiteral("&Час"), shown.hour);
    // For an absolute rule the lists keep their first entries, so ticking the box then offers the
    // last Sunday.
    if (shown.relative) {
        m_weekday->setCurrentIndex(shown.weekday);
        m_ordinal->setCurrentIndex(shown.ordinal);
        m_day->clear();
    }
    // Called by hand, because the check box was set before the signal is connected.
    showRelative(shown.relative);
    connect(m_relative, &QCheckBox::toggled, this, &TimeChangeDialog::showRelative);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(text::kOkButton.toString());
    auto *cancel = new QPushButton(text::kCancelButton.toString());
    ok->setObjectName(controlName(1));
    cancel->setObjectName(controlName(2));
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, &TimeChangeDialog::store);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

// Changes only what can be edited. The values stay, so switching back and forth loses no input.
void TimeChangeDialog::showRelative(bool relative)
{
    m_weekday->setEnabled(relative);
    m_ordinal->setEnabled(relative);
    m_day->setEnabled(!relative);
}

// Runs every check before the first byte is written, so a refused OK leaves the rule whole and the
// dialog open.
void TimeChangeDialog::store()
{
    const auto month = ParseByteField(m_month->text(), 1, 12);
    const auto hour = ParseByteField(m_hour->text(), 0, 23);
    if (!month || !hour)
        return;
    std::uint8_t day = 0;
    if (m_relative->isChecked()) {
        // A device rule whose bits name no weekday or ordinal waits for a choice.
        if (m_weekday->currentIndex() < 0 || m_ordinal->currentIndex() < 0)
            return;
        day = RelativeRuleDay(m_ordinal->currentIndex(), m_weekday->currentIndex());
    } else {
        const auto absolute = ParseByteField(m_day->text(), 1, 31);
        if (!absolute)
            return;
        day = *absolute;
    }
    m_rule[0] = *month;
    m_rule[1] = day;
    m_rule[2] = *hour;
    accept();
}

// Returns at once, while the dialog is still open, so the bytes at rule change later, on OK. The
// returned pointer is not valid once the dialog has closed and deleted itself.
TimeChangeDialog *ShowTimeChangeDialog(QWidget *owner, std::uint8_t *rule, bool winter)
{
    auto *dialog = new TimeChangeDialog(owner, rule, winter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->open();
    return dialog;
}

} // namespace qm::scanner
