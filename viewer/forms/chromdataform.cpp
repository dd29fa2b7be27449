/*
 * Builds a landscape table report once and fills in its texts anew at each print. The constructor
 * adds three bands: a title, the column captions and a detail line over the fields Dat and PV1 to
 * PV20. Title and caption labels start empty; the bands' beforePrint hooks find them by name and
 * write texts from the viewer's state, so language, period, pipe and units are those of the moment
 * of printing.
 */
#include "viewer/forms/chromdataform.h"

#include "platform/format/formatfloat.h"
#include "platform/format/regional.h"
#include "platform/report/measure.h"
#include "viewer/forms/chromeventforms.h"
#include "viewer/forms/formparts.h"

#include <array>

namespace qm::viewer {

namespace {

using forms::fontOf;
using forms::label;
using forms::rule;
using report::Align;
using report::Band;
using report::BandKind;
using report::Control;

// The columns take 26 + 20 * 13 = 286, and A4 landscape leaves 297 - 2 * 5 = 287 between the side
// margins, so a wider column has to be paid for elsewhere.
constexpr qreal kSide = 5;
constexpr qreal kDateWidth = 26;
constexpr qreal kValueWidth = 13;
constexpr int kValues = 20;
// Sets both the size of each ColumnCaption and the height of the caption band. A caption with
// fewer lines leaves the rest blank; one with more does not compile.
constexpr int kCaptionLines = 4;
constexpr qreal kPoints = 7;
const QString kValueMask = QStringLiteral("##0.000");

// What a caption line shows: a text of every language, the language's text, or
// one of the pipe's unit texts.
enum class CaptionPiece { Fixed, Language, Composition, Calorific };

// The text counts only for Fixed and Language; the two unit pieces leave it null and take their
// words from the pipe's context at print time. A default line is Fixed with a null text, which
// prints as an empty label.
struct CaptionLine {
    CaptionPiece piece = CaptionPiece::Fixed;
    TwoLanguageText text{}; // English uses the Russian captions
};

using ColumnCaption = std::array<CaptionLine, kCaptionLines>;

// The same pointer stands for both languages, so the caption reads alike whichever is chosen.
constexpr CaptionLine fixed(const char16_t *text)
{
    return {CaptionPiece::Fixed, {text, text}};
}
constexpr CaptionLine words(const char16_t *russian, const char16_t *ukrainian)
{
    return {CaptionPiece::Language, {russian, ukrainian}};
}
constexpr CaptionLine kComposition{CaptionPiece::Composition};
constexpr CaptionLine kCalorific{CaptionPiece::Calorific};
constexpr CaptionLine kSpecificHeat = words(u"Уд.тепл.", u"Пит.тепл.");

// The date column, then PV1 to PV20.
constexpr ColumnCaption kCaptions[kValues + 1] = {
    {fixed(u"Дата"), words(u"Время", u"Час")},
    {fixed(u"Гексан "), words(u"и", u"та"), words(u"высшие", u"вищі"), kComposition},
    {fixed(u"C3H8"), kComposition},
    {fixed(u"i"), fixed(u"C4H10"), kComposition},
    {fixed(u"n"), fixed(u"C4H10"), kComposition},
    {fixed(u"нео"), fixed(u"C5H12"), kComposition},
    {fixed(u"i"), fixed(u"C5H12"), kComposition},
    {fixed(u"n"), fixed(u"C5H12"), kComposition},
    {fixed(u"N2"), kComposition},
    {fixed(u"СН4"), kComposition},
    {fixed(u"СО2"), kComposition},
    {fixed(u"С2H6"), kComposition},
    {kSpecificHeat, fixed(u"сгор."), words(u"высшая", u"вища"), kCalorific},
    {words(u"Плотн.", u"Густ."), fixed(u"кг/м3")},
    {words(u"Индекс", u"Індекс"), fixed(u"Воббе"), kCalorific},
    {fixed(u"Фактор"), words(u"сжим.", u"стис.")},
    {words(u"Сумма", u"Сума"), words(u"всех", u"усіх"), kComposition},
    {fixed(u"Темпер."), words(u"печи", u"печі"), fixed(u"°С")},
    {words(u"Давл.", u"Тиск"), words(u"газа", u"газу"), fixed(u"кПа")},
    {kSpecificHeat, fixed(u"сгор."), words(u"низшая", u"нижча"), kCalorific},
    {words(u"Отн.", u"Відн."), words(u"плотн.", u"густ.")},
};

// Each text begins with a space because printTitle puts the kind word directly before it.
constexpr ThreeLanguageText kTitleText{u" данные хроматографа", u" дані від хроматографа", u" данные хроматографа"};
constexpr TwoLanguageText kPeriodFrom{u"За период с", u"За період з"};
constexpr TwoLanguageText kAddress{u"Адрес", u"Адреса"};

// The date column is 0. Column 1 starts at 26, column 2 at 39 and column 20 at 26 + 19 * 13 = 273.
qreal columnLeft(int column)
{
    return column == 0 ? 0 : kDateWidth + (column - 1) * kValueWidth;
}
qreal columnWidth(int column)
{
    return column == 0 ? kDateWidth : kValueWidth;
}

// addCaptions names the labels with this and printCaptions finds them with it, so both have to run
// over the same columns, 0 to 20, and lines, 0 to 3.
QString captionName(int column, int line)
{
    return QStringLiteral("Caption%1_%2").arg(column).arg(line);
}

// Any kind other than 'M' and 'H' gets the daily word.
QString kindWord(char kind, const LangTexts &texts)
{
    switch (kind) {
    case 'M':
        return texts.TxtInstant;
    case 'H':
        return texts.TxtHourly;
    default:
        return texts.TxtDaily;
    }
}

report::FontSpec tableFont()
{
    return fontOf(forms::kArial, kPoints);
}

} // namespace

ChromDataForm::ChromDataForm(ViewerState &state, QWidget *owner)
    : ReportFormWidget(owner), state_(state), form_(QStringLiteral("TQSH23"))
{
    form_.page.orientation = QPageLayout::Landscape;
    form_.page.margins = {kSide, 10, kSide, 10};
    addTitle();
    addCaptions();
    addDetail();
}

void ChromDataForm::addTitle()
{
    const qreal width = columnLeft(kValues) + kValueWidth;
    Band &band = form_.add(BandKind::Title, QStringLiteral("QRBand1"), 18);
    band.add(label(QStringLiteral("Title"), 0, 1, width, Align::Centre, fontOf(forms::kArial, 12, true)));
    band.add(label(QStringLiteral("Period"), 0, 7, width, Align::Centre, fontOf(forms::kArial, 10)));
    band.add(label(QStringLiteral("Address"), 0, 12, width, Align::Centre, fontOf(forms::kArial, 10)));
    band.beforePrint = [this](Band &) {
        printTitle();
        return true;
    };
}

void ChromDataForm::addCaptions()
{
    const qreal line = report::lineHeight(tableFont());
    // Four text lines plus 1: the labels start 0.5 down, which leaves another 0.5 under the last
    // line.
    const qreal height = kCaptionLines * line + 1;
    Band &band = form_.add(BandKind::ColumnHeader, QStringLiteral("QRBand2"), height);
    band.add(forms::frame(QStringLiteral("CaptionFrame"), 0, 0, columnLeft(kValues) + kValueWidth, height));
    for (int column = 0; column <= kValues; ++column) {
        if (column > 0)
            band.add(
                rule(Control::Kind::VLine, QStringLiteral("CaptionRule%1").arg(column), columnLeft(column), 0, height));
        for (int i = 0; i < kCaptionLines; ++i)
            band.add(label(captionName(column, i), columnLeft(column), 0.5 + i * line, columnWidth(column),
                           Align::Centre, tableFont()));
    }
    band.beforePrint = [this](Band &) {
        printCaptions();
        return true;
    };
}

void ChromDataForm::addDetail()
{
    const qreal height = report::lineHeight(tableFont()) + 0.5;
    Band &band = form_.add(BandKind::Detail, QStringLiteral("QRBand3"), height);
    Control &date = band.add(forms::dataCell(QStringLiteral("Dat"), QStringLiteral("Dat"), 0.5, 0.25, kDateWidth - 1,
                                             Align::Centre, tableFont()));
    date.mask = QStringLiteral("dd.MM.yy HH:mm:ss");
    for (int column = 1; column <= kValues; ++column) {
        // The number is the column's own, so column 7 shows PV7; kCaptions has to keep the same
        // order for each caption to stand over its value.
        const QString field = QStringLiteral("PV%1").arg(column);
        Control &cell = band.add(
            forms::dataCell(field, field, columnLeft(column) + 0.5, 0.25, kValueWidth - 1, Align::Right, tableFont()));
        cell.mask = kValueMask;
        // A blank value prints as the number 0.
        cell.onPrint = [](Control &control, QString &text) {
            if (text.isEmpty())
                text = format::formatFloat(control.mask, 0);
        };
    }
}

void ChromDataForm::printTitle()
{
    const UiLanguage language = state_.Language;
    form_.control(QStringLiteral("Title")).text =
        kindWord(state_.view.CurDataKind, state_.texts) + inLanguage(kTitleText, language);
    form_.control(QStringLiteral("Period")).text = inLanguage(kPeriodFrom, language) + u' ' +
                                                   format::dateTimeText(state_.view.PeriodStart) +
                                                   QStringLiteral(" по ") + format::dateTimeText(state_.view.PeriodEnd);
    // The id loses everything from the ten thousands up and then its last digit: 31052 gives 1052,
    // then 105. The operators % and / bind equally and run left to right, so no brackets are
    // needed.
    form_.control(QStringLiteral("Address")).text = inLanguage(kAddress, language) + u' ' +
                                                    QString::number(state_.pipe.CurPipeId % 10000 / 10) + u' ' +
                                                    quotedComputerName(state_.context.CurComputerName);
}

void ChromDataForm::printCaptions()
{
    const PipeContext &context = state_.context;
    // All 21 * 4 = 84 labels are written each time, blanks included, so no text of an earlier
    // language or pipe remains.
    for (int column = 0; column <= kValues; ++column) {
        for (int i = 0; i < kCaptionLines; ++i) {
            const CaptionLine &line = kCaptions[column][std::size_t(i)];
            QString text;
            switch (line.piece) {
            case CaptionPiece::Fixed:
            case CaptionPiece::Language:
                // The unused lines of a short caption hold a null pointer; the test keeps it away
                // from inLanguage.
                text = line.text.russian ? inLanguage(line.text, state_.Language) : QString();
                break;
            case CaptionPiece::Composition:
                text = context.CompositionUnitText;
                break;
            case CaptionPiece::Calorific:
                text = context.CalorificUnitText;
                break;
            }
            form_.control(captionName(column, i)).text = text;
        }
    }
}

} // namespace qm::viewer
