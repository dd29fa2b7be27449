// The start of a chromatograph controller's report: the questions asked, the daily
// analyses filled first, the documents each ChromReport goes to, and the forms and
// orientation of the report of the shown kind.
#include "viewer/reports/tests/reportcommandsupport.h"

namespace qm::viewer::test {
namespace {

class ChromReportCommand : public ReportCommandTest {
  protected:
    void SetUp() override
    {
        ReportCommandTest::SetUp();
        ViewerState &state = views->state;
        state.pipe.CurPipeId = 81;
        state.context.DeviceFamily = FamilyCode::PelmarkController;
        // Starts as true, so a false noted by the routine below can come only from the command
        // having switched the question off.
        state.view.AskChromPresentation = true;
        // The daily view notes whether it would have asked the presentation itself.
        routines.add(QString::fromLatin1(routine::Sytki23), [this] {
            // The flag is noted at the time of the call, as the command may change it afterwards.
            // Setting the kind to D imitates a view that leaves its own kind behind, which the
            // command has to undo.
            dailyViewAsked.push_back(views->state.view.AskChromPresentation);
            views->state.view.CurDataKind = 'D';
        });
    }

    void report(char kind, int chromReport)
    {
        // The kind and ChromReport are set before each run, so a test may call this several times
        // with different values.
        views->state.view.CurDataKind = kind;
        views->state.context.ChromReport = chromReport;
        command().PrWind1();
    }

    std::vector<bool> dailyViewAsked;
};

TEST_F(ChromReportCommand, ShownKindsGiveTheirFormAndOrientation)
{
    const struct {
        char kind;
        QString form;
        bool landscape;
    } cases[] = {
        {'A', QStringLiteral("TQAv23"), false},
        {'U', QStringLiteral("TQVm23"), false},
        {'H', QStringLiteral("TQSH23"), true},
        // 5-minute data with the data table chosen.
        {'M', QStringLiteral("TQSH23"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // The recorders are shared by all rounds of the loop and are emptied here, so that one
        // preview and one list of questions belong to one kind.
        output.previews.clear();
        dialogs.asked.clear();
        window.listVisible = true;

        report(c.kind, 0);

        ASSERT_EQ(output.previews.size(), 1);
        EXPECT_EQ(output.previews.front().forms, QStringList{c.form});
        EXPECT_EQ(output.previews.front().landscape, c.landscape);
        // Among these kinds 5-minute data alone puts a question, and none of them opens the daily
        // view.
        EXPECT_EQ(dialogs.asked, c.kind == 'M' ? QStringList{QStringLiteral("TTypeRep23")} : QStringList{});
        EXPECT_TRUE(dailyViewAsked.empty());
    }
}

TEST_F(ChromReportCommand, OtherKindsFillTheDailyAnalysesFirstAskingOnce)
{
    qm::test::LogCapture log(lcViewer());
    report('Q', 11);

    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("TTypeData23")});
    // One entry means the daily view ran once; false means the answer given to TTypeData23 was not
    // asked for a second time.
    EXPECT_EQ(dailyViewAsked, std::vector<bool>{false}) << "the view does not ask again";
    EXPECT_EQ(views->state.view.CurDataKind, 'Q') << "the report stays one of calibrations";
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("No report form applies to data kind Q")))
        << log.lines().join(u'\n').toStdString();
    // Although no form was found, the command has to leave the timers running and the busy flag
    // clear.
    EXPECT_TRUE(window.timersRunning);
    EXPECT_FALSE(views->state.view.ReportBusy);
}

TEST_F(ChromReportCommand, DailyDataAboveTenPreviewNothing)
{
    qm::test::LogCapture log(lcViewer());
    // With ChromReport 12, D neither asks nor fills the daily analyses, unlike Q with 11; it ends
    // at the missing form.
    report('D', 12);

    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(dailyViewAsked.empty());
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("No report form applies to data kind D")));
}

// The passports and certificates are made elsewhere; until then the command ends
// before the timers stop, and says why in the log.
TEST_F(ChromReportCommand, DocumentsEndTheCommandUntilBuilt)
{
    // The passport choice matters to the 5-minute case, where it leads away from the data table.
    // The logged text is matched in part.
    const struct {
        const char *name;
        char kind;
        int chromReport;
        bool passport;
        const char *logged;
    } cases[] = {
        {"daily, ChromReport 0", 'D', 0, false, "passport and certificate of a chromatograph"},
        {"daily, ChromReport 5", 'D', 5, false, "summary gas passport"},
        {"5-minute passport", 'M', 0, true, "passport of 5-minute data"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.passportChosen = c.passport;
        qm::test::LogCapture log(lcViewer());

        report(c.kind, c.chromReport);

        EXPECT_TRUE(log.contains(QLatin1String(c.logged))) << log.lines().join(u'\n').toStdString();
        EXPECT_TRUE(output.previews.isEmpty());
        // No pause was counted, so the command returned before it touched the timers and there was
        // nothing to restart.
        EXPECT_EQ(window.pauses, 0);
        EXPECT_FALSE(views->state.view.ReportBusy);
    }
}

TEST_F(ChromReportCommand, CancelledQuestionsEndTheCommand)
{
    // Q is stopped at the presentation question, before the daily view is filled. The refusal
    // stays set for the second run, but 5-minute data asks TTypeRep23 instead, so documentAccepted
    // is what ends that one. The checks at the end cover both runs.
    dialogs.presentationAccepted = false;
    report('Q', 11);
    EXPECT_TRUE(dailyViewAsked.empty());

    dialogs.documentAccepted = false;
    report('M', 11);

    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_EQ(window.pauses, 0);
}

} // namespace
} // namespace qm::viewer::test
