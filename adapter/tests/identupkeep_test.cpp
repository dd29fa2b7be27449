// What identification packets do to `ident` before the decoders: an old table gains
// one group of fields per packet and reaches the full layout after three packets,
// each of them stored; a firmware rise keeps ident, mgnov and stat under the names
// identOld, MgnovOld and StatOld, which then open by those names, and only once; a
// section whose configuration date is no date fails the packet.
#include "adapter/declarations/schemas.h"
#include "adapter/decoders/identlayouts.h"
#include "adapter/tests/parametersupport.h"

#include <QFileInfo>

namespace qm::adapter::test {
namespace {

constexpr int kComputer = 5;

// A family 2 record of one run, firmware `firmware`.
QByteArray corrRecord(int firmware)
{
    namespace C = layout::identcorr;
    FixedRecord record(layout::IdentCorrRecord);
    record.setByte(C::runCount, 1);
    record.setByte(C::firmware, std::uint8_t(firmware));
    record.setByte(C::boardVariant, 0x08); // accumulated totals
    record.setByte(C::B153, 33);
    QByteArray bytes = record.bytes();
    bytes.resize(200, '\0');
    return bytes;
}

class IdentUpkeepTest : public ParameterTest {
  protected:
    std::int32_t identify(int firmware) const { return sendPacket('i', 1, kComputer, corrRecord(firmware)); }
    bool hasField(const QString &table, const char *field) const
    {
        return base().open(table).hasField(QLatin1StringView(field));
    }
};

// The ident layout before any field was appended to it.
tables::FieldList oldestIdentLayout()
{
    const QStringList added = {"Nitka", "QorType", "b65", "QminA", "Vgrow", "NizP",
                               "VerxT", "NizT",    "Nak", "B153",  "B163"};
    tables::FieldList fields;
    for (const tables::FieldDef &field : schemas::ident.fieldList()) {
        if (!added.contains(field.name))
            fields.append(field);
    }
    return fields;
}

TEST_F(IdentUpkeepTest, OldIdentReachesTheFullLayoutAfterThreeIdentificationPackets)
{
    writeOmbrel("[qor5]\ntype=mirelda\nnVersPO=26\n");
    base().create(QStringLiteral("ident"), oldestIdentLayout(), tablePassword());
    struct Step {
        bool NizP, Nak, B153;
    };
    const Step steps[] = {{true, false, false}, {true, true, false}, {true, true, true}};
    for (const Step &step : steps) {
        SCOPED_TRACE(int(&step - steps));
        ASSERT_EQ(identify(26), 0);
        for (const char *field : {"NizP", "VerxT", "NizT"})
            EXPECT_EQ(hasField(QStringLiteral("ident"), field), step.NizP) << field;
        EXPECT_EQ(hasField(QStringLiteral("ident"), "Nak"), step.Nak);
        EXPECT_EQ(hasField(QStringLiteral("ident"), "B153"), step.B153);
        EXPECT_EQ(hasField(QStringLiteral("ident"), "B163"), step.B153);
        expectFields(rowOf(QStringLiteral("ident"), 51), {{"TypDan", 260}});
    }
    // What the decoders could not write before is there now, in the appended types.
    expectFields(rowOf(QStringLiteral("ident"), 51), {{"Nak", 1}, {"B153", 33}});
    const tables::FieldList fields = base().fields(QStringLiteral("ident"));
    EXPECT_EQ(fields.last().name, QStringLiteral("B163"));
    EXPECT_EQ(fields.last().type, tables::FieldType::Float);
}

class FirmwareRise : public IdentUpkeepTest {
  protected:
    void SetUp() override
    {
        IdentUpkeepTest::SetUp();
        putIdent(51, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 361}});
        putRow(QStringLiteral("mgnov"), {{QStringLiteral("N_QorNit"), 51}, {QStringLiteral("KSQ"), 1.5}});
        putRow(QStringLiteral("stat"), {{QStringLiteral("N_QorNit"), 51}, {QStringLiteral("Plotn"), 0.75}});
    }
};

TEST_F(FirmwareRise, KeepsTheOlderTablesUnderTheirNewNamesOnce)
{
    writeOmbrel("[qor5]\ntype=mirelda\nnVersPO=40\n");
    ASSERT_EQ(identify(40), 0);

    struct Copy {
        const char *name;
        const char *field;
        QVariant value;
    };
    const Copy copies[] = {{"identOld", "TypDan", 361}, {"MgnovOld", "KSQ", 1.5}, {"StatOld", "Plotn", 0.75}};
    for (const Copy &copy : copies) {
        SCOPED_TRACE(copy.name);
        const QString name = QLatin1StringView(copy.name);
        if (!kOnServer) {
            EXPECT_EQ(QFileInfo(base().filePath(name)).fileName(), name + QStringLiteral(".DB"));
        }
        const tables::Table table = base().open(name);
        EXPECT_EQ(table.name(), name);
        expectFields(rowOf(name, 51), {{copy.field, copy.value}});
    }
    expectFields(rowOf(QStringLiteral("ident"), 51), {{"TypDan", 400}});

    // The stored firmware is the new one now: the next packet makes no copy.
    putRow(QStringLiteral("mgnov"), {{QStringLiteral("N_QorNit"), 52}});
    ASSERT_EQ(identify(40), 0);
    EXPECT_EQ(base().open(QStringLiteral("MgnovOld")).rowCount(), 1);
}

TEST_F(FirmwareRise, NoCopiesUpToFirmware37OrForOtherFamilies)
{
    const char *sections[] = {"[qor5]\ntype=mirelda\nnVersPO=37\n", "[qor5]\ntype=cosvari\nnVersPO=40\n"};
    for (const char *section : sections) {
        SCOPED_TRACE(section);
        writeOmbrel(section);
        sendPacket('i', 1, kComputer, QByteArray(200, '\0'));
        EXPECT_FALSE(base().exists(QStringLiteral("identOld")));
        EXPECT_FALSE(base().exists(QStringLiteral("MgnovOld")));
    }
}

TEST_F(FirmwareRise, CopyThatCannotBeMadeCostsThePacketNothing)
{
    writeOmbrel("[qor5]\ntype=mirelda\nnVersPO=40\n");
    base().remove(QStringLiteral("stat"));
    const LogCapture log(lcAdapter());
    ASSERT_EQ(identify(40), 0);
    EXPECT_TRUE(base().exists(QStringLiteral("identOld")));
    EXPECT_FALSE(base().exists(QStringLiteral("StatOld")));
    EXPECT_TRUE(log.contains(QStringLiteral("table Stat was not kept as StatOld")));
}

TEST_F(IdentUpkeepTest, SectionWhoseConfigurationDateIsNoDateFailsThePacket)
{
    // A month or day out of range is corrected; a day its month lacks is no date.
    writeOmbrel("[qor5]\ntype=mirelda\nnVersPO=26\ncfg_month=4\ncfg_day=31\n");
    EXPECT_EQ(identify(26), -1);
    EXPECT_TRUE(rowOf(QStringLiteral("ident"), 51).isEmpty());
}

} // namespace
} // namespace qm::adapter::test
