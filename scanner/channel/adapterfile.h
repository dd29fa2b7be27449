#pragma once

#include <QByteArray>

#include <array>

// The line-adapter calibration file (coeff.cfg): line N holds the eight values of
// computer N, decimal integers separated by blanks: receive level, transmit level,
// R option, F option, D enable, M choice, M/C value, D value.
namespace qm::scanner {

struct AdapterFileLine {
    enum class Status { Ok, LineMissing, FieldMissing };
    Status status = Status::LineMissing;
    std::array<int, 8> fields{};
    int fieldsRead = 0; // the fields before a missing one count
};

// Line `lineNumber` (1-based) of the file's text. A field that is no number reads
// as the number it starts with, or 0.
AdapterFileLine parseAdapterFileLine(const QByteArray &text, int lineNumber);

} // namespace qm::scanner
