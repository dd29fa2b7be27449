#pragma once

#include "adapter/intake/decoder.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "common/config/ombrel.h"

#include <QByteArray>
#include <QByteArrayView>

// The static parameter decoders: one `stat` row per pipe, updated in place, from the
// programmed parameters a flow computer reports; the network record also fills the
// pipe's `mgnov` and `ident` rows and the device facts of its section in ombrel.ini.
//
//   registerStaticDecoders(decoders, twins, legacyFiles, intake.ombrel);
namespace qm::adapter {

// statpar, statkor, statF5P, statsmes, stat45, statCVN, statCVNC and statZMC, and
// the preparation of the tables of a network static record.
void registerStaticDecoders(Decoders &decoders, FoxProTwins &twins, LegacyFiles &legacyFiles,
                            const ombrel::Ombrel &ombrel);

// A Delvane static record carries one byte more at 69 than the records of the other
// family 2 devices; the decoders read it without that byte. `size` is the size of
// the re-laid record.
QByteArray withoutDelvaneByte(QByteArrayView record, int size);

// Before a network static record ('s') opens its tables: `mgnov` is made when
// missing, and `stat` and `mgnov` gain the run field Nitka when they lack it. The
// network intake runs the steps of the letter as the local intake does.
class NetworkStaticTables final : public PacketStep {
  public:
    void prepare(PacketContext &context, const LiveStore &store) override;
};

} // namespace qm::adapter
