/*
 * A list window that reads its position at construction and writes it back when closed, hiding
 * instead of going away so that it can be shown again.
 */
#include "scanner/app/requestlistwindow.h"

#include <QCloseEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::scanner::app {

namespace {
constexpr int kUnplaced = 3000;
}

RequestListWindow::RequestListWindow(const ombrel::Ombrel &ini) : m_ini(ini)
{
    setObjectName(QStringLiteral("requestList"));
    auto *list = new QTreeWidget;
    list->setObjectName(QStringLiteral("id1056"));
    list->setRootIsDecorated(false);
    list->setHeaderHidden(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(list);
    resize(360, 240);
    const int left = ini.windows().read(ombrel::windows::xckl);
    const int top = ini.windows().read(ombrel::windows::yckl);
    // Either coordinate equal to kUnplaced leaves the placing to the system.
    if (left != kUnplaced && top != kUnplaced)
        move(left, top);
}

void RequestListWindow::savePosition(ombrel::Batch &batch) const
{
    // Only fills the batch; the caller must apply it, as closeEvent does.
    batch.windows().write(ombrel::windows::xckl, x());
    batch.windows().write(ombrel::windows::yckl, y());
}

void RequestListWindow::closeEvent(QCloseEvent *event)
{
    ombrel::Batch batch;
    savePosition(batch);
    m_ini.apply(batch);
    // Ignoring the event keeps the dialog from closing by itself; hide then takes it off the
    // screen.
    event->ignore();
    hide();
    emit closedByOperator();
}

} // namespace qm::scanner::app
