#pragma once

#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/views/chromdetails.h"

// The details dialog "Sta" as a double click on a chromatograph view's row fills it:
// its caption, the lists shown with their lines, their heights and its own.
namespace qm::viewer {

void fillStatusDetails(TSta &dialog, const ChromStatusDetails &details);

} // namespace qm::viewer
