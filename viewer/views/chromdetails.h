#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/core/viewroutines.h"
#include "viewer/views/chromviews.h"
#include "viewer/views/viewresult.h"

#include <QStringList>
#include <Qt>

#include <optional>

// The keys and the double click of the list while a chromatograph controller's view
// is shown: Ctrl+S switches the status columns and shows the view again; a double
// click on a row decodes the status bits of its record for the details dialog.
namespace qm::viewer {

// MyList2KeyDown: Ctrl+S alone, for a chromatograph controller. True when the key
// was taken.
bool MyList2KeyDown(ViewerState &state, const ViewRoutines &routines, int key, Qt::KeyboardModifiers modifiers);

// What the details dialog shows: its caption, the two lists and their heights.
struct ChromStatusDetails {
    QString caption;
    bool list1Shown = false;
    QStringList list1;
    bool list2Shown = false;
    QStringList list2;
    int list1Height = 0;
    int list2Top = 0;
    int list2Height = 0;
    int height = 0;

    bool operator==(const ChromStatusDetails &) const = default;
};

// MyList2DblClick: the details of the focused row `row` of the shown view and of its
// record; nothing when the view is no chromatograph view, its status is not shown
// (except for the calibrations), or the row's status is normal.
std::optional<ChromStatusDetails> MyList2DblClick(const ViewerState &state, const ViewRow &row,
                                                  const ChromShownRecord &record);

} // namespace qm::viewer
