#pragma once

#include "confeditor/fields.h"

#include <QString>

class QWidget;

// What the configuration program's dialogs share.
namespace qm::confeditor {

// Controls are named after their ids ("id1061"), so that tests find them.
QString controlName(int id);
void setControlId(QWidget *control, int id);

// The "Недопустимый параметр" box with the refusal's message; the field then has
// the focus with its whole text selected.
void showRefusal(QWidget *dialog, const Refusal &refusal);
// The same in a box of another caption.
void showRefusal(QWidget *dialog, const Refusal &refusal, const QString &caption);

// "Вы действительно хотите изменить конфигурацию ?"; true when the operator agrees.
bool confirmChange(QWidget *parent);

} // namespace qm::confeditor
