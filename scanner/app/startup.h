#pragma once

#include "common/config/ombrel.h"
#include "platform/process/programkeeper.h"
#include "platform/winmsg/winmsg.h"
#include "scanner/requests/pollhistory.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// The scanner's start-up before its windows: the command line, the database
// adapter and the poll history file.
namespace qm::scanner::app {

// How long the scanner waits for the window of an adapter it started.
inline constexpr std::chrono::milliseconds kAdapterStartWait{30000};

// The command line, compared as one text: empty starts a missing adapter and
// shows the main window; "0" starts it and hides the window; anything else does
// not start it and shows the window.
struct StartRule {
    bool startAdapter = true;
    bool showWindow = true;
};
StartRule startRuleOf(const QStringList &arguments);

// The adapter window "KALMET". When it is missing and `start` is set, starts
// [modules] kalmet, waits for its window at most `wait` and minimises it. 0 when
// it is missing and not to be started; nothing when it was to be started and is
// not there (the operator has been told; the scanner ends).
std::optional<winmsg::Hwnd> FindOrStartAdapter(const ombrel::Ombrel &ini, bool start, std::chrono::milliseconds wait);

// Maps [modules] history; false, after telling the operator, when it cannot.
bool OpenPollHistory(const ombrel::Ombrel &ini, CPollHistory &history);

// Keeps the adapter running while the scanner runs: one that ends, however, is
// started again minimised a second later unless its window is back, and with it
// the network server and the packet buffer come back. The dispatcher keeps the
// scanner, so the road is mended even when all its programs died at once. Stop it
// before the adapter is told to quit.
std::unique_ptr<process::ProgramKeeper> KeepAdapter(const ombrel::Ombrel &ini);

// At exit: the adapter gets WM_QUIT unless the packet buffer runs, which still
// hands it what it holds.
void QuitAdapterUnlessBufferRuns(winmsg::Hwnd adapter);

} // namespace qm::scanner::app
