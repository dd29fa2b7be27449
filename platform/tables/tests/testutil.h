#pragma once

#include "platform/tables/database.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

namespace qm::tables::test {

// One field of every type, named as in the archive tables.
inline FieldList everyType()
{
    return {
        {QStringLiteral("N_QorNit"), FieldType::Long},     {QStringLiteral("Nitka"), FieldType::Short},
        {QStringLiteral("Prizn"), FieldType::Word},        {QStringLiteral("AlarmSit"), FieldType::Int64},
        {QStringLiteral("Rasx"), FieldType::Float},        {QStringLiteral("E_mass"), FieldType::Logical},
        {QStringLiteral("NameNit"), FieldType::Alpha, 16}, {QStringLiteral("KontrH"), FieldType::Time},
        {QStringLiteral("Dat"), FieldType::Timestamp},
    };
}

inline FieldList pipeRows()
{
    return {{QStringLiteral("N_QorNit"), FieldType::Long},
            {QStringLiteral("Dat"), FieldType::Timestamp},
            {QStringLiteral("Rasx"), FieldType::Float}};
}

inline void appendPipeRow(Table &table, int pipe, const QDateTime &dat, double rasx)
{
    table.append();
    table.field("N_QorNit").setInt(pipe);
    table.field("Dat").setDateTime(dat);
    table.field("Rasx").setDouble(rasx);
    table.post();
}

// The sqlite3 command-line program, as a reader independent of this layer.
inline QString sqliteCli(const QString &file, const QString &sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
    EXPECT_TRUE(process.waitForFinished(10000)) << "sqlite3 did not finish";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace qm::tables::test
