// demoini: brings one of the demo workspace's ini files to this run, keeping what
// the operator saved in it (demoini.h says which keys it writes).
//
//   demoini FILE [--defaults TEXT] [--own TEXT]
//
// TEXT is a file of ini text in UTF-8 (a pipe will do, so that no password shows
// on a command line). The file is written in code page 1251 under the lock every
// program of the complex takes.
#include "emulators/demoini/demoini.h"
#include "platform/process/usage.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <optional>

namespace {

constexpr char kUsage[] = "usage: demoini FILE [--defaults TEXT] [--own TEXT]\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return 2;
}

std::optional<QByteArray> readText(const QString &path)
{
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (qm::process::asksForHelp(arguments)) {
        qm::process::printUsage(
            QString::fromLatin1(kUsage) +
            QStringLiteral("Writes FILE whole from --defaults and --own when it is missing. Else writes a key of\n"
                           "--defaults only where FILE lacks it, in sections FILE has, and a key of --own over\n"
                           "FILE's value (not into a flow computer's section FILE no longer has)."));
        return 0;
    }
    QString texts[2];
    const QString options[2] = {QStringLiteral("--defaults"), QStringLiteral("--own")};
    for (int k = 0; k < 2; ++k) {
        if (const qsizetype at = arguments.indexOf(options[k]); at >= 0) {
            if (at + 1 >= arguments.size())
                return usage();
            texts[k] = arguments.takeAt(at + 1);
            arguments.removeAt(at);
        }
    }
    if (arguments.size() != 1)
        return usage();
    const std::optional<QByteArray> defaults = readText(texts[0]);
    const std::optional<QByteArray> own = readText(texts[1]);
    if (!defaults || !own) {
        std::fprintf(stderr, "demoini: cannot read %s\n", qPrintable(!defaults ? texts[0] : texts[1]));
        return 1;
    }
    if (!qm::demoini::bringUp(arguments.front(), qm::demoini::parseText(*defaults), qm::demoini::parseText(*own))) {
        std::fprintf(stderr, "demoini: cannot write %s\n", qPrintable(arguments.front()));
        return 1;
    }
    return 0;
}
