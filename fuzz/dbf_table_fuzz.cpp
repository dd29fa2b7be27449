// Reads a FoxPro/dBASE file of arbitrary bytes: its header, its rows and a search.
#include "platform/dbf/dbf.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <unistd.h>

// Each input overwrites one temporary file, which is then opened read-only as a table and read; a
// qm::dbf::Error counts as a normal refusal, while any other exception escapes and stops the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = [] {
        // The handler rebuilds the name because atexit takes a plain function, so the lambda
        // cannot capture; path itself is already destroyed when it runs.
        std::atexit([] { QFile::remove(QDir::temp().filePath(QStringLiteral("fuzz-dbf-%1.dbf").arg(::getpid()))); });
        return QDir::temp().filePath(QStringLiteral("fuzz-dbf-%1.dbf").arg(::getpid()));
    }();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();
    try {
        const qm::dbf::Table table = qm::dbf::Table::open(path, qm::dbf::Table::Access::Read);
        // The cap bounds the time per input, whatever row count the table reports: 5000 rows still
        // means 200 reads.
        for (qint64 row = 0; row < qMin<qint64>(table.rowCount(), 200); ++row) {
            table.row(row);
            table.isDeleted(row);
        }
        table.locate(table.fields().first().name, QVariant());
    } catch (const qm::dbf::Error &) {
    }
    return 0;
}
