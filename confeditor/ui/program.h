#pragma once

#include "confeditor/ui/editors.h"

#include <QStringList>

namespace qm::confeditor {

// The window class that keeps the program single: the configurator of the
// viewer's settings shows the same caption.
inline constexpr char16_t kWindowClass[] = u"Ulmaro";

// The program: `arguments` (without the program name) may name the ombrel.ini to
// edit by the first one. A second start brings the first one's window forward
// and ends. Returns the exit code, always 0.
int runUlmaro(const QStringList &arguments, const Editors &editors);

} // namespace qm::confeditor
