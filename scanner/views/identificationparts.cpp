/*
 * Creates the description box and the clock fields that the identification dialogs place in their
 * layouts. Both functions add their widgets to the caller's layout and return plain pointers for
 * later access; the widgets belong to the dialog once its layout is installed.
 */
#include "scanner/views/identificationparts.h"

#include "scanner/views/editorframe.h"
#include "scanner/views/identification.h"
#include "scanner/views/identificationtexts.h"
#include "scanner/views/reportlist.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

namespace qm::scanner {

QPlainTextEdit *addDescription(QBoxLayout *layout, const QString &text)
{
    auto *description = new QPlainTextEdit;
    description->setObjectName(controlName(identificationid::kDescription));
    description->setReadOnly(true);
    description->setPlainText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    // Device texts align their values with tabs, so a stop is set to eight blanks of the box's own
    // font.
    description->setTabStopDistance(QFontMetrics(description->font()).horizontalAdvance(QLatin1Char(' ')) * 8);
    description->setMinimumSize(360, 320);
    layout->addWidget(description, 1);
    return description;
}

ClockFields addClockFields(QBoxLayout *layout, const DeviceClock &clock, const std::array<bool, 6> &editable)
{
    // This order must match ClockField, kClockCaptions and the consecutive ids from kDay on, since
    // one index serves them all.
    const int values[6] = {clock.day, clock.month, clock.year, clock.hour, clock.minute, clock.second};
    auto *grid = new QGridLayout;
    ClockFields fields{};
    for (int i = 0; i < 6; ++i) {
        auto *edit = new QLineEdit(QString::number(values[i]));
        edit->setObjectName(controlName(identificationid::kDay + i));
        // The pattern also admits an empty field and sets no range.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        edit->setMaximumWidth(48);
        ParamEditorDialog::setEditable(edit, editable[static_cast<std::size_t>(i)]);
        auto *label = new QLabel(text::kClockCaptions[i].toString());
        label->setBuddy(edit);
        // Date on the first row, time on the second.
        const int row = i / 3, column = (i % 3) * 2;
        // The minute (4) gets row 1, with its label in column 2 and its edit in column 3.
        grid->addWidget(label, row, column);
        grid->addWidget(edit, row, column + 1);
        fields[static_cast<std::size_t>(i)] = edit;
    }
    layout->addLayout(grid);
    return fields;
}

} // namespace qm::scanner
