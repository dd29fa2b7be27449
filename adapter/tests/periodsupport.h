#pragma once

#include "adapter/decoders/periodlayouts.h"
#include "adapter/tests/dailysupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>

#include <vector>

// What the tests of the operative, hourly and cycle decoders share: the adapter's
// intake with those decoders beside the daily ones, pipes set up in ombrel.ini and
// ident, the limits table of the working folder, and records built from the
// declared layouts.
namespace qm::adapter::test {

// Notes the flow-bound alerts; the others are ignored.
class FlowAlerts : public NoAlerts {
  public:
    void flowOutOfBounds(const FlowViolation &violation) override { shown.push_back(violation); }
    std::vector<FlowViolation> shown;
};

// A pipe's row of the limits table.
struct Limits {
    int pipeKey;
    double Rasx_Min;
    double Rasx_Max;
};

class PeriodIntakeTest : public DailyIntakeTest {
  protected:
    void SetUp() override;
    // Starts the adapter anew with this Tarvenix.ini; the flow-bound alerts go to
    // `flowAlerts` (set it before to see them in other windows).
    void startWith(const QByteArray &tarvenixIni);

    // Flow computer N with run 1 as its one pipe: its section of ombrel.ini (the
    // lines of `ini`) and its ident row.
    void preparePipe(int computer, const QByteArray &ini, const QVariantMap &ident);

    // The working folder (Granic, ContRasx).
    tables::Database work() const;
    // Granic as the viewer makes it, with these rows.
    void writeGranic(const std::vector<Limits> &rows) const;
    // The rows of ContRasx in table order (N_QorNit, Dat, Rasx, Davl, Temp, Perep).
    QList<QVariantMap> violations() const;

    FlowAlerts recordedAlerts;
    Alerts *flowAlerts = &recordedAlerts;
    int beeps = 0;
    QByteArray ombrelText;
};

// The ident row of a pipe of this family code, TypDan and board.
QVariantMap identOf(int family, int typDan, int board, QVariantMap more = {});

// A record of a decoder's declared layout for a letter, all zeros at first, for the
// tests that are about what happens to records rather than where their bytes lie.
class PeriodRecordBuilder {
  public:
    PeriodRecordBuilder(const char *decoder, char letter);

    // The date and time where the layout reads them.
    PeriodRecordBuilder &start(const QDateTime &start);
    // The end time of a layout that holds one, or the length of the period.
    PeriodRecordBuilder &end(QTime end);
    PeriodRecordBuilder &length(int minutes);
    // A float by its column (Rasx, Perep, Plotn, ...), as the device gives it.
    PeriodRecordBuilder &value(const char *column, float value);

    const QByteArray &bytes() const { return bytes_; }

  private:
    void put(int offset, std::uint8_t byte);

    const period::PeriodLayout &layout_;
    QByteArray bytes_;
};

} // namespace qm::adapter::test
