#include "viewer/mainwindow/viewdisplay.h"

#include "platform/ui/messagebox.h"
#include "platform/ui/reportlist.h"
#include "viewer/mainwindow/menus.h"
#include "viewer/mainwindow/texts.h"

#include <QAction>
#include <QLabel>

#include <utility>

namespace qm::viewer {

static_assert(kWidthFitContents == ui::ReportList::kFitContents && kWidthFitCaption == ui::ReportList::kFitCaption);

ViewDisplay::ViewDisplay(Controls controls) : controls_(std::move(controls)) {}

void ViewDisplay::viewStarted(bool reportMenus, bool graphMenus)
{
    for (std::size_t i = 0; i < kRunItems.size(); ++i) {
        QAction *item = controls_.menus->action(kRunItems[i]);
        itemsWereEnabled_[i] = item->isEnabled();
        item->setEnabled(i < 3 ? graphMenus : i < 4 || reportMenus);
    }
    setBusyCursor(true);
    running_ = true;
    listWasVisible_ = !controls_.list->isHidden();
    // The list is hidden as soon as anything can be drawn while the run is on (a dialog
    // of the run, the archiver's wait), so that its rows of the last run are never seen
    // meanwhile; a run that ends before the events are handled never hides it, and
    // spares hiding and showing the list with each of its parts.
    QMetaObject::invokeMethod(
        controls_.list,
        [this, run = ++runs_] {
            if (running_ && run == runs_)
                controls_.list->hide();
        },
        Qt::QueuedConnection);
}

bool ViewDisplay::graphShown() const
{
    return controls_.graphShown && controls_.graphShown();
}

void ViewDisplay::viewEnded(const ViewResult &result, ViewEnd end, ListOpens opens)
{
    running_ = false;
    shown_ = result;
    fillList(result);
    controls_.title->setText(result.Label1);
    controls_.subtitle->setText(result.Label2);
    controls_.list->setVisible(end == ViewEnd::ListShown);
    switch (end) {
    case ViewEnd::ListShown:
        controls_.list->setFocus();
        break;
    case ViewEnd::GraphRedrawn:
        if (controls_.redrawGraph)
            controls_.redrawGraph();
        break;
    case ViewEnd::ListHidden:
        break;
    }
    setBusyCursor(false);
    if (opens == ListOpens::AtEnd)
        controls_.list->scrollToBottom();
    else
        controls_.list->scrollToTop();
}

void ViewDisplay::viewFailed(const QString &message)
{
    if (restoreAfterRun())
        controls_.list->setVisible(listWasVisible_);
    tell(message);
}

void ViewDisplay::viewFailed(const QString &message, const ViewResult &frame)
{
    restoreAfterRun();
    shown_ = frame;
    fillList(frame);
    controls_.title->setText(frame.Label1);
    controls_.subtitle->setText(frame.Label2);
    controls_.list->show();
    tell(message);
}

bool ViewDisplay::restoreAfterRun()
{
    if (!std::exchange(running_, false))
        return false;
    for (std::size_t i = 0; i < kRunItems.size(); ++i)
        controls_.menus->action(kRunItems[i])->setEnabled(itemsWereEnabled_[i]);
    setBusyCursor(false);
    return true;
}

void ViewDisplay::tell(const QString &message)
{
    if (!message.isEmpty())
        ui::messageBox(controls_.window, message, QString::fromUtf16(text::ApplicationTitle),
                       ui::MB_OK | ui::MB_ICONERROR, controls_.language);
}

void ViewDisplay::fillList(const ViewResult &result)
{
    QList<ui::ReportList::Column> columns;
    columns.reserve(result.columns.size());
    for (const ViewColumn &column : result.columns)
        columns.append({column.width, column.caption});
    // The caption is the first column's text, the cells the texts of the others.
    const auto text = [&rows = result.rows](int row, int column) -> const QString * {
        const ViewRow &shown = rows[row];
        if (column == 0)
            return &shown.caption;
        return column <= shown.cells.size() ? &shown.cells[column - 1] : nullptr;
    };
    ui::ReportList &list = *controls_.list;
    list.setUpdatesEnabled(false);
    list.setContents(columns, int(result.rows.size()), text);
    list.fitColumnWidths();
    list.setUpdatesEnabled(true);
}

void ViewDisplay::setBusyCursor(bool busy)
{
    for (QWidget *widget : {static_cast<QWidget *>(controls_.list), controls_.tree}) {
        if (busy)
            widget->setCursor(Qt::WaitCursor);
        else
            widget->unsetCursor();
    }
}

} // namespace qm::viewer
