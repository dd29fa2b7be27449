/*
 * Builds raw identification and network records byte by byte and sends them through the adapter,
 * so that tests work on rows its own intake stored. SetUp writes the settings, then creates the
 * network intake and gives the packet handler a plain pointer to it. The identify and send helpers
 * need that setup; varpel then opens the tables under the fixture's home.
 */
#include "viewer/core/tests/identsupport.h"

#include "common/crc16.h"
#include "common/timecodes.h"

namespace qm::viewer::test {

using adapter::test::RawRecord;

void IdentRowsTest::SetUp()
{
    ParameterTest::SetUp();
    // The section numbers are the computer numbers of the packets below: 100, 9, 10, and 456789,
    // which is kSerial.
    writeOmbrel("[qor100]\ntype=tarvenix\n"
                "[qor9]\ntype=mirelda\nnVersPO=25\nnPlat=7\ntacc=15\n"
                "[qor10]\ntype=cosvari\n"
                "[qor456789]\nIPServ=1\nnrun=2\n");
    network = std::make_unique<adapter::NetRecords>(*setup, decoders);
    packets->setNetworkRecords(network.get());
}

void IdentRowsTest::TearDown()
{
    // The packet handler holds a plain pointer, so it is cleared before the object behind it is
    // destroyed; the order is that of SetUp reversed.
    packets->setNetworkRecords(nullptr);
    network.reset();
    ParameterTest::TearDown();
}

void IdentRowsTest::storeAllIdents()
{
    // An ASSERT ends just the helper it stands in, so the later helpers still send their packets
    // when an earlier one fails.
    identifyTarvenix();
    identifyMirelda();
    identifyCosvari();
    sendNetworkRecordOfRun2();
}

void IdentRowsTest::identifyTarvenix()
{
    const QByteArray record = RawRecord(59)
                                  .byte(0, 0x81) // family 1, one run
                                  .dos(1, QStringLiteral("арка"))
                                  .byte(58, 10)
                                  .bytes();
    ASSERT_EQ(sendPacket('i', 1, 100, record), 0);
}

// Firmware 25, contract hour 10:00 in bits 0-4 of byte 58.
void IdentRowsTest::identifyMirelda()
{
    // 0xEA in byte 58 is 1110 1010: the low five bits give hour 10, and because the upper three
    // are set, a decoder that read the whole byte would get 234.
    const QByteArray record = RawRecord(200)
                                  .byte(0, 2)
                                  .dos(1, QStringLiteral("Нитка 1"))
                                  .dos(18, QStringLiteral("Нитка 2"))
                                  .byte(58, 0xEA)
                                  .byte(59, 125)
                                  .byte(65, 7)
                                  .bytes();
    ASSERT_EQ(sendPacket('i', 1, 9, record), 0);
}

void IdentRowsTest::identifyCosvari()
{
    const QByteArray record = RawRecord(125)
                                  .byte(0, 5)
                                  .dos(1, QStringLiteral("Линия 1"))
                                  .dos(39, QStringLiteral("Линия 2"))
                                  .dos(77, QStringLiteral("Линия 3"))
                                  .byte(116, 8) // contract hour
                                  .byte(118, 12)
                                  .bytes();
    ASSERT_EQ(sendPacket('i', 1, 10, record), 0);
}

QByteArray networkStaticPacketOfRun2(const QDateTime &time)
{
    QByteArray record(526, '\0');
    record[0] = 5;
    // The time must be one that pack accepts, since its result is dereferenced unchecked. The CRC
    // is appended last because it covers the bytes written here.
    record.replace(1, 3, *DeviceMinutes::pack(time));
    record.replace(454, 3, *DeviceMinutes::pack(time));
    AppendCrc16(record);
    const QByteArray header = QByteArray(1, char(2)) + QByteArray::fromHex("07152d") + 's';
    return header + record;
}

void IdentRowsTest::sendNetworkRecordOfRun2()
{
    ASSERT_EQ(sendNetworkPacket(kSerial, networkStaticPacketOfRun2(QDateTime(QDate(2025, 6, 14), QTime(10, 37)))), 0);
}

tables::Database IdentRowsTest::varpel() const
{
    return tables::Database(inHome(QStringLiteral("base")), base().options());
}

} // namespace qm::viewer::test
