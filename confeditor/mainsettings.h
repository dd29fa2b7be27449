#pragma once

#include "common/config/ombrel.h"

#include <QPoint>
#include <QString>

#include <optional>

// What the main window of the configuration program reads and writes in ombrel.ini.
namespace qm::confeditor {

// Puts `value` into a [modules] key that is missing or empty; a key that holds a
// path keeps it.
void setDefaultModulePath(ombrel::Batch &batch, const ombrel::Ombrel &snapshot, const ombrel::modules::TextKey &key,
                          const QString &value);

// Each time the main window opens: the empty [modules] keys get the bare program
// and file names, never a path of this computer, so that the files move with the
// workspace (the programs folder finds the programs, the poll history lies beside
// ombrel.ini), and [groups] `OnePageToDB` becomes 1.
bool prepareOnOpen(const ombrel::Ombrel &ini);

// Where the main window stood when it last closed; none while a coordinate is
// 3000 or more either way (not placed yet).
std::optional<QPoint> storedWindowPosition(const ombrel::Ombrel &ini);
bool saveWindowPosition(const ombrel::Ombrel &ini, QPoint topLeft);

// The command line that starts the configurator of the viewer's settings.
QString configuratorCommandLine(const ombrel::Ombrel &ini);

} // namespace qm::confeditor
