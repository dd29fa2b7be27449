/*
 * Lays out and fills a printed gas certificate as a report of five bands. The constructor creates
 * all the controls once, at fixed positions in millimetres, and leaves most of their texts empty.
 * Callbacks on the bands then fetch captions and signatory texts from the viewer's state just
 * before a band prints, so a change in the state shows in the next print. Control names join the
 * two halves: a name given in an add method is looked up again in the matching BeforePrint method.
 * Printed detail lines feed a running volume that the summary shows after the last of them.
 */
#include "viewer/forms/qd23.h"

#include "platform/format/printf.h"
#include "viewer/forms/certificate.h"
#include "viewer/forms/formparts.h"

#include <array>

namespace qm::viewer {

namespace {

using forms::dataCell;
using forms::fontOf;
using forms::frame;
using forms::label;
using forms::rule;
using report::Align;
using report::Band;
using report::BandKind;
using report::Control;

constexpr qreal kWidth = 297 - 2 * 5;
constexpr qreal kLine = 4;
constexpr qreal kHeadingLine = 3.5;
constexpr qreal kBlockHeight = 5;
constexpr qreal kHeadingHeight = 27;

// Column widths in millimetres, in the certificate's order; they fill the band.
constexpr std::array<qreal, certificate::kColumnCount> kWidths = {
    7, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 16, 16, 14, 14, 22.5, 22.5, 22.5, 22.5};

// Adds up the widths before the column, so leftOf(0) is 0, leftOf(1) is 7 and leftOf(11) is 7 + 10
// * 13 = 137. Passing the column after a block gives the block's right edge.
qreal leftOf(int column)
{
    qreal left = 0;
    for (int c = 0; c < column; ++c)
        left += kWidths[std::size_t(c)];
    return left;
}

// Columns under the composition block (1 to 10) and the reference block (12 to 14).
bool underBlock(int column)
{
    return (column >= 1 && column <= 10) || (column >= 12 && column <= 14);
}

report::FontSpec cellFont(bool bold = false)
{
    return fontOf(forms::kArial, 8, bold);
}

// The labels are added and later found through this one function, so both sides agree on the name:
// Heading3_0 is the top line of column 3.
QString headingName(int column, int line)
{
    return QStringLiteral("Heading%1_%2").arg(column).arg(line);
}

QString cellName(int column)
{
    return QStringLiteral("QRDBText%1").arg(column);
}

// Under a block the lines start at 5 + 1 mm and six of 3.5 mm end at 27, exactly the heading's
// height. One more line or a larger pitch needs a higher kHeadingHeight.
constexpr int kHeadingLines = 6;

} // namespace

TQD23::TQD23(ViewerState &state, QWidget *owner) : ReportFormWidget(owner), state_(state), form_(QStringLiteral("TQD23"))
{
    form_.page.orientation = QPageLayout::Landscape;
    form_.page.margins = QMarginsF(5, 5, 5, 5);
    // The form outlives a run, so total_ still holds the previous sum when the next one starts.
    form_.onRunStart = [this](report::Form &) { total_ = 0; };
    addTitle();
    addColumnHeader();
    addDetail();
    addSummary();
    addPageFooter();
}

// Reads the row the form stands on at the moment of the call, which is why the detail callbacks
// use it while their line is being printed.
QVariant TQD23::rowValue(const QString &field) const
{
    return forms::currentRowValue(form_, field);
}

void TQD23::addTitle()
{
    Band &title = form_.add(BandKind::Title, QStringLiteral("QRBand1"), 26);
    title.add(label(QStringLiteral("QRLabelTitle"), 0, 1, 0, Align::Centre, fontOf(forms::kArial, 12, true)));
    const char *lines[] = {"QRLabelSent", "QRLabelReceived", "QRLabelPipeline", "QRLabelPeriod"};
    // The lines stand at 7, 11.5, 16 and 20.5 mm, inside the 26 mm of the band.
    for (int i = 0; i < 4; ++i)
        title.add(label(QLatin1String(lines[i]), 0, 7 + 4.5 * i, 0, Align::Left, fontOf(forms::kArial, 10)));
    title.beforePrint = [this](Band &band) {
        QRBand1BeforePrint(band);
        return true;
    };
}

void TQD23::QRBand1BeforePrint(Band &band)
{
    const certificate::Captions c = certificate::captionsOf(state_, certificate::Medium::Print);
    const CertificateTexts &texts = state_.reports.Certificate;
    band.control(QStringLiteral("QRLabelTitle")).text = c.title;
    band.control(QStringLiteral("QRLabelSent")).text = c.sent + u' ' + texts.sender;
    band.control(QStringLiteral("QRLabelReceived")).text = c.received + u' ' + texts.receiver;
    band.control(QStringLiteral("QRLabelPipeline")).text = c.pipeline + u' ' + texts.pipeline;
    band.control(QStringLiteral("QRLabelPeriod")).text = certificate::periodText(state_);
    // This clears the sum again after the run start, so the title has to print before the first
    // detail line; volumes added earlier would be lost.
    total_ = 0;
}

void TQD23::addColumnHeader()
{
    using certificate::kColumnCount;
    Band &header = form_.add(BandKind::ColumnHeader, QStringLiteral("QRBand2"), kHeadingHeight);
    // The block spans columns 1 to 10, from 7 to 137 mm, which makes it 130 mm wide.
    Control &composition = header.add(
        label(QStringLiteral("QRLabelComposition"), leftOf(1), 0, leftOf(11) - leftOf(1), Align::Centre, cellFont()));
    composition.height = kBlockHeight;
    composition.frame = true;
    // Columns 12 to 14 run from 153 to 197 mm, a block of 44 mm.
    Control &reference = header.add(
        label(QStringLiteral("QRLabelReference"), leftOf(12), 0, leftOf(15) - leftOf(12), Align::Centre, cellFont()));
    reference.height = kBlockHeight;
    reference.frame = true;
    for (int column = 0; column < kColumnCount; ++column) {
        // A column under a block begins below its 5 mm and gets a frame of 22 mm; the others use
        // the full 27 mm, so all frames end on one line.
        const qreal top = underBlock(column) ? kBlockHeight : 0;
        const qreal width = kWidths[std::size_t(column)];
        header.add(frame(QStringLiteral("Frame%1").arg(column), leftOf(column), top, width, kHeadingHeight - top));
        for (int line = 0; line < kHeadingLines; ++line)
            header.add(label(headingName(column, line), leftOf(column), top + 1 + kHeadingLine * line, width,
                             Align::Centre, cellFont()));
    }
    header.beforePrint = [this](Band &band) {
        QRBand2BeforePrint(band);
        return true;
    };
}

void TQD23::QRBand2BeforePrint(Band &band)
{
    const certificate::Headings headings = certificate::headingsOf(state_, certificate::Medium::Print);
    band.control(QStringLiteral("QRLabelComposition")).text = headings.composition;
    band.control(QStringLiteral("QRLabelReference")).text = headings.reference;
    for (int column = 0; column < certificate::kColumnCount; ++column) {
        const QStringList &lines = headings.columns[std::size_t(column)];
        // A column may have fewer than six lines: value() gives an empty string past the end of
        // the list, which also wipes text left from an earlier print. Lines after the sixth are
        // not shown.
        for (int line = 0; line < kHeadingLines; ++line)
            band.control(headingName(column, line)).text = lines.value(line);
    }
}

void TQD23::addDetail()
{
    Band &detail = form_.add(BandKind::Detail, QStringLiteral("QRBand3"), kLine);
    for (int column = 0; column < certificate::kColumnCount; ++column) {
        // The callback below keeps its own copy of this name, because the local is gone by the
        // time a cell prints.
        const QString field = QLatin1String(certificate::kFields[std::size_t(column)]);
        Control &cell = detail.add(dataCell(cellName(column), field, leftOf(column), 0, kWidths[std::size_t(column)],
                                            Align::Right, cellFont()));
        cell.height = kLine;
        cell.frame = true;
        // The first column gets neither a mask nor the blank check, so its value prints as the
        // data cell delivers it.
        if (column == 0)
            continue;
        // Columns 1 to 12 show four decimals, the later ones three.
        cell.mask = column <= 12 ? QStringLiteral("##0.0000") : QStringLiteral("##0.000");
        cell.onPrint = [this, field](Control &, QString &text) { QRDBTextPrint(field, text); };
    }
    detail.afterPrint = [this](Band &, bool printed) {
        if (printed)
            total_ += rowValue(QStringLiteral("PV26")).toDouble();
    };
}

// Works on the text already prepared for the cell: it is emptied for a blank value, replaced for
// SumPent, and left untouched for the other fields. The blank test comes first, so a SumPent of
// 0.00004 leaves an empty cell and not 0.0000.
void TQD23::QRDBTextPrint(const QString &field, QString &text) const
{
    const QVariant value = rowValue(field);
    if (certificate::isBlank(value, 0.0001))
        text.clear();
    else if (field == QLatin1String("SumPent"))
        text = format::asprintf("%.4f", value.toDouble());
}

void TQD23::addSummary()
{
    Band &summary = form_.add(BandKind::Summary, QStringLiteral("QRBand5"), 7);
    const qreal volumeLeft = leftOf(certificate::kVolumeColumn);
    // The caption is right-aligned and ends 2 mm before the volume column, so it reads on into the
    // total printed there.
    summary.add(label(QStringLiteral("QRLabelTotal"), 0, 1.5, volumeLeft - 2, Align::Right, cellFont(true)));
    summary.add(label(QStringLiteral("QRTotal"), volumeLeft, 1.5, kWidths[certificate::kVolumeColumn], Align::Right,
                      cellFont(true)));
    summary.beforePrint = [this](Band &band) {
        QRBand5BeforePrint(band);
        return true;
    };
}

void TQD23::QRBand5BeforePrint(Band &band)
{
    band.control(QStringLiteral("QRLabelTotal")).text =
        certificate::captionsOf(state_, certificate::Medium::Print).total;
    band.control(QStringLiteral("QRTotal")).text = format::asprintf("%.3f", total_);
}

void TQD23::addPageFooter()
{
    Band &footer = form_.add(BandKind::PageFooter, QStringLiteral("QRBand4"), 24);
    constexpr qreal kSurnameLeft = 160, kSignatureLeft = 205, kDateLeft = 245, kFieldWidth = 38;
    const report::FontSpec text = fontOf(forms::kArial, 9);
    const report::FontSpec small = fontOf(forms::kArial, 7);
    for (int signatory = 1; signatory <= 2; ++signatory) {
        // The two signatories take 11 mm each, starting at 2 and 13 mm.
        const qreal top = 2 + (signatory - 1) * 11;
        const auto name = [signatory](const char *part) { return QStringLiteral("%1%2").arg(QLatin1String(part)).arg(signatory); };
        footer.add(label(name("QRLabelHead"), 0, top, kSurnameLeft - 4, Align::Left, text));
        footer.add(label(name("QRLabelSurname"), kSurnameLeft, top, kFieldWidth, Align::Centre, text));
        footer.add(label(name("QRLabelDate"), kDateLeft, top, kFieldWidth, Align::Centre, text));
        // The position is part of the name to keep the three rules of a signatory apart: Rule1160,
        // Rule1205 and Rule1245 for the first. The signature rule has no label above it, as
        // nothing in the program fills that place.
        for (const qreal left : {kSurnameLeft, kSignatureLeft, kDateLeft})
            footer.add(rule(Control::Kind::HLine, name("Rule") + QString::number(left), left, top + 4.5, kFieldWidth));
        footer.add(label(name("QRLabelUnit"), 0, top + 5, kSurnameLeft - 4, Align::Left, small));
        footer.add(label(name("QRLabelSurnameWord"), kSurnameLeft, top + 5, kFieldWidth, Align::Centre, small));
        footer.add(label(name("QRLabelSignatureWord"), kSignatureLeft, top + 5, kFieldWidth, Align::Centre, small));
        footer.add(label(name("QRLabelDateWord"), kDateLeft, top + 5, kFieldWidth, Align::Centre, small)).text =
            QStringLiteral("дата");
    }
    footer.beforePrint = [this](Band &band) {
        QRBand4BeforePrint(band);
        return true;
    };
}

void TQD23::QRBand4BeforePrint(Band &band)
{
    const certificate::Captions c = certificate::captionsOf(state_, certificate::Medium::Print);
    const CertificateTexts &t = state_.reports.Certificate;
    // Pairs the captions with the accepted texts once per signatory; entry 0 goes to the controls
    // ending in 1, entry 1 to those ending in 2.
    const struct {
        QString head, unit, surname, date;
    } signatories[] = {{c.head1 + u' ' + t.head1, c.unit1, t.surname1, t.date1},
                       {c.head2 + u' ' + t.head2, c.unit2, t.surname2, t.date2}};
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        band.control(QStringLiteral("QRLabelHead") + n).text = signatories[i].head;
        band.control(QStringLiteral("QRLabelUnit") + n).text = signatories[i].unit;
        band.control(QStringLiteral("QRLabelSurname") + n).text = signatories[i].surname;
        band.control(QStringLiteral("QRLabelDate") + n).text = signatories[i].date;
        band.control(QStringLiteral("QRLabelSurnameWord") + n).text = c.surname;
        band.control(QStringLiteral("QRLabelSignatureWord") + n).text = c.signature;
    }
}

} // namespace qm::viewer
