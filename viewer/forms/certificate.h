#pragma once

#include "common/language.h"
#include "viewer/core/viewerstate.h"

#include <QStringList>
#include <QVariant>

#include <array>

// What the monthly gas quality certificate's dialog (TSertif) and print (TQD23)
// share: the day column and the eighteen value columns of Sgraf23 in the
// certificate's order, their headings in the two languages, the unit words of the
// selected controller and when a value cell stays empty.
namespace qm::viewer::certificate {

inline constexpr int kColumnCount = 19;
// Column 0 is the day; the value columns are 1 to 18.
inline constexpr std::array<const char *, kColumnCount> kFields = {
    "Dat",  "PV9",  "PV11", "PV2",  "PV3",  "PV4",  "SumPent", "PV1",  "PV8", "PV10",
    "PV21", "PV22", "PV13", "PV19", "PV14", "PV23", "PV24",    "PV25", "PV26"};
inline constexpr int kVolumeColumn = 18;

// The laboratory's values and the daily volume (PV21 to PV26): what the operator enters.
bool isEntered(int column);

// The heading of each column, line by line, and the two headings over column blocks.
enum class Medium { Dialog, Print };
struct Headings {
    std::array<QStringList, kColumnCount> columns;
    QString composition; // over columns 1 to 10, with the composition unit
    QString reference;   // the reference conditions over columns 12 to 14
};
Headings headingsOf(const ViewerState &state, Medium medium);

// The calorific unit by ChromHeatUnit and the composition unit by ChromConcUnit.
QString heatUnit(const ViewerState &state);
QString compositionUnit(const ViewerState &state);

// A blank field and a value of a magnitude below `threshold` leave their cell
// empty; a negative value (the dew point) is shown.
bool isBlank(const QVariant &value, double threshold);

// The captions outside the columns, in the state's language.
struct Captions {
    QString title, sent, received, pipeline, period, head1, unit1, head2, unit2, surname, signature, total;
};
Captions captionsOf(const ViewerState &state, Medium medium);

// "за период с" the first day "по" the last day of the period, as short dates.
QString periodText(const ViewerState &state);

} // namespace qm::viewer::certificate
