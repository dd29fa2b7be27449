#pragma once

#include "adapter/decoders/dailylayouts.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "adapter/tests/intakesupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>

#include <initializer_list>
#include <memory>
#include <optional>

// What the tests of the daily decoders share: the adapter's intake with every daily
// decoder, records written byte by byte, records built from the declared layouts,
// and the rows they give.
namespace qm::adapter::test {

// The adapter with the daily decoders, their FoxPro twins and legacy files as the
// settings of Tarvenix.ini say.
class DailyIntakeTest : public IntakeTest {
  protected:
    void SetUp() override;
    // Starts the adapter anew with this Tarvenix.ini.
    void startWith(const QByteArray &tarvenixIni);

    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
};

// Each field of the row against the expected value; a field not expected is blank.
void expectRow(const QVariantMap &row, const QVariantMap &expected);

// A float as its bits give it: the device's flag bits are part of the value.
double floatOfBits(std::uint32_t bits);

// A record of `size` zero bytes with the patches written in at their offsets, each
// patch in hex ("00 E4 40 46").
struct Patch {
    int offset;
    const char *hex;
};
QByteArray recordOf(int size, std::initializer_list<Patch> patches);

// Daily records of a decoder's declared layout, for the tests that are about what
// happens to records rather than where their bytes lie.

class DailyRecordBuilder {
  public:
    // All zeros.
    explicit DailyRecordBuilder(const char *decoder);

    // The date and time where the layout reads them (the time only where the record
    // holds one).
    DailyRecordBuilder &start(const QDateTime &start);
    // The end of a stretch; `nextDay` sets the bit that moves it to the next day.
    DailyRecordBuilder &end(QTime end, bool nextDay = false);
    // A float of the record by the row's column (Rasx, Perep, Plotn, ...), as the
    // device gives it: volumes in units, flag bits as the value's bits have them.
    DailyRecordBuilder &value(const char *column, float value);

    const QByteArray &bytes() const { return bytes_; }

  private:
    void put(int offset, std::uint8_t byte);

    const daily::DailyLayout &layout_;
    QByteArray bytes_;
};

} // namespace qm::adapter::test
