// The report forms are made at start, each owned by the main window, and counted
// for the splash window as they are made; the window then hands the certificate
// dialog its tables and daily fill.
#include "testsupport/application.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/reportforms.h"
#include "viewer/forms/sertif.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// Checks how the report forms come into being and how the certificate dialog then works inside a
// real window. The first test gives createReportForms two stub factories and looks at owner, name,
// running count and shared state. The second makes the real forms, connects them, creates the work
// tables and sets the period before it shows the dialog, then follows the certificate fill flag
// from the choice of a pipe to the closing.
TEST(ViewerReportForms, EveryFormIsMadeWithItsOwnerAndCounted)
{
    qm::test::application();
    QWidget owner;
    ViewerState state;
    state.pipe.CurPipeId = 51;
    std::vector<int> seenPipe;
    // The stub sets no object name, so finding "TQNak" under the owner below shows that
    // createReportForms names each form after its entry.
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

class ViewerCertificateOfTheWindow : public test::ViewerWindowTest {};

TEST_F(ViewerCertificateOfTheWindow, TheDialogListsTheWindowsPipesAndFillsThroughItsDailyView)
{
    identifyComputer(QTime(9, 0));
    const std::unique_ptr<TTarvenix> window = makeWindow();
    createReportForms(reportForms(), window.get(), window->state(), [](int) {});
    window->connectReportForms();
    WorkTables(window->databases().work).Creat('D');
    auto *sertif = window->findChild<TSertif *>(QStringLiteral("TSertif"));
    ASSERT_NE(sertif, nullptr);
    window->state().view.PeriodStart = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    window->state().view.PeriodEnd = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
    sertif->show();
    auto *choice = sertif->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
    ASSERT_EQ(choice->count(), 1);
    EXPECT_EQ(choice->itemText(0), QStringLiteral("51 Нитка 1"));
    // Kept to show that choosing a pipe in the dialog leaves the window's own selection as it was.
    const int selected = window->state().pipe.CurPipeId;
    choice->setEditText(choice->itemText(0));
    sertif->ComboBox1Change();
    EXPECT_TRUE(window->state().reports.CertificateFill);
    EXPECT_EQ(window->state().pipe.CurPipeId, selected);
    // Closing the dialog has to take the fill flag down again.
    sertif->reject();
    EXPECT_FALSE(window->state().reports.CertificateFill);
}

} // namespace
} // namespace qm::viewer
