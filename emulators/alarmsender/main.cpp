// gravik: the outside alarm sender in small, for the tests and the demo. It shows
// the window the adapter looks for, records every message it gets and answers 0.
// The adapter starts it with the argument "1", which it takes and does not use.
//
//   gravik [1] [--record PATH]      (default: gravik.log in the current folder)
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
            "usage: gravik [1] [--record PATH]\n"
            "The outside alarm sender in small: shows the window the adapter looks for, records every message\n"
            "it gets (default: gravik.log in the current folder) and answers 0. The argument 1 is taken and not "
            "used."));
        return 0;
    }
    if (!arguments.contains(QStringLiteral("--record")))
        arguments << QStringLiteral("--record") << QStringLiteral("gravik.log");
    return qm::standin::run(QStringList{QStringLiteral("--class"), QString::fromUtf16(qm::Caption::AlarmSenderClass),
                                        QStringLiteral("--caption"), QString::fromUtf16(qm::Caption::AlarmSender)} +
                            arguments);
}
