// fennoch: the outside request-transfer program in small, for the tests and the
// demo. It shows the window "Selvorin" of class TKestrow, to which the scanner posts
// its request results and the adapter hands static-parameter packets, records every
// message it gets and answers 0. It also serves the request files of the viewers'
// base folder, or their rows on the table server (requestserver.h says how, and the
// locking protocol the outside program has to keep). WM_CLOSE ends it.
#include "common/captions.h"
#include "common/config/tarvenix.h"
#include "common/tableoptions.h"
#include "emulators/requesttransfer/requestserver.h"
#include "emulators/standins/standin.h"
#include "platform/process/usage.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Printed in two ways: on a help request through printUsage with exit code 0, and on bad arguments
// to standard error with the Usage code.
constexpr char kUsage[] =
    "usage: fennoch [--record PATH] [--requests FOLDER] [--step MS] [--fail] [--manual]\n"
    "The outside request-transfer program in small: shows the window \"Selvorin\" of class TKestrow,\n"
    "records every message it gets (default: fennoch.log in the current folder) and answers 0.\n"
    "WM_CLOSE ends it.\n"
    "\n"
    "It serves the request files (\"*.rqs\") of FOLDER (default: [Files] Base_Path of Tarvenix.ini), or,\n"
    "when [Files] TableServer of Tarvenix.ini names a table server, the rows of the table \"Requests\" in\n"
    "its schema \"shared\" (the README gives their layout):\n"
    "every MS milliseconds (default 1000) it marks the requests of the pass before done (0x3000 + key),\n"
    "or failed (0x8000 + key) with --fail, and new requests (1..0x0FFF) queued (0x1000 + key).\n"
    "With --manual it makes no passes of its own and takes commands on standard input, one a line,\n"
    "each answered by \"ok COMMAND N\": queue, done, fail (N slots marked), hold (N records whose lock it\n"
    "keeps), release. Each slot it marks adds a line to the record.\n"
    "\n"
    "Locking protocol, which the outside program has to keep as the viewer does: before reading or\n"
    "writing a request file take an exclusive flock on the file itself without blocking, try a bounded\n"
    "number of times and give up the pass while it stays held; read the 93-byte record, write back only\n"
    "the 2-byte slots changed, close the file. On the server: in one transaction lock the computer's rows\n"
    "(UPDATE ... SET SlotValue = SlotValue WHERE Computer = ...) with a bounded lock wait, read them, update\n"
    "only the changed slots, commit. Never keep the lock while waiting for anything else.\n";

// Appends a line to the record file, as the stand-in records messages.
void appendLine(const QString &path, const QString &line)
{
    // Opening and closing the file for each line puts the line on disk at once and lets the
    // window's own recorder append to the same path in between. When the file cannot be opened the
    // line is dropped and the pass goes on.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

// Runs one command to its end before giving the reply, so whoever reads the reply can rely on the
// marks being made. "release" leaves the count at 0 and so gives "ok release 0"; a word outside
// the list, an empty line included, gives "unknown ..." and changes nothing.
QString answer(qm::requesttransfer::RequestServer &server, const QString &command)
{
    using Outcome = qm::requesttransfer::RequestServer::Outcome;
    int count = 0;
    if (command == QLatin1String("queue"))
        count = server.queueRequests();
    else if (command == QLatin1String("done"))
        count = server.finishRequests(Outcome::Done);
    else if (command == QLatin1String("fail"))
        count = server.finishRequests(Outcome::Failed);
    else if (command == QLatin1String("hold"))
        count = server.hold();
    else if (command == QLatin1String("release"))
        server.release();
    else
        return QStringLiteral("unknown %1").arg(command);
    return QStringLiteral("ok %1 %2").arg(command).arg(count);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    // Has to come before parsing, since the parser below knows no help option and would reject the
    // arguments.
    if (qm::process::asksForHelp(arguments)) {
        qm::process::printUsage(QString::fromLatin1(kUsage));
        return 0;
    }
    const QCommandLineOption record{QStringLiteral("record"), {}, QStringLiteral("PATH"),
                                    QStringLiteral("fennoch.log")};
    const QCommandLineOption requests{QStringLiteral("requests"), {}, QStringLiteral("FOLDER")};
    const QCommandLineOption step{QStringLiteral("step"), {}, QStringLiteral("MS"), QStringLiteral("1000")};
    const QCommandLineOption fail{QStringLiteral("fail")};
    const QCommandLineOption manual{QStringLiteral("manual")};
    QCommandLineParser parser;
    parser.addOptions({record, requests, step, fail, manual});
    bool stepOk = false;
    // The parser skips its first argument as the program name, so one is put back in front. stepOk
    // stays false when parsing fails, so the one check below catches unknown options, a step that
    // is no number, and zero or negative steps.
    const int stepMs = parser.parse(QStringList{QStringLiteral("fennoch")} + arguments)
                           ? parser.value(step).toInt(&stepOk)
                           : 0;
    if (!stepOk || stepMs <= 0) {
        std::fputs(kUsage, stderr);
        return qm::standin::Usage;
    }
    const QString recordPath = parser.value(record);
    const auto ini = qm::tarvenix::Tarvenix::forReader(qm::tarvenix::Reader::Dispatcher).snapshot();
    const QString folder = parser.isSet(requests) ? parser.value(requests) : ini.read(qm::tarvenix::files::Base_Path);
    // The retry pair bounds how long a pass waits for a record that someone else holds. The
    // callback keeps its own copy of the path.
    qm::requesttransfer::RequestServer server(qm::viewer::RequestStore::of(folder, qm::tableOptions(ini)), {20, 10ms},
                                              [recordPath](const QString &line) { appendLine(recordPath, line); });

    // The timer, the notifier and the buffer are used by reference from the event handlers; they
    // stay alive because run() at the end does not return before the event loop does.
    QTimer passes;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    if (parser.isSet(manual)) {
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char buffer[1024];
            // One read for each activation, so that it does not block the event loop that also
            // serves the window. A read may end inside a line or bring several: "que" and then
            // "ue\ndone\n" leaves "que" in pending, then answers queue and done in turn.
            const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
            // A closed input stays readable, so without switching the notifier off it would fire
            // over and over. The window goes on working until it is closed.
            if (got <= 0) {
                input.setEnabled(false);
                return;
            }
            pending.append(buffer, got);
            for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
                const QString line = answer(server, QString::fromUtf8(pending.left(end)).trimmed());
                pending.remove(0, end + 1);
                std::puts(qPrintable(line));
                // Standard output into a pipe is buffered in blocks; without the flush a caller
                // waiting for the reply would hang.
                std::fflush(stdout);
            }
        });
    } else {
        // A notifier starts out enabled, so it has to be switched off here or unread input would
        // keep waking the loop.
        input.setEnabled(false);
        const auto outcome = parser.isSet(fail) ? qm::requesttransfer::RequestServer::Outcome::Failed
                                                : qm::requesttransfer::RequestServer::Outcome::Done;
        QObject::connect(&passes, &QTimer::timeout, [&server, outcome] {
            // Finishing comes first, so a request queued in this pass stays visibly queued for one
            // step: 0x00D5 becomes 0x10D5 on one tick and 0x30D5 on the next. In the other order
            // both marks would fall into the same pass.
            server.finishRequests(outcome);
            server.queueRequests();
        });
        passes.start(stepMs);
    }
    // Makes the window and runs the event loop that also drives the timer and the notifier, so
    // nothing above happens before this call. Without a --result option the answer to each message
    // is the default 0, and messages and slot lines share one record file.
    return qm::standin::run(QStringList{QStringLiteral("--class"),
                                        QString::fromUtf16(qm::Caption::RequestTransferClass),
                                        QStringLiteral("--caption"), QString::fromUtf16(qm::Caption::RequestTransfer),
                                        QStringLiteral("--record"), recordPath});
}
