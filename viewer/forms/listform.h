#pragma once

#include "viewer/core/viewerstate.h"
#include "viewer/forms/reportformwidget.h"

#include <QMarginsF>
#include <QStringList>
#include <QWidget>

#include <span>

// The layout the list report forms share: a page frame (the pipe line and page
// number at the top, the page number at the foot), a title with its own heading
// row, the same heading row in a band of its own that the form's heading rule lets
// print, rules between groups of rows, one detail line per row and a summary. A
// form is a descriptor of its columns and rules plus the texts it sets as its
// bands print.
namespace qm::viewer {

// A column of the heading row and of the detail line.
struct ListColumn {
    const char *name; // the detail cell's control
    qreal left;       // millimetres from the left margin
    qreal width;
    report::Align align = report::Align::Left;
    // The row's field printed as it stands; nullptr: the form sets the cell's text.
    const char *field = nullptr;
    // Columns of one group share a caption over their headings.
    const char *group = nullptr;
};

// When the heading row prints.
enum class ListHeadings {
    // Under the title on the first page; in the heading band on every page after it.
    RepeatFromSecondPage,
    // Under the title; the heading band prints once the first group after the title
    // has cleared the flag that the title set.
    AfterFirstGroup,
    // The title has no row; the heading band prints on every page.
    EveryPage,
    // No heading row at all: the rows carry their own captions.
    None,
};

enum class ListPageHeader { None, FromSecondPage, EveryPage };

// A line of a title block: the form's texts over its title, the title and under it.
struct ListTitleLine {
    qreal points = 10;
    bool bold = false;
    report::Align align = report::Align::Left;
};

struct ListLayout {
    const char *name;
    std::span<const ListColumn> columns;
    ListHeadings headings = ListHeadings::RepeatFromSecondPage;
    ListPageHeader pageHeader = ListPageHeader::FromSecondPage;
    // The page header's pipe line is the one a header form of the same job
    // composed, and none without one; otherwise whatever the line holds.
    bool pipeLineOfJob = false;
    bool pageFooter = true;
    bool titleStartsPage = false;
    // The lines of the title's text (titleLines()); none: the title alone.
    std::span<const ListTitleLine> titleBlock = {};
    // Rows are grouped on this field; a thin rule goes before each group.
    const char *groupField = nullptr;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{20, 10, 10, 10}; // left, top, right, bottom
    qreal detailPoints = 10;
    qreal headingPoints = 10;
    int headingLines = 2; // the heading row's height in lines of its font
};

// The descriptor among `lists` whose layout has that name; a missing one is a
// programming error.
template <class Descriptor> const Descriptor &listNamed(std::span<const Descriptor> lists, const char *name)
{
    for (const Descriptor &list : lists)
        if (qstrcmp(list.layout.name, name) == 0)
            return list;
    qFatal("no list form %s", name);
}

class ListForm : public ReportFormWidget {
  public:
    report::Form &form() override { return form_; }
    const ListLayout &layout() const { return layout_; }

  protected:
    ListForm(const ListLayout &layout, ViewerState &state, QWidget *owner);

    // What a form sets as its bands print: the title's text, the heading texts
    // (through setHeading) and the cells of the current row that are not fields
    // printed as they stand.
    virtual QString titleText() = 0;
    // The texts of the title block's lines, when the layout has a block.
    virtual QStringList titleLines() { return {titleText()}; }
    virtual void printHeadings() = 0;
    virtual void printDetail(report::Band &) {}

    // The summary band, made on the first call, below the detail.
    report::Band &summary(qreal height);

    // The heading of a column in both heading rows; a line too wide for its
    // column breaks between words onto the next line.
    void setHeading(const char *column, const QStringList &lines);
    void setGroupCaption(const char *group, const QString &text);
    // Shows or hides a column: its heading, its separator and its cell.
    void showColumn(const char *column, bool shown);

    // The current row's value by field name (null when the rows have no such
    // field) or by position.
    QVariant rowValue(const QString &field) const;
    QVariant rowValue(int position) const;
    bool hasRows() const;

    qreal bandWidth() const;
    report::FontSpec detailFont() const;
    const ListColumn &column(const char *name) const;

    ViewerState &state_;
    report::Form form_;

  private:
    void addPageHeader();
    void addTitle();
    void addTitleText(report::Band &band);
    void printTitleText(report::Band &band);
    void addHeadingBand();
    void addHeadingRow(report::Band &band, qreal top);
    void addGroupRule();
    void addDetail();
    void addPageFooter();
    std::vector<report::Band *> headingRows();

    const ListLayout &layout_;
    qreal headingHeight_ = 0;
    qreal titleRowTop_ = 0; // the heading row under the title's text
    // The heading rules' flags: what the title and the page headers after it
    // leave for the heading band, cleared at the start of every run.
    bool titlePrinted_ = false;
    bool repeatHeadings_ = false;
    bool headingsJustPrinted_ = false;
};

} // namespace qm::viewer
