#pragma once

#include "platform/tables/database.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/viewerstate.h"
#include "viewer/reports/textreport.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

// A viewer state, work tables made by their layouts and filled by the test, and the
// pages the text report hands over.
namespace qm::viewer::test {

class PagesSpy : public TextPagesViewer {
  public:
    void ShowTextPages(const TextReportPages &pages) override
    {
        shown = pages;
        ++calls;
    }
    TextReportPages shown;
    int calls = 0;
};

// A page file written by hand, from the folder of the text reports' golden pages.
QByteArray textReportGolden(const QString &name);

class TextReportTest : public ::testing::Test {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    void SetUp() override;

    void setLanguage(UiLanguage language);
    // Rows of a work table by field names, stored together.
    void addRows(const char *table, const QList<QVariantMap> &rows) const;
    void addRow(const char *table, const QVariantMap &fields) const { addRows(table, {fields}); }
    void writeIni(const QByteArray &text) const;

    TextReportPages run(const QString &baseName = QStringLiteral("p0017r2d.05a"));
    QByteArray pageBytes(int page) const;
    // The lines of a page in code page 1251, without their line ends.
    QStringList pageLines(int page) const;
    static QByteArray golden(const QString &name) { return textReportGolden(name); }

    QTemporaryDir home;
    tables::Database work{home.path()};
    ViewerState state;
    TextReportSources sources{.work = work, .settings = {}};
    PagesSpy viewer;
    QString folder;
};

} // namespace qm::viewer::test
