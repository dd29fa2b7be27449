/*
 * Builds three printed report headers and fills them each time their title band prints. A
 * constructor lays out named controls line by line through addLine and hooks the form's print() to
 * the band's beforePrint. print() then reads the shared ViewerState, sets texts and visibility,
 * stores the pipe line for the report bodies and ends with placeLines, which turns text widths and
 * visibility into positions. Controls are found by name, so a name in a constructor and in a print
 * method must match. composePipeLine has to follow printTitleAndPeriod, and placeLines has to
 * follow every change of a title text.
 */
#include "viewer/forms/reportheaders.h"

#include "platform/format/regional.h"
#include "platform/report/measure.h"
#include "viewer/core/calcstandards.h"
#include "viewer/core/reporttitle.h"
#include "viewer/forms/formparts.h"

#include <QDateTime>

#include <stdexcept>

namespace qm::viewer {

namespace {

using forms::fontOf;
using forms::label;
using forms::rule;
using report::Align;
using report::Band;
using report::BandKind;
using report::Control;

// Each of these constants holds the Russian, Ukrainian and English wording in that order, and
// inLanguage picks the one for state_.Language.
constexpr ThreeLanguageText kCommercialReport{u"Коммерческий отчет", u"Комерцiйний звiт", u"Commercial report"};
// The text ends in a space because printProgramLine appends the date to it directly.
constexpr ThreeLanguageText kProgramTarvenix{u"Составлен программой Ombrel (Dora. Roze 5.40.4) ",
                                             u"Cкладений програмою Ombrel (Dora. Roze 5.40.4) ",
                                             u"Created by program Ombrel (Dora. Roze 5.40.4) "};
constexpr ThreeLanguageText kProgramShort{u"Составлен программой Quelmar (Dora. Roze 5.40.4) ",
                                          u"Cкладений програмою Ombrel (Dora. Roze 5.40.4) ",
                                          u"Created by program Ombrel (Dora. Roze 5.40.4) "};
constexpr ThreeLanguageText kCompliance{u"Соответствует отчету программы Vintrel версий 5.83 и выше.",
                                        u"Відповідає звіту програми Vintrel версій 5.83 та вище.",
                                        u"Corresponds to program Vintrel vers 5.83 and higher."};
constexpr ThreeLanguageText kComputerWord{u"Вычислитель", u"Обчислювач", u"Flowmeter"};
constexpr ThreeLanguageText kPipeWord{u"Трубопровод", u"Трубопровiд", u"Pipe"};
constexpr ThreeLanguageText kFlowmeterWord{u"Характеристики расходомера", u"Характеристики витратомiру",
                                           u"Type of a flowmeter"};
constexpr ThreeLanguageText kMeterName{u"Наименование счетчика", u"Наiменування лічильника", u"Name of counter"};
constexpr ThreeLanguageText kCalcMethod{u"Метод расчета", u"Засiб розрахунку", u"Calculate method"};
constexpr ThreeLanguageText kMeasureMethod{u"Метод измерений", u"Засiб вимiрювань", u"Measurement method"};
constexpr ThreeLanguageText kComplex{u"Комплекс :", u"Комплекс :", u"Complex :"};
constexpr ThreeLanguageText kComplexName{u"Наименование комплекса :", u"Наiменування комплексу :",
                                         u"Name of complex :"};
constexpr ThreeLanguageText kFactoryNumber{u"Заводской номер вычислителя :", u"Заводський номер обчислювачя :",
                                           u"Factory number of the Calculator :"};
constexpr ThreeLanguageText kFirmware{u"Версия ПО :", u"Версiя ПЗ :", u"Version P :"};
// kRuleQ and kRuleA are the two halves of one sentence, printed on the two summary lines. Hence
// the trailing comma here, and the two must be chosen together.
constexpr ThreeLanguageText kRuleQ{u"При Qстоп< Qv < Qmin принимается Qv=Qmin и, если нет других аварийных признаков, ",
                                   u"При Qстоп< Qv < Qmin приймается Qv=Qmin та, якщо вiдсутнi iншi аварiйнi ознаки, ",
                                   u"When Qstop <Qv <Qmin, Qmin is accepted as Qv and if no other alarmes, "};
constexpr ThreeLanguageText kRuleA{u"накопленный объем газа добавляется к безаварийному объему",
                                   u"накоплений об'єм газу додається до безаварiйного об'єму",
                                   u"accumulated volume adds to accident-free volume "};
// Covers the limits of both dP and P, while kRuleP below covers P alone. printSubstitutionRules
// prints one or the other for a dP flowmeter.
constexpr ThreeLanguageText kRuleDp{u"При dP<dPmin принимается dP=dPmin. При P<Pmin принимается P=Pmin",
                                    u"При dP<dPmin приймается dP=dPmin. При P<Pmin приймается P=Pmin",
                                    u"When dP<dPmin, dPmin is accepted as dP. When P<Pmin, Pmin is accepted as P "};
constexpr ThreeLanguageText kRuleP{u"При P<Pmin принимается P=Pmin", u"При P<Pmin приймается P=Pmin",
                                   u"When P<Pmin, Pmin is accepted as P "};
constexpr ThreeLanguageText kProtocolTitle{u"Протокол аварийных ситуаций", u"Протокол аварiйних ситуацiй",
                                           u"Protocol of alarmes situations"};
constexpr ThreeLanguageText kContractHour{u"Контрактный час", u"Контрактна година", u"Contract hour"};
constexpr ThreeLanguageText kPipeAbbr{u"Т/п ", u"Т/п ", u"Pipe "};
const QString kCrcCaption = QStringLiteral("CRC32 :");
// Stands in the Merrow label from construction until printIdentity puts the device type name
// there.
const QString kUnknownDevice = QStringLiteral("Неизвестный тип устройства");

// Height of one title line, of a detail row and of a substitution rule line in the summary band.
constexpr qreal kLineHeight = 5;
// Space that placeLines leaves after each visible label of a flowing line.
constexpr qreal kWordGap = 1.5;
constexpr qreal kPoints = 10;

report::FontSpec bandFont(bool bold = false)
{
    return fontOf(forms::kSansSerif, kPoints, bold);
}

// The top is left at 0 because placeLines sets it for title lines, while labels put in the summary
// band get theirs by hand. A width of 0 means no fixed width: in a flowing line placeLines then
// measures the text instead.
Control text(const QString &name, qreal left, qreal width, Align align = Align::Left, bool bold = false)
{
    return label(name, left, 0, width, align, bandFont(bold));
}

// A label that flows after the one before it.
Control word(const QString &name, const QString &fixedText = {})
{
    // Left and width stay 0 here, as placeLines computes the position in a flowing line from the
    // text at print time.
    Control control = text(name, 0, 0);
    control.text = fixedText;
    return control;
}

Control centred(const QString &name, bool bold = false)
{
    return text(name, 0, 0, Align::Centre, bold);
}

// Given as fixed text to NumberTv and NumberNit when the lines are built. The print methods don't
// set these two labels, so the sign stays as it is.
const QString kNumberSign = QStringLiteral("№");

// A fact of the computer as the header prints it: "-" where nothing told it.
QString toldOrMissing(const QString &fact)
{
    return fact.isEmpty() ? HeaderTexts::kNotRead : fact;
}

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace

// title_ refers to a band held inside form_, so form_ must be declared and built before title_,
// and the band must stay where it is when addHeaderRows adds further bands. The state is kept by
// reference and has to outlive the form. The derived headers pass a width that makes 210 with
// their side margins: 180 + 20 + 10 and 190 + 10 + 10.
ReportHeaderForm::ReportHeaderForm(const char *name, qreal bandWidth, const QMarginsF &margins, ViewerState &state,
                                   QWidget *owner)
    : ReportFormWidget(owner), state_(state), form_(QLatin1String(name)),
      title_(form_.add(BandKind::Title, QStringLiteral("TitleBand1"), 0)), bandWidth_(bandWidth)
{
    form_.page.margins = margins;
}

// Hands the controls to the title band and remembers their names as one line. Lines are placed
// from top to bottom in the order of these calls. placeLines looks the controls up again by name,
// so a name must be unique within the band.
void ReportHeaderForm::addLine(std::vector<Control> controls, bool flowing)
{
    Line line{{}, flowing};
    for (Control &control : controls) {
        // The name is copied before the control is moved into the band, since a moved-from control
        // may have lost it.
        line.controls.push_back(control.name);
        title_.add(std::move(control));
    }
    lines_.push_back(std::move(line));
}

// printTitleAndPeriod and composePipeLine look up MesD and Dat by name, so a header that uses them
// must have called this in its constructor.
void ReportHeaderForm::addTitleLines()
{
    addLine({centred(QStringLiteral("UMG"))});
    addLine({centred(QStringLiteral("MesD"), true)});
    addLine({centred(QStringLiteral("Dat"))});
}

// Adds a row with two field and value pairs side by side, each framed by vertical rules. With a
// band width of 190, half is 95: Field1 runs from 1 to 70, Value1 from 70 to 94, Field2 from 96 to
// 165 and Value2 from 165 to 189. That leaves 1 free on either side of the rules at 0, 95 and 190.
void ReportHeaderForm::addHeaderRows()
{
    constexpr qreal kValueWidth = 24;
    const qreal half = bandWidth_ / 2;
    Band &rows = form_.add(BandKind::Detail, QStringLiteral("DetailBand1"), kLineHeight);
    const report::FontSpec font = fontOf(forms::kSansSerif, 9);
    const auto cell = [&](const char *field, qreal left, qreal width, Align align) {
        // The same string serves as the control's name and as the name of the data field it shows,
        // so the row data must offer Field1, Value1, Field2 and Value2.
        rows.add(forms::dataCell(QLatin1String(field), QLatin1String(field), left, 0.5, width, align, font));
    };
    cell("Field1", 1, half - kValueWidth - 2, Align::Left);
    cell("Value1", half - kValueWidth - 1, kValueWidth, Align::Right);
    cell("Field2", half + 1, half - kValueWidth - 2, Align::Left);
    cell("Value2", bandWidth_ - kValueWidth - 1, kValueWidth, Align::Right);
    // Each row draws just its top edge. The bottom edge of the last row comes from SummaryRule at
    // the top of the summary band, so the two belong together.
    rows.add(rule(Control::Kind::HLine, QStringLiteral("RowRule"), 0, 0, bandWidth_));
    for (const auto &[name, left] : {std::pair{"LeftRule", 0.0}, {"MiddleRule", half}, {"RightRule", bandWidth_}})
        rows.add(rule(Control::Kind::VLine, QLatin1String(name), left, 0, kLineHeight));
    Band &summary = form_.add(BandKind::Summary, QStringLiteral("SummaryBand1"), 2);
    summary.add(rule(Control::Kind::HLine, QStringLiteral("SummaryRule"), 0, 0, bandWidth_));
}

// An empty title means the one that BuildReportTitle gives; any other text replaces the title but
// leaves the period as built. If the period can't be determined, titles keeps its default values,
// so a title passed in is still printed.
void ReportHeaderForm::printTitleAndPeriod(const QString &title)
{
    ReportTitles titles;
    try {
        titles = BuildReportTitle(state_.texts, SelectedReportPeriod(state_.view));
    } catch (const std::out_of_range &) {
        // No period chosen yet: the header prints without one.
    }
    form_.control(QStringLiteral("MesD")).text = title.isEmpty() ? titles.ReportTitle : title;
    form_.control(QStringLiteral("Dat")).text = titles.ReportPeriodText;
}

void ReportHeaderForm::printProgramLine(const QString &prefix)
{
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = QDateTime::currentDateTime();
    form_.control(QStringLiteral("QRLabel3")).text =
        prefix + format::shortDateText(now.date()) + u' ' + format::longTimeText(now.time()) + u'.';
}

// Reads the title and period back from the MesD and Dat controls, so a replaced title such as that
// of the alarm protocol reaches the page headers too. Called before printTitleAndPeriod, it would
// pick up the texts of the previous print.
void ReportHeaderForm::composePipeLine()
{
    state_.reports.ReportPipeLine =
        ReportPipeLineOf(form_.control(QStringLiteral("MesD")).text, form_.control(QStringLiteral("Dat")).text,
                         state_.context.CurPipeName, state_.Language);
}

// Stacks the lines from the top and closes the gap of any line whose controls are all hidden. In a
// flowing line a control takes its fixed width or, without one, the measured width of its text,
// plus kWordGap: widths of 20 and 8 put the first three labels at 0, 21.5 and 31. The band height
// follows from the lines shown, so six visible lines give 6 * 5 + 1 = 31.
void ReportHeaderForm::placeLines()
{
    qreal top = 0;
    for (const Line &line : lines_) {
        bool shown = false;
        qreal left = 0;
        for (const QString &name : line.controls) {
            Control &control = title_.control(name);
            control.top = top;
            // A hidden control takes no room in a flowing line and doesn't count towards showing
            // the line. An empty but visible one does both, if just by the word gap.
            if (!control.visible)
                continue;
            shown = true;
            if (!line.flowing)
                continue;
            control.left = left;
            left += (control.width > 0 ? control.width : report::textWidth(control.font, control.text)) + kWordGap;
        }
        if (shown)
            top += kLineHeight;
    }
    title_.height = top + 1;
}

ShortHeaderForm::ShortHeaderForm(ViewerState &state, QWidget *owner)
    : ReportHeaderForm("THsh", 180, QMarginsF(20, 10, 10, 10), state, owner)
{
    addTitleLines();
    addLine({centred(QStringLiteral("QRLabel3"))});
    // Flowing, because the computer and pipe names differ in length and each label has to start
    // where the one before it ends.
    addLine({word(QStringLiteral("QRLabel4")), word(QStringLiteral("NumberTv"), kNumberSign),
             word(QStringLiteral("NTv")), word(QStringLiteral("NameTV")), word(QStringLiteral("QRLabel6")),
             word(QStringLiteral("NumberNit"), kNumberSign), word(QStringLiteral("NNit")),
             word(QStringLiteral("NameN"))},
            true);
    // Fixed places: the caption is right-aligned up to 88 and its value starts at 90, whatever the
    // length of the caption in the chosen language.
    addLine({text(QStringLiteral("QRLabel8"), 0, 88, Align::Right), text(QStringLiteral("Diaf"), 90, 0)});
    // Filling is left to print time, so the header shows the language, period and pipe that the
    // state holds then, not those at construction.
    title_.beforePrint = [this](Band &) { return print(); };
}

// Serves two layouts with the same controls. For data kind 'L' the title becomes the alarm
// protocol's and the last line shows the contract hour; otherwise the title is the built one and
// that line describes the flowmeter.
bool ShortHeaderForm::print()
{
    const UiLanguage language = state_.Language;
    const PipeContext &context = state_.context;
    const bool protocol = state_.view.CurDataKind == 'L';
    form_.control(QStringLiteral("UMG")).text = state_.settings.FirmName;
    printTitleAndPeriod(protocol ? inLanguage(kProtocolTitle, language) : QString());
    printProgramLine(inLanguage(kProgramShort, language));
    form_.control(QStringLiteral("QRLabel4")).text = inLanguage(kComputerWord, language);
    // The last decimal digit of CurPipeId is the pipe's number on its computer and the digits
    // before it are the computer's number: 123 prints as computer 12, pipe 3.
    form_.control(QStringLiteral("NTv")).text = QString::number(state_.pipe.CurPipeId / 10);
    form_.control(QStringLiteral("NameTV")).text = quoted(context.CurComputerName);
    form_.control(QStringLiteral("QRLabel6")).text = inLanguage(kPipeWord, language);
    form_.control(QStringLiteral("NNit")).text = QString::number(state_.pipe.CurPipeId % 10);
    form_.control(QStringLiteral("NameN")).text = quoted(context.CurPipeName);
    composePipeLine();
    const QString contractHour = inLanguage(kContractHour, language);
    form_.control(QStringLiteral("QRLabel8")).text = protocol ? contractHour : inLanguage(kFlowmeterWord, language);
    form_.control(QStringLiteral("Diaf")).text =
        protocol ? QString::number(context.ContractHour.hour()) : context.FlowmeterText;
    // Has to come last, because the flowing line is laid out by the texts set above.
    placeLines();
    return true;
}

CommercialHeaderForm::CommercialHeaderForm(ViewerState &state, QWidget *owner)
    : ReportHeaderForm("THeadF", 190, QMarginsF(10, 10, 10, 10), state, owner)
{
    addLine({text(QStringLiteral("QRLabel2"), 0, 190, Align::Right)});
    addTitleLines();
    addLine({text(QStringLiteral("QRLabel3"), 10, 170, Align::Centre)});
    addLine({text(QStringLiteral("QRLabel4"), 10, 170, Align::Centre)});
    addLine({word(QStringLiteral("ComplexNameLab")), word(QStringLiteral("ComplexName"))}, true);
    addLine({word(QStringLiteral("FlowNumbLab")), word(QStringLiteral("FlowNumb"))}, true);
    // Merrow has a fixed width of 60 inside a flowing line, so the device name is centred in a
    // constant box and the labels after it don't shift with its length.
    addLine({word(QStringLiteral("ComplexLab")), text(QStringLiteral("Merrow"), 0, 60, Align::Centre),
             word(QStringLiteral("NumberTv"), kNumberSign), word(QStringLiteral("NTv")),
             word(QStringLiteral("ColonTv"), QStringLiteral(":")), word(QStringLiteral("NameTV")),
             word(QStringLiteral("tplab")), word(QStringLiteral("NNit")),
             word(QStringLiteral("ColonNit"), QStringLiteral(":")), word(QStringLiteral("NameN"))},
            true);
    title_.control(QStringLiteral("Merrow")).text = kUnknownDevice;
    addLine({word(QStringLiteral("POversLab")), word(QStringLiteral("POvers")), word(QStringLiteral("QRcrc32Lab")),
             word(QStringLiteral("QRCRC32"))},
            true);
    addLine({word(QStringLiteral("QRLabel7")), word(QStringLiteral("Algoritm"))}, true);
    addLine({word(QStringLiteral("QRLabel6")), word(QStringLiteral("SchName"))}, true);
    addLine({text(QStringLiteral("QRLabel8"), 0, 0), text(QStringLiteral("Diaf"), 50, 0),
             text(QStringLiteral("Subst"), 120, 70, Align::Right)});
    addLine({rule(Control::Kind::HLine, QStringLiteral("TitleRule"), 0, 2, 190)});
    title_.beforePrint = [this](Band &) { return print(); };
    addHeaderRows();
    // addHeaderRows creates this band, so it must have run before. The band grows from 2 to 12 to
    // hold two rule lines at 1 and 6, below the closing rule of the table at 0.
    Band &summary = form_.band(QStringLiteral("SummaryBand1"));
    summary.height = 2 * kLineHeight + 2;
    summary.add(text(QStringLiteral("QRLabel9"), 0, 0)).top = 1;
    summary.add(text(QStringLiteral("QRLabel10"), 0, 0)).top = 1 + kLineHeight;
    // The rules are chosen when the summary band prints, apart from print(), which handles the
    // title band.
    summary.beforePrint = [this](Band &band) {
        printSubstitutionRules(band);
        return true;
    };
}

bool CommercialHeaderForm::print()
{
    const UiLanguage language = state_.Language;
    const PipeContext &context = state_.context;
    form_.control(QStringLiteral("QRLabel2")).text = inLanguage(kCommercialReport, language);
    // An organisation text of fewer than two characters counts as not given, and the firm name
    // from the settings is printed in its place.
    form_.control(QStringLiteral("UMG")).text =
        context.OrganisationText.size() >= 2 ? context.OrganisationText : state_.settings.FirmName;
    printTitleAndPeriod({});
    printProgramLine(inLanguage(kCommercialProgramLine, language));
    // Pairs each caption label with its wording. The captions are set anew at each print, so a
    // change of language takes effect without rebuilding the form.
    const std::pair<const char *, const ThreeLanguageText *> captions[] = {
        {"QRLabel4", &kCompliance},
        {"ComplexNameLab", &kComplexName},
        {"FlowNumbLab", &kFactoryNumber},
        {"ComplexLab", &kComplex},
        {"tplab", &kPipeAbbr},
        {"POversLab", &kFirmware},
        {"QRLabel7", &kCalcMethod},
        {"QRLabel6", &kMeterName},
        {"QRLabel8", &kMeasureMethod},
    };
    for (const auto &[name, caption] : captions)
        form_.control(QLatin1String(name)).text = inLanguage(*caption, language);
    // Also decides which lines are visible, so it must run before placeLines.
    printIdentity();
    composePipeLine();
    placeLines();
    return true;
}

// Fills the labels that identify the computer, the pipe and the metering method. Besides texts it
// sets visibility, and a line it hides completely is closed up by placeLines.
void CommercialHeaderForm::printIdentity()
{
    const PipeContext &context = state_.context;
    const int pipeId = state_.pipe.CurPipeId;
    const bool complexShown = context.B153Bit6Flag;
    // The four labels make up two whole lines, so without the flag the title band is 10 lower in
    // height.
    for (const char *name : {"ComplexNameLab", "ComplexName", "FlowNumbLab", "FlowNumb"})
        form_.control(QLatin1String(name)).visible = complexShown;
    form_.control(QStringLiteral("ComplexName")).text = context.ComplexNameText;
    form_.control(QStringLiteral("FlowNumb")).text = context.FactoryNumberText;
    form_.control(QStringLiteral("Merrow")).text = context.DeviceTypeName;
    // The computer's number as the configuration has it, of any node.
    form_.control(QStringLiteral("NTv")).text = context.IpServ ? context.CurPipeIdText : QString::number(pipeId / 10);
    // With both flags unset the line with the factory number is hidden, so the number takes the
    // place of the computer's name here.
    form_.control(QStringLiteral("NameTV")).text =
        complexShown || context.IpServ ? context.CurComputerName : context.FactoryNumberText;
    form_.control(QStringLiteral("NNit")).text = QString::number(pipeId % 10);
    form_.control(QStringLiteral("NameN")).text = context.CurPipeName;
    form_.control(QStringLiteral("POvers")).text = toldOrMissing(context.FirmwareVersionText);
    // Board models 26 to 29, both ends included, show a checksum. For others the caption is
    // emptied and the value hidden.
    const bool crcShown = context.BoardModel >= 26 && context.BoardModel <= 29;
    form_.control(QStringLiteral("QRcrc32Lab")).text = crcShown ? kCrcCaption : QString();
    form_.control(QStringLiteral("QRCRC32")).visible = crcShown;
    form_.control(QStringLiteral("QRCRC32")).text = toldOrMissing(context.DeviceCrcText);
    form_.control(QStringLiteral("Algoritm")).text = toldOrMissing(context.CalcStandardText);
    // These two labels are a line of their own, so for a dP flowmeter the whole meter name line
    // disappears.
    for (const char *name : {"QRLabel6", "SchName"})
        form_.control(QLatin1String(name)).visible = !context.DpFlowmeter;
    form_.control(QStringLiteral("SchName")).text = context.MeterTypeText;
    form_.control(QStringLiteral("Diaf")).text = context.FlowmeterText;
    form_.control(QStringLiteral("Subst")).text = context.MediumText;
}

// The substitutions the flow computer makes below its limits, by its firmware and
// the run's flowmeter.
void CommercialHeaderForm::printSubstitutionRules(Band &summary)
{
    const PipeContext &context = state_.context;
    const bool baseModel = context.DeviceTypeName == state_.texts.TxtBaseModelName;
    // True with B153Bit6Flag set, or for a model other than the base one from data version 45 on.
    // For the base model the data version plays no part here.
    const bool newRules = context.B153Bit6Flag || (!baseModel && context.DataVersion >= 45);
    // Brings the full rules back where newRules would drop them. That can happen only when
    // newRules is due to B153Bit6Flag: a non-base model of version 45 or above fails the last
    // condition.
    const bool qminRule = context.QminAOption && context.B163ModeFlag && (baseModel || context.DataVersion < 45);
    // Picks at most two wordings, null standing for an empty line. Take a non-base model without
    // B153Bit6Flag: at version 40 rulesApply holds, which gives kRuleQ with kRuleA, or kRuleDp for
    // a dP flowmeter. At version 45 it doesn't, which gives nothing, or kRuleP for a dP flowmeter.
    // Below version 37, or without NakEnabled, both lines stay empty.
    const auto [first, second] = [&]() -> std::pair<const ThreeLanguageText *, const ThreeLanguageText *> {
        if (!context.NakEnabled || context.DataVersion < 37)
            return {};
        const bool rulesApply = !newRules || qminRule;
        if (!context.DpFlowmeter)
            return rulesApply ? std::pair{&kRuleQ, &kRuleA}
                              : std::pair<const ThreeLanguageText *, const ThreeLanguageText *>{};
        return {rulesApply ? &kRuleDp : &kRuleP, nullptr};
    }();
    const UiLanguage language = state_.Language;
    // A missing rule is written as an empty text, so that a rule from an earlier print doesn't
    // stay on the form.
    summary.control(QStringLiteral("QRLabel9")).text = first ? inLanguage(*first, language) : QString();
    summary.control(QStringLiteral("QRLabel10")).text = second ? inLanguage(*second, language) : QString();
}

TarvenixHeaderForm::TarvenixHeaderForm(ViewerState &state, QWidget *owner)
    : ReportHeaderForm("THeadTV", 190, QMarginsF(10, 10, 10, 10), state, owner)
{
    addLine({text(QStringLiteral("QRLabel2"), 0, 190, Align::Right)});
    addTitleLines();
    addLine({word(QStringLiteral("QRLabel3")), word(QStringLiteral("Dat1")), word(QStringLiteral("Time1"))}, true);
    addLine({word(QStringLiteral("QRLabel4")), word(QStringLiteral("Merrow")),
             word(QStringLiteral("NumberTv"), kNumberSign), word(QStringLiteral("NTv")), word(QStringLiteral("NameTV")),
             word(QStringLiteral("QRLabel6")), word(QStringLiteral("NumberNit"), kNumberSign),
             word(QStringLiteral("NNit")), word(QStringLiteral("NameN"))},
            true);
    // Two caption and value pairs on fixed places: captions are right-aligned up to 55 and 150,
    // and their values start 2 further right, at 57 and 152.
    addLine({text(QStringLiteral("QRLabel33"), 0, 55, Align::Right), text(QStringLiteral("QRLabel34"), 57, 0),
             text(QStringLiteral("QRLabel35"), 95, 55, Align::Right), text(QStringLiteral("QRLabel36"), 152, 0)});
    addLine({word(QStringLiteral("QRLabel8")), word(QStringLiteral("Diaf"))}, true);
    addLine({rule(Control::Kind::HLine, QStringLiteral("TitleRule"), 0, 2, 190)});
    title_.beforePrint = [this](Band &) { return print(); };
    // The summary band keeps its height of 2 here, as it holds nothing but the closing rule of the
    // table.
    addHeaderRows();
}

// Fills the title band from the state. Unlike the commercial header above, it takes the firm name
// straight from the settings and names the standards for flow and compressibility, which it
// derives from the pipe context.
bool TarvenixHeaderForm::print()
{
    const UiLanguage language = state_.Language;
    const PipeContext &context = state_.context;
    form_.control(QStringLiteral("QRLabel2")).text = inLanguage(kCommercialReport, language);
    form_.control(QStringLiteral("UMG")).text = state_.settings.FirmName;
    printTitleAndPeriod({});
    printProgramLine(inLanguage(kProgramTarvenix, language));
    const QDateTime now = QDateTime::currentDateTime();
    form_.control(QStringLiteral("Dat1")).text = format::shortDateText(now.date());
    form_.control(QStringLiteral("Time1")).text = format::longTimeText(now.time());
    form_.control(QStringLiteral("QRLabel4")).text = inLanguage(kComputerWord, language);
    form_.control(QStringLiteral("Merrow")).text = context.DeviceTypeName;
    form_.control(QStringLiteral("NTv")).text = QString::number(state_.pipe.CurPipeId / 10);
    form_.control(QStringLiteral("NameTV")).text = quoted(context.CurComputerName);
    form_.control(QStringLiteral("QRLabel6")).text = inLanguage(kPipeWord, language);
    form_.control(QStringLiteral("NNit")).text = QString::number(state_.pipe.CurPipeId % 10);
    form_.control(QStringLiteral("NameN")).text = quoted(context.CurPipeName);
    form_.control(QStringLiteral("QRLabel33")).text = state_.texts.TxtFlowCalcBy;
    form_.control(QStringLiteral("QRLabel34")).text = FlowStandardText(context, language);
    form_.control(QStringLiteral("QRLabel35")).text = state_.texts.TxtCompressCalcBy;
    form_.control(QStringLiteral("QRLabel36")).text = CompressibilityStandardText(context, language);
    form_.control(QStringLiteral("QRLabel8")).text = inLanguage(kFlowmeterWord, language);
    form_.control(QStringLiteral("Diaf")).text = context.FlowmeterText;
    // Needs the title and period set by printTitleAndPeriod above; placeLines then needs all the
    // texts.
    composePipeLine();
    placeLines();
    return true;
}

} // namespace qm::viewer
