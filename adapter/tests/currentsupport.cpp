/*
 * Extends the daily intake fixture with three more sets of decoders. SetUp runs the base set-up,
 * then restartWith starts the adapter before it registers them, since two of the sets are given
 * its settings; tests call it again to change Tarvenix.ini.
 */
#include "adapter/tests/currentsupport.h"

#include "adapter/decoders/alarmsummaries.h"
#include "adapter/decoders/controllers.h"
#include "adapter/decoders/currentvalues.h"

#include <QtEndian>

#include <bit>

namespace qm::adapter::test {

void CurrentIntakeTest::SetUp()
{
    DailyIntakeTest::SetUp();
    restartWith("[Files]\nBase_Path=c:\\base\n");
}

void CurrentIntakeTest::restartWith(const QByteArray &tarvenixIni)
{
    startWith(tarvenixIni);
    registerCurrentDecoders(decoders, adapter->settings(), *twins, *legacyFiles);
    registerAlarmSummaryDecoders(decoders, *twins);
    registerControllerDecoders(decoders, adapter->settings(), *twins, status);
}

QVariantMap CurrentIntakeTest::pipeRow(const QString &table, int pipeKey) const
{
    const QList<QVariantMap> rows = rowsOf(table, pipeKey);
    return rows.isEmpty() ? QVariantMap() : rows.front();
}

void putFloat(QByteArray &record, int offset, float value)
{
    // The four bytes must lie inside the record; 1.5 is written as 00 00 C0 3F.
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), record.data() + offset);
}

void putInt32(QByteArray &record, int offset, std::int32_t value)
{
    qToLittleEndian(value, record.data() + offset);
}

} // namespace qm::adapter::test
