/*
 * Extracts nitrogen, CO2 and gas gravity from a gas-analysis report in code page 1251.
 * ReadGasReport loads the file, ParseGasReport finds the labelled lines, and ParseReportValue
 * takes the number from each. A missing label leaves its value empty, but a labelled line without
 * a number rejects the whole report.
 */
#include "scanner/results/gasreport.h"

#include "platform/codepage/codepage.h"
#include "platform/paths/paths.h"

#include <QFile>

#include <cctype>
#include <charconv>
#include <string>

namespace qm::scanner {

namespace {

constexpr qsizetype kLineChars = 255;

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// The decimal number the text begins with, read without a locale; 0 when it
// begins with none (words such as "inf" included) or the number is out of range.
double leadingNumber(const QString &text)
{
    std::string latin = text.toLatin1().toStdString();
    // std::from_chars accepts a leading minus but no plus.
    if (!latin.empty() && latin.front() == '+')
        latin.erase(0, 1);
    const std::size_t digitsFrom = !latin.empty() && latin.front() == '-' ? 1 : 0;
    const bool number = latin.size() > digitsFrom &&
                        (std::isdigit(static_cast<unsigned char>(latin[digitsFrom])) || latin[digitsFrom] == '.');
    double value = 0;
    if (!number)
        return value;
    const auto [end, error] = std::from_chars(latin.data(), latin.data() + latin.size(), value);
    return error == std::errc() && end != latin.data() ? value : 0.0;
}

// The file's lines as a reader of 255 characters at a time sees them: a longer
// line comes in pieces.
QStringList reportLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // The test for 0 keeps an empty line as one empty piece. A line of 600 characters gives
        // pieces of 255, 255 and 90.
        for (qsizetype at = 0; at < line.size() || at == 0; at += kLineChars)
            lines.append(line.mid(at, kLineChars));
    }
    return lines;
}

} // namespace

std::optional<double> ParseReportValue(const QString &line)
{
    QString text = line;
    const qsizetype percent = text.indexOf(QLatin1Char('%'));
    // The blank can complete the gap of three searched for next: "CO2 %  0.52" has one only after
    // this.
    if (percent >= 0)
        text[percent] = QLatin1Char(' ');
    const qsizetype from = text.indexOf(QLatin1String("   "));
    if (from < 0)
        return std::nullopt;
    qsizetype lastDigit = text.size() - 1;
    // Drops what follows the last digit, so "CO2    0.52 %" yields "0.52". Text between two
    // numbers stays, and leadingNumber stops at it.
    while (lastDigit >= from && !isDigit(text[lastDigit]))
        --lastDigit;
    if (lastDigit < from)
        return std::nullopt;
    qsizetype start = from;
    while (start < lastDigit && isBlank(text[start]))
        ++start;
    return leadingNumber(text.mid(start, lastDigit - start + 1));
}

std::optional<GasReport> ParseGasReport(const QByteArray &text)
{
    GasReport report;
    for (const QString &line : reportLines(codepage::fromCp1251(text))) {
        const bool percent = line.contains(QLatin1Char('%'));
        const struct {
            bool matches;
            std::optional<double> &value;
        } kinds[] = {
            {percent && line.contains(QLatin1String("Nitrogen")), report.n2},
            {percent && line.contains(QLatin1String("CO2")), report.co2},
            {line.contains(QLatin1String("Gas Gravity")), report.gravity},
        };
        for (const auto &kind : kinds) {
            if (!kind.matches)
                continue;
            // The reference writes straight into the report, so the last line with a label wins.
            kind.value = ParseReportValue(line);
            if (!kind.value)
                return std::nullopt;
        }
    }
    return report;
}

std::optional<GasReport> ReadGasReport(const QString &path)
{
    if (path.trimmed().isEmpty())
        return std::nullopt;
    QFile file(paths::findNoCase(paths::mapWindowsPath(path)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseGasReport(file.readAll());
}

} // namespace qm::scanner
