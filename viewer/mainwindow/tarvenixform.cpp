/*
 * Builds and runs the viewer's main window: a tree of pipes or objects with a calendar on the
 * left, the value list, chart and grid on the right. The constructor makes the controls and menus
 * first, then reads the settings and the ident table into state_, which the methods share, and
 * opens the message endpoint last. Whatever may show a message box waits for FormActivate(),
 * queued by the first showEvent(). From then on work arrives through the timers and
 * handleMessage(), until closeEvent() writes the settings back once.
 */
#include "viewer/mainwindow/tarvenixform.h"

#include "viewer/core/nitident.h"
#include "viewer/reports/autoreports.h"

#include "common/captions.h"
#include "common/messages.h"
#include "platform/chart/chartview.h"
#include "platform/profile/textcheck.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/computername.h"
#include "viewer/core/languagetable.h"
#include "viewer/core/log.h"
#include "viewer/core/messageboxfeedback.h"
#include "viewer/core/nitident.h"
#include "viewer/core/objectfiles.h"
#include "viewer/core/requestfile.h"
#include "viewer/core/tableproblem.h"
#include "viewer/mainwindow/calendarfield.h"
#include "viewer/mainwindow/graphdisplay.h"
#include "viewer/mainwindow/perioddialogs.h"
#include "viewer/mainwindow/reportmenu.h"
#include "viewer/mainwindow/texts.h"
#include "viewer/mainwindow/valuelist.h"
#include "viewer/mainwindow/viewdisplay.h"
#include "viewer/views/storage.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

constexpr int kDefaultRefreshMs = 60000;
// Used for two timers, TimeReq and TimeReport, so a change here alters the pace of both.
constexpr int kRequestPollMs = 1000;

// The timer is returned stopped. applyMode() decides about Timer1 and TimeReq, and WMAutoReport()
// starts TimeReport once a job is queued.
QTimer *makeTimer(QObject *parent, const char *name, int interval)
{
    auto *timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(interval);
    return timer;
}

QRadioButton *radio(const QString &name, QWidget *parent)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(name);
    return button;
}

} // namespace

// The initialisers build on each other: databases_ needs options_ and ini_, and ombrel_ needs ini_
// and databases_. C++ initialises members in the order the class declares them, whatever the order
// here, so the declarations have to keep this sequence.
TTarvenix::TTarvenix(UiLanguage language, Options options, QWidget *parent)
    : QMainWindow(parent), options_(std::move(options)),
      ini_(tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer)),
      databases_(Databases::fromSettings(ini_.snapshot(), options_.typedTablePassword)),
      ombrel_(siteConfiguration(ini_.snapshot(), databases_.varpel))
{
    // An identifier passed in the options stays the caller's. Otherwise the window makes one, owns
    // it through ownIdentifier_ and puts a plain pointer to it into the options, so that later
    // code needs to look in one place only.
    if (!options_.identifier) {
        ownIdentifier_ = std::make_unique<NitIdent>(databases_.varpel, ombrel_);
        options_.identifier = ownIdentifier_.get();
    }
    selection_ = std::make_unique<PipeSelection>(state_, databases_.varpel, ombrel_, options_.identifier,
                                                 [this](const tables::Table *ident, const ombrel::Ombrel &ini) {
                                                     // The old row is dropped first, so a selection
                                                     // without an ident table leaves selectedIdent_ empty
                                                     // instead of describing the pipe selected before.
                                                     selectedIdent_.reset();
                                                     if (ident)
                                                         selectedIdent_ = std::make_unique<SelectedIdentRow>(
                                                             state_.pipe.CurPipeId, state_.context.IpServ,
                                                             adapter::currentIdentRow(*ident), ini);
                                                 });
    setObjectName(QStringLiteral("Tarvenix"));
    setWindowTitle(QString::fromUtf16(Caption::Viewer));
    state_.Language = language;
    state_.texts = InitLanguageTexts(language);
    // The timers are made ahead of the build steps because buildAutoReports() connects to
    // TimeReport.
    Timer1 = makeTimer(this, "Timer1", kDefaultRefreshMs);
    TimeReq = makeTimer(this, "TimeReq", kRequestPollMs);
    TimeReport = makeTimer(this, "TimeReport", kRequestPollMs);
    // Menus and controls have to exist before the settings are applied: captionChoices(),
    // applyMode() and applyListFont() write straight into them.
    menus_ = std::make_unique<MainMenus>(this);
    buildControls();
    buildTreeEditor();
    buildViewSelection();
    buildListViews();
    buildLiveWindows();
    buildHistoryViews();
    buildNodeReports();
    buildGraph();
    buildRequests();
    buildSettingsHandlers();
    buildArchiveMenu();
    buildFileWindows();
    buildAutoReports();
    buildReportCommand();

    // A run that ended without closing leaves its graph table behind.
    removePrivateGraphTable(databases_.work);
    // Read before applyMode(), applyListFont() and openObjectsFile(), which take the mode, the
    // list's look and the folders from state_.
    state_.settings = readStartSettings(ini_, state_.folders);
    QDir().mkpath(state_.folders.ArcTempPath);
    captionChoices();
    applyMode();
    applyListFont();
    menus_->action("N2")->setEnabled(false);
    menus_->action("N56")->setEnabled(true);
    menus_->action("N58")->setEnabled(true);
    menus_->action("N67")->setEnabled(false);
    readIdent();
    state_.view.GraphQuantity = state_.settings.ICsOption ? 'd' : 'r';
    state_.view.GraphShown = false;
    // Runs after captionChoices() and applyMode(), so where the language table has a caption for
    // the same control, the table's caption wins.
    Lang();
    rememberRuleItemsAtStart();
    if (!state_.settings.WorkstationMode)
        makeSharedTables(databases_.varpel.options());
    openObjectsFile();
    openRequestFile();
    state_.reports.PeriodTotals = {0.0, 0.0};
    state_.pipe.SelectedNodeIndex = 0;

    // Made near the end, so that an incoming message finds the settings read and autoReports_ in
    // place. The handler captures this window, which owns the endpoint.
    endpoint_ = std::make_unique<winmsg::Window>(QString::fromUtf16(Caption::ViewerClass),
                                                 QString::fromUtf16(Caption::Viewer));
    endpoint_->setHandler([this](const winmsg::Message &message) { return handleMessage(message); });
    // A second start brings this window forward.
    connect(endpoint_.get(), &winmsg::Window::showRequested, this, [this](winmsg::ShowCommand command) {
        // A request to hide or minimise is ignored, as the aim is to bring the window forward. A
        // minimised window comes back maximised, whatever size it had before.
        if (command == winmsg::ShowCommand::Hide || command == winmsg::ShowCommand::Minimize)
            return;
        if (isMinimized())
            showMaximized();
        raise();
        activateWindow();
    });
}

// Defined here, where the types held by the unique_ptr members are complete; a destructor
// generated in the header would need their full definitions there.
TTarvenix::~TTarvenix() = default;

// Each widget gets a Qt parent that deletes it, so the member pointers need no delete. The object
// names are more than labels: Lang() finds radio buttons by them, so a renamed control has to be
// renamed in its table as well.
void TTarvenix::buildControls()
{
    auto *splitter = new QSplitter(this);
    splitter->setObjectName(QStringLiteral("Splitter1"));

    auto *left = new QWidget(splitter);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    rTrOb = new QGroupBox(left);
    rTrOb->setObjectName(QStringLiteral("rTrOb"));
    auto *viewLayout = new QHBoxLayout(rTrOb);
    rTrObPipes = radio(QStringLiteral("rTrObPipes"), rTrOb);
    rTrObObjects = radio(QStringLiteral("rTrObObjects"), rTrOb);
    viewLayout->addWidget(rTrObPipes);
    viewLayout->addWidget(rTrObObjects);
    rgSortir = new QGroupBox(left);
    rgSortir->setObjectName(QStringLiteral("rgSortir"));
    auto *sortLayout = new QHBoxLayout(rgSortir);
    sortButtons = new QButtonGroup(rgSortir);
    for (int choice = 0; choice < 4; ++choice) {
        QRadioButton *button = radio(QStringLiteral("rgSortir%1").arg(choice), rgSortir);
        // The button's id is its sort choice, 0 to 3; captionChoices() gives out the captions by
        // the same ids.
        sortButtons->addButton(button, choice);
        sortLayout->addWidget(button);
    }
    sortButtons->button(0)->setChecked(true);
    MyList1 = new QTreeWidget(left);
    MyList1->setObjectName(QStringLiteral("MyList1"));
    MyList1->setHeaderHidden(true);
    MyList1->setContextMenuPolicy(Qt::CustomContextMenu);
    Kalend = new QDateEdit(left);
    Kalend->setObjectName(QStringLiteral("Kalend"));
    Kalend->setCalendarPopup(true);
    takeTypedDates(*Kalend);
    auto *period = new QWidget(left);
    auto *periodLayout = new QHBoxLayout(period);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    RadioDay = radio(QStringLiteral("RadioDay"), period);
    RadioMon = radio(QStringLiteral("RadioMon"), period);
    RadioDay->setText(QStringLiteral("Информация за день"));
    RadioMon->setText(QStringLiteral("Информация за месяц"));
    RadioDay->setChecked(true);
    periodLayout->addWidget(RadioDay);
    periodLayout->addWidget(RadioMon);
    leftLayout->addWidget(rTrOb);
    leftLayout->addWidget(rgSortir);
    leftLayout->addWidget(MyList1, 1);
    auto *calendarRow = new QHBoxLayout;
    SpinButton1Down = new QToolButton(left);
    SpinButton1Down->setObjectName(QStringLiteral("SpinButton1Down"));
    SpinButton1Down->setArrowType(Qt::LeftArrow);
    SpinButton1Up = new QToolButton(left);
    SpinButton1Up->setObjectName(QStringLiteral("SpinButton1Up"));
    SpinButton1Up->setArrowType(Qt::RightArrow);
    calendarRow->addWidget(SpinButton1Down);
    calendarRow->addWidget(Kalend, 1);
    calendarRow->addWidget(SpinButton1Up);
    leftLayout->addLayout(calendarRow);
    leftLayout->addWidget(period);

    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(2, 2, 2, 2);
    Label1 = new QLabel(QStringLiteral(" "), right);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral(" "), right);
    Label2->setObjectName(QStringLiteral("Label2"));
    // What is wrong with a view's table may be longer than the pane is wide.
    Label2->setWordWrap(true);
    MyList2 = new ui::ReportList(right);
    MyList2->setObjectName(QStringLiteral("MyList2"));
    prepareValueList(*MyList2);
    MyList2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling widget Qt gives the point in the viewport's coordinates, so it is mapped
    // from the viewport; mapped from the list itself, the menu would be off by the header and
    // frame.
    connect(MyList2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { menus_->popup("PopList1")->popup(MyList2->viewport()->mapToGlobal(at)); });
    auto *captionRow = new QHBoxLayout;
    SBut = new QToolButton(right);
    SBut->setObjectName(QStringLiteral("SBut"));
    SBut->setArrowType(Qt::LeftArrow);
    captionRow->addWidget(SBut);
    captionRow->addWidget(Label1, 1);
    // "X" closes the shown view.
    ButtonX = new QToolButton(right);
    ButtonX->setObjectName(QStringLiteral("ButtonX"));
    ButtonX->setText(QStringLiteral("X"));
    captionRow->addWidget(ButtonX);
    rightLayout->addLayout(captionRow);
    rightLayout->addWidget(Label2);
    rightLayout->addWidget(MyList2, 1);
    // List, chart and grid sit in one column with equal stretch. A hidden widget takes no room in
    // a Qt layout, so the one shown gets the whole height.
    Graf = new chart::ChartView(right);
    Graf->setObjectName(QStringLiteral("Graf"));
    Graf->hide();
    rightLayout->addWidget(Graf, 1);
    DBGrid3 = new QTableView(right);
    DBGrid3->setObjectName(QStringLiteral("DBGrid3"));
    DBGrid3->hide();
    rightLayout->addWidget(DBGrid3, 1);
    rightLayout->addStretch(); // keeps the captions at the top while the list is hidden

    splitter->addWidget(left);
    splitter->addWidget(right);
    // Only the right pane has a stretch factor, so a wider window gives the room to the values and
    // leaves the tree's width alone.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 740});
    setCentralWidget(splitter);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
}

void TTarvenix::captionChoices()
{
    const UiLanguage language = state_.Language;
    rTrOb->setTitle(inLanguage(text::ShowChoice, language));
    rTrObPipes->setText(inLanguage(text::ShowPipes, language));
    rTrObObjects->setText(inLanguage(text::ShowObjects, language));
    rgSortir->setTitle(inLanguage(text::SortChoice, language));
    // The order must follow the button ids from buildControls(): 0 none, 1 type, 2 address, 3
    // name.
    const ThreeLanguageText sorts[] = {text::SortNone, text::SortType, text::SortAddress, text::SortName};
    for (int choice = 0; choice < 4; ++choice)
        sortButtons->button(choice)->setText(inLanguage(sorts[choice], language));
    menus_->action("CalibrationQuality")->setText(state_.texts.TxtCalibrationQuality);
    menus_->action("PopCalibration")->setText(state_.texts.TxtCalibrationQuality);
}

void TTarvenix::applyMode()
{
    const ViewerSettings &settings = state_.settings;
    const bool workstation = settings.WorkstationMode;
    menus_->action("N13")->setVisible(!workstation);
    menus_->action("N82")->setVisible(workstation);
    // All twelve request items are captioned and hidden first, then the ones in the settings are
    // shown. With RequestItems holding 2 and 5, just those two remain in sight.
    for (int item = 1; item <= 12; ++item) {
        QAction *request = menus_->action(requestItemName(item).toLatin1().constData());
        request->setText(requestItemCaption(item, state_.Language));
        request->setVisible(false);
    }
    for (const int item : settings.RequestItems)
        menus_->action(requestItemName(item).toLatin1().constData())->setVisible(true);
    // The menu and its polling go together and need both a workstation and at least one request
    // item; with an empty list the menu is hidden and TimeReq stops.
    const bool requests = workstation && !settings.RequestItems.empty();
    menus_->action(kRequestMenu)->setVisible(requests);
    if (requests)
        TimeReq->start();
    else
        TimeReq->stop();
    if (workstation)
        Timer1->start();
    else
        Timer1->stop();
}

void TTarvenix::applyListFont()
{
    applyListLook(*MyList2, *Label2, state_.settings.listFont);

    const CheckMarks &marks = state_.settings.marks;
    // closeEvent() reads the same three actions back, so the pairing of action and mark has to
    // stay the same in both places.
    menus_->action("N12")->setChecked(marks.Diapazon);
    menus_->action("N10")->setChecked(marks.SummSutki);
    menus_->action("N88")->setChecked(marks.SummOper);
}

void TTarvenix::readIdent()
{
    const IdentStart start = readIdentStart(databases_.varpel, options_.clock);
    state_.pipe.IdentMissing = start.identMissing;
    // Kept for reportMissingIdent(), which tells it once the window is on the screen.
    identProblem_ = start.problem;
    // Without an ident table the contract hour and the dates keep their earlier values;
    // FormActivate() acts on IdentMissing.
    if (start.identMissing)
        return;
    state_.context.ContractHour = start.contractHour;
    ViewPeriodState &view = state_.view;
    // The date is held whole and in parts, and the calendar shows it too; all must agree. The 5th
    // of March 2024 gives 2024, 3 and 5.
    view.calendarDate = start.calendarDate;
    view.SelYear = start.calendarDate.year();
    view.SelMonth = start.calendarDate.month();
    view.SelDay = start.calendarDate.day();
    view.DayMode = true;
    view.MonthMode = false;
    // Set last, so that a slot on the calendar's change signal finds the view state already
    // filled.
    Kalend->setDate(start.calendarDate);
}

void TTarvenix::Lang()
{
    const LanguageRows rows =
        readLanguageRows(databases_.types, state_.Language);
    // A problem is logged and no more: the loops below still run over the rows that were read, and
    // a control without a row keeps its caption.
    if (!rows.problem.isEmpty())
        qCWarning(lcViewer).noquote() << "menu captions stay as the form has them:" << rows.problem;
    // Rows count from 1 and the list from 0, so row 1 is captions.at(0). The index is not tested
    // here; both loops compare the row with the list's size first.
    const auto caption = [&rows](int row) { return rows.captions.at(row - 1); };
    // An entry with row 0 has no caption in the table. A row beyond the end, as with a table
    // shorter than the menu, leaves the entry as it is.
    for (const MenuEntry &entry : menuEntries()) {
        if (entry.languageRow > 0 && entry.languageRow <= rows.captions.size() &&
            !isUnusedLanguageRow(entry.languageRow))
            menus_->action(entry.name)->setText(caption(entry.languageRow));
    }
    // Each control listed must be a radio button of this window under exactly that name, and its
    // row at least 1, since the found pointer and the index are used directly.
    for (const CaptionedControl &control : captionedControls()) {
        if (control.languageRow <= rows.captions.size())
            findChild<QRadioButton *>(QLatin1String(control.name))->setText(caption(control.languageRow));
    }
}

void TTarvenix::openObjectsFile()
{
    const qint64 objects = countObjectRecords(state_.folders.ObjectsDir, databases_.varpel.options(), options_.fileRetry);
    MyList1->clear();
    // With no records the pipe list becomes the first view, with one or more the object tree, and
    // the radio button follows. The tree itself is filled later, by showLeftTree().
    state_.pipe.ObjectsPresent = objects > 0;
    state_.pipe.PipeListShown = objects == 0;
    (state_.pipe.ObjectsPresent ? rTrObObjects : rTrObPipes)->setChecked(true);
}

void TTarvenix::openRequestFile()
{
    // One store goes to both requests_ and the start record, under the same computer name. Another
    // base folder would call for this whole method again, so that the two do not end up in
    // different places.
    const auto store = RequestStore::of(state_.folders.BasePath, databases_.varpel.options());
    requests_->setStore(store, LocalComputerName());
    requestStart_ = std::make_unique<RequestRecordStart>(store, LocalComputerName(), options_.fileRetry);
    requestStart_->begin();
}

void TTarvenix::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    endpoint_->setVisible(true);
    // The first show alone queues FormActivate(); later ones find activated_ already true. The
    // zero timer lets this event finish first, so the window can appear before a message box
    // blocks.
    if (!std::exchange(activated_, true))
        QTimer::singleShot(0, this, &TTarvenix::FormActivate);
}

void TTarvenix::FormActivate()
{
    // On a computer that is no workstation reportMissingIdent() has closed the window, so the
    // return leaves the tree alone. A workstation goes on to N82Click() and then to the tree.
    if (state_.pipe.IdentMissing) {
        reportMissingIdent();
        if (!state_.settings.WorkstationMode)
            return;
        // A workstation without pipes is pointed at its base folder first.
        N82Click();
    } else if (profile::isNotTextFile(ini_.path())) {
        // Reached only when the ident table was found. reportMissingIdent() tells of such a
        // settings file in the other case, so the operator reads about it once.
        ui::messageBox(this, inLanguage(text::SettingsNotText, state_.Language).arg(ini_.path()),
                       QString::fromUtf16(text::ApplicationTitle), ui::MB_OK | ui::MB_ICONWARNING, state_.Language);
    }
    showLeftTree();
}

// The object tree when the Objects file holds one, else the pipe list.
void TTarvenix::showLeftTree()
{
    rTrOb->setVisible(state_.pipe.ObjectsPresent);
    if (!state_.pipe.ObjectsPresent || state_.pipe.PipeListShown) {
        showPipeList();
    } else {
        rTrObObjects->setChecked(true);
        const LoadedObjectTree loaded = loadObjectTree(state_.folders.ObjectsDir, databases_.varpel.options(), options_.fileRetry);
        // Damaged files are told and then treated like an empty tree: both end in the pipe list
        // below.
        if (!loaded.ok())
            tell(text::ObjectFilesDamaged, loaded.problem);
        if (loaded.ok() && !loaded.table.empty()) {
            showObjectTree(loaded.table);
            MyList1->collapseAll();
            // Only the first root is opened and selected. Item 0 is there because the table was
            // found not to be empty.
            MyList1->topLevelItem(0)->setExpanded(true);
            MyList1->setCurrentItem(MyList1->topLevelItem(0));
        } else {
            // The files stay as they are until a new tree is saved.
            state_.pipe.PipeListShown = true;
            rTrObPipes->setChecked(true);
            showPipeList();
        }
    }
    // Sorting belongs to the pipe list. This comes after the branches because the fallback above
    // may just have switched PipeListShown on.
    rgSortir->setVisible(state_.pipe.PipeListShown);
    rgSortir->setEnabled(state_.pipe.PipeListShown);
}

// On the dispatch computer there is nothing to show without pipes: the message,
// then the program ends. A workstation stays open so that its folders can be set.
// An ident table that is there but does not open, or a settings file that is no
// text and so points at the default folders, is told as what it is: asking to poll
// the idents would not help.
void TTarvenix::reportMissingIdent()
{
    QString told = inLanguage(text::IdentMissing, state_.Language);
    if (identProblem_)
        told = databaseErrorText(*identProblem_, state_.Language);
    else if (profile::isNotTextFile(ini_.path()))
        told = inLanguage(text::SettingsNotTextNoIdent, state_.Language)
                   .arg(ini_.path(), state_.folders.BasePath);
    ui::messageBox(this, told, QString::fromUtf16(text::ApplicationTitle), ui::MB_OK, state_.Language);
    // close() passes through closeEvent(), so the settings are written and the extracted tables
    // erased on this way out too.
    if (!state_.settings.WorkstationMode)
        close();
}

void TTarvenix::closeEvent(QCloseEvent *event)
{
    // A window can get more than one close event, for instance when WM_CLOSE arrives after the
    // operator closed it. The exchange lets the first one do the work; a later one is merely
    // accepted.
    if (!std::exchange(closing_, true)) {
        const QFont font = MyList2->font();
        ClosingSettings closingSettings;
        closingSettings.fontSize = font.pointSize();
        // The design face goes back, not the face that stands in for it here.
        closingSettings.fontFamily = state_.settings.listFont.family;
        closingSettings.bold = font.bold();
        closingSettings.italic = font.italic();
        closingSettings.fontColor = MyList2->palette().color(QPalette::Text);
        closingSettings.windowColor = MyList2->palette().color(QPalette::Base);
        closingSettings.marks = {menus_->action("N12")->isChecked(), menus_->action("N10")->isChecked(),
                                 menus_->action("N88")->isChecked()};
        // A failed write is logged and does not hold the window open.
        if (!writeClosingSettings(ini_, closingSettings))
            qCWarning(lcViewer).noquote() << "the list's font and the check marks were not written to" << ini_.path();
        eraseExtractedTables(state_.folders.ArcTempPath);
        endpoint_->setVisible(false);
    }
    event->accept();
}

std::int32_t TTarvenix::handleMessage(const winmsg::Message &message)
{
    switch (message.msg) {
    case WM_SETTINGS_CHANGED:
        settingsChanged();
        return 0;
    case WM_DATA_STORED:
        runner_->WM_DATA_STORED(message.wParam, message.lParam);
        return 0;
    case WM_AUTO_REPORT:
        // The sender gets the queue's own answer here, where the cases around it return a plain 0.
        return WMAutoReport(message);
    case WM_CLOSE:
        // Queued rather than called, so that the sender has its answer before closeEvent() starts
        // writing files.
        QTimer::singleShot(0, this, &QWidget::close);
        return 0;
    default:
        return endpoint_->defaultHandler(message);
    }
}

void TTarvenix::settingsChanged()
{
    const ChangedSettings changed = readChangedSettings(ini_);
    // The new mode is not copied into settings, so the timer choice below goes by the mode already
    // held there.
    if (changed.WorkstationMode)
        menus_->action("N13")->setEnabled(false);
    ViewerSettings &settings = state_.settings;
    // The fields are copied one by one, because the others in settings, such as listFont and
    // marks, have to survive the message.
    settings.FirmName = changed.FirmName;
    settings.RefreshSeconds = changed.RefreshSeconds;
    settings.KoeffOption = changed.KoeffOption;
    settings.AvVmOption = changed.AvVmOption;
    settings.Av1Option = changed.Av1Option;
    settings.TsgOption = changed.TsgOption;
    // Goes through the setter because the unit text in the context has to change with the flag.
    setShowInM3(changed.ShowInM3);
    // An interval of 0 keeps the refresh from firing; the timer runs on a workstation only.
    Timer1->setInterval(changed.RefreshSeconds * 1000);
    if (settings.WorkstationMode && changed.RefreshSeconds > 0)
        Timer1->start();
    else
        Timer1->stop();
}

// The selected pipe's unit follows at once, so that the next run of a view shows its
// values, its column caption and its totals in the same unit.
void TTarvenix::setShowInM3(bool inM3)
{
    state_.settings.ShowInM3 = inM3;
    state_.context.VolumeUnitText = volumeUnitText(state_.context, inM3);
}

void TTarvenix::buildAutoReports()
{
    // The DayReport setting is read through ini_ at each call instead of being stored here. The
    // callbacks capture this window, which owns autoReports_.
    autoReports_ = std::make_unique<AutoReports>(
        options_.clock, [this] { return ini_.read(tarvenix::view::DayReport); },
        [this](const AutoReportJob &job) { PrWindAuto(job); });
    connect(TimeReport, &QTimer::timeout, this, [this] {
        // A false answer stops the timer, so it does not tick with nothing to do; WMAutoReport()
        // starts it again with the next queued job.
        if (!autoReports_->TimeReportTimer(state_))
            TimeReport->stop();
    });
}

// The dispatcher waits for the answer: the request is only checked and queued.
std::int32_t TTarvenix::WMAutoReport(const winmsg::Message &message)
{
    const std::int32_t queued = autoReports_->WMAutoReport(message);
    // A running timer is left alone: starting it again would begin the interval anew, and requests
    // less than a second apart could put off the first report again and again.
    if (queued && !TimeReport->isActive())
        TimeReport->start();
    return queued;
}

void TTarvenix::PrWindAuto(const AutoReportJob &job)
{
    // reportCommand_ is looked up when a job runs, not when the callback is made, which lets the
    // constructor call buildReportCommand() after buildAutoReports().
    reportCommand_->allPipes->PrWindAuto(job);
}

} // namespace qm::viewer
