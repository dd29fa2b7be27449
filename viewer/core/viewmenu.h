#pragma once

#include "viewer/core/viewerstate.h"

#include <QString>

#include <optional>
#include <vector>

// The view menu as it opens: which view items may be used with marked pipes or an
// object selected, the caption of the report item and of the differential-pressure
// items.
namespace qm::viewer {

struct ItemEnabling {
    const char *item;
    bool enabled;
};

struct ViewMenuOpening {
    std::vector<ItemEnabling> enabling; // in order; a later entry wins
    QString reportCaption;              // the pop-up "Отчет за сутки"
    QString dpComparisonCaption;        // "Сравнение перепадов"
    QString dpGraphCaption;             // the graph's "Перепад"
};

// `rangeChecked` is the check mark of "Диапазон".
ViewMenuOpening viewMenuOpening(const ViewerState &state, bool rangeChecked);

} // namespace qm::viewer
