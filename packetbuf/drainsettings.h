#pragma once

#include "platform/winmsg/winmsg.h"

#include <chrono>

namespace qm::packetbuf {

// The pauses and waits of the drain threads.
struct DrainSettings {
    std::chrono::milliseconds recordPause{100};       // after each record or scanner message handed on
    std::chrono::milliseconds emptyPoll{200};         // an empty ring is looked at again
    std::chrono::milliseconds adapterPoll{100};       // a missing adapter is looked for again
    std::chrono::milliseconds missingLogEvery{60000}; // how often a wait for the adapter is logged
    std::chrono::milliseconds heldPause{1000};        // first pause of a record held while nothing is stored
    std::chrono::milliseconds heldPauseCap{60000};    // the pause doubles up to this
    std::chrono::milliseconds waitingNotice{60000};   // a stream held longer is named to the operator
    std::chrono::milliseconds sendTimeout{winmsg::kDefaultSendTimeout};

    // The defaults, with the pause after each record from $QUELMAR_RECORD_PAUSE_MS
    // when it holds a number of milliseconds up to 10000.
    static DrainSettings fromEnvironment();
};

} // namespace qm::packetbuf
