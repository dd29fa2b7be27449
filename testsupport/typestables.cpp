/*
 * Copies the built tables one by one and stops at the first failure, leaving those already copied
 * in place.
 */
#include "testsupport/typestables.h"

#include <QDir>
#include <QFile>

namespace qm::test {

bool installTypesTables(const QString &home)
{
    const QDir built(qEnvironmentVariable("QUELMAR_BINARY_DIR") + QStringLiteral("/Types"));
    const QStringList tables = built.entryList({QStringLiteral("*.DB")}, QDir::Files);
    const QDir target(home + QStringLiteral("/Types"));
    if (tables.isEmpty() || !QDir().mkpath(target.path()))
        return false;
    for (const QString &table : tables) {
        // QFile::copy refuses to overwrite, so a table left from an earlier call must go first.
        QFile::remove(target.filePath(table));
        if (!QFile::copy(built.filePath(table), target.filePath(table)))
            return false;
    }
    return true;
}

} // namespace qm::test
