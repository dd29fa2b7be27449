#pragma once

#include "adapter/outputs/fixedrecord.h"
#include "adapter/outputs/foxprotwins.h"
#include "adapter/outputs/legacyfiles.h"
#include "adapter/tests/intakesupport.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

// What the tests of the identification, static and gas decoders share.
namespace qm::adapter::test {

// A device record laid out by hand, at the offsets of the device's documentation
// and not through the decoders' declarations, for the golden fixtures.
class RawRecord {
  public:
    explicit RawRecord(int size) : bytes_(size, '\0') {}
    RawRecord &byte(int offset, int value);
    RawRecord &real(int offset, float value);        // IEEE single, least significant byte first
    RawRecord &dos(int offset, const QString &text); // code page 866
    RawRecord &raw(int offset, const QByteArray &bytes);
    const QByteArray &bytes() const { return bytes_; }

  private:
    QByteArray bytes_;
};

// A family 2 identification record up to firmware 44 of `runCount` runs (at most
// two described): firmware byte 125 (firmware 25 with its section's nVersPO=25),
// board 7 from the section, variant b1 + b4 = 5, contract hour 10:00; run 1 a
// condensate counter with mass input, run 2 an orifice.
QByteArray mireldaIdentRecord(int runCount, int firmwareByte = 125);

// The fields of a table row by name.
using Row = QVariantMap;

// Every field of `expected` equals that of `actual` (reals as doubles, a null
// QVariant for a blank field).
void expectFields(const Row &actual, const Row &expected);

// The intake with the identification, static and gas decoders, FoxPro copies into
// <home>/dbf for every kind and the files of the older program in <home>/tembrin.
class ParameterTest : public IntakeTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The first row of the pipe; empty when there is none.
    Row rowOf(const QString &table, int pipeKey) const;
    // The row of a network pipe.
    Row rowOf(const QString &table, int serial, int run) const;
    QString tembrinFile(const QString &name) const;
    QString dbfFile(const QString &name) const;

    std::unique_ptr<FoxProTwins> twins;
    std::unique_ptr<LegacyFiles> legacyFiles;
};

} // namespace qm::adapter::test
