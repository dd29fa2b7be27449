/*
 * Lets the user pick a month and a year and hands the first day of that month to a callback that
 * does the archiving. Showing the dialog starts again from the latest month the clock allows. The
 * month list and the year arrows then go through applyMonth, which sets PeriodStart and both
 * controls together and pulls a later choice back. Confirming calls runPass directly, and that
 * pass reports through showTable and showRows before the dialog closes.
 */
#include "viewer/mainwindow/toarch.h"

#include "viewer/core/langtexts.h"
#include "viewer/core/montharchiving.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

// Upper end of the year range: typing accepts 0 to 9999, and the up arrow wraps here.
constexpr int kLastYear = 9999;

// The texts are filled in by position, so a new field needs its text at the same place in both
// tables, or the later ones land on the wrong labels.
struct Captions {
    const char16_t *caption, *put, *data, *till, *inclusive, *yes, *no;
};
// English keeps the form's own Russian captions.
constexpr Captions kRussian{u"Архивация", u"Поместить в архив ", u"данные", u"по", u"включительно", u"Да", u"Нет"};
constexpr Captions kUkrainian{u"Залучення до архiву", u"Залучити до архiву", u"данi", u"по", u"включно", u"Так", u"Нi"};
// Used for English only; the other languages take their month names from InitLanguageTexts. Index
// 0 is January, matching the month - 1 that applyMonth selects.
constexpr const char16_t *kFormMonths[12] = {u"    ЯНВАРЬ",   u"    ФЕВРАЛЬ", u"    МАРТ",   u"    АПРЕЛЬ",
                                             u"    МАЙ",      u"    ИЮНЬ",    u"    ИЮЛЬ",   u"    АВГУСТ",
                                             u"    СЕНТЯБРЬ", u"    ОКТЯБРЬ", u"    НОЯБРЬ", u"    ДЕКАБРЬ"};

} // namespace

TToArch::TToArch(UiLanguage language, Clock clock, QWidget *parent)
    : QDialog(parent), language_(language), clock_(std::move(clock))
{
    setObjectName(QStringLiteral("ToArch"));
    Label1 = new QLabel(this);
    Label2 = new QLabel(this);
    Label3 = new QLabel(this);
    Label4 = new QLabel(this);
    Label5 = new QLabel(this);
    ComboBox1 = new QComboBox(this);
    // The list is still empty here, so its width comes from a character count and not from the
    // names setCaptions adds later.
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBox1->setMinimumContentsLength(12);
    Edit1 = new QLineEdit(this);
    Edit1->setFixedWidth(Edit1->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
    SpinButton1Up = new QToolButton(this);
    SpinButton1Up->setArrowType(Qt::UpArrow);
    SpinButton1Down = new QToolButton(this);
    SpinButton1Down->setArrowType(Qt::DownArrow);
    ProgressBar1 = new QProgressBar(this);
    Button1 = new QPushButton(this);
    Button1->setDefault(true);
    Button2 = new QPushButton(this);
    const std::pair<QObject *, const char *> names[] = {{Label1, "Label1"},
                                                        {Label2, "Label2"},
                                                        {Label3, "Label3"},
                                                        {Label4, "Label4"},
                                                        {Label5, "Label5"},
                                                        {ComboBox1, "ComboBox1"},
                                                        {Edit1, "Edit1"},
                                                        {SpinButton1Up, "SpinButton1Up"},
                                                        {SpinButton1Down, "SpinButton1Down"},
                                                        {ProgressBar1, "ProgressBar1"},
                                                        {Button1, "Button1"},
                                                        {Button2, "Button2"}};
    for (const auto &[control, name] : names)
        control->setObjectName(QLatin1String(name));

    auto *spin = new QVBoxLayout;
    spin->setSpacing(0);
    spin->addWidget(SpinButton1Up);
    spin->addWidget(SpinButton1Down);
    auto *period = new QGridLayout;
    period->addWidget(Label1, 0, 0, 1, 4);
    period->addWidget(Label2, 1, 0);
    period->addWidget(Label3, 1, 1);
    period->addWidget(ComboBox1, 1, 2);
    period->addWidget(Edit1, 1, 3);
    period->addLayout(spin, 1, 4);
    period->addWidget(Label4, 1, 5);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(period);
    layout->addWidget(ProgressBar1);
    layout->addWidget(Label5);
    layout->addLayout(buttons);

    // activated comes only from a user's choice, and setText does not raise editingFinished, so
    // applyMonth can write to both controls without calling back into these slots.
    connect(ComboBox1, &QComboBox::activated, this, &TToArch::VibMon);
    connect(Edit1, &QLineEdit::editingFinished, this, &TToArch::Clyear);
    connect(SpinButton1Up, &QToolButton::clicked, this, &TToArch::SpinUp1);
    connect(SpinButton1Down, &QToolButton::clicked, this, &TToArch::SpinDown1);
    connect(Button1, &QPushButton::clicked, this, &TToArch::Archiv);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TToArch::showEvent(QShowEvent *event)
{
    FormActivate();
    QDialog::showEvent(event);
}

void TToArch::FormActivate()
{
    // Captions go first because they refill ComboBox1, and applyMonth can only select an entry
    // that exists. year_ must also be set before applyMonth, which reads it.
    setCaptions();
    Label5->clear();
    // The member hides the function of the same name, so the call needs the namespace.
    LatestArchiveMonth = viewer::LatestArchiveMonth(clock_().date());
    year_ = LatestArchiveMonth.year();
    applyMonth(LatestArchiveMonth.month());
    ProgressBar1->reset();
}

void TToArch::setCaptions()
{
    const Captions &captions = language_ == UiLanguage::Ukrainian ? kUkrainian : kRussian;
    setWindowTitle(QString::fromUtf16(captions.caption));
    Label1->setText(QString::fromUtf16(captions.put));
    Label2->setText(QString::fromUtf16(captions.data));
    Label3->setText(QString::fromUtf16(captions.till));
    Label4->setText(QString::fromUtf16(captions.inclusive));
    Button1->setText(QString::fromUtf16(captions.yes));
    Button2->setText(QString::fromUtf16(captions.no));
    ComboBox1->clear();
    const LangTexts texts = InitLanguageTexts(language_);
    for (int month = 0; month < 12; ++month)
        ComboBox1->addItem(language_ == UiLanguage::English ? QString::fromUtf16(kFormMonths[month])
                                                            : texts.MonthNames[month]);
}

// The month rule: the month chosen in the year taken, no later than the latest.
void TToArch::applyMonth(int month)
{
    // Year 0 has no calendar date here; it is earlier than any month with rows.
    PeriodStart = QDate(year_, month, 1);
    // With March 2024 as the latest, May 2024 becomes March 2024. The up arrow going from March
    // 2024 to March 2025 ends there too, which is why the year is taken back along with the month.
    if (PeriodStart.isValid() && PeriodStart > LatestArchiveMonth) {
        PeriodStart = LatestArchiveMonth;
        year_ = PeriodStart.year();
        month = PeriodStart.month();
    }
    ComboBox1->setCurrentIndex(month - 1);
    Edit1->setText(QString::number(year_));
}

void TToArch::VibMon(int index)
{
    applyMonth(index + 1);
}

void TToArch::Clyear()
{
    bool ok = false;
    const int year = Edit1->text().trimmed().toInt(&ok);
    // Anything but a whole number from 0 to 9999, an empty field included, is dropped and the last
    // good year is written back: "12000" leaves year_ as it was.
    if (ok && year >= 0 && year <= kLastYear)
        year_ = year;
    else
        Edit1->setText(QString::number(year_));
}

void TToArch::SpinUp1()
{
    // 9999 is followed by 0, which has no valid date, so applyMonth skips the limit and shows 0.
    year_ = year_ >= kLastYear ? 0 : year_ + 1;
    applyMonth(ComboBox1->currentIndex() + 1);
}

void TToArch::SpinDown1()
{
    // Unlike the up arrow this one does not wrap: at 0 it stays at 0.
    year_ = std::max(0, year_ - 1);
    applyMonth(ComboBox1->currentIndex() + 1);
}

void TToArch::Archiv()
{
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    // An unset std::function would throw when called, and year 0 gives no valid month; in both
    // cases the dialog closes without a pass.
    if (runPass && PeriodStart.isValid())
        runPass(PeriodStart);
    // FormActivate does not enable the buttons, so they must be restored here for the next time
    // the dialog is shown.
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    accept();
}

void TToArch::showTable(const QString &caption)
{
    Label5->setText(caption);
    ProgressBar1->reset();
    // The pass holds up the event loop, so pending paints are handled here. User input stays
    // queued until the pass is over.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TToArch::showRows(qint64 done, qint64 total)
{
    // The maximum goes first because the bar ignores a value outside its range. Counts above
    // INT_MAX are capped to fit an int, so 3000000000 rows out of 4000000000 already show as full.
    ProgressBar1->setMaximum(int(std::min<qint64>(total, INT_MAX)));
    ProgressBar1->setValue(int(std::min<qint64>(done, INT_MAX)));
}

} // namespace qm::viewer
