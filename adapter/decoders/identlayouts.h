#pragma once

#include "adapter/outputs/fixedrecord.h"

#include <cstdint>

// Identification records ('i', 'I', and 'f' of Cosvari devices) as the decoders read
// them. Offsets count from the first byte of the packet data; numbers are
// little-endian, floats IEEE single; names are 16 bytes of code page 866. A field
// named after an ident column goes to that column as it stands.
namespace qm::adapter::layout {

using K = FieldKind;

// Tarvenix family (IdentTv): three run blocks of 17 bytes after the head byte.
namespace identtv {
// Bit 7 set: family code 1, bit 6 the calculation flag, bits 0-5 the run count;
// clear: family code 0 and the whole byte is the run count.
inline constexpr RecordField head{"head", 0, K::Byte, 1};
inline constexpr std::uint8_t kCalculatingFamily = 0x80;
inline constexpr std::uint8_t kCalculationFlag = 0x40;
inline constexpr std::uint8_t kCalculatingRunCount = 0x3F;
inline constexpr RecordField name[] = {
    {"name1", 1, K::Text, 16}, {"name2", 18, K::Text, 16}, {"name3", 35, K::Text, 16}};
inline constexpr RecordField TypDavl[] = {
    {"TypDavl", 17, K::Byte, 1}, {"TypDavl", 34, K::Byte, 1}, {"TypDavl", 51, K::Byte, 1}};
inline constexpr RecordField contractHour{"contractHour", 58, K::Byte, 1};
inline constexpr const RecordField *all[] = {&head,       &name[0],    &name[1],    &name[2],
                                             &TypDavl[0], &TypDavl[1], &TypDavl[2], &contractHour};
} // namespace identtv
inline constexpr RecordLayout IdentTvRecord{"IdentTv", 59, identtv::all};

// Bits shared by the family 2 records (IdentCorr, Ident45, IdentDelv).
namespace mirelda {
// Run flags.
inline constexpr std::uint8_t kFlagCounter = 0x80;
inline constexpr std::uint8_t kFlagLowRange = 0x10;
// Run configuration.
inline constexpr std::uint8_t kRunAlgorithm = 0x1F; // 1 condensate, 2 the code boards 12 and 21 store as 7
inline constexpr std::uint8_t kRunPressureType = 0x20;
inline constexpr std::uint8_t kRunDensityInput = 0x40;
inline constexpr std::uint8_t kRunCounter = 0x80;
// Run option: bits 2-7 = 1 averaging pitot tube; bit 1 mass option.
inline constexpr int kPitotShift = 2;
inline constexpr std::uint8_t kOptionMass = 0x02;
// Density source.
inline constexpr std::uint8_t kDensitySource = 0x1F;
// The byte of b1 (and of the calculation method and the mass and density option).
inline constexpr std::uint8_t kVariantB1 = 0x80;
inline constexpr std::uint8_t kCalculationMethod = 0x04;
inline constexpr std::uint8_t kMassAndDensity = 0x30;
// The byte of b2 and b4.
inline constexpr std::uint8_t kVariantB2 = 0x01;
inline constexpr std::uint8_t kVariantB4 = 0x02;
inline constexpr std::uint8_t kDeviceAlgorithm = 0x1F;
// The board variant byte.
inline constexpr std::uint8_t kSecondBoard = 0x01;
inline constexpr std::uint8_t kTotals = 0x08;
} // namespace mirelda

// Family 2 up to firmware 44 (IdentCorr): run blocks of 17 bytes as in IdentTv.
namespace identcorr {
inline constexpr RecordField runCount{"runCount", 0, K::Byte, 1};
inline constexpr RecordField name[] = {
    {"name1", 1, K::Text, 16}, {"name2", 18, K::Text, 16}, {"name3", 35, K::Text, 16}};
inline constexpr RecordField flags[] = {
    {"flags1", 17, K::Byte, 1}, {"flags2", 34, K::Byte, 1}, {"flags3", 51, K::Byte, 1}};
inline constexpr RecordField contractHour{"contractHour", 58, K::Byte, 1}; // bits 0-4
inline constexpr RecordField firmware{"firmware", 59, K::Byte, 1};         // modulo 100
inline constexpr RecordField options{"options", 63, K::Byte, 1};           // b1, method, mass and density
inline constexpr RecordField variant{"variant", 64, K::Byte, 1};           // b2, b4
inline constexpr RecordField board{"board", 65, K::Byte, 1};
inline constexpr RecordField algorithm{"algorithm", 66, K::Byte, 1};
inline constexpr RecordField config[] = {
    {"config1", 67, K::Byte, 1}, {"config2", 68, K::Byte, 1}, {"config3", 69, K::Byte, 1}};
inline constexpr RecordField units[] = {{"EdVal", 94, K::Byte, 1},  {"EdPer", 95, K::Byte, 1},
                                        {"EdDavl", 96, K::Byte, 1}, {"EdTemp", 97, K::Byte, 1},
                                        {"EdAtmd", 98, K::Byte, 1}, {"EdViz", 99, K::Byte, 1}};
inline constexpr RecordField option[] = {
    {"option1", 142, K::Byte, 1}, {"option2", 143, K::Byte, 1}, {"option3", 144, K::Byte, 1}};
inline constexpr RecordField density[] = {
    {"density1", 145, K::Byte, 1}, {"density2", 146, K::Byte, 1}, {"density3", 147, K::Byte, 1}};
inline constexpr RecordField B153{"B153", 148, K::Byte, 1};
inline constexpr RecordField boardVariant{"boardVariant", 149, K::Byte, 1}; // second board, totals
inline constexpr RecordField B163{"B163", 158, K::Byte, 1};
inline constexpr const RecordField *all[] = {
    &runCount,  &name[0],    &name[1],    &name[2],    &flags[0],  &flags[1],     &flags[2],  &contractHour,
    &firmware,  &options,    &variant,    &board,      &algorithm, &config[0],    &config[1], &config[2],
    &units[0],  &units[1],   &units[2],   &units[3],   &units[4],  &units[5],     &option[0], &option[1],
    &option[2], &density[0], &density[1], &density[2], &B153,      &boardVariant, &B163};
} // namespace identcorr
inline constexpr RecordLayout IdentCorrRecord{"IdentCorr", 159, identcorr::all};

// Family 2 from firmware 45, and Delvane (Ident45, IdentDelv): run blocks of 18 bytes.
namespace ident45 {
inline constexpr RecordField runCount{"runCount", 0, K::Byte, 1};
inline constexpr RecordField name[] = {
    {"name1", 2, K::Text, 16}, {"name2", 20, K::Text, 16}, {"name3", 38, K::Text, 16}};
inline constexpr RecordField flags[] = {
    {"flags1", 18, K::Byte, 1}, {"flags2", 36, K::Byte, 1}, {"flags3", 54, K::Byte, 1}};
inline constexpr RecordField contractHour{"contractHour", 62, K::Byte, 1}; // bits 0-4, Delvane 0-5
inline constexpr RecordField firmware{"firmware", 64, K::Byte, 1};
inline constexpr RecordField options{"options", 68, K::Byte, 1};
inline constexpr RecordField variant{"variant", 69, K::Byte, 1};
inline constexpr RecordField board{"board", 70, K::Byte, 1};
inline constexpr RecordField algorithm{"algorithm", 71, K::Byte, 1};
inline constexpr RecordField config[] = {
    {"config1", 72, K::Byte, 1}, {"config2", 73, K::Byte, 1}, {"config3", 74, K::Byte, 1}};
inline constexpr RecordField units[] = {
    {"EdPer", 101, K::Byte, 1}, {"EdDavl", 102, K::Byte, 1}, {"EdTemp", 103, K::Byte, 1}, {"EdAtmd", 104, K::Byte, 1}};
inline constexpr RecordField option[] = {
    {"option1", 148, K::Byte, 1}, {"option2", 149, K::Byte, 1}, {"option3", 150, K::Byte, 1}};
inline constexpr RecordField density[] = {
    {"density1", 151, K::Byte, 1}, {"density2", 152, K::Byte, 1}, {"density3", 153, K::Byte, 1}};
inline constexpr RecordField B153{"B153", 154, K::Byte, 1};
inline constexpr RecordField boardVariant{"boardVariant", 155, K::Byte, 1}; // Delvane: second board, totals
inline constexpr RecordField B163{"B163", 164, K::Byte, 1};                 // firmware 45: bit 1 totals
inline constexpr std::uint8_t kTotals45 = 0x02;
inline constexpr const RecordField *all[] = {
    &runCount,   &name[0],    &name[1],  &name[2],      &flags[0],  &flags[1],  &flags[2],  &contractHour,
    &firmware,   &options,    &variant,  &board,        &algorithm, &config[0], &config[1], &config[2],
    &units[0],   &units[1],   &units[2], &units[3],     &option[0], &option[1], &option[2], &density[0],
    &density[1], &density[2], &B153,     &boardVariant, &B163};
} // namespace ident45
inline constexpr RecordLayout Ident45Record{"Ident45", 165, ident45::all};

// Cosvari family (IdentCS first page, IdentCSP second page): run blocks of 38 bytes,
// block j at 38j − 37; on the second page block j is run j + 3.
namespace identcs {
inline constexpr RecordField runCount{"runCount", 0, K::Byte, 1}; // all runs of the device
inline constexpr RecordField name[] = {
    {"name1", 1, K::Text, 16}, {"name2", 39, K::Text, 16}, {"name3", 77, K::Text, 16}};
inline constexpr RecordField TypDavl[] = {
    {"TypDavl", 17, K::Byte, 1}, {"TypDavl", 55, K::Byte, 1}, {"TypDavl", 93, K::Byte, 1}};
// 4 counter; 2 or 3 low differential range.
inline constexpr RecordField meterType[] = {
    {"meterType1", 18, K::Byte, 1}, {"meterType2", 56, K::Byte, 1}, {"meterType3", 94, K::Byte, 1}};
inline constexpr RecordField KalibSch[] = {
    {"KalibSch", 19, K::Float, 4}, {"KalibSch", 57, K::Float, 4}, {"KalibSch", 95, K::Float, 4}};
inline constexpr RecordField MinRSch[] = {
    {"MinRSch", 23, K::Float, 4}, {"MinRSch", 61, K::Float, 4}, {"MinRSch", 99, K::Float, 4}};
inline constexpr RecordField MaxRSch[] = {
    {"MaxRSch", 27, K::Float, 4}, {"MaxRSch", 65, K::Float, 4}, {"MaxRSch", 103, K::Float, 4}};
inline constexpr RecordField VerxP[] = {
    {"VerxP", 31, K::Float, 4}, {"VerxP", 69, K::Float, 4}, {"VerxP", 107, K::Float, 4}};
inline constexpr RecordField VerxDP[] = {
    {"VerxDP", 35, K::Float, 4}, {"VerxDP", 73, K::Float, 4}, {"VerxDP", 111, K::Float, 4}};
inline constexpr std::uint8_t kMeterCounter = 4;
// Bit 7 method, bits 0-1 algorithm (old versions), bits 6-7 algorithm (versions
// 7..30); bits 4, 5, 6 the pitot tube flag of block 1, 2, 3.
inline constexpr RecordField calculation{"calculation", 115, K::Byte, 1};
inline constexpr RecordField contractHour{"contractHour", 116, K::Byte, 1};
inline constexpr RecordField Period{"Period", 117, K::Byte, 1};
inline constexpr RecordField version{"version", 118, K::Byte, 1};
inline constexpr const RecordField *all[] = {
    &runCount,     &name[0],      &name[1],      &name[2],     &TypDavl[0],  &TypDavl[1], &TypDavl[2], &meterType[0],
    &meterType[1], &meterType[2], &KalibSch[0],  &KalibSch[1], &KalibSch[2], &MinRSch[0], &MinRSch[1], &MinRSch[2],
    &MaxRSch[0],   &MaxRSch[1],   &MaxRSch[2],   &VerxP[0],    &VerxP[1],    &VerxP[2],   &VerxDP[0],  &VerxDP[1],
    &VerxDP[2],    &calculation,  &contractHour, &Period,      &version};
} // namespace identcs
inline constexpr RecordLayout IdentCSRecord{"IdentCS", 119, identcs::all};

// Chromatograph controller (Ident23).
namespace ident23 {
inline constexpr RecordField firmware{"firmware", 3, K::Byte, 1};
inline constexpr RecordField Period{"Period", 10, K::Byte, 1};
inline constexpr const RecordField *all[] = {&firmware, &Period};
} // namespace ident23
inline constexpr RecordLayout Ident23Record{"Ident23", 11, ident23::all};

} // namespace qm::adapter::layout
