/*
 * Lays out and fills four printed reports: volumes with day sums, two nodes compared, one day's
 * pipes of a node, and ready-made text lines. A report's constructor builds its bands once, out of
 * named controls. The texts come later: when a band is about to print, its callback finds the
 * controls by name and takes titles, units, totals and language from the shared ViewerState or
 * from texts handed over by a setter. A name in the layout must therefore match the name in the
 * callback. The callbacks capture the form itself, so it has to outlive the printing.
 */
#include "viewer/forms/objectforms.h"

#include "platform/format/printf.h"
#include "viewer/core/formatting.h"
#include "viewer/forms/formparts.h"

#include <optional>

namespace qm::viewer {

namespace {

using forms::dataCell;
using forms::fontOf;
using forms::label;
using forms::rule;
using report::Align;
using report::Band;
using report::BandKind;
using report::Control;

// Millimetres, like the positions and widths below. With the 10 mm margins a band is 190 wide, and
// the columns of the comparison and of the node information are laid out to end exactly there.
constexpr qreal kA4Width = 210;
constexpr qreal kLine = 5;
constexpr qreal kDayFooterHeight = 7;
// Goes to addGapNote when a summary is built and to printGapNote when it prints, so both work from
// the same height. The node information creates its summary band with a literal 8 that has to
// agree with this.
constexpr qreal kSummaryHeight = 8;

constexpr ThreeLanguageText kDateWord{u"Дата", u"Дата", u"Date"};
constexpr ThreeLanguageText kVolumeWord{u"Объем", u"Об'ем", u"Value"};
constexpr ThreeLanguageText kDifference{u"Разность", u"Рiзниця", u"Difference"};
constexpr ThreeLanguageText kComputerWord{u"Выч.тр.", u"Обч.тр.", u"Обч.тр."};
constexpr ThreeLanguageText kPipeNameWord{u"Имя т/п", u"Назва т/п", u"Pipe name"};
constexpr ThreeLanguageText kNodeVolumeWord{u"Объем", u"Об'ем", u"Volume"};
constexpr ThreeLanguageText kPressureWord{u"Давление", u"Тиск", u"Pressure"};
constexpr ThreeLanguageText kNodeTotal{u"Итого по узлу :", u"Усього по вузлу :", u"Common :"};

// The common face of the first three reports; bold marks titles, headings and period totals. The
// prepared lines use a fixed-pitch font instead.
report::FontSpec plainFont(bool bold = false)
{
    return fontOf(forms::kArial, 10, bold);
}

// Each tab of a prepared line prints as a blank.
void tabsAsBlanks(Control &, QString &line)
{
    // Swaps one character for one character, so the line keeps its length and the text after a tab
    // stays in its character column.
    line.replace(u'\t', u' ');
}

} // namespace

// Margins are set here, in the base constructor, because the derived constructors call addBands
// afterwards and bandWidth reads the margins there. Setting them later would leave rules and
// titles at the old width.
ObjectFormBase::ObjectFormBase(const char *name, ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), state_(state), form_(QLatin1String(name))
{
    form_.page.margins = QMarginsF(10, 10, 10, 10);
    // The titles, headings and summaries take their texts from the state or from setters, not from
    // a row, so a report without rows still has something to show.
    form_.page.printIfEmpty = true;
}

// Reads whatever row the report stands on at the moment of the call, so it belongs in the print
// callbacks and not in the code that builds the bands.
QVariant ObjectFormBase::rowValue(const QString &field) const
{
    return forms::currentRowValue(form_, field);
}

// 210 - 10 - 10 = 190 with the margins of the constructor.
qreal ObjectFormBase::bandWidth() const
{
    return kA4Width - form_.page.margins.left() - form_.page.margins.right();
}

// TObjRep ------------------------------------------------------------------------

ObjectVolumesForm::ObjectVolumesForm(ViewerState &state, QWidget *owner) : ObjectFormBase("TObjRep", state, owner)
{
    addBands();
}

// Asked anew whenever a day footer is about to print, so the kind of data may change between two
// prints without the bands being rebuilt.
bool ObjectVolumesForm::daySubtotals() const
{
    const char kind = state_.view.CurDataKind;
    return kind == 'h' || kind == 'r';
}

// The day's sum passes through three bands: the group header sets it to zero, the detail adds to
// it after a row has printed, and the day footer prints it. A new band that touches ObjDaySum has
// to respect that order.
void ObjectVolumesForm::addBands()
{
    const qreal width = bandWidth();
    // The volume column runs from 70 to 120, and the unit in the heading starts 2 mm after it, at
    // 122. Headings, rows and totals share these numbers, which keeps them in one column.
    constexpr qreal kDateWidth = 60, kVolumeLeft = 70, kVolumeWidth = 50;
    Band &title = form_.add(BandKind::Title, QStringLiteral("TitleBand"), 10);
    title.add(label(QStringLiteral("QRLabel1"), 0, 2, width, Align::Centre, plainFont(true)));
    title.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("QRLabel1")).text = state_.reports.ObjectReportTitle;
        return true;
    };

    Band &headings = form_.add(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 8);
    headings.add(label(QStringLiteral("DateCaption"), 0, 1, kDateWidth, Align::Centre, plainFont(true)));
    headings.add(label(QStringLiteral("VolumeCaption"), kVolumeLeft, 1, kVolumeWidth, Align::Right, plainFont(true)));
    headings.add(label(QStringLiteral("VolumeUnit"), kVolumeLeft + kVolumeWidth + 2, 1, 0, Align::Left, plainFont()));
    headings.add(rule(Control::Kind::HLine, QStringLiteral("HeadingRule"), 0, 7, width));
    headings.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("DateCaption")).text = inLanguage(kDateWord, state_.Language);
        band.control(QStringLiteral("VolumeCaption")).text = inLanguage(kVolumeWord, state_.Language);
        band.control(QStringLiteral("VolumeUnit")).text = state_.context.VolumeUnitText;
        return true;
    };

    // The day group: its header starts the day's sum and prints nothing.
    Band &group = form_.add(BandKind::GroupHeader, QStringLiteral("QRGroup1"), 0);
    // Rows with the same Stroka form one day; a change of its value closes the group.
    group.groupField = QStringLiteral("Stroka");
    // Refers by name to the band added further down as DayFooter; renaming one of the two alone
    // breaks the link.
    group.footer = QStringLiteral("DayFooter");
    group.beforePrint = [this](Band &) {
        ObjDaySum = 0;
        // Stroka also serves as the index of the day's gaps, so its number is kept for the footer.
        // Blanks around it are trimmed; text that is not a number gives 0, the first entry.
        dayGroup_ = rowValue(QStringLiteral("Stroka")).toString().trimmed().toInt();
        return true;
    };

    Band &detail = form_.add(BandKind::Detail, QStringLiteral("Detail"), kLine);
    Control &date = detail.add(
        dataCell(QStringLiteral("Dat"), QStringLiteral("Dat"), 0, 0.5, kDateWidth, Align::Centre, plainFont()));
    date.mask = QStringLiteral("dd.MM.yyyy hh:mm");
    detail.add(dataCell(QStringLiteral("Rasx"), QStringLiteral("Rasx"), kVolumeLeft, 0.5, kVolumeWidth, Align::Right,
                        plainFont()));
    detail.beforePrint = [this](Band &band) {
        // Chosen again for each row, since the form is built once while ShowInM3 is a setting that
        // may change: one decimal with it, three without.
        band.control(QStringLiteral("Rasx")).mask =
            state_.settings.ShowInM3 ? QStringLiteral("#####0.0") : QStringLiteral("#####0.000");
        return true;
    };
    // Adds a row only once it has really printed, so the day total matches the lines on paper. A
    // null Rasx converts to 0 and leaves the sum unchanged.
    detail.afterPrint = [this](Band &, bool printed) {
        if (printed)
            ObjDaySum += rowValue(QStringLiteral("Rasx")).toDouble();
    };

    Band &footer = form_.add(BandKind::GroupFooter, QStringLiteral("DayFooter"), kDayFooterHeight);
    footer.add(rule(Control::Kind::HLine, QStringLiteral("DayRule"), 0, 0.5, width));
    footer.add(label(QStringLiteral("DayCaption"), 0, 1.5, kDateWidth, Align::Left, plainFont()));
    footer.add(label(QStringLiteral("DayTotal"), kVolumeLeft, 1.5, kVolumeWidth, Align::Right, plainFont()));
    forms::addGapNote(footer, QStringLiteral("DayGaps"), 0, kDayFooterHeight, plainFont());
    footer.beforePrint = [this](Band &band) {
        // Returning false keeps the footer off the page. The groups are still formed and summed
        // for the other kinds of data; only their subtotal is not shown.
        if (!daySubtotals())
            return false;
        band.control(QStringLiteral("DayCaption")).text = state_.texts.TxtTotal + u' ' + state_.texts.TxtForDay;
        // For a sum of 1234.567 this gives 1234.6 with ShowInM3 and 1234.57 without, padded on the
        // left to eight characters.
        band.control(QStringLiteral("DayTotal")).text =
            format::asprintf(state_.settings.ShowInM3 ? "%8.1f" : "%8.2f", ObjDaySum);
        const std::vector<QString> &gaps = state_.reports.DayGroupGaps;
        // Guards the index taken from the row's text. With three entries the groups 0 to 2 find
        // their gaps, while -1 (no group started yet) or 3 passes an empty text to the note.
        const bool known = dayGroup_ >= 0 && std::size_t(dayGroup_) < gaps.size();
        forms::printGapNote(band, QStringLiteral("DayGaps"), state_.texts.TxtNoDataLower,
                            known ? gaps[std::size_t(dayGroup_)] : QString(), kDayFooterHeight);
        return true;
    };

    Band &summary = form_.add(BandKind::Summary, QStringLiteral("Summary"), kSummaryHeight);
    summary.add(rule(Control::Kind::HLine, QStringLiteral("TotalRule"), 0, 0.5, width, 2));
    summary.add(label(QStringLiteral("TotalCaption"), 0, 2, kDateWidth, Align::Left, plainFont(true)));
    summary.add(label(QStringLiteral("Total"), kVolumeLeft, 2, kVolumeWidth, Align::Right, plainFont(true)));
    forms::addGapNote(summary, QStringLiteral("PeriodGaps"), 0, kSummaryHeight, plainFont());
    summary.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("TotalCaption")).text = state_.texts.TxtTotal;
        // The period total comes ready from the state and is not added up here; at this point
        // ObjDaySum holds the last day only.
        band.control(QStringLiteral("Total")).text =
            format::asprintf(state_.settings.ShowInM3 ? "%10.1f" : "%10.3f", state_.reports.ReportVolTotal);
        forms::printGapNote(band, QStringLiteral("PeriodGaps"), state_.texts.TxtNoDataLower, state_.reports.PeriodGaps,
                            kSummaryHeight);
        return true;
    };
}

// TObjRepComp --------------------------------------------------------------------

namespace {

// The date column and three equal columns fill the band exactly: 46 + 3 * 48 = 190. Changing one
// width means changing the other.
constexpr qreal kCompareDateWidth = 46;
constexpr qreal kCompareColumn = 48;

// Columns count from 0, while the control names count from 1: column 0 (Name1, Value1, Total1)
// starts at 46, column 1 at 94 and column 2 at 142.
qreal compareColumnLeft(int column)
{
    return kCompareDateWidth + column * kCompareColumn;
}

} // namespace

ObjectComparisonForm::ObjectComparisonForm(ViewerState &state, QWidget *owner)
    : ObjectFormBase("TObjRepComp", state, owner)
{
    addBands();
}

// Gives the field of the first node; the second node's value is in the field of the same name with
// _1 added. The letters have to stay in step with those in printHeadings, or values would print
// under another quantity's unit. Any letter without a case of its own falls back to the volumes,
// Rasx.
QString ObjectComparisonForm::quantityField() const
{
    switch (state_.view.GraphQuantity) {
    case 'd':
        return QStringLiteral("Davl");
    case 't':
        return QStringLiteral("Temp");
    case 'p':
        return QStringLiteral("Perep");
    case 'l':
        return QStringLiteral("Plotn");
    default:
        return QStringLiteral("Rasx");
    }
}

void ObjectComparisonForm::addBands()
{
    const qreal width = bandWidth();
    Band &title = form_.add(BandKind::Title, QStringLiteral("TitleBand"), 10);
    title.add(label(QStringLiteral("QRLabel1"), 0, 2, width, Align::Centre, plainFont(true)));
    title.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("QRLabel1")).text = state_.compare.CompareCaption;
        return true;
    };

    Band &headings = form_.add(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 12);
    headings.add(label(QStringLiteral("DateCaption"), 0, 1, kCompareDateWidth, Align::Centre, plainFont(true)));
    for (int column = 0; column < 3; ++column) {
        // The names built here, Name1 to Name3 and Unit1 to Unit3, are the ones printHeadings
        // looks up as literals.
        const QString n = QString::number(column + 1);
        headings.add(label(QStringLiteral("Name") + n, compareColumnLeft(column), 1, kCompareColumn, Align::Centre,
                           plainFont(true)));
        headings.add(label(QStringLiteral("Unit") + n, compareColumnLeft(column), 6, kCompareColumn, Align::Centre,
                           plainFont()));
    }
    headings.add(rule(Control::Kind::HLine, QStringLiteral("HeadingRule"), 0, 11.5, width));
    headings.beforePrint = [this](Band &band) {
        printHeadings(band);
        return true;
    };

    Band &detail = form_.add(BandKind::Detail, QStringLiteral("Detail"), kLine);
    Control &date = detail.add(
        dataCell(QStringLiteral("Dat"), QStringLiteral("Dat"), 0, 0.5, kCompareDateWidth, Align::Centre, plainFont()));
    date.mask = QStringLiteral("dd.MM.yyyy hh:mm");
    // Plain labels rather than data cells: the field to show depends on GraphQuantity, which is
    // known only at print time, and the third column is a difference that printDetail computes.
    // The cells are 4 mm narrower than their column, so right-aligned numbers keep clear of the
    // next one: the first ends at 90, the second starts at 94.
    for (int column = 0; column < 3; ++column)
        detail.add(label(QStringLiteral("Value") + QString::number(column + 1), compareColumnLeft(column), 0.5,
                         kCompareColumn - 4, Align::Right, plainFont()));
    detail.beforePrint = [this](Band &band) {
        printDetail(band);
        return true;
    };

    Band &summary = form_.add(BandKind::Summary, QStringLiteral("Summary"), 8);
    summary.add(rule(Control::Kind::HLine, QStringLiteral("TotalRule"), 0, 0.5, width, 2));
    summary.add(label(QStringLiteral("TotalCaption"), 0, 2, kCompareDateWidth, Align::Left, plainFont(true)));
    for (int column = 0; column < 3; ++column)
        summary.add(label(QStringLiteral("Total") + QString::number(column + 1), compareColumnLeft(column), 2,
                          kCompareColumn - 4, Align::Right, plainFont(true)));
    summary.beforePrint = [this](Band &band) {
        printSummary(band);
        return true;
    };
}

// One unit serves the three columns, since both nodes show the same quantity and the third column
// is their difference.
void ObjectComparisonForm::printHeadings(Band &band)
{
    const PipeContext &context = state_.context;
    QString unit;
    switch (state_.view.GraphQuantity) {
    case 'd':
        unit = context.PressureUnitText;
        break;
    case 't':
        unit = context.TempUnitText;
        break;
    case 'p':
        unit = context.DpUnitText;
        break;
    case 'l':
        // Density takes its unit from the language's texts; the other quantities take theirs from
        // the context of the current pipe.
        unit = state_.texts.TxtKgM3;
        break;
    default:
        unit = context.MassOrVolUnitK;
        break;
    }
    band.control(QStringLiteral("DateCaption")).text = state_.texts.TxtDate;
    // The first column is the current pipe and the second the node it is compared with, the same
    // order in which printDetail subtracts.
    band.control(QStringLiteral("Name1")).text = context.CurPipeName;
    band.control(QStringLiteral("Name2")).text = state_.compare.SecondNodeName;
    band.control(QStringLiteral("Name3")).text = inLanguage(kDifference, state_.Language);
    for (const char *name : {"Unit1", "Unit2", "Unit3"})
        band.control(QLatin1String(name)).text = unit;
}

// Both nodes' values sit in one row, for example Davl and Davl_1 for the pressure. A null value
// converts to 0 and prints as 0.000.
void ObjectComparisonForm::printDetail(Band &band)
{
    const QString field = quantityField();
    const double first = rowValue(field).toDouble();
    const double second = rowValue(field + QStringLiteral("_1")).toDouble();
    band.control(QStringLiteral("Value1")).text = format::asprintf("%8.3f", first);
    band.control(QStringLiteral("Value2")).text = format::asprintf("%8.3f", second);
    // Subtracts the unrounded values, so the last digit may not follow from the two printed
    // numbers: 1.0004 and 0.9996 print as 1.000 and 1.000, and their difference as 0.001.
    band.control(QStringLiteral("Value3")).text = format::asprintf("%8.3f", first - second);
}

// Sums make sense for volumes only, so for any other quantity the caption and the three totals are
// set to empty text. They are assigned in both cases because the controls live on between prints
// and would otherwise keep old totals. The rule above them prints either way.
void ObjectComparisonForm::printSummary(Band &band)
{
    const bool volumes = state_.view.GraphQuantity == 'r';
    const auto shown = [volumes](double value) { return volumes ? format::asprintf("%10.3f", value) : QString(); };
    band.control(QStringLiteral("TotalCaption")).text = volumes ? state_.texts.TxtTotal : QString();
    band.control(QStringLiteral("Total1")).text = shown(state_.reports.ObjVolTotal);
    band.control(QStringLiteral("Total2")).text = shown(state_.compare.CompareTotal2);
    // Taken ready from the state like the other two totals, not computed from them here.
    band.control(QStringLiteral("Total3")).text = shown(state_.compare.CompareDiffTotal);
}

// TQBoscr ------------------------------------------------------------------------

namespace {

// One table drives the headings and the cells of the node information. A column's field name is at
// once the name of its data field, of its cell and, with an H in front, of its heading.
struct NodeColumn {
    const char *field;
    qreal left;
    qreal width;
    Align align;
    // Doubles as the sign of a measured value: a null in a column with a mask prints as
    // kMissingValue, a null in a column without one does not.
    const char *mask = nullptr;
    // The flag whose row prints this value in red.
    const char *flag = nullptr;
};

// From Rasx on, each column starts where the one before it ends, and the last ends at 179 + 11 =
// 190, the band's width. Widening one means moving those after it. The summary repeats the left
// edges 21 and 61 and the widths 40 and 30 as literals.
constexpr NodeColumn kNodeColumns[] = {
    {"N_QorNit", 0, 18, Align::Right},
    {"Name_Nit", 21, 40, Align::Left},
    {"Rasx", 61, 30, Align::Right, "#####0.0000"},
    {"Perep", 91, 24, Align::Right, "#####0.0", "Pc"},
    {"Davl", 115, 24, Align::Right, "#####0.00", "Dc"},
    {"Temp", 139, 29, Align::Right, "#####0.00", "Tc"},
    {"Av", 168, 11, Align::Centre},
    {"Vm", 179, 11, Align::Centre},
};

// The headings over the columns; those without a text of each language stay as designed.
struct NodeHeading {
    const char *column;
    // Wins over `designed` when it is set, and is translated at print time; without it `designed`
    // prints in whatever language is chosen. An entry fills one of the two.
    std::optional<ThreeLanguageText> text;
    const char16_t *designed = nullptr;
};

// Has an entry for each column of kNodeColumns under the same field name. The callback finds the
// heading control by that name, so a column added to one table has to be added to the other.
const NodeHeading kNodeHeadings[] = {
    {"N_QorNit", kComputerWord}, {"Name_Nit", kPipeNameWord},  {"Rasx", kNodeVolumeWord}, {"Perep", {}, u"Перепад"},
    {"Davl", kPressureWord},     {"Temp", {}, u"Температура"}, {"Av", {}, u"А"},          {"Vm", {}, u"В"},
};

} // namespace

NodeInformationForm::NodeInformationForm(ViewerState &state, QWidget *owner) : ObjectFormBase("TQBoscr", state, owner)
{
    addBands();
}

// Has to be called before the report prints, since the bands read these members at that moment.
// The total arrives as finished text; this form adds up nothing itself.
void NodeInformationForm::setTexts(const QString &title, const QString &total, const QString &leftOut)
{
    title_ = title;
    total_ = total;
    leftOut_ = leftOut;
}

void NodeInformationForm::addBands()
{
    const qreal width = bandWidth();
    Band &title = form_.add(BandKind::Title, QStringLiteral("TitleBand"), 10);
    title.add(label(QStringLiteral("Dat1"), 0, 2, width, Align::Centre, plainFont(true)));
    title.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("Dat1")).text = title_;
        return true;
    };

    Band &headings = form_.add(BandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 8);
    // The H keeps a heading's name apart from the name of the data cell in the same column.
    for (const NodeColumn &column : kNodeColumns)
        headings.add(label(QStringLiteral("H") + QLatin1String(column.field), column.left, 1, column.width,
                           Align::Centre, plainFont(true)));
    headings.add(rule(Control::Kind::HLine, QStringLiteral("HeadingRule"), 0, 7, width));
    headings.beforePrint = [this](Band &band) {
        for (const NodeHeading &heading : kNodeHeadings)
            band.control(QStringLiteral("H") + QLatin1String(heading.column)).text =
                heading.text ? inLanguage(*heading.text, state_.Language) : QString::fromUtf16(heading.designed);
        return true;
    };

    Band &detail = form_.add(BandKind::Detail, QStringLiteral("Detail"), kLine);
    for (const NodeColumn &column : kNodeColumns) {
        Control &cell = detail.add(dataCell(QLatin1String(column.field), QLatin1String(column.field), column.left, 0.5,
                                            column.width, column.align, plainFont()));
        if (column.mask)
            cell.mask = QLatin1String(column.mask);
        // Copied into the callback because the loop's variables are gone when it runs. The field
        // name is captured as a QLatin1String, which only points at its text; that holds because
        // the text is a literal from the table.
        const QString flag = column.flag ? QLatin1String(column.flag) : QString();
        const bool measured = column.mask != nullptr;
        cell.onPrint = [this, field = QLatin1String(column.field), flag, measured](Control &control, QString &text) {
            // A pipe without a row that day: no device told its values.
            if (measured && rowValue(field).isNull())
                text = kMissingValue;
            // Sets the colour both ways. The same control prints the rows one after another, so
            // without the return to black a single red value would colour the rows below it too.
            if (!flag.isEmpty())
                control.colour = rowValue(flag).toBool() ? QColor(Qt::red) : QColor(Qt::black);
        };
    }

    Band &summary = form_.add(BandKind::Summary, QStringLiteral("Summary"), 8);
    summary.add(rule(Control::Kind::HLine, QStringLiteral("TotalRule"), 0, 0.5, width, 2));
    // Left edges and widths repeat those of the Name_Nit and Rasx columns, so the caption stands
    // under the pipe names and the total under the volumes.
    summary.add(label(QStringLiteral("QRLabel7"), 21, 2, 40, Align::Left, plainFont(true)));
    summary.add(label(QStringLiteral("Summa"), 61, 2, 30, Align::Right, plainFont(true)));
    forms::addGapNote(summary, QStringLiteral("LeftOut"), 21, kSummaryHeight, plainFont());
    summary.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("QRLabel7")).text = inLanguage(kNodeTotal, state_.Language);
        band.control(QStringLiteral("Summa")).text = total_;
        forms::printGapNote(band, QStringLiteral("LeftOut"), state_.texts.TxtNoDataLower, leftOut_, kSummaryHeight);
        return true;
    };
}

// TQrepObj -----------------------------------------------------------------------

ObjectLinesForm::ObjectLinesForm(ViewerState &state, QWidget *owner) : ObjectFormBase("TQrepObj", state, owner)
{
    addBands();
}

// To be called before printing, like setTexts of the node information. The lines may hold tabs;
// they are replaced as the labels print, not here.
void ObjectLinesForm::setTitleLines(const QString &caption, const QString &heading)
{
    caption_ = caption;
    heading_ = heading;
}

void ObjectLinesForm::addBands()
{
    const qreal width = bandWidth();
    // Fixed pitch keeps the blank-aligned columns of the prepared lines aligned.
    const report::FontSpec font = fontOf(QStringLiteral("Courier New"), 8);
    Band &title = form_.add(BandKind::Title, QStringLiteral("TitleBand"), 14);
    title.add(forms::frame(QStringLiteral("TitleFrame"), 0, 0.5, width, 13));
    // onPrint works on the text that beforePrint below has put into the label, so the stored
    // caption_ and heading_ keep their tabs.
    title.add(label(QStringLiteral("QRLabel1"), 2, 2, width - 4, Align::Left, font)).onPrint = tabsAsBlanks;
    title.add(label(QStringLiteral("QRLabel2"), 2, 8, width - 4, Align::Left, font)).onPrint = tabsAsBlanks;
    title.beforePrint = [this](Band &band) {
        band.control(QStringLiteral("QRLabel1")).text = caption_;
        band.control(QStringLiteral("QRLabel2")).text = heading_;
        return true;
    };

    // The line has the same left edge, width, font and tab rule as QRLabel2, which is what puts
    // the column headings over their columns. Changing one of these in one place only would shift
    // them apart.
    Band &detail = form_.add(BandKind::Detail, QStringLiteral("Detail"), 4.5);
    detail.add(dataCell(QStringLiteral("Stroka"), QStringLiteral("Stroka"), 2, 0.25, width - 4, Align::Left, font))
        .onPrint = tabsAsBlanks;
}

} // namespace qm::viewer
