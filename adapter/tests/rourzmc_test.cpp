// The hourly record of a flow computer that calls in over the network, handed to its
// decoder as the network intake hands it: the 5-byte header, then the record from
// its type byte without the CRC, after the steps of the letter.
#include "adapter/declarations/schemas.h"
#include "adapter/decoders/rourzmc.h"
#include "adapter/intake/netpacket.h"
#include "adapter/tests/periodsupport.h"

namespace qm::adapter::test {
namespace {

constexpr std::uint32_t kSerial = 4321;

// The time 05.04.2024 10:37 is 0xC2B59D minutes since 2000. Volume 1000 at 9, 100
// at 25; differential pressure 1.5 at 5, 10 at 21. Byte 61: intervention, alarm,
// units set, pressure type 1, not a counter.
const QByteArray kRecord = recordOf(76, {{0, "02 9D B5 C2"},
                                         {5, "01 00 C0 3F"},
                                         {9, "00 00 7A 44"},
                                         {21, "00 00 20 41"},
                                         {25, "00 00 C8 42"},
                                         {33, "03 00 20 40"},
                                         {37, "00 00 20 41"},
                                         {61, "3B"},
                                         {66, "01 00 40 3F"},
                                         {74, "AB CD"}});

// Run 2, model 7, board 27, the firmware, letter 'r'.
QByteArray headerOf(int firmware)
{
    return QByteArray::fromHex("02 07 1B") + char(firmware) + 'r';
}

class NetworkHourly : public PeriodIntakeTest {
  protected:
    // Runs the letter's steps, decodes the packet and commits its rows, as the
    // network intake does (its table opened with the run's field added), with the
    // run's ident items.
    PacketContext decode(int firmware, IdentItems items)
    {
        PacketContext context = networkContext(kSerial, headerOf(firmware) + kRecord);
        context.ident = items;
        for (PacketStep *step : decoders.steps('r'))
            step->prepare(context, setup->store);
        PacketTables tables(setup->store);
        static const LayoutUpgrade *const run[] = {&upgrades::nitka};
        tables.adopt(setup->store.openUsable(QStringLiteral("rour"), run));
        period::RourZMC decoder;
        EXPECT_LE(decoder.bytesRead(context), context.dataLength());
        decoder.decode(context, RecordCursor(context.data, 0, context.dataLength()), tables);
        tables.commit();
        return context;
    }

    QVariantMap identOfRun(int run) const
    {
        tables::Table ident = base().open(QStringLiteral("ident"));
        if (!ident.locate(QStringLiteral("N_QorNit"), kSerial, QStringLiteral("Nitka"), run))
            return {};
        QVariantMap row;
        for (int i = 0; i < ident.fieldCount(); ++i)
            row.insert(ident.fields()[i].name, ident.field(i).asVariant());
        return row;
    }
};

// A rour of an older layout gains the run first.
TEST_F(NetworkHourly, TheRecordGivesItsRowAndTheRunsIdentFacts)
{
    tables::FieldList older = schemas::rour.fieldList();
    older.removeIf([](const tables::FieldDef &field) { return field.name == "Nitka"; });
    base().create(QStringLiteral("rour"), older, tablePassword());
    putIdent(int(kSerial), {{"Nitka", 2}, {"TypeTV", 2}, {"KontrH", QTime(9, 0)}, {"Schet", 1}});

    IdentItems counterMeter;
    counterMeter.Schet = 1;
    EXPECT_FALSE(decode(40, counterMeter).error);

    const QList<QVariantMap> rows = rowsOf(QStringLiteral("rour"), int(kSerial));
    ASSERT_EQ(rows.size(), 1);
    expectRow(rows.front(), {{"N_QorNit", int(kSerial)},
                             {"Nitka", 2},
                             {"Dat", QDateTime(QDate(2024, 4, 5), QTime(10, 0))},
                             {"Dat_End", QDateTime(QDate(2024, 4, 5), QTime(11, 0))},
                             {"Rasx", 1000.0},
                             {"Perep", 1.5},
                             {"PP", " "},
                             {"Davl", 2.5},
                             {"PD", " "},
                             {"Temp", 10.0},
                             {"PT", "*"},
                             {"Plotn", 0.75},
                             {"PL", "'"},
                             {"Av", "A"},
                             {"Vm", "B"}});

    const QVariantMap ident = identOfRun(2);
    for (const char *unit : {"EdVal", "EdPer", "EdDavl", "EdTemp", "EdAtmd", "EdViz"})
        EXPECT_EQ(ident.value(QLatin1String(unit)).toInt(), 1) << unit;
    EXPECT_EQ(ident.value("TypDavl").toInt(), 1);
    EXPECT_EQ(ident.value("Schet").toInt(), 0);
    EXPECT_EQ(ident.value("KontrH").toTime(), QTime(9, 0)) << "the hourly record leaves the contract hour";
}

// Where volume and differential pressure come from, by firmware and the run's ident.
TEST_F(NetworkHourly, TheSourcesOfVolumeAndDifferentialPressure)
{
    const struct {
        int firmware;
        int Nak;
        int Schet;
        double Rasx;
        double Perep;
    } cases[] = {
        {40, 0, 0, 1000, 1.5}, {40, 1, 0, 100, 1.5},  {45, 0, 0, 100, 1.5},  {37, 1, 0, 1000, 1.5},
        {38, 1, 1, 100, 10},   {40, 0, 1, 1000, 1.5}, {37, 1, 1, 1000, 1.5}, {45, 0, 1, 100, 1.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "firmware " << c.firmware << ", Nak " << c.Nak << ", Schet " << c.Schet);
        IdentItems items;
        items.Nak = c.Nak;
        items.Schet = c.Schet;
        EXPECT_FALSE(decode(c.firmware, items).error);
        const QList<QVariantMap> rows = rowsOf(QStringLiteral("rour"), int(kSerial));
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_EQ(rows.back().value("Rasx").toDouble(), c.Rasx);
        EXPECT_EQ(rows.back().value("Perep").toDouble(), c.Perep);
    }
    EXPECT_TRUE(identOfRun(2).isEmpty()) << "a run without an ident row keeps none";
}

} // namespace
} // namespace qm::adapter::test
