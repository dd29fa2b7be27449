/*
 * Lays out device records byte by byte, runs the intake with the identification, static and gas
 * decoders registered, and compares table rows with expected ones. A record is chained together
 * from writes at given offsets over a zero-filled buffer; rows come back from the tables as maps
 * from field name to value. The fixture's order matters: settings file, adapter restart, the twin
 * and older-file writers, then the decoders that refer to them. Tear-down releases the writers
 * before the base fixture.
 */
#include "adapter/tests/parametersupport.h"

#include "adapter/decoders/gas.h"
#include "adapter/decoders/ident.h"
#include "adapter/decoders/staticparams.h"
#include "platform/codepage/codepage.h"

#include <QtEndian>

#include <bit>

namespace qm::adapter::test {

using namespace std::chrono_literals;

RawRecord &RawRecord::byte(int offset, int value)
{
    bytes_[offset] = char(value);
    return *this;
}

RawRecord &RawRecord::real(int offset, float value)
{
    // The four bytes are written in place without a check, so offset + 4 must not pass the
    // record's size. 1.5f has the bits 0x3FC00000 and becomes 00 00 C0 3F.
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), bytes_.data() + offset);
    return *this;
}

RawRecord &RawRecord::dos(int offset, const QString &text)
{
    return raw(offset, codepage::toCp866(text));
}

RawRecord &RawRecord::raw(int offset, const QByteArray &bytes)
{
    // Replacing exactly as many bytes as are written keeps the record's length, provided they end
    // inside it. Text from dos() gets no terminator or padding: seven characters at offset 1 fill
    // bytes 1 to 7.
    bytes_.replace(offset, bytes.size(), bytes);
    return *this;
}

void expectFields(const Row &actual, const Row &expected)
{
    // Only the expected fields are walked, so further fields of the actual row go unchecked.
    for (auto field = expected.begin(); field != expected.end(); ++field) {
        SCOPED_TRACE(field.key().toStdString());
        ASSERT_TRUE(actual.contains(field.key()));
        const QVariant &got = actual[field.key()];
        const QVariant &want = field.value();
        if (!want.isValid()) {
            EXPECT_TRUE(got.isNull()) << got.toString().toStdString();
            continue;
        }
        ASSERT_FALSE(got.isNull());
        // The type of the expected value picks the comparison, so the literal in a test decides
        // it; a bool falls to the default branch and is compared as text.
        switch (want.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            EXPECT_DOUBLE_EQ(got.toDouble(), want.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            EXPECT_EQ(got.toLongLong(), want.toLongLong());
            break;
        case QMetaType::QTime:
            EXPECT_EQ(got.toTime().toString().toStdString(), want.toTime().toString().toStdString());
            break;
        case QMetaType::QDateTime:
            EXPECT_EQ(got.toDateTime().toString(Qt::ISODate).toStdString(),
                      want.toDateTime().toString(Qt::ISODate).toStdString());
            break;
        default:
            EXPECT_EQ(got.toString().toStdString(), want.toString().toStdString());
        }
    }
}

QByteArray mireldaIdentRecord(int runCount, int firmwareByte)
{
    // Bytes not set here stay zero. For the contract hour, 0xEA is 1110 1010 and its bits 0-4,
    // 01010, give 10.
    return RawRecord(200)
        .byte(0, runCount)
        .dos(1, QStringLiteral("Нитка 1"))
        .byte(17, 0x90) // counter, low differential range
        .dos(18, QStringLiteral("Нитка 2"))
        .byte(58, 0xEA) // bits 0-4: 10 o'clock
        .byte(59, firmwareByte)
        .byte(63, 0x80 | 0x04 | 0x30) // b1, calculation method, mass and density
        .byte(64, 0x02)               // b4
        .byte(65, 7)
        .byte(66, 0x23) // algorithm 3
        .byte(67, 0x61) // run 1: condensate, pressure type, density input
        .byte(68, 0x02) // run 2: run code 2
        .byte(94, 1)
        .byte(95, 2)
        .byte(96, 3)
        .byte(97, 4)
        .byte(98, 5)
        .byte(99, 6)
        .byte(142, 0x06) // run 1: averaging pitot tube, mass option
        .byte(145, 0x03) // run 1: density source
        .byte(148, 0x21)
        .byte(149, 0x09) // second board variant, accumulated totals
        .byte(158, 0x06)
        .bytes();
}

void ParameterTest::SetUp()
{
    IntakeTest::SetUp();
    writeTarvenix("[Files]\n"
                  "Base_Path=c:\\base\n"
                  "DBF=1\n"
                  "Dbf_Path=c:\\dbf\n"
                  "tembrinlib=c:\\tembrin\n"
                  "[view]\n"
                  "DBF_Types=s\n"
                  "TembrinFiles=1\n");
    restartAdapter();
    // Both writers take the restarted adapter's settings, so they come after the restart, and
    // before the registrations, which dereference them.
    twins = std::make_unique<FoxProTwins>(adapter->settings(), setup->store.database());
    legacyFiles = std::make_unique<LegacyFiles>(adapter->settings(), setup->ombrel, LegacyFiles::Retry{3, 10ms});
    registerIdentDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
    registerStaticDecoders(decoders, *twins, *legacyFiles, setup->ombrel);
    registerGasDecoders(decoders);
}

void ParameterTest::TearDown()
{
    // The writers were built on the adapter's settings and on setup, so they go before the base
    // fixture is taken down.
    legacyFiles.reset();
    twins.reset();
    IntakeTest::TearDown();
}

namespace {

Row currentRow(const tables::Table &table)
{
    Row row;
    for (int i = 0; i < table.fieldCount(); ++i)
        row.insert(table.fields()[i].name, table.field(i).asVariant());
    return row;
}

} // namespace

Row ParameterTest::rowOf(const QString &table, int pipeKey) const
{
    if (!base().exists(table))
        return {};
    tables::Table rows = base().open(table);
    // A successful locate leaves the table on the found row, which currentRow then reads field by
    // field.
    return rows.locate(QStringLiteral("N_QorNit"), pipeKey) ? currentRow(rows) : Row{};
}

Row ParameterTest::rowOf(const QString &table, int serial, int run) const
{
    if (!base().exists(table))
        return {};
    tables::Table rows = base().open(table);
    return rows.locate(QStringLiteral("N_QorNit"), serial, QStringLiteral("Nitka"), run) ? currentRow(rows) : Row{};
}

QString ParameterTest::tembrinFile(const QString &name) const
{
    return QDir(adapter->settings().tembrinlib).filePath(name);
}

QString ParameterTest::dbfFile(const QString &name) const
{
    return QDir(adapter->settings().Dbf_Path).filePath(name);
}

} // namespace qm::adapter::test
