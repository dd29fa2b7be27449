#pragma once

#include "viewer/core/langtexts.h"
#include "viewer/core/viewerstate.h"

#include "platform/tables/database.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>

// The daily alarm situations of newer firmware (the rows of sutavar38) summed for the
// reports: SummSit merges the records of one situation into the lines of StrAvSit,
// SummPrzn sorts every record under one alarm sign into the rows of StrAVPrz. Both
// work on SumAvSit, the caller's own copy of the period's rows, never on the archive.
//
//   SumAvSit rows = ...;                       // the period's sutavar38 rows
//   SummPrzn(SumAvSit(rows), options, work, totals);
//   SummSit(SumAvSit(rows), options, work, totals);
namespace qm::viewer {

// One row of sutavar38 as the summing reads it.
struct AlarmSitRecord {
    std::int32_t N_QorNit = 0;
    QDateTime Dat;
    QDateTime TimEnd;
    double Dlit = 0; // seconds
    double Qsu = 0;  // m3
    double Qru = 0;  // m3
    std::int64_t nAlarmes = 0;
    // The 64-bit situation word, bit b set: situation b was active.
    std::uint64_t AlarmSit = 0;
};

// The caller's copy of the period's rows, in date order.
using SumAvSit = QList<AlarmSitRecord>;

// What the texts and the volumes of the summing depend on: the pipe and the settings.
struct AlarmSitOptions {
    const LangTexts &texts;
    bool DpFlowmeter = true;
    int CalcAlgorithm = 0;
    bool ShowInM3 = false;
};

// The last bit that has a text; the bits above it give no line.
inline constexpr int kLastSituationBit = 62;

// Bit 0 (no power) alone when it is set; then every group of bits counts as its
// leading bit.
std::uint64_t NormaliseAlarmMask(std::uint64_t mask);

// Whether the text of a bit may be its group's text.
enum class BitGroups { Used, Ignored };

// The text of situation bit b: its group's, a counter's own flow text for 27..29,
// the counter text of bit 51, else the bit's own text; bit 43 is completed by the
// calculation method (" F", " Кш", " Кr").
QString AlarmSitBitText(int bit, const AlarmSitOptions &options, BitGroups groups = BitGroups::Used);

// The alarm signs 1..21 name one situation bit each, in the order a record is sorted
// by; sign 22 takes the records with none of them.
inline constexpr std::array<int, 21> kAlarmSignBits = {0,  1,  2,  3,  4,  6,  27, 7,  8,  9, 30,
                                                       12, 13, 14, 33, 22, 35, 31, 32, 34, 28};
inline constexpr int kOtherAlarmSign = 22;

// The sign of a normalised situation word.
int AlarmSignOf(std::uint64_t mask);
QString AlarmSignText(int sign, const AlarmSitOptions &options);

// A volume in m3 as the work tables hold it: m3 with ShowInM3, else thousands.
double AlarmVolume(double m3, bool showInM3);

// Normalises the masks, merges the rows of equal masks into the first of them and
// writes one group of lines per merged situation into StrAvSit (made by the caller);
// sets the three situation totals.
void SummSit(SumAvSit &rows, const AlarmSitOptions &options, const tables::Database &work, DailyAlarmTotals &totals);

// Normalises the masks and sums every row into the StrAVPrz row of its sign (table
// made by the caller, empty); sets the two sign totals.
void SummPrzn(SumAvSit &rows, const AlarmSitOptions &options, const tables::Database &work, DailyAlarmTotals &totals);

} // namespace qm::viewer
