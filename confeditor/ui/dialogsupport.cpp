/*
 * Ties message boxes to the controls of a dialog: a control is named after its number, and a
 * refusal's number leads back through the same name to the field to correct.
 */
#include "confeditor/ui/dialogsupport.h"

#include "confeditor/texts.h"
#include "platform/ui/messagebox.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace qm::confeditor {

QString controlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

void setControlId(QWidget *control, int id)
{
    control->setObjectName(controlName(id));
}

void showRefusal(QWidget *dialog, const Refusal &refusal)
{
    showRefusal(dialog, refusal, QString::fromUtf16(text::InvalidParameter));
}

void showRefusal(QWidget *dialog, const Refusal &refusal, const QString &caption)
{
    ui::messageBox(dialog, refusal.message, caption, ui::MB_OK | ui::MB_ICONWARNING);
    auto *field = dialog->findChild<QWidget *>(controlName(refusal.control));
    // A refusal about a control that this dialog lacks ends with the box alone.
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    auto *edit = qobject_cast<QLineEdit *>(field);
    // For a fixed list lineEdit() is null, so the list gets the focus and nothing is selected.
    if (auto *combo = qobject_cast<QComboBox *>(field))
        edit = combo->lineEdit(); // a list that also takes typed text
    if (edit)
        edit->selectAll();
}

bool confirmChange(QWidget *parent)
{
    return ui::messageBox(parent, QString::fromUtf16(text::ChangeQuestion), QString::fromUtf16(text::ChangeCaption),
                          ui::MB_OKCANCEL | ui::MB_ICONWARNING) == ui::IDOK;
}

} // namespace qm::confeditor
