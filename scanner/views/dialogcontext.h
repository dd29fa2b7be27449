#pragma once

#include "scanner/channel/groupoptions.h"

#include <functional>

class QDialog;

namespace qm::scanner {

class CChannel;

// What a result dialog gets beside its channel: the scanner's [groups] options as
// read with the channel map ([groups] stat unlocks the construction fields of the
// static editors, alarm149 shows the code-149 alarms).
struct DialogContext {
    GroupOptions options;
};

// Makes one result dialog for the channel whose request has just ended. It runs on
// the UI thread while the channel's worker waits, so it may read the channel's
// buffers; the dialog must not keep using them once closed.
using ResultDialogFactory = std::function<QDialog *(CChannel &channel, const DialogContext &context)>;

} // namespace qm::scanner
