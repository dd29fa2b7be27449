/*
 * Provides two modal dialogs that each ask for one of two options and keep the answer as a flag in
 * the shared state_.reports. The base class owns the widgets and the sequence: showing the dialog
 * reads captions and current choice from the state, accepting writes the choice back, and closing
 * it otherwise leaves the flag alone. The derived classes supply only the captions and the mapping
 * between "second button" and their flag.
 */
#include "viewer/forms/chromchoice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

constexpr TwoLanguageText kReportGroup{u"Тип отчета", u"Тип звіту"};
constexpr TwoLanguageText kPassport{u"Паспорт газа", u"Паспорт газу"};
constexpr TwoLanguageText kInstantReport{u"Отчет по мгнов. 5-ти мин. данным", u"Звіт по миттєвим 5-ти хв. даним"};
constexpr TwoLanguageText kCertificate{u"Сертификат физ.-хим. показателей", u"Сертифікат фіз.-хім. показників"};
constexpr TwoLanguageText kDataCaption{u"Способ представления данных хроматографа",
                                       u"Засіб представлення даніх хроматографа"};
constexpr TwoLanguageText kDataGroup{u"Тип данных", u"Тип даніх"};
constexpr TwoLanguageText kUnnormalised{u"Ненормализованные данные", u"Ненормалізовані дані"};
constexpr TwoLanguageText kNormalised{u"Нормализованные данные", u"Нормалізовані дані"};
const QString kReportCaption = QStringLiteral("Хроматограф");

// Returns the widget with its own type, so that naming fits into the constructor's initialiser
// list.
template <typename Widget> Widget *named(Widget *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

// group_ has to be initialised before the radio buttons, which take it as parent; sharing that
// parent also makes them mutually exclusive. Captions are not set here, because a virtual call
// from a base constructor would not reach the derived class.
ChromChoiceDialog::ChromChoiceDialog(const char *name, ViewerState &state, QWidget *owner)
    : QDialog(owner), state_(state), group_(named(new QGroupBox(this), "GroupBox1")),
      first_(named(new QRadioButton(group_), "RadioButton1")), second_(named(new QRadioButton(group_), "RadioButton2")),
      accept_(named(new QPushButton(this), "BitBtn1"))
{
    setObjectName(QLatin1String(name));
    setModal(true);
    auto *choices = new QVBoxLayout(group_);
    choices->addWidget(first_);
    choices->addWidget(second_);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group_);
    layout->addLayout(buttons);
    accept_->setDefault(true);
    // accept is virtual, so the click runs the override below, which stores the choice.
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
}

// Runs at each showing, so a changed language or data kind is picked up, and a selection left over
// from a dismissed dialog is replaced by the stored one.
void ChromChoiceDialog::showEvent(QShowEvent *event)
{
    setCaptions();
    accept_->setText(state_.texts.TxtAccept);
    (secondChosen() ? second_ : first_)->setChecked(true);
    QDialog::showEvent(event);
}

void ChromChoiceDialog::accept()
{
    // Stored before the dialog closes, so that whoever reacts to its acceptance already finds the
    // new value.
    keepChoice(second_->isChecked());
    QDialog::accept();
}

ChromReportChoiceDialog::ChromReportChoiceDialog(ViewerState &state, QWidget *owner)
    : ChromChoiceDialog("TTypeRep23", state, owner)
{
    // This caption is the same in every language and can be set once; the other dialog's title is
    // translated and so belongs in setCaptions.
    setWindowTitle(kReportCaption);
}

void ChromReportChoiceDialog::setCaptions()
{
    const UiLanguage language = state_.Language;
    group_->setTitle(inLanguage(kReportGroup, language));
    first_->setText(inLanguage(kPassport, language));
    // The second option changes its meaning with the data kind but not its flag:
    // ChromPassportChosen false stands for the instant report with 'M' and for the certificate
    // otherwise.
    second_->setText(inLanguage(state_.view.CurDataKind == 'M' ? kInstantReport : kCertificate, language));
}

bool ChromReportChoiceDialog::secondChosen() const
{
    // The flag describes the first button, hence the negation here and again in keepChoice;
    // changing only one of them would swap the selection at each showing.
    return !state_.reports.ChromPassportChosen;
}

void ChromReportChoiceDialog::keepChoice(bool second)
{
    state_.reports.ChromPassportChosen = !second;
}

ChromDataChoiceDialog::ChromDataChoiceDialog(ViewerState &state, QWidget *owner)
    : ChromChoiceDialog("TTypeData23", state, owner)
{
}

void ChromDataChoiceDialog::setCaptions()
{
    const UiLanguage language = state_.Language;
    setWindowTitle(inLanguage(kDataCaption, language));
    group_->setTitle(inLanguage(kDataGroup, language));
    first_->setText(inLanguage(kUnnormalised, language));
    second_->setText(inLanguage(kNormalised, language));
}

bool ChromDataChoiceDialog::secondChosen() const
{
    return state_.reports.NormalisedData;
}

void ChromDataChoiceDialog::keepChoice(bool second)
{
    // Here the flag describes the second button, so it is stored and read without negation.
    state_.reports.NormalisedData = second;
}

} // namespace qm::viewer
