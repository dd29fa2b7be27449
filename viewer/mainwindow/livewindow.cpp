/*
 * Shows a work table of live readings in a grid, refilled from the live database on a timer, and
 * prints the same rows as a report. A refresh always has two halves: refillRows rewrites the work
 * table, then reopenQuery rereads it in the order of sortField_ together with the limits that
 * colour the cells. Opening or activating the window goes through FormActivate, which restores
 * font, captions and default order and starts the timer; closing stops it. Outside effects pass
 * through the Services callbacks and the shared ViewerState, whose view fields tell other code
 * which data is shown.
 */
#include "viewer/mainwindow/livewindow.h"

#include "platform/report/composite.h"
#include "platform/report/rows.h"
#include "platform/tables/error.h"
#include "platform/tables/querymodel.h"
#include "platform/ui/fonts.h"
#include "viewer/core/feedback.h"
#include "viewer/core/log.h"
#include "viewer/core/tableproblem.h"
#include "viewer/core/viewersettings.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/liveforms.h"
#include "viewer/mainwindow/named.h"
#include "viewer/mainwindow/printtold.h"
#include "viewer/mainwindow/worktablegrid.h"
#include "viewer/views/granictable.h"

#include <QCloseEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kCaption{u"Iнформация о мгновенных значення трубопроводов .",
                                     u"Iнформацiя про миттевi значення трубопроводiв .",
                                     u"Information of instant values of pipes ."};
constexpr ThreeLanguageText kReportButton{u"Оперативный отчет", u"Оперативний звіт", u"Operative report"};

constexpr ThreeLanguageText kWarnCaption{u"Внимание ", u"Увага ", u"Attention "};
constexpr ThreeLanguageText kWarnStale{u"По некоторым трубопроводам информация устарела.",
                                       u"По деяким трубопроводам інформація застаріла.",
                                       u"Information of some pipes staled."};
constexpr ThreeLanguageText kWarnPoll{
    u"Для получения оперативного отчета, опросите мгновенные данные всех трубопроводов.",
    u"Для отримання оперативного звіту, зробіть опитування миттєвіх даніх усіх трубопроводів.",
    u"To obtain operative information, make polling instant datas of all pipes"};
constexpr ThreeLanguageText kWarnForm{u"Формировать отчет", u"Формирувати звіт", u"Form report"};
constexpr ThreeLanguageText kWarnOut{u"Выйти", u"Вийти", u"Out"};

// The designed size and place of the window.
constexpr int kDesignedHeight = 460, kDesignedWidth = 860, kDesignedLeft = 40;
// Bounds for a font picked with Button1 only; applyFont takes a stored size as it is.
constexpr int kSmallestFont = 8, kLargestFont = 18;

// The first text of a pair becomes the action's object name and is what popupItemClicked receives;
// the second is the caption, the same in every language.
const char *const kPopupItems[][2] = {
    {"N16", "Суточные"},       {"N17", "Почасовые"},           {"N18", "Аварии"},
    {"N19", "Вмешательства"},  {"N20", "Стат. параметры"},     {"N21", "Мгновенные параметры"},
    {"N48", "Накопленные мгновенные"},
};

// Languages beyond the three keep the designed Russian texts.
QString say(const ThreeLanguageText &text, UiLanguage language)
{
    return inLanguage(text, language);
}

} // namespace

// The grid's texts and colours over the rows of mgnovName.
class LiveGridModel : public WorkTableGrid {
  public:
    // state is kept by reference, so language, units and refresh period are read afresh whenever a
    // cell is drawn.
    LiveGridModel(ViewerState &state, std::function<QDateTime()> clock, tables::QueryModel *query, QObject *parent)
        : WorkTableGrid(query, parent), state_(state), clock_(std::move(clock))
    {
    }

    // Sends no change signal. reopenQuery calls it just before the refresh, so new rows are
    // coloured by new limits.
    void setLimits(live::LimitsByPipe limits) { limits_ = std::move(limits); }

  private:
    QString cellText(int row, const QString &name, const QVariant &shown) const override
    {
        // Sec05 is read from the same row although its column is hidden in the grid; a value of 1
        // or more turns the flag on.
        return live::liveCellText(name, shown, value(row, u"Sec05").toInt() >= 1, state_.settings.ShowInM3);
    }

    // A linear search over the live columns by field name; a field not among them gives none.
    std::optional<QString> caption(const QString &name) const override
    {
        for (const live::LiveColumn &column : live::liveColumns())
            if (name == QLatin1String(column.field))
                return inLanguage(column.caption, state_.Language);
        return std::nullopt;
    }

    // The order of the tests matters: the time, name and pipe columns have colours of their own
    // and return before limits are looked up. Any other field is compared with its pipe's limits,
    // and has no colour when the pipe or the field has none.
    std::optional<QColor> cellColour(int row, const QString &name) const override
    {
        if (name == QLatin1String("Dat"))
            return live::readingTimeColour(value(row, name).toDateTime(), clock_(), state_.settings.RefreshSeconds);
        if (name == QLatin1String("Name"))
            return QColor(Qt::blue);
        if (name == QLatin1String("N_QorNit"))
            return live::kGreen;
        // N_QorNit of the row is the key that ties a reading to its pipe's entry in limits_.
        const auto pipe = limits_.constFind(value(row, u"N_QorNit").toInt());
        if (pipe == limits_.constEnd())
            return std::nullopt;
        const std::optional<granic::Limits> limits = live::limitsOfField(*pipe, name);
        return limits ? live::limitColour(value(row, name).toDouble(), *limits) : std::nullopt;
    }

    ViewerState &state_;
    std::function<QDateTime()> clock_;
    live::LimitsByPipe limits_;
};

TnotActualF::TnotActualF(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("notActualF"));
    setWindowTitle(say(kWarnCaption, language));
    auto *layout = new QVBoxLayout(this);
    Label1 = named(new QLabel(say(kWarnStale, language), this), "Label1");
    Label2 = named(new QLabel(say(kWarnPoll, language), this), "Label2");
    Label2->setWordWrap(true);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    auto *buttons = new QHBoxLayout;
    Button1 = named(new QPushButton(say(kWarnForm, language), this), "Button1");
    Button3 = named(new QPushButton(say(kWarnOut, language), this), "Button3");
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button3);
    layout->addLayout(buttons);
    // The two buttons only end exec with Accepted or Rejected; the default askOutdated turns that
    // into yes or no.
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

// Fills in the dialogs the caller left out: chooseFont, askOutdated and preview. The other
// callbacks get no default and are called unchecked, so the caller must supply them. sortField_ is
// set before buildControls, which builds the query text from it.
TOperM::TOperM(ViewerState &state, Services services, QWidget *parent)
    : QWidget(parent, Qt::Window), state_(state), services_(std::move(services)),
      sortField_(live::sortFieldOrDefault({}))
{
    setObjectName(QStringLiteral("OperM"));
    if (!services_.chooseFont)
        services_.chooseFont = [this](const QFont &current) -> std::optional<QFont> {
            bool accepted = false;
            const QFont chosen = QFontDialog::getFont(&accepted, current, this);
            return accepted ? std::optional(chosen) : std::nullopt;
        };
    if (!services_.askOutdated)
        services_.askOutdated = [](TnotActualF &dialog) { return dialog.exec() == QDialog::Accepted; };
    if (!services_.preview)
        services_.preview = [this](report::CompositeReport &job) { job.preview(this); };
    buildControls();
    readGeometry();
}

TOperM::~TOperM() = default;

// Makes the controls but reads no data: the grid model is not attached to the view and the timer
// does not run until FormActivate.
void TOperM::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = named(new QTableView(this), "DBGrid1");
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setShowGrid(true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    query_ = new tables::QueryModel(tables::Query(services_.work.folder(), live::mgnovNameSql(sortField_)), this);
    grid_ = new LiveGridModel(state_, services_.clock, query_, this);
    layout->addWidget(DBGrid1);

    auto *buttons = new QHBoxLayout;
    Button1 = named(new QPushButton(QStringLiteral("Шрифт"), this), "Button1");
    Button2 = named(new QPushButton(QStringLiteral("Оперативный отчет"), this), "Button2");
    Button3 = named(new QPushButton(QStringLiteral("Close"), this), "Button3");
    for (QPushButton *button : {Button1, Button2, Button3})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addLayout(buttons);

    TimeMgn = named(new QTimer(this), "TimeMgn");
    PopList1 = named(new QMenu(this), "PopList1");
    for (const auto &[item, caption] : kPopupItems) {
        QAction *action = PopList1->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(item));
        // The name is captured as a view of the text in kPopupItems, which is static and so
        // outlives the action.
        connect(action, &QAction::triggered, this,
                [this, name = QLatin1String(item)] { popupItemClicked(QString(name)); });
    }
    // The position arrives in viewport coordinates, so it is the viewport and not the table that
    // maps it to the screen.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { PopList1->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        DBGrid1TitleClick(column);
    });
    connect(TimeMgn, &QTimer::timeout, this, [this] { TimeMgnTimer(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this,
            [this] { tellingPrintedFiles(this, state_.Language, [this] { Button2Click(); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

// Only width, height and left edge are stored, so the top stays where it is. Without stored values
// the window is 860 by 460 at left 40.
void TOperM::readGeometry()
{
    const tarvenix::Tarvenix ini = services_.ini.snapshot();
    namespace view = tarvenix::view;
    resize(ini.read(view::OperMW, kDesignedWidth), ini.read(view::OperMH, kDesignedHeight));
    move(ini.read(view::OperML, kDesignedLeft), y());
}

// A window already open is only brought forward; its timer keeps the rows fresh. A hidden one gets
// its rows refilled before it is shown, so the first query already reads current values.
void TOperM::OperMgnClick()
{
    state_.view.InstantViewMode = 2;
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    state_.view.CurDataKind = 'c';
    refillRows();
    show();
    // Called directly as well as from event(), so the query is opened and the timer started even
    // when the activation arrives late or not at all.
    FormActivate();
}

bool TOperM::event(QEvent *event)
{
    // An event can arrive before buildControls has made the query, hence the test of query_.
    if (event->type() == QEvent::WindowActivate && query_)
        FormActivate();
    return QWidget::event(event);
}

// Runs at every activation, so also when the operator returns from another window. An order chosen
// by a title click lasts only until then.
void TOperM::FormActivate()
{
    // Comes before reopenQuery, which works out the column widths from the grid's font.
    applyFont();
    sortField_ = live::sortFieldOrDefault({});
    applyCaptions();
    TimeMgn->setInterval(services_.refreshInterval());
    // Milliseconds to whole seconds, with the rest cut off: 60000 gives 60, 1500 gives 1. The
    // reading time's colour is judged with this value.
    state_.settings.RefreshSeconds = TimeMgn->interval() / 1000;
    // Made when missing; a damaged one is set aside, never deleted.
    OpenGranic(services_.work.folder(), services_.feedback, state_.Language);
    reopenQuery();
    TimeMgn->start();
}

// Size and family fall back to the main list's font. Bold and italic change only when
// listFontStyle makes a style of the two stored values; otherwise the grid keeps what it has.
void TOperM::applyFont()
{
    const tarvenix::Tarvenix ini = services_.ini.snapshot();
    namespace view = tarvenix::view;
    const QFont list = services_.listFont();
    QFont font = DBGrid1->font();
    font.setPointSize(ini.read(view::FontSizeM, list.pointSize()));
    font.setFamily(ui::fontFamily(ini.read(view::FontM, list.family())));
    if (const std::optional<ListFontStyle> style = listFontStyle(ini.read(view::FontStyleM), ini.read(view::FontStyle1M))) {
        font.setBold(style->bold);
        font.setItalic(style->italic);
    }
    DBGrid1->setFont(font);
}

void TOperM::applyCaptions()
{
    setWindowTitle(say(kCaption, state_.Language));
    Button2->setText(say(kReportButton, state_.Language));
}

// A table error is logged and goes no further, so the caller still reaches reopenQuery and a timer
// tick raises no message box.
void TOperM::refillRows()
{
    try {
        live::fillMgnovName(services_.live, services_.work);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the live values are not refreshed:" << error.message();
    }
}

void TOperM::reopenQuery()
{
    // A new query each time, because the sort field is part of its SQL text.
    query_->query() = tables::Query(services_.work.folder(), live::mgnovNameSql(sortField_));
    grid_->setLimits(live::readLimits(services_.work.folder()));
    try {
        query_->refresh();
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the live values are not shown:" << error.message();
    }
    // The first opening attaches the model; later ones find it in place. Hiding and sizing columns
    // must follow, as the header has no sections without a model.
    if (DBGrid1->model() != grid_)
        DBGrid1->setModel(grid_);
    // Stays in the query because cellText needs it, and is only hidden from the operator.
    const int sec05 = query_->query().columnIndex(u"Sec05");
    if (sec05 >= 0)
        DBGrid1->setColumnHidden(sec05, true);
    for (const live::LiveColumn &column : live::liveColumns()) {
        const int index = query_->query().columnIndex(QLatin1String(column.field));
        if (index < 0)
            continue;
        // A positive width counts characters, with one added as margin: 10 at an average of 7
        // pixels gives 77. Otherwise the column fits its contents. This is repeated at each
        // refresh, so a width dragged by hand does not last.
        if (column.width > 0)
            DBGrid1->setColumnWidth(index, (column.width + 1) * DBGrid1->fontMetrics().averageCharWidth());
        else
            DBGrid1->resizeColumnToContents(index);
    }
}

// The timer stands still during the refresh, so the period is counted from its end and a slow
// refresh cannot be followed at once by the next.
void TOperM::TimeMgnTimer()
{
    TimeMgn->stop();
    refillRows();
    reopenQuery();
    TimeMgn->start();
}

void TOperM::DBGrid1TitleClick(int column)
{
    sortField_ = live::sortFieldOrDefault(grid_->field(column));
    // Runs a full refresh, not just a new sort, and so also starts the timer's period again.
    TimeMgnTimer();
}

// The font is written even when the choice is cancelled; the grid's present one is then stored. It
// has to reach the ini, because FormActivate sets the grid's font from there again.
void TOperM::Button1Click()
{
    QFont current = DBGrid1->font();
    if (std::optional<QFont> chosen = services_.chooseFont(current)) {
        // Brings the size into 8 to 18: 24 becomes 18 and 6 becomes 8. A font sized in pixels
        // reports -1 and becomes 8.
        chosen->setPointSize(std::clamp(chosen->pointSize(), kSmallestFont, kLargestFont));
        DBGrid1->setFont(*chosen);
    }
    const QFont font = DBGrid1->font();
    tarvenix::Batch batch;
    namespace view = tarvenix::view;
    batch.write(view::FontSizeM, font.pointSize());
    batch.write(view::FontM, font.family());
    batch.write(view::FontStyleM, font.bold() ? 1 : 0);
    batch.write(view::FontStyle1M, font.italic() ? 1 : 0);
    services_.ini.apply(batch);
}

// Checks the age of the readings before printing. A table error is told and ends the attempt; old
// readings ask the operator first, and fresh ones print without a question.
void TOperM::Button2Click()
{
    bool outdated = false;
    try {
        outdated = live::readingsOutdated(services_.work.folder(), services_.clock());
    } catch (const tables::Error &error) {
        services_.feedback.inform(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    if (outdated) {
        TnotActualF warning(state_.Language, this);
        if (!services_.askOutdated(warning))
            return;
    }
    printReport();
}

// The header and the body of the form registry, or the window's own when the
// program did not make them.
void TOperM::printReport()
{
    QWidget *owner = parentWidget() ? parentWidget() : this;
    // Declared before the job, so forms made here are destroyed after the job that uses them.
    std::unique_ptr<LiveHeaderForm> ownHeader;
    std::unique_ptr<LiveValuesForm> ownBody;
    auto *header = owner->findChild<LiveHeaderForm *>(QStringLiteral("ThMgn"));
    if (!header) {
        ownHeader = std::make_unique<LiveHeaderForm>(state_);
        header = ownHeader.get();
    }
    auto *body = owner->findChild<LiveValuesForm *>(QStringLiteral("TQMgnOper"));
    if (!body) {
        ownBody = std::make_unique<LiveValuesForm>(state_);
        body = ownBody.get();
    }
    header->setClock(services_.clock);
    tables::Query rows(services_.work.folder(), live::mgnovNameSql(sortField_));
    // The callback holds the query and the form pointers by reference, so it may run only while
    // this method does. It opens the query, gives its rows to the body and returns the header
    // first, then the body.
    report::CompositeReport job([&] {
        rows.open();
        body->form().rows = report::queryRows(rows);
        return QList<report::Form *>{&header->form(), &body->form()};
    });
    job.setTitle(liveReportName(state_.Language));
    try {
        services_.preview(job);
    } catch (const tables::Error &error) {
        services_.feedback.inform(error.message());
    }
    // A body found among the owner's children outlives this call, but the query does not. The rows
    // are therefore taken away here, also after a table error was told.
    body->form().rows.reset();
}

// The only place that stores the geometry, and it does so before closing. Closing by the title bar
// or through a pop-up item leaves the stored values alone.
void TOperM::Button3Click()
{
    tarvenix::Batch batch;
    namespace view = tarvenix::view;
    batch.write(view::OperMH, height());
    batch.write(view::OperMW, width());
    batch.write(view::OperML, x());
    services_.ini.apply(batch);
    close();
}

// Acts only on a cell of the first column, and only for an item popupRoutine knows; otherwise the
// window stays as it is.
void TOperM::popupItemClicked(const QString &item)
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid() || current.column() != 0)
        return;
    if (!live::popupRoutine(item, 0))
        return;
    // The key is read from the query and not from grid_, whose texts are reworked for display.
    // Both have the same row numbers.
    const int pipeKey = query_->data(query_->index(current.row(), 0), Qt::DisplayRole).toInt();
    // Set before openView, so the view it runs can already see where it was called from.
    state_.view.FromLiveWindow = true;
    services_.openView(pipeKey, item);
    // close() delivers closeEvent before it returns, so the flag needs to be up only around this
    // call. It keeps the CurDataKind left by the opened view from being overwritten with 'x'.
    closingForView_ = true;
    close();
    closingForView_ = false;
}

void TOperM::closeEvent(QCloseEvent *event)
{
    if (!closingForView_)
        state_.view.CurDataKind = 'x';
    // Without this the hidden window would go on refilling the work table at every tick;
    // FormActivate starts the timer again.
    TimeMgn->stop();
    event->accept();
}

} // namespace qm::viewer
