#include "viewer/core/databases.h"

#include "common/siteconfig.h"
#include "common/tableoptions.h"
#include "platform/paths/paths.h"
#include "platform/tables/holder.h"
#include "viewer/core/computername.h"
#include "viewer/core/viewersettings.h"
#include "viewer/core/worktables.h"

#include <QCryptographicHash>

#include <algorithm>

namespace qm::viewer {

namespace {

// On a table server a folder is the schema of its last name, and the home folders of
// two seats may well share theirs ("operator" on two computers): each seat's work
// tables go to a schema of its own, named after its computer and told apart by its
// login and home folder, so that no seat overwrites another's work tables. The name
// begins with the login's role and "__", which gives a schema to one role of the site
// alone, whatever the roles are called (scripts/tableserver-roles).
QString workFolder(const QString &home, const tables::Options &options)
{
    if (options.server.isEmpty())
        return home;
    const QString computer = LocalComputerName();
    const QByteArray seat = (options.server + QChar(u'\n') + computer + QChar(u'\n') + home).toUtf8();
    const QString tag = QString::fromLatin1(QCryptographicHash::hash(seat, QCryptographicHash::Sha256).toHex().left(10));
    // A schema's name holds at most 63 characters: the computer's name gives way first.
    const QString role = tables::serverRole(options);
    const qsizetype room = 63 - role.size() - QStringLiteral("__work__").size() - tag.size();
    return paths::fileInFolder(
        home, QStringLiteral("%1__work_%2_%3").arg(role, computer.left(std::clamp<qsizetype>(room, 0, 32)), tag));
}

} // namespace

tables::Options onFiles(tables::Options options)
{
    options.server.clear();
    return options;
}

Databases Databases::fromSettings(const tarvenix::Tarvenix &ini, const QString &typedPassword)
{
    tables::Options options = tableOptions(ini);
    if (!typedPassword.isEmpty())
        options.passwords.prepend(typedPassword);
    const QString live = ini.read(tarvenix::files::Base_Path);
    const QString reserve = ini.read(tarvenix::files::Base_Rez);
    const QString home = paths::homeDir();
    tables::Options held = options;
    if (held.server.isEmpty())
        held.holder = std::make_shared<tables::TableHolder>(tables::TableHolder::Timing{},
                                                            QStringList{live, reserve, home});
    tables::Options work = held;
    work.scratchTables = scratchWorkTables();
    return {tables::Database(live, held), tables::Database(reserve, held),
            tables::Database(workFolder(home, options), work),
            tables::Database(paths::fileInFolder(home, QStringLiteral("ArcTemp")), onFiles(options)),
            tables::Database(paths::fileInFolder(home, QStringLiteral("Types")), onFiles(options))};
}

ombrel::Ombrel siteConfiguration(const tarvenix::Tarvenix &ini, const tables::Database &live)
{
    if (!live.onServer() || !isWorkstationMode(ini.read(tarvenix::view::Mode)))
        return ombrel::Ombrel::forReader(ombrel::Reader::Viewer);
    return siteconfig::workstationOmbrel(live, ombrel::locate(ombrel::Reader::Viewer), ombrel::Reader::Viewer);
}

MonthArchives MonthArchives::fromSettings(const tarvenix::Tarvenix &ini)
{
    return {ini.read(tarvenix::files::Arch_Path), ini.read(tarvenix::files::TablePassword),
            std::chrono::seconds(ini.read(tarvenix::files::ArchiverWait))};
}

} // namespace qm::viewer
