// The header forms over a RepHead that the header table builder wrote from rows
// the adapter stored: what the title, rows and rules bands print, read from the
// display list.
#include "viewer/forms/reportheaders.h"

#include "platform/report/layout.h"
#include "platform/report/rows.h"
#include "viewer/forms/tests/identifiedpipe.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

// Used by two tests: as the last line under an empty RepHead, and as the Russian text of the third
// rule in the table of substitution rules.
const QString kRuleDp = u"При dP<dPmin принимается dP=dPmin. При P<Pmin принимается P=Pmin"_qs;

// Prints a header over the RepHead of the identified pipe and searches the printed lines. Tests
// change the state between prints of one header, so they also show that nothing from the previous
// print is left standing.
class ReportHeaderForm : public IdentifiedPipeTest {
  protected:
    // The header printed alone over RepHead, its lines; no text of it is clipped.
    QStringList print(viewer::ReportHeaderForm &header)
    {
        // The table is local, so the rows are bound to the header again on each call before it is
        // laid out.
        tables::Table table = repHead();
        header.form().rows = report::tableRows(table);
        QStringList lines;
        for (const report::Page &page : report::layOut({&header.form()}).pages) {
            for (const report::TextRun &run : page.texts)
                EXPECT_FALSE(run.clipped) << run.text.toStdString();
            // Clipping is checked on the single texts, but the result holds whole lines, in which
            // texts printed side by side are joined.
            lines += page.lines();
        }
        return lines;
    }

    // Lines are joined with a line break, so a text without one can only match inside a single
    // line.
    static bool mentions(const QStringList &lines, const QString &text) { return lines.join(u'\n').contains(text); }
    // Gives the first line that contains the text, or a null string when there is none, so a
    // missing line shows as a failed comparison.
    static QString lineWith(const QStringList &lines, const QString &text)
    {
        for (const QString &line : lines)
            if (line.contains(text))
                return line;
        return {};
    }
};

TEST_F(ReportHeaderForm, CommercialHeaderPrintsIdentityRowsAndPipeLine)
{
    state.context.FactoryNumberText = u"12345"_qs;
    CommercialHeaderForm header(state);
    const QStringList lines = print(header);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(text.startsWith(u"Коммерческий отчет\nПотребитель\nСУТОЧНЫЙ ОТЧЕТ\nза 05 марта 2025 года\n"_qs))
        << text.toStdString();
    // The date and time closing this line are checked by shape only: day, month and four-digit
    // year, then the time and a full stop at the very end.
    EXPECT_TRUE(lineWith(lines, u"Составлен программой Quelmar (Dora. Roze 5.40.4) "_qs)
                    .contains(QRegularExpression(QStringLiteral("\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d\\.$"))));
    EXPECT_TRUE(mentions(lines, u"Соответствует отчету программы Vintrel версий 5.83 и выше."_qs));
    // Pipe 12 is run 2 of computer 1; without the complex ident the factory number stands for the name.
    EXPECT_TRUE(mentions(lines, u"Комплекс : Mirelda - ЛК № 1 : 12345 Т/п  2 : "_qs + state.context.CurPipeName))
        << text.toStdString();
    EXPECT_FALSE(mentions(lines, u"Наименование комплекса"_qs));
    EXPECT_FALSE(mentions(lines, u"Наименование счетчика"_qs)) << "an orifice run has no meter";
    EXPECT_TRUE(mentions(lines, u"Метод измерений Диафрагма"_qs));
    // Printing also writes this line into the state, from the report title, the period and the
    // pipe name.
    EXPECT_EQ(state.reports.ReportPipeLine,
              u"СУТОЧНЫЙ ОТЧЕТ за 05 марта 2025 года по т/пр. "_qs + state.context.CurPipeName);

    // Every RepHead row prints, both pairs on one line.
    tables::Table table = repHead();
    // The loop reads a row before it moves on, so there must be a first one.
    ASSERT_TRUE(table.first());
    int rows = 0;
    do {
        const QString left = table.field("Field1").asString();
        // Trimmed because a row with an empty caption or value would otherwise leave a blank at
        // one end of the expected text.
        EXPECT_TRUE(mentions(lines, (left + u' ' + table.field("Value1").asString()).trimmed())) << left.toStdString();
        ++rows;
    } while (table.next());
    // Guards against the loop passing on a table with hardly any rows.
    EXPECT_GE(rows, 3);

    // The complex ident names the complex, its number and the computer by name.
    state.context.B153Bit6Flag = true;
    state.context.ComplexNameText = u"Узел учета 3"_qs;
    // The same header is printed again, so the complex ident must be taken from the state at each
    // print.
    const QStringList complex = print(header);
    EXPECT_TRUE(mentions(complex, u"Наименование комплекса : Узел учета 3"_qs));
    EXPECT_TRUE(mentions(complex, u"Заводской номер вычислителя : 12345"_qs));
    EXPECT_TRUE(mentions(complex, u"№ 1 : ГРС Северная"_qs));
    // A computer of the network server is numbered by its own text.
    state.context.IpServ = true;
    // This text takes the place of the computer's number: "№ 1" before, "№ 770" now, with the same
    // name after it.
    state.context.CurPipeIdText = u"770"_qs;
    EXPECT_TRUE(mentions(print(header), u"№ 770 : ГРС Северная"_qs));
}

TEST_F(ReportHeaderForm, EmptyRepHeadPrintsTitleAndRules)
{
    tables::Table table = repHead();
    // Goes back to the first row after each deletion, so the loop does not depend on where the
    // cursor lands, and ends when no row is left.
    while (table.first())
        table.deleteRow();
    // With accumulation on and version 40, this pipe gets the rule on dP and P, as in the fourth
    // case of the next test.
    state.context.NakEnabled = true;
    state.context.DataVersion = 40;
    CommercialHeaderForm header(state);
    const QStringList lines = print(header);
    EXPECT_TRUE(mentions(lines, u"Коммерческий отчет"_qs));
    // The rules band comes last, and it prints even when there are no rows above it.
    EXPECT_EQ(lines.last(), kRuleDp);
}

TEST_F(ReportHeaderForm, SubstitutionRulesByFirmwareAndFlowmeter)
{
    struct Case {
        bool accumulated;
        int version;
        bool complexIdent, dp, qminA, b163;
        const char *device;
        int first, second; // index in the rules below; -1 none
    };
    // Q, A, DP, P in the three languages.
    const std::array<std::array<QString, 3>, 4> rules{{
        {u"При Qстоп< Qv < Qmin принимается Qv=Qmin и, если нет других аварийных признаков, "_qs,
         u"При Qстоп< Qv < Qmin приймается Qv=Qmin та, якщо вiдсутнi iншi аварiйнi ознаки, "_qs,
         u"When Qstop <Qv <Qmin, Qmin is accepted as Qv and if no other alarmes, "_qs},
        {u"накопленный объем газа добавляется к безаварийному объему"_qs,
         u"накоплений об'єм газу додається до безаварiйного об'єму"_qs,
         u"accumulated volume adds to accident-free volume "_qs},
        {kRuleDp, u"При dP<dPmin приймается dP=dPmin. При P<Pmin приймается P=Pmin"_qs,
         u"When dP<dPmin, dPmin is accepted as dP. When P<Pmin, Pmin is accepted as P "_qs},
        {u"При P<Pmin принимается P=Pmin"_qs, u"При P<Pmin приймается P=Pmin"_qs,
         u"When P<Pmin, Pmin is accepted as P "_qs},
    }};
    // The first two cases print no rule: accumulation is off, or the version is 36. A flowmeter
    // without dP gets the Q and A lines together or none. One with dP gets a single line: the
    // combined rule at version 40, but the P rule alone in the last case, at version 45 with b163
    // set.
    const Case cases[] = {
        {false, 40, false, true, true, true, "Other", -1, -1}, {true, 36, false, true, true, true, "Other", -1, -1},
        {true, 40, false, false, false, false, "Other", 0, 1}, {true, 40, false, true, false, false, "Other", 2, -1},
        {true, 45, true, false, true, true, "Mirelda", 0, 1},  {true, 45, false, false, false, true, "Other", -1, -1},
        {true, 40, true, true, true, true, "Mirelda", 2, -1},  {true, 45, false, true, true, true, "Other", 3, -1},
    };
    CommercialHeaderForm header(state);
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::Ukrainian, UiLanguage::English}) {
        setLanguage(language);
        // Turns the language into a column of the rules, which needs the enum to run from 1 in the
        // order Russian, Ukrainian, English: English as 3 gives column 2.
        const int l = int(language) - 1;
        for (const Case &c : cases) {
            // Each case sets all six fields, since the state still holds those of the case before.
            state.context.NakEnabled = c.accumulated;
            state.context.DataVersion = c.version;
            state.context.B153Bit6Flag = c.complexIdent;
            state.context.DpFlowmeter = c.dp;
            state.context.QminAOption = c.qminA;
            state.context.B163ModeFlag = c.b163;
            // The model name in the case is only a marker. The name put into the state comes from
            // the texts of the current language, so setLanguage has to run first.
            state.context.DeviceTypeName =
                qstrcmp(c.device, "Mirelda") == 0 ? state.texts.TxtBaseModelName : QString::fromLatin1(c.device);
            const QStringList lines = print(header);
            const std::string which =
                std::to_string(l) + " " + std::to_string(c.version) + " " + std::to_string(c.dp) + " " + c.device;
            for (int rule = 0; rule < 4; ++rule) {
                // All four rules are checked in each case, so a line too many fails as well as a
                // missing one. -1 equals no rule index, so a case with -1 twice expects none.
                const bool expected = rule == c.first || rule == c.second;
                // Compares whole lines, not parts of them. The Russian P rule is also the ending
                // of the combined dP rule, so a search for part of a line would find it where only
                // the combined rule is printed. Blanks at the end of a rule count too.
                EXPECT_EQ(lines.contains(rules[rule][l]), expected) << which << " rule " << rule;
            }
        }
    }
}

TEST_F(ReportHeaderForm, OrganisationOfTwoCharactersReplacesTheFirmName)
{
    CommercialHeaderForm header(state);
    // One character is too short to count as a name, so the default stays; with two, the
    // organisation takes its place.
    state.context.OrganisationText = u"А"_qs;
    EXPECT_TRUE(print(header).contains(u"Потребитель"_qs));
    state.context.OrganisationText = u"АБ"_qs;
    const QStringList lines = print(header);
    EXPECT_TRUE(lines.contains(u"АБ"_qs));
    EXPECT_FALSE(lines.contains(u"Потребитель"_qs));
}

TEST_F(ReportHeaderForm, ChecksumLineFollowsEachReportsBoard)
{
    state.context.FirmwareVersionText = u"5.11"_qs;
    state.context.DeviceCrcText = u"1A2B3C4D"_qs;
    CommercialHeaderForm header(state);
    // The first board comes back after the one without a checksum, to show that the checksum
    // hidden for one report returns in the next.
    for (const auto &[board, shown] : {std::pair{27, true}, {12, false}, {27, true}}) {
        state.context.BoardModel = board;
        const QString line = lineWith(print(header), u"Версия ПО : 5.11"_qs);
        EXPECT_EQ(line.contains(u"CRC32 : 1A2B3C4D"_qs), shown) << board << line.toStdString();
        // The number is also looked for without its caption, so hiding only the caption would not
        // be enough.
        EXPECT_EQ(line.contains(u"1A2B3C4D"_qs), shown) << board;
    }
}

TEST_F(ReportHeaderForm, TarvenixHeaderCalculationStandards)
{
    struct Case {
        UiLanguage language;
        bool gost;
        int compress;
        const char *flow, *compressibility;
    };
    // The flag picks the flow standard. The number picks the compressibility method: 0 is
    // RD50-213-80, 1 is GERG-91 and 2 is NX-19. The names of the standards follow the language:
    // Cyrillic in Russian and Ukrainian, Latin in English.
    const Case cases[] = {
        {UiLanguage::Russian, true, 1, "ГОСТ 8.563", "GERG-91"},
        {UiLanguage::Russian, false, 2, "РД50-213-80", "NX-19"},
        {UiLanguage::Ukrainian, false, 0, "РД50-213-80", "РД50-213-80"},
        {UiLanguage::English, true, 0, "GOST 8.563", "RD50-213-80"},
        // A method outside the three prints as the first, also after another one.
        {UiLanguage::English, false, 7, "RD50-213-80", "RD50-213-80"},
    };
    TarvenixHeaderForm header(state);
    for (const Case &c : cases) {
        setLanguage(c.language);
        state.context.Gost8563Mode = c.gost;
        state.context.CompressOption = c.compress;
        const QStringList lines = print(header);
        // The line is found by its caption in the current language and then compared in full, so
        // the order of the two standards and the blanks between them count.
        const QString line = lineWith(lines, state.texts.TxtFlowCalcBy.trimmed());
        EXPECT_EQ(line, state.texts.TxtFlowCalcBy + u' ' + QString::fromUtf8(c.flow) + u' ' +
                            state.texts.TxtCompressCalcBy + u' ' + QString::fromUtf8(c.compressibility))
            << line.toStdString();
    }
    // The last case left the state in English, while the texts below are Russian.
    setLanguage(UiLanguage::Russian);
    const QStringList lines = print(header);
    EXPECT_TRUE(mentions(lines, u"Вычислитель Mirelda - ЛК № 1 \"ГРС Северная\" Трубопровод № 2 \""_qs));
    EXPECT_TRUE(mentions(lines, u"Составлен программой Ombrel (Dora. Roze 5.40.4) "_qs));
    EXPECT_TRUE(mentions(lines, u"Характеристики расходомера Диафрагма"_qs));
}

TEST_F(ReportHeaderForm, ShortHeaderOfTheDailyAlarmProtocolShowsTheContractHour)
{
    state.view.CurDataKind = 'L';
    // Only the hour is printed: 10:00 gives "10".
    state.context.ContractHour = QTime(10, 0);
    ShortHeaderForm header(state);
    QStringList lines = print(header);
    EXPECT_TRUE(lines.contains(u"Протокол аварийных ситуаций"_qs)) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines.last(), u"Контрактный час 10"_qs);
    EXPECT_TRUE(state.reports.ReportPipeLine.startsWith(u"Протокол аварийных ситуаций за 05 марта 2025 года"_qs));

    // The contract hour is still set, but for this kind its line must be gone, which leaves the
    // flowmeter line as the last one. The title changes with the kind as well.
    state.view.CurDataKind = 'd';
    lines = print(header);
    EXPECT_EQ(lines.last(), u"Характеристики расходомера Диафрагма"_qs);
    EXPECT_TRUE(lines.contains(u"СУТОЧНЫЙ ОТЧЕТ"_qs));
    EXPECT_TRUE(mentions(lines, u"Вычислитель № 1 \"ГРС Северная\" Трубопровод № 2"_qs));
}

TEST_F(ReportHeaderForm, PipeLineAndProgramLineByLanguage)
{
    struct Case {
        UiLanguage language;
        const char *pipeLine, *program;
    };
    // The program name in the second text depends on the language too: the Russian line has one
    // name, the Ukrainian and English lines another.
    const Case cases[] = {
        {UiLanguage::Russian, "СУТОЧНЫЙ ОТЧЕТ за 05 марта 2025 года по т/пр. ",
         "Составлен программой Quelmar (Dora. Roze 5.40.4) "},
        {UiLanguage::Ukrainian, "ДОБОВИЙ ЗВIТ за 05 березня 2025 року по т/пр. ",
         "Cкладений програмою Ombrel (Dora. Roze 5.40.4) "},
        {UiLanguage::English, "DAILY REPORT for 05 of march 2025 year for pipe ",
         "Created by program Ombrel (Dora. Roze 5.40.4) "},
    };
    ShortHeaderForm header(state);
    for (const Case &c : cases) {
        setLanguage(c.language);
        // Printing has to come before the check of ReportPipeLine, since it is the print that
        // writes it in the new language.
        const QStringList lines = print(header);
        EXPECT_EQ(state.reports.ReportPipeLine, QString::fromUtf8(c.pipeLine) + state.context.CurPipeName);
        EXPECT_TRUE(mentions(lines, QString::fromUtf8(c.program))) << c.program;
    }
}

} // namespace
} // namespace qm::viewer::test
