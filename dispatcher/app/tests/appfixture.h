#pragma once

#include "dispatcher/app/controlid.h"
#include "dispatcher/app/maindialog.h"
#include "dispatcher/tests/fixture.h"
#include "platform/ui/messagebox.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <memory>
#include <vector>

// What the tests of the dispatcher's windows share: the fixture of the dispatcher's
// logic with a QApplication, a stand-in scanner in this process that sends its
// channel map when asked, the main dialog, and the message boxes it shows.
namespace qm::dispatcher::app::test {

using namespace qm::dispatcher::test;

class AppTest : public DispatcherTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Timings for tests: the queue and clock steps quick, short waits.
    static DialogTimings quickDialogTimings();
    // The main dialog over the home folder's ombrel.ini and Tarvenix.ini, shown.
    PollMainDialog &openDialog(DialogTimings timings = quickDialogTimings());
    // The stand-in scanner, whose map places every computer on channel 0.
    ScannerStandIn &startScanner();

    // Writes Tarvenix.ini into the home folder.
    void writeViewerIni(const QString &text) const;
    // A program of the build, linked into the programs folder under `name`.
    void provideProgram(const QString &path, const QString &name) const;

    template <typename W> static W *control(QWidget *in, int id) { return in->findChild<W *>(controlName(id)); }
    // The item of the tree whose text is `text`, anywhere in it.
    static QTreeWidgetItem *item(QTreeWidget *tree, const QString &text);
    static QStringList childTexts(const QTreeWidgetItem *item);
    // Double-clicks the item as the operator does.
    static void doubleClick(QTreeWidget *tree, QTreeWidgetItem *item);

    std::vector<ui::MessageBoxRequest> boxes;
    std::unique_ptr<ScannerStandIn> scanner;
    std::unique_ptr<PollMainDialog> dialog;
};

} // namespace qm::dispatcher::app::test
