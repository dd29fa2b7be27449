#include "viewer/core/databases.h"

#include "common/tableoptions.h"
#include "platform/paths/paths.h"

namespace qm::viewer {

Databases Databases::fromSettings(const tarvenix::Tarvenix &ini)
{
    const tables::Options options = tableOptions(ini);
    const QString home = paths::homeDir();
    return {tables::Database(ini.read(tarvenix::files::Base_Path), options),
            tables::Database(ini.read(tarvenix::files::Base_Rez), options), tables::Database(home, options),
            tables::Database(paths::fileInFolder(home, QStringLiteral("ArcTemp")), options)};
}

MonthArchives MonthArchives::fromSettings(const tarvenix::Tarvenix &ini)
{
    return {ini.read(tarvenix::files::Arch_Path), ini.read(tarvenix::files::TablePassword),
            std::chrono::seconds(ini.read(tarvenix::files::ArchiverWait))};
}

} // namespace qm::viewer
