#pragma once

#include "adapter/events/eventdecoders.h"
#include "adapter/events/eventrecords.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "adapter/tests/intakesupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>

#include <memory>
#include <vector>

// What the tests of the event decoders, the alarm monitor, the alarm sender and the
// parameter packets share: an adapter with those decoders registered over the real
// intake, its settings written into Tarvenix.ini first, a small "Types" table of
// alarm texts, and records built from the decoders' own layout declarations.
namespace qm::adapter::test {

// Notes the watched alarms that reach the alert windows.
class AlarmSpy : public NoAlerts {
  public:
    void watchedAlarm(const WatchedAlarm &alarm) override { alarms.push_back(alarm); }
    std::vector<WatchedAlarm> alarms;
};

// A record of `size` bytes: the time bytes as `time` places them, then the named
// columns of the layout in its order (a later column overwrites the bytes of an
// earlier one; columns not named stay 0). Bytes, words and floats are given as
// numbers, characters as a QByteArray.
QByteArray eventRecord(const events::EventLayout &layout, int size, const RecordTimeLayout &time,
                       const QDateTime &when, const QVariantMap &values);

// A network record as the packet buffer hands it on: header (run, model 1, board,
// firmware, letter), the record type, the time as DeviceMinutes, the named
// columns, and two CRC bytes.
QByteArray networkRecord(const events::EventLayout &layout, char letter, int type, int run, const QDateTime &when,
                         const QVariantMap &values);

class EventTest : public IntakeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Tarvenix.ini with these lines besides Base_Path (in [Files] and [view]), a new
    // adapter that reads them, and the decoders registered anew with `alerts`.
    void configure(const QByteArray &files, const QByteArray &view, Alerts *alerts = nullptr);

    // The alarm texts of a family's table ("TypeAv", "TypeAvk", "TypeAvCv") in the
    // Types folder: code, Case1, Case2.
    struct AlarmTexts {
        int code;
        const char16_t *before;
        const char16_t *after;
    };
    void putAlarmTexts(const QString &table, const std::vector<AlarmTexts> &texts) const;

    // The rows of a table for the pipe, in table order, as column → value.
    QList<QVariantMap> rows(const QString &table, int pipeKey, const QStringList &columns) const;

    AlarmSpy spy;
    int beeps = 0;
    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
    AlarmSender::Options senderOptions;
};

} // namespace qm::adapter::test
