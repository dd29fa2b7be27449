#pragma once

#include "confeditor/requestletters.h"

#include <QDialog>

#include <array>

class QCheckBox;

namespace qm::confeditor {

// "Параметры опроса": one check box per request letter, the chromatograph
// controller's inside "Hemlar". OK takes the ticked letters in the order of the
// boxes, and refuses to close while none is ticked.
class GroupLetterDialog : public QDialog {
    Q_OBJECT

  public:
    explicit GroupLetterDialog(const QString &letters, QWidget *parent = nullptr);

    // The letters chosen; valid after OK.
    const QString &letters() const { return letters_; }
    // The box of a letter, named "letter_<letter>" for tests.
    static QString boxName(char letter);

    void accept() override;

  private:
    QCheckBox *addBox(int index, QWidget *parent);

    std::array<QCheckBox *, kRequestLetterCount> boxes_{};
    QString letters_;
};

} // namespace qm::confeditor
