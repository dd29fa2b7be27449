/*
 * Builds the summary band that ends a report, in a plain version and in one with a node's volume
 * totals above the signature lines. The constructors place the controls and the band's beforePrint
 * callback fills them from the viewer's state, so language, totals and unit are those of the
 * moment of printing. The protected constructor only prepares the page and an empty band; each
 * public constructor then adds its blocks from the top down and installs its own callback.
 */
#include "viewer/forms/reportfooters.h"

#include "platform/format/printf.h"
#include "platform/report/measure.h"
#include "viewer/forms/formparts.h"

namespace qm::viewer {

namespace {

using forms::fontOf;
using forms::label;
using forms::rule;
using report::Align;
using report::BandKind;
using report::Control;

constexpr ThreeLanguageText kSupplier{u"Представитель поставщика : ", u"Представник постачальника :",
                                      u"Supplier representative : "};
constexpr ThreeLanguageText kConsumer{u"Представитель потребителя :", u"Представник споживача :",
                                      u"Consumer representative :"};
constexpr ThreeLanguageText kReportEnd{u"Конец отчета", u"Кiнець звiту", u"Report's end"};
// The node block prints its Russian design texts in every language.
const QString kTotalsCaption = QString::fromUtf16(u"Суммарный объем газа по");
const QString kRunsOfNode = QString::fromUtf16(u"ниткам узла");
const QString kFullVolume = QString::fromUtf16(u"Полный объем");
const QString kMainVolume = QString::fromUtf16(u"Основной (безаварийный) объем");
// The names here must equal those given to the labels in addClosingBlock, which creates them
// without text.
const forms::Caption kClosingCaptions[] = {
    {"QRLabel1", kSupplier},
    {"QRLabel2", kConsumer},
    {"QRLabel3", kReportEnd},
};

constexpr qreal kA4Width = 210;
constexpr qreal kLineHeight = 6;
constexpr qreal kPoints = 10;

report::FontSpec bandFont(bool bold = false)
{
    return fontOf(forms::kSansSerif, kPoints, bold);
}

Control caption(const QString &name, qreal left, qreal top, qreal width, const QString &text = {},
                Align align = Align::Left, bool bold = false)
{
    Control control = label(name, left, top, width, align, bandFont(bold));
    control.text = text;
    return control;
}

} // namespace

ReportFooterForm::ReportFooterForm(ViewerState &state, QWidget *owner)
    : ReportFooterForm("TFooter", QMarginsF(20, 10, 10, 5), state, owner)
{
    addClosingBlock(0);
    summary_.beforePrint = [this](report::Band &) {
        printClosingBlock();
        return true;
    };
}

// The band starts with height 0 and gets its real height from addClosingBlock. summary_ refers to
// a band of form_, so form_ has to be initialised first, as the member order in the class ensures.
ReportFooterForm::ReportFooterForm(const char *name, const QMarginsF &margins, ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), state_(state), form_(QLatin1String(name)),
      summary_(form_.add(BandKind::Summary, QStringLiteral("QRBand1"), 0))
{
    form_.page.margins = margins;
}

void ReportFooterForm::addClosingBlock(qreal top)
{
    // The usable width comes from the page margins, so these must be set before this call: with 20
    // and 10 mm it is 210 - 30 = 180, and the right end rule starts at 120.
    const qreal width = kA4Width - form_.page.margins.left() - form_.page.margins.right();
    constexpr qreal kEndRule = 60, kCaptionWidth = 62, kSignature = 60;
    summary_.add(rule(Control::Kind::HLine, QStringLiteral("EndRuleLeft"), 0, top + 3, kEndRule, 2));
    summary_.add(caption(QStringLiteral("QRLabel3"), 0, top + 1, 0, {}, Align::Centre));
    summary_.add(rule(Control::Kind::HLine, QStringLiteral("EndRuleRight"), width - kEndRule, top + 3, kEndRule, 2));
    for (const auto &[name, line] : {std::pair{"QRLabel1", 1}, std::pair{"QRLabel2", 2}}) {
        // From a top of 0 the two signature lines stand at 10 and 16 mm, with their rules 4 mm
        // lower.
        const qreal lineTop = top + 4 + line * kLineHeight;
        summary_.add(caption(QLatin1String(name), 0, lineTop, kCaptionWidth));
        summary_.add(rule(Control::Kind::HLine, QLatin1String(name) + QStringLiteral("Sign"), kCaptionWidth + 2,
                          lineTop + 4, kSignature));
    }
    // Sets the height for the whole band, not just this block: 22 mm from a top of 0, 44 mm from
    // 22. The closing block therefore has to be the lowest one.
    summary_.height = top + 4 + 3 * kLineHeight;
}

void ReportFooterForm::printClosingBlock()
{
    forms::applyCaptions(form_, kClosingCaptions, state_.Language);
}

QString nodeRunWord(const ReportWorkState &reports, const LangTexts &texts)
{
    // NodeWordIndex is already a zero-based index, while the run count needs 1 taken off: 2 runs
    // give index 1, the second word. An index of 0 counts as not set, so the first word is reached
    // only through a run count of 1.
    const int index = reports.NodeWordIndex > 0 ? reports.NodeWordIndex : reports.NodeRunCount - 1;
    // Adding 1 turns the index back into a count, so 5 runs with three words print as 5, and no
    // runs as 0.
    if (index < 0 || index >= int(texts.TxtPipeCountWords.size()))
        return QString::number(index + 1);
    return texts.TxtPipeCountWords[std::size_t(index)];
}

NodeFooterForm::NodeFooterForm(ViewerState &state, QWidget *owner)
    : ReportFooterForm("TFooterUzel", QMarginsF(10, 10, 10, 10), state, owner)
{
    // The width repeats the 10 mm side margins passed above and must change with them. The block
    // holds three lines plus 2 mm, 20 mm in all.
    constexpr qreal kWidth = kA4Width - 20, kBlock = 3 * kLineHeight + 2;
    summary_.add(forms::frame(QStringLiteral("TotalsFrame"), 0, 0, kWidth, kBlock));
    summary_.add(caption(QStringLiteral("QRLabel4"), 0, 1, 90, kTotalsCaption, Align::Right, true));
    summary_.add(caption(QStringLiteral("QRLnNit"), 92, 1, 0, {}, Align::Left, true));
    summary_.add(caption(QStringLiteral("QRLabel8"), 92, 1, 0, kRunsOfNode, Align::Left, true));
    const std::tuple<const char *, const char *, const char *, QString> totals[] = {
        {"QRLabel5", "QRLPoln", "EVal", kFullVolume},
        {"QRLabel6", "QRLOsn", "EVal1", kMainVolume},
    };
    // The rows follow the heading line at 7 and 13 mm.
    qreal top = 1 + kLineHeight;
    for (const auto &[name, value, unit, text] : totals) {
        summary_.add(caption(QLatin1String(name), 2, top, 0, text));
        summary_.add(caption(QLatin1String(value), 110, top, 40, {}, Align::Right));
        summary_.add(caption(QLatin1String(unit), 152, top, 0));
        top += kLineHeight;
    }
    // Leaves 2 mm under the frame, so the closing block starts at 22.
    addClosingBlock(kBlock + 2);
    summary_.beforePrint = [this](report::Band &) {
        printTotals();
        printClosingBlock();
        return true;
    };
}

void NodeFooterForm::printTotals()
{
    const ReportWorkState &reports = state_.reports;
    Control &word = summary_.control(QStringLiteral("QRLnNit"));
    word.text = nodeRunWord(reports, state_.texts);
    // The word differs in length, so the text after it is moved to its measured end plus a gap: a
    // word 20 mm wide puts it at 92 + 20 + 1.5 = 113.5. The word must be set before it is
    // measured.
    summary_.control(QStringLiteral("QRLabel8")).left = word.left + report::textWidth(word.font, word.text) + 1.5;
    // Prints one decimal, padded to ten characters, so 1234.56 becomes 1234.6 with four spaces
    // before it; a longer number is not cut.
    summary_.control(QStringLiteral("QRLPoln")).text = format::asprintf("%10.1f", reports.NodeVolFullSum);
    summary_.control(QStringLiteral("QRLOsn")).text = format::asprintf("%10.1f", reports.NodeVolBasicSum);
    for (const char *unit : {"EVal", "EVal1"})
        summary_.control(QLatin1String(unit)).text = state_.context.VolumeUnitText;
}

} // namespace qm::viewer
