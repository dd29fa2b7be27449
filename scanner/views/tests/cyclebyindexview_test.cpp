#include "archivefixture.h"
#include "common/crc16.h"
#include "scanner/channel/channel.h"
#include "scanner/views/archiveviews.h"

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace testing;

QString u(const char *text) { return QString::fromUtf8(text); }
QStringList texts(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *text : list)
        out << u(text);
    return out;
}

// A group of the cycle record: its bytes, then their CRC (a wrong one when `bad`).
QByteArray group(const QByteArray &body, bool bad = false)
{
    QByteArray bytes = body;
    AppendCrc16(bytes);
    if (bad)
        bytes[bytes.size() - 1] = static_cast<char>(bytes.at(bytes.size() - 1) ^ 0x5A);
    return bytes;
}

// A float, most significant byte first, with quality flags `flags` in its low bits.
QByteArray flagged(float value, int flags)
{
    QByteArray bytes = be(value);
    bytes[3] = static_cast<char>((bytes.at(3) & ~0x03) | flags);
    return bytes;
}

QByteArray timeGroup() { return group(QByteArray("\x18\x03\x0E\x09\x05\x07", 6)); }

// Lower dP, dP (flags 1: "'"), pressure (flags 0: "*"), temperature (flags 3: none),
// flow at standard conditions (flags 1).
QByteArray measurementGroup(bool bad = false)
{
    return group(flagged(0.5f, 3) + flagged(250.25f, 1) + flagged(5.5f, 0) + flagged(12.75f, 3) + flagged(1250.5f, 1),
                 bad);
}

// CO2 measured, N2 and density from the settings, working-conditions flow.
QByteArray compositionGroup(bool bad = false)
{
    return group(flagged(1.5f, 3) + flagged(2.5f, 3) + flagged(0.75f, 3) + flagged(100.5f, 0) + QByteArray("\x01\x00", 2),
                 bad);
}

QByteArray stateGroup() { return group(QByteArray::fromHex("0102a0a1a2a3a4a5b0b1b2b3b4b5b6b7")); }

StandInChannel *cycleComputer(const QString &keys, unsigned fields)
{
    auto *computer = new StandInChannel(keys);
    computer->setRequest('K', 1);
    computer->channel().work().cycleFields = fields;
    computer->setReply({0x55, 5, 30, 0xAA, 0x01});
    return computer;
}

// Group choice 0: all four groups in 68-byte records; a counter run has thirteen
// columns, the first value's kept 1 pixel wide.
TEST(MireldaCycleByIndexView, AllGroupsOfACounterRun)
{
    std::unique_ptr<StandInChannel> computer(cycleComputer(QStringLiteral("type=MIRELDA\nnVersPO=40\ncount1=1"), 0));
    ASSERT_EQ(computer->channel().GetRecordSize(), 68);
    computer->channel().work().chain.cycleFirstHourly = computer->channel().work().chain.cycleSecondHourly = true;
    computer->setArchive(timeGroup() + measurementGroup() + compositionGroup() + stateGroup());
    DialogDriver view(makeMireldaCycleByIndex(computer->channel(), computer->context()));
    EXPECT_EQ(view.dialog()->windowTitle(), u("Mirelda 5, Run 1 : Архив цикловых данных "));
    EXPECT_EQ(captions(view.dialog()),
              texts({"Начало записи", "", "Приращ.V р.у.", "Давление", "Температура", "Расход при СУ", "Мол.доля CO2",
                     "Мол.доля N2", "Плотность", "Расход при РУ", "Призн.сост.выч.", "Призн.сост.трубопровода",
                     "Авар. призн. трубопровода"}));
    EXPECT_EQ(widths(view.dialog()), QList<int>({105, 1, 90, 70, 80, 95, 100, 100, 100, 95, 95, 150, 150}));
    EXPECT_EQ(row(view.dialog(), 0),
              texts({"14.03.24  09:05:07", "0.5000", "250.250", "5.5000*", "12.750", "1250.50", "1.5000(изм)",
                     "2.5000(стат)", "0.7500(стат)", "100.500*", "01 02", "a0 a1 a2 a3 a4 a5",
                     "b0 b1 b2 b3 b4 b5 b6 b7"}));
    EXPECT_FALSE(computer->channel().work().chain.cycleFirstHourly);
    EXPECT_FALSE(computer->channel().work().chain.cycleSecondHourly);
}

// Group choice 0x0A: measurement and state only, 40-byte records; the state group
// is read from byte 22. A run without counter marks dP and the flow by their flags.
TEST(MireldaCycleByIndexView, MeasurementAndStateGroups)
{
    std::unique_ptr<StandInChannel> computer(cycleComputer(QStringLiteral("type=MIRELDA\nnVersPO=40"), 0x0A));
    ASSERT_EQ(computer->channel().GetRecordSize(), 40);
    computer->setArchive(measurementGroup() + stateGroup());
    DialogDriver view(makeMireldaCycleByIndex(computer->channel(), computer->context()));
    EXPECT_EQ(captions(view.dialog()),
              texts({"Перепад нижний", "Перепад", "Давление", "Температура", "Расход при СУ", "Призн.сост.выч.",
                     "Призн.сост.трубопровода", "Авар. призн. трубопровода"}));
    EXPECT_EQ(widths(view.dialog()).first(), 1);
    EXPECT_EQ(row(view.dialog(), 0), texts({"0.5000", "250.250'", "5.5000*", "12.750", "1250.50''", "01 02",
                                            "a0 a1 a2 a3 a4 a5", "b0 b1 b2 b3 b4 b5 b6 b7"}));
}

// A group whose checksum fails shows the mismatch in each of its columns; the
// groups after it are still read from their own bytes.
TEST(MireldaCycleByIndexView, BadChecksumReplacesItsGroupOnly)
{
    std::unique_ptr<StandInChannel> computer(cycleComputer(QStringLiteral("type=MIRELDA\nnVersPO=40"), 0x0E));
    computer->setArchive(measurementGroup() + compositionGroup(true) + stateGroup());
    DialogDriver view(makeMireldaCycleByIndex(computer->channel(), computer->context()));
    EXPECT_EQ(row(view.dialog(), 0).mid(5),
              texts({"Несовп. КС", "Несовп. КС", "Несовп. КС", "01 02", "a0 a1 a2 a3 a4 a5", "b0 b1 b2 b3 b4 b5 b6 b7"}));
    EXPECT_EQ(row(view.dialog(), 0).value(2), QLatin1String("5.5000*"));
}

// Board 21 with bit 0x20 of b65: the standard-conditions increment has a header;
// the flow marks follow the flags.
TEST(MireldaCycleByIndexView, IncrementsOfBoard21)
{
    std::unique_ptr<StandInChannel> computer(
        cycleComputer(QStringLiteral("type=MIRELDA\nnVersPO=40\nnPlat=21\nb65=32\ncount1=1"), 0x06));
    QByteArray composition = compositionGroup();
    computer->setArchive(measurementGroup() +
                         group(composition.left(12) + flagged(100.5f, 1) + QByteArray("\x07\x00", 2)));
    DialogDriver view(makeMireldaCycleByIndex(computer->channel(), computer->context()));
    EXPECT_EQ(captions(view.dialog()).first(), u("Приращ.V с.у."));
    EXPECT_EQ(widths(view.dialog()).first(), 90);
    EXPECT_EQ(row(view.dialog(), 0).value(4), QLatin1String("1250.50''"));
    EXPECT_EQ(row(view.dialog(), 0).mid(5), texts({"1.5000(изм)", "2.5000(изм)", "0.7500(изм)", "100.500'"}));
}

} // namespace
} // namespace qm::scanner
