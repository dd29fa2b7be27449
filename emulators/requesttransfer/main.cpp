// fennoch: the outside request-transfer program in small, for the tests and the
// demo. It shows the window "Selvorin" of class TKestrow, to which the scanner posts
// its request results and the adapter hands static-parameter packets, records every
// message it gets and answers 0. WM_CLOSE ends it.
//
//   fennoch [--record PATH]      (default: fennoch.log in the current folder)
#include "common/captions.h"
#include "emulators/standins/standin.h"
#include "platform/process/usage.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (qm::process::asksForHelp(arguments)) {
        qm::process::printUsage(QStringLiteral(
            "usage: fennoch [--record PATH]\n"
            "The outside request-transfer program in small: shows the window \"Selvorin\" of class TKestrow,\n"
            "records every message it gets (default: fennoch.log in the current folder) and answers 0.\n"
            "WM_CLOSE ends it."));
        return 0;
    }
    if (!arguments.contains(QStringLiteral("--record")))
        arguments << QStringLiteral("--record") << QStringLiteral("fennoch.log");
    return qm::standin::run(QStringList{QStringLiteral("--class"),
                                        QString::fromUtf16(qm::Caption::RequestTransferClass),
                                        QStringLiteral("--caption"), QString::fromUtf16(qm::Caption::RequestTransfer)} +
                            arguments);
}
