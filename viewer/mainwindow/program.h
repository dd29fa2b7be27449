#pragma once

#include "viewer/mainwindow/tarvenixform.h"

// The viewer program: one instance per class and caption (a second start brings the
// first one forward and ends), the splash window in the interface language while
// the main window and the report forms are made, then the main window maximised.
namespace qm::viewer {

// Runs the viewer in the QApplication that exists; its exit code.
int runVirdane(TTarvenix::Options options = {});

} // namespace qm::viewer
