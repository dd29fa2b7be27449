/*
 * Declares the static parameter records as constant tables: a field has a name, an offset, a kind
 * and a width, and a record layout joins a title, a length and the list of its fields. Nothing is
 * read here; readers such as floatOf and byteOf take offset and kind from these entries, so a
 * changed entry changes what a decoder gets. Some fields share bytes that have two meanings, and
 * the lists then name both, leaving the choice to the decoder. In each record the last field ends
 * exactly at the stated length, so offsets, lists and lengths have to change together.
 */
#pragma once

#include "adapter/declarations/recordtime.h"
#include "adapter/outputs/fixedrecord.h"

#include <cstdint>

// Static parameter records ('s') as the decoders read them. Offsets of the local
// records count from the first byte of the packet data; those of the network record
// from the first byte of the packet data too, which is the five-byte network header
// (the device record's own offsets are 5 less). Numbers are little-endian, floats
// IEEE single. A field named after a column goes to that column as it stands; a
// byte stored into a float column keeps its unsigned value.
namespace qm::adapter::layout {

using K = FieldKind;

// The reading time of the local records: month, day (bits 0-5), year − 2000, hour,
// minute, second; stat45 puts the year first.
inline constexpr RecordTimeLayout kStaticTime{2, 0, 1, 0xFF, 0x3F, RecordTimeLayout::Clock::Bytes, 3, 4, 5};
// Masks and clock bytes are those of kStaticTime; only year, month and day change places. The
// bytes 24, 5, 17 give year 2024, month 5, day 17 here, while kStaticTime would take 24 as the
// month and find no date. The mask drops the two top bits of the day: 0x51 becomes 0x11, which is
// 17.
inline constexpr RecordTimeLayout kStatic45Time{0, 1, 2, 0xFF, 0x3F, RecordTimeLayout::Clock::Bytes, 3, 4, 5};

// Tarvenix family (statpar): family 0 (67 bytes) and family 1 (96 bytes).
namespace statpar {
// Eleven floats follow one another without a gap from 16 to 59, and Otbor takes byte 60. An offset
// moved alone would make two fields share bytes.
inline constexpr RecordField Plotn{"Plotn", 16, K::Float, 4};
inline constexpr RecordField Co2{"Co2", 20, K::Float, 4};
inline constexpr RecordField No2{"No2", 24, K::Float, 4};
inline constexpr RecordField DTrub{"DTrub", 28, K::Float, 4};
inline constexpr RecordField DSu{"DSu", 32, K::Float, 4};
inline constexpr RecordField AtPres{"AtPres", 36, K::Float, 4};
inline constexpr RecordField Otsech{"Otsech", 40, K::Float, 4};
// A float in this family but a byte in the network record (statzmc::options), so the two need
// different readers: floatOf and byteOf each refuse the other's kind.
inline constexpr RecordField Knelin{"Knelin", 44, K::Float, 4};
inline constexpr RecordField LowCell{"LowCell", 48, K::Float, 4};
inline constexpr RecordField HighCell{"HighCell", 52, K::Float, 4};
inline constexpr RecordField DPsw{"DPsw", 56, K::Float, 4};
inline constexpr RecordField Otbor{"Otbor", 60, K::Byte, 1};
// These fields lie at the same offsets in both families, so one loop can serve either record. From
// byte 61 on the families differ.
inline constexpr const RecordField *common[] = {&Plotn,  &Co2,    &No2,     &DTrub,    &DSu,  &AtPres,
                                                &Otsech, &Knelin, &LowCell, &HighCell, &DPsw, &Otbor};
// Starts where family 1 has Press and the first bytes of Rough, so the family must be known before
// byte 61 is read. 61 + 6 gives the record's 67 bytes.
inline constexpr RecordField time0{"time", 61, K::Raw, 6};
// Family 1 only.
inline constexpr RecordField Press{"Press", 61, K::Byte, 1};
inline constexpr RecordField Rough{"Rough", 62, K::Float, 4};
// The six coefficients: with the calculation method (Rasch 1) ...
inline constexpr RecordField calculated[] = {{"AcP", 66, K::Float, 4}, {"BcP", 70, K::Float, 4},
                                             {"CcP", 74, K::Float, 4}, {"AcS", 78, K::Float, 4},
                                             {"BcS", 82, K::Float, 4}, {"CcS", 86, K::Float, 4}};
// ... and without it (Rasch 0), the same bytes.
inline constexpr RecordField measured[] = {{"PBeta", 66, K::Float, 4}, {"SBeta", 70, K::Float, 4},
                                           {"DPMin", 74, K::Float, 4}, {"DPMax", 78, K::Float, 4},
                                           {"SPMin", 82, K::Float, 4}, {"SPMax", 86, K::Float, 4}};
// Follows the last coefficient (86 + 4 = 90) and closes the record at 96 bytes.
inline constexpr RecordField time1{"time", 90, K::Raw, 6};
inline constexpr const RecordField *family0[] = {&Plotn,  &Co2,     &No2,      &DTrub, &DSu,   &AtPres, &Otsech,
                                                 &Knelin, &LowCell, &HighCell, &DPsw,  &Otbor, &time0};
// Both sets of coefficients are listed although they cover the same bytes, 66 to 89: AcP and PBeta
// both start at 66. The list tells which fields are declared, not which of them hold for a given
// record; that depends on Rasch.
inline constexpr const RecordField *family1[] = {
    &Plotn,         &Co2,           &No2,           &DTrub,         &DSu,           &AtPres,        &Otsech,
    &Knelin,        &LowCell,       &HighCell,      &DPsw,          &Otbor,         &Press,         &Rough,
    &calculated[0], &calculated[1], &calculated[2], &calculated[3], &calculated[4], &calculated[5], &measured[0],
    &measured[1],   &measured[2],   &measured[3],   &measured[4],   &measured[5],   &time1};
} // namespace statpar
inline constexpr RecordLayout StatparRecord0{"statpar, family 0", 67, statpar::family0};
inline constexpr RecordLayout StatparRecord1{"statpar, family 1", 96, statpar::family1};

// Family 2, local (statkor, statF5P, statsmes, stat45); bytes 0..15 are not read.
namespace family2 {
// The offsets agree with statpar up to Otsech at 40 and part after it: byte 44 begins Knelin there
// and SBeta here. Code written for one family therefore cannot read the other by changing only the
// length.
inline constexpr RecordField Plotn{"Plotn", 16, K::Float, 4};
inline constexpr RecordField Co2{"Co2", 20, K::Float, 4};
inline constexpr RecordField No2{"No2", 24, K::Float, 4};
inline constexpr RecordField DTrub{"DTrub", 28, K::Float, 4};
inline constexpr RecordField DSu{"DSu", 32, K::Float, 4};
inline constexpr RecordField AtPres{"AtPres", 36, K::Float, 4};
inline constexpr RecordField Otsech{"Otsech", 40, K::Float, 4};
// SBeta comes before PBeta here, while statpar::measured has PBeta first; copying offsets from one
// to the other would swap the two values.
inline constexpr RecordField SBeta{"SBeta", 44, K::Float, 4};
inline constexpr RecordField PBeta{"PBeta", 48, K::Float, 4};
inline constexpr RecordField Rough{"Rough", 52, K::Float, 4};
// The cells are single bytes here, so they hold whole numbers from 0 to 255 and must be read with
// byteOf. The longer records declare float cells under the same names further on. Bytes 58 and 59
// have no field.
inline constexpr RecordField LowCell{"LowCell", 56, K::Byte, 1};
inline constexpr RecordField HighCell{"HighCell", 57, K::Byte, 1};
inline constexpr RecordField U_Tsg{"U_Tsg", 60, K::Float, 4};
inline constexpr RecordField DPsw{"DPsw", 64, K::Float, 4};
inline constexpr RecordField Otbor{"Otbor", 68, K::Byte, 1};
// Ten floats without a gap from 16 to 55. U_Tsg and DPsw are floats too but lie beyond the cell
// bytes and are not listed, so a loop over this array leaves them to be stored separately.
inline constexpr const RecordField *floats[] = {&Plotn,  &Co2,    &No2,   &DTrub, &DSu,
                                                &AtPres, &Otsech, &SBeta, &PBeta, &Rough};

// Coefficients AcS, BcS, CcS, AcP, BcP, CcP of statF5P and statsmes ...
inline constexpr RecordField coefficients[] = {{"AcS", 69, K::Float, 4}, {"BcS", 73, K::Float, 4},
                                               {"CcS", 77, K::Float, 4}, {"AcP", 81, K::Float, 4},
                                               {"BcP", 85, K::Float, 4}, {"CcP", 89, K::Float, 4}};
// ... and of stat45.
inline constexpr RecordField coefficients45[] = {{"AcS", 70, K::Float, 4}, {"BcS", 74, K::Float, 4},
                                                 {"CcS", 78, K::Float, 4}, {"AcP", 82, K::Float, 4},
                                                 {"BcP", 86, K::Float, 4}, {"CcP", 90, K::Float, 4}};
// Cells as floats, and the differential and static pressure ranges.
inline constexpr RecordField cellsSmes[] = {{"LowCell", 93, K::Float, 4}, {"HighCell", 97, K::Float, 4}};
// Begins right after the float cells (97 + 4 = 101) and ends at 116, just before the time.
inline constexpr RecordField rangesSmes[] = {
    {"DPMin", 101, K::Float, 4}, {"DPMax", 105, K::Float, 4}, {"SPMin", 109, K::Float, 4}, {"SPMax", 113, K::Float, 4}};
// This pair takes bytes 102 to 109 and the pair for algorithms 8 and 9 takes 94 to 101. They do
// not overlap, so reading the wrong pair raises no error and only gives other numbers.
inline constexpr RecordField cells45[] = {{"LowCell", 102, K::Float, 4}, {"HighCell", 106, K::Float, 4}};
// Algorithms 8 and 9 keep the cells here.
inline constexpr RecordField cells45Alg89[] = {{"LowCell", 94, K::Float, 4}, {"HighCell", 98, K::Float, 4}};
// Same order as rangesSmes but nine bytes later (110 against 101): one byte because the
// coefficients start at 70 and not 69, and eight for the second pair of cells.
inline constexpr RecordField ranges45[] = {
    {"DPMin", 110, K::Float, 4}, {"DPMax", 114, K::Float, 4}, {"SPMin", 118, K::Float, 4}, {"SPMax", 122, K::Float, 4}};

// In this family the time closes the record, so its offset plus six is the length: 75, 99, 123 and
// 132 for the four fields. Each belongs to its own record. timeKor used on a statF5P record would
// take AcS and the first half of BcS for a time.
inline constexpr RecordField timeKor{"time", 69, K::Raw, 6};
inline constexpr RecordField timeF5P{"time", 93, K::Raw, 6};
inline constexpr RecordField timeSmes{"time", 117, K::Raw, 6};
// Goes with kStatic45Time, since the year comes first in this record; the three times above go
// with kStaticTime.
inline constexpr RecordField time45{"time", 126, K::Raw, 6};

// There are no coefficients in this record: byte 69, where they begin in statF5P, is already the
// first byte of the time.
inline constexpr const RecordField *kor[] = {&Plotn, &Co2,   &No2,     &DTrub,    &DSu,   &AtPres, &Otsech, &SBeta,
                                             &PBeta, &Rough, &LowCell, &HighCell, &U_Tsg, &DPsw,   &Otbor,  &timeKor};
// LowCell and HighCell are left out, and this record has no float cells either, so the list offers
// no cell values at all.
inline constexpr const RecordField *f5p[] = {&Plotn,
                                             &Co2,
                                             &No2,
                                             &DTrub,
                                             &DSu,
                                             &AtPres,
                                             &Otsech,
                                             &SBeta,
                                             &PBeta,
                                             &Rough,
                                             &U_Tsg,
                                             &DPsw,
                                             &Otbor,
                                             &coefficients[0],
                                             &coefficients[1],
                                             &coefficients[2],
                                             &coefficients[3],
                                             &coefficients[4],
                                             &coefficients[5],
                                             &timeF5P};
// LowCell and HighCell appear twice, as bytes at 56 and 57 and as floats at 93 and 97. A search by
// name alone is therefore ambiguous; use the field objects themselves.
inline constexpr const RecordField *smes[] = {&Plotn,
                                              &Co2,
                                              &No2,
                                              &DTrub,
                                              &DSu,
                                              &AtPres,
                                              &Otsech,
                                              &SBeta,
                                              &PBeta,
                                              &Rough,
                                              &LowCell,
                                              &HighCell,
                                              &U_Tsg,
                                              &DPsw,
                                              &Otbor,
                                              &coefficients[0],
                                              &coefficients[1],
                                              &coefficients[2],
                                              &coefficients[3],
                                              &coefficients[4],
                                              &coefficients[5],
                                              &cellsSmes[0],
                                              &cellsSmes[1],
                                              &rangesSmes[0],
                                              &rangesSmes[1],
                                              &rangesSmes[2],
                                              &rangesSmes[3],
                                              &timeSmes};
// Here each cell name appears three times: as a byte, as the float of cells45 and as the float of
// cells45Alg89. Byte 69 has no field, because the coefficients of this record start at 70.
inline constexpr const RecordField *f45[] = {&Plotn,
                                             &Co2,
                                             &No2,
                                             &DTrub,
                                             &DSu,
                                             &AtPres,
                                             &Otsech,
                                             &SBeta,
                                             &PBeta,
                                             &Rough,
                                             &LowCell,
                                             &HighCell,
                                             &U_Tsg,
                                             &DPsw,
                                             &Otbor,
                                             &coefficients45[0],
                                             &coefficients45[1],
                                             &coefficients45[2],
                                             &coefficients45[3],
                                             &coefficients45[4],
                                             &coefficients45[5],
                                             &cells45[0],
                                             &cells45[1],
                                             &cells45Alg89[0],
                                             &cells45Alg89[1],
                                             &ranges45[0],
                                             &ranges45[1],
                                             &ranges45[2],
                                             &ranges45[3],
                                             &time45};

// Delvane records carry one byte more at 69; the adapter drops it before the decoder
// reads the record.
inline constexpr int kDelvaneExtraByte = 69;
} // namespace family2
// The lengths of these records do not count the extra Delvane byte. If it were still there, fields
// from 69 on would be read one byte too early: the time of statkor would start at 70 while timeKor
// reads from 69.
inline constexpr RecordLayout StatkorRecord{"statkor", 75, family2::kor};
inline constexpr RecordLayout StatF5PRecord{"statF5P", 99, family2::f5p};
inline constexpr RecordLayout StatsmesRecord{"statsmes", 123, family2::smes};
inline constexpr RecordLayout Stat45Record{"stat45", 132, family2::f45};

// Cosvari family: the full record (statCVN, 86 bytes) and the short one (statCVNC, 23).
namespace statcvn {
// Has to be looked at before bytes 47 to 70, because it tells which of their two readings holds.
inline constexpr RecordField flags{"flags", 0, K::Byte, 1};
// The top bit of flags. A flags byte of 0x81 has it, so the six coefficients hold; 0x01 does not,
// and then SBeta and PBeta are the fields for those bytes.
inline constexpr std::uint8_t kFullCoefficients = 0x80;
// The floats start at 3, not on a multiple of four. Bytes 1 and 2 and bytes 19 to 34 have no
// field.
inline constexpr RecordField Plotn{"Plotn", 3, K::Float, 4};
// Directly after Plotn here, while family 2 has it after DSu. The order differs as well as the
// position, so no constant shift turns the offsets of one family into those of the other.
inline constexpr RecordField AtPres{"AtPres", 7, K::Float, 4};
inline constexpr RecordField Co2{"Co2", 11, K::Float, 4};
inline constexpr RecordField No2{"No2", 15, K::Float, 4};
inline constexpr RecordField DTrub{"DTrub", 35, K::Float, 4};
inline constexpr RecordField DSu{"DSu", 39, K::Float, 4};
inline constexpr RecordField Otsech{"Otsech", 43, K::Float, 4};
inline constexpr RecordField coefficients[] = {{"AcS", 47, K::Float, 4}, {"BcS", 51, K::Float, 4},
                                               {"CcS", 55, K::Float, 4}, {"AcP", 59, K::Float, 4},
                                               {"BcP", 63, K::Float, 4}, {"CcP", 67, K::Float, 4}};
// Without the full set, from version 31 on.
inline constexpr RecordField SBeta{"SBeta", 47, K::Float, 4};
// Not next to SBeta but twelve bytes on, at the place of AcP, as SBeta is at the place of AcS.
// Each takes the first place of its group of three coefficients.
inline constexpr RecordField PBeta{"PBeta", 59, K::Float, 4};
// The coefficients end at 70, so from here on the offsets are the same whichever way bytes 47 to
// 70 are read.
inline constexpr RecordField Rough{"Rough", 71, K::Float, 4};
inline constexpr RecordField DPsw{"DPsw", 75, K::Float, 4};
inline constexpr RecordField Otbor{"Otbor", 79, K::Byte, 1};
inline constexpr RecordField time{"time", 80, K::Raw, 6};
// SBeta and PBeta are listed beside the coefficients whose bytes they share, so a loop that stored
// every entry would store the same bytes under two names.
inline constexpr const RecordField *all[] = {&flags,
                                             &Plotn,
                                             &AtPres,
                                             &Co2,
                                             &No2,
                                             &DTrub,
                                             &DSu,
                                             &Otsech,
                                             &coefficients[0],
                                             &coefficients[1],
                                             &coefficients[2],
                                             &coefficients[3],
                                             &coefficients[4],
                                             &coefficients[5],
                                             &SBeta,
                                             &PBeta,
                                             &Rough,
                                             &DPsw,
                                             &Otbor,
                                             &time};
} // namespace statcvn
// The time ends the record: 80 + 6 = 86.
inline constexpr RecordLayout StatCVNRecord{"statCVN", 86, statcvn::all};

namespace statcvnc {
// The four floats keep the order of the full record but lie two bytes earlier: Plotn at 1 against
// 3, No2 at 13 against 15. Using the fields of statcvn here would give shifted bytes and no kind
// error, since both sets are floats.
inline constexpr RecordField Plotn{"Plotn", 1, K::Float, 4};
inline constexpr RecordField AtPres{"AtPres", 5, K::Float, 4};
inline constexpr RecordField Co2{"Co2", 9, K::Float, 4};
inline constexpr RecordField No2{"No2", 13, K::Float, 4};
// Ends the short record: 17 + 6 = 23. The length alone tells it from the full record of 86 bytes.
inline constexpr RecordField time{"time", 17, K::Raw, 6};
inline constexpr const RecordField *all[] = {&Plotn, &AtPres, &Co2, &No2, &time};
} // namespace statcvnc
inline constexpr RecordLayout StatCVNCRecord{"statCVNC", 23, statcvnc::all};

// The network static record (statZMC); offsets from the start of the network header.
namespace statzmc {
// Lies in the network header, before the device record. The offsets in this namespace already
// include the header, so its length must not be added again: firmware, at 463 here, is at 458 in
// the device's own count.
inline constexpr RecordField run{"run", 0, K::Byte, 1};
// bytesOf returns the full 32 bytes, 114 to 145, with whatever padding they carry; cutting the
// text to length is up to the caller.
inline constexpr RecordField NameNit{"NameNit", 114, K::Text, 32};
// stat, only on orifice meters.
inline constexpr RecordField orifice[] = {
    {"DTrub", 178, K::Float, 4},    {"DSu", 182, K::Float, 4},  {"Otsech", 186, K::Float, 4},
    {"Rough", 190, K::Float, 4},    {"DPsw", 194, K::Float, 4}, {"LowCell", 198, K::Float, 4},
    {"HighCell", 202, K::Float, 4}, {"AcS", 329, K::Float, 4},  {"BcS", 333, K::Float, 4},
    {"CcS", 337, K::Float, 4},      {"AcP", 341, K::Float, 4},  {"BcP", 345, K::Float, 4},
    {"CcP", 349, K::Float, 4}};
inline constexpr RecordField Gasviz{"Gasviz", 206, K::Float, 4}; // mgnov
// Must be 0 to 23 when it goes through contractHourTime, which throws on 24 and above.
inline constexpr RecordField contractHour{"contractHour", 210, K::Byte, 1};
inline constexpr RecordField AlgStr{"AlgStr", 239, K::Text, 10};
inline constexpr RecordField gas[] = {
    {"Plotn", 249, K::Float, 4}, {"Co2", 253, K::Float, 4}, {"No2", 257, K::Float, 4}};
// ident: counter and sensor limits, and the limits that older ident layouts lack.
inline constexpr RecordField limits[] = {{"KalibSch", 215, K::Float, 4},
                                         {"VerxDP", 219, K::Float, 4},
                                         {"MinRSch", 227, K::Float, 4},
                                         {"MaxRSch", 231, K::Float, 4},
                                         {"VerxP", 273, K::Float, 4}};
// Kept apart from limits so that they can be written with setIfPresent, which skips a column the
// table lacks. In the record the two groups are interleaved: VerxP at 273 lies between NizP at 269
// and NizT at 281.
inline constexpr RecordField limitsAdded[] = {
    {"NizP", 269, K::Float, 4}, {"NizT", 281, K::Float, 4}, {"VerxT", 285, K::Float, 4}};
inline constexpr RecordField QminA{"QminA", 298, K::Byte, 1};
// Bit 5 orifice meter, bit 3 the unit flag; the whole byte is also stat's Knelin.
inline constexpr RecordField options{"Knelin", 299, K::Byte, 1};
// Both masks apply to options and can be set together: 0x28 means an orifice meter with the unit
// flag, and Knelin then takes the whole byte, 40. Masking the byte before storing it would change
// that column.
inline constexpr std::uint8_t kOrifice = 0x20;
inline constexpr std::uint8_t kUnitFlag = 0x08;
inline constexpr RecordField Otbor{"Otbor", 300, K::Byte, 1};
inline constexpr RecordField U_Tsg{"U_Tsg", 321, K::Float, 4};
inline constexpr RecordField KSQ{"KSQ", 325, K::Float, 4}; // mgnov
inline constexpr RecordField Vgrow{"Vgrow", 354, K::Byte, 1};
// Four bytes, one more than the times below, because it holds the seconds as well. The two forms
// cannot share a width.
inline constexpr RecordField readingTime{"readingTime", 459, K::Raw, 4}; // device minutes and seconds
// Nine single bytes without a gap start here and run to b65 at 471. Byte 472 has no field.
inline constexpr RecordField firmware{"firmware", 463, K::Byte, 1};
// Bits as in the family 2 identification records (mirelda::).
inline constexpr RecordField calculation{"calculation", 464, K::Byte, 1}; // b1, method
inline constexpr RecordField variant{"variant", 465, K::Byte, 1};         // b2, b4
inline constexpr RecordField board{"board", 466, K::Byte, 1};
inline constexpr RecordField algorithm{"algorithm", 467, K::Byte, 1};
inline constexpr RecordField B153{"B153", 468, K::Byte, 1};
inline constexpr RecordField boardVariant{"boardVariant", 469, K::Byte, 1}; // second board, totals
inline constexpr RecordField B163{"B163", 470, K::Byte, 1};
inline constexpr RecordField b65{"b65", 471, K::Byte, 1};
// Device minutes without seconds; the archive depths after the hourly and daily beginnings.
inline constexpr RecordField configured{"configured", 473, K::Raw, 3};
// Three bytes of time followed by one byte of depth, 477 to 480; the daily pair repeats the
// pattern at 481 to 484.
inline constexpr RecordField hourlyBegin{"hourlyBegin", 477, K::Raw, 3};
inline constexpr RecordField HourBase{"HourBase", 480, K::Byte, 1};
inline constexpr RecordField dailyBegin{"dailyBegin", 481, K::Raw, 3};
inline constexpr RecordField SutkiBase{"SutkiBase", 484, K::Byte, 1};
// Elements of the arrays are listed one by one, so a field added to orifice, gas, limits or
// limitsAdded also needs its own entry here.
inline constexpr const RecordField *all[] = {&run,
                                             &NameNit,
                                             &orifice[0],
                                             &orifice[1],
                                             &orifice[2],
                                             &orifice[3],
                                             &orifice[4],
                                             &orifice[5],
                                             &orifice[6],
                                             &orifice[7],
                                             &orifice[8],
                                             &orifice[9],
                                             &orifice[10],
                                             &orifice[11],
                                             &orifice[12],
                                             &Gasviz,
                                             &contractHour,
                                             &AlgStr,
                                             &gas[0],
                                             &gas[1],
                                             &gas[2],
                                             &limits[0],
                                             &limits[1],
                                             &limits[2],
                                             &limits[3],
                                             &limits[4],
                                             &limitsAdded[0],
                                             &limitsAdded[1],
                                             &limitsAdded[2],
                                             &QminA,
                                             &options,
                                             &Otbor,
                                             &U_Tsg,
                                             &KSQ,
                                             &Vgrow,
                                             &readingTime,
                                             &firmware,
                                             &calculation,
                                             &variant,
                                             &board,
                                             &algorithm,
                                             &B153,
                                             &boardVariant,
                                             &B163,
                                             &b65,
                                             &configured,
                                             &hourlyBegin,
                                             &HourBase,
                                             &dailyBegin,
                                             &SutkiBase};
} // namespace statzmc
// SutkiBase at 484 is the last byte, so the length is 485: five bytes of network header and 480 of
// device record.
inline constexpr RecordLayout StatZMCRecord{"statZMC", 485, statzmc::all};

} // namespace qm::adapter::layout
