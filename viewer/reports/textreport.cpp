/*
 * Writes the text report of one pipe, or a summary of several, as page files. TextReportBody turns
 * the viewer state and the work tables Sgraf and RepHead into lines, in the order title, pipe
 * head, data table, event sections and end block, while TextPageWriter breaks the pages.
 * WriteTextReport uses a fresh writer for its one pipe; SummaryTextReport keeps its writer from
 * pipe to pipe and adds the grand totals after the last. The variant holds the differences in
 * layout between the two. Column captions, their units and the rows are built by separate methods
 * whose widths must agree.
 */
#include "viewer/reports/textreport.h"

#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/table.h"
#include "viewer/core/calcstandards.h"
#include "viewer/core/formatting.h"
#include "viewer/core/reporttitle.h"
#include "viewer/core/viewerstate.h"
#include "viewer/reports/textreportbody.h"

#include <algorithm>

namespace qm::viewer {

namespace {

// Russian, Ukrainian and English, in that order; inLanguage picks one by the report's language.
constexpr ThreeLanguageText kReportWord{u"Коммерческий отчет", u"Комерцiйний звiт", u"Commercial report"};
constexpr ThreeLanguageText kFlowmeterWord{u"Характеристики расходомера", u"Характеристики витратомiру",
                                           u"Type of a flowmeter"};
constexpr ThreeLanguageText kComplexWord{u"Комплекс :", u"Комплекс :", u"Complex :"};
constexpr ThreeLanguageText kPipeWord{u"Т/п ", u"Т/п ", u"Pipe "};
constexpr ThreeLanguageText kPageWord{u"лист", u"лист", u"page"};
constexpr ThreeLanguageText kFlowStandardWord{u"Расчет расхода по ", u"Розрахунок витрати по ",
                                              u"The flow rate calculate "};
constexpr ThreeLanguageText kCompressWord{u"Расчет коэф.сж.по ", u"Розрахунок Кст по ", u"Calculate Kco "};

constexpr ThreeLanguageText kNoteQ{u"При Qстоп< Qv < Qmin принимается Qv=Qmin", u"При Qстоп< Qv < Qmin приймается Qv=Qmin",
                                   u"When Qstop <Qv <Qmin, Qmin is accepted as Qv"};
constexpr ThreeLanguageText kNoteDp{u"При dP<dPmin принимается dP=dPmin. При P<Pmin принимается P=Pmin",
                                    u"При dP<dPmin приймается dP=dPmin. При P<Pmin приймается P=Pmin",
                                    u"When dP<dPmin, dPmin is accepted as dP. When P<Pmin, Pmin is accepted as P "};
constexpr ThreeLanguageText kNoteP{u"При P<Pmin принимается P=Pmin", u"При P<Pmin приймается P=Pmin",
                                   u"When P<Pmin, Pmin is accepted as P "};

constexpr ThreeLanguageText kDailyTitle{u"СУТОЧНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", u"ДОБОВI ВИМIРЮВАЛЬНI ДАНI",
                                        u"DAILY MESUARED DATA"};
constexpr ThreeLanguageText kOperativeTitle{u"ОПЕРАТИВНЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", u"ОПЕРАТИВНI ВИМIРЮВАЛЬНI ДАНI",
                                            u"OPERATIVE MESUARED DATA"};
constexpr ThreeLanguageText kHourlyTitle{u"ЧАСОВЫЕ ИЗМЕРИТЕЛЬНЫЕ ДАННЫЕ", u"ГОДИННI ВИМIРЮВАЛЬНI ДАНI",
                                         u"HOURLY MESUARED DATA"};

constexpr ThreeLanguageText kBasicSumCaption{u"Безаварийный объем при с.у.", u"Безаварійний об'єм при с.у.",
                                             u"Accident-free volume at s.c."};
constexpr ThreeLanguageText kFullSumCaption{u"Полный объем при с.у.", u"Повний об'єм при с.у.",
                                            u"Total volume at s.c."};

constexpr ThreeLanguageText kEndWord{u"Конец отчета", u"Кiнець звiту", u"Report's end"};
constexpr ThreeLanguageText kSupplierWord{u"Представитель поставщика : ", u"Представник постачальника :",
                                          u"Supplier representative : "};
constexpr ThreeLanguageText kConsumerWord{u"Представитель потребителя :", u"Представник споживача :",
                                          u"Consumer representative :"};

QString blanks(int count)
{
    return QString(count, QLatin1Char(' '));
}

// n·X of the column captions: n blanks, then X.
QString after(int count, const QString &text)
{
    return blanks(count) + text;
}

// One character whatever the field holds, so the columns behind it keep their places.
QString mark(const QString &field)
{
    return field == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral(" ");
}

// Pp, Pd, Pt and Pl hold the marks printed behind Perep, Davl, Temp and Plotn. `group` is the
// number by which writeDataSection sees where a subtotal is due.
struct DataRow {
    QDateTime Dat, DatE;
    double Rasx = 0, Davl = 0, Temp = 0, Perep = 0, Plotn = 0;
    QString Pd, Pt, Pp, Pl, Av, Vm;
    int group = 0;
};

// Reads the whole table in its current order, because writeDataSection has to look at the row
// after the one it prints. An empty table gives an empty list.
QList<DataRow> readDataRows(const tables::Database &work)
{
    QList<DataRow> rows;
    tables::Table table = work.open(QStringLiteral("Sgraf"));
    for (bool found = table.first(); found; found = table.next()) {
        DataRow row;
        row.Dat = table.field(u"Dat").asDateTime();
        row.DatE = table.field(u"DatE").asDateTime();
        row.Rasx = table.field(u"Rasx").asDouble();
        row.Davl = table.field(u"Davl").asDouble();
        row.Temp = table.field(u"Temp").asDouble();
        row.Perep = table.field(u"Perep").asDouble();
        row.Plotn = table.field(u"Plotn").asDouble();
        row.Pd = table.field(u"Pd").asString();
        row.Pt = table.field(u"Pt").asString();
        row.Pp = table.field(u"Pp").asString();
        row.Pl = table.field(u"Pl").asString();
        row.Av = table.field(u"Av").asString();
        row.Vm = table.field(u"Vm").asString();
        // Blank text or text that is no number gives 0, the number of the first group.
        row.group = table.field(u"Stroka").asString().trimmed().toInt();
        rows.append(row);
    }
    return rows;
}

// The columns must stay under the captions of dataColumnHeader, so widths here and indents there
// change together. DensityInput decides the tail of the row: below 3 it is pressure and
// temperature, followed by Plotn for density or calorific forms; with 4 it is temperature and
// Plotn without pressure; with 3 there is none.
QString rowText(const DataRow &row, const PipeContext &context, const ViewerSettings &settings, bool hours,
                bool volumeColumn)
{
    QString line = format::shortDateText(row.Dat.date());
    if (hours)
        line += QStringLiteral("   ") + HourMinuteText(row.Dat.time()) + QStringLiteral("-") +
                HourMinuteText(row.DatE.time());
    // A Dp flowmeter has the volume first and Perep behind it, a counter the other way round.
    // Without a volume column 14 blanks take its place: the two before the number and its 12
    // positions.
    if (context.DpFlowmeter)
        line += (volumeColumn ? format::asprintf("  %12.4f", row.Rasx) : blanks(14)) +
                format::asprintf(" %12.4f", row.Perep) + mark(row.Pp);
    else
        line += format::asprintf(" %12.4f  %12.4f", row.Perep, row.Rasx);
    if (context.DensityInput < 3) {
        line += blanks(hours ? 3 : 8) + format::asprintf("%6.2f", row.Davl) + mark(row.Pd) + blanks(hours ? 5 : 9) +
                format::asprintf("%6.2f", row.Temp) + mark(row.Pt);
        if (context.DensityInputPresent || context.CalorificForms)
            line += blanks(7) + format::asprintf("%6.4f", row.Plotn) +
                    (context.CalorificForms ? QStringLiteral(" ") : mark(row.Pl));
    } else if (context.DensityInput == 4) {
        line += blanks(hours ? 5 : 8) + format::asprintf("%6.2f", row.Temp) + mark(row.Pt) + blanks(hours ? 3 : 4) +
                blanks(7) + format::asprintf("%6.4f", row.Plotn) + mark(row.Pl);
    }
    if (settings.AvVmOption)
        line += QStringLiteral("   ") + row.Av + row.Vm;
    return line;
}

struct Sums {
    double Rasx = 0;
    double Perep = 0;

    // Adds the full values, not the four printed decimals, so a total may differ in its last digit
    // from the sum of the rows on paper.
    void add(const DataRow &row)
    {
        Rasx += row.Rasx;
        Perep += row.Perep;
    }
};

} // namespace

TextReportBody::TextReportBody(const ViewerState &state, const TextReportSources &sources,
                               const TextReportVariant &variant)
    : state_(state), sources_(sources), variant_(variant), context_(state.context), settings_(state.settings),
      texts_(state.texts)
{
}

// Any kind but 'd' is laid out with hours, even one for which dataTitle() has no title.
bool TextReportBody::hourly() const
{
    return state_.view.CurDataKind != 'd';
}

// The page head names the current pipe, so the format has to be built again for each pipe. The
// head is two lines here; the writer compares its line count with that number to find the first
// line under it.
TextPageFormat TextReportBody::pageFormat() const
{
    TextPageFormat format;
    format.linesPerPage = settings_.LinesPerPage;
    format.dosCode = settings_.DosCodeOption;
    format.pageFooterText = blanks(kFooterPrefixBlanks) + inLanguage(kPageWord, state_.Language) +
                            (variant_.blankBeforePageNumber ? QStringLiteral(" ") : QString());
    const ReportTitles titles = BuildReportTitle(texts_, SelectedReportPeriod(state_.view));
    format.pageHead = {complexLine(QStringLiteral(" ")), titles.ReportTitle + titles.ReportPeriodText};
    return format;
}

// The last digit of the id is the run, and the three before it are the number after N. Id 172
// prints N 17 and pipe 2; id 20453 prints N 45 and pipe 3, without the leading 2.
QString TextReportBody::complexLine(const QString &afterComplexWord) const
{
    const int pipeId = state_.pipe.CurPipeId;
    return inLanguage(kComplexWord, state_.Language) + afterComplexWord + context_.DeviceTypeName + QStringLiteral(" N ") +
           QString::number(pipeId % 10000 / 10) + QStringLiteral(" '") + context_.CurComputerName +
           QStringLiteral("' ") + inLanguage(kPipeWord, state_.Language) + QStringLiteral(" ") +
           QString::number(pipeId % 10) + QStringLiteral(" '") + context_.CurPipeName + QStringLiteral("'");
}

void TextReportBody::writeTitle(TextPageWriter &out) const
{
    const UiLanguage language = state_.Language;
    // The 49 blanks count as text when the line is centred, which moves the words to the right.
    // The Russian title has 18 characters, 67 with the blanks, so 47 - 33 = 14 more blanks come in
    // front.
    out.WriteReportLine(blanks(49) + inLanguage(kReportWord, language), true);
    out.WriteReportLine(settings_.FirmName, true);
    out.WriteReportLine(QStringLiteral(" "));
    const ReportTitles titles = BuildReportTitle(texts_, SelectedReportPeriod(state_.view));
    out.WriteReportLine(titles.ReportTitle, true);
    out.WriteReportLine(titles.ReportPeriodText, true);
    out.WriteReportLine(QStringLiteral(" "));
    // Read once, so that the date and the time belong to the same moment.
    const QDateTime now = sources_.now();
    out.WriteReportLine(inLanguage(kCommercialProgramLine, language) + format::shortDateText(now.date()) + QStringLiteral(" ") +
                            format::longTimeText(now.time()) + QStringLiteral("."),
                        true);
}

void TextReportBody::writePipeHead(TextPageWriter &out) const
{
    const UiLanguage language = state_.Language;
    out.WriteReportLine(QStringLiteral(" "));
    out.WriteReportLine(complexLine({}), true);
    if (static_cast<int>(context_.DeviceFamily) < 2)
        out.WriteReportLine(inLanguage(kFlowStandardWord, language) + FlowStandardText(context_, language) +
                                QStringLiteral("  ") + inLanguage(kCompressWord, language) +
                                CompressibilityStandardText(context_, language),
                            true);
    out.WriteReportLine(QStringLiteral(" "));
    out.WriteReportLine(inLanguage(kFlowmeterWord, language) + QStringLiteral(" ") + context_.FlowmeterText);
    out.WriteDashLine();
    // Each record prints as two pairs of name and value, taken by position, so the order of the
    // first four fields matters. Widths are 36, 12 and 36; a longer text is not cut but pushes the
    // following ones to the right.
    tables::Table head = sources_.work.open(QStringLiteral("RepHead"));
    for (bool found = head.first(); found; found = head.next())
        out.WriteReportLine(padded(head.field(0).asString(), 36) + padded(head.field(1).asString(), 12) +
                            padded(head.field(2).asString(), 36) + head.field(3).asString());
    out.WriteDashLine();
    // Written even when there is no note, as a line of blanks, so the note does not change the
    // number of lines.
    out.WriteReportLine(noteLine(), true);
    out.WriteReportLine(QStringLiteral(" "));
    const QString title = dataTitle();
    if (!title.isEmpty())
        out.WriteReportLine(title, true);
}

// Chooses the note about values below their minimum; versions up to 36 have none. Version 38
// without B153Bit6Flag gets the first rule, kNoteDp or kNoteQ by the kind of flowmeter. Version 45
// gets it too when that flag is off, the variant judges by model and the device bears the base
// model name; in other cases the second rule applies.
QString TextReportBody::noteLine() const
{
    const bool family = variant_.noteLineAnyFamily || context_.DeviceFamily == FamilyCode::MireldaProtocol;
    if (!family || !context_.NakEnabled || context_.DataVersion <= 36)
        return {};
    const UiLanguage language = state_.Language;
    const bool otherModel = context_.DeviceTypeName != texts_.TxtBaseModelName && context_.DataVersion > 44;
    const bool laterRules = variant_.noteFirstRuleByModel ? otherModel : context_.DataVersion > 44;
    if (!context_.B153Bit6Flag && !laterRules)
        return inLanguage(context_.DpFlowmeter ? kNoteDp : kNoteQ, language);
    // Under the second rule QminAOption decides, except for another model from version 45 on,
    // where it has no effect. Without an accepted minimum a Dp flowmeter still gets the note on
    // pressure, while a counter gets none.
    const bool minimumAccepted = context_.QminAOption && !otherModel;
    if (context_.DpFlowmeter)
        return inLanguage(minimumAccepted ? kNoteDp : kNoteP, language);
    return minimumAccepted ? inLanguage(kNoteQ, language) : QString();
}

QString TextReportBody::dataTitle() const
{
    switch (state_.view.CurDataKind) {
    case 'd':
        return inLanguage(kDailyTitle, state_.Language);
    case 'h':
        return inLanguage(kOperativeTitle, state_.Language);
    case 'r':
        return inLanguage(kHourlyTitle, state_.Language);
    default:
        return {};
    }
}

// Not const, because the first caption line stores VolumeKindPrefix and, with user captions,
// VolumeCaptionSet. User captions of a Dp flowmeter have no line of units, so the header is then
// three lines instead of four.
QStringList TextReportBody::dataColumnHeader()
{
    QStringList header{dashLine()};
    if (context_.DpFlowmeter) {
        header << dpCaptionLine1();
        if (!(variant_.userCaptions && settings_.ICsOption))
            header << dpCaptionLine2();
    } else {
        header << counterCaptionLine1() << counterCaptionLine2();
    }
    header << dashLine();
    return header;
}

QString TextReportBody::dpCaptionLine1()
{
    const LangTexts &t = texts_;
    const bool hours = hourly();
    // Both ends count: versions 38 to 44 name the kind of volume in the caption, the others leave
    // blanks in its place.
    const bool freeVersions = context_.DataVersion >= 38 && context_.DataVersion <= 44;
    QString line = after(4, t.TxtDate);
    if (hours)
        line += after(8, t.TxtTime);
    if (variant_.userCaptions && settings_.ICsOption) {
        const tarvenix::Tarvenix ini = sources_.settings();
        const QString volume = ini.read(tarvenix::colnames::rasx);
        // An empty caption switches the volume column off: 14 blanks here and, through this flag,
        // 14 blanks in the rows.
        VolumeCaptionSet = !volume.isEmpty();
        line += VolumeCaptionSet ? after(6, volume) : blanks(14);
        line += after(6, ini.read(tarvenix::colnames::perepad));
        line += after(hours ? 1 : 6, ini.read(tarvenix::colnames::davl));
        line += after(hours ? 3 : 6, ini.read(tarvenix::colnames::temper));
    } else if (context_.DensityInput >= 3) {
        // With DensityInput 3 the captions end after mass and flow rate, as the rows do; 4 adds
        // temperature and density.
        line += after(hours ? 9 : 8, t.TxtMass) + after(hours ? 9 : 8, t.TxtAvgAbbr + t.TxtFlowRate);
        if (context_.DensityInput == 4) {
            const int indent = hours ? variant_.dpHourlyMassMeansIndent : 8;
            line += after(indent, t.TxtAvgAbbr + t.TxtTempAbbr) + after(indent, t.TxtAvgAbbr + t.TxtDensAbbr);
        }
    } else {
        // Hourly data carry the word for the full volume, daily data the one for the accident-free
        // volume.
        VolumeKindPrefix = hours ? (freeVersions ? t.TxtFull : blanks(5)) : (freeVersions ? t.TxtAccFree : blanks(6));
        const int means = hours ? variant_.dpHourlyVolumeMeansIndent : 8;
        line += after(hours ? 8 : 5, VolumeKindPrefix + context_.QuantityWord) + after(5, t.TxtAvgAbbr + t.TxtDpAbbr) +
                after(means, t.TxtAvgAbbr + t.TxtPressAbbr) + after(means, t.TxtAvgAbbr + t.TxtTempAbbr);
        // Density goes before heat: with both flags set the caption is that of density. The second
        // caption line tests them in the same order, so the unit fits.
        if (context_.DensityInputPresent)
            line += after(5, t.TxtAvgAbbr + t.TxtDensAbbr);
        else if (context_.CalorificForms)
            line += after(2, t.TxtAvgAbbr + t.TxtHeatComb);
    }
    if (settings_.AvVmOption)
        line += t.TxtAlarmMark + t.TxtIntervMark;
    return line;
}

QString TextReportBody::dpCaptionLine2() const
{
    const LangTexts &t = texts_;
    const bool hours = hourly();
    // The indents on both sides of the volume unit grow by two in m3, because that text is four
    // characters shorter. For hours 5 blanks, the 6 characters of "тыс.м3" and 6 blanks make 17,
    // and so do 7, the 2 of "м3" and 8, so the units behind do not move.
    const bool m3 = settings_.ShowInM3;
    QString line = hours ? blanks(8) + after(6, t.TxtBeginAbbr) + after(2, t.TxtEndAbbr) : blanks(7);
    // Mass has no pressure column, so this case is finished here before the units of the volume
    // table.
    if (context_.DensityInput >= 3) {
        if (hours)
            line += after(m3 ? 8 : 6, context_.VolumeUnitText) + after(m3 ? 11 : 9, context_.DpUnitText);
        else
            line += after(m3 ? 11 : 9, context_.VolumeUnitText) + after(m3 ? 10 : 8, context_.DpUnitText);
        if (context_.DensityInput == 4)
            line += after(hours ? 9 : 11, context_.TempUnitText) + after(hours ? 9 : 11, t.TxtKgM3);
        return line;
    }
    const QString stdVolume = t.TxtStdCond + QStringLiteral(",") + context_.VolumeUnitText;
    if (hours)
        line += after(m3 ? 7 : 5, stdVolume) + after(m3 ? 8 : 6, context_.DpUnitText) +
                after(4, context_.PressureUnitText) + after(6, context_.TempUnitText);
    else
        line += after(m3 ? 8 : 6, stdVolume) + after(m3 ? 8 : 6, context_.DpUnitText) +
                after(10, context_.PressureUnitText) + after(10, context_.TempUnitText);
    if (context_.DensityInputPresent)
        line += after(8, t.TxtKgM3);
    else if (context_.CalorificForms)
        line += after(8, QStringLiteral("Mj"));
    return line;
}

QString TextReportBody::counterCaptionLine1()
{
    const LangTexts &t = texts_;
    const bool hours = hourly();
    const bool m3 = settings_.ShowInM3;
    const bool freeVersions = context_.DataVersion >= 38 && context_.DataVersion <= 44;
    QString line = after(4, t.TxtDate);
    if (hours)
        line += after(8, t.TxtTime);
    // In this case the first column is mass and the second volume. Other counters get one volume
    // caption over both columns, and the second caption line tells them apart.
    if (context_.DensityInput == 2 || context_.Condensate) {
        line += after(hours ? 10 : 9, t.TxtMass) + after(hours ? 9 : 10, t.TxtVolume) +
                after(hours ? 6 : 9, t.TxtAvgAbbr + t.TxtPressAbbr) + after(hours ? 4 : 8, t.TxtAvgAbbr + t.TxtTempAbbr);
        if (context_.DensityInputPresent)
            line += after(hours ? 3 : 4, t.TxtAvgAbbr + t.TxtDensAbbr);
        else if (context_.CalorificForms)
            line += after(hours ? 2 : 3, t.TxtAvgAbbr + t.TxtHeatComb);
    } else {
        // Unlike in the Dp captions, the prefix brings its own leading blanks: for hours 4 and the
        // word, or 9 without it.
        VolumeKindPrefix = hours ? (freeVersions ? blanks(4) + t.TxtFull : blanks(9))
                                 : (freeVersions ? blanks(6) + t.TxtAccFree : blanks(13));
        const QString volume = VolumeKindPrefix + context_.QuantityWord + QStringLiteral(",") + context_.VolumeUnitText;
        // Balanced for the length of the unit like the Dp units: for hours 6 + 6 + 8 and 8 + 2 +
        // 10 both give 20.
        if (hours)
            line += after(m3 ? 8 : 6, volume) + after(m3 ? 10 : 8, t.TxtAvgAbbr + t.TxtPressAbbr) +
                    after(3, t.TxtAvgAbbr + t.TxtTempAbbr);
        else
            line += after(m3 ? 5 : 3, volume) + after(m3 ? 11 : 9, t.TxtAvgAbbr + t.TxtPressAbbr) +
                    after(8, t.TxtAvgAbbr + t.TxtTempAbbr);
        if (context_.DensityInputPresent)
            line += after(3, t.TxtAvgAbbr + t.TxtDensAbbr);
        else if (context_.CalorificForms)
            line += after(2, t.TxtAvgAbbr + t.TxtHeatComb);
    }
    // The indent comes from the variant; the summary's marks follow the captions without a gap.
    if (settings_.AvVmOption)
        line += after(variant_.counterMarksIndent, t.TxtAlarmMark + t.TxtIntervMark);
    return line;
}

QString TextReportBody::counterCaptionLine2() const
{
    const LangTexts &t = texts_;
    const bool hours = hourly();
    const bool m3 = settings_.ShowInM3;
    QString line = hours ? blanks(8) + after(6, t.TxtBeginAbbr) + after(2, t.TxtEndAbbr) : blanks(11);
    const int densityIndent = hours ? 7 : 8;
    // Must stay the same condition as in counterCaptionLine1, or the units would stand under the
    // wrong captions.
    if (context_.DensityInput == 2 || context_.Condensate) {
        line += after(hours ? 9 : 8, QStringLiteral("t"));
        if (hours)
            line += after(m3 ? 13 : 11, context_.VolumeUnitText) + after(m3 ? 7 : 5, context_.PressureUnitText) +
                    after(6, context_.TempUnitText);
        else
            line += after(m3 ? 14 : 11, context_.VolumeUnitText) + after(m3 ? 10 : 9, context_.PressureUnitText) +
                    after(10, context_.TempUnitText);
    } else {
        // The order is that of rowText for a counter: Perep under working conditions, then Rasx
        // under standard ones.
        line += after(8, t.TxtWorkCond) + after(8, t.TxtStdCond) + after(hours ? 8 : 11, context_.PressureUnitText) +
                after(hours ? 5 : 9, context_.TempUnitText);
    }
    if (context_.DensityInputPresent)
        line += after(densityIndent, t.TxtKgM3);
    else if (context_.CalorificForms)
        line += after(densityIndent, QStringLiteral("Mj"));
    return line;
}

void TextReportBody::writeDataSection(TextPageWriter &out)
{
    const QList<DataRow> rows = readDataRows(sources_.work);
    // Has to come before volumeColumn is worked out below, since building the captions sets
    // VolumeCaptionSet.
    const QStringList header = dataColumnHeader();
    for (const QString &line : header)
        out.WriteReportLine(line);
    const bool hours = hourly();
    // Subtotals by day need hourly or operative data over more than one day, so day mode and daily
    // data have none.
    const bool groups = (state_.view.CurDataKind == 'h' || state_.view.CurDataKind == 'r') && !state_.view.DayMode;
    const bool dp = context_.DpFlowmeter;
    // False in one case: user captions are in force and the one for the volume is empty.
    const bool volumeColumn = !(variant_.userCaptions && settings_.ICsOption) || VolumeCaptionSet;
    const auto subtotal = [&](const Sums &sums) {
        const QString caption = QStringLiteral("    ") + texts_.TxtTotal + texts_.TxtForDay + QStringLiteral(" :");
        out.WriteReportLine(dp ? caption + format::asprintf("%12.3f", sums.Rasx)
                               : caption + format::asprintf("%12.3f  %12.3f", sums.Perep, sums.Rasx));
    };
    Sums period, group;
    int groupNumber = 0;
    // Comes after the header's own lines, so a page break among them does not print the header a
    // second time. Without rows there is nothing to repeat it for.
    if (!rows.isEmpty())
        out.BeginRows(header);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const DataRow &row = rows[i];
        // Set before the row is written, because the break happens inside that call. For the last
        // row it is false, so a page that fills up there does not start the next one with a column
        // header over nothing.
        out.SetRowsFollow(i + 1 < rows.size());
        out.WriteReportLine(rowText(row, context_, settings_, hours, volumeColumn));
        period.add(row);
        group.add(row);
        // The group ends when the next row has a higher number. Counting starts at 0: rows
        // numbered 0, 0, 1, 1 get a subtotal after the second, and groupNumber becomes 1. An equal
        // or lower number continues the group, so the rows must come with rising numbers.
        if (groups && i + 1 < rows.size() && rows[i + 1].group > groupNumber) {
            groupNumber = rows[i + 1].group;
            out.SetRowsFollow(true);
            out.WriteDashLine();
            subtotal(group);
            out.WriteDashLine();
            group = {};
        }
    }
    // The closing totals are no rows, so a page break among them brings the page head alone.
    out.EndRows();
    // No later row closes the last group, so its subtotal is written here. With no rows at all it
    // reads 0.000.
    if (groups) {
        out.WriteDashLine();
        subtotal(group);
    }
    out.WriteDashLine();
    const QString indent = hours ? blanks(14) : QString();
    if (dp)
        out.WriteReportLine(QStringLiteral("    ") + texts_.TxtTotal + QStringLiteral(" :") + indent +
                            format::asprintf("%12.3f", period.Rasx));
    else
        out.WriteReportLine(QStringLiteral("   ") + texts_.TxtTotal + QStringLiteral(" :") + indent +
                            format::asprintf("%12.3f  %12.3f", period.Perep, period.Rasx));
    out.WriteReportLine(QStringLiteral(" "));
}

void TextReportBody::writeEndBlock(TextPageWriter &out) const
{
    const UiLanguage language = state_.Language;
    // Thirty dashes, a blank and the 12 characters of the Russian words make 43, so 50 dashes fill
    // the line up to 93. The max() keeps that count from going below zero for a longer text.
    QString endLine = QString(30, QLatin1Char('-')) + QStringLiteral(" ") + inLanguage(kEndWord, language);
    out.WriteReportLine(endLine + QString(std::max<qsizetype>(0, kDashLineLength - endLine.size()), QLatin1Char('-')));
    out.WriteReportLine(QStringLiteral(" "));
    out.WriteReportLine(QStringLiteral(" "));
    out.WriteReportLine(QStringLiteral(" ") + inLanguage(kSupplierWord, language) +
                            QStringLiteral(" :                 _________________________ "),
                        true);
    out.WriteReportLine(QStringLiteral(" "));
    out.WriteReportLine(QStringLiteral(" "));
    out.WriteReportLine(QStringLiteral(" ") + inLanguage(kConsumerWord, language) +
                            QStringLiteral(" :                _________________________ "),
                        true);
}

// `lastIndex` is the number of pipes less one. The sums come from state.reports and must hold the
// shares of all the pipes by now; version, unit and language are those of the state passed for the
// last pipe.
void TextReportBody::writeGrandTotals(TextPageWriter &out, int lastIndex) const
{
    const UiLanguage language = state_.Language;
    // One decimal in m3, three in thousands, both 16 wide, so two sums stand right-aligned below
    // each other.
    const char *const volumeFormat = settings_.ShowInM3 ? "%16.1f" : "%16.3f";
    // Beyond the three number words the count goes in digits.
    const QString count = lastIndex >= 0 && lastIndex < static_cast<int>(texts_.TxtPipeCountWords.size())
                              ? texts_.TxtPipeCountWords[static_cast<std::size_t>(lastIndex)]
                              : QString::number(lastIndex + 1);
    const QString ofAllPipes = (state_.view.DayMode ? texts_.TxtForDay : texts_.TxtForMonth) + texts_.TxtTo + count +
                               QStringLiteral(" ") + inLanguage(kPipeWord, language) + blanks(13);
    const auto sumLine = [&](const ThreeLanguageText &caption, double sum) {
        out.WriteReportLine(inLanguage(caption, language) + ofAllPipes + format::asprintf(volumeFormat, sum) +
                            QStringLiteral(" ") + context_.VolumeUnitText);
    };
    out.WriteReportLine(QStringLiteral(" "));
    out.WriteDashLine();
    out.WriteReportLine(QStringLiteral(" "));
    // On for the sum lines alone: when a page ends just before one of them, a dash line parts it
    // from the page head. The end block goes without.
    out.SetDashUnderPageHead(true);
    // Versions up to 37 have the full volume only; later ones print the accident-free volume above
    // it.
    if (context_.DataVersion > 37)
        sumLine(kBasicSumCaption, state_.reports.NodeVolBasicSum);
    sumLine(kFullSumCaption, state_.reports.NodeVolFullSum);
    out.SetDashUnderPageHead(false);
}

TextReportPages WriteTextReport(const ViewerState &state, const TextReportSources &sources,
                                const TextReportPages &pages, TextPagesViewer &viewer,
                                const TextReportVariant &variant)
{
    TextReportBody body(state, sources, variant);
    // Page numbers start at 1 whatever count the caller passed. The line count starts at 1 too, so
    // with 75 lines a page the first breaks after 74 written lines and the later ones after 75,
    // their head included.
    TextPageWriter out({pages.folder, pages.baseName, 1}, body.pageFormat(), 1);
    body.writeTitle(out);
    body.writePipeHead(out);
    body.writeDataSection(out);
    body.writeEventSections(out);
    body.writeEndBlock(out);
    // Closing flushes the last page, so the viewer is handed finished files. A TextReportError up
    // to this point leaves the viewer uncalled.
    out.close();
    viewer.ShowTextPages(out.pages());
    return out.pages();
}

// Opens page 1 at once with an empty format, so SetFormat must come before the first line. The
// sums are zeroed here, not with the first pipe, because the totals of that pipe are added before
// WriteSummaryTextReport is called: the object has to exist before they are built.
SummaryTextReport::SummaryTextReport(ReportWorkState &reports, const TextReportPages &pages, int summaryLastIndex)
    : out_({pages.folder, pages.baseName, 1}, {}, 1), SummaryLastIndex(summaryLastIndex)
{
    reports.NodeVolFullSum = 0;
    reports.NodeVolBasicSum = 0;
}

// Called once a pipe, in printing order, with the state and the work tables already filled for
// that pipe. The body is made anew each time while the writer stays, so page numbers and line
// count run on and a pipe may start in the middle of a page.
void SummaryTextReport::WriteSummaryTextReport(const ViewerState &state, const TextReportSources &sources, bool first,
                                               bool last, TextPagesViewer &viewer)
{
    TextReportBody body(state, sources, kSummaryTextReport);
    // Set before the pipe's first line, so a break within its part prints this pipe's name in the
    // page head and not that of the one before.
    out_.SetFormat(body.pageFormat());
    if (first)
        body.writeTitle(out_);
    body.writePipeHead(out_);
    body.writeDataSection(out_);
    body.writeEventSections(out_);
    // The current page stays open here for the next pipe to continue.
    if (!last)
        return;
    body.writeGrandTotals(out_, SummaryLastIndex);
    body.writeEndBlock(out_);
    out_.close();
    viewer.ShowTextPages(out_.pages());
}

bool SummaryTextReport::abandon()
{
    // The current page may still be open, and some systems refuse to delete an open file. The
    // viewer is not told about the pages.
    out_.close();
    return removeTextPages(out_.pages());
}

} // namespace qm::viewer
