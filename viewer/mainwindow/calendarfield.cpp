#include "viewer/mainwindow/calendarfield.h"

#include "platform/format/regional.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace qm::viewer {

namespace {

class TypedDate : public QObject {
  public:
    explicit TypedDate(QDateEdit *calendar) : QObject(calendar), calendar_(calendar) {}

  protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            calendar_->setSelectedSection(calendar_->currentSection());
        if (event->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        const bool digit = text.size() == 1 && text.front().isDigit();
        const bool separator = text.size() == 1 && !digit && calendar_->displayFormat().contains(text);
        const bool wentOn = lastDigitSection_ >= 0 && calendar_->currentSectionIndex() != lastDigitSection_;
        lastDigitSection_ = digit ? calendar_->currentSectionIndex() : -1;
        return separator && wentOn;
    }

  private:
    QDateEdit *calendar_;
    // The part the last key typed a digit into; -1 after any other key.
    int lastDigitSection_ = -1;
};

} // namespace

void takeTypedDates(QDateEdit &calendar)
{
    calendar.setDisplayFormat(format::shortDateFormat());
    calendar.setKeyboardTracking(false);
    auto *typing = new TypedDate(&calendar);
    calendar.installEventFilter(typing);
    // The clicks go to the field inside.
    if (auto *field = calendar.findChild<QLineEdit *>())
        field->installEventFilter(typing);
}

} // namespace qm::viewer
