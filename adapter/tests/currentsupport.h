#pragma once

#include "adapter/tests/dailysupport.h"

#include <QStringList>

#include <vector>

// What the tests of the current-value, alarm summary and controller decoders share:
// the adapter's intake with those decoders registered beside the daily ones, and
// the status blocks that reach the chromatograph's status window.
namespace qm::adapter::test {

class StatusSpy : public NoAlerts {
  public:
    void chromatographStatus(const QStringList &lines) override { blocks.push_back(lines); }
    std::vector<QStringList> blocks;
};

class CurrentIntakeTest : public DailyIntakeTest {
  protected:
    void SetUp() override;
    // Starts the adapter anew with this Tarvenix.ini and registers the decoders.
    void restartWith(const QByteArray &tarvenixIni);

    // The pipe's one row of a table (mgnov, ident); empty when it has none.
    QVariantMap pipeRow(const QString &table, int pipeKey) const;

    StatusSpy status;
};

// A little-endian float or integer as a record carries it, for the records that
// are built from the declared layouts.
void putFloat(QByteArray &record, int offset, float value);
void putInt32(QByteArray &record, int offset, std::int32_t value);

} // namespace qm::adapter::test
