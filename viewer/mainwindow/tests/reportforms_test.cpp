// The report forms are made at start, each owned by the main window, and counted
// for the splash window as they are made.
#include "testsupport/application.h"
#include "viewer/forms/reportforms.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

TEST(ViewerReportForms, EveryFormIsMadeWithItsOwnerAndCounted)
{
    test::application();
    QWidget owner;
    ViewerState state;
    state.pipe.CurPipeId = 51;
    std::vector<int> seenPipe;
    const auto make = [&seenPipe](QWidget *parent, ViewerState &shared) {
        seenPipe.push_back(shared.pipe.CurPipeId);
        return new QWidget(parent);
    };
    const ReportFormEntry entries[] = {{"TQAvSit", make}, {"TQNak", make}};
    std::vector<int> made;
    const std::vector<QWidget *> forms =
        createReportForms(entries, &owner, state, [&made](int count) { made.push_back(count); });
    ASSERT_EQ(forms.size(), 2u);
    EXPECT_EQ(forms[0]->parent(), &owner);
    EXPECT_EQ(owner.findChild<QWidget *>(QStringLiteral("TQNak")), forms[1]);
    EXPECT_EQ(made, (std::vector<int>{1, 2}));
    EXPECT_EQ(seenPipe, (std::vector<int>{51, 51})) << "the forms read the viewer's one state";
}

} // namespace
} // namespace qm::viewer
