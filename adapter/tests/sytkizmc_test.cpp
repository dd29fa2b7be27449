// The daily record of a flow computer that calls in over the network, handed to its
// decoder as the network intake hands it: the 5-byte header, then the record from
// its type byte without the CRC.
#include "adapter/decoders/sytkizmc.h"
#include "adapter/intake/netpacket.h"
#include "adapter/tests/dailysupport.h"

namespace qm::adapter::test {
namespace {

// The ident rows, the packet context and the queries for stored rows must share this number, or
// the checks would look at another device's rows.
constexpr std::uint32_t kSerial = 4321;

// A test puts its ident rows in place, sends one packet through decode and reads the outcome back
// from the tables, so what is checked is what was stored and not what the decoder held in memory.
class NetworkDaily : public DailyIntakeTest {
  protected:
    // Decodes the packet and commits its rows, as the intake does.
    PacketContext decode(const QByteArray &data)
    {
        PacketContext context = networkContext(kSerial, data);
        PacketTables tables(setup->store);
        tables.adopt(setup->store.openUsable(QStringLiteral("sut38")));
        daily::SytkiZMC decoder;
        // Both tests pass through here, so the length the decoder claims is checked against the
        // full record and the short one alike. The check is not fatal: decoding goes on after it
        // fails.
        EXPECT_LE(decoder.bytesRead(context), context.dataLength());
        decoder.decode(context, RecordCursor(context.data, 0, context.dataLength()), tables);
        // The commit has to come before the return, because the tests read the tables as soon as
        // they have the context back.
        tables.commit();
        return context;
    }

    // Returns the ident row of one run of kSerial as a map from field name to value. With no such
    // row the map is empty, which is how a test proves that a run has none.
    QVariantMap identOfRun(int run) const
    {
        tables::Table ident = base().open(QStringLiteral("ident"));
        // The number alone is not enough: a device may have several runs, so the row is found by
        // number and run together.
        if (!ident.locate(QStringLiteral("N_QorNit"), kSerial, QStringLiteral("Nitka"), run))
            return {};
        QVariantMap row;
        for (int i = 0; i < ident.fieldCount(); ++i)
            row.insert(ident.fields()[i].name, ident.field(i).asVariant());
        return row;
    }
};

// Header: run 2, model 7, board 27, firmware 45, letter 'd'. Offsets of the record
// count from its type byte; the time 05.04.2024 10:37 is 0xC2B59D minutes since 2000.
const QByteArray kHeaderRun2 = QByteArray::fromHex("02 07 1B 2D 64");

// Sends a full 124-byte record for a run that has an ident row, then checks both places it must
// reach: the new row in sut38 and the changed facts in ident.
TEST_F(NetworkDaily, TheRecordGivesItsRowAndTheRunsIdentFacts)
{
    // KontrH and Schet start with values other than those expected at the end (9:00 becomes 10:00,
    // 1 becomes 0), so the checks below cannot pass on an ident row that was left untouched.
    putIdent(int(kSerial), {{"Nitka", 2}, {"TypeTV", 2}, {"KontrH", QTime(9, 0)}, {"Schet", 1}});
    // Numbers lie low byte first: 9D B5 C2 after the type byte is the time 0xC2B59D. The measured
    // values carry their flags in the two lowest bits of the float, so 01 00 C0 3F is 1.5 with
    // flags 01, and 03 00 20 40 is 2.5 with flags 11.
    const QByteArray record = recordOf(124, {{0, "01 9D B5 C2"},
                                             {5, "01 00 C0 3F"},
                                             {9, "00 E4 40 46"},
                                             {13, "00 00 7A 43"},
                                             {17, "00 00 C8 42"},
                                             {29, "00 00 60 40"},
                                             {33, "03 00 20 40"},
                                             {37, "00 00 20 41"},
                                             {49, "5A 00 00 00"},
                                             {53, "1E 00 00 00"},
                                             {57, "01"},
                                             {61, "3B 40 E2 01 00"},
                                             {66, "01 00 40 3F"},
                                             {74, "00 00 A0 41"},
                                             {78, "0C 00 00 00 00 00 60 40"},
                                             {86, "01 00 00 00 00 00 00 3F"},
                                             {94, "00 00 00 00 00 00 40 3F"},
                                             {102, "02 00 00 00 00 00 00 41"},
                                             {110, "FF FF FF FF 00 00 00 3F"},
                                             {118, "00 00 80 40"},
                                             {122, "AB CD"}});

    EXPECT_FALSE(decode(kHeaderRun2 + record).error);

    const QList<QVariantMap> rows = rowsOf(QStringLiteral("sut38"), int(kSerial));
    // Fatal, since rows.front() on an empty list is undefined.
    ASSERT_EQ(rows.size(), 1);
    // The time 10:37 is stored as the full hour, 10:00. A total comes from two halves, an integer
    // counting ten thousands and a float: 0C 00 00 00 with 3.5 gives 12 * 10000 + 3.5 = 120003.5.
    // The integer is signed: FF FF FF FF with 0.5 gives -10000 + 0.5 = -9999.5. The marks follow
    // the flags: 01 gives an apostrophe, 11 a blank, 00 an asterisk.
    expectRow(rows.front(), {{"N_QorNit", int(kSerial)},
                             {"Nitka", 2},
                             {"Dat", QDateTime(QDate(2024, 4, 5), QTime(10, 0))},
                             {"Perep", 1.5},
                             {"PP", "'"},
                             {"Rasx", 12345.0},
                             {"QRU", 250.0},
                             {"QSU", 100.0},
                             {"SchF", 3.5},
                             {"Davl", 2.5},
                             {"PD", " "},
                             {"Temp", 10.0},
                             {"PT", "*"},
                             {"DlitAv", 90.0},
                             {"DlitAv1", 30.0},
                             {"SchN", 123456},
                             {"Plotn", 0.75},
                             {"PL", "'"},
                             {"Energy", 20.0},
                             {"SchBeg", 120003.5},
                             {"QsuEnd", 10000.5},
                             {"QsuAvEnd", 0.75},
                             {"EnergyEnd", 20008.0},
                             {"EnergyAvEnd", -9999.5},
                             {"EnergyAv", 4.0},
                             {"Av", "A"},
                             {"Vm", "B"}});

    // Byte 61: units set, pressure type 1, not a counter.
    const QVariantMap ident = identOfRun(2);
    for (const char *unit : {"EdVal", "EdPer", "EdDavl", "EdTemp", "EdAtmd", "EdViz"})
        EXPECT_EQ(ident.value(QLatin1String(unit)).toInt(), 1) << unit;
    EXPECT_EQ(ident.value("KontrH").toTime(), QTime(10, 0));
    EXPECT_EQ(ident.value("TypDavl").toInt(), 1);
    EXPECT_EQ(ident.value("Schet").toInt(), 0);
}

// A 76-byte record (its long check failed) ends after the density: the totals and
// energies stay blank. Run 3 has no ident row: its row is stored all the same.
TEST_F(NetworkDaily, AShortRecordFillsTheFieldsItHolds)
{
    // Only run 2 gets an ident row while the packet is for run 3. Both share the device number, so
    // a lookup that ignored the run would hit this row and change it.
    putIdent(int(kSerial), {{"Nitka", 2}, {"TypeTV", 2}, {"KontrH", QTime(9, 0)}, {"Schet", 1}});
    // The flags are dealt out differently from the full record: 11, 01, 11 and 00 here for the
    // values at 5, 33, 37 and 66, against 01, 11, 00 and 01 there. Each of the four marks is thus
    // seen with two different results.
    const QByteArray record = recordOf(76, {{0, "01 9D B5 C2"},
                                            {5, "03 00 C0 3F"},
                                            {9, "00 00 7A 44"},
                                            {33, "01 00 20 40"},
                                            {37, "03 00 20 41"},
                                            {61, "00 40 E2 01 00"},
                                            {66, "00 00 40 3F"},
                                            {74, "AB CD"}});

    EXPECT_FALSE(decode(QByteArray::fromHex("03 07 1B 2D 64") + record).error);

    const QList<QVariantMap> rows = rowsOf(QStringLiteral("sut38"), int(kSerial));
    ASSERT_EQ(rows.size(), 1);
    // Numeric fields whose bytes are left out of the list above come out as 0. SchN is 0 too,
    // although the record holds the same 40 E2 01 00 that gave 123456 in the full record; there
    // the byte before it was 3B, here it is 00.
    expectRow(rows.front(), {{"N_QorNit", int(kSerial)},
                             {"Nitka", 3},
                             {"Dat", QDateTime(QDate(2024, 4, 5), QTime(10, 0))},
                             {"Perep", 1.5},
                             {"PP", " "},
                             {"Rasx", 1000.0},
                             {"QRU", 0.0},
                             {"QSU", 0.0},
                             {"SchF", 0.0},
                             {"Davl", 2.5},
                             {"PD", "'"},
                             {"Temp", 10.0},
                             {"PT", " "},
                             {"DlitAv", 0.0},
                             {"DlitAv1", 0.0},
                             {"SchN", 0},
                             {"Plotn", 0.75},
                             {"PL", "*"},
                             {"Av", " "},
                             {"Vm", " "}});
    // Storing the daily row must not create an ident row for the run.
    EXPECT_TRUE(identOfRun(3).isEmpty());
    EXPECT_EQ(identOfRun(2).value("KontrH").toTime(), QTime(9, 0)) << "another run's row is left alone";
}

} // namespace
} // namespace qm::adapter::test
