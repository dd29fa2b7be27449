/*
 * Turns Win32 style flags into a QMessageBox and the button clicked in it back into a Win32 answer
 * code. Both ways of showing a box first offer the request to the hook and build a box only when
 * none is set. The box is made together with a closure that reads its answer: the modal path calls
 * it after exec returns, the modeless one when the box reports that it finished. The hook is
 * shared between threads under a mutex.
 */
#include "platform/ui/messagebox.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>
#include <mutex>
#include <optional>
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
    // The low four bits hold one number, not separate flags: a style of 0x24 gives 4, which is
    // MB_YESNO. An unknown number falls back to a lone OK, so the list is never empty, which
    // answerWhenClosed needs for its front().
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
    // The icon is one number as well: MB_ICONWARNING (0x30) contains the bits of both MB_ICONERROR
    // and MB_ICONQUESTION, so testing single bits would confuse them.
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

std::optional<int> hookAnswer(const MessageBoxRequest &request)
{
    // The lock is held while the hook runs and the mutex is not recursive, so a hook must not open
    // a message box or call setMessageBoxHook itself.
    std::lock_guard lock(g_hookMutex);
    if (!g_hook)
        return std::nullopt;
    return g_hook(request);
}

// A box with the buttons of the style in the program's language; `answerOf` maps
// the box's state after closing to the Win32 answer.
std::unique_ptr<QMessageBox> makeBox(QWidget *parent, const MessageBoxRequest &request, UiLanguage language,
                                     std::function<int()> &answerOf)
{
    // A box asked for without a caption bears the program's title, as the
    // application's boxes of the original platform did: never a bare frame.
    const QString caption = request.caption.isEmpty() ? QCoreApplication::applicationName() : request.caption;
    auto box =
        std::make_unique<QMessageBox>(iconOf(request.style), caption, request.text, QMessageBox::NoButton, parent);
    const std::vector<int> answers = answersOf(request.style);
    const ButtonTexts &texts = buttonTexts(language);
    // MB_DEFBUTTON3 wins when both flags are set. An index past the last button, such as 2 with
    // only Yes and No, matches nothing in the loop, and no default button is set.
    const std::size_t defaultIndex = (request.style & MB_DEFBUTTON3) ? 2 : (request.style & MB_DEFBUTTON2) ? 1 : 0;
    std::vector<QPushButton *> buttons;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        QPushButton *button = box->addButton(textOf(answers[i], texts), QMessageBox::ActionRole);
        buttons.push_back(button);
        if (i == defaultIndex)
            box->setDefaultButton(button);
    }
    QMessageBox *raw = box.get();
    // Buttons and answers share their indexes, so the position of the clicked button picks the
    // code. The captured box pointer owns nothing: the closure may be called only while the box
    // exists.
    answerOf = [raw, answers, buttons] {
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            if (raw->clickedButton() == buttons[i])
                return answers[i];
        }
        return answerWhenClosed(answers);
    };
    return box;
}

} // namespace

int messageBox(QWidget *parent, const QString &text, const QString &caption, unsigned style, UiLanguage language)
{
    const MessageBoxRequest request{text, caption, style};
    if (const std::optional<int> answer = hookAnswer(request))
        return *answer;
    std::function<int()> answerOf;
    const std::unique_ptr<QMessageBox> box = makeBox(parent, request, language, answerOf);
    box->exec();
    return answerOf();
}

QDialog *openMessageBox(QWidget *parent, const MessageBoxRequest &request, UiLanguage language,
                        std::function<void(int)> onAnswer)
{
    if (const std::optional<int> answer = hookAnswer(request)) {
        // Here the answer arrives before this function returns, so the caller must be ready for it
        // before it has the result.
        onAnswer(*answer);
        return nullptr;
    }
    std::function<int()> answerOf;
    // The box outlives this call, so it leaves the unique_ptr and from here on deletes itself when
    // closed.
    QMessageBox *box = makeBox(parent, request, language, answerOf).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QDialog::finished, box, [answerOf, onAnswer](int) { onAnswer(answerOf()); });
    box->show();
    return box;
}

void setMessageBoxHook(MessageBoxHook hook)
{
    std::lock_guard lock(g_hookMutex);
    g_hook = std::move(hook);
}

} // namespace qm::ui
