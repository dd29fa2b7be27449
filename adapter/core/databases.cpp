#include "adapter/core/databases.h"

#include "adapter/declarations/log.h"
#include "platform/paths/paths.h"
#include "platform/tables/holder.h"

#include <QFileInfo>

namespace qm::adapter {

Databases Databases::fromSettings(const AdapterSettings &settings)
{
    const tables::Options &options = settings.tables;
    // On a table server the folder is a schema, made with its first table.
    if (options.server.isEmpty() && !QFileInfo(settings.Base_Path).isDir())
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("the folder of the live tables %1 does not exist; packets fail until it is made")
                   .arg(settings.Base_Path);
    const QString home = paths::homeDir();
    // The live tables stay open between packets and are let go after a second
    // without one, or at once when another program claims one of them.
    tables::Options live = options;
    live.holder = std::make_shared<tables::TableHolder>();
    // The reserve copies, written after every packet, are held the same way.
    tables::Options reserve = options;
    reserve.holder = std::make_shared<tables::TableHolder>();
    return {LiveTables(tables::Database(settings.Base_Path, live), settings.tablePassword()),
            tables::Database(paths::fileInFolder(home, QStringLiteral("Types")), options),
            tables::Database(settings.Base_Rez, reserve), tables::Database(home, options), settings.Dbf_Path};
}

} // namespace qm::adapter
