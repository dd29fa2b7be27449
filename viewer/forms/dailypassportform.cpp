/*
 * Lays out the printed passport or certificate once, in the constructor, and puts the texts in at
 * each run. The layout methods append bands to form_ in their order on paper and give every
 * control a name; QuickRepBeforePrint later finds the controls by those names and copies most
 * texts from the dialog's controls. A name therefore has to agree in three places: the layout, the
 * filling code and, for the table rows, the dialog. The dialog is held by reference and must
 * outlive this form.
 */
#include "viewer/forms/dailypassportform.h"

#include "common/config/tarvenix.h"
#include "viewer/forms/dailypassportdialog.h"
#include "viewer/forms/dailypassporttexts.h"
#include "viewer/forms/formparts.h"

namespace qm::viewer {

namespace {

using namespace dailypassport;
using report::Align;
using report::Band;
using report::BandKind;
using report::FontSpec;

constexpr qreal kPaperWidth = 210;
// The name column has no constant: it takes what the margins and these two columns leave. On a 210
// mm page the passport (margins 15 and 25) gets 210 - 40 - 34 - 38 = 98, the certificate (10 and
// 25) 103.
constexpr qreal kValueWidth = 34;
constexpr qreal kUncertaintyWidth = 38;
constexpr qreal kRowHeight = 6;
// Holds the two lines of the uncertainty heading, 2 x 4.5 = 9, with 1 to spare.
constexpr qreal kHeadingHeight = 10;
constexpr qreal kHeadingLine = 4.5;
constexpr qreal kSignatoryLine = 6;

FontSpec arial(qreal points, bool bold = false)
{
    return forms::fontOf(forms::kArial, points, bold);
}

// Rows count from 1, so "ln" and 3 give "ln3". The same name serves the print control and the
// dialog control it is copied from.
QString rowControl(const char *column, int row)
{
    return QLatin1String(column) + QString::number(row);
}

// One string for each line of the cell; set while the layout is built and not changed by language.
const QStringList kUncertaintyHeading{QStringLiteral("Расширенная"), QStringLiteral("неопределенность, %")};

} // namespace

// Margins are set before the first band, since the layout methods take their widths from them. The
// calls then follow the printed order: rows 1 to 11, the properties heading, rows 12 to 14 for the
// passport or 12 to 17 for the certificate.
DailyPassportForm::DailyPassportForm(const DailyPassportDialog &dialog, ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), dialog_(dialog), state_(state),
      form_(QLatin1String(dialog.member().printName))
{
    // An explicit hide keeps Qt from showing this widget along with its owner.
    hide();
    form_.page.orientation = QPageLayout::Portrait;
    form_.page.margins = dialog.member().margins;
    addTitle();
    addColumnHeader();
    addRows(1, kComponentRows);
    addPropertiesHeading();
    addRows(kComponentRows + 1, dialog.member().rows);
    addSignatories();
    // Texts are fetched when a run starts, not here, so one form can print again after the dialog
    // was filled for another day or the language changed.
    form_.onRunStart = [this](report::Form &) { QuickRepBeforePrint(); };
}

// The band starts with height 0 and gets its real height once the lines are stacked: 47.5 for the
// passport, 58.5 for the certificate, which has three company lines and a gap in place of the
// subtitle.
void DailyPassportForm::addTitle()
{
    Band &band = form_.add(BandKind::Title, QStringLiteral("QRBand1"), 0);
    const qreal width = form_.pageWidth() - form_.page.margins.left() - form_.page.margins.right();
    qreal y = 0;
    // Moves y down by the line's height after placing it, so the order of the calls is the order
    // on paper.
    const auto line = [&](const char *name, const FontSpec &font, Align align, qreal height) {
        band.add(forms::label(QLatin1String(name), 0, y, width, align, font));
        y += height;
    };
    line("Contr", arial(12), Align::Centre, 6.5);
    line("Title", arial(14, true), Align::Centre, 8);
    if (dialog_.member().document == Document::Passport) {
        line("Subtitle", arial(12), Align::Centre, 7);
    } else {
        for (const char *company : {"Transgaz", "UMG", "LPU"})
            line(company, arial(11), Align::Centre, 5.5);
        y += 1.5;
    }
    line("ForDate", arial(11), Align::Centre, 6);
    line("Period", arial(11, true), Align::Centre, 8);
    line("Composition", arial(10), Align::Left, 5);
    line("Standards", arial(10), Align::Left, 7);
    band.height = y;
}

// The name and value headings stay empty here because they follow the language and are set at the
// run; the uncertainty heading is complete already.
void DailyPassportForm::addColumnHeader()
{
    Band &band = form_.add(BandKind::ColumnHeader, QStringLiteral("QRBandHead"), kHeadingHeight);
    const qreal nameWidth = form_.pageWidth() - form_.page.margins.left() - form_.page.margins.right() -
                            kValueWidth - kUncertaintyWidth;
    forms::addCell(band, QStringLiteral("HeadName"), 0, 0, nameWidth, kHeadingHeight, arial(9), {QString()},
                   kHeadingLine);
    forms::addCell(band, QStringLiteral("HeadValue"), nameWidth, 0, kValueWidth, kHeadingHeight, arial(9),
                   {QString()}, kHeadingLine);
    forms::addCell(band, QStringLiteral("HeadUnc"), nameWidth + kValueWidth, 0, kUncertaintyWidth, kHeadingHeight,
                   arial(9), kUncertaintyHeading, kHeadingLine);
}

// Adds one band for each row, both ends included, so the two calls must meet without overlap: a
// row added twice would repeat its control names.
void DailyPassportForm::addRows(int from, int to)
{
    const qreal nameWidth = form_.pageWidth() - form_.page.margins.left() - form_.page.margins.right() -
                            kValueWidth - kUncertaintyWidth;
    for (int i = from; i <= to; ++i) {
        Band &band = form_.add(BandKind::Summary, rowControl("QRBandRow", i), kRowHeight);
        const QString name = rowControl("ln", i);
        // Frame and text are separate controls here, so that the name can stand 1 mm inside its
        // border at left and right; the "Frame" suffix keeps "ln3" for the text.
        band.add(forms::frame(name + QStringLiteral("Frame"), 0, 0, nameWidth, kRowHeight));
        band.add(forms::label(name, 1, 1, nameWidth - 2, Align::Left, arial(9)));
        forms::addCell(band, rowControl("lv", i), nameWidth, 0, kValueWidth, kRowHeight, arial(10), {QString()},
                       kHeadingLine);
        forms::addCell(band, rowControl("nv", i), nameWidth + kValueWidth, 0, kUncertaintyWidth, kRowHeight,
                       arial(10), {QString()}, kHeadingLine);
    }
}

// Caption and second column heading share one band, 8 + 10 = 18 high. The heading cells have names
// of their own because the first heading speaks of components and this one of indicators.
void DailyPassportForm::addPropertiesHeading()
{
    Band &band = form_.add(BandKind::Summary, QStringLiteral("QRBandBlock2"), 0);
    const qreal width = form_.pageWidth() - form_.page.margins.left() - form_.page.margins.right();
    const qreal nameWidth = width - kValueWidth - kUncertaintyWidth;
    band.add(forms::label(QStringLiteral("Properties"), 0, 2, width, Align::Left, arial(10)));
    const qreal top = 8;
    forms::addCell(band, QStringLiteral("PropHeadName"), 0, top, nameWidth, kHeadingHeight, arial(9), {QString()},
                   kHeadingLine);
    forms::addCell(band, QStringLiteral("PropHeadValue"), nameWidth, top, kValueWidth, kHeadingHeight, arial(9),
                   {QString()}, kHeadingLine);
    forms::addCell(band, QStringLiteral("PropHeadUnc"), nameWidth + kValueWidth, top, kUncertaintyWidth,
                   kHeadingHeight, arial(9), kUncertaintyHeading, kHeadingLine);
    band.height = top + kHeadingHeight;
}

void DailyPassportForm::addSignatories()
{
    Band &band = form_.add(BandKind::Summary, QStringLiteral("QRBandSign"), 0);
    const qreal width = form_.pageWidth() - form_.page.margins.left() - form_.page.margins.right();
    const qreal half = width / 2;
    const qreal top = 10;
    const Member &member = dialog_.member();
    // Passport: three lines at left, three at right; certificate: one under each
    // "Представитель".
    const int perColumn = member.document == Document::Passport ? member.signatories / 2 : 1;
    // The certificate's names start one line lower, leaving room for the heading above them.
    const qreal first = member.document == Document::Passport ? top : top + kSignatoryLine;
    for (int i = 1; i <= member.signatories; ++i) {
        const qreal left = (i - 1) / perColumn == 0 ? 0 : half + 5;
        if (member.document == Document::Certificate) {
            band.add(forms::label(rowControl("Representative", i), left, top, half - 5, Align::Left, arial(10, true)))
                .text = QString::fromUtf16(kRepresentative);
        }
        band.add(forms::label(rowControl("preds", i), left, first + kSignatoryLine * ((i - 1) % perColumn), half - 5,
                              Align::Left, arial(10)));
    }
    band.height = first + kSignatoryLine * perColumn;
}

QString DailyPassportForm::dialogText(const QString &control) const
{
    return dialog_.textOf(control);
}

void DailyPassportForm::set(const QString &control, const QString &text)
{
    form_.control(control).text = text;
}

// Bound to the run start by the constructor. The properties caption and its suffix are joined
// without a space, so the suffix has to bring its own separator.
void DailyPassportForm::QuickRepBeforePrint()
{
    const UiLanguage language = state_.Language;
    printPeriod();
    set(QStringLiteral("Title"), dialogText(QStringLiteral("LabTitle")));
    set(QStringLiteral("Contr"), dialogText(QStringLiteral("LabContr")));
    set(QStringLiteral("Composition"), dialogText(QStringLiteral("LabComposition")));
    set(QStringLiteral("Standards"), dialogText(QStringLiteral("LabStandards")));
    set(QStringLiteral("Properties"),
        dialogText(QStringLiteral("LabProperties")) + dialogText(QStringLiteral("LabSuffix")));
    // Must branch as addTitle does: the subtitle control exists only in the passport, the three
    // company controls only in the certificate.
    if (dialog_.member().document == Document::Passport) {
        set(QStringLiteral("Subtitle"), inLanguage(kPrintedSubtitle, language));
    } else {
        set(QStringLiteral("Transgaz"), dialogText(QStringLiteral("eTransgaz")));
        set(QStringLiteral("UMG"), dialogText(QStringLiteral("eUMG")));
        set(QStringLiteral("LPU"), dialogText(QStringLiteral("eLPU")));
    }
    set(QStringLiteral("HeadName"), inLanguage(kComponentNames, language));
    set(QStringLiteral("PropHeadName"), inLanguage(kIndicatorNames, language));
    set(QStringLiteral("HeadValue"), inLanguage(kPrintedValue, language));
    set(QStringLiteral("PropHeadValue"), inLanguage(kPrintedValue, language));
    // Copies by equal names, 14 x 3 = 42 texts for the passport and 17 x 3 = 51 for the
    // certificate.
    for (int i = 1; i <= dialog_.member().rows; ++i)
        for (const char *column : {"ln", "lv", "nv"})
            set(rowControl(column, i), dialogText(rowControl(column, i)));
    printSignatories();
}

// The "за" line and the period line: "с", time, date, "года", "по", time, date,
// "года"; an instant document prints "за" and the record time alone.
void DailyPassportForm::printPeriod()
{
    const auto text = [this](const char *control) { return dialogText(QLatin1String(control)); };
    report::Control &period = form_.control(QStringLiteral("Period"));
    // Set on every run, in both directions, because an instant run hides the line and a later
    // daily run of the same form needs it back.
    period.visible = !dialog_.instant();
    if (dialog_.instant()) {
        set(QStringLiteral("ForDate"), text("LabFor") + u' ' + text("LabForMonth"));
        return;
    }
    // "From" reads LabFromDay, LabFromMonth, LabFromYear and LabFromYearWord, joined by spaces.
    const auto date = [&](const char *part) {
        const QString prefix = QStringLiteral("Lab") + QLatin1String(part);
        return QStringList{dialogText(prefix + QStringLiteral("Day")), dialogText(prefix + QStringLiteral("Month")),
                           dialogText(prefix + QStringLiteral("Year")), dialogText(prefix + QStringLiteral("YearWord"))}
            .join(u' ');
    };
    set(QStringLiteral("ForDate"), text("LabFor") + u' ' + date("For"));
    period.text = QStringList{text("LabFrom"), text("LabFromTime"), date("From"), QStringLiteral("по"),
                              text("LabTillTime"), date("Till")}
                      .join(u' ');
}

// The names come from the settings, not from the dialog's edits, so whatever was typed there has
// to be written before the run. Indexes start at 1, as in the control names.
void DailyPassportForm::printSignatories()
{
    const Member &member = dialog_.member();
    const tarvenix::Tarvenix ini = tarvenix::Tarvenix::forReader(tarvenix::Reader::Viewer).snapshot();
    for (int i = 1; i <= member.signatories; ++i)
        set(rowControl("preds", i), ini.read(member.signatoryKeys, i));
}

} // namespace qm::viewer
