// Entry point of every test executable. It gives the tests the environment the
// complex's programs expect, also when a test binary is run by hand, and ends the
// Qt application a test made before static objects go away.
#include "testsupport/childreports.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QUELMAR_PROGRAMS_DIR", QUELMAR_PROGRAMS_DIR, 0);
    setenv("QUELMAR_SOURCE_DIR", QUELMAR_SOURCE_DIR, 0);
    setenv("QUELMAR_BINARY_DIR", QUELMAR_BINARY_DIR, 0);
    // Screenshots land in the build tree; scripts/screenshots refreshes docs/screenshots.
    setenv("QUELMAR_SCREENSHOT_DIR", QUELMAR_BINARY_DIR "/screenshots", 0);
    // Direct prints land in the build tree as PDF files, never on a real printer.
    setenv("QUELMAR_PRINT_DIR", QUELMAR_BINARY_DIR "/printed", 0);
    // The user's own settings (Qt's, fontconfig's, the logging rules) are no part of
    // a test, and the file dialogs a test drives must not write into them: the
    // process and the programs it starts get a home folder of their own.
    const QTemporaryDir home;
    if (!home.isValid())
        return 1;
    setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        unsetenv(name);
    ::testing::InitGoogleTest(&argc, argv);
    if (!qm::test::watchChildReports())
        return 1;
    const int status = RUN_ALL_TESTS();
    delete QCoreApplication::instance();
    return qm::test::noChildReportsLeft() ? status : 1;
}
