/*
 * Moves single values between line edits and the bytes of a device frame, and shows the message
 * boxes of the parameter editors. A reader parses the edit's text; if it is refused, the reader
 * opens the range error and returns false with the destination untouched. The boxes do not hold up
 * the caller: the function returns while the box may still be open, and whatever depends on the
 * answer happens in a callback.
 */
#include "scanner/views/fieldedits.h"

#include "platform/ui/messagebox.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/viewtexts.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>

#include <bit>
#include <cstring>

namespace qm::scanner {

namespace {

// A box that blocks only `owner`'s window while it is open; `onAnswer` gets the
// answer unless the owner was closed meanwhile.
void openOwnedBox(QWidget *owner, const ui::MessageBoxRequest &request, std::function<void(int)> onAnswer)
{
    // Becomes null when the owner is destroyed, which can happen while the box is open; the answer
    // is then dropped.
    QPointer<QWidget> guard(owner);
    QDialog *box = ui::openMessageBox(owner, request, UiLanguage::Russian, [guard, onAnswer](int answer) {
        if (guard)
            onAnswer(answer);
    });
    if (!box)
        return; // answered at once (tests)
    // Modality takes effect only when the box is shown again.
    box->hide();
    box->setWindowModality(Qt::WindowModal);
    box->show();
}

void storeFloat(std::uint8_t *destination, float value, bool swap)
{
    // Shifting the bits makes the result independent of the host's byte order: 1.0 is 0x3F800000
    // and is stored as 00 00 80 3F, or with `swap` as 3F 80 00 00.
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        destination[swap ? 3 - i : i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

void ShowFloatField(QLineEdit *edit, const std::uint8_t *field, bool swap, double scale)
{
    edit->setText(FormatFloatAuto(field, swap, scale));
}

bool ReadFloatField(QLineEdit *edit, std::uint8_t *destination, double low, double high, bool swap, double scale)
{
    const std::optional<float> value = ParseFloatField(edit->text(), low, high, scale);
    if (!value) {
        ShowRangeError(edit, FloatRangeMessage(low, high));
        return false;
    }
    storeFloat(destination, *value, swap);
    return true;
}

bool ReadByteField(QLineEdit *edit, std::uint8_t &destination, int low, int high)
{
    const std::optional<std::uint8_t> value = ParseByteField(edit->text(), low, high);
    if (!value) {
        ShowRangeError(edit, IntegerRangeMessage(low, high));
        return false;
    }
    destination = *value;
    return true;
}

bool ReadOemTextField(QLineEdit *edit, std::uint8_t *destination, int width)
{
    const std::optional<QByteArray> oem = ParseOemTextField(edit->text(), width);
    if (!oem) {
        // The range shown is that of the text's length, from empty to `width`.
        ShowRangeError(edit, IntegerRangeMessage(0, width));
        return false;
    }
    // Spaces first, then the text over them: 5 bytes in a field of 16 leave 11 spaces behind. The
    // copy has no limit of its own and relies on the parser refusing text longer than `width`.
    std::memset(destination, ' ', static_cast<std::size_t>(width));
    std::memcpy(destination, oem->constData(), static_cast<std::size_t>(oem->size()));
    return true;
}

void ShowRangeError(QLineEdit *edit, const QString &message)
{
    // The edit needs its own guard, as openOwnedBox watches only the window around it.
    QPointer<QLineEdit> field(edit);
    openOwnedBox(edit->window(),
                 {message, text::kRangeErrorCaption.toString(), ui::MB_OK | ui::MB_ICONINFORMATION},
                 [field](int) {
                     if (!field)
                         return;
                     field->selectAll();
                     field->setFocus();
                 });
}

void AskParamWrite(QWidget *dialog, std::function<void()> onYes)
{
    openOwnedBox(dialog,
                 {text::kAskParamWrite.toString(), text::kAskParamWriteCaption.toString(),
                  ui::MB_YESNO | ui::MB_ICONQUESTION},
                 [onYes = std::move(onYes)](int answer) {
                     // Any other answer, closing the box included, does nothing.
                     if (answer == ui::IDYES)
                         onYes();
                 });
}

bool ShowNoParamsChosen(QWidget *dialog)
{
    // The callback may use the plain pointer because openOwnedBox calls it only while the dialog
    // exists. The result is always false, so a caller can show the box and report failure in one
    // return statement.
    openOwnedBox(dialog,
                 {text::kNoParamsChosen.toString(), text::kNoParamsChosenCaption.toString(),
                  ui::MB_OK | ui::MB_ICONQUESTION},
                 [dialog](int) { dialog->setFocus(); });
    return false;
}

} // namespace qm::scanner
