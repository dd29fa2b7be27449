#include "dialogharness.h"
#include "examples.h"
#include "testsupport/screenshot.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using testing::floatBytes;
using testing::StandInChannel;

// The list view and the editor frame as an operator sees them.
TEST(ScannerDialogScreenshots, ListViewAndEditorFrame)
{
    StandInChannel computer(QStringLiteral("type=MIRELDA\nnVersPO=30\npress2=IZB"));
    computer.setRequest('k', 2);
    computer.setReply({0x55, 5, 9, 0x98, 0x02});
    // Both values rise with the day, from 1217.25 and 5.51 on day 1 to 1407 and 5.62 on day 12, so
    // no two rows look alike.
    QByteArray records;
    for (int day = 1; day <= 12; ++day)
        records += examples::cycleRecord(day, 1200.0f + 17.25f * day, floatBytes(5.5f + 0.01f * day, true), true);
    computer.setArchive(records);
    const std::unique_ptr<QDialog> view(examples::makeCycleView(computer.channel(), computer.context()));
    qm::test::expectScreenshot(view.get(), QStringLiteral("scanner-list-view"));

    // The channel is reused, so its request and reply may change only after the list view's
    // screenshot is taken.
    computer.setRequest('s', 2);
    computer.setReply(examples::staticReply(true));
    const std::unique_ptr<QDialog> editor(examples::makeStaticEditor(computer.channel(), computer.context()));
    qm::test::expectScreenshot(editor.get(), QStringLiteral("scanner-param-editor"));
}

} // namespace
} // namespace qm::scanner
