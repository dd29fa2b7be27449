// The energy bodies of boards 26 to 29: their slot table, and the bodies over a
// Sgraf that the work tables made, read from the display list.
#include "viewer/core/unittexts.h"
#include "viewer/forms/energybody.h"
#include "viewer/forms/reportforms.h"
#include "viewer/forms/tests/flowbodysupport.h"

#include <QRegularExpression>

namespace qm::viewer::test {
namespace {

using K = EnergyBodyKind;

// The heat unit of EdViz 0 in the language, as the pipe selection sets it.
QString heatUnit(UiLanguage language)
{
    return unitTexts({}, language).HeatUnitText;
}

// Builds a state without the fixture, for the slot table tests. The three bits are stored apart
// and in their own order: Bit1 is energy, Bit2 density and Bit3 heat, the same order as the
// members of EnergyBits.
ViewerState stateWith(UiLanguage language, EnergyBits bits)
{
    ViewerState state;
    state.Language = language;
    state.texts = InitLanguageTexts(language);
    state.context.HeatUnitText = heatUnit(language);
    state.context.Cmd8b96Bit1 = bits.energy;
    state.context.Cmd8b96Bit2 = bits.density;
    state.context.Cmd8b96Bit3 = bits.heat;
    return state;
}

// Keeps the slot order and adds an empty string for a blank slot, so the length of the list still
// equals the number of slots.
QStringList fieldsOf(const QuantitySlots &shown)
{
    QStringList fields;
    for (const QuantitySlot &slot : shown)
        fields += slot.field;
    return fields;
}

// Every combination of the three bits.
std::vector<EnergyBits> allBits()
{
    std::vector<EnergyBits> all;
    // The lowest bit of the code is energy, the next density, the third heat: code 5 gives energy
    // and heat without density.
    for (int code = 0; code < 8; ++code)
        all.push_back({(code & 1) != 0, (code & 2) != 0, (code & 4) != 0});
    return all;
}

TEST(EnergySlotTable, VariantsShowExactlyTheirBitsQuantitiesOncePerSlot)
{
    for (const K kind : {K::Meter, K::Orifice, K::SummaryMeter, K::SummaryOrifice}) {
        for (const EnergyBits &bits : allBits()) {
            const ViewerState state = stateWith(UiLanguage::Russian, bits);
            const std::string which = "kind " + std::to_string(int(kind)) + " bits " + std::to_string(bits.energy) +
                                      std::to_string(bits.density) + std::to_string(bits.heat);
            // The base body shows its three quantities whatever the bits say.
            EXPECT_EQ(fieldsOf(energySlots(kind, 3, state)), (QStringList{u"Plotn"_qs, u"Teplo"_qs, u"Energy"_qs}))
                << which;
            // Collects the quantities whose bits are set. Its size decides below whether a variant
            // with one or two slots fits these bits.
            QStringList present;
            if (bits.density)
                present += u"Plotn"_qs;
            if (bits.heat)
                present += u"Teplo"_qs;
            if (bits.energy)
                present += u"Energy"_qs;
            for (const int count : {1, 2}) {
                const QStringList fields = fieldsOf(energySlots(kind, count, state));
                ASSERT_EQ(fields.size(), count) << which;
                // A variant is filled only when its slot count equals the number of set bits. With
                // density alone, the one-slot body shows Plotn and the two-slot body gives two
                // empty fields; with no bit or all three set, both variants are blank.
                if (present.size() != count) {
                    // A variant printed for bits it was not chosen for stays blank.
                    EXPECT_EQ(fields, QStringList(count, QString())) << which << " slots " << count;
                    continue;
                }
                // Both lists are sorted because this test checks which quantities appear and that
                // none is repeated; their order in the slots is pinned by the table of the next
                // test.
                QStringList sorted = fields;
                std::sort(sorted.begin(), sorted.end());
                QStringList expected = present;
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(sorted, expected) << which << " slots " << count;
            }
        }
    }
}

TEST(EnergySlotTable, CaptionsUnitsAndMasksByKindBitsAndLanguage)
{
    // The values stand in the order energy, density, heat, so the density flag is the middle one
    // although density is the first quantity on the page.
    constexpr EnergyBits kAll{true, true, true};
    constexpr EnergyBits kDensity{false, true, false};
    constexpr EnergyBits kEnergy{true, false, false};
    constexpr EnergyBits kHeat{false, false, true};
    constexpr EnergyBits kDensityHeat{false, true, true};
    constexpr EnergyBits kEnergyHeat{true, false, true};
    constexpr EnergyBits kDensityEnergy{true, true, false};
    constexpr UiLanguage R = UiLanguage::Russian, U = UiLanguage::Ukrainian, E = UiLanguage::English;
    // One expected slot: the body kind, its slot count, the bits and the language select the list,
    // slot is the zero-based position in it, and the four strings are what that position must
    // hold.
    struct Case {
        K kind;
        int count;
        EnergyBits bits;
        UiLanguage language;
        int slot;
        const char *caption, *unit, *field, *mask;
    };
    // The wording is literal and differs between bodies and variants, down to a full stop or a
    // missing blank, so the captions must not be unified. The mask varies as well: heat has three
    // decimals except in the meter body's energy and heat pair, where it has four.
    const Case cases[] = {
        // Base bodies: the heat takes the bare heat unit, the caption differs by body.
        {K::Meter, 3, kAll, R, 0, "Плотность", "кг/м3", "Plotn", "#0.0000"},
        {K::Meter, 3, kAll, U, 0, "Плотность", "кг/м3", "Plotn", "#0.0000"},
        {K::Meter, 3, kAll, R, 1, "Теплотвор.", "МДж", "Teplo", "#0.000"},
        {K::Meter, 3, kAll, E, 2, "Energy", "MJ", "Energy", "#0.000"},
        {K::Orifice, 3, kAll, U, 1, "Теплотв. спром.", "МДж", "Teplo", "#0.000"},
        {K::SummaryMeter, 3, kAll, R, 1, "Теплотв. спос.", "МДж", "Teplo", "#0.000"},
        {K::SummaryOrifice, 3, kAll, E, 1, "Heating", "MJ", "Teplo", "#0.000"},
        // One slot: the quantity the one bit names.
        {K::Meter, 1, kDensity, U, 0, "Густина", "кг/м3", "Plotn", "#0.0000"},
        {K::Orifice, 1, kDensity, E, 0, "Density", "kg/m3", "Plotn", "#0.0000"},
        {K::SummaryOrifice, 1, kEnergy, U, 0, "Енергiя", "МДж", "Energy", "#0.000"},
        {K::Meter, 1, kHeat, R, 0, "Теплотворн.", "МДж/м3", "Teplo", "#0.000"},
        {K::SummaryMeter, 1, kHeat, E, 0, "Heating.", "MJ/m3", "Teplo", "#0.000"},
        // Two slots: density first; with energy and heat, the heat first.
        {K::Meter, 2, kDensityEnergy, R, 0, "Плотность", "кг/м3", "Plotn", "#0.0000"},
        {K::Orifice, 2, kDensityEnergy, E, 1, "Energy", "MJ", "Energy", "#0.000"},
        {K::Meter, 2, kDensityHeat, R, 1, "Теплотв.спос.", "МДж/м3", "Teplo", "#0.000"},
        {K::SummaryMeter, 2, kDensityHeat, U, 1, "Теплотв.спром", "МДж/м3", "Teplo", "#0.000"},
        {K::Orifice, 2, kDensityHeat, R, 1, "Теплотворн.", "МДж/м3", "Teplo", "#0.000"},
        {K::Meter, 2, kEnergyHeat, R, 0, "Теплотворн.", "МДж/м3", "Teplo", "#0.0000"},
        {K::Meter, 2, kEnergyHeat, E, 1, "Energy", "MJ", "Energy", "#0.000"},
        {K::SummaryOrifice, 2, kEnergyHeat, E, 0, "Heating", "MJ/m3", "Teplo", "#0.000"},
    };
    for (const Case &c : cases) {
        const QuantitySlots shown = energySlots(c.kind, c.count, stateWith(c.language, c.bits));
        const QuantitySlot &slot = shown.at(std::size_t(c.slot));
        const std::string which = std::string(c.field) + " kind " + std::to_string(int(c.kind)) + " of " +
                                  std::to_string(c.count) + " in " + std::to_string(int(c.language));
        EXPECT_EQ(slot.caption, QString::fromUtf8(c.caption)) << which;
        EXPECT_EQ(slot.unit, QString::fromUtf8(c.unit)) << which;
        EXPECT_EQ(slot.field, QLatin1String(c.field)) << which;
        EXPECT_EQ(slot.mask, QLatin1String(c.mask)) << which;
    }
}

// An energy run of board 27 that reports all three quantities.
class EnergyBodyTest : public FlowBodyTest {
  protected:
    // The base set-up runs first and the energy settings are laid over it. The tests change single
    // values from here, so a new default in this method moves the expected numbers of all the
    // tests derived from this class.
    void SetUp() override
    {
        FlowBodyTest::SetUp();
        state.context.BoardModel = 27;
        state.context.DataVersion = 45;
        state.context.MeterDigitsText = u"2"_qs;
        state.context.QuantityWord = state.texts.TxtVolume;
        useBits({true, true, true});
        useLanguage(UiLanguage::Russian);
    }

    // Changes the bits in the shared state. Tests also call it after a body was built, which works
    // because the body looks at the bits again at each print.
    void useBits(EnergyBits bits)
    {
        state.context.Cmd8b96Bit1 = bits.energy;
        state.context.Cmd8b96Bit2 = bits.density;
        state.context.Cmd8b96Bit3 = bits.heat;
    }
    // Unit words live in the context, apart from the language texts, so both are replaced
    // together; switching the language alone would leave units such as "МДж" beside English
    // captions.
    void useLanguage(UiLanguage language)
    {
        setLanguage(language);
        applyUnitTexts(unitTexts({}, language), state.context);
    }

    // Rows with a heat of combustion, an energy and a counter reading.
    static std::vector<SgrafRow> withEnergy(std::vector<SgrafRow> rows)
    {
        // The rows were passed by value, so the caller's list stays as it was. The values are
        // picked to show rounding and summing: 33.45678 prints as 33.457 or 33.4568 depending on
        // the mask, and three rows of 12.5 add up to 37.500.
        for (SgrafRow &row : rows) {
            row.teplo = 33.45678;
            row.energy = 12.5;
            row.schetF = 1234.5;
        }
        return rows;
    }

    // Each page of the body, laid out alone.
    std::vector<report::Page> layOut(FlowBodyForm &body)
    {
        // The table is a local that stays open until the layout is finished, since the body's rows
        // are taken from it while the pages are made.
        tables::Table table = sgraf->database.open(sgraf->name);
        body.form().rows = report::tableRows(table);
        return report::layOut({&body.form()}).pages;
    }

    // The lines, blanks run together.
    QStringList simpleLines(FlowBodyForm &body)
    {
        // Also trims the ends of each line, so expected texts can be written with single blanks.
        // Tests that check padding or the gap inside a caption need the raw lines or the display
        // list instead.
        QStringList lines = print(body);
        for (QString &line : lines)
            line = line.simplified();
        return lines;
    }
};

class EnergyForm : public EnergyBodyTest {};

TEST_F(EnergyForm, TheViewerMakesTheTwelveBodiesUnderTheirClassNames)
{
    QStringList made;
    for (const ReportFormEntry &entry : reportForms())
        made += QLatin1String(entry.name);
    for (const char *name : {"TQRep_Energy", "TQRep_Energy2", "TQRep_Energy1", "TQRepEnergyDiaf", "TQRepEnergyDiaf2",
                             "TQRepEnergyDiaf1", "TQRepMEnSch", "TQRepMEnSch2", "TQRepMEnSch1", "TQRepMEnDiaf",
                             "TQRepMEnDiaf2", "TQRepMEnDiaf1"}) {
        // A count of exactly one catches both a body left out of the viewer's list and one entered
        // twice.
        EXPECT_EQ(made.count(QLatin1String(name)), 1) << name;
        EXPECT_STREQ(energyBody(name).name, name);
    }
}

TEST_F(EnergyForm, MeterReadingOnlyOnDailyDataAndTheMarksCloseUpOnEveryPage)
{
    FlowBodyForm body(energyBody("TQRep_Energy"), state);
    // Finds the left edge of the marks caption on one page. A missing caption is reported as a
    // failure and gives 0, typed as qreal because both returns of the lambda must have the same
    // type.
    const auto marksLeft = [](const report::Page &page) {
        for (const report::TextRun &run : page.texts)
            if (run.text == QString::fromUtf8("Ав.Вм."))
                return run.box.left();
        ADD_FAILURE() << "no marks caption on page " << page.number;
        return qreal(0);
    };
    const auto frameRight = [](const report::Page &page) {
        EXPECT_EQ(page.frames.size(), 1u);
        return page.frames.empty() ? 0 : page.frames.front().rect.right();
    };

    write(withEnergy(threeDays()));
    const std::vector<report::Page> daily = layOut(body);
    const QStringList dailyLines = print(body);
    EXPECT_TRUE(mentions(dailyLines, QString::fromUtf8("Показания"))) << dailyLines.join(u'|').toStdString();
    EXPECT_TRUE(mentions(dailyLines, QStringLiteral("1234.5")));
    // The daily layout, with the meter reading column in place, gives the reference positions for
    // all later comparisons.
    const qreal designMarks = marksLeft(daily.front());
    const qreal designFrame = frameRight(daily.front());

    sgraf->database.empty(sgraf->name);
    // The meter reading is the last column of the descriptor. When it is dropped, the marks and
    // the right edge of the frame must both move left by exactly its width.
    const qreal closed = energyBody("TQRep_Energy").columns.back().width;
    // Five days of 24 rows make 120 rows, enough for three pages, so the shift is checked on the
    // continuation pages as well as on the first.
    write(withEnergy(hourlyRows({{"0", 24}, {"1", 24}, {"2", 24}, {"3", 24}, {"4", 24}})));
    for (const char kind : {'h', 'r'}) {
        state.view.CurDataKind = kind;
        const std::vector<report::Page> pages = layOut(body);
        ASSERT_EQ(pages.size(), 3u) << kind;
        const QStringList lines = print(body);
        EXPECT_FALSE(mentions(lines, QString::fromUtf8("Показания"))) << kind;
        EXPECT_FALSE(mentions(lines, QStringLiteral("1234.5"))) << kind;
        for (const report::Page &page : pages) {
            EXPECT_NEAR(marksLeft(page), designMarks - closed, 0.001) << kind << " page " << page.number;
            EXPECT_NEAR(frameRight(page), designFrame - closed, 0.001) << kind << " page " << page.number;
            // The marks of the rows stand under their caption.
            for (const report::TextRun &run : page.texts) {
                if (run.text == QStringLiteral("A") || run.text == QStringLiteral("B")) {
                    EXPECT_NEAR(run.box.left(), marksLeft(page), 0.001);
                }
            }
        }
    }
    // A daily report after the hourly ones has its column and marks back.
    state.view.CurDataKind = 'd';
    // The same body object is laid out again and the table still holds the hourly rows, each with
    // a reading of 1234.5. The column can return only if closing it left no lasting change in the
    // body.
    const std::vector<report::Page> again = layOut(body);
    EXPECT_NEAR(marksLeft(again.front()), designMarks, 0.001);
    EXPECT_TRUE(mentions(print(body), QStringLiteral("1234.5")));
}

TEST_F(EnergyForm, VolumeMasksOfRowsAndSums)
{
    write(withEnergy(threeDays()));
    FlowBodyForm body(energyBody("TQRep_Energy"), state);
    // The digits setting changes the working volume sum alone. In thousands, "2", "1" and "0" give
    // five, four and three decimals: 50.50000, 50.5000, 50.500. In cubic metres "3" gives two and
    // "0" none, so 50.5 is rounded up to 51.
    struct Case {
        const char *digits;
        bool inM3;
        QStringList row; // working, standard volume
        QStringList sums; // working, standard volume, energy
    };
    const Case cases[] = {
        {"2", false, {u"25.5000"_qs, u"12.3457"_qs}, {u"50.50000"_qs, u"23.0957"_qs, u"37.500"_qs}},
        {"1", false, {u"25.5000"_qs, u"12.3457"_qs}, {u"50.5000"_qs, u"23.0957"_qs, u"37.500"_qs}},
        {"0", false, {u"25.5000"_qs, u"12.3457"_qs}, {u"50.500"_qs, u"23.0957"_qs, u"37.500"_qs}},
        {"0", true, {u"25.5"_qs, u"12.3"_qs}, {u"51"_qs, u"23.1"_qs, u"37.500"_qs}},
        {"3", true, {u"25.5"_qs, u"12.3"_qs}, {u"50.50"_qs, u"23.1"_qs, u"37.500"_qs}},
    };
    // The body was built once before the loop, so it has to pick up the digits and the unit from
    // the state at each print.
    for (const Case &c : cases) {
        state.context.MeterDigitsText = QLatin1String(c.digits);
        state.settings.ShowInM3 = c.inM3;
        const QStringList lines = simpleLines(body);
        const std::string which = std::string(c.digits) + (c.inM3 ? " m3" : " thousands");
        // The first word of a line is its date or "Всего", so position 1 is where the volumes
        // start.
        EXPECT_EQ(wordsOf(lines, u"01.06.2025"_qs).mid(1, 2), c.row) << which;
        EXPECT_EQ(wordsOf(lines, QString::fromUtf8("Всего")).mid(1), c.sums) << which;
    }
}

TEST_F(EnergyForm, DailyVersion37HidesRowTimesOnTheBaseBodiesOnly)
{
    write(withEnergy(threeDays()));
    state.context.DataVersion = 37;
    struct Case {
        const char *name;
        EnergyBits bits;
        bool timesShown;
    };
    // The bits of each case match the slot count of its body, so the two variants print filled
    // slots and differ from the base bodies only in showing the row times.
    const Case cases[] = {
        {"TQRep_Energy", {true, true, true}, false},
        {"TQRepEnergyDiaf", {true, true, true}, false},
        {"TQRep_Energy2", {true, true, false}, true},
        {"TQRepEnergyDiaf1", {true, false, false}, true},
    };
    for (const Case &c : cases) {
        useBits(c.bits);
        FlowBodyForm body(energyBody(c.name), state);
        const QStringList lines = print(body);
        EXPECT_EQ(mentions(lines, u"10:00 - 10:00"_qs), c.timesShown) << c.name;
        // The heading of the time column stays even where the times of the rows are left out, so
        // the columns keep their places.
        EXPECT_TRUE(mentions(lines, state.texts.TxtTimeCol)) << c.name;
    }
}

TEST_F(EnergyForm, EmptyTablePrintsPageHeaderTitleAndPageFooterOnly)
{
    for (const FlowBodyDescriptor &descriptor : energyBodies()) {
        // Summary bodies print a totals line even without data; their empty case is the last test
        // of the file.
        if (descriptor.summary)
            continue;
        FlowBodyForm body(descriptor, state);
        // The whole list is compared, so a column heading or a totals line printed for an empty
        // table would fail here.
        EXPECT_EQ(print(body), (QStringList{u"Нитка 1 стр. 1"_qs, u"ДАННЫХ НЕТ"_qs, u"стр. 1"_qs})) << descriptor.name;
    }
}

TEST_F(EnergyForm, VolumeCaptionNamesMassForCondensateAndMassOverVolumeForMassInput)
{
    write(withEnergy(threeDays()));
    // Both bodies are built before the context is changed, and each step below prints them again,
    // so the captions must follow the context at print time.
    FlowBodyForm meter(energyBody("TQRep_Energy"), state);
    FlowBodyForm orifice(energyBody("TQRepEnergyDiaf"), state);
    state.context.VolumeKindPrefix = QString::fromUtf8("Полн.");
    for (FlowBodyForm *body : {&meter, &orifice})
        EXPECT_TRUE(mentions(print(*body), QString::fromUtf8("Полн.объем, тыс.м3")));

    // For condensate the word changes from volume to mass while the unit "тыс.м3" stays.
    state.context.Condensate = true;
    for (FlowBodyForm *body : {&meter, &orifice}) {
        const QStringList lines = print(*body);
        EXPECT_TRUE(mentions(lines, QString::fromUtf8("Полн.масса, тыс.м3"))) << lines.join(u'|').toStdString();
        EXPECT_FALSE(mentions(lines, QStringLiteral("m3 t")));
    }
    EXPECT_TRUE(mentions(print(meter), u"(р.у.)"_qs));

    // Condensate is switched off again so that the next captions come from the density input
    // alone.
    state.context.Condensate = false;
    state.context.DensityInput = 2;
    // The caption holds both words with fourteen blanks between them, which is why the raw lines
    // are searched here and not the simplified ones.
    const QString massOverVolume = QString::fromUtf8("Полн.масса") + QString(14, u' ') + QString::fromUtf8("объем");
    for (FlowBodyForm *body : {&meter, &orifice})
        EXPECT_TRUE(mentions(print(*body), massOverVolume));
    EXPECT_TRUE(mentions(print(meter), QStringLiteral("m3 t")));
}

TEST_F(EnergyForm, VariantSlotsFollowTheBitsAndTheEnergySumOnlyWithEnergy)
{
    write(withEnergy(threeDays()));
    FlowBodyForm body(energyBody("TQRep_Energy2"), state);
    // Energy and heat are set, so the two slots are words 8 and 9 of the row, and the totals line
    // ends with the energy sum 3 * 12.5 = 37.500.
    useBits({true, false, true});
    QStringList lines = simpleLines(body);
    // Heat in the first slot with four decimals, energy in the second.
    EXPECT_EQ(wordsOf(lines, u"01.06.2025"_qs).mid(8, 2), (QStringList{u"33.4568"_qs, u"12.500"_qs}))
        << lines.join(u'|').toStdString();
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Теплотворн. Энергия")));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("МДж/м3 МДж")));
    EXPECT_EQ(wordsOf(lines, QString::fromUtf8("Всего")).last(), u"37.500"_qs);

    // With density in place of energy the heat moves to the second slot and loses a decimal,
    // 33.457 instead of 33.4568. The rows still carry an energy of 12.5, so its absence shows that
    // the bits, not the data, decide what is printed.
    useBits({false, true, true});
    lines = simpleLines(body);
    EXPECT_EQ(wordsOf(lines, u"01.06.2025"_qs).mid(8, 2), (QStringList{u"0.0000"_qs, u"33.457"_qs}));
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("Плотность Теплотв.спос.")));
    EXPECT_FALSE(mentions(lines, u"37.500"_qs));
    EXPECT_FALSE(mentions(lines, u"12.500"_qs));
}

TEST_F(EnergyForm, NoTextIsClippedOnAnyBodyInAnyLanguage)
{
    // A large station's day: thousands of thousand m3, six-digit energies, a seven-digit counter.
    std::vector<SgrafRow> rows = hourlyRows({{"0", 2}, {"1", 1}}, 1234.5678, 2345.6789);
    for (SgrafRow &row : rows) {
        row.teplo = 33.45678;
        row.energy = 123456.789;
        row.schetF = 1234567.8;
        row.temp = -12.25;
    }
    write(rows);
    // The report totals fit the three rows written above: 3 * 1234.5678 is 3703.7034, and 3 *
    // 123456.789 rounds to 370370.37.
    state.reports.ReportVolTotal = 3703.7034;
    state.reports.ReportEnergyTotal = 370370.37;
    state.context.VolumeKindPrefix = QString::fromUtf8("Полн.");
    for (const UiLanguage language : {UiLanguage::Russian, UiLanguage::Ukrainian, UiLanguage::English}) {
        useLanguage(language);
        for (const char kind : {'d', 'r'}) {
            state.view.CurDataKind = kind;
            for (const FlowBodyDescriptor &descriptor : energyBodies()) {
                // Each slot count meets bits that fill it: all three for the base bodies, two
                // pairs for the two-slot variants and heat alone for the one-slot variants. In the
                // other combinations a variant prints blank slots.
                for (const EnergyBits &bits : {EnergyBits{true, true, true}, EnergyBits{true, false, true},
                                               EnergyBits{false, true, true}, EnergyBits{false, false, true}}) {
                    useBits(bits);
                    FlowBodyForm body(descriptor, state);
                    EXPECT_FALSE(print(body).isEmpty()) << descriptor.name;
                }
            }
        }
    }
}

class SummaryEnergyForm : public EnergyBodyTest {
  protected:
    void SetUp() override
    {
        // The base set-up comes first, because the data kind and month mode set here must be the
        // last word for the summary bodies.
        EnergyBodyTest::SetUp();
        state.view.CurDataKind = 'r';
        state.view.MonthMode = true;
    }
    QStringList dayTotals(FlowBodyForm &body)
    {
        // The printed caption has two blanks after "Всего"; the pattern has one because it is
        // matched against simplified lines.
        return simpleLines(body).filter(QRegularExpression(QString::fromUtf8("^Всего за сутки:")));
    }
};

TEST_F(SummaryEnergyForm, EachDayHasItsOwnTotalsAndTheMeterGrandSumsAddThemUp)
{
    // The last day has one row only.
    write(withEnergy(hourlyRows({{"0", 2}, {"1", 3}, {"2", 1}})));
    // These totals agree with the six rows: 6 * 1.25 is 7.5 and 6 * 12.5 is 75.
    state.reports.ReportVolTotal = 7.5;
    state.reports.ReportEnergyTotal = 75;
    FlowBodyForm meter(energyBody("TQRepMEnSch"), state);
    EXPECT_EQ(dayTotals(meter), (QStringList{QString::fromUtf8("Всего за сутки: 5.0000 2.5000 25.00"),
                                             QString::fromUtf8("Всего за сутки: 7.5000 3.7500 37.50"),
                                             QString::fromUtf8("Всего за сутки: 2.5000 1.2500 12.50")}));
    QStringList lines = simpleLines(meter);
    // The digit after "Всего" in the pattern keeps out the day lines, where "за сутки:" follows.
    EXPECT_EQ(lines.filter(QRegularExpression(QString::fromUtf8("^Всего \\d"))),
              QStringList{QString::fromUtf8("Всего 15.0000 7.5000 75.00")});
    // The base meter body keeps its Russian sub-captions in every language.
    useLanguage(UiLanguage::English);
    lines = simpleLines(meter);
    EXPECT_TRUE(mentions(lines, QString::fromUtf8("при р.у. при с.у.")));
    // dayTotals looks for the Russian caption, so finding three lines here shows that the day
    // caption is not translated either.
    EXPECT_EQ(dayTotals(meter).size(), 3);

    useLanguage(UiLanguage::Russian);
    // The orifice body has no working volume, so its totals hold two numbers, and its grand volume
    // takes three decimals where the meter body takes four.
    FlowBodyForm orifice(energyBody("TQRepMEnDiaf"), state);
    EXPECT_EQ(dayTotals(orifice), (QStringList{QString::fromUtf8("Всего за сутки: 2.5000 25.00"),
                                               QString::fromUtf8("Всего за сутки: 3.7500 37.50"),
                                               QString::fromUtf8("Всего за сутки: 1.2500 12.50")}));
    lines = simpleLines(orifice);
    EXPECT_EQ(lines.filter(QRegularExpression(QString::fromUtf8("^Всего \\d"))),
              QStringList{QString::fromUtf8("Всего 7.500 75.00")});
}

TEST_F(SummaryEnergyForm, DayVolumesInCubicMetresTakeOneDecimalInTenCharacters)
{
    write(withEnergy(hourlyRows({{"0", 2}}, 1250.25, 2500.5)));
    state.settings.ShowInM3 = true;
    FlowBodyForm body(energyBody("TQRepMEnSch"), state);
    // The page is copied, since the list returned by layOut is gone at the end of this statement
    // and a reference into it would dangle. The display list is used because simplified lines
    // would lose the padding.
    const report::Page page = layOut(body).front();
    const auto caption = std::find_if(page.texts.begin(), page.texts.end(), [](const report::TextRun &run) {
        return run.text == QString::fromUtf8("Всего  за сутки:");
    });
    ASSERT_NE(caption, page.texts.end());
    QStringList dayTexts;
    // Collects the other texts on the caption's line in display list order. The caption itself is
    // left out by address, which works because the iterator points into the same list.
    for (const report::TextRun &run : page.texts)
        if (run.box.top() == caption->box.top() && &run != &*caption)
            dayTexts += run.text;
    // Two rows of 2500.5 and 1250.25 give 5001.0 and 2500.5, each padded on the left to ten
    // characters like the energy.
    EXPECT_EQ(dayTexts, (QStringList{u"    5001.0"_qs, u"    2500.5"_qs, u"     25.00"_qs}));
}

TEST_F(SummaryEnergyForm, VariantWithoutEnergyPrintsNoEnergyTotals)
{
    write(withEnergy(hourlyRows({{"0", 2}, {"1", 1}})));
    // The energy total is set even though the first print must not show it, so a body that prints
    // it regardless of the bits is caught.
    state.reports.ReportEnergyTotal = 37.5;
    for (const char *name : {"TQRepMEnSch2", "TQRepMEnDiaf2"}) {
        FlowBodyForm body(energyBody(name), state);
        useBits({false, true, true});
        QStringList lines = simpleLines(body);
        EXPECT_FALSE(mentions(lines, u"25.00"_qs)) << name;
        EXPECT_FALSE(mentions(lines, u"37.50"_qs)) << name;
        // The day lines themselves remain when there is no energy; they just end with the volumes.
        EXPECT_EQ(dayTotals(body).size(), 2) << name;
        // The same body is printed again with energy on. Finding 25.00 for the first day's two
        // rows, and 37.50 for all three, shows that the searches above looked for the right texts.
        useBits({true, true, false});
        lines = simpleLines(body);
        EXPECT_TRUE(dayTotals(body).first().endsWith(u" 25.00"_qs)) << name;
        EXPECT_TRUE(mentions(lines, u"37.50"_qs)) << name;
    }
}

TEST_F(SummaryEnergyForm, EmptyTablePrintsTheNoDataTitleAndTheSummaryLine)
{
    state.reports.ReportVolTotal = 0;
    state.reports.ReportEnergyTotal = 0;
    const std::pair<const char *, const char *> cases[] = {{"TQRepMEnSch", "Всего 0.0000 0.0000 0.00"},
                                                           {"TQRepMEnDiaf1", "Всего 0.000 0.00"}};
    // Energy alone fills the single slot of TQRepMEnDiaf1; the base body TQRepMEnSch shows its
    // energy whatever the bits are.
    useBits({true, false, false});
    for (const auto &[name, summary] : cases) {
        FlowBodyForm body(energyBody(name), state);
        // No rows means no day, so a day total line must not appear between the title and the
        // summary. The meter body sums working volume, standard volume and energy, the orifice
        // body volume and energy.
        EXPECT_EQ(simpleLines(body), (QStringList{u"Нитка 1 стр. 1"_qs, u"ДАННЫХ НЕТ"_qs, QString::fromUtf8(summary),
                                                  u"стр. 1"_qs}))
            << name;
    }
}

} // namespace
} // namespace qm::viewer::test
