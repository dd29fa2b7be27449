/*
 * Adds one alarm summary row to the running sums of a period, for three table layouts that differ
 * in volume unit, in duration fields and in the slots these go to. Nothing is reset here, so the
 * caller must start from cleared sums and keep showInM3 the same for all rows of a period.
 */
#include "viewer/views/alarmsummarysums.h"

namespace qm::viewer {

QString tableName(AlarmSummaryTable table)
{
    switch (table) {
    case AlarmSummaryTable::Sutavar:
        return QStringLiteral("sutavar");
    case AlarmSummaryTable::Sutavar36:
        return QStringLiteral("sutavar36");
    case AlarmSummaryTable::SutavarCS:
        break;
    }
    return QStringLiteral("sutavarCS");
}

void addAlarmSummary(PeriodSums &sums, AlarmSummaryTable table, const tables::Query &row, bool showInM3)
{
    const auto duration = [&row](const char *field) { return row.field(field).asInt(); };
    if (table == AlarmSummaryTable::SutavarCS) {
        // This table holds m3, so 2500 becomes 2.5 unless m3 are shown.
        const double scale = showInM3 ? 1.0 : 0.001;
        sums.AlarmVolStdSum += row.field("AlarmS").asDouble() * scale;
        sums.AlarmVolWorkSum += row.field("AlarmW").asDouble() * scale;
        sums.AlarmVolPlusSum += row.field("AlarmPlus").asDouble() * scale;
        // The durations take slots 3 to 5 here, with the overall time in slot 3.
        sums.AlarmTimeSums[3] += duration("AlarmTimeSum");
        sums.AlarmTimeSums[4] += duration("AlarmTime1");
        sums.AlarmTimeSums[5] += duration("AlarmTime2");
        return;
    }
    // These two tables hold thousands of m3: 2.5 becomes 2500 when m3 are shown.
    const double scale = showInM3 ? 1000.0 : 1.0;
    sums.AlarmVolStdSum += row.field("AlarmS").asDouble() * scale;
    sums.AlarmVolWorkSum += row.field("AlarmW").asDouble() * scale;
    if (table == AlarmSummaryTable::Sutavar36) {
        sums.AlarmTimeSums[1] += duration("AlarmTime1");
        sums.AlarmTimeSums[2] += duration("AlarmTime2");
        sums.AlarmTimeSums[3] += duration("AlarmTime3");
        sums.AlarmTimeSums[4] += duration("AlarmTime4");
        sums.AlarmTimeSums[5] += duration("AlarmTime5");
        return;
    }
    // Slot 0 is filled from this table alone.
    sums.AlarmTimeSums[0] += duration("AlarmTimeSum");
    sums.AlarmTimeSums[1] += duration("AlarmTime1");
    sums.AlarmTimeSums[2] += duration("AlarmTime2");
}

double sutavar36CounterReading(const tables::Query &row)
{
    // QTotal10 counts steps of ten million: 2 with a QTotal of 150 reads 20000150.
    return row.field("QTotal").asDouble() + row.field("QTotal10").asDouble() * 10000000.0;
}

} // namespace qm::viewer
