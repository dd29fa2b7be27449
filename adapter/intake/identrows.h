#pragma once

#include "adapter/declarations/pipefacts.h"
#include "adapter/intake/livestore.h"

#include <cstdint>
#include <optional>
#include <unordered_map>

// The pipes' rows of `ident` as the intake reads them for each packet, kept while
// the held table's file stays as it was read (its change mark): a row another
// program, or this one, changed since is read anew for the next packet.
namespace qm::adapter {

class IdentRows {
  public:
    // The pipe's row; nothing when the table has none.
    std::optional<IdentRow> find(const LiveStore &store, int pipeKey);

  private:
    std::optional<std::uint64_t> mark_; // the file's when the rows were read
    std::unordered_map<int, IdentRow> rows_;
};

} // namespace qm::adapter
