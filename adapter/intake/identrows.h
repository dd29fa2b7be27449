#pragma once

#include "adapter/declarations/pipefacts.h"
#include "adapter/intake/livestore.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <utility>

// The pipes' rows of `ident` as the intake reads them for each packet, kept while
// the held table's file stays as it was read (its change mark): a row another
// program, or this one, changed since is read anew for the next packet. A kept row
// costs no transaction, not even a read.
namespace qm::adapter {

class IdentRows {
  public:
    // The pipe's row; nothing when the table has none.
    std::optional<IdentRow> find(const LiveStore &store, int pipeKey);
    // The row of a calling-in computer's run, the table's older layout brought up to
    // date first with `upgrades`; nothing when the table has none.
    std::optional<IdentRow> findRun(const LiveStore &store, int serial, int run,
                                    std::span<const LayoutUpgrade *const> upgrades);

  private:
    using Key = std::pair<int, std::optional<int>>; // the pipe, and the run when asked by it
    std::optional<IdentRow> find(const LiveStore &store, const Key &key,
                                 std::span<const LayoutUpgrade *const> upgrades);

    std::optional<std::uint64_t> mark_; // the file's when the rows were read
    std::map<Key, IdentRow> rows_;
};

} // namespace qm::adapter
