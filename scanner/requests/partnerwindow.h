#pragma once

#include "platform/winmsg/winmsg.h"

#include <QString>

#include <chrono>

// The window of a partner program that a worker needs (the database adapter, the
// network server): found by its caption, or started and waited for.
namespace qm::scanner {

class CChannel;

// How long a worker waits for the window of a program it started.
inline constexpr std::chrono::milliseconds kPartnerStartWait{30000};

// The window captioned `caption`; when there is none, starts `command` (an ini
// command line or a bare program name) and waits for the window, at most `wait`.
// 0 when the program cannot be started (a message box with `shownName` and the
// caption "Не могу запустить процесс"), when its window does not come in time
// (a log line), or on a stop.
winmsg::Hwnd FindOrStartPartner(CChannel &channel, const QString &caption, const QString &command,
                                const QString &shownName, std::chrono::milliseconds wait = kPartnerStartWait);

} // namespace qm::scanner
