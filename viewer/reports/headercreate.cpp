/*
 * Turns the pipe context and the header texts into caption and value rows and stores them in a
 * work table for the printed header. headerRows chooses between the short mass form and the flow
 * form by the density input; the flow form then adds groups of rows by meter kind, device family,
 * data version and calculation algorithm. The rows are gathered in a RowWriter, which picks the
 * caption language, and HeaderCreate writes them in the same order. The texts must have been
 * filled in beforehand, by HeadRep::read, because nothing is read from the device tables here.
 */
#include "viewer/reports/headercreate.h"

#include "common/language.h"
#include "platform/format/regional.h"
#include "platform/numbers/wholenumber.h"
#include "platform/tables/database.h"
#include "viewer/core/viewerstate.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/headrep.h"

#include <iterator>

namespace qm::viewer {
namespace {

using Text = ThreeLanguageText;

// The captions, Russian / Ukrainian / English, as the header has always printed them.
constexpr Text kSubstance{u"Измеряемая субстанция", u"Вимiрювальна субстанцiя", u"The measured substance"};
constexpr Text kCondensate{u"конденсат", u"конденсат", u"condensate"};
constexpr Text kContractHourMass{u"Контрактный час", u"Контрактна година", u"Contract hour "};
constexpr Text kMassMeter{u"Расход измеряется устройством RFT 9739", u"Витрата вимiрюеться пристроем RFT 9739",
                          u"Flow rate is measured by dev. RFT 9739"};
constexpr Text kDensity{u"Плотность кг/м3", u"Густина кг/м3", u"Density kg/m3"};
constexpr Text kContractHour{u"Контрактный час", u"Контрактна година", u"Contract hour"};
constexpr Text kPressureType{u"Тип давления", u"Тип тиску", u"Pressure type"};
constexpr Text kAtmPressure{u"Атм.давл., мм.рт.ст", u"Атм.тиск, мм.рт.ст", u"Atm.press. mm.mercury"};
constexpr Text kTapType{u"Тип отбора", u"Тип вiдбору", u"Selection type"};
constexpr Text kCutoff{u"Отсечка, кгс/м2", u"Вiдсiчка, кгс/м2", u"Cutoff"};
constexpr Text kEquivRoughness{u"Эквив. шероховатость трубы Rш, мм", u"Эквiв. шорсткiсть Rш, мм",
                               u"Equivalent pipe roughness Rsh, mm"};
constexpr Text kRoughness{u"Шероховатость трубы, мм", u"Шорсткiсть, мм", u"A pipe roughness, mm"};
constexpr Text kViscosity{u"Динамич. вязкость, кгс*с/м2", u"Динамич. в'язкiсть, кгс*с/м2",
                          u"Dynamic viscosity, kgf*s/m2"};
constexpr Text kPipeDiameter{u"Диаметр трубы, мм", u"Дiаметр труби, мм", u"A pipe diameter, mm"};
constexpr Text kPitotCalibration{u"Калибровочный коефф. ОНТ", u"Калiбров.коеф. ОНТ", u"Calibr. coeff. APT"};
constexpr Text kOrificeDiameter{u"Диаметр СУ, мм", u"Дiаметр ЗП, мм", u"Orif. diameter, mm"};
constexpr Text kPipeExpansion{u"КТР материала трубы", u"КТР матерiалу труби", u"КTE material of pipe"};
constexpr Text kPitotExpansion{u"Константа коэфф. расширения ", u"Константа коеф. розширення",
                               u"Const. of expand koeff."};
constexpr Text kOrificeExpansion{u"КТР материала СУ ", u"КТР матерiалу ЗП", u"КTE material of DC"};
constexpr Text kForPipeExpansion{u" для КТР материала трубы", u" для КТР матерiалу труби", u" for КTE material of pipe"};
constexpr Text kForOrificeExpansion{u" для КТР материала СУ", u" для КТР матерiалу ЗП", u" for КTE material of DC"};
constexpr Text kCO2{u"Молярная доля СО2, %", u"Молярна доля СО2, %", u"Molar part of СО2, %"};
constexpr Text kN2{u"Молярная доля N2, %", u"Молярна доля N2, %", u"Molar part of N2, %"};
constexpr Text kCH4{u"Молярная доля СH4, %", u"Молярна доля СH4, %", u"Molar part of СH4, %"};
constexpr Text kC2H6{u"Молярная доля C2H6, %", u"Молярна доля C2H6, %", u"Molar part of C2H6, %"};
constexpr Text kC3H8{u"Молярная доля C3H8, %", u"Молярна доля C3H8, %", u"Molar part of C3H8, %"};
constexpr Text kC4H10{u"Молярная доля C4H10, %", u"Молярна доля C4H10, %", u"Molar part of C4H10, %"};
constexpr Text kC5H12{u"Молярная доля C5H12, %", u"Молярна доля C5H12, %", u"Molar part of C5H12, %"};
constexpr Text kH2S{u"Молярная доля H2S, %", u"Молярна доля H2S, %", u"Molar part of H2S, %"};
constexpr Text kTubeType{u"Тип ОНТ", u"Тип ОНТ", u"APT type"};
constexpr Text kSondeWidth{u"Ширина зонда в свету, мм", u"Ширина зонду у свiтлi, мм", u"Sonde width in light, mm "};
constexpr Text kModel{u"Модель", u"Модель", u"Модель"};
constexpr Text kPulses{u"Колич. импульсов сч. на 1м3", u"Кiлькiсть iмпульсiв на 1м3", u"Number of count. pulses/1m3"};
constexpr Text kCompressibility{u"Коэффициент сжимаемости", u"Коефіцієнт стислості", u"Compressibility koeff."};
constexpr Text kStopFlow{u"Расход, при кот. сч. остан., м3/час.", u"Витрата, при якiй. лiч. зупин., м3/г.",
                         u"Flow rate of counter stop ,m3/h."};
constexpr Text kQmin{u"Мин. расх. при р.у.(Qmin), м3/час.", u"Мін. витр. при р.у.(Qmin), м3/г.",
                     u"Min. flow rate at w.c.(Qmin),m3/h."};
constexpr Text kQmax{u"ВПИ расх. при р.у.(Qmax), м3/час.", u"ВМВ витр. при р.у.(Qmax), м3/г.",
                     u"HLM flow rate at w.c.(Qmax),m3/h."};
constexpr Text kPressureLow{u"НПИ давления, ", u"НМВ тиску, ", u"LLM of pressure, "};
constexpr Text kPressureHigh{u"ВПИ давления, ", u"ВМВ тиску, ", u"HLM of pressure, "};
constexpr Text kTempLow{u"НПИ температуры, ", u"НМВ температури, ", u"LLM of temperat, "};
constexpr Text kTempHigh{u"ВПИ температуры, ", u"ВМВ температури, ", u"HLM of temperat., "};
constexpr Text kDpLow{u"НПИ перепада, ", u"НМВ перепаду, ", u"LLM of DP, "};
constexpr Text kDpHigh{u"ВПИ перепада, ", u"ВМВ перепаду, ", u"HLM of DP, "};
constexpr Text kDpSwitch{u"Порог перекл. DP", u"Порiг перекл. DP", u"Thresh. sw.of DP"};
constexpr Text kControlInterval{u"Межконтр. интервал, год", u"Мiжконтр. iнтервал, рiк",
                                u"Interval between controls, year"};
constexpr Text kEdgeRadius{u"R закругл. кромки, мм", u"R закругл. кромки, мм", u"R of orif. edge, mm"};
constexpr Text kHigherHeat{u"Уд. Тсг. высшая, МДж/м3", u"Пит. Тсг. вища, МДж/м3", u"Spec. heat of combus.high, MJ/m3"};
constexpr Text kHeat{u"Уд. теплота сгорания, МДж/м3", u"Пит. теплота горіння, МДж/м3", u"Spec. heat of combus., MJ/m3"};

// Model texts of the averaging pitot tubes by the integer part of HighCell.
constexpr const char *kAnnubarModels[] = {"10", "15", "16", "25", "26", "35", "36", "45", "46"};
// The position in the list is the model number, so entries must keep their places: 3 is "25" for
// an Annubar and "26" for an Itabar.
constexpr const char *kItabarModels[] = {"15", "20", "25", "26", "36", "65", "66", "100"};

// -1 for a text whose number no int holds: neither the flag 0 nor any model.
int integerPart(const QString &text)
{
    QString number = text.trimmed();
    return truncatedTo<int>(number.replace(format::decimalSeparator(), QLatin1Char('.')).toDouble()).value_or(-1);
}

// A value followed by the power of ten it is shown in; a value not read stays alone.
QString scaled(const QString &text, const char *suffix)
{
    // Without this test an unread value would print as "-e-4".
    return text == HeaderTexts::kNotRead ? text : text.trimmed() + QLatin1StringView(suffix);
}

// Gathers the rows in print order. Values are trimmed because the printf formats pad them to a
// width ("  0.6800" becomes "0.6800"); captions keep their spaces, since units and symbols are
// joined to them.
class RowWriter {
  public:
    explicit RowWriter(UiLanguage language) : language_(language) {}

    QString text(const Text &caption) const { return inLanguage(caption, language_); }
    void add(const QString &field1, const QString &value1, const QString &field2 = {}, const QString &value2 = {})
    {
        rows_.append({field1, value1.trimmed(), field2, value2.trimmed()});
    }
    // Callable on an rvalue only: the list is moved out, and the writer is finished with after
    // that.
    QList<HeaderRow> rows() && { return std::move(rows_); }

  private:
    UiLanguage language_;
    QList<HeaderRow> rows_;
};

QString contractHourText(const PipeContext &c)
{
    // An invalid time prints as midnight. The first five characters leave the seconds out of a
    // time written as hh:mm:ss.
    return format::longTimeText(c.ContractHour.isValid() ? c.ContractHour : QTime(0, 0)).left(5);
}

// For a pitot tube the LowCell and HighCell columns do not hold an edge radius and an interval, as
// they do in addFlowRows: LowCell is the flag that tells the two makes apart, 0 for an Itabar, and
// HighCell is the model number.
void addTubeType(RowWriter &w, const HeaderTexts &h)
{
    const bool annubar = integerPart(h.LowCellText) != 0;
    const QString type = annubar ? QStringLiteral("ANNUBAR") : QStringLiteral("ITABAR");
    const int model = integerPart(h.HighCellText);
    const auto modelText = [&](const auto &models) {
        // A number outside the list, the -1 of integerPart included, shows the name of the tube
        // type in place of a model.
        return model >= 0 && model < static_cast<int>(std::size(models)) ? QString::fromLatin1(models[model]) : type;
    };
    // The two lists differ in length, so modelText is a generic lambda and is called once for each
    // array type, which lets std::size give the right bound.
    w.add(w.text(kTubeType), type, w.text(annubar ? kSondeWidth : kModel),
          annubar ? modelText(kAnnubarModels) : modelText(kItabarModels));
}

// Writes three rows, one for each coefficient, with the pipe on the left and the orifice on the
// right. The suffixes belong to the factors 1e6, 1e9 and 1e12 that readStat applies: a stored
// 0.0000111 arrives as 11.100 and prints as 11.100e-6. Changing a factor there means changing the
// suffix here.
void addCoefficients(RowWriter &w, const PipeContext &c, const HeaderTexts &h)
{
    const bool plain = c.EquivRoughnessBoard || c.DeviceFamily == FamilyCode::Cosvari;
    static constexpr const char *kPlain[] = {"a0", "a1", "a2"};
    static constexpr const char *kScaled[] = {"Ae", "Be", "Ce"};
    static constexpr const char *kSuffix[] = {"e-6", "e-9", "e-12"};
    for (std::size_t k = 0; k < 3; ++k) {
        const QString symbol = QLatin1StringView(plain ? kPlain[k] : kScaled[k]);
        const auto value = [&](const QString &text) { return plain ? text : scaled(text, kSuffix[k]); };
        w.add(symbol + w.text(kForPipeExpansion), value(h.PipeCoefTexts[k]), symbol + w.text(kForOrificeExpansion),
              value(h.OrificeCoefTexts[k]));
    }
}

// The mass form has no use for the header texts: the context alone supplies its two rows.
void addMassRows(RowWriter &w, const PipeContext &c)
{
    w.add(w.text(kSubstance), w.text(kCondensate));
    w.add(w.text(kContractHourMass), contractHourText(c), w.text(kMassMeter));
}

// The order of the blocks is the order on the printed page. The density and pressure rows are
// written for each pipe that comes here; the others depend on the conditions below, and several of
// them can hold for the same pipe.
void addFlowRows(RowWriter &w, const ViewerState &state)
{
    const PipeContext &c = state.context;
    const HeaderTexts &h = state.reports.header;
    // The rules below compare the number behind the family, so the values of FamilyCode matter
    // here and not only its names.
    const int family = static_cast<int>(c.DeviceFamily);
    const bool tarvenix = family <= 1;
    // Inputs 3 and 4 have gone to addMassRows already; any other value that is not 0 or 1 gets the
    // density and pressure rows and, where it applies, the heat row.
    const bool volumeInput = c.DensityInput == 0 || c.DensityInput == 1;
    // The kind is recognised by its text, cut to 16 characters as readPressureKind stores it for
    // the families whose kind comes from ident.
    const bool gauge = c.PressureKindText == state.texts.TxtGauge.left(16);

    w.add(w.text(kDensity), h.DensityText, w.text(kContractHour), contractHourText(c));
    w.add(w.text(kPressureType), c.PressureKindText, gauge ? w.text(kAtmPressure) : QString(),
          gauge ? h.AtmPressureText : QString());

    // Kind 0 has an orifice and kind 2 a pitot tube; both need the geometry of the pipe. Kind 1,
    // the counter, has its own block further down.
    if (volumeInput && (c.MeterKind == 0 || c.MeterKind == 2)) {
        if (c.MeterKind == 0)
            w.add(w.text(kTapType), h.TapTypeText, w.text(kCutoff), h.CutoffText);
        else
            w.add({}, {}, w.text(kCutoff), h.CutoffText);
        w.add(w.text(c.EquivRoughnessBoard ? kEquivRoughness : kRoughness), h.RoughnessText, w.text(kViscosity),
              h.ViscosityText);
        w.add(w.text(kPipeDiameter), h.PipeDiameterText, w.text(c.MeterKind == 2 ? kPitotCalibration : kOrificeDiameter),
              h.OrificeDiameterText);
        // One expansion value for each material is printed for families 2 and 3 only. That fits
        // the "e-4" suffix, because readStat multiplies by 10000 from family 2 upwards: a stored
        // 0.0000111 becomes 0.1110 and prints as 0.1110e-4.
        const bool expansion = c.CalcMethod == 0 && (family == 2 || (family == 3 && c.DataVersion > 30));
        if (expansion)
            w.add(w.text(kPipeExpansion), scaled(h.PipeExpansionText, "e-4"),
                  w.text(c.MeterKind == 2 ? kPitotExpansion : kOrificeExpansion),
                  scaled(h.OrificeExpansionText, "e-4"));
        else
            addCoefficients(w, c, h);
    }
    // With condensate readStat takes the CO2 column for the viscosity and leaves CO2Text unread,
    // so these rows would have no value to show.
    if (volumeInput && !c.Condensate) {
        w.add(w.text(kCO2), h.CO2Text, w.text(kN2), h.N2Text);
        if (c.MeterKind == 2)
            addTubeType(w, h);
        if (c.CalcAlgorithm == 7) {
            w.add(w.text(kCO2), h.CO2Text, w.text(kN2), h.N2Text);
            // CompositionTexts follows the column order of kComposition in readStat: methane,
            // ethane, propane, butane, pentane, hydrogen sulphide.
            w.add(w.text(kCH4), h.CompositionTexts[0], w.text(kC2H6), h.CompositionTexts[1]);
            w.add(w.text(kC3H8), h.CompositionTexts[2], w.text(kC4H10), h.CompositionTexts[3]);
            w.add(w.text(kC5H12), h.CompositionTexts[4], w.text(kH2S), h.CompositionTexts[5]);
        }
    }
    if (volumeInput && c.MeterKind == 1) {
        // Below version 37 the right half shows the compressibility; from 37 on it shows the flow
        // at which the counter stops, and a second row gives the flow limits.
        const bool older = c.DataVersion < 37;
        w.add(w.text(kPulses), c.MeterCalibText, w.text(older ? kCompressibility : kStopFlow),
              older ? h.CompressibilityText : h.CounterMaxFlowText);
        // For a counter the context's VerxDpText, named after a pressure drop, is printed as the
        // upper flow limit.
        if (!older)
            w.add(w.text(kQmin), c.MinRSchText, w.text(kQmax), c.VerxDpText);
    }
    // Version 25 is also where readLimits starts to read the lower pressure limit and the
    // temperature limits; the two conditions belong together.
    if (volumeInput && c.DataVersion >= 25) {
        w.add(w.text(kPressureLow) + c.PressureUnitText, h.PressureLowText, w.text(kPressureHigh) + c.PressureUnitText,
              h.PressureHighText);
        w.add(w.text(kTempLow) + c.TempUnitText, h.TempLowText, w.text(kTempHigh) + c.TempUnitText, h.TempHighText);
        if (c.DpFlowmeter) {
            // A switching threshold other than 0 takes the place of the upper limit, so the row
            // shows one or the other. The number is tested, not the text, because the text of a
            // zero is "0.00".
            const bool dpSwitch = tarvenix && h.DpSwitchValue != 0;
            // MeterCalibText serves two captions: the lower limit of the drop here, the pulses per
            // cubic metre for a counter above.
            w.add(w.text(kDpLow) + c.DpUnitText, c.MeterCalibText,
                  dpSwitch ? w.text(kDpSwitch) : w.text(kDpHigh) + c.DpUnitText,
                  dpSwitch ? h.DpSwitchText : h.DpHighText);
            if (tarvenix && c.Gost8563Mode)
                w.add(state.texts.TxtIntervalYears, h.HighCellText, state.texts.TxtEdgeRadius, h.LowCellText);
            // Elements 1 and 0 come from the HighCell and LowCell columns, the same ones that the
            // row above takes from HighCellText and LowCellText; only the number of decimals
            // differs, four here and two there.
            if (c.CalcAlgorithm == 8 || c.CalcAlgorithm == 9)
                w.add(w.text(kControlInterval), h.CompositionTexts[1], w.text(kEdgeRadius), h.CompositionTexts[0]);
        }
    }
    // Both branches print the same text under different captions. readStat fills it under the same
    // pair of conditions, so a change to one must be made to the other.
    if (printsHigherHeat(c))
        w.add(w.text(kHigherHeat), h.HigherHeatText);
    else if (c.CalorificForms)
        w.add(w.text(kHeat), h.HigherHeatText);
}

} // namespace

// Works from the state alone and touches no table, so the rows can be compared without a database.
QList<HeaderRow> headerRows(const ViewerState &state)
{
    RowWriter writer(state.Language);
    if (state.context.DensityInput == 3 || state.context.DensityInput == 4)
        addMassRows(writer, state.context);
    else
        addFlowRows(writer, state);
    return std::move(writer).rows();
}

void HeaderCreate(const ViewerState &state, WorkTables &work)
{
    // The list must stay alive as long as repHead, which refers to its first element.
    const QList<TableRef> made = work.Creat('f');
    const TableRef &repHead = made.front();
    // The rows of the previous pipe go first; otherwise the new ones would be added after them.
    repHead.database.empty(repHead.name);
    tables::Table table = repHead.database.open(repHead.name);
    tables::Transaction transaction(table);
    for (const HeaderRow &row : headerRows(state)) {
        table.append();
        table.field(u"Field1").setString(row.Field1);
        table.field(u"Value1").setString(row.Value1);
        table.field(u"Field2").setString(row.Field2);
        table.field(u"Value2").setString(row.Value2);
        table.post();
    }
    // Comes after the last post, so the rows of one header are committed together.
    transaction.commit();
}

} // namespace qm::viewer
