#include "platform/ui/messagebox.h"

#include <QMessageBox>
#include <QPushButton>

#include <mutex>
#include <vector>

namespace qm::ui {

namespace {

std::mutex g_hookMutex;
MessageBoxHook g_hook;

struct ButtonTexts {
    const char16_t *ok, *cancel, *yes, *no, *abort, *retry, *ignore;
};

const ButtonTexts &buttonTexts(UiLanguage language)
{
    static const ButtonTexts russian{u"ОК", u"Отмена", u"Да", u"Нет", u"Прервать", u"Повтор", u"Пропустить"};
    static const ButtonTexts ukrainian{u"OK", u"Скасувати", u"Так", u"Ні", u"Перервати", u"Повторити", u"Пропустити"};
    static const ButtonTexts english{u"OK", u"Cancel", u"Yes", u"No", u"Abort", u"Retry", u"Ignore"};
    switch (language) {
    case UiLanguage::Ukrainian:
        return ukrainian;
    case UiLanguage::English:
        return english;
    default:
        return russian;
    }
}

// The answers of a button set, in the order the buttons stand.
std::vector<int> answersOf(unsigned style)
{
    switch (style & 0xF) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    default:
        return {IDOK};
    }
}

QString textOf(int answer, const ButtonTexts &texts)
{
    const char16_t *text = texts.ok;
    switch (answer) {
    case IDCANCEL: text = texts.cancel; break;
    case IDYES: text = texts.yes; break;
    case IDNO: text = texts.no; break;
    case IDABORT: text = texts.abort; break;
    case IDRETRY: text = texts.retry; break;
    case IDIGNORE: text = texts.ignore; break;
    default: break;
    }
    return QString::fromUtf16(text);
}

QMessageBox::Icon iconOf(unsigned style)
{
    switch (style & 0xF0) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int answerWhenClosed(const std::vector<int> &answers)
{
    for (int answer : answers) {
        if (answer == IDCANCEL)
            return IDCANCEL;
    }
    return answers.front();
}

} // namespace

int messageBox(QWidget *parent, const QString &text, const QString &caption, unsigned style, UiLanguage language)
{
    {
        std::lock_guard lock(g_hookMutex);
        if (g_hook)
            return g_hook(MessageBoxRequest{text, caption, style});
    }
    QMessageBox box(iconOf(style), caption, text, QMessageBox::NoButton, parent);
    const std::vector<int> answers = answersOf(style);
    const ButtonTexts &texts = buttonTexts(language);
    const std::size_t defaultIndex = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    std::vector<QPushButton *> buttons;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        QPushButton *button = box.addButton(textOf(answers[i], texts), QMessageBox::ActionRole);
        buttons.push_back(button);
        if (i == defaultIndex)
            box.setDefaultButton(button);
    }
    box.exec();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (box.clickedButton() == buttons[i])
            return answers[i];
    }
    return answerWhenClosed(answers);
}

void setMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

} // namespace qm::ui
