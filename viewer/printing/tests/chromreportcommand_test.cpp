// The start of a chromatograph controller's report: the questions asked, the daily
// analyses filled first, the documents each ChromReport goes to, and the forms and
// orientation of the report of the shown kind.
#include "viewer/printing/tests/reportcommandsupport.h"

namespace qm::viewer::test {
namespace {

// The fixture poses as a chromatograph controller on pipe 81 and registers a recorder as the
// Sytki23 routine. A case sets kind and ChromReport through report(), which runs the command; what
// was asked, filled and previewed is then read from dialogs, dailyViewAsked, chromDocuments and
// output.
class ChromReportCommand : public ReportCommandTest {
  protected:
    void SetUp() override
    {
        ReportCommandTest::SetUp();
        ViewerState &state = views->state;
        state.pipe.CurPipeId = 81;
        state.context.DeviceFamily = FamilyCode::PelmarkController;
        // The flag starts raised, so a false noted by the recorder below can only mean that the
        // command lowered it before running the daily view.
        state.view.AskChromPresentation = true;
        // The daily view notes whether it would have asked the presentation itself.
        routines.add(QString::fromLatin1(routine::Sytki23), [this] {
            dailyViewAsked.push_back(views->state.view.AskChromPresentation);
            // Leaving 'D' behind imitates a view that changes the shown kind. A 'Q' report must
            // therefore put its own kind back after the fill.
            views->state.view.CurDataKind = 'D';
        });
    }

    // Only kind and ChromReport are set here. Previews, questions and pauses add up over calls, so
    // a test that loops clears them itself.
    void report(char kind, int chromReport)
    {
        views->state.view.CurDataKind = kind;
        views->state.context.ChromReport = chromReport;
        command().PrWind1();
    }

    // One entry for each run of the recorder, holding the flag as it was at that moment; empty
    // means that the daily analyses were not filled.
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
        output.previews.clear();
        dialogs.asked.clear();
        window.listVisible = true;

        report(c.kind, 0);

        ASSERT_EQ(output.previews.size(), 1);
        EXPECT_EQ(output.previews.front().forms, QStringList{c.form});
        EXPECT_EQ(output.previews.front().landscape, c.landscape);
        // Comparing whole lists also checks the number of questions: 'M' asks TTypeRep23 exactly
        // once, while 'A', 'U' and 'H' must ask nothing.
        EXPECT_EQ(dialogs.asked, c.kind == 'M' ? QStringList{QStringLiteral("TTypeRep23")} : QStringList{});
        EXPECT_TRUE(dailyViewAsked.empty());
    }
}

TEST_F(ChromReportCommand, OtherKindsFillTheDailyAnalysesFirstAskingOnce)
{
    qm::test::LogCapture log(lcViewer());
    // ChromReport 11 lies just above the 0 to 10 that have documents, so the presentation question
    // is the only one expected.
    report('Q', 11);

    EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("TTypeData23")});
    EXPECT_EQ(dailyViewAsked, std::vector<bool>{false}) << "the view does not ask again";
    EXPECT_EQ(views->state.view.CurDataKind, 'Q') << "the report stays one of calibrations";
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("No report form applies to data kind Q")))
        << log.lines().join(u'\n').toStdString();
    // Finding no form is an ordinary end of the command, so the timers must run again and the busy
    // flag must be down here too.
    EXPECT_TRUE(window.timersRunning);
    EXPECT_FALSE(views->state.view.ReportBusy);
}

TEST_F(ChromReportCommand, DailyDataAboveTenPreviewNothing)
{
    qm::test::LogCapture log(lcViewer());
    // Kind 'D' needs no fill beforehand, and 12 is above the range with documents, so the command
    // goes straight to the search for a form and finds none.
    report('D', 12);

    EXPECT_TRUE(dialogs.asked.isEmpty());
    EXPECT_TRUE(dailyViewAsked.empty());
    EXPECT_TRUE(output.previews.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("No report form applies to data kind D")));
}

// TTypeRep23 comes before the documents of ChromReport 0 to 10; the command ends
// before the timers stop when the document ends it, and previews the document's
// form when it goes on.
TEST_F(ChromReportCommand, DocumentsOfEachChromReport)
{
    // Each row runs twice, with the document ending the command and letting it go on. For example
    // 'D' with ChromReport 5 must reach the document "summary" and, only when that goes on,
    // preview TQSertifD.
    const struct {
        const char *name;
        char kind;
        int chromReport;
        bool passport;
        const char *document;
        const char *form;
    } cases[] = {
        {"daily passport", 'D', 0, true, "passport or certificate", "TQPasport"},
        {"daily certificate", 'D', 0, false, "passport or certificate", "TQD23"},
        {"summary certificate", 'D', 5, false, "summary", "TQSertifD"},
        {"5-minute passport", 'M', 0, true, "5-minute passport", "TQPasport"},
        {"5-minute summary passport", 'M', 7, true, "5-minute passport", "TQPasportD"},
    };
    for (const auto &c : cases) {
        for (const bool goesOn : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (goesOn ? ", goes on" : ", ends"));
            dialogs.asked.clear();
            dialogs.passportChosen = c.passport;
            chromDocuments.asked.clear();
            chromDocuments.answer = goesOn;
            output.previews.clear();
            window.pauses = 0;
            window.listVisible = true;

            report(c.kind, c.chromReport);

            EXPECT_EQ(dialogs.asked, QStringList{QStringLiteral("TTypeRep23")});
            EXPECT_EQ(chromDocuments.asked, QStringList{QLatin1String(c.document)});
            EXPECT_EQ(previewedForms(), goesOn ? QStringList{QLatin1String(c.form)} : QStringList{});
            // A pause is counted when the command stops the timers. A document that ends the
            // command must do so earlier, hence 0 against 1.
            EXPECT_EQ(window.pauses, goesOn ? 1 : 0);
            EXPECT_FALSE(views->state.view.ReportBusy);
        }
    }
}

TEST_F(ChromReportCommand, CancelledQuestionsEndTheCommand)
{
    // The refusals add up: the presentation stays refused while the document question is refused
    // as well. 'Q' has to stop before the daily view, 'M' and 'D' before any document is asked
    // for.
    dialogs.presentationAccepted = false;
    report('Q', 11);
    EXPECT_TRUE(dailyViewAsked.empty());

    dialogs.documentAccepted = false;
    report('M', 11);
    report('D', 0);
    EXPECT_TRUE(chromDocuments.asked.isEmpty());

    EXPECT_TRUE(output.previews.isEmpty());
    // The counter is not reset between the three commands, so 0 covers all of them.
    EXPECT_EQ(window.pauses, 0);
}

} // namespace
} // namespace qm::viewer::test
