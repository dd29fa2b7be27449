#pragma once

#include "scanner/requests/requestcontext.h"

#include <QString>

#include <functional>
#include <optional>

// The worker of one request, on a thread of its own: it asks the database where
// the stored data end, connects the link, runs the request through the executor
// together with the requests its letter needs before or after it, hands the
// records to the database and frees the channel. A stop ends it at the next
// exchange or page; what it collected is still handed over.
namespace qm::scanner {

class CChannel;

// Archive letters: their period comes from the database when they write to it.
bool IsArchiveLetter(char letter);

// How a request ended.
struct RequestEnd {
    bool keepOpen = false; // the connection stays open for the keep-connection timer
    // It read nothing: another program holds the adapter's table, named here (empty
    // when the adapter named none).
    std::optional<QString> busyTable;
};

// Runs the request set in the channel, which the caller has marked busy. At the
// end the channel is free; `ended` then hears how it ended.
void RequestWorker(CChannel &channel, const RequestContext &context, const std::function<void(const RequestEnd &)> &ended);

} // namespace qm::scanner
