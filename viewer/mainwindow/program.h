#pragma once

#include "viewer/mainwindow/tarvenixform.h"

#include <functional>
#include <memory>

// The viewer program: one instance per class and caption (a second start brings the
// first one forward and ends), the splash window in the interface language while
// the main window and the report forms are made, then the main window maximised.
namespace qm::viewer {

// The main window as the program makes it, not yet shown: with the report forms
// made (`formMade` told after each, of how many) and connected.
std::unique_ptr<TTarvenix> makeMainWindow(UiLanguage language, TTarvenix::Options options,
                                          const std::function<void(int made, int total)> &formMade = {});

// The interface language by the regional country code, and Qt's own texts
// (standard buttons and dialogs) installed in it, as every program of the complex
// installs them.
UiLanguage startInterfaceLanguage();

// Runs the viewer in the QApplication that exists; its exit code.
int runVirdane(TTarvenix::Options options = {});

} // namespace qm::viewer
