/*
 * Prints a small three-font report and checks what comes out: PDF text, fonts and page sizes, file
 * names, log lines and the lists kept by PrintedFiles scopes. The fixture points QUELMAR_PRINT_DIR
 * at a temporary folder before a test prints, and the tests then read the files back from there.
 * One test installs its own print sink instead and looks at the documents handed to it.
 */
#include "platform/report/composite.h"
#include "platform/report/print.h"
#include "platform/report/tests/support.h"

#include "testsupport/application.h"
#include "testsupport/logcapture.h"
#include "testsupport/pdf.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::report::test {
namespace {

const QString kDailyTitle = QStringLiteral("ДОБОВI ВИМIРЮВАЛЬНI ДАНI"); // with the Latin I, as stored

class PrintFolderFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        qm::test::application();
        previous_ = qgetenv("QUELMAR_PRINT_DIR");
        qputenv("QUELMAR_PRINT_DIR", dir.path().toLocal8Bit());
        // Info messages of the category qm.report are switched on because the log test looks for
        // the file names in the captured lines.
        QLoggingCategory::setFilterRules(QStringLiteral("qm.report.info=true"));
    }
    void TearDown() override
    {
        qputenv("QUELMAR_PRINT_DIR", previous_);
        // The sink is global state: without this reset, the one a test installed would stay in
        // place for the tests after it.
        setPrintSink(nullptr);
    }

    QStringList printed() const
    {
        // Sorting by name gives the order of printing, as the names sort by their sequence; the
        // tests rely on this when they pick a file by index.
        return QDir(dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    QByteArray previous_;
    qm::test::LogCapture log{lcReport()};
};

// A daily report in the three design faces, with the texts of three languages.
void makeDaily(Form &form)
{
    form.name = QStringLiteral("Sutki");
    Band &title = form.add(BandKind::Title, QStringLiteral("Title"), 12);
    Control heading = label(kDailyTitle);
    heading.font = {QStringLiteral("Times New Roman"), 14, true};
    heading.align = Align::Centre;
    title.add(heading);
    Band &detail = form.add(BandKind::Detail, QStringLiteral("Detail"), 8);
    Control station = label(QStringLiteral("Її межі: є витрата газу"));
    station.font.face = QStringLiteral("MS Sans Serif");
    detail.add(station);
    Control russian = label(QStringLiteral("Суточный расход"), 100);
    russian.font.face = QStringLiteral("Courier New");
    detail.add(russian);
}

using ReportPdf = PrintFolderFixture;

TEST_F(ReportPdf, TextsAsStoredInEmbeddedStandInFontsOnA4OfTheJobsOrientation)
{
    Form form;
    makeDaily(form);
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        // The callback hands out a pointer to the local form, so the form has to outlive the
        // report.
        CompositeReport report([&] { return QList<Form *>{&form}; });
        report.setOrientation(orientation);
        ASSERT_TRUE(report.printDirect());
    }
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 2);
    for (int i = 0; i < files.size(); ++i) {
        const QString path = QDir(dir.path()).filePath(files[i]);
        const QList<QStringList> pages = qm::test::pdfPages(path);
        ASSERT_EQ(pages.size(), 1);
        EXPECT_EQ(pages[0].value(0), kDailyTitle);
        // The two labels stand in one band at left 0 and 100, so they come back as a single line
        // of text.
        EXPECT_EQ(pages[0].value(1), QStringLiteral("Її межі: є витрата газу Суточный расход"));

        QStringList names;
        for (const qm::test::PdfFont &font : qm::test::pdfFonts(path)) {
            names.append(font.name);
            EXPECT_TRUE(font.embedded) << font.name.toStdString();
        }
        // Sorted so that the comparison does not depend on the order of the fonts in the PDF.
        names.sort();
        // Courier New becomes LiberationMono, MS Sans Serif LiberationSans, and the bold Times New
        // Roman heading LiberationSerif-Bold.
        EXPECT_EQ(names, (QStringList{"LiberationMono", "LiberationSans", "LiberationSerif-Bold"}));

        const QList<QSizeF> sizes = qm::test::pdfPageSizes(path);
        ASSERT_EQ(sizes.size(), 1);
        // A4 in points: 210 mm / 25.4 × 72 = 595.276 and 297 mm / 25.4 × 72 = 841.89.
        const QSizeF a4(595.276, 841.89);
        const QSizeF expected = i == 0 ? a4 : a4.transposed(); // the files sort by their sequence
        EXPECT_NEAR(sizes[0].width(), expected.width(), 1);
        EXPECT_NEAR(sizes[0].height(), expected.height(), 1);
    }
}

using PrintFolder = PrintFolderFixture;

TEST_F(PrintFolder, JobsOfOneSecondKeepTheirFilesAndEachIsLogged)
{
    Form form;
    makeDaily(form);
    CompositeReport report([&] { return QList<Form *>{&form}; });
    // Jobs printed this quickly can fall within one second, so a time in whole seconds could not
    // tell their files apart.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(report.printDirect());
    const QStringList files = printed();
    ASSERT_EQ(files.size(), 3);
    for (const QString &file : files) {
        EXPECT_TRUE(file.endsWith(QLatin1String("-Sutki.pdf"))) << file.toStdString();
        EXPECT_EQ(log.count(file), 1) << log.lines().join('\n').toStdString();
    }
}

// A command's scope sees every file its print wrote, a scope inside it those of
// its own part; files written before or after a scope are none of its.
TEST_F(PrintFolder, ScopesNoteTheFilesWrittenWhileTheyLive)
{
    Form form;
    makeDaily(form);
    CompositeReport report([&] { return QList<Form *>{&form}; });
    // Four jobs are printed in all. By index, file 0 comes before the scopes, 1 within the outer
    // scope, 2 within both, and 3 after both have closed.
    ASSERT_TRUE(report.printDirect());
    const auto path = [this](const QString &file) { return QDir(dir.path()).filePath(file); };
    {
        const PrintedFiles command;
        EXPECT_TRUE(command.outermost());
        ASSERT_TRUE(report.printDirect());
        {
            const PrintedFiles part;
            EXPECT_FALSE(part.outermost());
            ASSERT_TRUE(report.printDirect());
            EXPECT_EQ(part.files(), QStringList{path(printed().at(2))});
        }
        const QStringList files = printed();
        EXPECT_EQ(command.files(), (QStringList{path(files.at(1)), path(files.at(2))}));
    }
    ASSERT_TRUE(report.printDirect());
    // Opened after the fourth job, so its list has to start empty.
    const PrintedFiles later;
    EXPECT_TRUE(later.outermost()) << "the command's scope is closed";
    EXPECT_TRUE(later.files().isEmpty());
}

TEST_F(PrintFolder, AReplacedSinkKeepsEachJob)
{
    struct KeepingSink : PrintSink {
        bool print(const Document &document, const QString &jobName) override
        {
            jobs.emplace_back(jobName, document);
            return true;
        }
        std::vector<std::pair<QString, Document>> jobs;
    };
    // The test keeps its own share of the sink, to read the jobs after printing.
    const auto sink = std::make_shared<KeepingSink>();
    setPrintSink(sink);
    Form form;
    makeDaily(form);
    CompositeReport report([&] { return QList<Form *>{&form}; });
    ASSERT_TRUE(report.printDirect());
    ASSERT_TRUE(report.printDirect());
    ASSERT_EQ(sink->jobs.size(), 2u);
    EXPECT_EQ(sink->jobs[0].first, QStringLiteral("Sutki"));
    EXPECT_EQ(sink->jobs[1].second.pages.at(0).lines().value(0), kDailyTitle);
    // With the sink replaced, no PDF may appear in the print folder.
    EXPECT_TRUE(printed().isEmpty());
}

} // namespace
} // namespace qm::report::test
