#pragma once

#include "platform/winmsg/winmsg.h"

namespace qm::winmsg {

// True when the window's program ended without closing it (it crashed or was
// killed); false while it lives and after a normal end, which takes the window
// with it. For a program that watches a partner it started.
bool WindowLeftBehind(Hwnd hwnd);

} // namespace qm::winmsg
