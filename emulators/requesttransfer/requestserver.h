#pragma once

#include "platform/recordfile/heldfile.h"
#include "viewer/core/requeststore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The request side of the request-transfer program in small: it serves the request
// records of the workstations as the outside program has to, in the ".rqs" files of
// a base folder or in the rows of the table server (viewer/core/requeststore.h).
//
// Locking protocol (the viewer keeps the same one): whoever reads or writes a
// request file first takes an exclusive flock on the file itself, without
// blocking, tries a bounded number of times and gives up the pass when the file
// stays held; it reads the record, changes what it has to and writes back only the
// slots it changed, then closes the file, which lets the lock go. On the server the
// same pass is one transaction that locks the computer's rows, waits for them no
// longer than the tries would have taken and writes only the changed slots. The
// lock is never kept while waiting for anything else.
//
// Slot values (16 bits, little-endian): 1..0x0FFF a request with the pipe key,
// 0x1000 + key queued, 0x3000 + key done, 0x8000 + key failed, 0 free.
namespace qm::requesttransfer {

class RequestServer {
  public:
    // `record` gets one line for each slot the server changes.
    RequestServer(std::shared_ptr<const viewer::RequestStore> store, recordfile::HeldFile::Retry retry,
                  std::function<void(const QString &)> record);
    ~RequestServer();

    // New requests of every request file marked queued; the number of slots marked.
    int queueRequests();
    // Queued requests marked done, or failed; the number of slots marked.
    enum class Outcome { Done, Failed };
    int finishRequests(Outcome outcome);

    // Takes the lock of every request record and keeps it until release(); the number held.
    int hold();
    void release();

  private:
    // One locked pass over every record; `mark` gives a slot's new value (0: unchanged).
    int pass(const char *doing, const std::function<int(int value)> &mark);
    // The computers with a record; none, recorded, when they cannot be listed.
    QStringList computers();

    std::shared_ptr<const viewer::RequestStore> store_;
    recordfile::HeldFile::Retry retry_;
    std::function<void(const QString &)> record_;
    std::vector<std::unique_ptr<viewer::RequestStore::Held>> held_;
};

} // namespace qm::requesttransfer
