// Ulmaro, the configuration program: edits the complex's ombrel.ini.
//
//   ulmaro [path of ombrel.ini]
#include "confeditor/ui/flowcomputerdialog.h"
#include "confeditor/ui/gascompositionsdialog.h"
#include "confeditor/ui/pollgroupsdialog.h"
#include "confeditor/ui/program.h"
#include "confeditor/ui/sitetreedialog.h"
#include "platform/process/usage.h"
#include "platform/ui/translations.h"

#include <QApplication>

// Starts the configuration program: a request for help prints the usage and ends with 0, otherwise
// Qt's Russian translations are installed and runUlmaro takes over, its result becoming the exit
// code. The application object is created first because the argument list is read through it.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (qm::process::asksForHelp(QApplication::arguments().mid(1))) {
        qm::process::printUsage(QStringLiteral("usage: ulmaro [path of ombrel.ini]\n"
                                               "The configuration program: edits the complex's ombrel.ini."));
        return 0;
    }
    qm::ui::installQtTranslations(qm::UiLanguage::Russian);
    // The editors are handed over as functions, so they must be filled in before the call below.
    qm::confeditor::Editors editors;
    editors.flowComputer = qm::confeditor::editFlowComputer;
    editors.gasCompositions = qm::confeditor::openGasCompositions;
    editors.pollGroups = qm::confeditor::openPollGroups;
    editors.siteTree = qm::confeditor::openSiteTree;
    return qm::confeditor::runUlmaro(QApplication::arguments().mid(1), editors);
}
