#pragma once

#include "platform/format/regional.h"
#include "platform/report/composite.h"
#include "platform/report/layout.h"
#include "platform/report/rows.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/formparts.h"
#include "viewer/forms/listform.h"

#include "testsupport/application.h"
#include "testsupport/pdf.h"

#include <QDir>

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

// The list forms over work tables that the work-table factory made in a folder of
// the test's own, in a pipe's setting; what each page carries, read from the
// display list.
namespace qm::viewer::test {

// A job printed without a dialog into a print folder of its own, read back from
// its PDF: the lines of each page by pdftotext, the page sizes by pdfinfo.
struct PrintedPdf {
    QList<QStringList> pages;
    QList<QSizeF> sizes;
};

inline PrintedPdf printDirect(const QList<report::Form *> &forms)
{
    QTemporaryDir printDir;
    qputenv("QUELMAR_PRINT_DIR", printDir.path().toLocal8Bit());
    report::CompositeReport job([&] { return forms; });
    for (const report::Page &page : job.layOut().pages)
        for (const report::TextRun &run : page.texts)
            EXPECT_FALSE(run.clipped) << run.text.toStdString();
    const bool printed = job.printDirect();
    qunsetenv("QUELMAR_PRINT_DIR");
    EXPECT_TRUE(printed);
    const QStringList files = QDir(printDir.path()).entryList(QDir::Files);
    if (files.size() != 1) {
        ADD_FAILURE() << "one PDF per job, got " << files.size();
        return {};
    }
    const QString path = QDir(printDir.path()).filePath(files.front());
    return {qm::test::pdfPages(path), qm::test::pdfPageSizes(path)};
}

inline bool printedAnywhere(const QList<QStringList> &pages, const QString &text)
{
    for (const QStringList &page : pages)
        if (page.join(u'\n').contains(text))
            return true;
    return false;
}

// Each text is printed somewhere in the PDF.
inline void expectPrintedTexts(const PrintedPdf &pdf, std::initializer_list<const char *> texts)
{
    for (const char *text : texts)
        EXPECT_TRUE(printedAnywhere(pdf.pages, QString::fromUtf8(text))) << text;
}

// Every line of every page, joined by line breaks.
inline QString allPrinted(const PrintedPdf &pdf)
{
    QStringList lines;
    for (const QStringList &page : pdf.pages)
        lines += page;
    return lines.join(u'\n');
}

// A form of one title line, to print before the form under test.
class TitleOnlyForm {
  public:
    explicit TitleOnlyForm(const QString &text) : form(QStringLiteral("TitleOnly"))
    {
        form.add(report::BandKind::Title, QStringLiteral("Title"), 10)
            .add(forms::label(QStringLiteral("Text"), 0, 0, 0, report::Align::Left, forms::fontOf(forms::kArial, 10)))
            .text = text;
    }
    report::Form form;
};

// Russian regional formats, and a pipe selected for its reports.
class FormSetting {
  public:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    FormSetting()
    {
        qm::test::application();
        setLanguage(UiLanguage::Russian);
        state.view.CurDataKind = 'L';
        state.context.QuantityWord = QStringLiteral("Объем");
        state.context.VolumeUnitText = QStringLiteral("тыс.м3");
        state.reports.ReportPipeLine = QStringLiteral("ГРС Северная нитка 1");
    }
    FormSetting(const FormSetting &) = delete;
    FormSetting &operator=(const FormSetting &) = delete;

    void setLanguage(UiLanguage language)
    {
        state.Language = language;
        state.texts = InitLanguageTexts(language);
    }

    ViewerState state;
};

class ListFormTest : public ::testing::Test, public FormSetting {
  protected:
    tables::Database work() const { return tables::Database(dir.path()); }

    // The work table of the kind, empty, with these rows.
    tables::Table workTable(char kind, const QList<QVariantMap> &rows = {}) const
    {
        const TableRef made = WorkTables(work()).Creat(kind).front();
        tables::Table table = made.database.open(made.name);
        for (const QVariantMap &row : rows) {
            table.append();
            for (auto field = row.begin(); field != row.end(); ++field)
                table.field(field.key()).setVariant(field.value());
            table.post();
        }
        return table;
    }

    // The forms laid out as one job; no text of it is clipped.
    static report::Document layOut(const QList<report::Form *> &forms)
    {
        report::Document document = report::layOut(forms);
        for (const report::Page &page : document.pages)
            for (const report::TextRun &run : page.texts)
                EXPECT_FALSE(run.clipped) << "page " << page.number << ": " << run.text.toStdString();
        return document;
    }
    // The form alone over the table's rows: the lines of each page.
    static QList<QStringList> pages(ListForm &form, tables::Table &table)
    {
        form.form().rows = report::tableRows(table);
        QList<QStringList> pages;
        for (const report::Page &page : layOut({&form.form()}).pages)
            pages.append(page.lines());
        return pages;
    }

    static QStringList texts(const report::Page &page)
    {
        QStringList texts;
        for (const report::TextRun &run : page.texts)
            texts.append(run.text);
        return texts;
    }
    static bool mentions(const QStringList &lines, const QString &text) { return lines.join(u'\n').contains(text); }

    QTemporaryDir dir;
};

} // namespace qm::viewer::test
