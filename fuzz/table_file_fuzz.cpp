// Opens a table file of arbitrary bytes, walks it and queries it; it starts from the
// live tables as the adapter makes them.
#include "fuzz/seeds.h"
#include "fuzz/tableseeds.h"
#include "platform/tables/database.h"
#include "platform/tables/query.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <unistd.h>

using namespace qm::tables;

namespace {

// The password the tables below open with, and the seeds are made with.
const QString kPassword = QStringLiteral("known");

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qm::fuzz::writeSeeds(qm::fuzz::tableFileSeeds(kPassword));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString folder = [] {
        const QString path = QDir::temp().filePath(QStringLiteral("fuzz-tables-%1").arg(::getpid()));
        QDir().mkpath(path);
        std::atexit(
            [] { QDir(QDir::temp().filePath(QStringLiteral("fuzz-tables-%1").arg(::getpid()))).removeRecursively(); });
        return path;
    }();
    const QString path = folder + QStringLiteral("/fuzzed.DB");
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    const Database database(folder, {{kPassword}, std::chrono::milliseconds(0)});
    try {
        Table table = database.open(QStringLiteral("fuzzed"));
        table.rowCount();
        int rows = 0;
        for (bool more = table.first(); more && rows < 200; more = table.next(), ++rows) {
            for (int i = 0; i < table.fieldCount(); ++i) {
                table.field(i).asString();
                table.field(i).asDateTime();
                table.field(i).asVariant();
            }
        }
        Query query(database, QStringLiteral("SELECT * FROM {fuzzed} LIMIT 200"));
        query.open();
    } catch (const Error &) {
    }
    return 0;
}
