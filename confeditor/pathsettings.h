#pragma once

#include "common/config/ombrel.h"
#include "confeditor/fields.h"

#include <QString>

#include <array>

// The paths dialog's [modules] keys: the programs of the complex and the poll
// history file.
namespace qm::confeditor {

// What a key must name for the complex to use it.
enum class PathKind {
    Program,     // a program that the programs folder holds
    CommandLine, // a command line whose program the programs folder holds
    HistoryFile  // a file in an existing folder (the scanner creates the file)
};

struct PathField {
    int control;
    const ombrel::modules::TextKey *key;
    PathKind kind;
    const char16_t *label;
};

// In dialog order.
extern const std::array<PathField, 6> kPathFields;

// The six texts, in the order of kPathFields.
using PathTexts = std::array<QString, 6>;

PathTexts loadPaths(const ombrel::Ombrel &ini);

// The first text that does not name what its key needs.
Check checkPaths(const PathTexts &texts);

// Writes the six keys as they stand.
bool savePaths(const ombrel::Ombrel &ini, const PathTexts &texts);

} // namespace qm::confeditor
