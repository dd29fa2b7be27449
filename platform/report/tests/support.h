#pragma once

#include "platform/format/regional.h"
#include "platform/report/form.h"

#include "testsupport/application.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::report::test {

// Report tests run with an application for the fonts and a point as separator.
class ReportTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        qm::test::application();
        format::setDecimalSeparator(QLatin1Char('.'));
    }
    void TearDown() override { format::setDecimalSeparator({}); }
};

// Rows a test hands over.
class MemoryRows : public RowSource {
  public:
    MemoryRows(QStringList names, std::vector<QVariantList> rows) : names_(std::move(names)), rows_(std::move(rows)) {}
    QStringList fieldNames() const override { return names_; }
    bool first() override { return (at_ = 0) < rows_.size(); }
    bool next() override { return ++at_ < rows_.size(); }
    QVariant value(int column) const override { return rows_[at_].value(column); }

  private:
    QStringList names_;
    std::vector<QVariantList> rows_;
    size_t at_ = 0;
};

// Rows with the field "N" = 1, 2, ... and the field "Value" as given.
inline std::shared_ptr<MemoryRows> numberedRows(const QVariantList &values)
{
    std::vector<QVariantList> rows;
    for (int i = 0; i < values.size(); ++i)
        rows.push_back({i + 1, values[i]});
    return std::make_shared<MemoryRows>(QStringList{QStringLiteral("N"), QStringLiteral("Value")}, rows);
}

inline std::shared_ptr<MemoryRows> numberedRows(int count)
{
    QVariantList values;
    for (int i = 0; i < count; ++i)
        values.append(i + 1);
    return numberedRows(values);
}

inline Control label(const QString &text, qreal left = 0)
{
    Control control;
    control.name = text;
    control.text = text;
    control.left = left;
    return control;
}

inline Control data(const QString &field, qreal left, const QString &mask = {})
{
    Control control;
    control.kind = Control::Kind::Data;
    control.name = field;
    control.field = field;
    control.left = left;
    control.mask = mask;
    return control;
}

inline Control horizontalRule(qreal left, qreal top, qreal width, int pen)
{
    Control control;
    control.kind = Control::Kind::HLine;
    control.left = left;
    control.top = top;
    control.width = width;
    control.pen = pen;
    return control;
}

// A list form with every band but groups, each 10 mm high, on margins of 10 mm:
// "PH" page header, "TITLE <name>", "COLS", "row <N>" per row, "SUM <Value>" and
// the "PF" page footer with "page <n>". A first page holds 23 rows under the
// page header, title and column header; later pages 24.
inline void makeList(Form &form, std::shared_ptr<RowSource> rows)
{
    form.rows = std::move(rows);
    form.add(BandKind::PageHeader, QStringLiteral("PageHeader"), 10).add(label(QStringLiteral("PH")));
    form.add(BandKind::Title, QStringLiteral("Title"), 10).add(label(QStringLiteral("TITLE ") + form.name));
    form.add(BandKind::ColumnHeader, QStringLiteral("Columns"), 10).add(label(QStringLiteral("COLS")));
    Band &detail = form.add(BandKind::Detail, QStringLiteral("Detail"), 10);
    detail.add(label(QStringLiteral("row")));
    detail.add(data(QStringLiteral("N"), 20));
    Band &summary = form.add(BandKind::Summary, QStringLiteral("Summary"), 10);
    summary.add(label(QStringLiteral("SUM")));
    Control sum = data(QStringLiteral("Value"), 20, QStringLiteral("#0.00"));
    sum.kind = Control::Kind::Sum;
    sum.name = QStringLiteral("Sum");
    summary.add(sum);
    Band &footer = form.add(BandKind::PageFooter, QStringLiteral("PageFooter"), 10);
    footer.add(label(QStringLiteral("PF")));
    Control page = label(QStringLiteral("page "), 20);
    page.kind = Control::Kind::PageNumber;
    page.name = QStringLiteral("Page");
    footer.add(page);
}

} // namespace qm::report::test
