/*
 * Checks the gas compositions kept in [stuff1] to [stuff255]: loading them into a sorted list,
 * editing that list, saving it, and validating one entry. A row's position decides its section
 * number at the next save, while the number inside an entry still names the section it was loaded
 * from. That link lets a save rewrite the stuff1 to stuff3 references of the flow computers and
 * keep values the scanner wrote after loading. So a list is loaded first, then edited, then saved.
 */
#include "confeditor/gascompositions.h"
#include "confeditor/tests/fixture.h"
#include "confeditor/texts.h"

namespace qm::confeditor {
namespace {

QString u(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Number 0 stands for an entry that comes from no section yet. The values lie inside the ranges
// for gas, so only the name matters to a test.
GasComposition gasNamed(const QString &name)
{
    return {0, true, name, "750", "0.68", "0.5", "1.2"};
}

class GasCompositionsTest : public test::ConfigTest {
  protected:
    ombrel::Ombrel ini() const { return ombrel::Ombrel(iniPath(), ombrel::Reader::ConfigEditor); }
    QStringList entryTexts(const GasCompositionList &list) const
    {
        QStringList texts;
        for (const GasComposition &c : list.entries())
            texts.append(c.entryText());
        return texts;
    }
};

TEST_F(GasCompositionsTest, NamedSectionsAreListedInTheOrderOfTheirTexts)
{
    // [stuff3] has no name and [stuff300] lies above 255, so neither is listed. [stuff2] has no
    // substance and counts as gas, CONDENSAT is recognised in capitals, and the lower-case восток
    // still sorts before Юг.
    writeIni({"[stuff1]",  "name=Юг",   "substance=gas", "press=745",   "dens=0.681",
              "co2=0.4",   "n2=1.1",    "tsg=8100",      "[stuff2]",    "name=восток",
              "[stuff3]",  "press=750", "[stuff4]",      "name=Ямбург", "substance=CONDENSAT",
              "press=760", "dens=720",  "co2=1",         "[stuff300]",  "name=Out of range"});
    const GasCompositionList list = loadGasCompositions(ini());
    EXPECT_EQ(entryTexts(list), (QStringList{"восток  (газ)", "Юг  (газ)", "Ямбург  (конденсат)"}));
    EXPECT_EQ(list.entries()[1], (GasComposition{1, true, "Юг", "745", "0.681", "0.4", "1.1"}));
    // The number stays that of the section, not of the row: row 2 came from [stuff4].
    EXPECT_EQ(list.entries()[2].number, 4);
    EXPECT_FALSE(list.entries()[2].gas);
    EXPECT_EQ(list.entries()[0].density, "");
}

// Юг was [stuff1] and Восток [stuff2]: sorted, Восток becomes 1 and Юг 2, and
// every run follows its composition, in any node and for calling-in controllers.
TEST_F(GasCompositionsTest, SavingRenumbersTheCompositionsAndEveryRunsReference)
{
    // The references change by the map 1 to 2 and 2 to 1. In [qor5003] stuff3=7 names no
    // composition and becomes 0.
    writeIni({"[qor1]",      "name=ГРС-1",    "stuff1=1",  "stuff2=2",   "[qor5003]", "name=ГРС-5", "stuff2=1",
              "stuff3=7",    "[qor12345678]", "name=Узел", "stuff1=2",   "[qor9]",    "stuff1=1",   "[stuff1]",
              "name=Юг",     "substance=gas", "press=745", "dens=0.681", "co2=0.4",   "n2=1.1",     "[stuff2]",
              "name=Восток", "substance=gas", "press=750", "dens=0.7",   "co2=0.5",   "n2=1.2"});
    ASSERT_TRUE(saveGasCompositions(ini(), loadGasCompositions(ini())));

    EXPECT_EQ(sectionLines("qor1"), (QStringList{"name=ГРС-1", "stuff1=2", "stuff2=1", "stuff3=0"}));
    // Present keys keep their place and missing ones are added at the end, which is why stuff1=0
    // comes last here.
    EXPECT_EQ(sectionLines("qor5003"), (QStringList{"name=ГРС-5", "stuff2=2", "stuff3=0", "stuff1=0"}));
    EXPECT_EQ(sectionLines("qor12345678"), (QStringList{"name=Узел", "stuff1=1", "stuff2=0", "stuff3=0"}));
    EXPECT_EQ(sectionLines("qor9"), QStringList{"stuff1=1"}); // no name: no flow computer
    EXPECT_EQ(sectionLines("stuff1"),
              (QStringList{"name=Восток", "substance=gas", "press=750", "dens=0.7", "co2=0.5", "n2=1.2"}));
    EXPECT_EQ(sectionLines("stuff2"),
              (QStringList{"name=Юг", "substance=gas", "press=745", "dens=0.681", "co2=0.4", "n2=1.1"}));
}

TEST_F(GasCompositionsTest, DeletedCompositionsLeaveTheirRunsWithoutAndAddedOnesTakeTheirPlaceInTheOrder)
{
    writeIni({"[qor1]",   "name=ГРС-1", "stuff1=1", "stuff2=2",  "stuff3=3", "[stuff1]",  "name=Б",   "press=750",
              "dens=0.7", "co2=0.5",    "n2=1.2",   "[stuff2]",  "name=Г",   "press=750", "dens=0.7", "co2=0.5",
              "n2=1.2",   "[stuff3]",   "name=Е",   "press=750", "dens=0.7", "co2=0.5",   "n2=1.2"});
    // Loaded as Б, Г, Е with numbers 1, 2, 3. After the edits the rows are А, Б, Д, Е, so the run
    // references 1, 2, 3 become 2, 0, 4.
    GasCompositionList list = loadGasCompositions(ini());
    EXPECT_EQ(list.remove(1), 1); // Г; Е takes its row
    GasComposition condensate{0, false, "А", "740", "650", "", ""};
    EXPECT_EQ(list.add(condensate), 0);
    EXPECT_EQ(list.add(gasNamed("Д")), 2);
    ASSERT_TRUE(saveGasCompositions(ini(), list));

    EXPECT_EQ(sectionLines("qor1"), (QStringList{"name=ГРС-1", "stuff1=2", "stuff2=0", "stuff3=4"}));
    // This section held the gas Б before; its co2 and n2 lines must not remain under a condensate.
    EXPECT_EQ(sectionLines("stuff1"), (QStringList{"name=А", "substance=condensat", "press=740", "dens=650"}));
    EXPECT_EQ(ini().stuff(3).read(ombrel::stuff::name), "Д");
    EXPECT_EQ(ini().stuff(4).read(ombrel::stuff::name), "Е");
    EXPECT_FALSE(ini().stuff(5).exists());
}

// The scanner updates dens, co2, n2 and tsg of a composition while the editor is
// open; what the engineer did not change there keeps the scanner's value.
TEST_F(GasCompositionsTest, WhatTheScannerWroteWhileTheDialogWasOpenSurvivesTheSave)
{
    writeIni({"[qor1]", "name=ГРС-1", "stuff1=1", "[stuff1]", "name=Юг", "substance=gas", "press=745", "dens=0.681",
              "co2=0.4", "n2=1.1", "tsg=8000", "[stuff2]", "name=Восток", "substance=gas", "press=750", "dens=0.7",
              "co2=0.5", "n2=1.2"});
    // Must be loaded before the scanner writes, or the scanner's values would already be in the
    // list and nothing would be tested.
    GasCompositionList list = loadGasCompositions(ini());

    ombrel::Batch scanner;
    scanner.stuff(1).write(ombrel::stuff::dens, 0.6925);
    scanner.stuff(1).write(ombrel::stuff::co2, 0.45);
    scanner.stuff(1).write(ombrel::stuff::tsg, 8123.5);
    scanner.stuff(2).write(ombrel::stuff::dens, 0.71);
    ASSERT_TRUE(ombrel::Ombrel(iniPath(), ombrel::Reader::Scanner).apply(scanner));

    // Copying the entry keeps its number 1, which ties it to [stuff1] and to the values the
    // scanner wrote there.
    GasComposition south = list.entries()[1]; // Юг: the engineer changes the pressure and N2 only
    south.pressure = "760";
    south.n2 = "1.3";
    list.replace(1, south);
    GasComposition east = list.entries()[0]; // Восток: and the density, which the scanner changed too
    east.density = "0.72";
    list.replace(0, east);
    ASSERT_TRUE(saveGasCompositions(ini(), list));

    // Юг moved to [stuff2] and took the scanner's dens, co2 and tsg along, while press and n2 are
    // the engineer's.
    EXPECT_EQ(sectionLines("stuff2"), (QStringList{"name=Юг", "substance=gas", "press=760", "dens=0.692500",
                                                   "co2=0.450000", "n2=1.3", "tsg=8123.500000"}));
    // Both changed this density; the engineer's 0.72 wins over the scanner's 0.71.
    EXPECT_EQ(sectionLines("stuff1"),
              (QStringList{"name=Восток", "substance=gas", "press=750", "dens=0.72", "co2=0.5", "n2=1.2"}));
    EXPECT_EQ(ini().qor(1).read(ombrel::qor::stuff, 1), 2);
}

TEST_F(GasCompositionsTest, AHiddenFlowComputerIsRenumberedToo)
{
    // The empty header hides [qor2] from the usual list of computers, yet its reference must
    // change from 1 to 2, or it would point to Восток after the save.
    writeIni({"[qor1]", "name=ГРС-1", "stuff1=2", "[]", "[qor2]", "name=ГРС-2", "stuff1=1", "[stuff1]", "name=Юг",
              "[stuff2]", "name=Восток"});
    ASSERT_TRUE(saveGasCompositions(ini(), loadGasCompositions(ini())));
    EXPECT_EQ(ini().qor(1).read(ombrel::qor::stuff, 1), 1);
    EXPECT_EQ(ini().qor(2).read(ombrel::qor::stuff, 1), 2);
}

TEST_F(GasCompositionsTest, TheListHoldsAtMost255AndSelectsTheNeighbourOfADeletedEntry)
{
    GasCompositionList list;
    for (int i = 0; i < kMaxGasCompositions; ++i) {
        EXPECT_FALSE(list.isFull());
        // Three padded digits make the text order equal the order of adding, so row 254 really is
        // the last one.
        list.add(gasNamed(QStringLiteral("Состав %1").arg(i, 3, 10, QLatin1Char('0'))));
    }
    EXPECT_TRUE(list.isFull());
    EXPECT_EQ(list.remove(254), 253); // the last: the one before it
    EXPECT_EQ(list.remove(0), 0);
    EXPECT_FALSE(list.isFull());

    GasCompositionList one;
    one.add(gasNamed("А"));
    EXPECT_EQ(one.remove(0), -1);
    EXPECT_EQ(one.replace(0, gasNamed("Б")), 0); // nothing left to replace: added
    EXPECT_EQ(one.replace(7, gasNamed("В")), 1);  // a row past the end takes nothing out either
    EXPECT_EQ(one.entries().size(), 2);
}

TEST_F(GasCompositionsTest, EntriesAreCheckedInTheDialogsOrder)
{
    const auto range = [](const char *low, const char *high) {
        return QStringLiteral("Допустимый диапазон: %1 ... %2").arg(QLatin1String(low), QLatin1String(high));
    };
    const QString invalid = u(text::InvalidParameter);
    const GasComposition gas = gasNamed("Юг");
    const GasComposition condensate{0, false, "Ямбург", "750", "700", "junk", "junk"};
    // Only the first bad field is reported: an empty name hides the pressure x, and 629.9 hides
    // the density x. The limits themselves are accepted, as 630 with 0.55 and 800 with 1.1 show.
    // Blanks around a number and an exponent are allowed; a decimal comma, an empty CO2 of a gas
    // and inf are not. A density of 0.7 suits a gas but is far below the 600 a condensate needs.
    const struct {
        GasComposition composition;
        std::optional<CompositionRefusal> refusal;
    } cases[] = {
        {gas, std::nullopt},
        {condensate, std::nullopt}, // CO2 and N2 are not looked at
        {{0, true, "", "x", "", "", ""}, CompositionRefusal{gas::Name, u(text::NameMissing), invalid}},
        {{0, true, " Юг", "750", "0.7", "0", "0"},
         CompositionRefusal{gas::Name, u(text::NameStartsWithBlank), invalid}},
        {{0, true, "Юг", "629.9", "x", "", ""},
         CompositionRefusal{gas::Pressure, range("630.000000", "800.000000"), u(text::InvalidPressure)}},
        {{0, true, "Юг", "630", "0.55", "0", "0"}, std::nullopt},
        {{0, true, "Юг", "800", "1.1", "10", "16"}, std::nullopt},
        {{0, true, "Юг", " 7.5e2 ", "0.7", "0", "0"}, std::nullopt},
        {{0, true, "Юг", "750", "0,7", "0", "0"},
         CompositionRefusal{gas::Density, range("0.550000", "1.100000"), u(text::InvalidGasDensity)}},
        {{0, true, "Юг", "750", "0.7", "", "0"},
         CompositionRefusal{gas::CO2, range("0.000000", "10.000000"), u(text::InvalidCO2)}},
        {{0, true, "Юг", "750", "0.7", "0", "16.01"},
         CompositionRefusal{gas::N2, range("0.000000", "16.000000"), u(text::InvalidN2)}},
        {{0, false, "Ямбург", "750", "0.7", "", ""},
         CompositionRefusal{gas::Density, range("600.000000", "900.000000"), u(text::InvalidCondensateDensity)}},
        {{0, true, "Юг", "inf", "0.7", "0", "0"},
         CompositionRefusal{gas::Pressure, range("630.000000", "800.000000"), u(text::InvalidPressure)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(checkGasComposition(c.composition), c.refusal) << c.composition.entryText().toStdString();
}

} // namespace
} // namespace qm::confeditor
