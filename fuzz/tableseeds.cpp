/*
 * Makes real table files in a temporary folder, fills them with fixed values and returns their
 * bytes. The archive seeds build on the table seeds: each file's bytes are written out again under
 * the wanted entry name and moved into an archive. A table or archive that cannot be made is
 * skipped, so the lists may come back shorter or empty.
 */
#include "fuzz/tableseeds.h"

#include "adapter/declarations/livetables.h"
#include "platform/archive/archive.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qm::fuzz {

namespace {

using tables::FieldType;

constexpr int kRows = 3;

// The value depends on row and column, so neighbouring cells differ for numbers: row 2, column 5
// gives 205 as an integer and 3.625 as a float.
QVariant valueOf(const tables::FieldDef &field, int row, int column)
{
    switch (field.type) {
    case FieldType::Long:
    case FieldType::Short:
    case FieldType::Word:
    case FieldType::Int64:
        return row * 100 + column;
    case FieldType::Float:
        return row * 1.5 + column / 8.0;
    case FieldType::Logical:
        return row % 2 == 1;
    case FieldType::Alpha:
        return QStringLiteral("Нитка %1").arg(row);
    case FieldType::Time:
        // The remainder keeps the minute valid in tables of more than 60 fields; QTime would be
        // invalid otherwise.
        return QTime(row + 8, column % 60);
    case FieldType::Timestamp:
        return QDateTime(QDate(2024, 3, 1 + row), QTime(10, 0));
    }
    // Reached by a field type the switch does not list; the field is then set to an invalid
    // variant.
    return {};
}

void fill(tables::Table &table)
{
    for (int row = 0; row < kRows; ++row) {
        table.append();
        // The last field of the last row stays blank.
        const int filled = row == kRows - 1 ? table.fieldCount() - 1 : table.fieldCount();
        for (int column = 0; column < filled; ++column)
            table.field(column).setVariant(valueOf(table.fields()[column], row, column));
        table.post();
    }
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

QList<QByteArray> tableFileSeeds(const QString &password)
{
    const QTemporaryDir folder;
    // Declared after the folder, so it is destroyed first, while its files still exist.
    const adapter::LiveTables live(tables::Database(folder.path(), {{password}}), password);
    QList<QByteArray> seeds;
    for (const adapter::Schema *schema : adapter::schemas::live()) {
        const QString name = QString::fromLatin1(schema->name);
        if (live.Creat(name) != adapter::LiveTables::CreatResult::Created)
            continue;
        {
            // The inner block ends the table's life before its file is read below.
            tables::Table table = live.database().open(name);
            fill(table);
        }
        seeds.append(bytesOf(live.database().filePath(name)));
    }
    return seeds;
}

QList<QByteArray> monthArchiveSeeds(const QString &password, const QString &entryName)
{
    const QTemporaryDir scratch;
    const QDir folder(scratch.path());
    QList<QByteArray> seeds;
    int made = 0;
    const auto addArchive = [&](const QByteArray &content, const QString &name) {
        const QString file = folder.filePath(name);
        // The counter rises even when an attempt fails, so no archive path is used twice.
        const QString archivePath = folder.filePath(QStringLiteral("seed%1.rar").arg(made++));
        QFile entry(file);
        if (!entry.open(QIODevice::WriteOnly) || entry.write(content) != content.size())
            return;
        // Flushes the content to disk before the archiver takes the file by its path.
        entry.close();
        try {
            archive::moveIntoNewArchive(archivePath, password, file);
            seeds.append(bytesOf(archivePath));
        } catch (const archive::Error &) {
        }
    };
    const QList<QByteArray> files = tableFileSeeds(password);
    for (const QByteArray &file : files)
        addArchive(file, entryName);
    // With n table files there are at most n + 1 archives, this last one repeating the first table
    // under another name.
    if (!files.isEmpty())
        addArchive(files.first(), QStringLiteral("other.DB"));
    return seeds;
}

} // namespace qm::fuzz
