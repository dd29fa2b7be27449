/*
 * Decides what the lists of static and instantaneous parameters show for a pipe: which name texts
 * to look up, how many rows there are, and each row's name, value, suffix and mark, or that it is
 * hidden. The name filters and row counts come from the pipe's identification; staticParamLine and
 * instantParamLine then build one line from the record's fields and the name found. Both begin
 * with a plainly formatted number, let rules chosen by row index change it, and test for a null
 * field last, so that a missing value overrides what a rule wrote. Nothing is kept between calls.
 */
#include "viewer/views/paramrules.h"

#include "platform/format/printf.h"
#include "platform/numbers/wholenumber.h"
#include "viewer/core/formatting.h"
#include "viewer/core/headertexts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qm::viewer {

namespace {

// mgnov's fields after its key: the most rows the instantaneous view can list.
constexpr int kMgnovRows = 64;

bool inRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

bool isFlowBoard(int board) // 19, 22, 24
{
    return board == 19 || board == 22 || board == 24;
}

bool isEnergyBoard(int board) // 26..29
{
    return inRange(board, 26, 29);
}

// The Lang key of the text tables is one less than the enumerator: value 1 is stored as 0.
int languageCode(UiLanguage language)
{
    return static_cast<int>(language) - 1;
}

int familyOf(const PipeContext &c)
{
    return static_cast<int>(c.DeviceFamily);
}

// A field past the record's end and a null field both read as 0; toldOrMissing later tells the
// null one apart.
double number(const QVariantList &fields, int i)
{
    return i < fields.size() ? fields.at(i).toDouble() : 0.0;
}

QString text(const QVariantList &fields, int i)
{
    return i < fields.size() ? fields.at(i).toString() : QString();
}

QString say(UiLanguage language, const char16_t *ru, const char16_t *uk, const char16_t *en)
{
    return inLanguage(ThreeLanguageText{ru, uk, en}, language);
}

const QString kNotValid = QStringLiteral("Данные не достоверны");

// --- static rows ---------------------------------------------------------------

// Probe sizes by the HighCell code of an averaging pitot tube.
const std::array<const char *, 9> kAnnubarSizes = {"10", "15", "16", "25", "26", "35", "36", "45", "46"};
const std::array<const char *, 8> kItabarSizes = {"15", "20", "25", "26", "36", "65", "66", "100"};

// The code is an index into the table, so the order of the sizes matters: code 3 is "25" for
// ANNUBAR and "26" for ITABAR. A code outside the table gives none.
template <std::size_t N> std::optional<QString> sizeOf(const std::array<const char *, N> &sizes, int code)
{
    if (code < 0 || code >= static_cast<int>(N))
        return std::nullopt;
    return QString::fromLatin1(sizes[static_cast<std::size_t>(code)]);
}

// Decides rows 9 and 10 for meters other than MeterKind 2; they then keep their plain numbers.
bool cellsShown(const PipeContext &c)
{
    return c.CalcAlgorithm >= 7 || c.LowDpChannel;
}

// The pitot-tube cells (rows 9 and 10): the probe kind and its size.
bool pitotCell(const PipeContext &c, int i, const QVariantList &fields, ParamLine &line)
{
    // Field 9 holds the probe kind, and row 10 needs it too, to choose the table its size code
    // indexes.
    const bool annubar = number(fields, 9) != 0;
    if (c.MeterKind != 2)
        return cellsShown(c);
    if (i == 9) {
        line.value = annubar ? QStringLiteral("ANNUBAR") : QStringLiteral("ITABAR");
    } else {
        // -1 lies in neither table, so a code that cannot be converted ends like an unknown one:
        // value_or keeps the number already in the line.
        const int code = truncatedTo<int>(number(fields, 10)).value_or(-1); // no size of either table
        line.value = (annubar ? sizeOf(kAnnubarSizes, code) : sizeOf(kItabarSizes, code)).value_or(line.value);
    }
    return true;
}

// The coefficients of the calculation method 1 (rows 22 to 27): a0/Ae, a1/Be, a2/Ce.
bool coefficient(const ParamPipe &pipe, int i, const QVariantList &fields, ParamLine &line)
{
    const PipeContext &c = pipe.context;
    // Families below 2 keep the row with the name and number it came with, whatever the
    // calculation method.
    if (!pipe.newFamily())
        return true;
    if (c.CalcMethod != 1 || line.name.isEmpty())
        return false;
    // Rows 22 to 24 and 25 to 27 are two triples in the same order: row 26 gives (26 - 22) % 3 =
    // 1, hence the scale 1e9 and the prefix "Be ".
    const int order = (i - 22) % 3; // 0 A, 1 B, 2 C
    static constexpr double kScale[] = {1e6, 1e9, 1e12};
    static constexpr const char *kLegacy[] = {"a0 ", "a1 ", "a2 "};
    static constexpr const char *kPrefix[] = {"Ae ", "Be ", "Ce "};
    static constexpr const char *kMark[] = {"e-6", "e-9", "e-12"};
    // The coefficients are too small for six decimals unscaled: 0.0000025 in row 22 becomes
    // 2.500000, to be read with the mark e-6 where one is set below.
    line.value = format::asprintf("%.6f", number(fields, i) * kScale[order]);
    if (c.EquivRoughnessBoard) {
        line.name = QString::fromLatin1(kLegacy[order]) + line.name;
    } else {
        line.name = QString::fromLatin1(kPrefix[order]) + line.name;
        line.mark = QString::fromLatin1(kMark[order]);
    }
    return true;
}

// The name for the higher heat needs an energy board with bit 0x01 clear and bit 0x20 set: 0x20
// qualifies, 0x21 does not. Failing that, CalorificForms gives the general name, and without it
// the row is hidden.
bool heatOfCombustion(const ParamPipe &pipe, ParamLine &line)
{
    const PipeContext &c = pipe.context;
    const UiLanguage l = pipe.language;
    if (isEnergyBoard(c.BoardModel) && (c.OpStFxp & 0x01) == 0 && (c.OpStFxp & 0x20) != 0)
        line.name = say(l, u"Уд. Тсг. высшая, МДж/м3", u"Пит. Тсг. вища, МДж/м3", u"Spec. heat of combus.high, MJ/m3");
    else if (c.CalorificForms)
        line.name =
            say(l, u"Уд. теплота сгорания, МДж/м3", u"Пит. теплота горіння, МДж/м3", u"Spec. heat of combus., MJ/m3");
    else
        return false;
    return true;
}

// The row rule of static row i; false hides the row.
bool applyStaticRule(const ParamPipe &pipe, int i, const QVariantList &fields, ParamLine &line)
{
    const PipeContext &c = pipe.context;
    const UiLanguage l = pipe.language;
    const double value = number(fields, i);
    switch (i) {
    case 1:
        // With a density input present the stored number is not shown; the word takes its place.
        if (c.DensityInputPresent)
            line.value = QStringLiteral(" autom.");
        return true;
    case 6:
        line.suffix = QStringLiteral(", ") + c.AtmUnitText;
        return true;
    case 7:
        line.suffix = QStringLiteral(", ") + c.DpUnitText;
        return true;
    case 9:
    case 10:
        return pitotCell(c, i, fields, line);
    case 11:
        return c.LowDpChannel;
    case 12:
        line.value = QStringLiteral(" ") + (value != 0 ? say(l, u"фланцев.", u"фланцев.", u"flanged.")
                                                       : say(l, u"угловой", u"кутовий", u"angular"));
        return true;
    case 13:
        line.value = QStringLiteral(" ") + (value != 0 ? pipe.texts.TxtAbsolute : pipe.texts.TxtGauge);
        return true;
    case 14:
        line.value = format::asprintf(c.EquivRoughnessBoard ? "%.5f" : "%.4f", value);
        return true;
    case 15:
        // Families below 2 show the plain number. The others show the row only for method 0,
        // scaled by 10000: 0.000125 becomes 1.250000 with the mark e-4.
        if (!pipe.newFamily())
            return true;
        if (c.CalcMethod != 0)
            return false;
        line.value = format::asprintf("%.6f", value * 10000);
        line.mark = QStringLiteral("e-4");
        return true;
    case 16:
        // Unlike row 15, this row is hidden for families below 2.
        if (!pipe.newFamily())
            return false;
        // The pitot tube is tested before the method, so its whole number is shown under every
        // method.
        if (c.PitotTube) {
            line.value = WholeNumberText(truncatedTo<qint64>(value));
        } else if (c.CalcMethod == 0) {
            line.value = format::asprintf("%8.6f", value * 10000);
            line.mark = QStringLiteral("e-4");
        } else {
            return false;
        }
        return true;
    case 21:
        // The switch is read as a bool; fields.value() gives an invalid variant past the record's
        // end, which reads as off.
        line.value = QStringLiteral(" ") + (fields.value(i).toBool() ? say(l, u"вкл.", u"вмик.", u"turn. on")
                                                                     : say(l, u"выкл.", u"вимкн.", u"turn. off"));
        return true;
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
        return coefficient(pipe, i, fields, line);
    case 28:
        return heatOfCombustion(pipe, line);
    default:
        return true;
    }
}

// --- instantaneous rows --------------------------------------------------------

// The name rules of FillInstantList, in their order; an empty name hides the row.
void applyInstantNameRules(const ParamPipe &pipe, int i, QString &name)
{
    const PipeContext &c = pipe.context;
    const UiLanguage l = pipe.language;
    const int v = c.DataVersion;
    const bool mirelda = pipe.mireldaFamily();
    const bool energyBoard = isEnergyBoard(c.BoardModel);
    // Version 37 on these boards follows its own rules: row 12 treats it like 38 and later, while
    // rows 47 and 51 exclude it from what other boards of version 37 get.
    const bool board37 = v == 37 && (c.BoardModel == 21 || energyBoard); // 37 on boards 21, 26..29
    const QString textA = say(l, u"Длит. работы в сост., когда P или dP < НПИ с начала текущих суток",
                              u"Тривалість роботи, коли P або dP < НМВ з початку поточної доби",
                              u"Operation duration, if P or dP < LLM from the day begining");
    const QString textB = say(l, u"Длит. работы в сост., когда расход был ниже миним. с начала текущих суток",
                              u"Тривалість роботи, коли витрата була нижче мінім. з початку поточної доби",
                              u"Operation duration, if flow was < LLM from the day begining");
    // A flowmeter working by differential pressure gets the wording about P or dP under the limit,
    // other meters the one about flow under the minimum. Rows 48 and 51 share the choice.
    const QString lowFlow = c.DpFlowmeter ? textA : textB;

    if (mirelda && v >= 38) {
        if (i == 9)
            name = say(l, u"Основной объем с начала текущих суток", u"Основний об\"єм з початку поточної доби",
                       u"Main volume from the day begining");
        else if (i == 10)
            name = say(l, u"Основной объем за предыдущие сутки", u"Основний об\"єм за попередню добу",
                       u"Main volume for the previous day");
        else if (i == 11)
            name = say(l, u"Суммарный объем с начала наблюдений", u"Сумарний об\"єм з початку спостереджень",
                       u"Aggregate volume from the begining of measurement");
    }
    if (i == 12 && !c.DpFlowmeter && mirelda && (v >= 38 || board37))
        name = say(l, u"Показания счетчика", u"Показання лічильника", u"Indications of counter");
    // The condition matches the one under which applyInstantValueRules formats row 13, so a change
    // here belongs there as well.
    if (i == 13 && !c.DpFlowmeter && c.B153Bit2Flag)
        name = say(l, u"Скорость потока", u"Швидкiсть потоку", u"Flow rate");
    if (i == 47 && mirelda) {
        // The name about constants needs NakEnabled and either versions 30 to 36 with B163Bit7Flag
        // or version 37 outside board37. Version 37 on board 26 therefore gets the common alarm
        // duration.
        if (c.NakEnabled && ((inRange(v, 30, 36) && c.B163Bit7Flag) || (v == 37 && !board37)))
            name = say(l, u"Длительность постановки на несанкц. константы с начала текущих суток",
                       u"Тривалість постановки на несанкц. константи з початку поточної доби",
                       u"Unauthor. constants presence duration from the day begining");
        else
            name = say(l, u"Общая длительность аварийных ситуаций с начала текущих суток",
                       u"Загальна тривалість авар. ситуацiй з початку поточної доби",
                       u"Common AS duration from the day begining");
    }
    // The clearing rules below leave this name alone: version 37 is within their 25 to 37, and
    // B163ModeFlag is set.
    if (i == 48 && mirelda && board37 && c.B163ModeFlag)
        name = lowFlow;
    if (i == 51 && mirelda && v >= 36 && !board37 && c.NakEnabled)
        name = lowFlow;
    // The name lasts for versions 36 and 37; from 38 on the clearing rule below empties row 50
    // again.
    if (i == 50 && mirelda && v >= 36 && c.NakEnabled)
        name = say(l, u"Длительность отключения питания за текущие сутки",
                   u"Тривалість отключення живлення за поточну добу", u"Duration of a power cut from the day begining");
    // This rule does not look at the family: outside versions 25 to 35 row 52 is hidden for all,
    // and inside them the table's name stays unless B163Bit7Flag replaces it.
    if (i == 52) {
        if (v < 25 || v > 35)
            name.clear();
        else if (c.B163Bit7Flag)
            name = say(l, u"Длительность постановки на несанкц. константы за прошлые сутки",
                       u"Тривалість постановки на несанкц. константи за минулу добу",
                       u"Unauthor. constants presence duration for previous day");
    }
    if ((i == 48 || i == 49 || i == 50 || i == 52) && mirelda && (v < 25 || v >= 38))
        name.clear();
    // Row 54 can be named again by the energy table further down, which is applied last.
    if ((i == 53 || i == 54) && v >= 36 && !pipe.isQ())
        name.clear();
    // On energy boards without B163ModeFlag this removes rows 45 to 53 altogether, including names
    // given above, so it has to come after those rules.
    if (inRange(i, 45, 53) && mirelda && energyBoard && !c.B163ModeFlag)
        name.clear();
    if (!energyBoard || !inRange(i, 54, 59))
        return;
    // The energy rows of boards 26..29: named by the device's energy options or hidden;
    // some only when the device also counts energy under alarm situations.
    struct EnergyName {
        int row;
        bool underAlarms;
        ThreeLanguageText text;
    };
    // The entries are reached by i - 54, not searched by row, so they must stay in row order
    // without gaps: row 57 takes index 3.
    static constexpr EnergyName kEnergyNames[] = {
        {54,
         true,
         {u"Энергия с начала суток при  наличии авар. ситуаций, МДж",
          u"Енергiя з початку доби за наявностi авар. ситуацiй, МДж", u"Current day energy calculated with AS, MJ"}},
        {55, false, {u"Энергия с начала суток, МДж", u"Енергiя з початку доби, МДж", u"Energy from day beginning, Mj"}},
        {56, false, {u"Энергия за прошлые сутки, МДж", u"Енергiя за минулу добу, МДж", u"Energy for yesterday, Mj"}},
        {57,
         true,
         {u"Энергия за прошлые сутки при наличии авар. ситуаций, МДж",
          u"Енергiя за минулу добу за наявностi авар. ситуацiй, МДж", u"Yesterday energy calculated with AS,MJ"}},
        {58,
         false,
         {u"Энергия с начала часа, МДж", u"Енергiя з початку години, МДж", u"Energy from the beginning of hour, Mj"}},
        {59, false, {u"Энергия за прошлый час, МДж", u"Енергiя за минулу годину, МДж", u"Energy in the last hour, Mj"}},
    };
    const EnergyName &energyName = kEnergyNames[i - 54];
    // Rows 54 and 57 need both flags, the other four only Cmd8b96Bit1. The result replaces the
    // text table's name in either case.
    const bool named = c.Cmd8b96Bit1 && (!energyName.underAlarms || c.B163ModeFlag);
    name = named ? inLanguage(energyName.text, l) : QString();
}

// A value the row holds none of, as no device told it: said so, not a 0 in its place.
void toldOrMissing(const QVariantList &fields, int i, ParamLine &line)
{
    // Only a null field counts as not told; a field past the end keeps the 0 that number() gave.
    // The mark goes too, since a unit or exponent beside the notice would mean nothing.
    if (i < fields.size() && fields.at(i).isNull()) {
        line.value = HeaderTexts::kNotRead;
        line.mark.clear();
    }
}

QString validOr(double value, const char *format)
{
    // Exactly -1 marks an invalid value; everything else is printed, other negative numbers
    // included.
    return value == -1 ? kNotValid : format::asprintf(format, value);
}

// A Tarvenix's differential pressure and pressure in the units its identification
// gives, as the other families' rows name theirs; the text table's names carry none.
void applyTarvenixUnits(const PipeContext &c, int i, ParamLine &line)
{
    if (i == 1)
        line.name += QStringLiteral(", ") + c.DpUnitText;
    else if (i == 3)
        line.name += QStringLiteral(", ") + c.PressureUnitText;
}

// The value rules of families 2 and above.
void applyInstantValueRules(const ParamPipe &pipe, int i, const QVariantList &fields, int densityKey, ParamLine &line)
{
    const PipeContext &c = pipe.context;
    const LangTexts &t = pipe.texts;
    const bool mirelda = pipe.mireldaFamily();
    const double value = number(fields, i);
    switch (i) {
    case 1:
        if (densityKey != 2 && c.MeterKind != 1)
            line.name += QStringLiteral(", ") + c.DpUnitText;
        break;
    case 3:
        // The name is rebuilt from the language texts and the pipe's pressure kind and unit; the
        // text table's name only keeps the row from being hidden earlier.
        line.name = t.TxtMeasure + QStringLiteral(" ") + c.PressureKindText + QStringLiteral(" ") + t.TxtPressAbbr +
                    QStringLiteral(",") + c.PressureUnitText;
        break;
    case 8:
        // This mark lies far from its value in the record, as does that of row 25, unlike the
        // marks of the first rows, which follow their value.
        line.mark = text(fields, 62); // PQ
        break;
    case 12:
        // The reading is split over two fields: row 12 carries the low part and field 30 the high
        // part.
        if (mirelda)
            line.value = counterReadingText(c, value, number(fields, 30));
        break;
    case 13:
        if (!c.DpFlowmeter && c.B153Bit2Flag)
            line.value = validOr(value, "%.4f");
        break;
    case 25:
        line.mark = text(fields, 63); // PR
        break;
    case 29:
        if (mirelda) {
            // Seven decimals would lose most of so small a number: 0.0000012 is shown as 1.2000000
            // with the mark e-6.
            line.value = format::asprintf("%.7f", value * 1e6);
            line.mark = QStringLiteral("e-6");
        }
        break;
    case 32:
    case 34: {
        // Row 32 uses the general format for algorithms above 2, row 34 for 0 and 2. The others
        // keep the number as FormatByMagnitude wrote it.
        const bool general = i == 32 ? c.CalcAlgorithm > 2 : (c.CalcAlgorithm == 0 || c.CalcAlgorithm == 2);
        if (mirelda && general)
            line.value = format::asprintf("%.8g", value).toLower();
        break;
    }
    case 35:
        line.name += QStringLiteral(", ") + c.PressureUnitText;
        break;
    case 47:
    case 48:
    case 49:
    case 52:
    case 53:
        // These rows are durations in seconds, shown as a time of hours, minutes and seconds.
        if (mirelda)
            line.value = SecondsToHms(value);
        break;
    case 55:
    case 56:
        line.value = validOr(value, "%.2f");
        break;
    default:
        break;
    }
}

} // namespace

// --- filters -----------------------------------------------------------------------

QString NameFilter::text() const
{
    // Gives text such as "TypeTV=2 and Kondens=True and Lang=0"; strings are put in single quotes,
    // and a filter without terms gives an empty text.
    QStringList parts;
    for (const FilterCondition &term : terms) {
        QString value = term.value.toString();
        if (term.value.typeId() == QMetaType::QString)
            value = QStringLiteral("'") + value + QStringLiteral("'");
        else if (term.value.typeId() == QMetaType::Bool) // as CondensateText writes it
            value = term.value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        parts.append(term.field + QStringLiteral("=") + value);
    }
    return parts.join(QStringLiteral(" and "));
}

SqlFilter NameFilter::sql() const
{
    // Carries the same terms in the same order as text(), so both describe one selection; a new
    // value type may need handling in both.
    SqlFilter filter;
    for (const FilterCondition &term : terms) {
        // Kondens is a logical field: it is bound as 0 or 1.
        const QVariant value =
            term.value.typeId() == QMetaType::Bool ? QVariant(term.value.toBool() ? 1 : 0) : term.value;
        filter.where(term.field, Comparison::Equal, value);
    }
    return filter;
}

bool ParamPipe::isQ() const
{
    // A run outside IsQByRun, a negative one included, counts as not Q instead of being read out
    // of bounds.
    return run >= 0 && run < static_cast<int>(context.IsQByRun.size()) && context.IsQByRun[std::size_t(run)];
}

bool ParamPipe::newFamily() const
{
    return familyOf(context) >= 2;
}

bool ParamPipe::mireldaFamily() const
{
    return context.DeviceFamily == FamilyCode::MireldaProtocol;
}

namespace {

FilterCondition term(const char *field, const QVariant &value)
{
    return {QString::fromLatin1(field), Comparison::Equal, value};
}

// Kondens as the filter text writes it ("True"/"False") and as the query binds it.
QVariant condensateValue(const PipeContext &c)
{
    return QVariant(c.Condensate);
}

} // namespace

// The cases go from the most special to the general and the first match decides, so their order is
// part of the rule.
NameFilter staticNameFilter(const ParamPipe &pipe)
{
    const PipeContext &c = pipe.context;
    const int lang = languageCode(pipe.language);
    if ((c.DeviceFamily == FamilyCode::Tarvenix || c.DeviceFamily == FamilyCode::TarvenixCalc) && c.Gost8563Mode)
        return {{term("Identity", QStringLiteral("TV_G8563")), term("Lang", lang)}};
    // A positive MeterKind needs no other key than the language; the two filters below are
    // therefore reached only with MeterKind 0 or less.
    if (c.MeterKind > 0)
        return {{term("SCH", c.MeterKind), term("Lang", lang)}};
    // Algorithms 7 to 9 have texts by Algoritm and are not told apart by Kondens; the general
    // filter does the reverse.
    if (inRange(c.CalcAlgorithm, 7, 9))
        return {{term("TypeTV", familyOf(c)), term("Rasch", c.CalcMethod), term("Algoritm", c.CalcAlgorithm),
                 term("SCH", c.MeterKind), term("Lang", lang)}};
    return {{term("TypeTV", familyOf(c)), term("Rasch", c.CalcMethod), term("SCH", c.MeterKind),
             term("Kondens", condensateValue(c)), term("Lang", lang)}};
}

// Maps the algorithm to the code its texts are stored under, as several algorithms share one set.
// Later tests override earlier ones: algorithm 5 first gives 1, then 4 with version 38 on board
// 22; B65Flag leaves that alone on a flow board, but DirectReverseMode turns it into 9.
int instantAlgorithmCode(const PipeContext &c)
{
    int code = c.CalcAlgorithm;
    switch (c.CalcAlgorithm) {
    case 2:
        code = 0;
        break;
    case 3:
    case 5:
        code = 1;
        break;
    case 4:
    case 9:
        code = 6;
        break;
    case 8:
        code = 5;
        break;
    default:
        break;
    }
    if (c.CalcAlgorithm == 5 && c.DataVersion > 36 && isFlowBoard(c.BoardModel))
        code = 4;
    if (c.B65Flag && !isFlowBoard(c.BoardModel))
        code = 8;
    if (c.DirectReverseMode)
        code = 9;
    return code;
}

int instantDensityKey(const ParamPipe &pipe)
{
    // A Q run has texts of its own, keyed 10 higher: density input 1 becomes 11.
    return pipe.context.DensityInput + (pipe.isQ() ? 10 : 0);
}

NameFilter instantNameFilter(const ParamPipe &pipe)
{
    const PipeContext &c = pipe.context;
    // IsBrastow replaces the family code, so these pipes match rows stored under TypeTV -1.
    const int family = c.IsBrastow ? -1 : familyOf(c);
    const int lang = languageCode(pipe.language);
    // A pitot tube's texts do not depend on density input, algorithm or condensate, so those keys
    // are left out.
    if (c.PitotTube)
        return {{term("TypeTV", family), term("SCH", c.MeterKind), term("Lang", lang)}};
    NameFilter filter{{term("TypeTV", family), term("VvPlotn", instantDensityKey(pipe)),
                       term("Algoritm", instantAlgorithmCode(c)), term("SCH", c.MeterKind),
                       term("Kondens", condensateValue(c)), term("Lang", lang)}};
    // Index 2 is the Algoritm term: condensate texts are not divided by algorithm. Moving the
    // terms above means changing this index.
    if (c.Condensate)
        filter.terms.removeAt(2);
    return filter;
}

int instantRowCount(const ParamPipe &pipe, int textTableFields)
{
    const PipeContext &c = pipe.context;
    const int f = textTableFields;
    // For families from 2 up and versions from 25, each matching test replaces the count before
    // it. With 70 fields the count starts at 47; NakEnabled makes it 57, version 37 on board 21
    // makes it 51, B153Bit1Flag makes it 62, and a Q run ends at 59 whatever came before.
    int n = 0;
    if (!pipe.newFamily()) {
        n = 11;
    } else if (c.DataVersion < 25) {
        n = f - 25;
    } else {
        n = f - 23;
        if (c.NakEnabled || c.IsDelvane)
            n = f - 13;
        if (c.DataVersion == 37 && c.BoardModel == 21)
            n = f - 19;
        if (c.DataVersion >= 37 && c.B153Bit1Flag)
            n = f - 8;
        if (pipe.isQ())
            n = f - 11;
    }
    // A text table with few fields would give a negative count: 20 fields under version 24 give
    // -5, which becomes 0.
    return std::clamp(n, 0, kMgnovRows);
}

int staticRowCount(int statFields)
{
    // Three fields of the record are not rows; a record with fewer than that gives no rows instead
    // of a negative count.
    return std::max(0, statFields - 3);
}

std::optional<ParamLine> staticParamLine(const ParamPipe &pipe, int i, const QVariantList &fields, const QString &name)
{
    ParamLine line;
    line.name = name;
    // Row 28 shows the field after Dat; the switch of row 21 is no number.
    const int field = i == 28 ? 29 : i;
    if (i != 21)
        line.value = FormatByMagnitude(number(fields, field));
    // The name is tested after the rule, because heatOfCombustion may supply one for row 28 where
    // the table had none.
    if (!applyStaticRule(pipe, i, fields, line) || line.name.isEmpty())
        return std::nullopt;
    // The test uses the field actually shown, so row 28 is judged by field 29. Coming last, it
    // also replaces words a rule derived from a null read as 0.
    toldOrMissing(fields, field, line);
    return line;
}

std::optional<ParamLine> instantParamLine(const ParamPipe &pipe, int i, const QVariantList &fields, const QString &name,
                                          int densityKey)
{
    const PipeContext &c = pipe.context;
    // Fields 2, 4 and 6 are the marks of rows 1, 3 and 5, taken below through i + 1, and so are no
    // rows themselves.
    if (i == 2 || i == 4 || i == 6)
        return std::nullopt;
    if ((i == 36 || i == 37) && !(c.BoardModel == 5 || c.BoardModel == 19 || c.MonthArchiveAvailable))
        return std::nullopt;
    ParamLine line;
    line.suffix.clear();
    line.mark = i < 6 ? text(fields, i + 1) : QStringLiteral(" ");
    line.value = FormatByMagnitude(number(fields, i));
    line.name = name;
    // The name must be settled before the value rules run: they append units to it, and a hidden
    // row needs no value.
    applyInstantNameRules(pipe, i, line.name);
    if (line.name.isEmpty())
        return std::nullopt;
    if (pipe.newFamily())
        applyInstantValueRules(pipe, i, fields, densityKey, line);
    else
        applyTarvenixUnits(c, i, line);
    toldOrMissing(fields, i, line);
    return line;
}

QString counterReadingText(const PipeContext &c, double low, double high)
{
    // A counter's modulus and decimals follow its pulses per m3 (the identification
    // sets them); other meters keep four digits of the high part and two decimals.
    const bool counter = c.MeterKind == 1 && c.MeterReadingModulus > 0;
    const qint64 modulus = counter ? c.MeterReadingModulus : 10000;
    // Two decimals are used unless a true counter without B153Bit2Flag brings its own number;
    // toInt() makes that 0 when the text is no number.
    const int decimals = c.B153Bit2Flag || !counter ? 2 : c.MeterDigitsText.toInt();
    const std::optional<qint64> whole = truncatedTo<qint64>(high);
    // Without its high part the low part would pass for the whole reading.
    if (!whole)
        return kMissingValue;
    // The high part counts units of 10000 and wraps at the modulus: high 12345 with modulus 10000
    // leaves 2345, and with low 678.9 the reading is 23450678.90.
    qint64 highPart = *whole % modulus;
    // The low part carries the sign of the whole reading: low -5.5 with high 3 must give -30005.5,
    // where adding the parts unchanged would give 29994.5.
    if (low < 0)
        highPart = -highPart;
    return format::asprintf("%.*f", decimals, low + static_cast<double>(highPart) * 10000);
}

} // namespace qm::viewer
