#include "scanner/results/gasreport.h"

#include "common/messages.h"
#include "netserver/tasktable.h"
#include "scanner/requests/gasparams.h"
#include "scannerfixture.h"

#include <QtEndian>

#include <bit>
#include <variant>

namespace qm::scanner {
namespace {

TEST(GasReport, ValueOfALine)
{
    struct Case {
        const char *line;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"Nitrogen   0.987 %", 0.987},
        {"Nitrogen: 0.987 %", std::nullopt}, // no three blanks
        {"CO2   1.30%", 1.30},               // the per-cent sign counts as a blank
        {"CO2  %1.30", 1.30},                // ... and may make the third of the three blanks
        {"Nitrogen %  0.5", 0.5},
        {"Gas Gravity   0.6 (air = 1)", 0.6}, // cut after the last digit: "0.6 (air = 1" reads 0.6
        {"Gas Gravity   n/a", std::nullopt},  // no digit after the blanks
        {"Gas Gravity   approx 0.6", 0.0},    // text that does not begin with a number
        {"CO2      -0.01 %", -0.01},
        {"CO2   +2.5e-1 %", 0.25},
        {"CO2   1,30 %", 1.0},  // a decimal point, whatever the locale
        {"CO2   inf 1 %", 0.0}, // words are no numbers
        {"CO2   1e999 %", 0.0}, // nor is what a double cannot hold
    };
    for (const Case &c : cases) {
        const std::optional<double> value = ParseReportValue(QString::fromLatin1(c.line));
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.line;
        if (value) {
            EXPECT_DOUBLE_EQ(*value, *c.value) << c.line;
        }
    }
}

TEST(GasReport, ReadsTheThreeLinesOfAReport)
{
    const std::optional<GasReport> report = ReadGasReport(testing::fixturePath("facts/gq417_report.txt"));
    ASSERT_TRUE(report);
    EXPECT_DOUBLE_EQ(report->n2.value_or(-1), 0.987);
    EXPECT_DOUBLE_EQ(report->co2.value_or(-1), 1.3);
    EXPECT_DOUBLE_EQ(report->gravity.value_or(-1), 0.5991);
    EXPECT_NEAR(report->density().value_or(-1), 0.5991 * 1.205, 1e-12);

    const std::optional<GasReport> gravityOnly = ParseGasReport("Gas Gravity   0.6\r\n");
    ASSERT_TRUE(gravityOnly);
    EXPECT_FALSE(gravityOnly->n2 || gravityOnly->co2);
    EXPECT_NEAR(gravityOnly->density().value_or(-1), 0.723, 1e-12);

    EXPECT_FALSE(ParseGasReport("CO2   1.3 %\nNitrogen: 0.9 %\n"));
    EXPECT_FALSE(ReadGasReport(QStringLiteral("c:\\lab\\missing.txt")));
    EXPECT_FALSE(ReadGasReport(QString()));
}

// A line is read 255 characters at a time: what lies beyond is a line of its own.
TEST(GasReport, LongLinesComeInPieces)
{
    const QByteArray padding(250, 'x');
    EXPECT_FALSE(ParseGasReport(padding + "CO2   1.5 %\n")->co2);
    EXPECT_DOUBLE_EQ(ParseGasReport(QByteArray(255, 'x') + "CO2   1.5 %\n")->co2.value_or(-1), 1.5);
}

QByteArray floatBytes(float value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(std::bit_cast<std::uint32_t>(value), bytes.data());
    return bytes;
}

// A password of three characters fills bytes 1..4 with them and a blank, and
// bytes 17..28 with blanks.
TEST(GasParamsWriteBlock, CarriesThePasswordAroundTheComposition)
{
    const GasParamsWriteBlock block{QStringLiteral("648"), 0.68f, 1.5f, 2.25f};
    const QByteArray bytes = block.encode();
    ASSERT_EQ(bytes.size(), GasParamsWriteBlock::kSize);
    EXPECT_EQ(bytes.left(5), QByteArray("\x01"
                                        "648 ",
                                        5));
    EXPECT_EQ(bytes.mid(5, 4), floatBytes(0.68f));
    EXPECT_EQ(bytes.mid(9, 4), floatBytes(1.5f));
    EXPECT_EQ(bytes.mid(13, 4), floatBytes(2.25f));
    EXPECT_EQ(bytes.mid(17), QByteArray(12, ' '));

    const QByteArray whole = GasParamsWriteBlock{QString::fromUtf8("пароль-длиннее-16"), 0, 0, 0}.encode();
    EXPECT_EQ(whole.mid(1, 4) + whole.mid(17), codepage::toCp866(QString::fromUtf8("пароль-длиннее-1")));
}

// The tasks are what the network server takes: run and letter, and the block.
TEST(GasParamsWriteBlock, TheNetworkServerTakesTheTasks)
{
    const GasParamsWriteBlock block{QStringLiteral("648"), 0.68f, 1.5f, 2.25f};
    const QByteArray write = GasParamsTask(2, block);
    EXPECT_EQ(write.size(), 31);
    EXPECT_EQ(write.left(2), QByteArray("\x02w"));
    const auto row = netserver::parseTaskRequest(NET_PACKET_TAG, 123456, write);
    ASSERT_TRUE(std::holds_alternative<netserver::TaskRow>(row));
    EXPECT_EQ(std::get<netserver::TaskRow>(row).parameterBytes().toByteArray(), block.encode());
    EXPECT_EQ(std::get<netserver::TaskRow>(row).line, 1);

    EXPECT_EQ(StaticParamsTask(3), QByteArray("\x03s"));
    EXPECT_TRUE(std::holds_alternative<netserver::TaskRow>(
        netserver::parseTaskRequest(NET_PACKET_TAG, 9, StaticParamsTask(3))));
}

} // namespace
} // namespace qm::scanner
