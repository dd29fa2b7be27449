/*
 * Turns one gas analysis into what the analysis views show: derived values, list cells, column
 * captions and status texts. DeriveChromValues works on a copy of the record in a fixed order:
 * methane takes up the rest to 100 if asked, volume fractions are worked out, heat values change
 * unit, and computed values go in last. ChromValueCells and ChromValueCaptions run over the same
 * twenty positions, so a cell and its caption match by index alone. The status functions stand
 * apart and turn status numbers into hexadecimal or words. Nothing is kept between calls.
 */
#include "viewer/views/chromanalysis.h"

#include "common/language.h"
#include "platform/format/printf.h"

#include <cmath>
#include <cstddef>

namespace qm::viewer {

namespace {

// One component of PV1 .. PV11: compressibility, relative density, the higher and
// the lower calorific value in kcal/m3 and in MJ/m3.
struct Component {
    double z;
    double relativeDensity;
    // Heat is stored in both units so that a computed value is read in the unit shown and needs no
    // conversion afterwards.
    double higherKcal, higherMj;
    double lowerKcal, lowerMj;
};

// A component's index here is also its index in ChromValues; kMethane, kPentanes and kFormulas
// rely on this order.
constexpr std::array<Component, kChromComponents> kComponents{{
    {0.919, 2.976, 41710, 174.62, 38540, 161.36},  // hexane and higher
    {0.9834, 1.549, 22450, 93.98, 20670, 86.53},   // propane
    {0.971, 2.068, 29440, 123.25, 27180, 113.81},  // isobutane
    {0.9682, 2.071, 29550, 123.72, 27290, 114.27}, // n-butane
    {0.945, 2.637, 37180, 155.65, 34400, 144.02},  // neopentane
    {0.953, 2.637, 37180, 155.65, 34400, 144.02},  // isopentane
    {0.945, 2.637, 37180, 155.65, 34400, 144.02},  // n-pentane
    {0.9997, 0.967, 0, 0, 0, 0},                   // nitrogen
    {0.9981, 0.5546, 8860, 37.1, 7980, 33.41},     // methane
    {0.9947, 1.528, 0, 0, 0, 0},                   // carbon dioxide
    {0.992, 1.046, 15620, 65.38, 14300, 59.85},    // ethane
}};

constexpr double kKcalPerMj = 238.8459;
// Density of air at standard conditions, kg/m3: relative density to density.
constexpr double kAirDensity = 1.20445;

// Zero-based indexes of the values the rules touch.
constexpr std::size_t kMethane = 8, kHigherHeat = 11, kDensity = 12, kWobbe = 13, kSum = 15, kLowerHeat = 18,
                      kRelativeDensity = 19;
constexpr std::size_t kPentanes[] = {4, 5, 6};

double valueOf(const std::optional<double> &value)
{
    return value.value_or(0.0);
}

// Entry i belongs to component i + 1, because the first component has a caption in words. The
// fixed width leaves room for the terminating zero that QString::fromUtf16 needs.
constexpr char16_t kFormulas[kChromComponents - 1][16] = {
    u"С3Н8, ", u"i-С4Н10, ", u"n-С4Н10, ", u"neo-С5Н12, ", u"i-С5Н12, ",
    u"n-С5Н12, ", u"N2, ",      u"СН4, ",      u"СO2, ",       u"С2Н6, ",
};

constexpr ThreeLanguageText kWobbeNumber{u"Число Воббе(", u"Число Воббе(", u"Vobbe number("};
constexpr ThreeLanguageText kWobbeWord{u" Воббе", u" Воббе", u" Vobbe"};
constexpr ThreeLanguageText kTempAbbr{u"темп.", u"темп.", u"temp."};
constexpr ThreeLanguageText kPressAbbr{u"давл.", u"тиск", u"press."};
constexpr ThreeLanguageText kChromatographStatus{u"Статус хроматографа", u"Статус хроматографа",
                                                 u"Chromatograph status"};

QString wobbeCaption(ChromView view, const LangTexts &t, const QString &calorificUnit, int heatUnit)
{
    const bool english = t.Language == UiLanguage::English;
    // The English hourly caption is spelled differently from the English text of the other two
    // views, so it bypasses the language tables.
    const bool hourly = view == ChromView::Hourly && english;
    if (heatUnit == 1)
        return (hourly ? QStringLiteral("Wobbe number(") : inLanguage(kWobbeNumber, t.Language)) + t.TxtHigher +
               QStringLiteral("), ") + calorificUnit;
    return t.TxtIndex + (hourly ? QStringLiteral(" Wobbe") : inLanguage(kWobbeWord, t.Language)) + QStringLiteral(", ") +
           calorificUnit;
}

QString hexText(int value)
{
    // Pads to two digits but does not cut: 5 gives "0x05" and 0x140 gives "0x140".
    return format::asprintf("0x%.2x", unsigned(value));
}

} // namespace

ChromDerived DeriveChromValues(const ChromValues &record, const ChromSettings &settings)
{
    ChromDerived derived{record, 0};
    ChromValues &row = derived.values;
    double sum = 0;
    for (int i = 0; i < kChromComponents; ++i)
        sum += valueOf(record[std::size_t(i)]);
    if (settings.normalised) {
        // Methane takes up the difference: components adding up to 99.2 with methane at 95.0 give
        // 95.8, and a sum above 100 lowers it. A blank methane gets a value here. This comes
        // before the volume fractions, which must rest on the adjusted composition.
        row[kMethane] = valueOf(record[kMethane]) + (100.0 - sum);
        row[kSum] = 100.0;
    }
    std::array<double, kChromComponents> volume{};
    double weighted = 0;
    for (std::size_t i = 0; i < volume.size(); ++i)
        weighted += valueOf(row[i]) * kComponents[i].z;
    // With no composition at all the volumes stay 0 and the division by zero is avoided.
    if (weighted > 0) {
        // Each share is weighted by its compressibility and scaled back to 100: 90 methane and 10
        // carbon dioxide weigh 89.829 and 9.947, which gives about 90.03 and 9.97.
        for (std::size_t i = 0; i < volume.size(); ++i)
            volume[i] = valueOf(row[i]) * kComponents[i].z / weighted * 100.0;
    }
    // Blank components turn into 0 here, since every entry of volume holds a number.
    if (settings.concUnit == 1) {
        double volumeSum = 0;
        for (std::size_t i = 0; i < volume.size(); ++i) {
            row[i] = volume[i];
            volumeSum += volume[i];
        }
        row[kSum] = volumeSum;
    }
    // Summed from the row as it now stands, so the pentanes are in the same fractions as the
    // components shown.
    derived.pentanes = 0;
    for (std::size_t i : kPentanes)
        derived.pentanes += valueOf(row[i]);
    // Converts the heat values that came with the record. It has to run before the computed values
    // are stored, because those are already in the chosen unit and would be converted twice.
    if (settings.heatUnit == 1) {
        for (std::size_t i : {kHigherHeat, kWobbe, kLowerHeat}) {
            if (row[i])
                row[i] = *row[i] * kKcalPerMj;
        }
    }
    if (settings.calc == 1) {
        const bool kcal = settings.heatUnit == 1;
        double density = 0, higher = 0, lower = 0;
        // The sums use volume fractions even when the molar ones are shown.
        for (std::size_t i = 0; i < volume.size(); ++i) {
            const Component &c = kComponents[i];
            density += c.relativeDensity * volume[i] / 100.0;
            higher += volume[i] * (kcal ? c.higherKcal : c.higherMj) / 100.0;
            lower += volume[i] * (kcal ? c.lowerKcal : c.lowerMj) / 100.0;
        }
        row[kRelativeDensity] = density;
        row[kDensity] = density * kAirDensity;
        row[kHigherHeat] = higher;
        row[kLowerHeat] = lower;
        // The Wobbe index is the higher heat over the root of the relative density: pure methane
        // in MJ gives 37.1 / sqrt(0.5546), about 49.82. A density of 0, from an empty composition,
        // gives 0.
        row[kWobbe] = density > 0 ? higher / std::sqrt(density) : 0.0;
    }
    return derived;
}

QStringList ChromValueCells(const ChromValues &values)
{
    QStringList cells;
    for (int i = 0; i < kChromShownValues; ++i) {
        const std::optional<double> &value = values[std::size_t(i)];
        cells.append(value ? format::asprintf("%.4f", *value) : QString());
    }
    return cells;
}

QStringList ChromValueCaptions(ChromView view, const LangTexts &t, const QString &compositionUnit,
                               const QString &calorificUnit, int heatUnit)
{
    const QString comma = QStringLiteral(", ");
    const bool instant = view == ChromView::Instant;
    // The order of the appends is the column order; a caption added or moved here must be matched
    // in the values.
    QStringList captions;
    captions.append(t.TxtHexane + QStringLiteral(" ") + t.TxtAndHigher + comma + compositionUnit);
    for (const char16_t *formula : kFormulas)
        captions.append(QString::fromUtf16(formula) + compositionUnit);
    captions.append(t.TxtHeatHigher + comma + calorificUnit);
    captions.append(t.TxtDensityCap + (view == ChromView::Daily ? QStringLiteral(",") : comma) + t.TxtKgM3);
    captions.append(wobbeCaption(view, t, calorificUnit, heatUnit));
    captions.append(t.TxtCompressFactor);
    captions.append(t.TxtSumOfAll + comma + compositionUnit);
    captions.append(instant ? inLanguage(kTempAbbr, t.Language) + QStringLiteral(" ") + t.TxtOven + QStringLiteral(",°C")
                            : t.TxtTemperature + t.TxtOven + QStringLiteral(",°C"));
    captions.append(instant ? inLanguage(kPressAbbr, t.Language) + QStringLiteral(" ") + t.TxtGas +
                                  QStringLiteral(", kPa")
                            : QStringLiteral("P") + t.TxtGas + QStringLiteral(", kPa"));
    captions.append(t.TxtHeatLower + comma + calorificUnit);
    captions.append(t.TxtRelativeAbbr + QStringLiteral(" ") + t.TxtDensityCap + comma + t.TxtKgM3);
    return captions;
}

QString ChromRecordStatusText(int status, const LangTexts &texts)
{
    return status != 0 ? hexText(status) : texts.TxtNorm;
}

QString ChromCalibrationAbbr(const LangTexts &texts)
{
    return texts.TxtCalibrationCpv.left(6) + QStringLiteral(".");
}

QString ChromatographStatusTitle(const LangTexts &texts)
{
    return inLanguage(kChromatographStatus, texts.Language);
}

ChromInstantStatus ChromInstantStatusTexts(int statusK, int statusC, int chromType, const LangTexts &texts)
{
    const QString &norm = texts.TxtNorm;
    if (chromType == 2) {
        // For this model the controller's status is shown as a number only when bit 0x40 is set;
        // other bits alone still read as normal.
        ChromInstantStatus shown{(statusK & 0x40) ? hexText(statusK) : norm, {}};
        if (statusC == 0)
            shown.chromatograph = norm;
        else if (statusC & 0x01)
            shown.chromatograph = texts.ChromModeTexts[0].left(9);
        else if (statusC & 0x02)
            shown.chromatograph = ChromCalibrationAbbr(texts);
        else if (statusC & 0x04)
            shown.chromatograph = texts.ChromModeTexts[2].left(6);
        else
            shown.chromatograph = hexText(statusC);
        return shown;
    }
    ChromInstantStatus shown;
    // Bit 0x80 hides the remaining bits: 0x81 reads as calibration, while 0x01 is shown as "0x01".
    if (statusK == 0)
        shown.controller = norm;
    else if (statusK & 0x80)
        shown.controller = ChromCalibrationAbbr(texts);
    else
        shown.controller = hexText(statusK);
    // Bit 0x20 of the controller's status blanks the chromatograph column whatever statusC holds.
    if (statusK & 0x20)
        shown.chromatograph = QStringLiteral(" ");
    else
        shown.chromatograph = statusC == 0 ? norm : hexText(statusC);
    return shown;
}

} // namespace qm::viewer
