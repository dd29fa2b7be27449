// The normal build's driver of a fuzz target: instead of fuzzing, it feeds the
// target the empty input and each of its seed inputs once, so that every target
// compiles with the tree and its seeds pass with the tests. The seeds are those
// the target writes as it starts (fuzz/seeds.h), and the files and folders named
// on the command line.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int *argc, char ***argv);

namespace {

QStringList filesOf(const QString &path)
{
    if (!QFileInfo(path).isDir())
        return {path};
    QStringList files;
    const QDir folder(path);
    for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
        files.append(folder.filePath(name));
    return files;
}

void feed(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t *>(input.constData()), std::size_t(input.size()));
}

} // namespace

int main(int argc, char **argv)
{
    const QTemporaryDir written;
    if (!written.isValid()) {
        std::fprintf(stderr, "no folder for the seeds: %s\n", qPrintable(written.errorString()));
        return 1;
    }
    qputenv("QUELMAR_FUZZ_SEEDS", QFile::encodeName(written.path()));
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    QStringList seeds = filesOf(written.path());
    for (int i = 1; i < argc; ++i)
        seeds += filesOf(QFile::decodeName(argv[i]));
    feed({});
    for (const QString &seed : seeds) {
        QFile file(seed);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(seed), qPrintable(file.errorString()));
            return 1;
        }
        // Named first: a seed that crashes the target is the last one named.
        std::fprintf(stderr, "%s\n", qPrintable(seed));
        feed(file.readAll());
    }
    std::printf("%lld seed inputs replayed\n", static_cast<long long>(seeds.size()));
    return 0;
}
