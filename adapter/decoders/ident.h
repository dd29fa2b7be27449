#pragma once

#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "common/config/ombrel.h"

// The identification decoders: one `ident` row per run of a flow computer, from
// which the adapter and the viewer choose every later decoder, table and report.
//
//   registerIdentDecoders(decoders, twins, legacyFiles, intake.ombrel);
namespace qm::adapter {

// IdentTv, IdentCorr, Ident45, IdentDelv, IdentCS, IdentCSP and Ident23, and the
// upkeep that identification packets do before them.
void registerIdentDecoders(Decoders &decoders, FoxProTwins &twins, LegacyFiles &legacyFiles,
                           const ombrel::Ombrel &ombrel);

// Before an identification packet ('i', 'I') opens `ident`: the packet fails when the
// section's configuration date is no date; when a family 2 device's firmware rose
// above the pipe's stored one (from 38 on), the tables of the older layouts are kept
// as identOld, MgnovOld and StatOld; `ident` is brought back or created when missing,
// and an older layout gains one group of fields per packet.
class IdentificationUpkeep final : public PacketStep {
  public:
    void prepare(PacketContext &context, const LiveStore &store) override;
};

} // namespace qm::adapter
