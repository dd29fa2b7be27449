/*
 * Reads the static parameters of one pipe from the device tables and fills in the header texts and
 * part of the pipe context. HeadRep::read settles the family and data version from the ident row
 * first, because the choice of tables, columns and formats depends on them. It then decides
 * between the live tables and their older copies for the period, and passes the mgnov row to
 * readMgnov and the stat row to readStat. A missing table or row does not stop the reading: its
 * texts stay at their defaults, and the result is true only when both the mgnov and the stat row
 * were found.
 */
#include "viewer/reports/headrep.h"

#include "common/device.h"
#include "platform/format/printf.h"
#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "viewer/core/configchange.h"
#include "viewer/core/log.h"
#include "viewer/core/piperow.h"
#include "viewer/core/viewerstate.h"

#include <optional>
#include <utility>

namespace qm::viewer {
namespace {

// The live tables a header reads, or their copies of the older layout.
struct HeaderTables {
    const char *ident;
    const char *mgnov;
    const char *stat;
};
// The three names are switched as a set, so that one header does not mix the two layouts.
constexpr HeaderTables kLiveTables{"ident", "mgnov", "stat"};
constexpr HeaderTables kOlderTables{"identOld", "MgnovOld", "StatOld"};

// A field as the header prints it; "-" where no device told it.
QString formatted(const tables::Table &table, const char *field, const char *format, double scale = 1)
{
    // The scale is applied before formatting, so the decimals of the format count digits of the
    // scaled number.
    const std::optional<double> value = storedReal(table, field);
    return value ? format::asprintf(format, *value * scale) : HeaderTexts::kNotRead;
}

// The gas's dynamic viscosity in kgf*s/m2, shown in tenths of millionths: a Cosvari
// keeps it as Rez, the other families as Gasviz.
QString viscosityText(const PipeContext &c, const tables::Table &mgnov)
{
    // A stored 0.0000011 prints as 11.0000e-7. Zero and negative values count as not read.
    const std::optional<double> value = storedReal(mgnov, c.DeviceFamily == FamilyCode::Cosvari ? "Rez" : "Gasviz");
    if (!value || *value <= 0)
        return HeaderTexts::kNotRead;
    return format::asprintf("%.4f", *value * 10000000) + QStringLiteral("e-7");
}

// These two families keep the pressure kind and the upper limit of the drop in stat, where other
// families have them in ident.
bool isTarvenix(const PipeContext &c)
{
    return c.DeviceFamily == FamilyCode::Tarvenix || c.DeviceFamily == FamilyCode::TarvenixCalc;
}

// The pipe's row of a table, or nothing (with a log line when the table cannot be
// read).
std::optional<tables::Table> pipeRow(const tables::Database &live, const char *name, const PipeRowKey &key)
{
    const QString table = QLatin1StringView(name);
    try {
        if (!live.exists(table)) {
            qCWarning(lcViewer).noquote() << QStringLiteral("pipe %1: no table %2 for the header").arg(key.text(), table);
            return std::nullopt;
        }
        tables::Table rows = live.open(table);
        if (locatePipeRow(rows, key))
            return rows;
    } catch (const tables::Error &error) {
        qCWarning(lcViewer).noquote()
            << QStringLiteral("pipe %1: table %2 not read for the header: %3").arg(key.text(), table, error.message());
    }
    return std::nullopt;
}

// For sums and comparisons, where a missing field must count as 0 and not as the text "-".
double valueOf(const tables::Table &table, const char *field)
{
    return realField(table, field).value_or(0);
}

void readMgnov(HeaderTexts &h, const PipeContext &c, const tables::Table &mgnov)
{
    h.RoughnessText = formatted(mgnov, "Sher", "%6.4f");
    h.BluntingText = formatted(mgnov, "Pritupl", "%6.4f");
    h.AlphaText = formatted(mgnov, "Alfa", "%8.6f");
    h.KmText = formatted(mgnov, "KM", "%5.3f");
    h.CompressibilityText = formatted(mgnov, "KSQ", "%5.4f");
    h.ViscosityText = viscosityText(c, mgnov);
    h.StdDensityText = formatted(mgnov, "GazPlotnNU", "%6.4f");
    const double allSpend = valueOf(mgnov, "AllSpend");
    if (c.DpFlowmeter) {
        h.SinceStartVolStdText = format::asprintf("%.2f", allSpend);
    } else {
        // The total is kept in two parts, whole tens of millions and the rest: Me 2 and AllSpend
        // 345.5 give 20000345.50.
        h.SinceStartVolStdText = format::asprintf("%.2f", valueOf(mgnov, "Me") * 10000000 + allSpend);
        // For these meters Rez and Pritupl hold the two parts of the volume at working conditions,
        // split in the same way.
        h.SinceStartVolWorkText =
            format::asprintf("%.2f", valueOf(mgnov, "Rez") * 10000000 + valueOf(mgnov, "Pritupl"));
    }
    // Without the field, or with an invalid date in it, the date text stays as read left it after
    // the reset.
    const QDateTime since = mgnov.hasField(u"Dat") ? mgnov.field(u"Dat").asDateTime() : QDateTime();
    if (since.isValid())
        h.SinceStartDateText = format::shortDateText(since.date()) + QLatin1Char(' ') + format::longTimeText(since.time());
}

void readLimits(HeaderTexts &h, const PipeContext &c, const tables::Table *ident, const tables::Table &stat)
{
    if (ident) {
        if ((c.DeviceFamily == FamilyCode::MireldaProtocol || c.DeviceFamily == FamilyCode::Cosvari) &&
            c.DataVersion > 24) {
            h.PressureLowText = formatted(*ident, "NizP", "%6.3f");
            h.TempLowText = formatted(*ident, "NizT", "%6.2f");
            h.TempHighText = formatted(*ident, "VerxT", "%6.2f");
        }
        h.DpHighText = formatted(*ident, "VerxDP", "%6.0f");
        h.PressureHighText = formatted(*ident, "VerxP", "%6.2f");
        h.CounterMaxFlowText = formatted(*ident, "MaxRSch", "%6.2f");
    }
    // Must follow the ident block: for these families the value from stat replaces the one from
    // VerxDP, and it is read even when there is no ident row.
    if (isTarvenix(c))
        h.DpHighText = formatted(stat, "DPmax", "%6.0f");
}

// The two sources count the opposite way: Press 1 means absolute, while a TypDavl other than 0
// means gauge. A missing field therefore gives gauge in the first case and absolute in the second.
// In the remaining cases the text already in the context stays.
void readPressureKind(PipeContext &c, const LangTexts &texts, const tables::Table *ident, const tables::Table &stat)
{
    if (isTarvenix(c)) {
        c.PressureKindText = integerField(stat, "Press") == 1 ? texts.TxtAbsolute : texts.TxtGauge;
    } else if (ident && (c.DeviceFamily == FamilyCode::MireldaProtocol || c.DeviceFamily == FamilyCode::Cosvari)) {
        c.PressureKindText = (integerField(*ident, "TypDavl").value_or(0) != 0 ? texts.TxtGauge : texts.TxtAbsolute).left(16);
    }
}

// Must run after readMgnov, since it replaces the roughness and, for condensate, the viscosity
// found there.
void readStat(HeaderTexts &h, PipeContext &c, const LangTexts &texts, const tables::Table *ident,
              const tables::Table &stat)
{
    h.TapTypeText = integerField(stat, "Otbor").value_or(0) != 0 ? texts.TxtFlanged : QStringLiteral("  ") + texts.TxtAngular;
    // At absolute pressure the atmospheric pressure does not enter, so dashes stand in its place.
    h.AtmPressureText = isTarvenix(c) && integerField(stat, "Press") == 1 ? QStringLiteral("---")
                                                                           : formatted(stat, "AtPres", "%3.0f");
    readPressureKind(c, texts, ident, stat);
    readLimits(h, c, ident, stat);
    // The factor 10000 matches the "e-4" that the header adds for these families.
    const double betaScale = static_cast<int>(c.DeviceFamily) >= 2 ? 10000 : 1;
    h.PipeExpansionText = formatted(stat, "PBeta", "%8.4f", betaScale);
    h.OrificeExpansionText = formatted(stat, "SBeta", "%8.4f", betaScale);
    if (printsHigherHeat(c) || c.CalorificForms)
        h.HigherHeatText = formatted(stat, "U_Tsg", "%6.3f");
    h.KnelinText = formatted(stat, "Knelin", "%6.2f");
    h.HighCellText = formatted(stat, "HighCell", "%6.2f");
    h.LowCellText = formatted(stat, "LowCell", "%6.2f");
    h.DensityText = formatted(stat, "Plotn", "%6.4f");
    h.CutoffText = formatted(stat, "Otsech", "%5.1f");
    h.N2Text = formatted(stat, "NO2", "%6.4f");
    // These columns are read under other names as well: HighCell and LowCell also fill the cell
    // texts above. The calculation algorithm and the meter kind decide in headercreate.cpp which
    // meaning is printed.
    static constexpr const char *kComposition[] = {"LowCell", "HighCell", "DPMin", "DPMax", "SPMin", "SPMax"};
    for (std::size_t i = 0; i < h.CompositionTexts.size(); ++i)
        h.CompositionTexts[i] = formatted(stat, kComposition[i], "%6.4f");
    // For condensate the CO2 column holds the viscosity, which is read at the end of the function.
    if (!c.Condensate)
        h.CO2Text = formatted(stat, "CO2", "%6.4f");
    h.PipeDiameterText = formatted(stat, "Dtrub", "%7.2f");
    h.OrificeDiameterText = formatted(stat, "DSU", "%6.2f");
    h.DpSwitchText = formatted(stat, "DPSw", "%6.2f");
    h.DpSwitchValue = valueOf(stat, "DPSw");
    if (c.CalcMethod == 1 || c.DataVersion < 30) {
        static constexpr const char *kPipe[] = {"AcP", "BcP", "CcP"};
        static constexpr const char *kOrifice[] = {"AcS", "BcS", "CcS"};
        static constexpr double kScale[] = {1e6, 1e9, 1e12};
        for (std::size_t k = 0; k < 3; ++k) {
            h.PipeCoefTexts[k] = formatted(stat, kPipe[k], "%6.3f", kScale[k]);
            h.OrificeCoefTexts[k] = formatted(stat, kOrifice[k], "%6.3f", kScale[k]);
        }
    }
    const char *roughnessFormat = c.PitotTube ? "%6.0f" : c.EquivRoughnessBoard ? "%6.5f" : "%6.4f";
    // The test keeps the roughness from mgnov when stat has none; formatting directly would
    // overwrite it with "-".
    if (realField(stat, "Rough"))
        h.RoughnessText = formatted(stat, "Rough", roughnessFormat);
    if (c.Condensate)
        h.ViscosityText = formatted(stat, "CO2", "%10.7f");
}

// The older ident row's meter, medium and method hold for the period.
void takeOlderIdent(PipeContext &c, const tables::Table &identOld)
{
    // Only the low byte counts for the method and the meter: 258 gives kind 2, a pitot tube.
    // Missing fields give 0.
    c.Condensate = integerField(identOld, "Kondens") == 1;
    c.CalcMethod = integerField(identOld, "Rasch").value_or(0) & 0xFF;
    c.MeterKind = integerField(identOld, "Schet").value_or(0) & 0xFF;
    c.PitotTube = c.MeterKind == 2;
}

} // namespace

// Bit 0x20 must be set and bit 0x01 clear: on boards 26 to 29 a value of 0x20 prints the higher
// heat and 0x21 does not.
bool printsHigherHeat(const PipeContext &c)
{
    return c.BoardModel >= 26 && c.BoardModel <= 29 && (c.OpStFxp & 0x01) == 0 && (c.OpStFxp & 0x20) != 0;
}

HeadRep::HeadRep(tables::Database live) : live_(std::move(live)) {}

bool HeadRep::read(ViewerState &state, const QDateTime &periodStart)
{
    PipeContext &c = state.context;
    HeaderTexts &h = state.reports.header;
    // Reset before the first return, so that a pipe that is not identified does not show the texts
    // of the one read before it.
    h = HeaderTexts{};
    state.reports.CommercialHeader = false;
    const PipeRowKey key{state.pipe.CurPipeId, c.IpServ};
    if (!c.Identified)
        return false;

    HeaderTables source = kLiveTables;
    std::optional<tables::Table> ident = pipeRow(live_, source.ident, key);
    // Without an ident row the family and version already in the context stay in force.
    if (ident) {
        const IdentDevice device = identDevice(integerField(*ident, "TypeTV").value_or(0),
                                               integerField(*ident, "TypDan").value_or(0),
                                               integerField(*ident, "NPlat").value_or(0));
        c.DeviceFamily = static_cast<FamilyCode>(device.family);
        c.DataVersion = device.dataVersion;
    }
    const ConfigChange change{c.ConfigChangeDate, c.ConfigChangeHour, c.OldFirmwareVersion};
    // The version tested is the one just taken from ident. A period that starts after the
    // configuration change keeps the live tables.
    if (c.DataVersion > 37 && change.precedes(periodStart)) {
        // Set before the tables are read, so that the version tests in readLimits and readStat
        // follow the older layout. The family stays as the live row gave it.
        c.DataVersion = c.OldFirmwareVersion;
        source = kOlderTables;
        // Replaces the live row even when nothing is found; the limits are then not taken from a
        // row that belongs to another configuration.
        ident = pipeRow(live_, source.ident, key);
        if (ident)
            takeOlderIdent(c, *ident);
    }

    const std::optional<tables::Table> mgnov = pipeRow(live_, source.mgnov, key);
    if (mgnov)
        readMgnov(h, c, *mgnov);
    const std::optional<tables::Table> stat = pipeRow(live_, source.stat, key);
    // The ident row is optional here, hence the pointer: without it only the values that come from
    // ident are left out.
    if (stat)
        readStat(h, c, state.texts, ident ? &*ident : nullptr, *stat);
    state.reports.CommercialHeader = mgnov && stat;
    return state.reports.CommercialHeader;
}

} // namespace qm::viewer
