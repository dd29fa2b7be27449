/*
 * Lets the operator choose what a cycle read takes, and keeps the choice in the [windows] section.
 * The constructor builds the controls and then loads them from the section, with the clock
 * supplying defaults. A request reads the current state through choices, while accept settles the
 * interval, stores it with the other choices and corrects the edits. The dialog is hidden rather
 * than destroyed on closing, so the same controls serve again.
 */
#include "scanner/app/cycledialog.h"

#include "platform/ui/messagebox.h"
#include "scanner/app/cycleinterval.h"
#include "scanner/app/windowtexts.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::scanner::app {

namespace {

// A stored coordinate with this value means there is no place to restore. One such coordinate is
// enough for load to leave the position alone.
constexpr int kUnplaced = 3000;
// Controls of the interval, hidden while the last records are read.
constexpr int kIntervalControls[] = {1100, 1101, 1102, 1103, 1104, 1105, 1124, 1125,
                                     1126, 1127, 1128, 1129, 1130, 1131};

// Object names carry the control numbers, so a control can be found later by number without a
// member for it.
QString idName(int id) { return QStringLiteral("id%1").arg(id); }

template <typename W>
W *named(W *widget, int id)
{
    widget->setObjectName(idName(id));
    return widget;
}

// The validator limits what is typed to 0..9999, but setText goes past it and an edit may be left
// empty. Readers use toInt, which gives 0 for empty text.
QLineEdit *numberEdit(int id, int width)
{
    auto *edit = named(new QLineEdit, id);
    edit->setValidator(new QIntValidator(0, 9999, edit));
    edit->setFixedWidth(width);
    return edit;
}

// Drops the minutes and seconds: 14:37:20 becomes 14:00. The digits of the local clock are kept
// and merely labelled as UTC.
QDateTime hourOf(const QDateTime &time) { return QDateTime(time.date(), QTime(time.time().hour(), 0), Qt::UTC); }

} // namespace

// build must run before load, which writes into the controls that build makes.
CycleRequestDialog::CycleRequestDialog(const ombrel::Ombrel &ini, LocalClock clock,
                                       std::function<qint64()> shownComputer)
    : m_ini(ini), m_clock(std::move(clock)), m_shownComputer(std::move(shownComputer))
{
    setObjectName(QStringLiteral("cycleRequest"));
    setWindowTitle(text::kCycleCaption.toString());
    build();
    load();
}

void CycleRequestDialog::build()
{
    const QStringView fieldTexts[] = {text::kField0, text::kField1, text::kField2, text::kField3};
    auto *layout = new QVBoxLayout(this);
    for (int k = 0; k < 4; ++k) {
        m_fields[k] = named(new QCheckBox(fieldTexts[k].toString()), 1114 + k);
        layout->addWidget(m_fields[k]);
    }
    // Both radio buttons become children of the dialog, where Qt makes them exclusive: checking
    // one clears the other.
    m_lastRecords = named(new QRadioButton(text::kLastRecords.toString()), 1120);
    m_byInterval = named(new QRadioButton(text::kByInterval.toString()), 1121);
    layout->addWidget(m_lastRecords);
    layout->addWidget(m_byInterval);

    auto *count = new QHBoxLayout;
    m_count = numberEdit(1119, 60);
    count->addWidget(named(new QLabel(text::kRecordCount.toString()), 1133));
    count->addWidget(m_count);
    count->addStretch();
    // Adding the nested layout makes its widgets children of the dialog. Until then findChild on
    // the dialog would not see them.
    layout->addLayout(count);

    auto *interval = new QGridLayout;
    interval->addWidget(named(new QLabel(text::kIntervalBegin.toString()), 1100), 0, 0, 1, 4);
    interval->addWidget(named(new QLabel(text::kDayMonthYear.toString()), 1102), 1, 0, 1, 3);
    interval->addWidget(named(new QLabel(text::kHourShort.toString()), 1103), 1, 3);
    m_begin = {numberEdit(1125, 36), numberEdit(1127, 36), numberEdit(1128, 52), numberEdit(1124, 36)};
    interval->addWidget(named(new QLabel(text::kIntervalEnd.toString()), 1101), 0, 5, 1, 4);
    interval->addWidget(named(new QLabel(text::kDayMonthYear.toString()), 1104), 1, 5, 1, 3);
    interval->addWidget(named(new QLabel(text::kHourShort.toString()), 1105), 1, 8);
    m_end = {numberEdit(1129, 36), numberEdit(1130, 36), numberEdit(1131, 52), numberEdit(1126, 36)};
    const DateEdits *rows[] = {&m_begin, &m_end};
    for (int side = 0; side < 2; ++side) {
        const DateEdits &edits = *rows[side];
        // The begin takes columns 0 to 3 and the end columns 5 to 8, leaving column 4 as the gap
        // between them.
        const int column = side * 5;
        interval->addWidget(edits.day, 2, column);
        interval->addWidget(edits.month, 2, column + 1);
        interval->addWidget(edits.year, 2, column + 2);
        interval->addWidget(edits.hour, 2, column + 3);
    }
    interval->setColumnMinimumWidth(4, 16);
    layout->addLayout(interval);

    auto *accept = named(new QPushButton(text::kAccept.toString()), 1132);
    layout->addWidget(accept, 0, Qt::AlignRight);
    connect(accept, &QPushButton::clicked, this, &CycleRequestDialog::accept);
    // One connection is enough: choosing the interval clears the other button, which emits toggled
    // as well.
    connect(m_lastRecords, &QRadioButton::toggled, this, &CycleRequestDialog::showIntervalControls);
}

void CycleRequestDialog::load()
{
    const auto windows = m_ini.windows();
    const int left = windows.read(ombrel::windows::xckl);
    const int top = windows.read(ombrel::windows::yckl);
    if (left != kUnplaced && top != kUnplaced)
        move(left, top);
    for (int k = 0; k < 4; ++k)
        m_fields[k]->setChecked(windows.read(ombrel::windows::Field, k) != 0);
    // Neither button set in [windows] leaves both clear, as the original did.
    m_lastRecords->setChecked(windows.read(ombrel::windows::Type, 0) != 0);
    // Should both flags be set, this call clears the first button and the interval wins.
    m_byInterval->setChecked(windows.read(ombrel::windows::Type, 1) != 0);
    m_count->setText(windows.readText(ombrel::windows::nZap));

    // The clock gives the fallback for each part of the two times. At 14:37 the begin falls back
    // to 13:00 and the end to 14:00, with the day, month and year following the calendar across
    // midnight.
    const QDateTime now = hourOf(m_clock());
    const QDateTime begin = lastWholeHour(now);
    setEdits(m_begin, QDateTime(QDate(windows.read(ombrel::windows::YearB, begin.date().year()),
                                      windows.read(ombrel::windows::MonB, begin.date().month()),
                                      windows.read(ombrel::windows::DayB, begin.date().day())),
                                QTime(windows.read(ombrel::windows::HourB, begin.time().hour()), 0), Qt::UTC));
    setEdits(m_end, QDateTime(QDate(windows.read(ombrel::windows::YearE, now.date().year()),
                                    windows.read(ombrel::windows::MonE, now.date().month()),
                                    windows.read(ombrel::windows::DayE, now.date().day())),
                              QTime(windows.read(ombrel::windows::HourE, now.time().hour()), 0), Qt::UTC));
    // Called directly, because toggled is silent when the button already had the loaded state, and
    // the controls would then keep the visibility they were built with.
    showIntervalControls();
}

// Shows either the record count or the interval, never both. With neither button checked the
// interval is shown. Each number in kIntervalControls needs a widget from build, since the result
// of findChild is used unchecked.
void CycleRequestDialog::showIntervalControls()
{
    const bool lastRecords = m_lastRecords->isChecked();
    for (const int id : kIntervalControls)
        findChild<QWidget *>(idName(id))->setVisible(!lastRecords);
    findChild<QWidget *>(idName(1133))->setVisible(lastRecords);
    m_count->setVisible(lastRecords);
}

// Bit k of the mask stands for check box k: boxes 0 and 2 alone give 1 + 4 = 5. This reads the
// controls as they are now, whether or not they have been accepted, and an empty count gives 0.
CycleRequestChoices CycleRequestDialog::choices() const
{
    CycleRequestChoices choices;
    choices.lastRecords = m_lastRecords->isChecked();
    choices.recordCount = m_count->text().toInt();
    for (int k = 0; k < 4; ++k)
        choices.fields |= m_fields[k]->isChecked() ? 1u << k : 0u;
    return choices;
}

// The edits as mktime reads them: a day or hour beyond its month or day carries over.
QDateTime CycleRequestDialog::editedTime(const DateEdits &edits) const
{
    const QDate month(edits.year->text().toInt(), 1, 1);
    // Months are added to 1 January and days only afterwards, so addMonths has no late day to cut
    // short. For 31 April, three months lead to 1 April and thirty days to 1 May; hour 24 then
    // moves on to midnight of the next day.
    const QDate day = month.addMonths(edits.month->text().toInt() - 1).addDays(edits.day->text().toInt() - 1);
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(3600LL * edits.hour->text().toInt());
}

void CycleRequestDialog::setEdits(const DateEdits &edits, const QDateTime &time)
{
    edits.day->setText(QString::number(time.date().day()));
    edits.month->setText(QString::number(time.date().month()));
    edits.year->setText(QString::number(time.date().year()));
    edits.hour->setText(QString::number(time.time().hour()));
}

// Reads the archive begin of the computer shown at the moment of the call. accept passes the
// edited begin as the fallback, so where the fallback is used the two are equal and the begin is
// not moved.
QDateTime CycleRequestDialog::archiveBegin(const QDateTime &fallback) const
{
    const ombrel::DeviceDate fallbackDate{fallback.date().year(), fallback.date().month(), fallback.date().day(),
                                          fallback.time().hour()};
    const ombrel::DeviceDate date =
        m_ini.qor(static_cast<int>(m_shownComputer())).read(ombrel::qor::hourlyArchiveBegin, fallbackDate);
    return QDateTime(QDate(date.year, 1, 1).addMonths(date.month - 1).addDays(date.day - 1), QTime(0, 0), Qt::UTC)
        .addSecs(3600LL * date.hour);
}

// Replaces QDialog's accept without calling it, so the dialog stays open after the choices are
// stored. Everything goes into one batch together with the position.
void CycleRequestDialog::accept()
{
    const QDateTime begin = editedTime(m_begin);
    const CycleInterval interval = settleCycleInterval(begin, editedTime(m_end), archiveBegin(begin), m_clock());

    ombrel::Batch batch;
    savePosition(batch);
    auto windows = batch.windows();
    for (int k = 0; k < 4; ++k)
        windows.write(ombrel::windows::Field, k, m_fields[k]->isChecked() ? 1 : 0);
    windows.write(ombrel::windows::Type, 0, m_lastRecords->isChecked() ? 1 : 0);
    windows.write(ombrel::windows::Type, 1, m_byInterval->isChecked() ? 1 : 0);
    windows.writeText(ombrel::windows::nZap, m_count->text());
    // The settled interval is stored, not the typed one, so a date that carried over or passed a
    // limit is kept in its corrected form.
    windows.write(ombrel::windows::DayB, interval.begin.date().day());
    windows.write(ombrel::windows::MonB, interval.begin.date().month());
    windows.write(ombrel::windows::YearB, interval.begin.date().year());
    windows.write(ombrel::windows::HourB, interval.begin.time().hour());
    windows.write(ombrel::windows::DayE, interval.end.date().day());
    windows.write(ombrel::windows::MonE, interval.end.date().month());
    windows.write(ombrel::windows::YearE, interval.end.date().year());
    windows.write(ombrel::windows::HourE, interval.end.time().hour());
    m_ini.apply(batch);

    // The batch is applied by now, so the stored values do not depend on the operator answering
    // these messages. Only a bound that was moved has its edits rewritten.
    if (interval.beginMoved) {
        setEdits(m_begin, interval.begin);
        ui::messageBox(this, text::kBeginMoved.toString(), QString(), ui::MB_ICONWARNING);
    }
    if (interval.endMoved) {
        setEdits(m_end, interval.end);
        ui::messageBox(this, text::kEndMoved.toString(), QString(), ui::MB_ICONWARNING);
    }
}

// Adds to the caller's batch and leaves applying it to the caller, so the position can be stored
// together with other values.
void CycleRequestDialog::savePosition(ombrel::Batch &batch) const
{
    batch.windows().write(ombrel::windows::xckl, x());
    batch.windows().write(ombrel::windows::yckl, y());
}

// Closing stores the position alone; changed choices reach [windows] through accept. The event is
// ignored and the window hidden, so its edits are still there when it is shown again.
void CycleRequestDialog::closeEvent(QCloseEvent *event)
{
    ombrel::Batch batch;
    savePosition(batch);
    m_ini.apply(batch);
    event->ignore();
    hide();
}

} // namespace qm::scanner::app
