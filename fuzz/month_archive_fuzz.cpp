// Extracts a table from an archive of arbitrary bytes: nothing but the named table
// file may ever be written, and nothing outside the target folder. It starts from
// month archives of the live tables as the monthly archiving writes them.
#include "fuzz/scratch.h"
#include "fuzz/seeds.h"
#include "fuzz/tableseeds.h"
#include "platform/archive/archive.h"

#include <QFile>

using namespace qm;

namespace {

// The archives' password, the table password of the complex; and the table's file.
const QString kPassword = QStringLiteral("_kQ_");
const QString kEntry = QStringLiteral("sutki.DB");

void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::writeSeeds(fuzz::monthArchiveSeeds(kPassword, kEntry));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString scratch = fuzz::scratchFolder(QStringLiteral("archive"));
    static const QString target = [] {
        QDir(scratch).mkdir(QStringLiteral("ArcTemp"));
        return QDir(scratch).filePath(QStringLiteral("ArcTemp"));
    }();
    const QString path = QDir(scratch).filePath(QStringLiteral("sutki_0305.rar"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    QFile::remove(QDir(target).filePath(kEntry));
    try {
        archive::extractEntry(path, kPassword, kEntry, target, archive::Overwrite::Yes);
    } catch (const archive::Error &) {
    }
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList written = QDir(target).entryList(everything);
    require(written.isEmpty() || written == QStringList{kEntry});
    require(QDir(scratch).entryList(everything, QDir::Name) ==
            (QStringList{QStringLiteral("ArcTemp"), QStringLiteral("sutki_0305.rar")}));
    return 0;
}
