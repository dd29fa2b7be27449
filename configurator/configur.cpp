/*
 * Builds the settings form and carries the settings between its controls and the settings file.
 * The constructor creates the controls, connects them and sets captions; the file is read only
 * when the form is first shown. From then on the controls hold the state: showSettings() fills
 * them, settingsOnForm() collects them, and WriteSettings() saves the result, closes the form and
 * sends the change notice. Object names matter, since connectRules() and setLanguageTexts() find
 * controls by the names in their tables. applyEnablingRules() works out the availability of the
 * dependent controls anew from m_workstation and three check boxes.
 */
#include "configurator/configur.h"

#include "platform/format/regional.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qm::configurator {

namespace {

constexpr int kPathWidth = 280;
constexpr int kNumberWidth = 40;
constexpr int kLastDay = 31;

// The widget starts without a parent and gets one when its layout is installed in a form or panel.
// The object name is the key by which findChild() later reaches it, so renaming a control means
// changing the tables as well.
template <typename W> W *named(const char *name)
{
    auto *widget = new W;
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QString numberedName(const char *stem, std::size_t number)
{
    // For example, "Par_" and 0 give "Par_0".
    return QLatin1String(stem) + QString::number(number);
}

QFrame *panel(const char *name)
{
    auto *frame = named<QFrame>(name);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    return frame;
}

// Panels that come and go keep their place, so that the form keeps its size.
void keepPlaceWhenHidden(QWidget *widget)
{
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

void setCaption(QWidget *widget, const QString &text)
{
    // A null widget fails both casts, so a table name that findChild() does not find is skipped
    // silently, as is a widget that is neither label nor button.
    if (auto *label = qobject_cast<QLabel *>(widget))
        label->setText(text);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        button->setText(text);
}

void enable(std::initializer_list<QWidget *> controls, bool enabled)
{
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    // The stretch takes the spare width, which keeps the widgets together on the left. The caller
    // has to add the returned layout to another one, which then owns it.
    layout->addStretch();
    return layout;
}

} // namespace

TConfigur::TConfigur(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Configur"));
    // Customised hints without the minimise and maximise buttons leave the title, the system menu
    // and the close box.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(ui::designFont(QStringLiteral("MS Sans Serif"), 8));
    // The controls must exist and belong to the form before connectRules() and setLanguageTexts(),
    // because both search the form's children.
    buildForm();
    connectRules();
    setLanguageTexts(); // the design captions, until the file is read
    // Applies the layout now, so that rect() has the form's real size when the next line centres
    // it on the available screen area.
    layout()->activate();
    move(screen()->availableGeometry().center() - rect().center());
}

void TConfigur::buildForm()
{
    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(buildFolders());
    left->addWidget(buildKindList());
    left->addStretch();
    auto *right = new QVBoxLayout;
    right->addWidget(buildOptions());
    right->addWidget(buildCosvariOptions());
    right->addWidget(buildFlowCheck());
    right->addWidget(buildAlarmList());
    right->addStretch();
    columns->addLayout(left);
    columns->addLayout(right);

    auto *form = new QVBoxLayout(this);
    // The form takes the size its layout asks for and the user cannot resize it; longer captions
    // in another language make it grow by themselves.
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addLayout(columns);
    form->addWidget(buildButtons());
}

QWidget *TConfigur::buildFolders()
{
    PathTV = named<QLineEdit>("PathTV");
    PathH = named<QLineEdit>("PathH");
    PathArc = named<QLineEdit>("PathArc");
    PathRez = named<QLineEdit>("PathRez");
    PathDBF = named<QLineEdit>("PathDBF");
    Button1 = named<QPushButton>("Button1");
    Button5 = named<QPushButton>("Button5");
    Button6 = named<QPushButton>("Button6");
    Button7 = named<QPushButton>("Button7");
    Button8 = named<QPushButton>("Button8");
    NetWork = named<QCheckBox>("NetWork");
    CheckTembrin = named<QCheckBox>("CheckTembrin");
    CheckRez = named<QCheckBox>("CheckRez");
    CheckDBF = named<QCheckBox>("CheckDBF");
    Label12 = named<QLabel>("Label12");
    Label13 = named<QLabel>("Label13");

    auto *box = new QWidget;
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    const auto addRow = [grid](QWidget *widget, QWidget *button = nullptr) {
        // Read once, before the first addWidget() raises the row count, so that the button lands
        // beside its field. A widget without a button spans both columns.
        const int at = grid->rowCount();
        grid->addWidget(widget, at, 0, 1, button ? 1 : 2);
        if (button)
            grid->addWidget(button, at, 1);
    };
    addRow(named<QLabel>("Label1"));
    addRow(PathTV, Button1);
    addRow(NetWork);
    addRow(CheckTembrin);
    addRow(named<QLabel>("Label2"));
    addRow(PathH, Button5);
    addRow(named<QLabel>("Label4"));
    addRow(PathArc, Button6);
    addRow(CheckRez);
    addRow(Label12);
    addRow(PathRez, Button7);
    addRow(CheckDBF);
    addRow(Label13);
    addRow(PathDBF, Button8);
    for (QLineEdit *path : {PathTV, PathH, PathArc, PathRez, PathDBF})
        path->setMinimumWidth(kPathWidth);
    return box;
}

QFrame *TConfigur::buildKindList()
{
    PanVibor = panel("PanVibor");
    keepPlaceWhenHidden(PanVibor);
    auto *mirelda = new QVBoxLayout;
    auto *hemlar = new QVBoxLayout;
    mirelda->addWidget(new QLabel(QString::fromUtf16(kMireldaColumn)));
    hemlar->addWidget(new QLabel(QString::fromUtf16(kHemlarColumn)));
    for (std::size_t i = 0; i < kKindBoxes.size(); ++i) {
        // The index ties each box to its entry in kKindBoxes and to the same position in the
        // KindBoxes array that is parsed and written.
        m_kindBoxes[i] = new QCheckBox;
        m_kindBoxes[i]->setObjectName(numberedName("Par_", i));
        // The Mirelda kinds are the lower-case letters, the chromatograph controller's the upper-case ones.
        (QChar::fromLatin1(kKindBoxes[i].letter).isLower() ? mirelda : hemlar)->addWidget(m_kindBoxes[i]);
    }
    mirelda->addStretch();
    hemlar->addStretch();
    auto *columns = new QHBoxLayout;
    columns->addLayout(mirelda);
    columns->addLayout(hemlar);
    auto *layout = new QVBoxLayout(PanVibor);
    layout->addWidget(named<QLabel>("Label15"));
    layout->addLayout(columns);
    return PanVibor;
}

QWidget *TConfigur::buildOptions()
{
    Name_F = named<QLineEdit>("Name_F");
    DayRp = named<QLineEdit>("DayRp");
    DayRp->setFixedWidth(kNumberWidth);
    // The form watches this field for the loss of focus; eventFilter() turns that into
    // DayRpExit().
    DayRp->installEventFilter(this);
    Checkm3 = named<QCheckBox>("Checkm3");
    CheckAv = named<QCheckBox>("CheckAv");
    CheckAv1 = named<QCheckBox>("CheckAv1");
    CheckTSG = named<QCheckBox>("CheckTSG");

    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(named<QLabel>("Label3"));
    layout->addWidget(Name_F);
    layout->addLayout(row({named<QLabel>("Label14"), DayRp}));
    for (QWidget *option : {Checkm3, CheckAv, CheckAv1, CheckTSG})
        layout->addWidget(option);
    return box;
}

QFrame *TConfigur::buildCosvariOptions()
{
    Panel4 = panel("Panel4");
    // showSettings() may hide this panel according to panCS, and its room stays reserved.
    keepPlaceWhenHidden(Panel4);
    CheckSutAvar = named<QCheckBox>("CheckSutAvar");
    CheckText = named<QCheckBox>("CheckText");
    auto *layout = new QVBoxLayout(Panel4);
    layout->addWidget(CheckSutAvar);
    layout->addWidget(CheckText);
    return Panel4;
}

QFrame *TConfigur::buildFlowCheck()
{
    Panel3 = panel("Panel3");
    Kontr = named<QLineEdit>("Kontr");
    // Up to three digits, none of them required, with a space as the blank; the field can
    // therefore be left empty.
    Kontr->setInputMask(QStringLiteral("000; "));
    Kontr->setFixedWidth(kNumberWidth);
    CheckRasx = named<QCheckBox>("CheckRasx");
    auto *layout = new QVBoxLayout(Panel3);
    layout->addLayout(row({named<QLabel>("Label9"), Kontr, named<QLabel>("Label10")}));
    layout->addWidget(CheckRasx);
    return Panel3;
}

QFrame *TConfigur::buildAlarmList()
{
    Panel2 = panel("Panel2");
    KontrAv = named<QLabel>("KontrAv");
    // An explicit hide keeps the label out of sight when the form is shown. It serves as storage:
    // showSettings() puts the raw alarm list in it and showAlarmCodes() parses it from there.
    KontrAv->hide();
    auto *layout = new QVBoxLayout(Panel2);
    layout->addWidget(named<QLabel>("Label11"));
    for (std::size_t i = 0; i < kAlarmBoxes.size(); ++i) {
        m_alarmBoxes[i] = new QCheckBox;
        // These names count from 1 while the array counts from 0: m_alarmBoxes[0] is "CheckBox1".
        m_alarmBoxes[i]->setObjectName(numberedName("CheckBox", i + 1));
        layout->addWidget(m_alarmBoxes[i]);
    }
    layout->addWidget(KontrAv);
    return Panel2;
}

QWidget *TConfigur::buildButtons()
{
    Button3 = named<QPushButton>("Button3");
    Button4 = named<QPushButton>("Button4");
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(Button3);
    layout->addWidget(Button4);
    return box;
}

void TConfigur::connectRules()
{
    // These three switches open or close other controls, so each change of one runs the whole set
    // of rules again.
    for (QCheckBox *rule : {CheckTembrin, CheckRez, CheckDBF})
        connect(rule, &QCheckBox::toggled, this, &TConfigur::applyEnablingRules);
    for (const FolderField &folder : kFolderFields) {
        // Both names of a table entry must match object names given in buildFolders(). The handler
        // keeps a reference to the entry, so the table has to outlive the form.
        auto *field = findChild<QLineEdit *>(QLatin1String(folder.field));
        auto *button = findChild<QPushButton *>(QLatin1String(folder.button));
        connect(button, &QPushButton::clicked, this,
                [this, field, &folder] { chooseFolder(field, folder.chooserTitle); });
    }
    connect(Button3, &QPushButton::clicked, this, &TConfigur::WriteSettings);
    connect(Button4, &QPushButton::clicked, this, &QWidget::close);
}

void TConfigur::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the form again after it was hidden keeps what the operator has entered.
    if (m_settingsRead)
        return;
    // Set before the reading, because ReadSettings() can put up an error message, and a show event
    // that arrives meanwhile must not start a second reading.
    m_settingsRead = true;
    ReadSettings();
}

bool TConfigur::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DayRp && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Only a move to another control of the form counts as leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DayRpExit();
    }
    // The event is passed on, since the field itself must also handle losing the focus.
    return QWidget::eventFilter(watched, event);
}

void TConfigur::ReadSettings()
{
    // The order matters: the language comes first because captions and error messages use it, and
    // the alarm codes come last because they are parsed from the label that showSettings() fills
    // and may raise a message.
    m_language = languageOf(format::countryCode());
    showSettings(readSettings(settingsFile()));
    setLanguageTexts();
    showAlarmCodes();
}

void TConfigur::showSettings(const Settings &s)
{
    PathTV->setText(s.Base_Path);
    PathRez->setText(s.Base_Rez);
    PathH->setText(s.tembrinlib);
    PathArc->setText(s.Arch_Path);
    PathDBF->setText(s.Dbf_Path);
    Name_F->setText(s.Name_F);
    DayRp->setText(s.DayReport);
    // A missing value is shown as 0. setText() also clears the field's modified flag, which
    // settingsOnForm() uses to tell typed values from displayed ones.
    Kontr->setText(QString::number(s.Control_Rasx.value_or(0)));
    Panel4->setVisible(s.panCS);
    // Must be set before the check boxes below, whose toggled signals already run the enabling
    // rules.
    m_workstation = s.workstation;
    CheckTembrin->setChecked(s.TembrinFiles);
    CheckRasx->setChecked(s.Koeff);
    CheckAv->setChecked(s.AvVm);
    CheckAv1->setChecked(s.Av1);
    Checkm3->setChecked(s.m3);
    CheckTSG->setChecked(s.Tsg);
    CheckSutAvar->setChecked(s.SutAv);
    CheckText->setChecked(s.TextFile);
    NetWork->setChecked(s.NetWork);
    CheckRez->setChecked(s.Reserv);
    CheckDBF->setChecked(s.DBF);
    KontrAv->setText(s.Control_Avar);
    const KindBoxes kinds = parseDbfTypes(s.DBF_Types);
    for (std::size_t i = 0; i < kinds.size(); ++i)
        m_kindBoxes[i]->setChecked(kinds[i]);
    // Needed although the switches trigger the rules: setChecked() signals only a change, so if
    // all three stay unticked nothing would have applied m_workstation or hidden the list of
    // kinds.
    applyEnablingRules();
}

// A list that is partly not numbers still ticks the codes that are; the operator
// learns of the first item that is not.
void TConfigur::showAlarmCodes()
{
    const AlarmCodes codes = parseControlAvar(KontrAv->text());
    for (std::size_t i = 0; i < codes.ticked.size(); ++i)
        m_alarmBoxes[i]->setChecked(codes.ticked[i]);
    if (!codes.badItems.isEmpty())
        showError(conversionMessage(codes.badItems.front()));
}

// Collects the controls into a fresh Settings. workstation and panCS are not among the collected
// values and keep the defaults of the type.
Settings TConfigur::settingsOnForm() const
{
    Settings s;
    s.Base_Path = PathTV->text();
    s.Base_Rez = PathRez->text();
    s.tembrinlib = PathH->text();
    s.Arch_Path = PathArc->text();
    s.Dbf_Path = PathDBF->text();
    s.Name_F = Name_F->text();
    s.DayReport = DayRp->text();
    // Control_Rasx stays empty unless the operator edited the field, so a 0 shown for a missing
    // value is not passed on as a real 0. An edited field left blank does give 0, as toInt()
    // returns that for empty text.
    if (Kontr->isModified())
        s.Control_Rasx = Kontr->text().trimmed().toInt();
    s.TembrinFiles = CheckTembrin->isChecked();
    s.Reserv = CheckRez->isChecked();
    s.DBF = CheckDBF->isChecked();
    s.Koeff = CheckRasx->isChecked();
    s.AvVm = CheckAv->isChecked();
    s.Av1 = CheckAv1->isChecked();
    s.Tsg = CheckTSG->isChecked();
    s.SutAv = CheckSutAvar->isChecked();
    s.TextFile = CheckText->isChecked();
    s.m3 = Checkm3->isChecked();
    s.NetWork = NetWork->isChecked();
    AlarmBoxes alarms{};
    for (std::size_t i = 0; i < alarms.size(); ++i)
        alarms[i] = m_alarmBoxes[i]->isChecked();
    // The list is composed from the ticks alone; text from the file that showAlarmCodes() could
    // not parse is not carried over.
    s.Control_Avar = controlAvarText(alarms);
    KindBoxes kinds{};
    for (std::size_t i = 0; i < kinds.size(); ++i)
        kinds[i] = m_kindBoxes[i]->isChecked();
    s.DBF_Types = dbfTypesText(kinds);
    return s;
}

void TConfigur::setLanguageTexts()
{
    // Runs once in the constructor and again after the reading, when m_language is known, so it
    // must be repeatable and touch nothing but texts.
    setWindowTitle(inLanguage(kFormCaption, m_language));
    for (const ComponentText &component : kComponentTexts)
        setCaption(findChild<QWidget *>(QLatin1String(component.component)), inLanguage(component.text, m_language));
    for (std::size_t i = 0; i < kAlarmBoxes.size(); ++i)
        m_alarmBoxes[i]->setText(inLanguage(kAlarmBoxes[i].caption, m_language));
    for (std::size_t i = 0; i < kKindBoxes.size(); ++i)
        m_kindBoxes[i]->setText(inLanguage(kKindBoxes[i].caption, m_language));
}

// On a client workstation the folders and copies belong to the dispatch computer.
void TConfigur::applyEnablingRules()
{
    // Every rule is evaluated on each call, whichever switch changed, so the result does not
    // depend on the order of clicks.
    const bool open = !m_workstation;
    enable({CheckTembrin, PathArc, Button6, CheckRez, Label12, CheckDBF, Label13, Kontr, KontrAv}, open);
    // A folder field is open only while its switch is on.
    enable({PathH, Button5}, open && CheckTembrin->isChecked());
    // Both conditions count: on a workstation with CheckRez ticked, PathRez still stays disabled.
    enable({PathRez, Button7}, open && CheckRez->isChecked());
    enable({PathDBF, Button8}, open && CheckDBF->isChecked());
    // The visibility follows the tick alone, so a workstation with DBF switched on still shows its
    // kinds.
    PanVibor->setVisible(CheckDBF->isChecked());
}

void TConfigur::DayRpExit()
{
    const QString typed = DayRp->text();
    const std::optional<int> day = reportDay(typed);
    if (!day) {
        // "Принять" and "Отказ" have their own answer to a bad day.
        QWidget *next = QApplication::focusWidget();
        // During the loss of focus, focusWidget() is already the control that receives it. Without
        // this test a click on Button3 would report the same text twice, here and again in
        // WriteSettings(), and Button4 would complain about a day that is about to be discarded.
        if (next != Button3 && next != Button4)
            showError(conversionMessage(typed));
        return;
    }
    // Only a day that reads as 31 but is written differently is replaced; "31" with spaces around
    // it and all other valid days stay as typed.
    if (*day == kLastDay && typed.trimmed() != QString::number(kLastDay))
        DayRp->setText(QString::number(kLastDay));
}

void TConfigur::WriteSettings()
{
    const tarvenix::Tarvenix file = settingsFile();
    // Both failures leave the form open with its entries, so the operator can correct them or try
    // again.
    switch (writeSettings(file, settingsOnForm())) {
    case SaveResult::BadDay:
        showError(conversionMessage(DayRp->text()));
        // Puts the operator back in the field with the bad text selected, ready to be typed over.
        DayRp->setFocus();
        DayRp->selectAll();
        return;
    case SaveResult::NotWritten:
        showError(writeFailedMessage(file.path()));
        return;
    case SaveResult::Saved:
        // The notice goes out only after a successful save, and after the form has been told to
        // close.
        close();
        notifySettingsChanged();
        return;
    }
}

void TConfigur::chooseFolder(QLineEdit *field, const Text &title)
{
    // A cancelled choice returns an empty string, and the field then keeps its path.
    const QString folder = QFileDialog::getExistingDirectory(this, inLanguage(title, m_language));
    if (!folder.isEmpty())
        field->setText(folder);
}

UiLanguage TConfigur::textLanguage() const
{
    // The message box gets one of two languages: whatever is not Ukrainian becomes Russian, while
    // the form's own captions use m_language directly.
    return m_language == UiLanguage::Ukrainian ? UiLanguage::Ukrainian : UiLanguage::Russian;
}

void TConfigur::showError(const QString &text)
{
    ui::messageBox(this, text, QString::fromUtf16(kApplicationTitle), ui::MB_OK | ui::MB_ICONERROR, textLanguage());
}

} // namespace qm::configurator
