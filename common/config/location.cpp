/*
 * Tries the home folder first and asks the profile layer for a location only when nothing exists
 * there.
 */
#include "common/config/location.h"

#include "platform/paths/paths.h"
#include "platform/profile/profile.h"

#include <QFileInfo>

namespace qm::config {

QString iniFile(const QString &name)
{
    const QString atHome = paths::fileInFolder(paths::homeDir(), name);
    return QFileInfo::exists(atHome) ? atHome : profile::iniLocation(name);
}

} // namespace qm::config
