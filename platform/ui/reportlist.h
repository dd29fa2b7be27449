#pragma once

#include <QString>
#include <QTableWidget>

#include <functional>
#include <memory>

class QWidget;

// The report-style list of the programs' windows: rows of left-aligned text cells
// under captioned columns of fixed pixel widths, whole rows selected, nothing
// editable. Rows and columns are inserted at an index, cells set one by one by row
// and column; a cell left unset stays empty. The owner names it (setObjectName).
namespace qm::ui {

class TextWidths;

class ReportList : public QTableWidget {
    Q_OBJECT
public:
    enum class Selection { Multiple, Single };
    // Column widths that are no pixel count: as wide as the widest cell, as wide as
    // the caption.
    static constexpr int kFitContents = -1;
    static constexpr int kFitCaption = -2;
    struct Column {
        int width; // pixels, kFitContents or kFitCaption
        QString caption;
    };

    explicit ReportList(QWidget *parent = nullptr, Selection selection = Selection::Multiple);
    ~ReportList() override;

    // Inserts an empty row at `row` (clamped to the end); its index.
    int insertEmptyRow(int row);
    int appendRow() { return insertEmptyRow(rowCount()); }
    void setCell(int row, int column, const QString &text);
    QString cell(int row, int column) const;
    QString caption(int column) const;
    // Inserts a column of `width` pixels (or kFitContents, kFitCaption) captioned
    // `caption` at `index` (an index past the last column appends); the new column's
    // index.
    int insertCaptionedColumn(int index, int width, const QString &caption);
    // The text of a cell as its owner keeps it, or nullptr past the last text of its
    // row (the row's last cells stay empty).
    using CellText = std::function<const QString *(int row, int column)>;
    // Replaces the rows and columns at once with `rows` rows of `text`. For lists of
    // thousands of cells, which a cell at a time would fill with a signal each. Columns
    // of pixel widths take them; the others wait for fitColumnWidths.
    void setContents(const QList<Column> &columns, int rows, const CellText &text);
    // Sizes the columns inserted with kFitContents to their widest cell, as the rows
    // are now, and those with kFitCaption to their caption. The owner calls it once
    // the rows are filled.
    void fitColumnWidths();
    // From now on fitColumnWidths also widens every column, whatever width it was
    // given, until neither its caption nor any of its cells is cut: for lists whose
    // widths were chosen for another face than the one that draws them.
    void widenColumnsToText();

private:
    void setCaption(int column, int width, const QString &caption);
    void fitColumn(int column);
    int captionWidth(int column) const;
    // The widest cell of the column with its margins, or `atLeast` when none is wider.
    int widestCell(int column, int atLeast) const;

    bool widenToText_ = false;
    // Of the cells' face and of the captions'.
    mutable std::unique_ptr<TextWidths> widths_;
    mutable std::unique_ptr<TextWidths> captionWidths_;
};

} // namespace qm::ui
