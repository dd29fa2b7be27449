/*
 * Carries the prepared details of a row over into the dialog, replacing the caption and the lines
 * of both lists from any earlier filling.
 */
#include "viewer/mainwindow/chromlist.h"

#include <QListWidget>

namespace qm::viewer {

namespace {

void fillList(QListWidget &list, bool shown, const QStringList &lines, int height)
{
    list.setVisible(shown);
    list.clear();
    list.addItems(lines);
    // A height of 0 or less leaves the list at the height it had.
    if (height > 0)
        list.setFixedHeight(height);
}

} // namespace

void fillStatusDetails(TSta &dialog, const ChromStatusDetails &details)
{
    dialog.setWindowTitle(details.caption);
    dialog.setListPlacement(Qt::Vertical);
    fillList(*dialog.ListBox1, details.list1Shown, details.list1, details.list1Height);
    fillList(*dialog.ListBox2, details.list2Shown, details.list2, details.list2Height);
    dialog.setHeight(details.height);
}

} // namespace qm::viewer
