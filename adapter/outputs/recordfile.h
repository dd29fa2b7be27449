#pragma once

#include "platform/recordfile/heldfile.h"

#include <QString>

#include <optional>

// Files of fixed-size records without header, as the older dispatch program reads
// them, and their declarations: name, record size, zero records written when the
// file is made, and how a pipe or flow computer finds its record.
namespace qm::adapter {

enum class Numbering {
    Pipe,        // N × 3 + run − 4
    PipeInGroup, // (N mod 1000) × 3 + run − 4
    Computer,    // N − 1
};

struct RecordFile {
    const char *name;
    int recordSize;
    int recordsOnCreation;
    Numbering numbering;
};

namespace legacy {
inline constexpr RecordFile TembrinSta{"Tembrin.sta", 67, 256, Numbering::Pipe};
inline constexpr RecordFile TembrinStu{"Tembrin.stu", 96, 256, Numbering::Pipe};
inline constexpr RecordFile statKor{"stat.kor", 75, 256, Numbering::Pipe};
inline constexpr RecordFile statStk{"stat.stk", 99, 256, Numbering::Pipe};
inline constexpr RecordFile statSts{"stat.sts", 123, 256, Numbering::Pipe};
inline constexpr RecordFile statS45{"stat.s45", 132, 256, Numbering::Pipe};
inline constexpr RecordFile statStn{"stat.stn", 86, 256, Numbering::Pipe};
inline constexpr RecordFile TembrinClc{"Tembrin.clc", 134, 766, Numbering::PipeInGroup};
inline constexpr RecordFile ConfigTvl{"Config.tvl", 266, 256, Numbering::Computer};

// The static file of a decoder's file code (0, 1, 2, 3, 4, 37, 45); nullptr for another.
const RecordFile *staticFile(int fileCode);
} // namespace legacy

// The record of flow computer N, run 1..3, in a numbered file. Nothing for a number
// outside the polled flow computers, or a run beyond 3 in a file that counts pipes
// (it would land on the next computer's record).
std::optional<qint64> recordNumber(const RecordFile &file, int computer, int run);

// A monthly file of a pipe: the legacy name stem, the month as one character
// ('1'..'9', 'a', 'b', 'c') and the year − 2000 in two digits: "s012r1d.305".
// Empty for a month or year that has no such name.
QString monthlyFileName(const QString &stem, int month, int yearOfCentury);

using recordfile::HeldFile;
using recordfile::RecordFileError;

} // namespace qm::adapter
