/*
 * Picks one line out of the calibration text and turns its blank-separated fields into integers.
 * The lines before it are skipped by their line feeds, the line is cut into views of the caller's
 * text without copying, and up to eight fields are converted. The status tells a missing line from
 * a short one.
 */
#include "scanner/channel/adapterfile.h"

#include <QByteArrayView>
#include <QList>

#include <limits>

namespace qm::scanner {

namespace {

// The leading decimal number of a field, as the run-time library's conversion takes
// it; out-of-range values are held at the int limits.
int leadingInt(QByteArrayView field)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-'))
        negative = field[i++] == '-';
    long long value = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        value = value * 10 + (field[i] - '0');
        // Checked after every digit, so value never grows far enough to overflow long long.
        // "-2147483648" also leaves here, with the right result.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }
    return static_cast<int>(negative ? -value : value);
}

QList<QByteArrayView> blankSeparated(QByteArrayView line)
{
    QList<QByteArrayView> fields;
    qsizetype start = -1;
    // Runs one step past the end, which counts as a blank and so closes a field that reaches the
    // end of the line.
    for (qsizetype i = 0; i <= line.size(); ++i) {
        const bool blank = i == line.size() || line[i] == ' ' || line[i] == '\t' || line[i] == '\r';
        if (!blank && start < 0)
            start = i;
        if (blank && start >= 0) {
            fields.append(line.sliced(start, i - start));
            start = -1;
        }
    }
    return fields;
}

} // namespace

AdapterFileLine parseAdapterFileLine(const QByteArray &text, int lineNumber)
{
    AdapterFileLine result;
    if (lineNumber < 1)
        return result;
    // Lines 1 .. N - 1 must be there; a missing line N only lacks its fields.
    qsizetype begin = 0;
    for (int skipped = 1; skipped < lineNumber; ++skipped) {
        if (begin >= text.size())
            return result;
        const qsizetype end = text.indexOf('\n', begin);
        begin = end < 0 ? text.size() : end + 1;
    }
    const qsizetype end = text.indexOf('\n', begin);
    const QByteArrayView line = QByteArrayView(text).sliced(begin, (end < 0 ? text.size() : end) - begin);
    const QList<QByteArrayView> fields = blankSeparated(line);
    result.fieldsRead = static_cast<int>(std::min<qsizetype>(fields.size(), result.fields.size()));
    for (int i = 0; i < result.fieldsRead; ++i)
        result.fields[static_cast<std::size_t>(i)] = leadingInt(fields[i]);
    result.status = result.fieldsRead == static_cast<int>(result.fields.size()) ? AdapterFileLine::Status::Ok
                                                                                : AdapterFileLine::Status::FieldMissing;
    return result;
}

} // namespace qm::scanner
