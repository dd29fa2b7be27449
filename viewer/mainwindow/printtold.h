#pragma once

#include "common/language.h"

#include <functional>

class QWidget;

// Where the complex prints into the print folder in place of a printer, the
// operator learns which files an operator's command wrote: once, at the command's
// end, in the viewer's language.
namespace qm::viewer {

// Runs `command`; when it is the outermost such command and its print wrote PDF
// files into the print folder, a box over `parent` names them.
void tellingPrintedFiles(QWidget *parent, UiLanguage language, const std::function<void()> &command);

} // namespace qm::viewer
