// The static record of a flow computer that calls in over the network, decoded as
// the network intake hands it over (its steps, the decoder in the packet's
// transactions, the commit, then what waits for it): the golden record laid out by
// hand at the offsets counted from the network header gives the mgnov, stat and
// ident rows of the pipe and the device facts of its section; without the orifice
// bit the orifice fields stay as they were; older stat and mgnov gain Nitka.
#include "adapter/intake/netpacket.h"
#include "adapter/tests/outputsupport.h"
#include "adapter/tests/parametersupport.h"
#include "common/timecodes.h"

#include <QFile>

namespace qm::adapter::test {
namespace {

// Feeds one record to the statZMC decoder in the order the network intake uses and checks the rows
// and the ombrel.ini section it leaves. staticRecord() builds the packet with the options byte as
// its parameter, and tests overwrite single bytes for their edge case. store() prepares the steps,
// runs them and the decoder on one set of packet tables, commits, and then does the work that
// waits for the commit. The ident row from SetUp() must exist before store() is called.
constexpr std::uint32_t kSerial = 123456;
// The run is the first header byte and also the Nitka of the rows. Here the key is the serial
// number itself, so serial and run together find a row.
constexpr int kRun = 2;

const QDateTime kRead(QDate(2025, 6, 14), QTime(11, 30, 15));

// The result of the packing is dereferenced unchecked, so pass a time that it can express. Seconds
// are not kept: the record has them in a byte of its own, at 462.
QByteArray minutes(const QDateTime &time)
{
    return *DeviceMinutes::pack(time);
}

// Header (run, model, board, firmware, letter), the record of type 5, its CRC left 0.
RawRecord staticRecord(int options)
{
    // Five header bytes and 528 of record. The offsets below count from the header, so the type
    // byte is at 5.
    RawRecord record(5 + 528);
    record.byte(0, kRun).byte(1, 7).byte(2, 21).byte(3, 46).byte(4, 's').byte(5, 5);
    // The name has 18 characters and the ident row is expected to keep the first 16, without the
    // blank and the 3. The ALG text is split into two literals because the digits 8586 would
    // otherwise be read as part of the hex escape; its length of 10 is 3 letters, the line feed
    // and 6 characters.
    record.dos(114, QStringLiteral("Газопровод-отвод 3"))
        .real(178, 300)
        .real(182, 150.5f)
        .real(186, 0.0625f)
        .real(190, 0.015625f)
        .real(194, 1.5f)
        .real(198, 6.25f)
        .real(202, 62.5f)
        .real(206, 0.00390625f)
        .byte(210, 10)
        .real(215, 2.5f)
        .real(219, 40)
        .real(227, 10)
        .real(231, 250)
        .raw(239, QByteArray("ALG\x0A"
                             "8586-2",
                             10))
        .real(249, 0.6875f)
        .real(253, 1.25f)
        .real(257, 2.5f)
        .real(269, 0.5f)
        .real(273, 6.25f)
        .real(281, -20)
        .real(285, 50)
        .byte(298, 3)
        .byte(299, options)
        .byte(300, 1)
        .real(321, 0.25f)
        .real(325, 1.125f);
    // The values 1 to 6 at bytes 329 to 352 are AcS, BcS, CcS, AcP, BcP and CcP in this order.
    for (int i = 0; i < 6; ++i)
        record.real(329 + 4 * i, float(i + 1));
    // The three later times become the cfg_, h_beg_ and d_beg_ keys of the section, in that order;
    // the first is 29 February, which exists in leap years alone. Byte 480 gives HourBase and byte
    // 484 SutkiBase.
    record.byte(354, 9)
        .raw(459, minutes(kRead))
        .byte(462, 15)
        .byte(463, 46)
        .byte(464, 0x84) // b1, calculation method
        .byte(465, 0x03) // b2, b4
        .byte(466, 21)
        .byte(467, 0x25)
        .byte(468, 0x21)
        .byte(469, 0x09) // second board variant, accumulated totals
        .byte(470, 6)
        .byte(471, 0x10)
        .raw(473, minutes(QDateTime(QDate(2024, 2, 29), QTime(9, 0))))
        .raw(477, minutes(QDateTime(QDate(2024, 3, 1), QTime(10, 0))))
        .byte(480, 2)
        .raw(481, minutes(QDateTime(QDate(2023, 12, 1), QTime(9, 0))))
        .byte(484, 4);
    return record;
}

class StatZMCTest : public ParameterTest {
  protected:
    void SetUp() override
    {
        ParameterTest::SetUp();
        writeOmbrel("[qor123456]\nIPServ=1\n");
        // The network intake makes the pipe's ident row before its records.
        putIdent(int(kSerial), {{QStringLiteral("Nitka"), kRun}, {QStringLiteral("TypeTV"), 2}});
    }

    // Takes the place of the network intake for one packet. intakeTime is the time to fall back on
    // when the record's own cannot be decoded; by default it is an invalid one.
    void store(const QByteArray &data, const QDateTime &intakeTime = {})
    {
        PacketContext context = networkContext(kSerial, data);
        context.recordTime = intakeTime;
        // Every step is prepared before the packet tables are made, and the steps run before the
        // decoder, as in the intake.
        for (PacketStep *step : decoders.steps('s'))
            step->prepare(context, setup->store);
        {
            // The block ends the life of the packet tables before commitPacket() does what waits
            // for the commit.
            PacketTables tables(setup->store);
            tables.adopt(setup->store.openUsable(QStringLiteral("stat")));
            for (PacketStep *step : decoders.steps('s'))
                step->run(context, tables);
            // The cursor covers just the length the context counts as data, which need not be the
            // whole buffer.
            const QByteArrayView records = QByteArrayView(context.data).first(context.dataLength());
            decoders.find("statZMC")->decode(context, RecordCursor(records, 0, records.size()), tables);
            tables.commit();
        }
        commitPacket(context);
        EXPECT_FALSE(context.error);
    }

    Row row(const char *table) const { return rowOf(QLatin1StringView(table), int(kSerial), kRun); }
    // An unreadable file gives an empty text, so the searches for expected lines fail instead of
    // passing unnoticed.
    QString ombrelText() const
    {
        QFile file(inHome(QStringLiteral("ombrel.ini")));
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    }
};

TEST_F(StatZMCTest, RecordFillsTheRowsOfThePipeAndTheFactsOfItsSection)
{
    store(staticRecord(0x28).bytes()); // orifice, unit flag

    expectFields(row("mgnov"), {{"KSQ", 1.125}, {"Gasviz", 0.00390625}, {"Dat", kRead}});
    expectFields(row("stat"),
                 {{"Plotn", 0.6875},  {"Co2", 1.25},       {"No2", 2.5},  {"DTrub", 300.0},  {"DSu", 150.5},
                  {"Otsech", 0.0625}, {"Rough", 0.015625}, {"DPsw", 1.5}, {"LowCell", 6.25}, {"HighCell", 62.5},
                  {"AcS", 1.0},       {"BcS", 2.0},        {"CcS", 3.0},  {"AcP", 4.0},      {"BcP", 5.0},
                  {"CcP", 6.0},       {"Dat", kRead},      {"Otbor", 1},  {"U_Tsg", 0.25},   {"Knelin", 40.0}});
    // TypeTV = 2 was put there by SetUp() and must survive the update. KontrH is the hour in byte
    // 210, and NPlat 1021 is board 21 with 1000 added for the second variant.
    expectFields(row("ident"), {{"TypDan", 467},
                                {"Rasch", 1},
                                {"NameNit", QStringLiteral("Газопровод-отвод")},
                                {"b65", 16},
                                {"B153", 33},
                                {"B163", 6},
                                {"Algoritm", 5},
                                {"KalibSch", 2.5},
                                {"MaxRSch", 250.0},
                                {"MinRSch", 10.0},
                                {"VerxP", 6.25},
                                {"VerxDP", 40.0},
                                {"NizP", 0.5},
                                {"VerxT", 50.0},
                                {"NizT", -20.0},
                                {"QminA", 3},
                                {"Vgrow", 9},
                                {"NPlat", 1021},
                                {"Nak", 1},
                                {"KontrH", QTime(10, 0)},
                                {"EdPer", 1},
                                {"EdDavl", 1},
                                {"Schet", 0},
                                {"TypeTV", 2}});

    // Long key spellings, the year as year − 2000, the device text without its line break.
    const QString ini = ombrelText();
    // The line break belongs to the search, so that cfg_month=2 does not also accept a longer
    // number such as 29.
    for (const char *line : {"cfg_year=24", "cfg_month=2", "cfg_day=29", "cfg_hour=9", "h_beg_year=24", "h_beg_month=3",
                             "h_beg_day=1", "h_beg_hour=10", "d_beg_year=23", "d_beg_month=12", "d_beg_day=1",
                             "d_beg_hour=9", "SutkiBase=4", "HourBase=2", "AlgStr=ALG8586-2"}) {
        EXPECT_TRUE(ini.contains(QLatin1StringView(line) + QStringLiteral("\r\n"))) << line;
    }
    // The equals sign directly after the short spelling keeps the long key cfg_month from
    // matching.
    EXPECT_FALSE(ini.contains(QStringLiteral("cfg_mont=")));
    const ombrel::Ombrel written(inHome(QStringLiteral("ombrel.ini")), ombrel::Reader::Adapter);
    // The file holds 24, while the reader gives the full year, 2000 + 24.
    EXPECT_EQ(written.qor(int(kSerial)).read(ombrel::qor::cfg_year), 2024);
}

TEST_F(StatZMCTest, WithoutTheOrificeBitTheOrificeFieldsStayAndTheMeterIsACounter)
{
    // The record carries 300 and 1 for these two fields, so finding 111 and 9 afterwards proves
    // that they were not written. DSu had no value before and must stay blank, while the gas field
    // Plotn is written as usual.
    putRow(QStringLiteral("stat"), {{QStringLiteral("N_QorNit"), int(kSerial)},
                                    {QStringLiteral("Nitka"), kRun},
                                    {QStringLiteral("DTrub"), 111.0},
                                    {QStringLiteral("AcS"), 9.0}});
    store(staticRecord(0x00).bytes());
    EXPECT_EQ(rowCount(QStringLiteral("stat"), int(kSerial)), 1);
    expectFields(row("stat"),
                 {{"DTrub", 111.0}, {"AcS", 9.0}, {"DSu", QVariant()}, {"Plotn", 0.6875}, {"Knelin", 0.0}});
    // With options 0x28 the same record gives Schet 0 and both units 1, so these three follow the
    // options byte alone.
    expectFields(row("ident"), {{"Schet", 1}, {"EdPer", 0}, {"EdDavl", 0}});
}

TEST_F(StatZMCTest, ContractHourThatIsNoTimeOfDayLeavesTheStoredOne)
{
    putIdent(int(kSerial), {{QStringLiteral("Nitka"), kRun}, {QStringLiteral("KontrH"), QTime(7, 0)}});
    // 24 is the first value past the hours 0 to 23. TypDan is checked as well, to show that the
    // rest of the ident row is still written.
    store(staticRecord(0x28).byte(210, 24).bytes());
    expectFields(row("ident"), {{"KontrH", QTime(7, 0)}, {"TypDan", 467}});
}

// An unreadable time does not refuse the record here: its values are stored under the time the
// intake gives, and stat and mgnov take the same one.
TEST_F(StatZMCTest, ReadingTimeThatDoesNotDecodeGivesWayToTheIntakesTime)
{
    const QDateTime intake(QDate(2025, 6, 15), QTime(12, 0));
    store(staticRecord(0x28).byte(462, 60).bytes(), intake); // 60 seconds
    expectFields(row("stat"), {{"Dat", intake}});
    expectFields(row("mgnov"), {{"Dat", intake}});
}

TEST_F(StatZMCTest, OlderStatAndMgnovGainTheRunField)
{
    tables::FieldList older;
    // Builds the older table from the present schema without Nitka, so the test follows later
    // changes of the other fields.
    for (const tables::FieldDef &field : schemas::stat.fieldList()) {
        if (field.name != QStringLiteral("Nitka"))
            older.append(field);
    }
    base().create(QStringLiteral("stat"), older, tablePassword());
    // No mgnov exists before the packet. row() searches by run, so finding the rows below also
    // proves that Nitka was filled with 2.
    ASSERT_FALSE(base().exists(QStringLiteral("mgnov")));
    store(staticRecord(0x28).bytes());
    EXPECT_TRUE(base().open(QStringLiteral("stat")).hasField(QStringLiteral("Nitka")));
    expectFields(row("stat"), {{"Plotn", 0.6875}});
    expectFields(row("mgnov"), {{"KSQ", 1.125}});
}

} // namespace
} // namespace qm::adapter::test
