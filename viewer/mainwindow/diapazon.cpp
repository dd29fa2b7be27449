/*
 * Builds a dialog for two period bounds and turns its text fields back into dates and times. The
 * caller fills the edits and chooses whether the hour panel shows; pressing OK then parses each
 * bound through small helpers that return no value for bad input. Parts that parse are written to
 * the public bounds at once, the others are reported, and the dialog closes only when nothing
 * failed. The hour panel's visibility decides whether times are read at all.
 */
#include "viewer/mainwindow/diapazon.h"

#include "platform/ui/messagebox.h"
#include "viewer/mainwindow/texts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

// The messages are Russian in every language.
const QString kBadDate = QStringLiteral("Неверная дата");
const QString kBadTime = QStringLiteral("Неверное время");

QLineEdit *edit(QWidget *parent, const char *name, int maxLength)
{
    auto *line = new QLineEdit(parent);
    line->setObjectName(QLatin1String(name));
    line->setMaxLength(maxLength);
    // The four-character year field gets the wider box; the two-character fields share the narrow
    // one.
    line->setMaximumWidth(maxLength == 4 ? 56 : 36);
    return line;
}

// Spaces around the number are ignored; an empty or non-numeric text gives no value, which the
// callers treat like an impossible date or time.
std::optional<int> numberOf(const QLineEdit *line)
{
    bool ok = false;
    const int value = line->text().trimmed().toInt(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Range checks are left to QDate: 30, 2, 2024 are three good numbers but no valid date, so the
// result is empty. The year is taken as typed, without adding a century.
std::optional<QDate> dateOf(const QLineEdit *day, const QLineEdit *month, const QLineEdit *year)
{
    const auto d = numberOf(day), m = numberOf(month), y = numberOf(year);
    if (!d || !m || !y)
        return std::nullopt;
    const QDate date(*y, *m, *d);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// QTime sets the range: 23 and 59 pass, 24 and 0 do not. Seconds are left at zero.
std::optional<QTime> timeOf(const QLineEdit *hour, const QLineEdit *minute)
{
    const auto h = numberOf(hour), m = numberOf(minute);
    if (!h || !m)
        return std::nullopt;
    const QTime time(*h, *m);
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// Pads with a leading zero to two places, so 7 becomes "07".
void setTwoDigits(QLineEdit *line, int value)
{
    line->setText(QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')));
}

} // namespace

TDiapazon::TDiapazon(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Diapazon"));
    setWindowTitle(inLanguage(text::RangeCaption, language));
    D1 = edit(this, "D1", 2), M1 = edit(this, "M1", 2), Y1 = edit(this, "Y1", 4);
    D2 = edit(this, "D2", 2), M2 = edit(this, "M2", 2), Y2 = edit(this, "Y2", 4);
    // The six time edits are children of this panel, so showing or hiding it switches them
    // together.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    H1 = edit(Panel1, "H1", 2), Min1 = edit(Panel1, "Min1", 2), Sek1 = edit(Panel1, "Sek1", 2);
    H2 = edit(Panel1, "H2", 2), Min2 = edit(Panel1, "Min2", 2), Sek2 = edit(Panel1, "Sek2", 2);
    OKBtn = new QPushButton(inLanguage(text::RangeYes, language), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    BitBtn1 = new QPushButton(inLanguage(text::RangeNo, language), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // accept is virtual, so the click reaches the checking override below and not the plain
    // QDialog one.
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto *dates = new QGridLayout;
    dates->addWidget(new QLabel(inLanguage(text::RangeBegin, language), this), 0, 0);
    dates->addWidget(new QLabel(inLanguage(text::RangeEnd, language), this), 1, 0);
    const QList<QLineEdit *> rows[] = {{D1, M1, Y1}, {D2, M2, Y2}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            dates->addWidget(rows[row][column], row, column + 1);
    }
    auto *times = new QGridLayout(Panel1);
    times->setContentsMargins(0, 0, 0, 0);
    const QList<QLineEdit *> timeRows[] = {{H1, Min1, Sek1}, {H2, Min2, Sek2}};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column)
            times->addWidget(timeRows[row][column], row, column);
    }
    auto *fields = new QHBoxLayout;
    fields->addLayout(dates);
    fields->addWidget(Panel1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(BitBtn1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TDiapazon::setBounds(const QDateTime &from, const QDateTime &to)
{
    // Both lists use the same order, day, month, year, hour, minute, second, which the indexes
    // below rely on. Only the edits are filled; DialogRangeFrom and DialogRangeTo stay as they
    // were.
    const std::pair<const QDateTime &, QList<QLineEdit *>> bounds[] = {{from, {D1, M1, Y1, H1, Min1, Sek1}},
                                                                      {to, {D2, M2, Y2, H2, Min2, Sek2}}};
    for (const auto &[moment, edits] : bounds) {
        setTwoDigits(edits[0], moment.date().day());
        setTwoDigits(edits[1], moment.date().month());
        edits[2]->setText(QString::number(moment.date().year()));
        setTwoDigits(edits[3], moment.time().hour());
        setTwoDigits(edits[4], moment.time().minute());
        edits[5]->setText(QStringLiteral("0"));
    }
}

void TDiapazon::setHoursShown(bool shown)
{
    Panel1->setVisible(shown);
}

// The four parts in turn, each told on its own; a failed part keeps its bound.
void TDiapazon::accept()
{
    // isVisibleTo asks whether the panel would show along with the dialog, so the answer also
    // holds while the dialog itself is not on screen.
    const bool hours = Panel1->isVisibleTo(this);
    QLineEdit *firstFailed = nullptr;
    const auto fail = [&firstFailed, this](QLineEdit *focus, const QString &message) {
        ui::messageBox(this, message, windowTitle(), ui::MB_OK | ui::MB_ICONERROR);
        // Only the earliest failure is kept, so the focus goes to the first bad part however many
        // messages follow.
        if (!firstFailed)
            firstFailed = focus;
    };
    const auto takeBound = [&](QDateTime &bound, QLineEdit *day, QLineEdit *month, QLineEdit *year, QLineEdit *hour,
                               QLineEdit *minute) {
        // With hours, a new date keeps the bound's old time until the time part is checked: a
        // bound of 5 March 14:30 with 6 March and 25:00 typed becomes 6 March 14:30, and the
        // dialog stays open. Without hours the bound is set to midnight.
        if (const std::optional<QDate> date = dateOf(day, month, year))
            bound = QDateTime(*date, hours ? bound.time() : QTime(0, 0));
        else
            fail(day, kBadDate);
        if (!hours)
            return;
        if (const std::optional<QTime> time = timeOf(hour, minute))
            bound.setTime(*time);
        else
            fail(hour, kBadTime);
    };
    takeBound(DialogRangeFrom, D1, M1, Y1, H1, Min1);
    takeBound(DialogRangeTo, D2, M2, Y2, H2, Min2);
    if (firstFailed) {
        firstFailed->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace qm::viewer
