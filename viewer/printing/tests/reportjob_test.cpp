/*
 * Tests how a report job sets page margins on the report forms, opens their work tables, picks the
 * orientation and hands itself to an output for preview or print. The fixture makes the real forms
 * over a viewer state, and each test adjusts that state or an ini file before it builds a job. In
 * place of a preview window or printer, a recording output lays the job out and keeps the
 * document, so the tests can read the printed lines. Margins stay on the forms from one job to the
 * next within a test.
 */
#include "viewer/printing/reportjob.h"

#include "platform/format/regional.h"
#include "platform/report/layout.h"
#include "platform/tables/table.h"
#include "viewer/core/log.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/reportforms.h"

#include "testsupport/application.h"
#include "testsupport/logcapture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace qm::viewer::reports {
namespace {

using namespace Qt::StringLiterals;

// What the job handed over, and how its forms stood while it ran.
class RecordingOutput final : public ReportOutput {
  public:
    // The hook runs inside the job, which is the one moment a test can see the forms with their
    // tables still open.
    explicit RecordingOutput(std::function<void()> whileShown = {}) : whileShown_(std::move(whileShown)) {}

    void preview(report::CompositeReport &job, const ReportComposition &composition) override
    {
        record(job, composition, u"preview"_s);
    }
    void print(report::CompositeReport &job, const ReportComposition &composition) override
    {
        record(job, composition, u"print"_s);
    }

    // The lines of every page of the document laid out last.
    QString printed() const
    {
        QStringList lines;
        for (const report::Page &page : document.pages)
            lines << page.lines();
        return lines.join(u'\n');
    }

    QStringList ways;
    ReportComposition composition;
    report::Document document;

  private:
    // Preview and print share this path and differ in the word noted in ways. The layout has to
    // happen here, during the call, because the job closes the forms' tables once the output
    // returns.
    void record(report::CompositeReport &job, const ReportComposition &shown, const QString &way)
    {
        ways << way;
        composition = shown;
        document = job.layOut();
        if (whileShown_)
            whileShown_();
    }
    std::function<void()> whileShown_;
};

class ReportJobTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // With a comma as separator the ini text 12,5 reads as 12.5, while 1.5 is refused as no
        // number.
        format::setDecimalSeparator(u',');
        createReportForms(reportForms(), &owner, state, [](int) {});
        state.context.DeviceFamily = FamilyCode::MireldaProtocol;
        state.view.CurDataKind = 'a';
        state.reports.NoAlarms = false;
    }
    // The separator is not part of the fixture, so a comma left in place would carry over into
    // later tests of the same process.
    void TearDown() override { format::setDecimalSeparator({}); }

    // Opening for writing empties the file first, so a key that the new text leaves out is gone
    // and its default applies.
    void writeIni(const QByteArray &view)
    {
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[view]\r\n" + view);
    }
    QString iniPath() const { return home.filePath(u"Tarvenix.ini"_s); }

    // Each call opens the ini file anew, so a test can rewrite the settings between two jobs. A
    // test that needs a fixed list of forms passes its own compose function instead of the
    // default.
    ReportJob job(ComposeReport compose = composeReport)
    {
        return ReportJob({state, forms, tarvenix::Tarvenix(iniPath()), work}, std::move(compose));
    }
    // The name must be that of a registered form: the lookup gives null for others, and the result
    // is dereferenced unchecked.
    report::Form &form(const char *name) { return *forms.form(QLatin1String(name)); }
    QMarginsF margins(const char *name) { return form(name).page.margins; }

    // Member order matters here. The application must exist before the owner widget is built, the
    // folder before the database that opens in it, and the state is declared before the owner so
    // that it outlives the forms made over it.
    QApplication &app = test::application();
    QTemporaryDir home;
    tables::Database work{home.path()};
    ViewerState state;
    QWidget owner;
    ReportFormRegistry forms{owner};
};

// Bottom on bodies, lists and the footer; top on the family's commercial header,
// bodies, lists and the security archive; the short header and the mass bodies
// keep their design.
TEST_F(ReportJobTest, PrinterSettingsPrOpenSetsTheMarginsPerForm)
{
    writeIni("TopMarg=12,5\r\nBotMarg=7\r\n");
    // Copied before the job runs, since the job overwrites margins on the forms themselves and the
    // design values could not be read from them afterwards.
    const QMarginsF hsh = margins("THsh"), rft = margins("TQR_RFT"), footer = margins("TFooter"),
                    bezop = margins("TQBezop"), headTV = margins("THeadTV");
    RecordingOutput output;
    ASSERT_TRUE(job().preview(output));

    const struct {
        const char *form;
        double top;
        double bottom;
    } cases[] = {
        {"TQR1", 12.5, 7},
        {"TQRScM_SCH", 12.5, 7},
        {"TQRep_Energy2", 12.5, 7},
        {"TQRepMEnSch", 12.5, 7},
        {"TQAv", 12.5, 7},
        {"TQVm", 12.5, 7},
        {"THeadF", 12.5, margins("THeadF").bottom()},
        {"TFooter", footer.top(), 7},
        {"TQBezop", 12.5, bezop.bottom()},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(margins(c.form).top(), c.top) << c.form;
        EXPECT_DOUBLE_EQ(margins(c.form).bottom(), c.bottom) << c.form;
    }
    EXPECT_EQ(margins("THsh"), hsh);
    EXPECT_EQ(margins("TQR_RFT"), rft);
    EXPECT_EQ(margins("THeadTV"), headTV) << "the header of another family";
    // Guards the footer row above: if the design already had 7 at the bottom, that row would pass
    // without the job setting anything.
    EXPECT_NE(footer.bottom(), 7) << "the footer's design differs from the setting";

    // Read again before the next report.
    writeIni("TopMarg=20\r\n");
    // The new file has no BotMarg, so the bottom falls back to 10 although the job before set 7.
    // The change of family moves the top margin to THeadTV, which the first job left alone.
    state.context.DeviceFamily = FamilyCode::Tarvenix;
    ASSERT_TRUE(job().print(output));
    EXPECT_DOUBLE_EQ(margins("TQR").top(), 20);
    EXPECT_DOUBLE_EQ(margins("TQR").bottom(), 10) << "the default";
    EXPECT_DOUBLE_EQ(margins("THeadTV").top(), 20);
    EXPECT_EQ(output.ways, (QStringList{u"preview"_s, u"print"_s}));
}

TEST_F(ReportJobTest, PrinterSettingsStoredMarginThatIsNoNumberEndsTheJob)
{
    // Three ways to be no number: trailing letters, a point where the separator is a comma, and an
    // empty value.
    for (const QByteArray &view :
         {QByteArray("BotMarg=1x\r\n"), QByteArray("TopMarg=1.5\r\n"), QByteArray("TopMarg=\r\n")}) {
        writeIni(view);
        // Both keys with their equals sign are 8 characters long and the line ends in 2, so
        // BotMarg=1x gives 1x and the empty setting gives an empty text.
        const QString text = QString::fromLatin1(view.mid(8).chopped(2));
        RecordingOutput output;
        try {
            job().preview(output);
            ADD_FAILURE() << view.constData();
        } catch (const MarginError &error) {
            EXPECT_EQ(error.message(), u"'%1' is not a valid floating point value"_s.arg(text));
        }
        // The error has to come before the output is called, so nothing is shown with half-set
        // margins.
        EXPECT_TRUE(output.ways.isEmpty()) << view.constData();
    }
}

// The forms print their work tables while the job runs and let go of them after;
// a name without a registered form leaves its part out.
TEST_F(ReportJobTest, ReportCompositeJobPrintsTheRegisteredFormsOverTheirTables)
{
    WorkTables tables(work);
    // The first table created for kind s is the one TQAv prints, so the row appended here should
    // turn up on the page.
    tables::Table strAv = work.open(tables.Creat('s').front().name);
    strAv.append();
    strAv.field("Dat").setDateTime(QDateTime(QDate(2024, 3, 1), QTime(10, 15)));
    strAv.field("Stroka").setString(u"Нет связи с датчиком P"_s);
    strAv.post();

    bool rowsWhileShown = false;
    RecordingOutput output([&] { rowsWhileShown = form("TQAv").rows != nullptr; });
    // ThMgn stands in the list without a registered form. The composition still reaches the output
    // with all three names, and the job succeeds with the other two.
    ASSERT_TRUE(job([](const ViewerState &) {
                    return ReportComposition{{u"TQAv"_s, u"ThMgn"_s, u"TFooter"_s}};
                }).preview(output));
    EXPECT_TRUE(rowsWhileShown);
    EXPECT_EQ(output.composition.forms, (QStringList{u"TQAv"_s, u"ThMgn"_s, u"TFooter"_s}));
    EXPECT_EQ(form("TQAv").rows, nullptr) << "closed after the preview";
    EXPECT_EQ(output.document.orientation, QPageLayout::Portrait);
    const QString printed = output.printed();
    EXPECT_TRUE(printed.contains(u"Нет связи с датчиком P"_s)) << printed.toStdString();
}

TEST_F(ReportJobTest, ReportCompositeJobTurnsLandscapeAndPrintsTheDailySummaries)
{
    state.view.CurDataKind = 'L';
    state.reports.CommercialHeader = true;
    // The same kind L turns the page either way, depending on which daily alarm view ran last:
    // landscape for DayAlarm36, portrait for DayAlarmCS.
    state.dailyAlarms.viewRan = DailyAlarmView::DayAlarm36;
    RecordingOutput output;
    ASSERT_TRUE(job().preview(output));
    EXPECT_EQ(output.document.orientation, QPageLayout::Landscape);

    state.dailyAlarms.viewRan = DailyAlarmView::DayAlarmCS;
    // The summary is printed from the state, not from a work table. Its 3600 seconds should appear
    // as 01:00:00.
    state.dailyAlarms.summaries = {{QDateTime(QDate(2024, 6, 3), QTime(10, 0)), {}, 12.5, 3.25, 3600, 60, 0}};
    ASSERT_TRUE(job().preview(output));
    EXPECT_EQ(output.document.orientation, QPageLayout::Portrait);
    const QString printed = output.printed();
    EXPECT_TRUE(printed.contains(u"01:00:00"_s)) << printed.toStdString();
}

// A form class the lookup does not know would leave its part of every report
// empty without a word.
TEST_F(ReportJobTest, ReportCompositeJobFindsEveryFormMadeAtStartByItsName)
{
    for (const ReportFormEntry &entry : reportForms()) {
        const QString name = QLatin1String(entry.name);
        // Dialogs are made from the same list but are no report forms, so they are passed over. An
        // entry with no widget of its name also casts to null and is therefore still checked.
        if (!qobject_cast<QDialog *>(owner.findChild<QWidget *>(name))) {
            EXPECT_NE(forms.form(name), nullptr) << entry.name;
        }
    }
    EXPECT_EQ(forms.form(u"TTypeRep23"_s), nullptr) << "a dialog prints nothing";
    EXPECT_EQ(forms.form(u"TQNoSuchForm"_s), nullptr);
}

TEST_F(ReportJobTest, ReportCompositeJobOfAKindWithoutFormsShowsNothingAndLogsIt)
{
    state.view.CurDataKind = 'p';
    // The margin is invalid on purpose: reading it would throw, so a plain false shows that the
    // job gives up on an empty composition before it gets to the margins.
    writeIni("TopMarg=1x\r\n");
    const test::LogCapture log(lcViewer());
    RecordingOutput output;
    EXPECT_FALSE(job().preview(output));
    EXPECT_TRUE(output.ways.isEmpty());
    EXPECT_TRUE(log.contains(u"No report form applies to data kind p"_s)) << log.lines().join(u'\n').toStdString();
}

} // namespace
} // namespace qm::viewer::reports
