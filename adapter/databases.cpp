/*
 * Builds the program's table databases from the settings, all opened with the same options.
 */
#include "adapter/databases.h"

#include "adapter/log.h"
#include "platform/paths/paths.h"

#include <QFileInfo>

namespace qm::adapter {

Databases Databases::fromSettings(const AdapterSettings &settings)
{
    tables::Options options;
    options.passwords = {settings.tablePassword};
    // A missing folder only logs a warning; the databases are built all the same.
    if (!QFileInfo(settings.Base_Path).isDir())
        qCWarning(lcAdapter).noquote()
            << QStringLiteral("the folder of the live tables %1 does not exist; packets fail until it is made")
                   .arg(settings.Base_Path);
    const QString home = paths::homeDir();
    // LiveTables takes the password separately as well, because Creat() hands it over when it
    // makes a protected table.
    return {LiveTables(tables::Database(settings.Base_Path, options), settings.tablePassword),
            tables::Database(paths::fileInFolder(home, QStringLiteral("Types")), options),
            tables::Database(settings.Base_Rez, options), tables::Database(home, options), settings.Dbf_Path};
}

} // namespace qm::adapter
