// Extracts a table from an archive of arbitrary bytes: nothing but the named table
// file may ever be written, and nothing outside the target folder.
#include "fuzz/scratch.h"
#include "platform/archive/archive.h"

#include <QFile>

using namespace qm;

namespace {

void require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

} // namespace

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

    QFile::remove(QDir(target).filePath(QStringLiteral("sutki.DB")));
    try {
        archive::extractEntry(path, QStringLiteral("_kQ_"), QStringLiteral("sutki.DB"), target,
                              archive::Overwrite::Yes);
    } catch (const archive::Error &) {
    }
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QStringList written = QDir(target).entryList(everything);
    require(written.isEmpty() || written == QStringList{QStringLiteral("sutki.DB")});
    require(QDir(scratch).entryList(everything, QDir::Name) ==
            (QStringList{QStringLiteral("ArcTemp"), QStringLiteral("sutki_0305.rar")}));
    return 0;
}
