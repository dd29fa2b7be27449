/*
 * Tests the three-byte time-change rule on two levels. The first tests encode and decode the bytes
 * directly, including bit patterns that select no list entry. The others open the dialog on a rule
 * held by the fixture, work its controls and compare the bytes afterwards. The dialog edits those
 * bytes in place, so an unchanged array is the proof that a refusal or a cancel wrote nothing.
 */
#include "scanner/views/timechange.h"

#include "dialogharness.h"
#include "scanner/views/reportlist.h"
#include "testsupport/application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace qm::scanner {
namespace {

using namespace timechangeid;
using testing::DialogDriver;
using Rule = std::array<std::uint8_t, 3>;

// Every weekday of every ordinal: a distinct relative byte that reads back as
// the same two list entries.
TEST(TimeChangeRule, EveryOrdinalAndWeekdayRoundTrips)
{
    // Collects the encoded bytes; fewer than 7 * 7 = 49 entries would mean that two choices share
    // one byte.
    std::set<int> bytes;
    for (int ordinal = 0; ordinal < 7; ++ordinal) {
        for (int weekday = 0; weekday < 7; ++weekday) {
            const Rule rule = {10, RelativeRuleDay(ordinal, weekday), 3};
            const TimeChangeRule decoded = DecodeTimeChangeRule(rule.data());
            SCOPED_TRACE(::testing::Message() << "ordinal " << ordinal << " weekday " << weekday);
            EXPECT_TRUE(decoded.relative);
            EXPECT_EQ(decoded.ordinal, ordinal);
            EXPECT_EQ(decoded.weekday, weekday);
            EXPECT_EQ(decoded.month, 10);
            EXPECT_EQ(decoded.hour, 3);
            // The first three ordinals carry bit 6, the other four do not.
            EXPECT_EQ(rule[1] & 0x40, ordinal < 3 ? 0x40 : 0) << "counted from the end";
            bytes.insert(rule[1]);
        }
    }
    EXPECT_EQ(bytes.size(), 49u);
    EXPECT_EQ(RelativeRuleDay(0, 0), 0xC9); // last Sunday
    EXPECT_EQ(RelativeRuleDay(3, 6), 0xB9); // first Saturday
}

// Bits that name no weekday or no ordinal select nothing, never a wrong entry:
// a fourth-from-the-end is not the first.
TEST(TimeChangeRule, UnknownBitsSelectNothing)
{
    // 0xC1 is relative, from the end, ordinal 1, with bits 3 to 5 zero; weekdays start at 1, so
    // zero names none.
    const Rule noWeekday = {3, 0xC1, 2};
    EXPECT_EQ(DecodeTimeChangeRule(noWeekday.data()).weekday, -1);
    // 0xCC has bit 6 set, weekday 1 and ordinal 4, one more than the end count allows.
    const Rule fourthFromEnd = {3, 0xCC, 2};
    EXPECT_EQ(DecodeTimeChangeRule(fourthFromEnd.data()).ordinal, -1);
    // 0x8D has bit 6 clear, weekday 1 and ordinal 5, one more than the start count allows.
    const Rule fifthFromStart = {3, 0x8D, 2};
    EXPECT_EQ(DecodeTimeChangeRule(fifthFromStart.data()).ordinal, -1);
    // 31 is 0x1F: bit 7 is clear, so the whole value is a day of the month.
    const Rule absolute = {10, 31, 3};
    EXPECT_FALSE(DecodeTimeChangeRule(absolute.data()).relative);
    EXPECT_EQ(DecodeTimeChangeRule(absolute.data()).day, 31);
}

class TimeChangeDialogTest : public ::testing::Test {
protected:
    void open(Rule bytes, bool winter = false)
    {
        rule = bytes;
        test::application(); // the dialog is made before its driver
        dialog = std::make_unique<DialogDriver>(new TimeChangeDialog(nullptr, rule.data(), winter));
    }
    QComboBox *list(int id) const { return dialog->dialog()->findChild<QComboBox *>(controlName(id)); }
    QCheckBox *relative() const { return dialog->dialog()->findChild<QCheckBox *>(controlName(kRelative)); }

    // The dialog writes through a pointer into this array, so it is declared before the dialog and
    // outlives it.
    Rule rule{};
    std::unique_ptr<DialogDriver> dialog;
};

// March, last Sunday, 02:00 as the device holds it; OK writes the same bytes.
TEST_F(TimeChangeDialogTest, ShowsLastSundayOfMarchAndKeepsIt)
{
    open({3, 0xC9, 2});
    EXPECT_EQ(dialog->dialog()->windowTitle(), QString::fromUtf8("Переход на летнее время"));
    EXPECT_TRUE(relative()->isChecked());
    EXPECT_EQ(list(kWeekday)->currentText(), QString::fromUtf8("Воскресенье"));
    EXPECT_EQ(list(kOrdinal)->currentText(), QString::fromUtf8("Последняя"));
    EXPECT_EQ(dialog->text(kMonth), QLatin1String("3"));
    EXPECT_EQ(dialog->text(kHour), QLatin1String("2"));
    EXPECT_TRUE(list(kWeekday)->isEnabled());
    EXPECT_FALSE(dialog->edit(kDay)->isEnabled());
    dialog->pressWrite();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rule, (Rule{3, 0xC9, 2}));
}

// Moves a winter rule from the last Sunday to the first Saturday by the lists alone; month and
// hour must come back untouched.
TEST_F(TimeChangeDialogTest, FirstSaturdayStoresB9)
{
    open({10, 0xC9, 3}, true);
    EXPECT_EQ(dialog->dialog()->windowTitle(), QString::fromUtf8("Переход на зимнее время"));
    // A text that is not found would give index -1, which the dialog refuses, and the byte would
    // stay 0xC9.
    list(kOrdinal)->setCurrentIndex(list(kOrdinal)->findText(QString::fromUtf8("Первая")));
    list(kWeekday)->setCurrentIndex(list(kWeekday)->findText(QString::fromUtf8("Суббота")));
    dialog->pressWrite();
    EXPECT_EQ(rule, (Rule{10, 0xB9, 3}));
}

// An absolute rule: day 0, month 13 and hour 24 keep the dialog open without a
// box and change nothing; day 31 is stored.
TEST_F(TimeChangeDialogTest, AbsoluteRuleChecksItsValues)
{
    open({3, 0xC9, 2});
    // Unchecking swaps which controls are enabled: the two lists go off and the day edit comes on.
    relative()->setChecked(false);
    EXPECT_FALSE(list(kWeekday)->isEnabled());
    EXPECT_FALSE(list(kOrdinal)->isEnabled());
    EXPECT_TRUE(dialog->edit(kDay)->isEnabled());
    // Each row has one bad value, just outside its range or, in the last row, an empty day.
    const struct {
        const char *day, *month, *hour;
    } refused[] = {{"0", "3", "2"}, {"32", "3", "2"}, {"31", "13", "2"}, {"31", "0", "2"}, {"31", "3", "24"},
                   {"", "3", "2"}};
    for (const auto &values : refused) {
        // All three fields are typed for every row, so a bad value from the row before cannot
        // cause the refusal.
        dialog->type(kDay, QString::fromLatin1(values.day));
        dialog->type(kMonth, QString::fromLatin1(values.month));
        dialog->type(kHour, QString::fromLatin1(values.hour));
        dialog->pressWrite();
        EXPECT_FALSE(dialog->result()) << values.day << " " << values.month << " " << values.hour;
    }
    EXPECT_EQ(rule, (Rule{3, 0xC9, 2}));
    EXPECT_TRUE(dialog->boxes().isEmpty());
    dialog->type(kDay, QStringLiteral("31"));
    dialog->type(kMonth, QStringLiteral("10"));
    dialog->type(kHour, QStringLiteral("23"));
    dialog->pressWrite();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rule, (Rule{10, 31, 23}));
}

TEST_F(TimeChangeDialogTest, CancelChangesNothing)
{
    open({10, 25, 3}, true);
    EXPECT_FALSE(relative()->isChecked());
    EXPECT_EQ(dialog->text(kDay), QLatin1String("25"));
    // The new month lives only in the edit until OK, so the cancel drops it.
    dialog->type(kMonth, QStringLiteral("11"));
    dialog->pressRollback();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(rule, (Rule{10, 25, 3}));
}

// A device rule whose bits name no weekday waits for one to be chosen.
TEST_F(TimeChangeDialogTest, RelativeRuleWithoutWeekdayWaitsForAChoice)
{
    open({3, 0xC1, 2});
    EXPECT_EQ(list(kWeekday)->currentIndex(), -1);
    dialog->pressWrite();
    EXPECT_FALSE(dialog->result());
    // Entry 0 is Sunday, weekday bits 001. The ordinal was already selected from the device byte,
    // so 0xC1 becomes 0xC9.
    list(kWeekday)->setCurrentIndex(0);
    dialog->pressWrite();
    EXPECT_EQ(rule, (Rule{3, 0xC9, 2}));
}

} // namespace
} // namespace qm::scanner
