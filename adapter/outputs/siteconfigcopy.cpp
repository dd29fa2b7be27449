/*
 * Publishes ombrel.ini to the table server, and does nothing when the live tables are files. The
 * constructor calls keep() once and packetStored calls it again after each packet; kept_ decides
 * whether there is anything to publish, and failed_ whether a failure is logged again.
 */
#include "adapter/outputs/siteconfigcopy.h"

#include "adapter/declarations/log.h"
#include "common/siteconfig.h"
#include "platform/tables/error.h"

#include <QFile>

namespace qm::adapter {

SiteConfigCopy::SiteConfigCopy(tables::Database live, ombrel::Ombrel ombrel)
    : live_(std::move(live)), ombrel_(std::move(ombrel))
{
    keep();
}

void SiteConfigCopy::keep()
{
    if (!live_.onServer())
        return;
    std::shared_ptr<const void> text = ombrel_.textRead();
    // Compares the pointers, not the contents.
    if (text == kept_)
        return;
    QFile file(ombrel_.path());
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw tables::Error(tables::ErrorKind::Missing, QStringLiteral("%1 is not read").arg(file.fileName()));
        if (siteconfig::publish(live_, file.readAll()))
            qCInfo(lcAdapter).noquote() << QStringLiteral("the site's configuration is kept in %1 for the workstations")
                                               .arg(live_.filePath(siteconfig::kTable));
        // Moved only after publish has returned: a failure leaves kept_ as it was, so the next
        // call tries again, and `text` is still there for the handler.
        kept_ = std::move(text);
    } catch (const tables::Error &error) {
        if (text != failed_)
            qCWarning(lcAdapter).noquote()
                << QStringLiteral("the site's configuration is not kept for the workstations: %1").arg(error.message());
        failed_ = std::move(text);
    }
}

} // namespace qm::adapter
