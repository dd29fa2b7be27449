#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// The source folder of the Types tables and the folder the build wrote them to, as
// the tests read them.
namespace qm::types::built {

inline QString sourceDir()
{
    return qEnvironmentVariable("QUELMAR_SOURCE_DIR") + QStringLiteral("/common/types");
}

inline QString builtTypes()
{
    return qEnvironmentVariable("QUELMAR_BINARY_DIR") + QStringLiteral("/Types");
}

// What the sqlite3 program answers of a built table, one line a row, fields
// separated by tabs. The tables are WAL files that other tests read at the same
// time: a reader waits while another sets up the shared index instead of failing.
inline QStringList sqlite(const QString &table, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"),
                  {QStringLiteral("-readonly"), QStringLiteral("-cmd"), QStringLiteral(".timeout 10000"),
                   QStringLiteral("-separator"), QStringLiteral("\t"), builtTypes() + "/" + table + ".DB", sql});
    EXPECT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace qm::types::built
