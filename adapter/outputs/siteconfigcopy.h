#pragma once

#include "adapter/intake/intake.h"
#include "common/config/ombrel.h"
#include "platform/tables/database.h"

#include <QString>

#include <memory>

// The site's configuration for the workstations: with the live tables on a table
// server the adapter keeps ombrel.ini there (common/siteconfig.h) from its start on,
// and again whenever the file changed, as a packet is stored or the settings notice
// comes. A failure is logged, once a text, and tried again at the next packet: it
// never keeps a packet from being stored. On files nothing is kept.
//
//   SiteConfigCopy siteConfig(intake.store.database(), intake.ombrel);
//   packets.addAfterStore(&siteConfig);
namespace qm::adapter {

class SiteConfigCopy : public AfterStore {
  public:
    SiteConfigCopy(tables::Database live, ombrel::Ombrel ombrel);

    // Keeps the file's text unless it was kept as it is now.
    void keep();
    void packetStored(const PacketContext &, const QString &, PacketTables *) override { keep(); }

  private:
    tables::Database live_;
    ombrel::Ombrel ombrel_;
    std::shared_ptr<const void> kept_;   // the text read when it was last kept
    std::shared_ptr<const void> failed_; // the text read when keeping it last failed
};

} // namespace qm::adapter
