/*
 * Shows the rows of the work table Oper in a dialog, with texts, captions and colours supplied by
 * a grid model over a query. Opening the dialog and refreshing it take the same path: the table is
 * filled, the limits are read, the model receives its colouring and the query is run again. Table
 * errors met while filling or running the query are caught, so the window still appears with
 * whatever rows can be read.
 */
#include "viewer/mainwindow/operwindow.h"

#include "platform/tables/error.h"
#include "platform/tables/querymodel.h"
#include "viewer/core/feedback.h"
#include "viewer/core/log.h"
#include "viewer/core/tableproblem.h"
#include "viewer/core/worktables.h"
#include "viewer/mainwindow/worktablegrid.h"
#include "viewer/views/granictable.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::viewer {

// The grid's texts and colours over the rows of Oper.
class OperGridModel : public WorkTableGrid {
  public:
    OperGridModel(ViewerState &state, tables::QueryModel *query, QObject *parent)
        : WorkTableGrid(query, parent), state_(state)
    {
    }

    // Replaces both tables together, and they must belong to the rows shown; FOperP calls this
    // just before it runs the query again.
    void setColouring(operhour::ShownPerStored factors, live::LimitsByPipe limits)
    {
        factors_ = std::move(factors);
        limits_ = std::move(limits);
    }

  private:
    QString cellText(int, const QString &name, const QVariant &shown) const override
    {
        return operhour::operCellText(name, shown);
    }

    std::optional<QString> caption(const QString &name) const override
    {
        // The language is read at each call, so captions follow a change of language, while the
        // window title is set once in the constructor.
        for (const operhour::OperColumn &column : operhour::operColumns())
            if (name == QLatin1String(column.field))
                return inLanguage(column.caption, state_.Language);
        return std::nullopt;
    }

    std::optional<QColor> cellColour(int row, const QString &name) const override
    {
        if (name == QLatin1String("Razd"))
            return QColor(Qt::blue);
        if (name == QLatin1String("Dat") || name == QLatin1String("Tim1") || name == QLatin1String("Tim2"))
            return live::kOlive;
        // The value decides the colour from here on, so an empty cell gets none; without this test
        // null would be judged as 0.
        const QVariant shown = value(row, name);
        if (shown.isNull())
            return std::nullopt;
        const int key = value(row, u"N_QorNit").toInt();
        const auto limits = limits_.constFind(key);
        // Factors are looked up by pipe and line together, limits by the pipe key alone. A missing
        // factor becomes a default-constructed value and missing limits become nullopt, so
        // operCellColour has to cope with both.
        return operhour::operCellColour(name, shown.toDouble(), factors_.value({key, value(row, u"N_Nit").toInt()}),
                                        limits == limits_.constEnd() ? std::nullopt : std::optional(*limits));
    }

    ViewerState &state_;
    operhour::ShownPerStored factors_;
    live::LimitsByPipe limits_;
};

TFOper::TFOper(ViewerState &state, Services services, QWidget *parent)
    : QDialog(parent), state_(state), services_(std::move(services))
{
    setObjectName(QStringLiteral("FOper"));
    setWindowTitle(inLanguage(operhour::kOperCaption, state_.Language));
    resize(820, 420);
    auto *layout = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1);
    query_ = new tables::QueryModel(tables::Query(services_.work.folder(), QStringLiteral("SELECT * FROM {Oper}")), this);
    // The view does not get this model yet; reopen attaches it on its first run.
    grid_ = new OperGridModel(state_, query_, this);
}

TFOper::~TFOper() = default;

void TFOper::OperHourClick()
{
    // exec blocks in its own event loop, and the command can arrive again meanwhile; a window
    // already shown is left alone.
    if (isVisible())
        return;
    services_.feedback.waiting(true);
    // The rows are prepared before exec, under the busy cursor, so the dialog opens already
    // filled. FOperP catches the table errors of the filling itself.
    FOperP(false);
    services_.feedback.waiting(false);
    exec();
}

void TFOper::FOperP(bool update)
{
    operhour::ShownPerStored factors;
    try {
        factors = operhour::FOperP(services_.sources(), services_.work, update);
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote() << "the last two polls are not read:" << error.message();
        // After a failure the method goes on with empty factors, so the dialog shows what Oper
        // holds at that moment.
        services_.feedback.inform(state_.toldProblems.toTell(error, state_.Language));
    }
    // Made when missing; a damaged one is set aside, never deleted.
    OpenGranic(services_.work.folder(), services_.feedback, state_.Language);
    grid_->setColouring(std::move(factors), live::readLimits(services_.work.folder()));
    reopen();
}

void TFOper::reopen()
{
    try {
        query_->refresh();
    } catch (const tables::Error &error) {
        // Only logged, since this also runs on refreshes; the column setup below still takes
        // place.
        qCWarning(lcViewer).noquote() << "the last two polls are not shown:" << error.message();
    }
    if (DBGrid1->model() != grid_)
        DBGrid1->setModel(grid_);
    for (const operhour::OperColumn &column : operhour::operColumns()) {
        const int index = query_->query().columnIndex(QLatin1String(column.field));
        // A column the query does not return is skipped, as happens when the query has failed.
        if (index < 0)
            continue;
        // A designed width of 0 marks a column that is needed for its data but not shown.
        DBGrid1->setColumnHidden(index, column.width == 0);
        DBGrid1->resizeColumnToContents(index);
        // The designed width counts characters, with two added as margin. For a width of 10 and an
        // average character of 7 pixels this is 84; contents needing 120 keep 120, and contents
        // needing 50 get 84.
        const int designed = (column.width + 2) * DBGrid1->fontMetrics().averageCharWidth();
        DBGrid1->setColumnWidth(index, std::max(DBGrid1->columnWidth(index), designed));
    }
}

} // namespace qm::viewer
