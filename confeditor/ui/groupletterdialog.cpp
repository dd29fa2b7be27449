/*
 * Lets the user pick request letters with check boxes and turns the ticks back into a letter
 * string. One index links everything: box i belongs to text::RequestLetters[i] and to element i of
 * the checks array. The constructor converts the given string to checks, and accept converts the
 * checks back, storing the result in letters_ only if at least one letter was chosen.
 */
#include "confeditor/ui/groupletterdialog.h"

#include "common/datakind.h"
#include "confeditor/pollgrouptexts.h"
#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"
#include "platform/ui/messagebox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kRowsPerColumn = 10;

} // namespace

GroupLetterDialog::GroupLetterDialog(const QString &letters, QWidget *parent) : QDialog(parent), letters_(letters)
{
    setWindowTitle(QString::fromUtf16(text::LettersCaption));
    auto *plain = new QGridLayout;
    auto *controller = new QGroupBox(QString::fromUtf16(text::ControllerLettersGroup), this);
    auto *controllerColumn = new QVBoxLayout(controller);
    const LetterChecks checks = checksFromParamLetters(letters);
    int plainCount = 0;
    for (int i = 0; i < kRequestLetterCount; ++i) {
        if (DataKind::isControllerLetter(text::RequestLetters[i].letter)) {
            controllerColumn->addWidget(addBox(i, controller));
        } else {
            // Fills columns from top to bottom: with ten rows per column, box 12 goes to row 2 of
            // column 1. The separate counter skips the controller letters, which would otherwise
            // leave gaps in the grid.
            plain->addWidget(addBox(i, this), plainCount % kRowsPerColumn, plainCount / kRowsPerColumn);
            ++plainCount;
        }
        // addBox has stored the box in boxes_[i] by now, whichever branch ran.
        boxes_[i]->setChecked(checks[i]);
    }
    controllerColumn->addStretch();

    auto *ok = new QPushButton(QString::fromUtf16(text::Ok), this);
    setControlId(ok, 1);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QString::fromUtf16(text::Cancel), this);
    setControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &GroupLetterDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &GroupLetterDialog::reject);

    auto *boxes = new QHBoxLayout;
    boxes->addLayout(plain);
    boxes->addWidget(controller);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Builds the object name that identifies a box by its letter, so 'A' gives letter_A.
QString GroupLetterDialog::boxName(char letter)
{
    return QStringLiteral("letter_") + QLatin1Char(letter);
}

QCheckBox *GroupLetterDialog::addBox(int index, QWidget *parent)
{
    const auto &letter = text::RequestLetters[index];
    auto *box = new QCheckBox(QString::fromUtf16(letter.checkBox), parent);
    box->setObjectName(boxName(letter.letter));
    boxes_[index] = box;
    return box;
}

void GroupLetterDialog::accept()
{
    LetterChecks checks{};
    for (int i = 0; i < kRequestLetterCount; ++i)
        checks[i] = boxes_[i]->isChecked();
    // The string is made from the ticks alone, so a character of the initial string that has no
    // box does not come back.
    const QString chosen = paramLettersFromChecks(checks);
    // An empty choice is refused: the dialog stays open and letters_ keeps its previous value.
    if (chosen.isEmpty()) {
        ui::messageBox(this, QString::fromUtf16(text::NoLetters), QString::fromUtf16(text::NoLettersCaption),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    letters_ = chosen;
    QDialog::accept();
}

} // namespace qm::confeditor
