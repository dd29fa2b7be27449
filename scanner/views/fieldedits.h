#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QLineEdit;
class QWidget;

// Edit controls of the scanner's dialogs bound to device fields, and the boxes the
// editors show. Every box opens without a modal loop: it blocks only its own
// dialog, so that the dialogs of other channels stay usable and close in any order,
// and what follows the answer runs when it comes.
namespace qm::scanner {

// The edit shows the float field times `scale` by FormatFloatAuto, without unit.
void ShowFloatField(QLineEdit *edit, const std::uint8_t *field, bool swap, double scale = 1.0);

// The readers store what the edit holds into `destination` and return true, or
// leave the destination alone, show the range error and return false: the box
// "Ошибка диапазона" with the limits, after which the edit's text is selected and
// the edit focused so the operator can type again. The syntax is that of
// fieldformat.h.
//
// A float times `scale`, within low..high (unscaled limits), stored as float32,
// its bytes reversed when `swap` is set.
bool ReadFloatField(QLineEdit *edit, std::uint8_t *destination, double low, double high, bool swap,
                    double scale = 1.0);
// An unsigned decimal within low..high, stored as its low byte.
bool ReadByteField(QLineEdit *edit, std::uint8_t &destination, int low, int high);
// A device text of `width` bytes in code page 866, blank-padded; text longer than
// the field is refused (the range 0..width), never cut or written over the next
// field.
bool ReadOemTextField(QLineEdit *edit, std::uint8_t *destination, int width);

// The range error of a refused edit.
void ShowRangeError(QLineEdit *edit, const QString &message);

// "Записать параметры в вычислитель?" over the dialog; `onYes` runs on Yes. On No
// nothing happens and the dialog stays open.
void AskParamWrite(QWidget *dialog, std::function<void()> onYes);

// "Нет выбранных для записи параметров"; the dialog gets the focus back after the
// box. Returns false, so that a chain of checks stops before AskParamWrite.
bool ShowNoParamsChosen(QWidget *dialog);

} // namespace qm::scanner
