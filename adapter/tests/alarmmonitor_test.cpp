// The watched alarms: a stored alarm of a watched code beeps, keeps its row in
// ContAv and shows the alarm window; its text comes from the family's alarm table.
#include "adapter/events/alarmtexts.h"
#include "adapter/tests/eventsupport.h"
#include "adapter/ui/alertwindows.h"
#include "platform/tables/query.h"
#include "testsupport/application.h"

#include <QLabel>

namespace qm::adapter::test {
namespace {

// Computer times ten plus run, 7 * 10 + 2, so it has to agree with the run 2 and computer 7 that
// the packets below are sent with.
constexpr int kMirelda = 72; // computer 7, run 2

QDateTime at(int day, int hour, int minute)
{
    return QDateTime(QDate(2025, 6, day), QTime(hour, minute));
}

// A missing label gives a text with its name, so the comparison fails with a readable message and
// no null pointer is followed.
QString labelText(const QWidget &window, const char *name)
{
    const auto *label = window.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

class AlarmMonitoring : public EventTest {
  protected:
    void SetUp() override
    {
        // Widgets can be constructed only once the application object exists, so this precedes
        // windows.emplace().
        qm::test::application();
        EventTest::SetUp();
        windows.emplace();
        // The adapter is given the address of the windows, so they are emplaced first and must
        // stay in place while it is in use.
        configure({}, "Control_Avar=5,130\n", &*windows);
        windows->useWorkDatabase(adapter->databases().work);
        writeOmbrel("[qor7]\ntype=mirelda\n");
        putIdent(kMirelda, {{QStringLiteral("TypeTV"), 2}, {QStringLiteral("TypDan"), 300}});
        // Only 130 gets a text; 5 is watched too but stays without one, which the second test
        // needs.
        putAlarmTexts(QStringLiteral("TypeAvk"), {{130, u"Расход", u"выше Qmin"}});
    }
    void TearDown() override
    {
        // The base class is torn down first, while the windows whose address went to configure
        // still exist.
        EventTest::TearDown();
        windows.reset();
    }

    std::int32_t sendAlarm(const QDateTime &when, int code) const
    {
        return sendPacket('a', 2, 7,
                          eventRecord(events::alarm13, 13, timelayouts::kMdyHms, when,
                                      {{"T_Avar", code}, {"T_Param", 2}, {"Val", 12.5f}}));
    }

    // A missing table and an empty one both give an empty list. The query has no ORDER BY, so a
    // test that expects several rows could not rely on their order.
    QList<QVariantMap> watched() const
    {
        if (!adapter->databases().work.exists(QStringLiteral("ContAv")))
            return {};
        tables::Query rows(adapter->databases().work, QStringLiteral("SELECT N_QorNit, cod, Dat, Avar FROM {ContAv}"));
        rows.open();
        QList<QVariantMap> found;
        for (bool more = rows.first(); more; more = rows.next())
            found.append({{"N_QorNit", rows.field(0).asInt()},
                          {"cod", rows.field(1).asInt()},
                          {"Dat", rows.field(2).asDateTime()},
                          {"Avar", rows.field(3).asString()}});
        return found;
    }

    std::optional<ui::AlertWindows> windows;
};

TEST_F(AlarmMonitoring, AWatchedAlarmIsKeptInContAvAndShownInTheAlarmWindow)
{
    EXPECT_EQ(sendAlarm(at(10, 10, 15), 0x82), PacketIntake::kStored);
    const QString text = QStringLiteral("Расход выше Qmin");
    EXPECT_EQ(watched(), (QList<QVariantMap>{{{"N_QorNit", kMirelda}, {"cod", 130}, {"Dat", at(10, 10, 15)}, {"Avar", text}}}));
    EXPECT_EQ(beeps, 1);
    const ui::TDiagn &diagn = windows->diagn();
    EXPECT_TRUE(diagn.isVisible());
    EXPECT_TRUE(diagn.blinker().isActive());
    EXPECT_EQ(labelText(diagn, "N_TV"), QStringLiteral("7"));
    EXPECT_EQ(labelText(diagn, "N_Nit"), QStringLiteral("2"));
    EXPECT_EQ(labelText(diagn, "Label7"), QStringLiteral("10.06.2025 10:15:00"));
    EXPECT_EQ(labelText(diagn, "Label3"), QStringLiteral("130"));
    EXPECT_EQ(labelText(diagn, "Label4"), text);

    // The same pipe and code 45 minutes later: ContAv still holds one row, now with the new time,
    // while the beeps go on to 2.
    EXPECT_EQ(sendAlarm(at(10, 11, 0), 0x82), PacketIntake::kStored);
    EXPECT_EQ(watched(), (QList<QVariantMap>{{{"N_QorNit", kMirelda}, {"cod", 130}, {"Dat", at(10, 11, 0)}, {"Avar", text}}}))
        << "the pipe's row of the code is renewed";
    EXPECT_EQ(beeps, 2);
    EXPECT_EQ(labelText(diagn, "Label7"), QStringLiteral("10.06.2025 11:00:00"));
}

TEST_F(AlarmMonitoring, EveryStoredAlarmOfAWatchedCodeIsSeenAndNoOther)
{
    const auto record = [](const QDateTime &when, int code) {
        return eventRecord(events::alarm13, 13, timelayouts::kMdyHms, when, {{"T_Avar", code}});
    };
    QByteArray broken = record(at(10, 9, 20), 130);
    // Byte 1 of this time layout is the day, and June has 30.
    broken[1] = 31; // 31 June
    // 0x83 is 131, stored but not watched; 5 is stored and watched; the third has the watched code
    // 130 but is not stored. That makes two rows in avar and one beep.
    EXPECT_EQ(sendPacket('a', 2, 7, record(at(10, 9, 0), 0x83) + record(at(10, 9, 10), 5) + broken),
              PacketIntake::kNotStored)
        << "the broken record fails the packet, the others are stored";
    EXPECT_EQ(rowCount(QStringLiteral("avar"), kMirelda), 2);
    EXPECT_EQ(beeps, 1);
    // The two empty texts are still joined by a space, so Avar is one space and not empty.
    EXPECT_EQ(watched(), (QList<QVariantMap>{{{"N_QorNit", kMirelda}, {"cod", 5}, {"Dat", at(10, 9, 10)},
                                              {"Avar", QStringLiteral(" ")}}}))
        << "a code that the alarm table lacks has empty texts";
    EXPECT_EQ(labelText(windows->diagn(), "Label3"), QStringLiteral("5"));
}

TEST(AlarmText, JoinsTheTableTextsWithWhatTheCodeNames)
{
    const AlarmCaseTexts texts{QStringLiteral("Начало"), QStringLiteral("выше нормы")};
    // Between the table texts stands a name, chosen by the parameter or, for 7 and 0x87, by the
    // value byte. One without a name leaves two spaces, as parameter 7 does, while code 0x10 has
    // no such part and keeps one. A value follows after a space, right-aligned in 12 characters
    // with two decimals: -2.004 becomes -2.00.
    const struct {
        int code;
        int parameter;
        float value;
        int valueByte;
        const char16_t *text;
    } cases[] = {
        {0x80, 4, 1234.5f, 0, u"Начало Верхн. DP выше нормы      1234.50 м3"},
        {1, 1, -2.004f, 0, u"Начало Т выше нормы        -2.00 м3"},
        {0xA2, 7, 0, 0, u"Начало  выше нормы         0.00 м3"},
        {7, 0, 0, 2, u"Начало Сбой питания выше нормы"},
        {0x87, 0, 0, 5, u"Начало  выше нормы"},
        {0x10, 0, 0, 0, u"Начало выше нормы"},
    };
    for (const auto &c : cases) {
        const StoredAlarm alarm{2, kMirelda, {}, c.code, c.parameter, c.value, std::uint8_t(c.valueByte)};
        EXPECT_EQ(alarmText(alarm, texts), QString::fromUtf16(c.text)) << c.code;
    }
}

TEST(AlarmText, TheTableOfTheFamilyGivesTheTexts)
{
    EXPECT_EQ(alarmTextTable(0), QStringLiteral("TypeAv"));
    EXPECT_EQ(alarmTextTable(1), QStringLiteral("TypeAv"));
    EXPECT_EQ(alarmTextTable(2), QStringLiteral("TypeAvk"));
    EXPECT_EQ(alarmTextTable(3), QStringLiteral("TypeAvCv"));
    // Comparison with QString() holds for a null and for an empty string alike.
    EXPECT_EQ(alarmTextTable(4), QString());
}

} // namespace
} // namespace qm::adapter::test
