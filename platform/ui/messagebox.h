#pragma once

#include "common/language.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Message boxes as the programs of the complex show them: a text, a caption, the
// button set and icon of the Win32 style flags, buttons captioned in the program's
// language, and the Win32 answer codes.
namespace qm::ui {

enum MessageBoxStyle : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
};

enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

struct MessageBoxRequest {
    QString text;
    QString caption;
    unsigned style = MB_OK;
};

// Shows the box modally over `parent` and returns the answer. Closing the box
// without a button gives IDCANCEL where the box has Cancel, else its only or first
// answer, as Win32 does. A box without a caption bears the application's name.
int messageBox(QWidget *parent, const QString &text, const QString &caption, unsigned style = MB_OK,
               UiLanguage language = UiLanguage::Russian);

// The same box without a modal loop: shown at once, deleted when closed, and
// `onAnswer` called with the answer. Returns the box, or null when a test hook
// answered at once.
QDialog *openMessageBox(QWidget *parent, const MessageBoxRequest &request, UiLanguage language,
                        std::function<void(int)> onAnswer);

// Tests answer boxes without showing them: while a hook is set, every box is
// handed to it and its result returned. An empty hook restores the real boxes.
using MessageBoxHook = std::function<int(const MessageBoxRequest &request)>;
void setMessageBoxHook(MessageBoxHook hook);

} // namespace qm::ui
