/*
 * Sets up a viewer state and a work table in a temporary folder, then turns a flow body into lists
 * of text lines that a test can compare. The write helpers fill the table; pages opens it, hands
 * its rows to the body's form and lays that form out; print flattens the pages into one list. The
 * bodies take the shared state at print time, so a test may change it between two prints of one
 * body.
 */
#pragma once

#include "platform/format/regional.h"
#include "platform/report/layout.h"
#include "platform/report/rows.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/flowbody.h"
#include "viewer/forms/tests/sgraf.h"

#include "testsupport/application.h"

#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

// A flow body over a Sgraf that the work tables made, in a pipe's setting; what
// each page carries, read from the display list.
namespace qm::viewer::test {

class FlowBodyTest : public ::testing::Test {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    void SetUp() override
    {
        qm::test::application();
        setLanguage(UiLanguage::Russian);
        state.folders.IniDir = dir.path();
        state.view.CurDataKind = 'd';
        state.context.DeviceFamily = FamilyCode::MireldaProtocol;
        state.context.DataVersion = 36;
        state.context.QuantityWord = QStringLiteral("Объем");
        state.context.VolumeUnitText = QStringLiteral("тыс.м3");
        state.context.DpUnitText = QStringLiteral("кПа");
        state.context.PressureUnitText = QStringLiteral("МПа");
        state.context.TempUnitText = QStringLiteral("°C");
        state.settings.marks.SummSutki = false;
        state.reports.ReportPipeLine = QStringLiteral("Нитка 1");
        // From here on sgraf holds a table, and write and pages dereference it unchecked, so a
        // derived fixture calls this SetUp before it uses either.
        sgraf = WorkTables(tables::Database(dir.path())).Creat('g').front();
    }

    void setLanguage(UiLanguage language)
    {
        state.Language = language;
        state.texts = InitLanguageTexts(language);
    }

    void writeDays() { write(threeDays()); }
    void write(const std::vector<SgrafRow> &rows) { writeSgraf(*sgraf, rows); }

    // The body printed alone, the lines of each page; no text of it is clipped.
    QList<QStringList> pages(viewer::FlowBodyForm &body)
    {
        // Opening the table and setting the rows anew on each call lets one body be printed
        // several times.
        tables::Table table = sgraf->database.open(sgraf->name);
        body.form().rows = report::tableRows(table);
        QList<QStringList> pages;
        for (const report::Page &page : report::layOut({&body.form()}).pages) {
            for (const report::TextRun &run : page.texts)
                EXPECT_FALSE(run.clipped) << body.form().name.toStdString() << ": " << run.text.toStdString();
            pages += page.lines();
        }
        return pages;
    }
    // Its lines on every page.
    QStringList print(viewer::FlowBodyForm &body)
    {
        QStringList lines;
        for (const QStringList &page : pages(body))
            lines += page;
        return lines;
    }

    // The lines are joined by a break, so a text without one cannot match across two lines.
    static bool mentions(const QStringList &lines, const QString &text) { return lines.join(u'\n').contains(text); }

    // The blank-separated words of the first line that starts with `start`.
    static QStringList wordsOf(const QStringList &lines, const QString &start)
    {
        // Column padding gives no empty words: "Всего   4.2469 2.5000" becomes three words, and
        // mid(1) of them is the two figures.
        for (const QString &line : lines)
            if (line.startsWith(start))
                return line.split(u' ', Qt::SkipEmptyParts);
        ADD_FAILURE() << "no line starts with " << start.toStdString() << " in " << lines.join(u'|').toStdString();
        // The empty list lets the calling test go on to its own comparisons after the failure is
        // recorded.
        return {};
    }

    QTemporaryDir dir;
    ViewerState state;
    std::optional<TableRef> sgraf;
};

} // namespace qm::viewer::test
