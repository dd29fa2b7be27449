// The flow-bound check through the adapter's intake: the stored volume of an
// operative row against its pipe's row of a sample Granic, the violations kept in
// ContRasx under its row limit, the beep and the alert.
#include "adapter/tests/periodsupport.h"

#include <QFile>

namespace qm::adapter::test {
namespace {

QDateTime at(int day, int hour)
{
    return QDateTime(QDate(2024, 6, day), QTime(hour, 0));
}

// An operative period of firmware 45, whose volume is stored as read.
QByteArray period(const QDateTime &start, float volume)
{
    return PeriodRecordBuilder("hour45", 'h')
        .start(start)
        .length(60)
        .value("Rasx", volume)
        .value("Perep", 1.5f)
        .value("Davl", 2.5f)
        .value("Temp", 10)
        .bytes();
}

// A limit of 100 turns the check on and leaves room for every violation these tests cause, so rows
// are dropped only where a test sets a lower limit.
class FlowBounds : public PeriodIntakeTest {
  protected:
    void SetUp() override
    {
        PeriodIntakeTest::SetUp();
        startWith("[Files]\nBase_Path=c:\\base\n[view]\nControl_Rasx=100\n");
    }
};

// Each case gets a computer of its own, so a kept row or an alert can be traced to its case by the
// pipe key. `shown` counts the violations expected so far.
TEST_F(FlowBounds, AVolumeOutsideItsPipesBoundsIsKeptSoundedAndShown)
{
    // Only when both bounds are 0 is nothing checked. Otherwise both apply as they stand, a 0
    // included: with 2 and 0 a volume of 5 passes the minimum but exceeds the maximum of 0. The
    // maximum itself is still inside.
    const struct {
        const char *what;
        double min, max;
        float volume;
        bool violation;
    } cases[] = {
        {"both, at the maximum", 2, 10, 10.0f, false},
        {"both, inside", 2, 10, 5.0f, false},
        {"both, above", 2, 10, 10.001f, true},
        {"both, below", 2, 10, 1.999f, true},
        {"minimum only, below", 2, 0, 1.0f, true},
        {"minimum only, above it: the maximum of 0 applies", 2, 0, 5.0f, true},
        {"maximum only, inside", 0, 10, 5.0f, false},
        {"maximum only, above", 0, 10, 11.0f, true},
        {"maximum only, below the minimum of 0", 0, 10, -1.0f, true},
        {"none", 0, 0, 1.0e6f, false},
    };
    std::vector<Limits> limits;
    int computer = 10;
    for (const auto &c : cases) {
        ++computer;
        // The key is the computer number times ten plus the line, so the first case, computer 11,
        // has key 111. The same formula is used in the checks below.
        limits.push_back({computer * 10 + 1, c.min, c.max});
        preparePipe(computer, "type=mirelda\n", identOf(2, 450, 5));
    }
    writeGranic(limits);

    computer = 10;
    std::size_t shown = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ++computer;
        ASSERT_EQ(sendPacket('h', 1, computer, period(at(10, 9), c.volume)), PacketIntake::kStored);
        const QList<QVariantMap> kept = violations();
        // A volume inside its bounds must add no alert, and the newest kept row, if there is one,
        // must still belong to an earlier pipe.
        if (!c.violation) {
            EXPECT_EQ(recordedAlerts.shown.size(), shown);
            EXPECT_TRUE(kept.isEmpty() || kept.back().value("N_QorNit").toInt() != computer * 10 + 1);
            continue;
        }
        ++shown;
        ASSERT_EQ(recordedAlerts.shown.size(), shown);
        const FlowViolation &alert = recordedAlerts.shown.back();
        EXPECT_EQ(alert.N_QorNit, computer * 10 + 1);
        EXPECT_EQ(alert.Dat, at(10, 9));
        // Both sides hold the float widened to double, so 10.001f compares equal although it is
        // not exactly 10.001.
        EXPECT_DOUBLE_EQ(alert.Rasx, c.volume);
        ASSERT_FALSE(kept.isEmpty());
        expectRow(kept.back(), {{"N_QorNit", computer * 10 + 1},
                                {"Dat", at(10, 9)},
                                {"Rasx", double(c.volume)},
                                {"Perep", 1.5},
                                {"Davl", 2.5},
                                {"Temp", 10.0}});
    }
    // Six of the ten cases are violations, and each must have left exactly one row and one beep.
    EXPECT_EQ(violations().size(), qsizetype(shown));
    EXPECT_EQ(beeps, int(shown));
}

// The operative rows of kinds 'h' and 'r' are checked: not the hourly layouts, not
// cycles; nor anything while the check is off or Granic is missing, nor a pipe
// that Granic has no row for.
TEST_F(FlowBounds, WhichRowsAreChecked)
{
    // Computer 6 is prepared like computer 7 but never gets a row in Granic.
    preparePipe(7, "type=mirelda\n", identOf(2, 450, 5));
    preparePipe(8, "type=mirelda\n", identOf(2, 300, 5));
    preparePipe(9, "type=cosvari\n", identOf(3, 31, 1));
    preparePipe(6, "type=mirelda\n", identOf(2, 450, 5));

    EXPECT_EQ(sendPacket('h', 1, 7, period(at(10, 9), 50)), PacketIntake::kStored);
    EXPECT_TRUE(violations().isEmpty()) << "no Granic";

    // From here on every volume sent for pipes 71, 81 and 91 lies outside its bounds, so an empty
    // ContRasx means that the row was not checked, not that it passed.
    writeGranic({{71, 1, 2}, {81, 1, 2}, {91, 0.001, 0.002}});
    EXPECT_EQ(sendPacket('h', 1, 6, period(at(10, 9), 50)), PacketIntake::kStored);
    EXPECT_TRUE(violations().isEmpty()) << "pipe 61 has no bounds";

    // For computer 7 the letter 'r' brings an hourly layout, while for computer 8 below it brings
    // an operative one. The letter alone therefore does not decide whether a row is checked.
    EXPECT_EQ(sendPacket('r', 1, 7, PeriodRecordBuilder("Rour45", 'r').start(at(10, 9)).value("Rasx", 50).bytes()),
              PacketIntake::kStored);
    // A cycle record is the operative one and a byte more.
    EXPECT_EQ(sendPacket('k', 1, 9,
                         PeriodRecordBuilder("hourCVN", 'k').start(at(10, 9)).length(60).value("Rasx", 50).bytes() +
                             QByteArray(1, '\0')),
              PacketIntake::kStored);
    EXPECT_TRUE(violations().isEmpty()) << "hourly layouts and cycles";

    EXPECT_EQ(sendPacket(
                  'r', 1, 8,
                  PeriodRecordBuilder("hourCorr", 'r').start(at(10, 9)).end(QTime(10, 0)).value("Rasx", 50000).bytes()),
              PacketIntake::kStored);
    EXPECT_EQ(sendPacket('h', 1, 9,
                         PeriodRecordBuilder("hourCVN", 'h').start(at(10, 9)).length(60).value("Rasx", 50).bytes()),
              PacketIntake::kStored);
    EXPECT_EQ(sendPacket('h', 1, 7, period(at(10, 10), 50)), PacketIntake::kStored);
    const QList<QVariantMap> kept = violations();
    // The kept rows follow the order of sending. The volumes of computers 8 and 9 are divided by
    // 1000 before they are stored, so 50000 becomes 50 and 50 becomes 0.05; computer 7 keeps its
    // 50 as read.
    ASSERT_EQ(kept.size(), 3);
    EXPECT_EQ(kept[0].value("N_QorNit").toInt(), 81);
    EXPECT_EQ(kept[0].value("Rasx").toDouble(), 50.0) << "the volume as stored, in thousands";
    EXPECT_EQ(kept[1].value("N_QorNit").toInt(), 91);
    EXPECT_EQ(kept[1].value("Rasx").toDouble(), 0.05);
    EXPECT_EQ(kept[2].value("N_QorNit").toInt(), 71);

    // A limit of 0 turns the check off but leaves the violations already kept, so the count stays
    // at 3.
    startWith("[Files]\nBase_Path=c:\\base\n[view]\nControl_Rasx=0\n");
    EXPECT_EQ(sendPacket('h', 1, 7, period(at(10, 11), 50)), PacketIntake::kStored);
    EXPECT_EQ(violations().size(), 3) << "the check is off";
    // The periods of 09:00, 10:00 and 11:00 were all stored, whether Granic was missing, present
    // or not consulted.
    EXPECT_EQ(rowsOf(QStringLiteral("hour1"), 71).size(), 3);
}

// ContRasx keeps the latest Control_Rasx violations of all pipes; a limit lowered
// since brings it down to the limit.
TEST_F(FlowBounds, ContRasxHoldsAtMostControlRasxRows)
{
    startWith("[Files]\nBase_Path=c:\\base\n[view]\nControl_Rasx=3\n");
    preparePipe(7, "type=mirelda\n", identOf(2, 450, 5));
    writeGranic({{71, 1, 2}});

    // Three periods travel in one packet, and each is checked and kept on its own, which fills the
    // table exactly to its limit.
    EXPECT_EQ(sendPacket('h', 1, 7, period(at(10, 1), 10) + period(at(10, 2), 20) + period(at(10, 3), 30)),
              PacketIntake::kStored);
    ASSERT_EQ(violations().size(), 3);
    EXPECT_EQ(sendPacket('h', 1, 7, period(at(10, 4), 40)), PacketIntake::kStored);
    QList<QVariantMap> kept = violations();
    ASSERT_EQ(kept.size(), 3);
    // The fourth violation pushes out the oldest, 10, and leaves 20, 30 and 40.
    EXPECT_EQ(kept[0].value("Rasx").toDouble(), 20.0) << "the first row went";
    EXPECT_EQ(kept[2].value("Rasx").toDouble(), 40.0);

    startWith("[Files]\nBase_Path=c:\\base\n[view]\nControl_Rasx=2\n");
    EXPECT_EQ(sendPacket('h', 1, 7, period(at(10, 5), 50)), PacketIntake::kStored);
    kept = violations();
    // The table held 20, 30 and 40 when the limit fell to 2. Adding 50 must remove two rows at
    // once; dropping one row per insertion would leave three.
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept[0].value("Rasx").toDouble(), 40.0);
    EXPECT_EQ(kept[1].value("Rasx").toDouble(), 50.0);
    // The counter runs on across the restart: three beeps from the first packet and one from each
    // of the two later ones.
    EXPECT_EQ(beeps, 5) << "one beep for each violation";
}

#ifndef QM_TABLES_ON_SERVER
// A damaged file: the server has none.
// A Granic that cannot be read costs the check of that row, never the row.
TEST_F(FlowBounds, AGranicThatCannotBeReadCostsTheRowNothing)
{
    preparePipe(7, "type=mirelda\n", identOf(2, 450, 5));
    // The text is written where the table's own file belongs and closed before the packet is sent,
    // so the check finds a file that exists but is no table.
    QFile granic(work().filePath(QStringLiteral("Granic")));
    ASSERT_TRUE(granic.open(QIODevice::WriteOnly));
    granic.write("not a table at all, but the viewer's half-written file");
    granic.close();
    LogCapture log(lcAdapter());

    // The packet still counts as stored and its row is in hour1; only the violation, the alert and
    // the bounds check itself are lost, and the log names the pipe.
    EXPECT_EQ(sendPacket('h', 1, 7, period(at(10, 9), 50)), PacketIntake::kStored);
    EXPECT_EQ(rowsOf(QStringLiteral("hour1"), 71).size(), 1);
    EXPECT_TRUE(violations().isEmpty());
    EXPECT_TRUE(recordedAlerts.shown.empty());
    EXPECT_TRUE(log.contains(QStringLiteral("the flow bounds of pipe 71 cannot be read")));
}

#endif

} // namespace
} // namespace qm::adapter::test
