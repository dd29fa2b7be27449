#pragma once

#include "adapter/core/settings.h"
#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "platform/tables/table.h"

// The current-value decoders: one mgnov row per pipe, updated in place from the
// instantaneous readings of a run (Mgnov, MgnovCS for Cosvari devices, ShortMgn for
// the short form), and beside it the rolling history Smgnov, which keeps the last
// [view] nakopl readings of each pipe.
//
//   registerCurrentDecoders(decoders, adapter.settings(), twins, legacyFiles);
namespace qm::adapter {

void registerCurrentDecoders(Decoders &decoders, const AdapterSettings &settings, FoxProTwins &twins,
                             LegacyFiles &legacyFiles);

// appendCurrentHistory: makes room for one more row of the pipe in Smgnov (its
// first row in table order goes once it holds `nakopl` rows or more) and leaves a
// new row with N_QorNit set in insert mode, for the caller to fill and post.
void appendCurrentHistory(tables::Table &history, int pipeKey, int nakopl);

// Before a current-value packet opens its tables, while [view] nakopl is above 0:
// an Smgnov of an older layout (ten fields or fewer, or a small integer first) is
// deleted, and Smgnov is made when missing, without password.
class CurrentHistoryTable final : public PacketStep {
  public:
    explicit CurrentHistoryTable(const AdapterSettings &settings) : settings_(settings) {}
    void prepare(PacketContext &context, const LiveStore &store) override;

  private:
    const AdapterSettings &settings_;
};

// Before Mgnov writes: an older mgnov gains the fields it lacks, group by group.
class CurrentValueFields final : public PacketStep {
  public:
    void prepare(PacketContext &context, const LiveStore &store) override;
};

// Before MgnovCS: the calculation byte and the meter type of a Cosvari record go
// into the pipe's ident row (Rasch, Algoritm, Schet).
class CosvariCurrentIdent final : public PacketStep {
  public:
    void run(PacketContext &context, PacketTables &tables) override;
};

} // namespace qm::adapter
