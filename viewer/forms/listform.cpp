/*
 * Turns a ListLayout into the bands of a report form and decides, while the report prints, which
 * bands appear and with what text. The constructor adds the bands and hangs hooks on them; the
 * hooks call the virtual methods through which a derived form supplies its title, headings and
 * cells. Three flags carry the state of a run from band to band: the title and the page header set
 * them, the group rule clears one, and the heading band reads two to decide whether it is due. The
 * same heading controls, under the same names, can stand in both the title and the heading band,
 * so changes to a heading go through headingRows().
 */
#include "viewer/forms/listform.h"

#include "platform/report/measure.h"
#include "viewer/forms/formparts.h"

#include <algorithm>
#include <utility>

namespace qm::viewer {

namespace {

using forms::fontOf;
using forms::label;
using forms::rule;
using report::Align;
using report::Band;
using report::BandKind;
using report::Control;

constexpr qreal kFramePoints = 8;
constexpr qreal kTitlePoints = 11;
constexpr qreal kTitleRowTop = 8; // the heading row under a title alone
constexpr qreal kTitleBlockTop = 1.5;
constexpr qreal kCellPadding = 0.5;

// The page number's word of the frame, in every language.
const QString kPageWord = QStringLiteral("стр. ");
const QString kTitleBand = QStringLiteral("Title");
const QString kHeadingBand = QStringLiteral("Headings");
const QString kDetailBand = QStringLiteral("Detail");
const QString kSummaryBand = QStringLiteral("Summary");

// The first line is "Title" and the next ones "Title1", "Title2", so a title alone and the first
// line of a block share one name.
QString titleLineName(int line)
{
    return line == 0 ? QStringLiteral("Title") : QStringLiteral("Title%1").arg(line);
}

QString headingName(int line, const char *column)
{
    return QStringLiteral("H%1:").arg(line) + QLatin1String(column);
}
QString separatorName(const char *column)
{
    return QStringLiteral("Sep:") + QLatin1String(column);
}
QString groupName(const char *group)
{
    return QStringLiteral("G:") + QLatin1String(group);
}

// Compares the text, not the pointers. Two columns without a group do not count as one group,
// since null never matches.
bool sameGroup(const char *a, const char *b)
{
    return a && b && qstrcmp(a, b) == 0;
}

// The words of `text` in lines no wider than `width`; a single word wider than
// that keeps a line of its own.
QStringList wrapped(const QString &text, const report::FontSpec &font, qreal width)
{
    // Text that fits is returned untouched, repeated spaces and empty text included; breaking it
    // into words below would collapse the spaces.
    if (report::textWidth(font, text) <= width)
        return {text};
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // The test for an empty line keeps a single overlong word from pushing a blank line ahead
        // of itself.
        if (!line.isEmpty() && report::textWidth(font, longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    lines.append(line);
    return lines;
}

} // namespace

// The layout is kept by reference, so it must outlive the form. The virtual methods are called
// from the hooks and not from here, because the derived part of the object does not exist yet
// while this runs.
ListForm::ListForm(const ListLayout &layout, ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), state_(state), form_(QLatin1String(layout.name)), layout_(layout)
{
    form_.page.orientation = layout.orientation;
    form_.page.margins = layout.margins;
    // FromSecondPage differs from EveryPage in this flag alone; both get the same page header
    // band.
    form_.page.firstPageHeader = layout.pageHeader == ListPageHeader::EveryPage;
    form_.page.lastPageFooter = true;
    form_.page.printIfEmpty = true;
    const report::FontSpec headingFont = fontOf(forms::kSansSerif, layout.headingPoints);
    const bool grouped = std::any_of(layout.columns.begin(), layout.columns.end(),
                                     [](const ListColumn &column) { return column.group != nullptr; });
    // Has to be known before the title and heading bands are added, as both take their height from
    // it. One grouped column is enough to give the whole row an extra line: two heading lines then
    // make three line heights plus 1.5 mm.
    headingHeight_ = (layout.headingLines + (grouped ? 1 : 0)) * report::lineHeight(headingFont) + 1.5;
    // Without this reset a second run, such as a print after a preview, would start with the flags
    // the first one left.
    form_.onRunStart = [this](report::Form &) { titlePrinted_ = repeatHeadings_ = headingsJustPrinted_ = false; };
    // The header forms compose the line as they print, after every form of the job
    // has heard that it starts.
    if (layout.pipeLineOfJob)
        form_.onJobStart = [this](report::Form &) { state_.reports.ReportPipeLine.clear(); };
    if (layout.pageHeader != ListPageHeader::None)
        addPageHeader();
    addTitle();
    if (layout.headings != ListHeadings::None)
        addHeadingBand();
    if (layout.groupField)
        addGroupRule();
    addDetail();
    if (layout.pageFooter)
        addPageFooter();
}

// The width between the side margins, in millimetres: a 210 mm page with margins of 20 and 10
// leaves 180.
qreal ListForm::bandWidth() const
{
    return form_.pageWidth() - layout_.margins.left() - layout_.margins.right();
}

report::FontSpec ListForm::detailFont() const
{
    return fontOf(forms::kSansSerif, layout_.detailPoints);
}

void ListForm::addPageHeader()
{
    const report::FontSpec font = fontOf(forms::kSansSerif, kFramePoints);
    const qreal width = bandWidth();
    Band &band = form_.add(BandKind::PageHeader, QStringLiteral("PageHeader"), 6);
    band.add(label(QStringLiteral("PipeLine"), 0, 0, width - 30, Align::Left, font));
    Control &page = band.add(label(QStringLiteral("PageNumber"), width - 30, 0, 30, Align::Right, font));
    page.kind = Control::Kind::PageNumber;
    page.text = kPageWord;
    band.add(rule(Control::Kind::HLine, QStringLiteral("HeaderRule"), 0, 4.5, width, 2));
    // A header that prints after the title belongs to a later page, so it asks for the headings to
    // be repeated. On the first page titlePrinted_ is still false. Nothing else sets
    // repeatHeadings_, so RepeatFromSecondPage depends on the layout having a page header.
    band.beforePrint = [this](Band &header) {
        header.control(QStringLiteral("PipeLine")).text = state_.reports.ReportPipeLine;
        if (titlePrinted_)
            repeatHeadings_ = true;
        return true;
    };
}

void ListForm::addTitle()
{
    // True for RepeatFromSecondPage and AfterFirstGroup, the two modes whose first heading row
    // sits inside the title band.
    const bool withRow = layout_.headings != ListHeadings::EveryPage && layout_.headings != ListHeadings::None;
    titleRowTop_ = kTitleRowTop;
    if (!layout_.titleBlock.empty()) {
        // A block gets 1.5 mm above its lines and 1.5 mm below them, hence twice the top offset.
        // setHeading reads titleRowTop_ again later to place headings in this band.
        titleRowTop_ = kTitleBlockTop * 2;
        for (const ListTitleLine &line : layout_.titleBlock)
            titleRowTop_ += report::lineHeight(fontOf(forms::kSansSerif, line.points, line.bold));
    }
    Band &band = form_.add(BandKind::Title, kTitleBand, withRow ? titleRowTop_ + headingHeight_ + 1 : titleRowTop_);
    band.forceNewPage = layout_.titleStartsPage;
    band.add(rule(Control::Kind::HLine, QStringLiteral("TitleRule"), 0, 0.5, bandWidth()));
    addTitleText(band);
    if (withRow)
        addHeadingRow(band, titleRowTop_);
    band.beforePrint = [this, withRow](Band &title) {
        printTitleText(title);
        if (withRow)
            printHeadings();
        // Tells the heading band on the same page that the row has already been shown. In the
        // other modes the flag stays false, so the group rule before the first group is not held
        // back.
        headingsJustPrinted_ = layout_.headings == ListHeadings::AfterFirstGroup;
        return true;
    };
    // Once set, the flag holds until the next run: a title that is later held back does not undo
    // it.
    band.afterPrint = [this](Band &, bool printed) { titlePrinted_ = titlePrinted_ || printed; };
}

void ListForm::addTitleText(Band &band)
{
    if (layout_.titleBlock.empty()) {
        band.add(label(titleLineName(0), 0, kTitleBlockTop, bandWidth(), Align::Centre,
                       fontOf(forms::kSansSerif, kTitlePoints, true)));
        return;
    }
    qreal top = kTitleBlockTop;
    for (std::size_t i = 0; i < layout_.titleBlock.size(); ++i) {
        const ListTitleLine &line = layout_.titleBlock[i];
        const report::FontSpec font = fontOf(forms::kSansSerif, line.points, line.bold);
        band.add(label(titleLineName(int(i)), 0, top, bandWidth(), line.align, font));
        top += report::lineHeight(font);
    }
}

void ListForm::printTitleText(Band &band)
{
    if (layout_.titleBlock.empty()) {
        band.control(titleLineName(0)).text = titleText();
        return;
    }
    // A block line for which the form gives no text becomes empty, and texts beyond the block are
    // ignored.
    const QStringList lines = titleLines();
    for (std::size_t i = 0; i < layout_.titleBlock.size(); ++i)
        band.control(titleLineName(int(i))).text = lines.value(qsizetype(i));
}

void ListForm::addHeadingBand()
{
    Band &band = form_.add(BandKind::ColumnHeader, kHeadingBand, headingHeight_ + 1);
    addHeadingRow(band, 0);
    // Returning false keeps the band off the page. printHeadings is skipped then, so the texts are
    // refreshed just when they are going to be seen.
    band.beforePrint = [this](Band &) {
        const ListHeadings when = layout_.headings;
        const bool due = when == ListHeadings::EveryPage ||
                         (when == ListHeadings::RepeatFromSecondPage && repeatHeadings_) ||
                         (when == ListHeadings::AfterFirstGroup && !headingsJustPrinted_);
        if (due)
            printHeadings();
        return due;
    };
}

// A framed row: the columns' heading lines, separated by vertical rules; the
// caption of a group of columns over their headings, with a rule under it.
void ListForm::addHeadingRow(Band &band, qreal top)
{
    const report::FontSpec font = fontOf(forms::kSansSerif, layout_.headingPoints);
    const qreal line = report::lineHeight(font);
    band.add(forms::frame(QStringLiteral("HeadingFrame"), 0, top, bandWidth(), headingHeight_));
    const ListColumn *previous = nullptr;
    for (const ListColumn &column : layout_.columns) {
        const qreal groupLine = column.group ? line + 0.5 : 0;
        if (previous) {
            // Between two columns of one group the separator starts below the shared caption;
            // elsewhere it runs the full height. The first column gets none, being bounded by the
            // frame.
            const qreal from = sameGroup(previous->group, column.group) ? top + groupLine : top;
            band.add(
                rule(Control::Kind::VLine, separatorName(column.name), column.left, from, top + headingHeight_ - from));
        }
        // Reached at the first column of a group, so its caption is added once as long as the
        // group's columns stand next to each other in the layout.
        if (column.group && !sameGroup(previous ? previous->group : nullptr, column.group)) {
            qreal right = bandWidth();
            // The caption runs to the first later column outside the group, or to the band's edge.
            // With grouped columns at 40 and 60 and the next at 80, it spans 40 to 80. This relies
            // on the columns being listed from left to right.
            for (const ListColumn &next : layout_.columns)
                if (next.left > column.left && !sameGroup(next.group, column.group)) {
                    right = next.left;
                    break;
                }
            band.add(label(groupName(column.group), column.left, top + 0.5, right - column.left, Align::Centre, font));
            band.add(rule(Control::Kind::HLine, groupName(column.group) + QStringLiteral("Rule"), column.left,
                          top + groupLine, right - column.left));
        }
        for (int i = 0; i < layout_.headingLines; ++i)
            band.add(label(headingName(i, column.name), column.left, top + groupLine + 0.75 + i * line, column.width,
                           Align::Centre, font));
        previous = &column;
    }
}

void ListForm::addGroupRule()
{
    Band &band = form_.add(BandKind::GroupHeader, QStringLiteral("GroupRule"), 1.5);
    band.groupField = QLatin1String(layout_.groupField);
    band.add(rule(Control::Kind::HLine, QStringLiteral("GroupLine"), 0, 0.75, bandWidth()));
    // Reads and clears the flag in one step. After a title that set it, the first group gets no
    // rule, and from then on both the rules and the heading band may print. AfterFirstGroup
    // therefore needs a groupField, since nothing else clears the flag during a run.
    band.beforePrint = [this](Band &) { return !std::exchange(headingsJustPrinted_, false); };
}

void ListForm::addDetail()
{
    const report::FontSpec font = detailFont();
    Band &band = form_.add(BandKind::Detail, kDetailBand, report::lineHeight(font) + 1);
    for (const ListColumn &column : layout_.columns) {
        Control cell = label(QLatin1String(column.name), column.left + kCellPadding, 0.5,
                             column.width - 2 * kCellPadding, column.align, font);
        // A cell without a field stays a label under the column's name, for printDetail to fill.
        if (column.field) {
            cell.kind = Control::Kind::Data;
            cell.field = QLatin1String(column.field);
        }
        band.add(cell);
    }
    band.beforePrint = [this](Band &detail) {
        printDetail(detail);
        return true;
    };
}

void ListForm::addPageFooter()
{
    const report::FontSpec font = fontOf(forms::kSansSerif, kFramePoints);
    const qreal width = bandWidth();
    Band &band = form_.add(BandKind::PageFooter, QStringLiteral("PageFooter"), 6);
    band.add(rule(Control::Kind::HLine, QStringLiteral("FooterRule"), 0, 0.5, width, 2));
    Control &page = band.add(label(QStringLiteral("FooterPageNumber"), width - 30, 1.5, 30, Align::Right, font));
    page.kind = Control::Kind::PageNumber;
    page.text = kPageWord;
}

// `height` counts on the call that creates the band; later calls return the existing one
// unchanged.
Band &ListForm::summary(qreal height)
{
    for (Band &band : form_.bands)
        if (band.name == kSummaryBand)
            return band;
    return form_.add(BandKind::Summary, kSummaryBand, height);
}

// The bands that hold a heading row: the title has one in every mode but EveryPage. A layout with
// ListHeadings::None has no heading band at all, so setHeading, setGroupCaption and showColumn are
// not meant for it.
std::vector<Band *> ListForm::headingRows()
{
    std::vector<Band *> rows{&form_.band(kHeadingBand)};
    if (layout_.headings != ListHeadings::EveryPage)
        rows.push_back(&form_.band(kTitleBand));
    return rows;
}

const ListColumn &ListForm::column(const char *name) const
{
    for (const ListColumn &column : layout_.columns)
        if (qstrcmp(column.name, name) == 0)
            return column;
    // qFatal ends the program, which is why no return follows.
    qFatal("list form %s has no column %s", layout_.name, name);
}

void ListForm::setHeading(const char *name, const QStringList &lines)
{
    const ListColumn &column = this->column(name);
    const report::FontSpec font = fontOf(forms::kSansSerif, layout_.headingPoints);
    QStringList shown;
    for (const QString &line : lines)
        shown += wrapped(line, font, column.width - 2 * kCellPadding);
    const int count = layout_.headingLines;
    // What the row cannot hold stays on its last line, where it shows as clipped
    // rather than going missing.
    if (shown.size() > count) {
        // With two lines available, "A", "B", "C" become "A" and "B C". The index needs
        // headingLines to be at least 1.
        shown[count - 1] = shown.mid(count - 1).join(u' ');
        shown.resize(count);
    }
    // Fewer lines than the row holds stand in its middle.
    const qreal offset = std::max<qsizetype>(0, count - shown.size()) * report::lineHeight(font) / 2;
    for (Band *band : headingRows()) {
        const qreal top = band->kind == BandKind::Title ? titleRowTop_ : 0;
        const qreal groupLine = column.group ? report::lineHeight(font) + 0.5 : 0;
        // Lines beyond the text are set too, clearing what an earlier, longer heading left. The
        // top is worked out afresh, never shifted from its old value, so repeated calls do not
        // drift; it must follow the arithmetic of addHeadingRow. One line in a row of two moves
        // down by half a line.
        for (int i = 0; i < count; ++i) {
            Control &heading = band->control(headingName(i, name));
            heading.text = shown.value(i);
            heading.top = top + groupLine + 0.75 + offset + i * report::lineHeight(font);
        }
    }
}

void ListForm::setGroupCaption(const char *group, const QString &text)
{
    for (Band *band : headingRows())
        band->control(groupName(group)).text = text;
}

// The column leaves a gap: its neighbours keep their places and a group caption above it stays.
void ListForm::showColumn(const char *name, bool shown)
{
    for (Band *band : headingRows()) {
        for (int i = 0; i < layout_.headingLines; ++i)
            band->control(headingName(i, name)).visible = shown;
        // Searched by hand because the first column has no separator to find.
        for (Control &control : band->controls)
            if (control.name == separatorName(name))
                control.visible = shown;
    }
    form_.band(kDetailBand).control(QLatin1String(name)).visible = shown;
}

QVariant ListForm::rowValue(const QString &field) const
{
    return forms::currentRowValue(form_, field);
}

QVariant ListForm::rowValue(int position) const
{
    return form_.rows ? form_.rows->value(position) : QVariant();
}

// Without a row source the answer is false and first() is not asked.
bool ListForm::hasRows() const
{
    return form_.rows && form_.rows->first();
}

} // namespace qm::viewer
