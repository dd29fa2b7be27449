// The overview tables of every pipe of the tree in the grid DBGrid2 in the list's
// place: the poll history and the sensor alarms of a period.
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/tables/error.h"
#include "platform/tables/querymodel.h"
#include "platform/ui/reportlist.h"
#include "viewer/core/feedback.h"
#include "viewer/core/tableproblem.h"
#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/mainwindow/worktablegrid.h"
#include "viewer/views/pollhistory.h"

#include <QAbstractProxyModel>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTableView>
#include <QTreeWidget>

namespace qm::viewer {

namespace {

// The texts and colours of HisTable or HistAv.
class HistoryGridModel : public WorkTableGrid {
  public:
    // The state is held by reference and the columns as a span, neither copied, so both must
    // outlive the model.
    HistoryGridModel(const ViewerState &state, std::function<QDateTime()> clock,
                     std::span<const history::HistoryColumn> columns, tables::QueryModel *query, QObject *parent)
        : WorkTableGrid(query, parent), state_(state), clock_(std::move(clock)), columns_(columns)
    {
    }

  private:
    QString cellText(int, const QString &name, const QVariant &shown) const override
    {
        return history::historyCellText(name, shown);
    }

    std::optional<QColor> cellColour(int row, const QString &name) const override
    {
        // The clock is read for each cell, so a colour is judged against the moment of painting
        // and not of loading.
        return history::historyCellColour(name, value(row, name), clock_());
    }

    // Looks the field up by name among the columns; the language is read on each call. A field
    // that is not listed gives no caption.
    std::optional<QString> caption(const QString &name) const override
    {
        for (const history::HistoryColumn &column : columns_)
            if (name == QLatin1String(column.field))
                return inLanguage(column.caption, state_.Language);
        return std::nullopt;
    }

    const ViewerState &state_;
    std::function<QDateTime()> clock_;
    std::span<const history::HistoryColumn> columns_;
};

} // namespace

void TTarvenix::buildHistoryViews()
{
    DBGrid2 = new QTableView(MyList2->parentWidget());
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->hide();
    // The grid goes directly after the list it replaces, with stretch 1, so it takes the free
    // space when the list is hidden. This needs a box layout around the list.
    if (auto *layout = qobject_cast<QBoxLayout *>(MyList2->parentWidget()->layout()))
        layout->insertWidget(layout->indexOf(MyList2) + 1, DBGrid2, 1);
    // A period source already set in the options wins; the dialog is only the default.
    if (!options_.sensorAlarmPeriod)
        options_.sensorAlarmPeriod = [this]() -> std::optional<std::pair<QDateTime, QDateTime>> {
            // The pickers open on the calendar's day, which the operator is looking at.
            const QDate day = Kalend->date();
            // The dialog gets a clock of its own: the calendar's day combined with the present
            // time of day.
            TAvDate period(state_.Language, [this, day] { return QDateTime(day, options_.clock().time()); }, this);
            if (period.exec() != QDialog::Accepted)
                return std::nullopt;
            return std::pair(period.from(), period.to());
        };
    routines_.add(QString::fromLatin1(routine::history), [this] { history(); });
    routines_.add(QString::fromLatin1(routine::histavar), [this] { histavar(); });
}

history::Sources TTarvenix::historySources() const
{
    return {databases_.varpel, ombrel_, options_.clock().date()};
}

// The list is hidden and the view kind and title are set before the table is built. If building
// fails, the error is told and the grid keeps its former model.
void TTarvenix::history()
{
    MyList2->hide();
    state_.view.CurDataKind = 'i';
    Label1->setText(inLanguage(history::kHistoryTitle, state_.Language));
    try {
        history::history(historySources(), *workTables_, state_.pipe.nodes, state_.view.RefreshRunning);
    } catch (const tables::Error &error) {
        feedback_->inform(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    showHistoryGrid(QStringLiteral("HisTable"), history::historyColumns());
}

void TTarvenix::histavar()
{
    // The period is asked for first, so cancelling leaves the lists, the title and the view kind
    // untouched.
    const std::optional<std::pair<QDateTime, QDateTime>> period = options_.sensorAlarmPeriod();
    if (!period)
        return;
    MyList2->hide();
    MyList1->hide();
    state_.view.CurDataKind = 'y';
    Label1->setText(history::sensorAlarmTitle(state_.Language, period->first.date(), period->second.date()));
    try {
        history::histavar(historySources(), *workTables_, state_.pipe.nodes, period->first, period->second);
    } catch (const tables::Error &error) {
        feedback_->inform(state_.toldProblems.toTell(error, state_.Language));
        return;
    }
    showHistoryGrid(QStringLiteral("HistAv"), history::sensorAlarmColumns());
}

void TTarvenix::showHistoryGrid(const QString &table, std::span<const history::HistoryColumn> columns)
{
    // The grid's columns in their own order; the table keeps Qor first.
    QStringList fields;
    for (const history::HistoryColumn &column : columns)
        fields.append(QLatin1String(column.field));
    // For fields A and B of HisTable the text is "SELECT A, B FROM {HisTable} ORDER BY rowid": the
    // column order follows the span, the row order the table's rowid.
    auto *rows = new tables::QueryModel(
        tables::Query(databases_.work,
                      QStringLiteral("SELECT %1 FROM {%2} ORDER BY rowid").arg(fields.join(QStringLiteral(", ")), table)),
        DBGrid2);
    // A failed refresh is told but does not stop the switch; the grid still moves to the new
    // model, so rows of the previous table do not stay under the new title.
    try {
        rows->refresh();
    } catch (const tables::Error &error) {
        feedback_->inform(state_.toldProblems.toTell(error, state_.Language));
    }
    // Fetched before setModel, which replaces the model without deleting it. On the first showing
    // there is none, and the cast gives null.
    auto *before = qobject_cast<QAbstractProxyModel *>(DBGrid2->model());
    // The query model is the grid model's parent as well as its source, and is itself owned by
    // DBGrid2.
    DBGrid2->setModel(new HistoryGridModel(state_, options_.clock, columns, rows, rows));
    // The grid model lives with its rows.
    if (before)
        before->sourceModel()->deleteLater();
    DBGrid2->resizeColumnsToContents();
    DBGrid2->show();
}

} // namespace qm::viewer
