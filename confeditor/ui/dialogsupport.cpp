#include "confeditor/ui/dialogsupport.h"

#include "confeditor/texts.h"
#include "platform/ui/messagebox.h"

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
    ui::messageBox(dialog, refusal.message, QString::fromUtf16(text::InvalidParameter), ui::MB_OK | ui::MB_ICONWARNING);
    if (auto *field = dialog->findChild<QLineEdit *>(controlName(refusal.control))) {
        field->setFocus(Qt::OtherFocusReason);
        field->selectAll();
    }
}

bool confirmChange(QWidget *parent)
{
    return ui::messageBox(parent, QString::fromUtf16(text::ChangeQuestion), QString::fromUtf16(text::ChangeCaption),
                          ui::MB_OKCANCEL | ui::MB_ICONWARNING) == ui::IDOK;
}

} // namespace qm::confeditor
