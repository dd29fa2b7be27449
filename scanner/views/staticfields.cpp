/*
 * Supplies the parts that static-parameter editors share: a steel grade list that fills three
 * coefficient edits, captions with exponents, and the choice of pressure tapping. The widgets are
 * made without a parent, so the caller has to place them in a dialog.
 */
#include "scanner/views/staticfields.h"

#include "scanner/views/reportlist.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace qm::scanner {

// The coefficients are kept as text and go into the edits exactly as written, so 9.0 keeps its
// zero. The row order is the order of the list, whose index is used to look up the row.
const std::array<SteelGrade, 25> SteelGradeTable = {{
    {u"8", u"10.9", u"7.7", u"2.4"},
    {u"10", u"10.8", u"9.0", u"4.2"},
    {u"15", u"11.1", u"7.9", u"3.9"},
    {u"15М", u"10.7", u"13.0", u"13.0"},
    {u"16М", u"11.1", u"8.4", u"3.7"},
    {u"20", u"11.1", u"7.7", u"3.4"},
    {u"20М", u"10.7", u"13.0", u"13.0"},
    {u"25", u"12.2", u"0.0", u"0.0"},
    {u"30", u"10.2", u"10.4", u"5.6"},
    {u"35", u"10.2", u"10.4", u"5.6"},
    {u"Х6СМ", u"10.1", u"2.7", u"0.0"},
    {u"Х7СМ", u"10.1", u"2.7", u"0.0"},
    {u"12МХ", u"11.3", u"3.8", u"0.0"},
    {u"12Х1МФ", u"10.0", u"9.6", u"6.0"},
    {u"12Х17", u"9.4", u"7.4", u"6.0"},
    {u"12Х18М9Т", u"15.6", u"8.3", u"6.5"},
    {u"12Х18М10Т", u"15.6", u"8.3", u"6.5"},
    {u"14Х17М2", u"9.4", u"7.5", u"7.8"},
    {u"15ХМА", u"11.1", u"8.5", u"5.2"},
    {u"15Х1М1Ф", u"10.4", u"8.1", u"4.4"},
    {u"15Х5М", u"10.1", u"2.7", u"0.0"},
    {u"15Х12ЕММФ", u"9.8", u"3.0", u"0.0"},
    {u"17Х18М9", u"15.7", u"5.7", u"0.0"},
    {u"20Х23М13", u"15.5", u"1.7", u"0.0"},
    {u"36Х18М25С2", u"12.0", u"10.0", u"5.4"},
}};

// The edits are captured as plain pointers and must live as long as the list; the connection
// itself ends with the list.
QComboBox *makeSteelGradeList(int id, QLineEdit *a0, QLineEdit *a1, QLineEdit *a2)
{
    auto *list = new QComboBox;
    list->setObjectName(controlName(id));
    for (const SteelGrade &grade : SteelGradeTable)
        list->addItem(grade.name.toString());
    // A combo box selects its first item as it is filled; this leaves it with no grade chosen.
    list->setCurrentIndex(-1);
    // Only the operator's choice fills the fields, never a programmatic change.
    QObject::connect(list, &QComboBox::activated, list, [a0, a1, a2](int index) {
        if (index < 0 || index >= static_cast<int>(SteelGradeTable.size()))
            return;
        const SteelGrade &grade = SteelGradeTable[static_cast<std::size_t>(index)];
        a0->setText(grade.a0.toString());
        a1->setText(grade.a1.toString());
        a2->setText(grade.a2.toString());
    });
    return list;
}

QString exponentCaption(QStringView name, QStringView exponent)
{
    // Both markers are replaced in one call, so a marker inside `name` is left as it is.
    return QStringLiteral("%1<sup>%2</sup>").arg(name, exponent);
}

void setRowCaption(QFormLayout *form, QLineEdit *edit, const QString &caption)
{
    // A row without a label, or with another kind of widget in its place, is left unchanged.
    if (auto *label = qobject_cast<QLabel *>(form->labelForField(edit)))
        label->setText(caption);
}

// Byte 1 selects the flange button and every other value the corner one, so byte() answers 0 for a
// device byte of 2. The two ids are consecutive, corner first.
TappingChoice::TappingChoice(const QString &caption, int cornerId, int deviceByte)
    : m_group(new QGroupBox(caption)), m_flange(new QRadioButton(QStringLiteral("Фланцевый")))
{
    auto *corner = new QRadioButton(QStringLiteral("Угловой"));
    corner->setObjectName(controlName(cornerId));
    m_flange->setObjectName(controlName(cornerId + 1));
    // Placing both buttons in the group box gives them one parent, which makes them exclude each
    // other; byte() therefore needs to ask only one.
    auto *row = new QHBoxLayout(m_group);
    row->addWidget(corner);
    row->addWidget(m_flange);
    (deviceByte == 1 ? m_flange : corner)->setChecked(true);
}

int TappingChoice::byte() const { return m_flange->isChecked() ? 1 : 0; }

} // namespace qm::scanner
