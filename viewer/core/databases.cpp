#include "viewer/core/databases.h"

#include "common/tableoptions.h"
#include "platform/paths/paths.h"
#include "platform/tables/holder.h"

namespace qm::viewer {

namespace {

// Scopes of HeldForOperation open now (the viewer's tables are used from its main
// thread).
thread_local int operationDepth = 0;

} // namespace

Databases Databases::fromSettings(const tarvenix::Tarvenix &ini)
{
    const tables::Options options = tableOptions(ini);
    const QString live = ini.read(tarvenix::files::Base_Path);
    const QString reserve = ini.read(tarvenix::files::Base_Rez);
    const QString home = paths::homeDir();
    tables::Options held = options;
    if (held.server.isEmpty())
        held.holder = std::make_shared<tables::TableHolder>(tables::TableHolder::Timing{},
                                                            QStringList{live, reserve, home});
    return {tables::Database(live, held), tables::Database(reserve, held), tables::Database(home, held),
            tables::Database(paths::fileInFolder(home, QStringLiteral("ArcTemp")), options)};
}

HeldForOperation::HeldForOperation(const tables::Database &held) : holder_(held.options().holder)
{
    ++operationDepth;
}

HeldForOperation::~HeldForOperation()
{
    if (--operationDepth == 0 && holder_)
        holder_->letGoIdle();
}

MonthArchives MonthArchives::fromSettings(const tarvenix::Tarvenix &ini)
{
    return {ini.read(tarvenix::files::Arch_Path), ini.read(tarvenix::files::TablePassword),
            std::chrono::seconds(ini.read(tarvenix::files::ArchiverWait))};
}

} // namespace qm::viewer
