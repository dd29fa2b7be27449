/*
 * Shows the settings of one flow computer in a modal dialog and writes them to the configuration
 * once they pass the checks and the operator agrees. The build functions create the controls,
 * named after their ids, and display() then fills them from a settings structure. entered() reads
 * the form back into the same kind of structure, which feeds the rules for showing and enabling
 * fields as well as the save. Controls are looked up by id at each use, so they must all be built
 * before the first display().
 */
#include "confeditor/ui/flowcomputerdialog.h"

#include "confeditor/flowcomputerrules.h"
#include "confeditor/flowcomputersave.h"
#include "confeditor/flowcomputertexts.h"
#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr int kNumberWidth = 70;
constexpr int kTextWidth = 200;
constexpr int kFileWidth = 260;
// Limit for the name and the organisation. QLineEdit also cuts text set by the program, so a
// longer stored value appears, and is read back by entered(), with its first 127 characters only.
constexpr int kTextChars = 127;

// The settings hold the index of the chosen row, not its text, so the order of these texts must
// agree with the meaning of the stored numbers.
template <std::size_t N> QStringList rowsOf(const std::array<const char16_t *, N> &texts)
{
    QStringList rows;
    for (const char16_t *row : texts)
        rows.append(QString::fromUtf16(row));
    return rows;
}

// Both ends are included. A list that starts at 0 has each number at its own index, while one that
// starts at 1 has number 1 at index 0, so there the row kept in the settings is one less than the
// number shown.
QStringList numberRows(int first, int last)
{
    QStringList rows;
    for (int n = first; n <= last; ++n)
        rows.append(QString::number(n));
    return rows;
}

// Keeps the order of kBaudRates, because baudRateChosen() passes the bare row index on to find the
// matching delay.
QStringList baudRateRows()
{
    QStringList rows;
    for (const int baud : kBaudRates)
        rows.append(QString::number(baud));
    return rows;
}

QLabel *label(const char16_t *text, QWidget *parent)
{
    return new QLabel(QString::fromUtf16(text), parent);
}

// The node and port lists also take typed text, which never becomes a row.
void takesTypedText(QComboBox *list)
{
    list->setEditable(true);
    list->setInsertPolicy(QComboBox::NoInsert);
}

// Text that matches no row gives index -1, which leaves the list without a current row; the text
// itself then goes into the edit part. The order matters, since changing the current row also
// replaces the edit text.
void showListText(QComboBox *list, const QString &text)
{
    list->setCurrentIndex(list->findText(text));
    list->setEditText(text);
}

} // namespace

// Searches all descendants of the dialog by name and type, and gives null when either does not
// match. The callers use the result unchecked, so the type asked for must be the one that the
// build function created for that id, or a base of it.
template <typename Control> Control *FlowComputerDialog::control(int id) const
{
    return findChild<Control *>(controlName(id));
}

FlowComputerDialog::FlowComputerDialog(ombrel::Ombrel ini, int number, QWidget *parent)
    : QDialog(parent), ini_(std::move(ini)), number_(number)
{
    setWindowTitle(QString::fromUtf16(text::FlowComputerCaption));
    auto *top = new QHBoxLayout;
    top->addWidget(buildIdentity(), 0, Qt::AlignTop);
    top->addWidget(buildLink(), 0, Qt::AlignTop);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildAnalyserFiles(), 0, Qt::AlignTop);
    bottom->addWidget(buildChromatograph(), 0, Qt::AlignTop);
    bottom->addStretch();
    bottom->addWidget(buildArchiveStart(), 0, Qt::AlignTop);

    auto *ok = new QPushButton(QString::fromUtf16(text::Ok), this);
    setControlId(ok, 1);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QString::fromUtf16(text::Cancel), this);
    setControlId(cancel, 2);
    connect(ok, &QPushButton::clicked, this, &FlowComputerDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &FlowComputerDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buildRuns());
    layout->addLayout(bottom);
    layout->addLayout(buttons);
    // Keeps the window at the size its layout asks for, so it grows and shrinks as applyRules()
    // shows and hides fields, and the operator cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Comes after all the build calls, because display() and the rules it runs at its end reach
    // for controls from every part of the form.
    display(loadFlowComputer(ini_, number_));
    control<QLineEdit>(fc::Name)->setFocus();
}

// The caption goes into `column`, the field into the next one across `span` columns, and a unit
// into column + 2. The RTS delay at column 2 thus has its caption in 2, its field in 3 and its
// unit in 4. A unit therefore fits only beside a field of span 1; the name, with span 3 from
// column 0, covers columns 1 to 3.
QLineEdit *FlowComputerDialog::addEdit(QGridLayout *grid, int row, int column, int id, const char16_t *caption,
                                       const char16_t *unit, int span)
{
    // The grid must already be installed on its box, since the box found here becomes the parent
    // of the new widgets.
    QWidget *parent = grid->parentWidget();
    auto *edit = new QLineEdit(parent);
    setControlId(edit, id);
    edit->setFixedWidth(span == 1 ? kNumberWidth : kTextWidth);
    QLabel *name = label(caption, parent);
    name->setBuddy(edit);
    grid->addWidget(name, row, column);
    grid->addWidget(edit, row, column + 1, 1, span);
    // The caption is registered before any unit, so it is the first companion of its id;
    // buildLink() relies on that to find the port's caption.
    follow(id, name);
    if (unit) {
        QLabel *units = label(unit, parent);
        grid->addWidget(units, row, column + 2);
        follow(id, units);
    }
    return edit;
}

QComboBox *FlowComputerDialog::addList(QGridLayout *grid, int row, int column, int id, const char16_t *caption,
                                       const QStringList &rows, int span)
{
    QWidget *parent = grid->parentWidget();
    auto *list = new QComboBox(parent);
    setControlId(list, id);
    list->addItems(rows);
    list->setMaxVisibleItems(16);
    // Connected only after the rows are in. Adding rows to an empty list makes the first one
    // current and sends this signal, and applyRules() would then run on a half-built form and look
    // up controls that do not exist yet.
    connect(list, &QComboBox::currentIndexChanged, this, &FlowComputerDialog::applyRules);
    QLabel *name = label(caption, parent);
    name->setBuddy(list);
    grid->addWidget(name, row, column);
    grid->addWidget(list, row, column + 1, 1, span);
    follow(id, name);
    return list;
}

// Records a widget that is to be shown, hidden, enabled and disabled together with the control
// `id`. One id can have several companions, such as a caption, a unit or a whole group box.
void FlowComputerDialog::follow(int id, QWidget *companion)
{
    companions_[id].append(companion);
}

QWidget *FlowComputerDialog::buildIdentity()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *callingIn = new QCheckBox(QString::fromUtf16(text::CallingInLabel), box);
    setControlId(callingIn, fc::CallingIn);
    // clicked comes only from the operator, not from setChecked(). With toggled, the setChecked()
    // in display() would call callingInChanged(), which itself calls display().
    connect(callingIn, &QCheckBox::clicked, this, &FlowComputerDialog::callingInChanged);
    grid->addWidget(callingIn, 0, 0, 1, 2);
    addEdit(grid, 1, 0, fc::SerialNumber, text::SerialNumberLabel)->setFixedWidth(kTextWidth / 2);
    addList(grid, 1, 2, fc::CallingInType, text::CallingInTypeLabel, rowsOf(text::CallingInTypeRows));
    addEdit(grid, 2, 0, fc::Address, text::AddressLabel);
    // Rows run from 0 to kNodes - 1, which makes kNodes rows; display() and entered() exchange the
    // text of this list, not its row, so that a typed node survives.
    takesTypedText(addList(grid, 2, 2, fc::Node, text::NodeLabel, numberRows(0, kNodes - 1)));
    addEdit(grid, 3, 0, fc::Name, text::ComputerNameLabel, nullptr, 3)->setMaxLength(kTextChars);
    addList(grid, 4, 0, fc::Type, text::TypeLabel, rowsOf(text::TypeRows));
    addList(grid, 4, 2, fc::Preamble, text::PreambleLabel, numberRows(0, kPreambles - 1));

    // Passwords and access codes are never shown in clear.
    QLineEdit *password = addEdit(grid, 5, 0, fc::Password, text::PasswordLabel);
    password->setEchoMode(QLineEdit::Password);
    password->setFixedWidth(kTextWidth / 2);
    auto *accessNeeded = new QCheckBox(QString::fromUtf16(text::AccessCodeNeededLabel), box);
    setControlId(accessNeeded, fc::AccessCodeNeeded);
    // toggled also fires when display() sets the box; the showing_ flag makes applyRules() ignore
    // it then.
    connect(accessNeeded, &QCheckBox::toggled, this, &FlowComputerDialog::applyRules);
    grid->addWidget(accessNeeded, 6, 0, 1, 2);
    addEdit(grid, 6, 2, fc::AccessCode, text::AccessCodeLabel)->setEchoMode(QLineEdit::Password);

    addEdit(grid, 7, 0, fc::Organisation, text::OrganisationLabel, nullptr, 3)->setMaxLength(kTextChars);
    addEdit(grid, 8, 0, fc::Accumulation, text::AccumulationLabel);
    grid->setRowStretch(9, 1);
    return box;
}

// The modem, adapter, radio and TCP/IP fields have rows of their own in one grid. Nothing here
// decides which of them fit the chosen kind of link; that is left to applyRules().
QWidget *FlowComputerDialog::buildLink()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    addList(grid, 0, 0, fc::LinkKind, text::LinkKindLabel, rowsOf(text::LinkKindRows), 3);
    takesTypedText(addList(grid, 1, 0, fc::Port, text::ComPortLabel, numberRows(1, kComPorts)));
    // Kept because applyRules() changes this caption between the COM port and the site number. It
    // must follow the addList() call above, which registers the caption; before it the port has no
    // companions and first() would have nothing to return.
    portLabel_ = qobject_cast<QLabel *>(companions_[fc::Port].first());
    addList(grid, 1, 2, fc::Rtu, text::RtuLabel, numberRows(1, kRtuAddresses));
    QComboBox *baudRate = addList(grid, 2, 0, fc::BaudRate, text::BaudRateLabel, baudRateRows());
    // activated is sent only when the operator picks a row. Showing a stored baud rate through
    // setCurrentIndex() therefore leaves the stored RTS delay alone.
    connect(baudRate, &QComboBox::activated, this, &FlowComputerDialog::baudRateChosen);
    addList(grid, 3, 0, fc::Interface, text::InterfaceLabel, rowsOf(text::InterfaceRows));
    addEdit(grid, 3, 2, fc::RtsDelay, text::RtsDelayLabel, text::MsUnit);
    addEdit(grid, 4, 0, fc::ReplyTime, text::ReplyTimeLabel, text::ReplyTimeUnit);
    addEdit(grid, 5, 0, fc::ReplyGap, text::ReplyGapLabel, text::ReplyGapUnit);
    addEdit(grid, 6, 0, fc::Repetitions, text::RepetitionsLabel, text::RepetitionsUnit);

    addEdit(grid, 7, 0, fc::ModemString, text::ModemStringLabel, nullptr, 3);
    addEdit(grid, 8, 0, fc::DialCommand, text::DialCommandLabel, nullptr, 3);
    addEdit(grid, 9, 0, fc::ConnectionWait, text::ConnectionWaitLabel);
    addEdit(grid, 10, 0, fc::DialRepetitions, text::DialRepetitionsLabel);

    addList(grid, 11, 0, fc::Line, text::LineLabel, numberRows(1, kLines));
    addList(grid, 12, 0, fc::AdapterSpeed, text::AdapterSpeedLabel, rowsOf(text::AdapterSpeedRows));
    addEdit(grid, 13, 0, fc::TransmitLevel, text::TransmitLevelLabel);
    addEdit(grid, 14, 0, fc::ReceiveLevel, text::ReceiveLevelLabel);

    addEdit(grid, 15, 0, fc::RadioAddress, text::RadioAddressLabel)->setFixedWidth(kTextWidth / 2);
    auto *radio = new QGroupBox(QString::fromUtf16(text::RadioModemGroup), box);
    auto *bits = new QHBoxLayout(radio);
    // The two buttons exclude each other because they share the group box as parent, so they need
    // no QButtonGroup.
    for (const auto &[id, caption] :
         {std::pair{fc::SevenBit, text::SevenBits}, std::pair{fc::EightBit, text::EightBits}}) {
        auto *button = new QRadioButton(QString::fromUtf16(caption), radio);
        setControlId(button, id);
        bits->addWidget(button);
    }
    grid->addWidget(radio, 16, 0, 1, 4);
    // The box with both buttons follows the state of the seven-bit button: hiding or disabling the
    // box does the same to everything inside it.
    follow(fc::SevenBit, radio);

    addEdit(grid, 17, 0, fc::IpAddress, text::IpAddressLabel)->setFixedWidth(kTextWidth / 2);
    addEdit(grid, 18, 0, fc::TcpPort, text::TcpPortLabel);
    grid->setRowStretch(19, 1);
    return box;
}

QWidget *FlowComputerDialog::buildRuns()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    addList(grid, 0, 0, fc::RunCount, text::RunCountLabel, numberRows(1, kRuns));
    const std::pair<int, const char16_t *> options[] = {
        {fc::Ktr3, text::Ktr3Label}, {fc::GasBlend, text::GasBlendLabel}, {fc::Analyser, text::AnalyserLabel}};
    // The run count's caption and list take columns 0 and 1, so the three check boxes stand in
    // columns 2, 3 and 4.
    int column = 2;
    for (const auto &[id, caption] : options) {
        auto *check = new QCheckBox(QString::fromUtf16(caption), box);
        setControlId(check, id);
        connect(check, &QCheckBox::toggled, this, &FlowComputerDialog::applyRules);
        grid->addWidget(check, 0, column++);
    }

    const char16_t *headers[] = {text::RunNameHeader, text::CompositionHeader, text::PressureHeader,
                                 text::MediumHeader,  text::MeterHeader,       text::MeterTypeHeader};
    column = 0;
    for (const char16_t *header : headers) {
        QLabel *caption = label(header, box);
        grid->addWidget(caption, 1, column++);
        // All the column headers hang on the name field of the first run, and so appear and
        // disappear with it.
        follow(fc::runName(1), caption);
    }
    // The compositions are read once, while the form is built, and every run's list gets the same
    // rows.
    const QList<CompositionRow> compositions = compositionRows(ini_.snapshot());
    for (int k = 1; k <= kRuns; ++k) {
        auto *name = new QLineEdit(box);
        setControlId(name, fc::runName(k));
        auto *composition = new QComboBox(box);
        setControlId(composition, fc::composition(k));
        // The value travels with the row as its data, and display() and entered() use that instead
        // of the index, so a composition keeps its identity wherever it stands in the list.
        for (const CompositionRow &row : compositions)
            composition->addItem(row.name, row.value);
        auto *pressure = new QComboBox(box);
        setControlId(pressure, fc::pressure(k));
        pressure->addItems(rowsOf(text::PressureRows));
        auto *medium = new QComboBox(box);
        setControlId(medium, fc::medium(k));
        medium->addItems(rowsOf(text::MediumRows));
        auto *meter = new QCheckBox(box);
        setControlId(meter, fc::meter(k));
        connect(meter, &QCheckBox::toggled, this, &FlowComputerDialog::applyRules);
        auto *meterType = new QLineEdit(box);
        setControlId(meterType, fc::meterType(k));
        column = 0;
        // Row 0 holds the run count and row 1 the headers, so run k lies in row k + 1: run 1 in
        // row 2. The order of the fields must match the order of the headers.
        for (QWidget *field : std::initializer_list<QWidget *>{name, composition, pressure, medium, meter, meterType})
            grid->addWidget(field, k + 1, column++);
    }
    // After a run's six fields in columns 0 to 5 `column` is 6, an empty column that takes up the
    // spare width and keeps the fields together on the left.
    grid->setColumnStretch(column, 1);
    return box;
}

QWidget *FlowComputerDialog::buildAnalyserFiles()
{
    auto *group = new QGroupBox(QString::fromUtf16(text::AnalyserGroup), this);
    auto *grid = new QGridLayout(group);
    for (int k = 1; k <= kRuns; ++k) {
        // Runs count from 1, but grid rows and the label array from 0, hence k - 1. The field has
        // no unit, which leaves column 2 free for the browse button.
        QLineEdit *file = addEdit(grid, k - 1, 0, fc::reportFile(k), text::ReportFileLabels[std::size_t(k - 1)]);
        file->setFixedWidth(kFileWidth);
        auto *browse = new QPushButton(QString::fromUtf16(text::BrowseButton), group);
        setControlId(browse, fc::browse(k));
        // Push buttons in a dialog are auto-default, so a focused one would take over the Enter
        // key; without this OK would not stay the default button.
        browse->setAutoDefault(false);
        // k is captured by value, because the loop variable is gone by the time the button is
        // clicked.
        connect(browse, &QPushButton::clicked, this, [this, k] { chooseReportFile(k); });
        grid->addWidget(browse, k - 1, 2);
    }
    // The state of the first run's file field also governs the whole group, with the files and
    // buttons of the other runs.
    follow(fc::reportFile(1), group);
    return group;
}

QWidget *FlowComputerDialog::buildChromatograph()
{
    auto *box = new QWidget(this);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    addList(grid, 0, 0, fc::ChromModel, text::ChromModelLabel, rowsOf(text::ChromModelRows));
    addList(grid, 1, 0, fc::ConcentrationUnit, text::ConcentrationUnitLabel, rowsOf(text::ConcentrationUnitRows));
    addList(grid, 2, 0, fc::HeatUnit, text::HeatUnitLabel, rowsOf(text::HeatUnitRows));
    addList(grid, 3, 0, fc::Calculation, text::CalculationLabel, rowsOf(text::CalculationRows));
    addList(grid, 4, 0, fc::ReportForm, text::ReportFormLabel, rowsOf(text::ReportFormRows));
    return box;
}

QWidget *FlowComputerDialog::buildArchiveStart()
{
    auto *group = new QGroupBox(QString::fromUtf16(text::ArchiveStartGroup), this);
    auto *grid = new QGridLayout(group);
    auto *modes = new QButtonGroup(group);
    // The position in this array is also the number kept in archiveStart: 0, 1 or 2. display() has
    // the same order in its own array and entered() turns the buttons back into these numbers, so
    // the three places must change together.
    const std::pair<int, const char16_t *> choices[] = {{fc::FromFirstRecord, text::FromFirstRecord},
                                                        {fc::FromConfigDate, text::FromConfigDate},
                                                        {fc::FromGivenDepth, text::FromGivenDepth}};
    int mode = 0;
    for (const auto &[id, caption] : choices) {
        auto *button = new QRadioButton(QString::fromUtf16(caption), group);
        setControlId(button, id);
        modes->addButton(button, mode);
        grid->addWidget(button, mode++, 0, 1, 4);
    }
    // A change of choice sends this twice, for the button going off and for the one coming on. The
    // second run of the rules only repeats their result.
    connect(modes, &QButtonGroup::idToggled, this, &FlowComputerDialog::applyRules);
    QLabel *pollStart = label(text::PollStartLabel, group);
    grid->addWidget(pollStart, 3, 0, 1, 4);
    follow(fc::Month, pollStart);
    addEdit(grid, 4, 0, fc::Month, text::MonthLabel);
    addEdit(grid, 5, 0, fc::Year, text::YearLabel);
    return group;
}

// Fills the whole form from `s`. The setters below send the signals that are tied to applyRules(),
// which would read a mixture of old and new values; showing_ holds it back until everything is in
// place, and it then runs once.
void FlowComputerDialog::display(const FlowComputerSettings &s)
{
    showing_ = true;
    control<QCheckBox>(fc::CallingIn)->setChecked(s.callingIn);
    control<QLineEdit>(fc::SerialNumber)->setText(s.serialNumber);
    control<QComboBox>(fc::CallingInType)->setCurrentIndex(s.callingInType);
    control<QLineEdit>(fc::Address)->setText(s.address);
    showListText(control<QComboBox>(fc::Node), s.node);
    control<QLineEdit>(fc::Name)->setText(s.name);
    control<QComboBox>(fc::Type)->setCurrentIndex(s.type);
    // These lists exchange plain row indexes with the settings. An index of -1 leaves a list
    // without a choice, and entered() reads -1 back.
    const std::pair<int, int> rows[] = {{fc::ChromModel, s.chromModel},    {fc::ConcentrationUnit, s.concentrationUnit},
                                        {fc::HeatUnit, s.heatUnit},        {fc::Calculation, s.calculation},
                                        {fc::ReportForm, s.reportForm},    {fc::Interface, s.interface},
                                        {fc::RunCount, s.runCount},        {fc::LinkKind, s.link},
                                        {fc::Preamble, s.preamble},        {fc::Rtu, s.rtu},
                                        {fc::BaudRate, s.baudRate},        {fc::Line, s.line},
                                        {fc::AdapterSpeed, s.adapterSpeed}};
    for (const auto &[id, row] : rows)
        control<QComboBox>(id)->setCurrentIndex(row);
    const std::pair<int, bool> ticks[] = {{fc::Analyser, s.analyser},
                                          {fc::Ktr3, s.ktr3},
                                          {fc::GasBlend, s.gasBlend},
                                          {fc::AccessCodeNeeded, s.accessCodeNeeded}};
    for (const auto &[id, ticked] : ticks)
        control<QCheckBox>(id)->setChecked(ticked);
    // The pairs refer to the strings in `s` without copying them, so the table may be used only
    // while `s` exists.
    const std::pair<int, const QString &> texts[] = {{fc::Month, s.month},
                                                     {fc::Year, s.year},
                                                     {fc::Accumulation, s.accumulation},
                                                     {fc::RtsDelay, s.rtsDelay},
                                                     {fc::Password, s.password},
                                                     {fc::AccessCode, s.accessCode},
                                                     {fc::ReplyTime, s.replyTime},
                                                     {fc::ReplyGap, s.replyGap},
                                                     {fc::Repetitions, s.repetitions},
                                                     {fc::ModemString, s.modemString},
                                                     {fc::DialCommand, s.dialCommand},
                                                     {fc::ConnectionWait, s.connectionWait},
                                                     {fc::DialRepetitions, s.dialRepetitions},
                                                     {fc::TransmitLevel, s.transmitLevel},
                                                     {fc::ReceiveLevel, s.receiveLevel},
                                                     {fc::RadioAddress, s.radioAddress},
                                                     {fc::IpAddress, s.ipAddress},
                                                     {fc::TcpPort, s.tcpPort},
                                                     {fc::Organisation, s.organisation}};
    for (const auto &[id, text] : texts)
        control<QLineEdit>(id)->setText(text);
    showListText(control<QComboBox>(fc::Port), s.port);
    control<QRadioButton>(s.eightBit ? fc::EightBit : fc::SevenBit)->setChecked(true);
    const int modes[] = {fc::FromFirstRecord, fc::FromConfigDate, fc::FromGivenDepth};
    // archiveStart indexes the array directly and must be 0, 1 or 2.
    control<QRadioButton>(modes[s.archiveStart])->setChecked(true);
    for (int k = 1; k <= kRuns; ++k) {
        const RunSettings &run = s.run(k);
        control<QLineEdit>(fc::runName(k))->setText(run.name);
        auto *composition = control<QComboBox>(fc::composition(k));
        // findData() gives -1 for a composition that is not in the list, and max() turns this into
        // row 0. Such a run shows the first composition, and entered() then returns the value of
        // that one.
        composition->setCurrentIndex(std::max(0, int(composition->findData(run.composition))));
        control<QComboBox>(fc::pressure(k))->setCurrentIndex(run.pressure);
        control<QComboBox>(fc::medium(k))->setCurrentIndex(run.medium);
        control<QCheckBox>(fc::meter(k))->setChecked(run.meter);
        control<QLineEdit>(fc::meterType(k))->setText(run.meterType);
        control<QLineEdit>(fc::reportFile(k))->setText(run.reportFile);
    }
    // Must be cleared before the call below, which would otherwise return at once and leave the
    // fields in their former states.
    showing_ = false;
    applyRules();
}

// The reverse of display(), covering the same fields; a setting handled in only one of the two
// would be lost on the way through the form. Hidden and disabled controls are read as well, so
// what was typed in them stays in the settings when another choice hides them.
FlowComputerSettings FlowComputerDialog::entered() const
{
    FlowComputerSettings s;
    s.callingIn = control<QCheckBox>(fc::CallingIn)->isChecked();
    s.serialNumber = control<QLineEdit>(fc::SerialNumber)->text();
    s.callingInType = control<QComboBox>(fc::CallingInType)->currentIndex();
    s.address = control<QLineEdit>(fc::Address)->text();
    s.node = control<QComboBox>(fc::Node)->currentText();
    s.name = control<QLineEdit>(fc::Name)->text();
    s.type = control<QComboBox>(fc::Type)->currentIndex();
    // The pointers lead into the local `s`, so the loops write straight into the result.
    const std::pair<int, int *> rows[] = {
        {fc::ChromModel, &s.chromModel},    {fc::ConcentrationUnit, &s.concentrationUnit},
        {fc::HeatUnit, &s.heatUnit},        {fc::Calculation, &s.calculation},
        {fc::ReportForm, &s.reportForm},    {fc::Interface, &s.interface},
        {fc::RunCount, &s.runCount},        {fc::LinkKind, &s.link},
        {fc::Preamble, &s.preamble},        {fc::Rtu, &s.rtu},
        {fc::BaudRate, &s.baudRate},        {fc::Line, &s.line},
        {fc::AdapterSpeed, &s.adapterSpeed}};
    for (const auto &[id, row] : rows)
        *row = control<QComboBox>(id)->currentIndex();
    const std::pair<int, bool *> ticks[] = {{fc::Analyser, &s.analyser},
                                            {fc::Ktr3, &s.ktr3},
                                            {fc::GasBlend, &s.gasBlend},
                                            {fc::AccessCodeNeeded, &s.accessCodeNeeded}};
    for (const auto &[id, ticked] : ticks)
        *ticked = control<QCheckBox>(id)->isChecked();
    const std::pair<int, QString *> texts[] = {{fc::Month, &s.month},
                                               {fc::Year, &s.year},
                                               {fc::Accumulation, &s.accumulation},
                                               {fc::RtsDelay, &s.rtsDelay},
                                               {fc::Password, &s.password},
                                               {fc::AccessCode, &s.accessCode},
                                               {fc::ReplyTime, &s.replyTime},
                                               {fc::ReplyGap, &s.replyGap},
                                               {fc::Repetitions, &s.repetitions},
                                               {fc::ModemString, &s.modemString},
                                               {fc::DialCommand, &s.dialCommand},
                                               {fc::ConnectionWait, &s.connectionWait},
                                               {fc::DialRepetitions, &s.dialRepetitions},
                                               {fc::TransmitLevel, &s.transmitLevel},
                                               {fc::ReceiveLevel, &s.receiveLevel},
                                               {fc::RadioAddress, &s.radioAddress},
                                               {fc::IpAddress, &s.ipAddress},
                                               {fc::TcpPort, &s.tcpPort},
                                               {fc::Organisation, &s.organisation}};
    for (const auto &[id, text] : texts)
        *text = control<QLineEdit>(id)->text();
    s.port = control<QComboBox>(fc::Port)->currentText();
    s.eightBit = control<QRadioButton>(fc::EightBit)->isChecked();
    // With no button checked the result is 0, the first choice.
    s.archiveStart = control<QRadioButton>(fc::FromGivenDepth)->isChecked()   ? 2
                     : control<QRadioButton>(fc::FromConfigDate)->isChecked() ? 1
                                                                              : 0;
    for (int k = 1; k <= kRuns; ++k) {
        RunSettings &run = s.run(k);
        run.name = control<QLineEdit>(fc::runName(k))->text();
        // A list without a current row has no data, and toInt() then gives 0.
        run.composition = control<QComboBox>(fc::composition(k))->currentData().toInt();
        run.pressure = control<QComboBox>(fc::pressure(k))->currentIndex();
        run.medium = control<QComboBox>(fc::medium(k))->currentIndex();
        run.meter = control<QCheckBox>(fc::meter(k))->isChecked();
        run.meterType = control<QLineEdit>(fc::meterType(k))->text();
        run.reportFile = control<QLineEdit>(fc::reportFile(k))->text();
    }
    return s;
}

// Works out the state of the fields from the form as it stands now and applies it. Only
// visibility, enabling and one caption change here, not values, so the signals that lead to this
// method are not sent again.
void FlowComputerDialog::applyRules()
{
    if (showing_)
        return;
    const FlowComputerSettings s = entered();
    const FieldStates states = fieldStates(s);
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        // value() returns a copy, so putting the control itself in front does not add it to
        // companions_. Every id in the states must belong to a control that was built, as the loop
        // uses each pointer unchecked.
        QList<QWidget *> widgets = companions_.value(it.key());
        widgets.prepend(control<QWidget>(it.key()));
        for (QWidget *widget : widgets) {
            widget->setVisible(it->shown);
            widget->setEnabled(it->enabled);
        }
    }
    portLabel_->setText(QString::fromUtf16(portIsSiteNumber(s) ? text::SiteNumberLabel : text::ComPortLabel));
}

// Sends the whole form through the settings and back, because the switch may alter more than the
// box itself. Starting from entered() keeps the operator's unsaved entries, and display() ends by
// running the rules for the new state.
void FlowComputerDialog::callingInChanged(bool ticked)
{
    FlowComputerSettings s = entered();
    setCallingIn(s, ticked);
    display(s);
}

void FlowComputerDialog::baudRateChosen(int row)
{
    // Replaces whatever delay the field held, typed by hand or loaded; the operator can still
    // change it afterwards.
    control<QLineEdit>(fc::RtsDelay)->setText(rtsDelayForBaudRate(ini_, row));
}

void FlowComputerDialog::chooseReportFile(int k)
{
    QFileDialog dialog(this, QString::fromUtf16(text::ChromatographFileCaption));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf16(text::AllFilter));
    // Cancelling leaves the field as it was; the second test keeps first() from being called on an
    // empty list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    control<QLineEdit>(fc::reportFile(k))->setText(dialog.selectedFiles().first());
}

// The form is read once, so the values checked are the very ones written. The check comes before
// the question, so the operator is asked only about settings that can be saved. A refusal, a
// declined question or a failed write returns without QDialog::accept(), and the dialog stays open
// with its entries.
void FlowComputerDialog::accept()
{
    const FlowComputerSettings s = entered();
    if (const FlowComputerCheck refused = checkFlowComputer(ini_, number_, s)) {
        // A refusal without a caption of its own gets the common one from showRefusal().
        if (refused->caption.isEmpty())
            showRefusal(this, refused->refusal);
        else
            showRefusal(this, refused->refusal, refused->caption);
        return;
    }
    if (!confirmChange(this))
        return;
    if (writeFlowComputer(ini_, number_, s))
        QDialog::accept();
}

// True only when accept() has written the settings, since that is its one way to close the dialog
// as accepted; Cancel, Esc and the window's close button end in reject().
bool editFlowComputer(QWidget *owner, const ombrel::Ombrel &ini, int number)
{
    FlowComputerDialog dialog(ini, number, owner);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qm::confeditor
