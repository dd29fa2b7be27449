/*
 * Returns the existing QApplication or makes one, with static arguments because Qt keeps
 * references to argc and argv.
 */
#include "testsupport/application.h"

#include <QApplication>

namespace qm::test {

QApplication &application()
{
    static int argc = 1;
    static char name[] = "quelmar-test";
    static char *argv[] = {name, nullptr};
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return *existing;
    return *new QApplication(argc, argv);
}

} // namespace qm::test
