// The footer forms: the closing block in the three languages and the node totals.
#include "viewer/forms/reportfooters.h"

#include "platform/format/regional.h"
#include "platform/report/layout.h"

#include "testsupport/application.h"

#include <gtest/gtest.h>

namespace qm::viewer::test {
namespace {

// Prints a footer form on its own from a bare ViewerState, without tables or a home folder, and
// gives back the texts of its pages.
class ReportFooterForm : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Laying out text needs fonts, and Qt wants its application object before those are used.
        qm::test::application();
        // The separator is kept outside the fixture, so it is set for the expected numbers and
        // given back in TearDown; otherwise it would carry over into later tests.
        format::setDecimalSeparator(QLatin1Char('.'));
        setLanguage(UiLanguage::Russian);
        state.context.VolumeUnitText = u"тыс.м3"_qs;
    }
    void TearDown() override { format::setDecimalSeparator({}); }

    void setLanguage(UiLanguage language)
    {
        // Language and texts belong together; changing one alone would leave the state in two
        // languages.
        state.Language = language;
        state.texts = InitLanguageTexts(language);
    }

    // The texts of the form printed alone, in print order; none is clipped.
    static QStringList texts(report::Form &form)
    {
        QStringList texts;
        for (const report::Page &page : report::layOut({&form}).pages) {
            for (const report::TextRun &run : page.texts) {
                EXPECT_FALSE(run.clipped) << run.text.toStdString();
                texts += run.text;
            }
        }
        return texts;
    }

    ViewerState state;
};

TEST_F(ReportFooterForm, ClosingBlockInEachLanguage)
{
    const std::pair<UiLanguage, QStringList> cases[] = {
        {UiLanguage::Russian,
         {u"Конец отчета"_qs, u"Представитель поставщика : "_qs, u"Представитель потребителя :"_qs}},
        {UiLanguage::Ukrainian, {u"Кiнець звiту"_qs, u"Представник постачальника :"_qs, u"Представник споживача :"_qs}},
        {UiLanguage::English, {u"Report's end"_qs, u"Supplier representative : "_qs, u"Consumer representative :"_qs}},
    };
    // One footer serves the three languages, so its texts must be renewed at layout and not only
    // when it is made.
    viewer::ReportFooterForm footer(state);
    for (const auto &[language, expected] : cases) {
        setLanguage(language);
        EXPECT_EQ(texts(footer.form()), expected);
    }
}

TEST_F(ReportFooterForm, NodeTotalsWithTheRunWordBetweenTheRussianTexts)
{
    state.reports.NodeRunCount = 3;
    state.reports.NodeVolFullSum = 1234.56;
    state.reports.NodeVolBasicSum = 1200.04;
    // Volumes print with one decimal in ten characters: 1234.56 becomes "    1234.6" and 1200.04
    // becomes "    1200.0".
    NodeFooterForm footer(state);
    QStringList printed = texts(footer.form());
    EXPECT_EQ(printed.mid(0, 9), (QStringList{u"Суммарный объем газа по"_qs, u"трем"_qs, u"ниткам узла"_qs,
                                              u"Полный объем"_qs, u"    1234.6"_qs, u"тыс.м3"_qs,
                                              u"Основной (безаварийный) объем"_qs, u"    1200.0"_qs, u"тыс.м3"_qs}));
    EXPECT_EQ(printed.last(), u"Представитель потребителя :"_qs);

    // Only the run word and the closing block follow the language; the captions of the node totals
    // stay Russian. The new separator must reach the form already made, giving "    1234,6".
    setLanguage(UiLanguage::English);
    format::setDecimalSeparator(QLatin1Char(','));
    printed = texts(footer.form());
    EXPECT_EQ(printed.mid(0, 5), (QStringList{u"Суммарный объем газа по"_qs, u"three"_qs, u"ниткам узла"_qs,
                                              u"Полный объем"_qs, u"    1234,6"_qs}));
    EXPECT_TRUE(printed.contains(u"Report's end"_qs));
}

TEST_F(ReportFooterForm, RunWordByIndexOrCountAndDigitsBeyondTheWords)
{
    struct Case {
        int wordIndex, runCount;
        const char *word;
    };
    // A word index above zero wins over the count and stands for the number one higher: index 1
    // with count 3 gives the word for two. Index 0 leaves the choice to the count. Numbers without
    // a word print as digits, so index 4 gives "5" and a count of 0 gives "0".
    const Case cases[] = {{0, 1, "одной"}, {1, 3, "двум"}, {2, 1, "трем"}, {0, 5, "5"}, {4, 2, "5"}, {0, 0, "0"}};
    for (const Case &c : cases) {
        state.reports.NodeWordIndex = c.wordIndex;
        state.reports.NodeRunCount = c.runCount;
        EXPECT_EQ(nodeRunWord(state.reports, state.texts), QString::fromUtf8(c.word)) << c.wordIndex << c.runCount;
    }
}

} // namespace
} // namespace qm::viewer::test
