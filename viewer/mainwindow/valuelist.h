#pragma once

#include "viewer/core/viewersettings.h"

#include <QColor>

class QLabel;

namespace qm::ui {
class ReportList;
}

// The list of values MyList2 and the second caption line Label2 above it, as the
// settings draw them: the list's face, size, style and colours, which the caption
// line takes too, so that it reads on the list's background as the list does. The
// views' pixel widths were chosen for another face; the list widens a column until
// nothing in it is cut.
namespace qm::viewer {

void prepareValueList(ui::ReportList &list);
void applyListLook(ui::ReportList &list, QLabel &caption, const ListFont &look);
// The background that "Фон" chose, for the list and its caption line.
void setListBackground(ui::ReportList &list, QLabel &caption, const QColor &colour);

} // namespace qm::viewer
