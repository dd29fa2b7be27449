#pragma once

#include "viewer/core/langtexts.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>

// The gas analyses of a chromatograph controller as its three analysis views show
// them: the values derived from a record's composition by the controller's settings,
// the captions of the twenty value columns and the texts of the status columns.
namespace qm::viewer {

// PV1 .. PV26 of a record or of a work-table row; a field left blank has no value.
using ChromValues = std::array<std::optional<double>, 26>;

inline constexpr int kChromComponents = 11; // PV1 .. PV11
inline constexpr int kChromShownValues = 20; // PV1 .. PV20

// The controller's settings of its [qor<N>] section and the presentation the
// operator chose.
struct ChromSettings {
    int concUnit = 0; // CNC_CHROM: 0 molar, 1 volume fractions
    int heatUnit = 0; // TPL_CHROM: 0 MJ/m3, 1 kcal/m3
    int calc = 0;     // RASCH_CHROM: 1 the viewer computes density, heat and Wobbe index
    bool normalised = false;
};

// What a record shows and stores: its values made over by the settings, and the sum
// of the three pentanes after the change to volume fractions.
struct ChromDerived {
    ChromValues values{};
    double pentanes = 0;
};

// The shown values of one record. A blank component counts as 0 in the sums and
// stays blank unless a rule sets it.
ChromDerived DeriveChromValues(const ChromValues &record, const ChromSettings &settings);

// The twenty values as list cells, "%.4f"; a blank value is an empty cell.
QStringList ChromValueCells(const ChromValues &values);

// The views whose captions differ.
enum class ChromView { Daily, Hourly, Instant };

// The captions of PV1 .. PV20 of a view.
QStringList ChromValueCaptions(ChromView view, const LangTexts &texts, const QString &compositionUnit,
                               const QString &calorificUnit, int heatUnit);

// The status column of a daily or hourly record: "0x%.2x", or the normal text for 0.
QString ChromRecordStatusText(int status, const LangTexts &texts);

// The controller and chromatograph columns of a 5-minute record by the chromatograph
// model (2 the PGC chromatograph, else an HGC one).
struct ChromInstantStatus {
    QString controller;
    QString chromatograph;
};
ChromInstantStatus ChromInstantStatusTexts(int statusK, int statusC, int chromType, const LangTexts &texts);

// The abbreviation of the calibration in the controller column: "Калибр.".
QString ChromCalibrationAbbr(const LangTexts &texts);

// "Статус хроматографа" in the language of `texts`.
QString ChromatographStatusTitle(const LangTexts &texts);

} // namespace qm::viewer
