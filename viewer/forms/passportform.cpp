/*
 * Lays out and fills the printed gas passport as a report of three bands: a title, a detail band
 * for the composition, and a summary with the properties and signatures. The constructor builds
 * the bands once, with control names, places and fixed texts; the remaining texts are set by the
 * handler each band carries, when that band is about to print. Title and summary texts come from
 * the dialog, composition rows from the table that open() attaches. Controls are found by name, so
 * a name given in an add method must agree with the one in its handler. Call open() before
 * printing and close() afterwards.
 */
#include "viewer/forms/passportform.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "viewer/forms/formparts.h"
#include "viewer/forms/passportdialog.h"
#include "viewer/forms/passporttexts.h"
#include "viewer/reports/gasuncertainty.h"

#include <string_view>

namespace qm::viewer {

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Control;
using report::FontSpec;

constexpr qreal kWidth = 190; // A4 less two margins of 10 mm
constexpr qreal kLine = 5.5;

// The composition table: name, concentration, uncertainty, twice.
constexpr qreal kNameWidth = 40;
constexpr qreal kValueWidth = 27;
constexpr qreal kUncertaintyWidth = 28;
// Two halves side by side fill the page width exactly: 40 + 27 + 28 = 95, and 2 * 95 = 190.
// Widening one column means narrowing another, or the right half runs past the margin.
constexpr qreal kHalf = kNameWidth + kValueWidth + kUncertaintyWidth;
constexpr qreal kRowHeight = 7;
constexpr qreal kHeadingHeight = 10;

// The properties table: name, value with unit, uncertainty.
constexpr qreal kPropertyNameWidth = 80;
constexpr qreal kPropertyValueWidth = 55;
// The last column takes what is left, 190 - 80 - 55 = 55, so the table keeps the full width when
// either of the others changes.
constexpr qreal kPropertyUncertaintyWidth = kWidth - kPropertyNameWidth - kPropertyValueWidth;

FontSpec arial(qreal points, bool bold = false)
{
    return forms::fontOf(forms::kArial, points, bold);
}

FontSpec italic(qreal points, bool bold = false)
{
    FontSpec font = arial(points, bold);
    font.italic = true;
    return font;
}

FontSpec underlined(qreal points)
{
    FontSpec font = arial(points);
    font.underline = true;
    return font;
}

// Without `fixed` the label starts out empty and gets its text from the band's handler.
Control text(const QString &name, qreal left, qreal top, qreal width, Align align, const FontSpec &font,
             const QString &fixed = {})
{
    Control control = forms::label(name, left, top, width, align, font);
    control.text = fixed;
    return control;
}

// A framed cell of one or two centred lines.
void addCell(Band &band, const QString &name, qreal left, qreal top, qreal width, qreal height, const FontSpec &font,
             const QStringList &lines = {QString()})
{
    forms::addCell(band, name, left, top, width, height, font, lines, kLine);
}

} // namespace

// Both references are kept and read again at each print, so the dialog and the state must outlive
// this form.
GasPassportForm::GasPassportForm(const GasPassportDialog &dialog, ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), dialog_(dialog), state_(state), form_(QStringLiteral("TQPasport"))
{
    // An explicitly hidden child stays hidden when Qt later shows its owner.
    hide();
    form_.page.orientation = QPageLayout::Portrait;
    // kWidth counts on the side margins, 210 - 10 - 10 = 190, so the two have to change together.
    form_.page.margins = {10, 10, 10, 10};
    addTitle();
    addDetail();
    addSummary();
}

void GasPassportForm::addTitle()
{
    // The height starts at 0 and is set at the end, once y has run through all the lines.
    Band &band = form_.add(BandKind::Title, QStringLiteral("QRBand1"), 0);
    qreal y = 0;
    // Captures y by reference, so a label lands at the current height and the code after the call
    // moves y on. Two calls with no step between them share a line, as Place (0 to 105) and
    // SampleDate (105 to 190) do.
    const auto line = [&](const QString &name, qreal left, qreal width, Align align, const FontSpec &font,
                          const QString &fixed = {}) -> Control & {
        return band.add(text(name, left, y, width, align, font, fixed));
    };
    for (const char *name : {"Country", "Holding", "Company", "Trans"}) {
        // Only Country is bold. The string_view makes this a comparison of characters; comparing
        // the pointers could fail for equal literals.
        line(QLatin1String(name), 0, kWidth, Align::Centre, arial(10, std::string_view(name) == "Country"));
        y += kLine;
    }
    y += 2;
    line(QStringLiteral("Laboratory"), 0, kWidth, Align::Right, arial(10, true));
    y += kLine + 2;
    constexpr qreal approvalLeft = 120;
    for (const char *name : {"Approve", "Chief", "Unit"}) {
        line(QLatin1String(name), approvalLeft, kWidth - approvalLeft, Align::Left, arial(10));
        y += kLine;
    }
    y += 3;
    // The frame spans 120 to 148 and the approver's name starts at 150 on the same line, which
    // leaves a gap of 2 mm.
    band.add(forms::frame(QStringLiteral("Signature"), approvalLeft, y, 28, 6));
    line(QStringLiteral("Approver"), approvalLeft + 30, kWidth - approvalLeft - 30, Align::Left, arial(10));
    y += 7;
    line(QStringLiteral("ApprovalDate"), approvalLeft, kWidth - approvalLeft, Align::Left, arial(10));
    y += kLine + 3;
    line(QStringLiteral("Title"), 0, kWidth, Align::Centre, italic(11, true));
    y += kLine + 3;
    line(QStringLiteral("Sampling"), 0, 0, Align::Left, underlined(10));
    y += kLine;
    line(QStringLiteral("Place"), 0, 105, Align::Left, arial(10));
    line(QStringLiteral("SampleDate"), 105, kWidth - 105, Align::Left, arial(10));
    y += kLine;
    line(QStringLiteral("Conditions"), 0, 0, Align::Left, arial(10));
    y += kLine;
    line(QStringLiteral("GasTemp"), 5, 80, Align::Left, arial(10));
    line(QStringLiteral("PipePress"), 85, kWidth - 85, Align::Left, arial(10));
    y += kLine + 2;
    line(QStringLiteral("Results"), 0, 0, Align::Left, underlined(10));
    y += kLine;
    line(QStringLiteral("Composition"), 0, kWidth, Align::Left, arial(10));
    y += kLine;
    line(QStringLiteral("Standards"), 0, kWidth, Align::Left, arial(10));
    y += kLine + 1;
    // The same three headings at 0 and again at 95. The lines of a two-line cell are looked up by
    // the cell name followed by 1 or 2, so HeadConc1 gives HeadConc11 and HeadConc12. Lines left
    // empty here are filled by QRBand1BeforePrint.
    for (int half = 0; half < 2; ++half) {
        const qreal left = half * kHalf;
        const QString n = QString::number(half + 1);
        addCell(band, QStringLiteral("HeadName") + n, left, y, kNameWidth, kHeadingHeight, arial(9),
                {QString(), QStringLiteral("компонента")});
        addCell(band, QStringLiteral("HeadConc") + n, left + kNameWidth, y, kValueWidth, kHeadingHeight, arial(9),
                {QString(), QString()});
        addCell(band, QStringLiteral("HeadUnc") + n, left + kNameWidth + kValueWidth, y, kUncertaintyWidth,
                kHeadingHeight, arial(9), {QStringLiteral("Расширенная"), QStringLiteral("неопределен., %")});
    }
    // By the steps above the headings start at 116.5, which makes the band 126.5 high.
    band.height = y + kHeadingHeight;
    band.beforePrint = [this](Band &title) { return QRBand1BeforePrint(title); };
}

void GasPassportForm::addDetail()
{
    // The cells are exactly as high as the band, so the frames of successive rows meet without a
    // gap.
    Band &band = form_.add(BandKind::Detail, QStringLiteral("QRBand2"), kRowHeight);
    for (int half = 0; half < 2; ++half) {
        const qreal left = half * kHalf;
        const QString n = QString::number(half + 1);
        addCell(band, QStringLiteral("Name") + n, left, 0, kNameWidth, kRowHeight, italic(11));
        addCell(band, QStringLiteral("Value") + n, left + kNameWidth, 0, kValueWidth, kRowHeight, italic(11));
        addCell(band, QStringLiteral("Uncertainty") + n, left + kNameWidth + kValueWidth, 0, kUncertaintyWidth,
                kRowHeight, arial(10));
    }
    band.beforePrint = [this](Band &detail) { return QRBand2BeforePrint(detail); };
}

void GasPassportForm::addSummary()
{
    Band &band = form_.add(BandKind::Summary, QStringLiteral("QRBand3"), 0);
    qreal y = 3;
    band.add(text(QStringLiteral("Properties"), 0, y, kWidth, Align::Left, arial(10)));
    y += kLine;
    // This sentence is complete as it stands; QRBand3BeforePrint leaves the control alone.
    band.add(text(QStringLiteral("Computed"), 0, y, kWidth, Align::Left, arial(10),
                  QStringLiteral("Вычисленные на основании компонентного состава газа ")));
    y += kLine;
    band.add(text(QStringLiteral("Standard"), 0, y, kWidth, Align::Left, arial(10)));
    y += kLine + 1;
    addCell(band, QStringLiteral("PropHeadName"), 0, y, kPropertyNameWidth, kHeadingHeight, arial(9),
            {QStringLiteral("Наименование"), QStringLiteral("показателей")});
    addCell(band, QStringLiteral("PropHeadValue"), kPropertyNameWidth, y, kPropertyValueWidth, kHeadingHeight,
            arial(9), {QStringLiteral("Значнеие")});
    addCell(band, QStringLiteral("PropHeadUnc"), kPropertyNameWidth + kPropertyValueWidth, y,
            kPropertyUncertaintyWidth, kHeadingHeight, arial(9),
            {QStringLiteral("Расширенная"), QStringLiteral("неопрнделеннлсть, %")});
    y += kHeadingHeight;
    // These keys end the control names, as in PropValueHi, and the table in QRBand3BeforePrint
    // uses the same three. A key added here without an entry there would leave its row with empty
    // cells.
    for (const char *property : {"Hi", "Wobbe", "Density"}) {
        const QString key = QLatin1String(property);
        addCell(band, QStringLiteral("PropName") + key, 0, y, kPropertyNameWidth, kRowHeight, arial(10));
        addCell(band, QStringLiteral("PropValue") + key, kPropertyNameWidth, y, kPropertyValueWidth, kRowHeight,
                arial(10));
        addCell(band, QStringLiteral("PropUnc") + key, kPropertyNameWidth + kPropertyValueWidth, y,
                kPropertyUncertaintyWidth, kRowHeight, arial(10));
        y += kRowHeight;
    }
    y += 4;
    band.add(text(QStringLiteral("AnalysisDate"), 0, y, 95, Align::Left, arial(10)));
    band.add(text(QStringLiteral("File"), 95, y, kWidth - 95, Align::Left, arial(10)));
    y += kLine + 3;
    band.add(text(QStringLiteral("Head"), 0, y, kWidth, Align::Left, arial(10)));
    y += kLine;
    // The steps add up to 69.5: 20.5 down to the table, 31 for the table and 18 below it.
    band.height = y;
    band.beforePrint = [this](Band &summary) { return QRBand3BeforePrint(summary); };
}

QString GasPassportForm::dialogText(const char *control) const
{
    return dialog_.textOf(QLatin1String(control));
}

// Captions and the operator's entries are joined with a space, except in Laboratory, where LabLab
// and eLPU follow each other directly, so a gap there has to be in one of the two texts. eLPU is
// used twice, for Laboratory and for Unit.
bool GasPassportForm::QRBand1BeforePrint(Band &band)
{
    const auto set = [&band](const char *control, const QString &value) {
        band.control(QLatin1String(control)).text = value;
    };
    set("Country", dialogText("LabCountry"));
    set("Holding", dialogText("LabHolding"));
    set("Company", dialogText("LabCompany"));
    set("Trans", dialogText("LabUMG") + u' ' + dialogText("eTrans"));
    set("Laboratory", dialogText("LabLab") + dialogText("eLPU"));
    set("Approve", dialogText("LabApprove"));
    set("Chief", dialogText("LabChief"));
    set("Unit", dialogText("eLPU"));
    set("Approver", dialogText("eName"));
    set("ApprovalDate", dialogText("eDate"));
    set("Title", dialogText("LabTitle") + u' ' + dialogText("ePasport"));
    set("Sampling", dialogText("LabSampling"));
    set("Place", dialogText("LabPlace") + u' ' + dialogText("ePlace"));
    set("SampleDate", dialogText("LabSampleDate") + u' ' + dialogText("LabDate"));
    set("Conditions", dialogText("LabConditions"));
    set("GasTemp", dialogText("LabGasTemp") + u' ' + dialogText("eTemp") + QStringLiteral(" °C"));
    set("PipePress", dialogText("LabPipePress") + u' ' + dialogText("eDavl") + QStringLiteral(" кгс/см2 (атм.)"));
    set("Results", dialogText("LabResults"));
    set("Composition", dialogText("LabComposition"));
    set("Standards", dialogText("LabStandards"));
    // One set of dialog captions feeds both halves. In HeadConc21 the 2 is the right half and the
    // 1 the first line of the cell.
    for (const char *n : {"1", "2"}) {
        const QString half = QLatin1String(n);
        band.control(QStringLiteral("HeadName") + half + u'1').text = dialogText("LabName1");
        band.control(QStringLiteral("HeadConc") + half + u'1').text = dialogText("LabConc1");
        band.control(QStringLiteral("HeadConc") + half + u'2').text = dialogText("LabUnit1");
    }
    return true;
}

// Works from the concentration alone; Value11 and Value21 of the row are not read. With ChromCalc
// equal to 1 every component gets the kNoUncertainty text, whatever its concentration. Otherwise
// the text is parsed by the regional number rules, and one that yields no number gets the same
// kNoUncertainty text. A result of 0.1 prints as 0.10000.
QString GasPassportForm::printedUncertainty(const QVariant &concentration) const
{
    if (state_.context.ChromCalc == 1)
        return QString::fromUtf16(passport::kNoUncertainty);
    const std::optional<double> value = format::regionalNumber(concentration.toString());
    return value ? format::asprintf("%.5f", ComponentUncertaintyOf(*value)) : QString::fromUtf16(passport::kNoUncertainty);
}

bool GasPassportForm::QRBand2BeforePrint(Band &band)
{
    // Before open() and after close() there are no rows; the handler then returns false and leaves
    // the controls as they were.
    if (!form_.rows)
        return false;
    // TablePasp's fields by position: Field1, Value1, Value11, Field2, Value2, Value21.
    const report::RowSource &row = *form_.rows;
    const QStringList names = row.fieldNames();
    // This Row has names but no values: it only turns a field name into a position, and the value
    // is then read from the row source at that position. The names must therefore match those of
    // RepHead.
    const report::Row current{names, {}};
    const auto value = [&](const char *field) { return row.value(current.column(QLatin1String(field))); };
    band.control(QStringLiteral("Name1")).text = value("Field1").toString();
    band.control(QStringLiteral("Value1")).text = value("Value1").toString();
    band.control(QStringLiteral("Uncertainty1")).text = printedUncertainty(value("Value1"));
    band.control(QStringLiteral("Name2")).text = value("Field2").toString();
    band.control(QStringLiteral("Value2")).text = value("Value2").toString();
    band.control(QStringLiteral("Uncertainty2")).text = printedUncertainty(value("Value2"));
    return true;
}

// With 20 in eTemp1 and 0.101325 in eDavl1 the Properties line ends in "при 20 °C и давлении
// 0.101325 МПа".
bool GasPassportForm::QRBand3BeforePrint(Band &band)
{
    const auto set = [&band](const QString &control, const QString &value) { band.control(control).text = value; };
    set(QStringLiteral("Properties"), dialogText("LabProperties") + QStringLiteral(" при ") + dialogText("eTemp1") +
                                          QStringLiteral(" °C и давлении ") + dialogText("eDavl1") +
                                          QStringLiteral(" МПа"));
    set(QStringLiteral("Standard"), dialogText("LabAccording") + dialogText("LabStandard"));
    // An entry ties a layout key to the dialog controls that feed its row: Hi fills PropNameHi
    // from LabHi, PropValueHi from ValHi and LabHeatUnit1, and PropUncHi from UHi. These
    // uncertainties are copied as the dialog shows them, while those of the components are
    // computed again in printedUncertainty.
    const struct {
        const char *key, *caption, *value, *unit, *uncertainty;
    } properties[] = {{"Hi", "LabHi", "ValHi", "LabHeatUnit1", "UHi"},
                      {"Wobbe", "LabWobbe", "ValWobbe", "LabHeatUnit2", "UWobbe"},
                      {"Density", "LabDensity", "ValDensity", "LabDensityUnit", "UDensity"}};
    for (const auto &property : properties) {
        const QString key = QLatin1String(property.key);
        set(QStringLiteral("PropName") + key, dialogText(property.caption));
        set(QStringLiteral("PropValue") + key, dialogText(property.value) + u' ' + dialogText(property.unit));
        set(QStringLiteral("PropUnc") + key, dialogText(property.uncertainty));
    }
    set(QStringLiteral("AnalysisDate"), dialogText("LabAnalysisDate") + u' ' + dialogText("eDate2"));
    set(QStringLiteral("File"), dialogText("LabFile") + u' ' + dialogText("eFile"));
    set(QStringLiteral("Head"), dialogText("LabHead") + QStringLiteral(" ___________ ") + dialogText("eName1"));
    return true;
}

// The table is stored in the member first, because the rows are made from it and are needed after
// this call returns. It stays open until close().
void GasPassportForm::open(const tables::Database &work)
{
    TablePasp = work.open(QStringLiteral("RepHead"));
    form_.rows = report::tableRows(*TablePasp);
}

// Undoes open() in reverse: the rows go before the table they were made from, so they cannot refer
// to one already gone.
void GasPassportForm::close()
{
    form_.rows.reset();
    TablePasp.reset();
}

GasPassportDialog &passportDialogOf(QWidget *owner, ViewerState &state)
{
    // The class declares no Q_OBJECT, so findChild can narrow the type only to QDialog and the
    // name does the rest: no other dialog directly under the owner may be called TPasp. With a
    // null owner there is nothing to search, and each call makes a new dialog.
    if (owner)
        if (auto *made = owner->findChild<GasPassportDialog *>(QStringLiteral("TPasp"), Qt::FindDirectChildrenOnly))
            return *made;
    return *new GasPassportDialog(state, owner);
}

} // namespace qm::viewer
