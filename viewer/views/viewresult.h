#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What one run of a list view produces, without widgets: the columns of the list,
// its rows and the two title lines. The main window puts it into MyList2.
namespace qm::viewer {

// Column widths that are no pixel count.
inline constexpr int kWidthFitContents = -1; // as wide as the widest cell
inline constexpr int kWidthFitCaption = -2;  // as wide as the caption

struct ViewColumn {
    QString caption;
    int width = kWidthFitCaption; // pixels, or one of the two above

    bool operator==(const ViewColumn &) const = default;
};

// One list row: the first column's text and the cells of the following columns.
// Cells beyond the last column are kept (the monthly view writes its alarm and
// intervention marks there); the list does not show them.
struct ViewRow {
    QString caption;
    QStringList cells;

    bool operator==(const ViewRow &) const = default;
};

struct ViewResult {
    QList<ViewColumn> columns;
    QList<ViewRow> rows;
    QString Label1 = QStringLiteral(" ");
    QString Label2 = QStringLiteral(" ");

    bool operator==(const ViewResult &) const = default;
};

// The result as plain text, for golden files: Label1, Label2, one line of the
// columns ("caption[width]", tab-separated), then one line per row (caption and
// cells, tab-separated).
QString renderText(const ViewResult &result);

} // namespace qm::viewer
