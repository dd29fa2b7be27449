/*
 * Answers requests for the usage and reports stray arguments; startsWithoutOptions asks
 * asksForHelp first, so a request for help ends the start before anything goes to standard error.
 */
#include "platform/process/usage.h"

#include <cstdio>

namespace qm::process {

bool asksForHelp(const QStringList &arguments)
{
    for (const QString &argument : arguments) {
        // "-- --help" answers false, "--help --" answers true.
        if (argument == QLatin1String("--"))
            return false;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return true;
    }
    return false;
}

void printUsage(const QString &usage)
{
    QByteArray text = usage.toLocal8Bit();
    // An empty text has no line break either, so it prints one empty line.
    if (!text.endsWith('\n'))
        text += '\n';
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
}

bool startsWithoutOptions(const QString &program, const QStringList &arguments, const QString &about)
{
    if (asksForHelp(arguments)) {
        printUsage(QStringLiteral("usage: %1\n%2").arg(program, about));
        return false;
    }
    for (const QString &argument : arguments)
        std::fprintf(stderr, "%s: takes no arguments; \"%s\" is not known and left aside\n", qPrintable(program),
                     qPrintable(argument));
    return true;
}

} // namespace qm::process
