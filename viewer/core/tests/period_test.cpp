// The period and its caption in the four cases, for a controller and another
// family, in the three languages, with the short date of a test locale.
#include "viewer/core/period.h"

#include "platform/format/regional.h"

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// The range the operator chooses in each dialog.
class ChosenRanges : public PeriodDialogs {
  public:
    // The two dialogs that give a range give different ones, 10 to 12 June here and 1 to 16 June
    // for days, so the caption also proves which dialog was asked.
    void AskPeriodRange(QDateTime &start, QDateTime &end) override
    {
        ++asked;
        start = QDateTime(QDate(2025, 6, 10), QTime(0, 0));
        end = QDateTime(QDate(2025, 6, 12), QTime(0, 0));
    }
    void AskDayRange(QDateTime &start, QDateTime &end) override
    {
        ++asked;
        start = QDateTime(QDate(2025, 6, 1), QTime(0, 0));
        end = QDateTime(QDate(2025, 6, 16), QTime(0, 0));
    }
    // The times stay untouched. If this dialog were asked by mistake, the count could still be
    // right, but the expected range would be absent from the caption.
    void AskHourRange(QDateTime &, QDateTime &) override { ++asked; }
    int asked = 0;
};

// The short date format is shared by the whole process. It is set to a fixed one so that the
// captions do not depend on the machine, and put back afterwards for the tests that follow.
class ViewerPeriodCaption : public testing::Test {
  protected:
    void SetUp() override
    {
        savedFormat = format::shortDateFormat();
        format::setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    }
    void TearDown() override { format::setShortDateFormat(savedFormat); }

    // Day and month mode are set as opposites, so a case needs one flag for both. The selected
    // date is 15 June 2025, and the contract hour of 10:00 differs from the midnight of the
    // dialogs, which lets a test tell the two sources of a start time apart.
    ViewerState stateFor(UiLanguage language, bool dayMode, FamilyCode family) const
    {
        ViewerState state;
        state.Language = language;
        state.texts = InitLanguageTexts(language);
        state.context.DeviceFamily = family;
        state.context.ContractHour = QTime(10, 0);
        state.view.DayMode = dayMode;
        state.view.MonthMode = !dayMode;
        state.view.SelYear = 2025;
        state.view.SelMonth = 6;
        state.view.SelDay = 15;
        return state;
    }
    QString savedFormat;
};

TEST_F(ViewerPeriodCaption, FourCasesThreeLanguagesAndTheController)
{
    constexpr auto CV = FamilyCode::Cosvari;
    constexpr auto CH = FamilyCode::PelmarkController;
    constexpr auto ru = UiLanguage::Russian;
    constexpr auto uk = UiLanguage::Ukrainian;
    constexpr auto en = UiLanguage::English;
    // The captions are compared character by character, spaces included: "за06/15/2025" has none
    // after the word and " за  июнь" has two. The ranges of a controller show day, month, year and
    // time with dots whatever the short date format, while its single day uses that format like
    // the other family.
    const struct {
        UiLanguage language;
        bool dayMode;
        bool range;
        FamilyCode family;
        const char16_t *caption;
    } cases[] = {
        {ru, true, false, CV, u" за 06/15/2025"},
        {uk, true, false, CV, u"за06/15/2025"},
        {en, true, false, CH, u"for06/15/2025"},
        {ru, true, true, CV, u"за период с 06/10/2025 по 06/12/2025"},
        {uk, true, true, CV, u"за період з 06/10/2025 по 06/12/2025"},
        {en, true, true, CV, u"for period from 06/10/2025 to 06/12/2025"},
        {ru, true, true, CH, u" с 10.06.2025 00:00:00 по 12.06.2025 00:00:00"},
        {en, true, true, CH, u" from 10.06.2025 00:00:00 to 12.06.2025 00:00:00"},
        {ru, false, false, CV, u" за  июнь"},
        {uk, false, false, CV, u"за червень"},
        {en, false, false, CV, u"for june"},
        {ru, false, true, CV, u" за период с 06/01/2025 по 06/16/2025"},
        {uk, false, true, CV, u" за перiод с 06/01/2025 по 06/16/2025"},
        {en, false, true, CV, u" for period from 06/01/2025 to 06/16/2025"},
        // A controller always gets the day-range dialog in month mode; Russian words.
        {en, false, false, CH, u" с 01.06.2025 00:00:00 по 16.06.2025 00:00:00"},
        {uk, false, true, CH, u" с 01.06.2025 00:00:00 по 16.06.2025 00:00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.caption).toStdString());
        // A new state for each case, because a range once asked is not asked again on the same
        // state.
        ViewerState state = stateFor(c.language, c.dayMode, c.family);
        ChosenRanges dialogs;
        MesDiap(state, c.range, dialogs);
        EXPECT_EQ(state.view.PeriodCaption, QString::fromUtf16(c.caption));
        // A dialog is due when a range is wanted, and for a controller in month mode even when it
        // is not. In the cases left over the period comes from the selected date.
        const bool ranged = c.range || (!c.dayMode && c.family == CH);
        EXPECT_EQ(dialogs.asked, ranged ? 1 : 0);
        if (!ranged) {
            EXPECT_EQ(state.view.PeriodStart.time(), QTime(10, 0)) << "from the contract hour";
        }
    }
}

TEST_F(ViewerPeriodCaption, TheRangeIsAskedOnceUntilTheViewCloses)
{
    ViewerState state = stateFor(UiLanguage::Russian, true, FamilyCode::Cosvari);
    ChosenRanges dialogs;
    MesDiap(state, true, dialogs);
    // The start is moved by hand from 10 to 11 June. A second call that filled the period again
    // would bring back the 10th, so the unchanged 11th shows that the call left the period alone.
    state.view.PeriodStart = QDateTime(QDate(2025, 6, 11), QTime(0, 0));
    MesDiap(state, true, dialogs);
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_EQ(state.view.PeriodStart, QDateTime(QDate(2025, 6, 11), QTime(0, 0))) << "nothing changes";
    // Setting the flag is enough for the next call to ask again, although this state already holds
    // a range.
    state.view.RangeNotAsked = true; // as the closing of the view sets it
    MesDiap(state, true, dialogs);
    EXPECT_EQ(dialogs.asked, 2);
}

} // namespace
} // namespace qm::viewer
