/*
 * Builds small modal dialogs in code, with captions in the interface language, and hands back what
 * the operator chose. Each constructor makes the controls as children of the dialog, wires the
 * buttons to accept or reject and lays everything out, so Qt deletes the controls with the dialog.
 * The caller runs the dialog and afterwards reads the controls or an accessor. The contract hour
 * alone is turned from text into a value, at the moment of acceptance.
 */
#include "viewer/mainwindow/reportdialogs.h"

#include "viewer/mainwindow/named.h"
#include "viewer/mainwindow/texts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace qm::viewer {

namespace {

QLabel *label(const ThreeLanguageText &text, UiLanguage language, const char *name, QWidget *parent)
{
    return named(new QLabel(inLanguage(text, language), parent), name);
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    return named(new QPushButton(caption, parent), name);
}

// A row of buttons at the right.
QHBoxLayout *buttonRow(std::initializer_list<QPushButton *> buttons)
{
    // The row has no parent until the dialog's layout takes it with addLayout, which then owns it;
    // the buttons remain children of the dialog. The stretch goes in first, so it takes up the
    // spare width on the left.
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton *each : buttons)
        row->addWidget(each);
    return row;
}

// The window system writes the title in the bar above the dialog and cuts what its
// width does not hold: the dialog is kept as wide as the title in a bold font, the
// window's icon, the bar's three buttons and the room between them, each about as
// wide as the bar is high.
void setWholeTitle(QDialog &dialog, const QString &title)
{
    dialog.setWindowTitle(title);
    QFont bold = dialog.font();
    bold.setBold(true);
    // With a bar 24 pixels high the title gets its own width in bold plus 6 * 24 = 144 pixels. It
    // is a minimum, so the layout may still make the dialog wider.
    const int bar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    dialog.setMinimumWidth(QFontMetrics(bold).horizontalAdvance(title) + 6 * bar);
}

} // namespace

// Never refuses a text. " 7 " is trimmed and gives 7; "24", "-1", "abc" and an empty text fall
// back to the pipe's hour, where 10:30 gives 10 because the minutes are dropped. An invalid pipe
// time gives 0, so the result is within 0..23 in every case.
std::uint8_t contractHourOf(const QString &text, QTime pipeContractHour)
{
    bool ok = false;
    const int hour = text.trimmed().toInt(&ok);
    // `ok` has to be tested as well as the range, because a failed conversion returns 0, which
    // would pass for midnight.
    if (ok && hour >= 0 && hour <= 23)
        return std::uint8_t(hour);
    return std::uint8_t(pipeContractHour.isValid() ? pipeContractHour.hour() : 0);
}

TFKontrH::TFKontrH(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FKontrH"));
    setWholeTitle(*this, inLanguage(text::KontrHCaption, language));
    Label1 = label(text::KontrHAsk, language, "Label1", this);
    Label2 = label(text::KontrHLabel, language, "Label2", this);
    // Only a first filling: showEvent puts ContractHourChoice in its place before the dialog is
    // seen.
    Edit1 = named(new QLineEdit(QStringLiteral("9"), this), "Edit1");
    Button1 = button(inLanguage(text::KontrHAccept, language), "Button1", this);
    Button1->setDefault(true);
    Button2 = button(inLanguage(text::KontrHCancel, language), "Button2", this);
    // QDialog::accept is virtual, so the click reaches TFKontrH::accept and the hour is taken
    // over; the same holds for Enter, as Button1 is the default button.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto *hour = new QHBoxLayout;
    hour->addWidget(Label2);
    hour->addWidget(Edit1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(hour);
    layout->addLayout(buttonRow({Button1, Button2}));
}

// Fills the edit from the stored choice at each show, so a text typed and then declined does not
// come back at the next opening.
void TFKontrH::showEvent(QShowEvent *event)
{
    Edit1->setText(QString::number(ContractHourChoice));
    QDialog::showEvent(event);
}

// Stores the hour before the base class closes the dialog, so whoever is told of the acceptance
// already reads the new value. Rejecting does not come here and leaves ContractHourChoice as it
// was.
void TFKontrH::accept()
{
    ContractHourChoice = contractHourOf(Edit1->text(), pipeContractHour_);
    QDialog::accept();
}

// The pipe's hour and the shown hour must be set before exec(), which shows the dialog and returns
// when it closes. `shownHour` is narrowed to eight bits, so callers pass an hour of 0..23. A
// declined dialog gives an empty optional, which keeps it apart from an accepted hour 0.
std::optional<int> askContractHour(UiLanguage language, QTime pipeContractHour, int shownHour, QWidget *parent)
{
    TFKontrH dialog(language, parent);
    dialog.setPipeContractHour(pipeContractHour);
    dialog.ContractHourChoice = std::uint8_t(shownHour);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.ContractHourChoice;
}

TCommTextFile::TCommTextFile(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CommTextFile"));
    setWholeTitle(*this, inLanguage(text::ReportKindCaption, language));
    RadioButton1 = named(new QRadioButton(inLanguage(text::ReportKindCommercial, language), this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(inLanguage(text::ReportKindTextFile, language), this), "RadioButton2");
    // The two radio buttons share a parent, so Qt lets only one be checked. With this one checked
    // from the start, commercialReport() has a definite answer even if the dialog is closed
    // without the button.
    RadioButton1->setChecked(true);
    Button1 = button(inLanguage(text::ReportKindAccept, language), "Button1", this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addLayout(buttonRow({Button1}));
}

bool TCommTextFile::commercialReport() const
{
    return RadioButton1->isChecked();
}

TOpRour::TOpRour(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("OpRour"));
    setWholeTitle(*this, inLanguage(text::ReportSourceCaption, language));
    Label1 = label(text::ReportSourceBasis, language, "Label1", this);
    RadioButton1 = named(new QRadioButton(inLanguage(text::ReportSourceHourly, language), this), "RadioButton1");
    RadioButton2 = named(new QRadioButton(inLanguage(text::ReportSourceOperative, language), this), "RadioButton2");
    // Hourly data is the answer unless the operator picks the other button, also when the dialog
    // is closed by Esc.
    RadioButton1->setChecked(true);
    Button1 = button(QStringLiteral("OK"), "Button1", this);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(RadioButton1);
    layout->addWidget(RadioButton2);
    layout->addLayout(buttonRow({Button1}));
}

bool TOpRour::hourlyData() const
{
    return RadioButton1->isChecked();
}

TAvDate::TAvDate(UiLanguage language, const Clock &clock, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AvDate"));
    setWholeTitle(*this, inLanguage(text::AvDateCaption, language));
    Label1 = label(text::AvDateShow, language, "Label1", this);
    Label2 = label(text::AvDateFrom, language, "Label2", this);
    Label3 = label(text::AvDateTo, language, "Label3", this);
    // The clock is read once, so both ends start at exactly the same moment; two readings could
    // differ.
    const QDateTime now = clock();
    DateTimePicker1 = named(new QDateTimeEdit(now, this), "DateTimePicker1");
    DateTimePicker2 = named(new QDateTimeEdit(now, this), "DateTimePicker2");
    for (QDateTimeEdit *picker : {DateTimePicker1, DateTimePicker2})
        picker->setCalendarPopup(true);
    Button1 = button(inLanguage(text::RangeYes, language), "Button1", this);
    Button1->setDefault(true);
    Button2 = button(inLanguage(text::RangeNo, language), "Button2", this);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    auto *period = new QGridLayout;
    period->addWidget(Label2, 0, 0);
    period->addWidget(DateTimePicker1, 0, 1);
    period->addWidget(Label3, 1, 0);
    period->addWidget(DateTimePicker2, 1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(period);
    layout->addLayout(buttonRow({Button1, Button2}));
}

// Returns the picker's value as it stands; the dialog neither orders the two ends nor compares
// them.
QDateTime TAvDate::from() const
{
    return DateTimePicker1->dateTime();
}

QDateTime TAvDate::to() const
{
    return DateTimePicker2->dateTime();
}

TPrintSrv::TPrintSrv(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrintSrv"));
    Top = named(new QLineEdit(QStringLiteral("10"), this), "Top");
    Bott = named(new QLineEdit(QStringLiteral("10"), this), "Bott");
    nStrokC = named(new QComboBox(this), "nStrokC");
    // An item's index is its line count less 60: index 0 is 60, 15 is 75 and 20 is 80. The printer
    // settings speak of the same 0..20 range, so another first value here would shift what an
    // index means.
    for (int lines = 60; lines <= 80; ++lines)
        nStrokC->addItem(QString::number(lines));
    OKBtn = button(QStringLiteral("OK"), "OKBtn", this);
    OKBtn->setDefault(true);
    CancelBtn = button(QStringLiteral("Cancel"), "CancelBtn", this);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *grid = new QGridLayout;
    grid->addWidget(label(text::PrintTop, language, "Label1", this), 0, 0);
    grid->addWidget(Top, 0, 1);
    grid->addWidget(label(text::PrintMm, language, "Label3", this), 0, 2);
    grid->addWidget(label(text::PrintBottom, language, "Label2", this), 1, 0);
    grid->addWidget(Bott, 1, 1);
    grid->addWidget(label(text::PrintMm, language, "Label4", this), 1, 2);
    grid->addWidget(label(text::PrintLines, language, "Label5", this), 2, 0);
    grid->addWidget(nStrokC, 2, 1);
    grid->addWidget(label(text::PrintLinesFor, language, "Label6", this), 3, 0);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow({OKBtn, CancelBtn}));
}

TSta::TSta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Sta"));
    setWindowTitle(QStringLiteral("Sta"));
    ListBox1 = named(new QListWidget(this), "ListBox1");
    ListBox2 = named(new QListWidget(this), "ListBox2");
    // A plain QBoxLayout, since its direction is changed later by setListPlacement.
    auto *layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    layout->addWidget(ListBox1);
    layout->addWidget(ListBox2);
}

void TSta::setListPlacement(Qt::Orientation orientation)
{
    // The cast relies on the constructor having installed a QBoxLayout; with a layout of another
    // kind, such as a grid, it would be undefined behaviour. Only the direction changes, so the
    // lists keep their contents and order.
    static_cast<QBoxLayout *>(layout())->setDirection(orientation == Qt::Horizontal ? QBoxLayout::LeftToRight
                                                                                    : QBoxLayout::TopToBottom);
}

// Changes the height alone and keeps the current width, whatever the operator has made it.
void TSta::setHeight(int height)
{
    resize(width(), height);
}

} // namespace qm::viewer
