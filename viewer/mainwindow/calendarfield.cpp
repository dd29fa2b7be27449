#include "viewer/mainwindow/calendarfield.h"

#include "platform/format/regional.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QValidator>

#include <algorithm>
#include <vector>

namespace qm::viewer {

namespace {

enum class Part { Day, Month, Year };

// The parts of a date in the order the format writes them.
std::vector<Part> partsInOrder(const QString &format)
{
    std::vector<std::pair<qsizetype, Part>> found = {
        {format.indexOf(u'd'), Part::Day}, {format.indexOf(u'M'), Part::Month}, {format.indexOf(u'y'), Part::Year}};
    // A part the format lacks comes last.
    for (auto &[at, part] : found)
        if (at < 0)
            at = format.size() + qsizetype(part);
    std::sort(found.begin(), found.end());
    std::vector<Part> parts;
    for (const auto &[at, part] : found)
        parts.push_back(part);
    return parts;
}

// Digits typed without separators: two for the day, two for the month, the rest
// for the year, in the format's order.
QStringList splitDigits(const QString &digits, const std::vector<Part> &order)
{
    if (digits.size() <= 2)
        return {digits};
    if (digits.size() != 4 && digits.size() != 6 && digits.size() != 8)
        return {};
    const bool withYear = digits.size() > 4;
    QStringList numbers;
    qsizetype at = 0;
    for (Part part : order) {
        if (part == Part::Year && !withYear)
            continue;
        const qsizetype width = part == Part::Year ? digits.size() - 4 : 2;
        numbers.append(digits.mid(at, width));
        at += width;
    }
    return numbers;
}

std::optional<int> yearOf(const QString &number)
{
    if (number.size() <= 2)
        return 2000 + number.toInt();
    if (number.size() == 4)
        return number.toInt();
    return std::nullopt;
}

} // namespace

std::optional<QDate> typedDate(const QString &typed, QDate shown, const QString &format)
{
    static const QRegularExpression notDigits(QStringLiteral("[^0-9]+"));
    std::vector<Part> order = partsInOrder(format);
    QStringList numbers = typed.split(notDigits, Qt::SkipEmptyParts);
    if (numbers.size() == 1)
        numbers = splitDigits(numbers.front(), order);
    if (numbers.isEmpty() || numbers.size() > 3)
        return std::nullopt;
    if (numbers.size() == 1)
        order = {Part::Day};
    else if (numbers.size() == 2)
        order.erase(std::find(order.begin(), order.end(), Part::Year));
    int day = shown.day(), month = shown.month(), year = shown.year();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const QString &number = numbers.at(qsizetype(i));
        switch (order[i]) {
        case Part::Day:
            day = number.toInt();
            break;
        case Part::Month:
            month = number.toInt();
            break;
        case Part::Year:
            if (const std::optional<int> full = yearOf(number))
                year = *full;
            else
                return std::nullopt;
            break;
        }
    }
    const QDate date(year, month, day);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

namespace {

// What the operator types into the calendar's field is kept as plain text while it
// is typed, out of the date edit's way: the edit would read every character as a
// change of the day, month or year under the cursor.
class DateTyping : public QObject {
  public:
    DateTyping(QDateEdit *calendar, QLineEdit *field) : QObject(calendar), calendar_(calendar), field_(field) {}

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return watched == calendar_ && keyPressed(*static_cast<QKeyEvent *>(event));
        case QEvent::FocusIn:
            startAnew_ = true;
            break;
        case QEvent::FocusOut:
            if (watched == calendar_)
                take();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
            take();
            break;
        case QEvent::MouseButtonRelease:
            if (watched == field_)
                selectAllAfterClick();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    bool keyPressed(const QKeyEvent &key)
    {
        if (key.matches(QKeySequence::SelectAll)) {
            startAnew_ = true;
            field_->selectAll();
            return true;
        }
        switch (key.key()) {
        case Qt::Key_Backspace:
            takeBack();
            return true;
        case Qt::Key_Escape:
            if (!typed_)
                return false;
            giveBack();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The date edit would tell the date once more, and the view run again.
            if (!typed_)
                return false;
            take();
            return true;
        case Qt::Key_Home:
        case Qt::Key_End:
            startAnew_ = key.key() == Qt::Key_Home;
            if (!typed_)
                return false;
            field_->setCursorPosition(startAnew_ ? 0 : int(typed_->size()));
            return true;
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
            return typed_.has_value();
        default:
            break;
        }
        const QString text = key.text();
        const bool plain = !(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && text.size() == 1 && text.front().isPrint()) {
            const QChar typed = text.front();
            if ((typed >= u'0' && typed <= u'9') || typed.isPunct() || typed.isSpace())
                type(typed);
            return true;
        }
        // The arrows, Tab and the rest act on the date typed.
        take();
        return false;
    }

    void type(QChar character)
    {
        begin(startAnew_ ? QString() : field_->text());
        typed_->append(character);
        show();
    }

    void takeBack()
    {
        const bool everything = field_->hasSelectedText() && field_->selectedText() == field_->text();
        begin(everything ? QString() : field_->text());
        typed_->chop(1);
        show();
    }

    void begin(const QString &text)
    {
        if (!typed_) {
            typed_ = text;
            // The date edit's validator would refuse a date half typed.
            validator_ = field_->validator();
            field_->setValidator(nullptr);
        }
        startAnew_ = false;
    }

    // The text typed, which the date edit does not hear of.
    void show()
    {
        const QSignalBlocker quiet(field_);
        field_->setText(*typed_);
    }

    void take()
    {
        if (!typed_)
            return;
        const std::optional<QDate> meant = typedDate(*typed_, calendar_->date(), calendar_->displayFormat());
        stopTyping();
        calendar_->setDate(meant.value_or(calendar_->date()));
    }

    void giveBack()
    {
        stopTyping();
        calendar_->setDate(calendar_->date());
    }

    void stopTyping()
    {
        typed_.reset();
        startAnew_ = true;
        field_->setValidator(validator_);
    }

    // The field places its cursor and may drop its selection as the click ends.
    void selectAllAfterClick()
    {
        startAnew_ = true;
        QMetaObject::invokeMethod(field_, &QLineEdit::selectAll, Qt::QueuedConnection);
    }

    QDateEdit *calendar_;
    QLineEdit *field_;
    std::optional<QString> typed_;
    bool startAnew_ = true;
    const QValidator *validator_ = nullptr;
};

} // namespace

void takeTypedDates(QDateEdit &calendar)
{
    calendar.setDisplayFormat(format::shortDateFormat());
    calendar.setKeyboardTracking(false);
    // The keys come to the calendar, the clicks to the field inside.
    auto *field = calendar.findChild<QLineEdit *>();
    auto *typing = new DateTyping(&calendar, field);
    calendar.installEventFilter(typing);
    field->installEventFilter(typing);
}

} // namespace qm::viewer
