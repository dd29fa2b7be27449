/*
 * Prints a header, a body and a footer as one job and hands back the text lines of the resulting
 * PDF, page by page. SetUp points the print folder variable at a temporary folder and fills the
 * work table; print lays the job out to check for clipping, prints it and finds the new file;
 * expectPrinted repeats that for each language with the same forms. The three forms and the
 * fixture share one state, so a language change reaches them without rebuilding them.
 */
#pragma once

#include "platform/report/composite.h"
#include "platform/report/layout.h"
#include "platform/report/rows.h"
#include "viewer/forms/flowbody.h"
#include "viewer/forms/reportfooters.h"
#include "viewer/forms/reportheaders.h"
#include "viewer/forms/tests/identifiedpipe.h"
#include "viewer/forms/tests/sgraf.h"

#include "testsupport/pdf.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

// Whole reports of a pipe: a commercial header, a body and the footer over the
// work tables, printed directly into the print folder and read back from the PDF
// with pdftotext.
namespace qm::viewer::test {

struct LanguageTexts {
    UiLanguage language;
    QStringList texts;
};

class FlowReportPdf : public IdentifiedPipeTest {
  protected:
    void SetUp() override
    {
        // The base fixture fills the state and the header rows first; the settings below then
        // adapt that state to the flow report.
        IdentifiedPipeTest::SetUp();
        qputenv("QUELMAR_PRINT_DIR", printDir.path().toLocal8Bit());
        WorkTables work{tables::Database(homePath())};
        sgraf = work.Creat('g').front();
        writeSgraf(*sgraf, threeDays());
        state.view.CurDataKind = 'r';
        state.context.DataVersion = 36;
        state.context.QuantityWord = u"Объем"_qs;
        state.context.VolumeUnitText = u"тыс.м3"_qs;
        state.context.DpUnitText = u"кПа"_qs;
        state.context.PressureUnitText = u"МПа"_qs;
        state.context.TempUnitText = u"°C"_qs;
        state.context.MeterDigitsText = u"2"_qs;
        // The value has more digits than any total shows, so the rounding is visible: 23.096 at
        // three decimals, 23.0957 at four.
        state.reports.ReportVolTotal = 23.09567;
    }
    void TearDown() override
    {
        // The variable belongs to the whole process and would otherwise still name this folder in
        // later tests.
        qunsetenv("QUELMAR_PRINT_DIR");
        IdentifiedPipeTest::TearDown();
    }

    // Prints header, body and footer as one job; the pages of its PDF. No text
    // run of the job is clipped.
    QList<QStringList> print(viewer::ReportHeaderForm &header, FlowBodyForm &body, viewer::ReportFooterForm &footer)
    {
        tables::Table head = repHead();
        tables::Table rows = sgraf->database.open(sgraf->name);
        // The lambda captures the tables and forms by reference. Both tables are declared before
        // the job and so outlive it. The list order is the print order, and the footer gets no
        // rows.
        report::CompositeReport job([&] {
            header.form().rows = report::tableRows(head);
            body.form().rows = report::tableRows(rows);
            return QList<report::Form *>{&header.form(), &body.form(), &footer.form()};
        });
        for (const report::Page &page : job.layOut().pages)
            for (const report::TextRun &run : page.texts)
                EXPECT_FALSE(run.clipped) << run.text.toStdString();
        // Earlier languages leave their PDFs in the same folder, so the new file is found by
        // difference: on the second print one name is there before and two after, which leaves
        // one.
        const QStringList before = QDir(printDir.path()).entryList(QDir::Files);
        EXPECT_TRUE(job.printDirect());
        QStringList after = QDir(printDir.path()).entryList(QDir::Files);
        for (const QString &file : before)
            after.removeOne(file);
        if (after.size() != 1) {
            ADD_FAILURE() << "one PDF per job, got " << after.size();
            return {};
        }
        return qm::test::pdfPages(QDir(printDir.path()).filePath(after.front()));
    }

    // Each language's report is one page that carries its texts.
    void expectPrinted(viewer::ReportHeaderForm &header, FlowBodyForm &body, std::span<const LanguageTexts> cases)
    {
        viewer::ReportFooterForm footer(state);
        for (const auto &[language, texts] : cases) {
            setLanguage(language);
            const QList<QStringList> pages = print(header, body, footer);
            // A fatal check, because the message below reads pages.front(); a failure ends the
            // remaining languages too.
            ASSERT_EQ(pages.size(), 1);
            for (const QString &text : texts)
                EXPECT_TRUE(mentions(pages, text)) << text.toStdString() << "\n"
                                                   << pages.front().join(u'\n').toStdString();
        }
    }

    // Each page is searched by itself, so a text that runs over a page break is not found.
    static bool mentions(const QList<QStringList> &pages, const QString &text)
    {
        for (const QStringList &page : pages)
            if (page.join(u'\n').contains(text))
                return true;
        return false;
    }

    QTemporaryDir printDir;
    std::optional<TableRef> sgraf;
};

} // namespace qm::viewer::test
