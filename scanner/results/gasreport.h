#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The report file a run's laboratory gas-analysis instrument writes ([qor<N>]
// gq417_<k>): three of its lines give the nitrogen and carbon dioxide contents in
// per cent and the gas gravity, which the scanner compares with what the device
// uses.
namespace qm::scanner {

struct GasReport {
    // Absent when the report has no such line.
    std::optional<double> co2;
    std::optional<double> n2;
    std::optional<double> gravity;

    // Air at standard conditions weighs 1.205 kg/m³.
    std::optional<double> density() const { return gravity ? std::optional<double>(*gravity * 1.205) : std::nullopt; }
};

// The value of a report line: the first "%" counts as a blank; the number starts
// after the first run of three blanks and ends with the line's last digit; text
// that does not begin with a number reads as 0. Nothing for a line without three
// blanks or without a digit after them.
std::optional<double> ParseReportValue(const QString &line);

// The report's values from the file's text (code page 1251, lines read 255
// characters at a time). Nothing when a line that names a value has none.
std::optional<GasReport> ParseGasReport(const QByteArray &text);

// The same from the file at `path` as ombrel.ini names it (a Windows path maps
// under the home folder); nothing when it cannot be read.
std::optional<GasReport> ReadGasReport(const QString &path);

} // namespace qm::scanner
