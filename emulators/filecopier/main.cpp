// wirrel: the outside file copier in small, for the tests and the demo. The
// dispatcher starts it with the handle of its window "Teskar"; it shows the window
// "Wirrel", records every message it gets, answers 0, and posts the dispatcher the
// copy states it is told to report (WM_COPIER_STATUS: wParam the state, lParam the
// number of files), once its window exists. WM_CLOSE ends it.
//
//   wirrel HWND [--report STATE:FILES[,STATE:FILES...]] [--record PATH]
//                                (default record: wirrel.log in the current folder)
#include "common/captions.h"
#include "common/messages.h"
#include "emulators/standins/standin.h"
#include "emulators/winmsgtool/winmsgtool.h"
#include "platform/process/usage.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace {

struct CopyState {
    std::uint32_t state = 0;
    std::uint32_t files = 0;
};

std::optional<QList<CopyState>> parseReports(const QString &text)
{
    QList<CopyState> states;
    for (const QString &item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        const auto state = parts.size() == 2 ? qm::winmsgtool::parseNumber(parts[0]) : std::nullopt;
        const auto files = parts.size() == 2 ? qm::winmsgtool::parseNumber(parts[1]) : std::nullopt;
        if (!state || !files)
            return std::nullopt;
        states.append({*state, *files});
    }
    return states;
}

constexpr char kUsage[] = "usage: wirrel HWND [--report STATE:FILES[,STATE:FILES...]] [--record PATH]\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return qm::standin::Usage;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (qm::process::asksForHelp(arguments)) {
        qm::process::printUsage(
            QString::fromLatin1(kUsage) +
            QStringLiteral("The outside file copier in small: shows the window \"Wirrel\", records every message it\n"
                           "gets (default: wirrel.log in the current folder), answers 0, and posts the dispatcher\n"
                           "window HWND the copy states of --report. WM_CLOSE ends it."));
        return 0;
    }
    const std::optional<std::uint32_t> dispatcher =
        arguments.isEmpty() ? std::nullopt : qm::winmsgtool::parseNumber(arguments.takeFirst());
    if (!dispatcher)
        return usage();
    QString reportText;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--report")); at >= 0) {
        if (at + 1 >= arguments.size())
            return usage();
        reportText = arguments.takeAt(at + 1);
        arguments.removeAt(at);
    }
    const std::optional<QList<CopyState>> reports = parseReports(reportText);
    if (!reports)
        return usage();
    if (!arguments.contains(QStringLiteral("--record")))
        arguments << QStringLiteral("--record") << QStringLiteral("wirrel.log");

    // Runs as soon as the event loop does, when the window is there.
    QTimer::singleShot(0, &app, [&] {
        for (const CopyState &report : *reports)
            qm::winmsg::PostMessage(*dispatcher, qm::WM_COPIER_STATUS, report.state, report.files);
    });
    return qm::standin::run(QStringList{QStringLiteral("--caption"), QString::fromUtf16(qm::Caption::FileCopier)} +
                            arguments);
}
