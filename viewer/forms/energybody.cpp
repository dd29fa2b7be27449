/*
 * Describes the report bodies that print density, heat of combustion and energy beside the
 * volumes, in daily and monthly forms for meters and orifices. Fixed column tables hold the
 * geometry, while the content of the one, two or three quantity slots is chosen at run time. Each
 * body carries a pointer to a slotsOf instance, which calls energySlots; that reads three bits
 * from the pipe's context and looks up the matching row of kSlotTable. A body's column table, the
 * slot count in its slotsOf and its marks position belong together and must be changed together.
 */
#include "viewer/forms/energybody.h"

#include <array>

namespace qm::viewer {

namespace {

using Q = FlowQuantity;

// Heat is the context's own heat unit, HeatPerM3 the same unit per cubic metre; unitText makes the
// text from the state, so a change of unit needs no change in the tables.
enum class SlotUnit { KgM3, Heat, HeatPerM3 };

// What one slot shows: the quantity, its caption in Russian, Ukrainian and English, the unit, the
// data field and the number mask.
struct SlotSpec {
    FlowQuantity quantity;
    ThreeLanguageText caption;
    SlotUnit unit;
    const char *field;
    const char *mask;
};

// Differs from kDensity in the Ukrainian caption alone: the three-slot bodies keep the Russian
// word there.
constexpr SlotSpec kBaseDensity{Q::Density, {u"Плотность", u"Плотность", u"Density"}, SlotUnit::KgM3, "Plotn",
                                "#0.0000"};
constexpr SlotSpec kDensity{Q::Density, {u"Плотность", u"Густина", u"Density"}, SlotUnit::KgM3, "Plotn", "#0.0000"};
constexpr SlotSpec kEnergy{Q::Energy, {u"Энергия", u"Енергiя", u"Energy"}, SlotUnit::Heat, "Energy", "#0.000"};
// In the three-slot bodies the heat of combustion carries the plain heat unit; the specs for one
// and two slots below use the unit per cubic metre.
constexpr SlotSpec kMeterBaseHeat{Q::HeatOfCombustion, {u"Теплотвор.", u"Теплотвор.", u"Heating"}, SlotUnit::Heat,
                                  "Teplo", "#0.000"};
constexpr SlotSpec kBaseHeat{Q::HeatOfCombustion, {u"Теплотв. спос.", u"Теплотв. спром.", u"Heating"}, SlotUnit::Heat,
                             "Teplo", "#0.000"};
// The heat specs look alike but differ in captions or masks by body and by neighbour, so merging
// them changes the print. This one has a full stop in its English caption.
constexpr SlotSpec kHeatAlone{Q::HeatOfCombustion, {u"Теплотворн.", u"Теплотворн.", u"Heating."}, SlotUnit::HeatPerM3,
                              "Teplo", "#0.000"};
constexpr SlotSpec kMeterHeatAfterDensity{Q::HeatOfCombustion, {u"Теплотв.спос.", u"Теплотв.спром", u"Heating"},
                                          SlotUnit::HeatPerM3, "Teplo", "#0.000"};
constexpr SlotSpec kOrificeHeatAfterDensity{Q::HeatOfCombustion, {u"Теплотворн.", u"Теплотворн.", u"Heating"},
                                            SlotUnit::HeatPerM3, "Teplo", "#0.000"};
// Four decimals, where the other heat specs have three.
constexpr SlotSpec kMeterHeatBeforeEnergy{Q::HeatOfCombustion, {u"Теплотворн.", u"Теплотворн.", u"Heating"},
                                          SlotUnit::HeatPerM3, "Teplo", "#0.0000"};
constexpr SlotSpec kOrificeHeatBeforeEnergy{Q::HeatOfCombustion, {u"Теплотворн.", u"Теплотворн.", u"Heating"},
                                            SlotUnit::HeatPerM3, "Teplo", "#0.000"};

// Gives each kind its own bit, so that one row of the slot table can serve several kinds through a
// mask.
constexpr unsigned bodyBit(EnergyBodyKind kind)
{
    return 1u << unsigned(kind);
}
constexpr unsigned kMeter = bodyBit(EnergyBodyKind::Meter);
constexpr unsigned kOrifice = bodyBit(EnergyBodyKind::Orifice);
constexpr unsigned kSummaryMeter = bodyBit(EnergyBodyKind::SummaryMeter);
constexpr unsigned kSummaryOrifice = bodyBit(EnergyBodyKind::SummaryOrifice);
constexpr unsigned kMeters = kMeter | kSummaryMeter;
constexpr unsigned kOrifices = kOrifice | kSummaryOrifice;
constexpr unsigned kAllBodies = kMeters | kOrifices;

// A row of the slot table: the bodies and slot count it serves, the bits it is
// for (the base bodies show their three quantities whatever the bits), and what
// each slot shows.
struct SlotRow {
    unsigned bodies;
    int slotCount;
    EnergyBits bits;
    std::array<const SlotSpec *, 3> specs;
};

// The order is energy, density, heat, the same as energyBitsOf fills it; the slots on paper run in
// another order, density, heat, energy.
constexpr EnergyBits kAnyBits{true, true, true};
constexpr EnergyBits kDensityOnly{false, true, false};
constexpr EnergyBits kEnergyOnly{true, false, false};
constexpr EnergyBits kHeatOnly{false, false, true};
constexpr EnergyBits kDensityEnergy{true, true, false};
constexpr EnergyBits kDensityHeat{false, true, true};
constexpr EnergyBits kEnergyHeat{true, false, true};

// For a given kind, count and set of bits at most one row fits, so the order of the rows doesn't
// matter. The number of specs in a row must equal its slotCount: unused places of the array are
// null, and energySlots dereferences as many as there are slots.
constexpr SlotRow kSlotTable[] = {
    {kMeter, 3, kAnyBits, {&kBaseDensity, &kMeterBaseHeat, &kEnergy}},
    {kSummaryMeter | kOrifices, 3, kAnyBits, {&kBaseDensity, &kBaseHeat, &kEnergy}},
    {kAllBodies, 2, kDensityEnergy, {&kDensity, &kEnergy}},
    {kMeters, 2, kDensityHeat, {&kDensity, &kMeterHeatAfterDensity}},
    {kOrifices, 2, kDensityHeat, {&kDensity, &kOrificeHeatAfterDensity}},
    {kMeters, 2, kEnergyHeat, {&kMeterHeatBeforeEnergy, &kEnergy}},
    {kOrifices, 2, kEnergyHeat, {&kOrificeHeatBeforeEnergy, &kEnergy}},
    {kAllBodies, 1, kDensityOnly, {&kDensity}},
    {kAllBodies, 1, kEnergyOnly, {&kEnergy}},
    {kAllBodies, 1, kHeatOnly, {&kHeatAlone}},
};

// For Orifice, 2 slots and the density and heat bits, the density and energy row fails on its bits
// and the meters' row on its body, and the orifices' row is returned. Three slots match on body
// and count alone. Null when nothing fits, such as 2 slots with all three bits set.
const SlotRow *slotRowOf(EnergyBodyKind kind, int slotCount, const EnergyBits &bits)
{
    for (const SlotRow &row : kSlotTable)
        if ((row.bodies & bodyBit(kind)) && row.slotCount == slotCount && (slotCount == 3 || row.bits == bits))
            return &row;
    return nullptr;
}

// The per-metre case leaves the switch to reach the last return, which adds a Latin "/m3" in
// English and a Cyrillic one in the other languages.
QString unitText(SlotUnit unit, const ViewerState &state)
{
    const QString &heat = state.context.HeatUnitText;
    switch (unit) {
    case SlotUnit::KgM3:
        return state.texts.TxtKgM3;
    case SlotUnit::Heat:
        return heat;
    case SlotUnit::HeatPerM3:
        break;
    }
    return heat + (state.Language == UiLanguage::English ? QStringLiteral("/m3") : QStringLiteral("/м3"));
}

// Fixes the kind and count at compile time, giving a plain function of the state that fits the
// descriptor's slotTable pointer.
template <EnergyBodyKind kind, int slotCount>
QuantitySlots slotsOf(const ViewerState &state)
{
    return energySlots(kind, slotCount, state);
}

constexpr ThreeLanguageText kTemperatureCaption{u"Ср. темп.", u"Сер. темпер.", u"Av. temper."};
// The same text in all three places, so this heading does not change with the language.
constexpr ThreeLanguageText kDiffPressureCaption{u"Ср. перепад", u"Ср. перепад", u"Ср. перепад"};
constexpr ThreeLanguageText kMarksCaption{u"Ав.Вм.", u"Ав.Вт.", u"A I"};
constexpr ThreeLanguageText kWorkingCaption{u"при р.у.", u"при р.у.", u"при р.у."};
constexpr ThreeLanguageText kStandardCaption{u"при с.у.", u"при с.у.", u"при с.у."};
constexpr ThreeLanguageText kDayTotalCaption{u"Всего  за сутки:", u"Всего  за сутки:", u"Всего  за сутки:"};

// Columns: quantity, caption, unit, field, flag, mask, sum, left, width[, volume caption,
// caption text, board field, slot, off on hourly data].
constexpr FlowColumn kMeterReading(qreal left, qreal width)
{
    // The nulls are fillers for volume caption, caption text and board field, needed to reach the
    // last two places: -1 for no slot, and true to drop the column on hourly data.
    return {Q::CounterReading, "QRLabel6", "QRLabel7", "SchetF", nullptr, "#0.0", nullptr, left, width,
            nullptr,           nullptr,    nullptr,    -1,       true};
}
// A quantity slot: the slot table gives its quantity and field; `cell` names its cell.
constexpr FlowColumn kSlot(const char *caption, const char *unit, const char *cell, const char *flag, int slot,
                           qreal left, qreal width)
{
    // Density and the null mask only fill their places, whatever the slot shows. `slot` counts
    // from 0 in the order of the specs in kSlotTable.
    return {Q::Density, caption, unit, cell, flag, nullptr, nullptr, left, width, nullptr, nullptr, nullptr, slot};
}
constexpr FlowColumn kPressure(qreal left, qreal width)
{
    return {Q::Pressure, "Davl", "EDavl", "Davl", "Pd", "###0.00", nullptr, left, width};
}
constexpr FlowColumn kTemperature(qreal left, qreal width)
{
    return {Q::Temperature, "Temp", "ETemp", "Temp", "Pt", "##0.00", nullptr, left, width, nullptr,
            &kTemperatureCaption};
}
constexpr FlowColumn kOrificeVolume(const char *sum, qreal width)
{
    // Starts at 43, right after the date (19) and time (24) columns set in energyBase.
    return {Q::StandardVolume, "Obem", nullptr, "Rasx", nullptr, nullptr, sum, 43, width};
}
constexpr FlowColumn kDiffPressure(qreal left, qreal width)
{
    return {Q::DiffPressure, "Perep", "Eper", "Perep", "Pp", "#####0.0000", nullptr, left, width, nullptr,
            &kDiffPressureCaption};
}

// A period's meter bodies: no flag after the working volume, the counter reading last.
const FlowColumn kMeterColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", nullptr, nullptr, "QRExpr2", 43, 19, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 62, 19, "Obem"},
    kPressure(81, 14),
    kTemperature(95, 15),
    kSlot("Plotn", "EPlotn", "Plotn", "Pl", 0, 110, 16),
    kSlot("Teplo", "edTeplo", "Teplo", nullptr, 1, 126, 14),
    kSlot("Energy", "edEnergy", "Energy", nullptr, 2, 140, 22),
    kMeterReading(162, 19),
};
// Each left is the previous left plus its width, and the last column ends where the body's marks
// begin: 43 + 21 = 64, and so on to 161 + 19 = 180. A changed width moves everything after it. The
// slot cells have neutral names because the bits decide what they show.
const FlowColumn kMeterColumns2[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", nullptr, nullptr, "QRExpr2", 43, 21, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 64, 21, "Obem"},
    kPressure(85, 15),
    kTemperature(100, 17),
    kSlot("QRSlot1", "EdSlot1", "Slot1", nullptr, 0, 117, 22),
    kSlot("QRSlot2", "EdSlot2", "Slot2", nullptr, 1, 139, 22),
    kMeterReading(161, 19),
};
// One slot fewer leaves wider columns; they end at 150 + 22 = 172, the marks position given in
// kEnergyBodies.
const FlowColumn kMeterColumns1[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", nullptr, nullptr, "QRExpr2", 43, 23, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr1", 66, 23, "Obem"},
    kPressure(89, 17),
    kTemperature(106, 18),
    kSlot("QRSlot1", "EdSlot1", "Slot1", nullptr, 0, 124, 26),
    kMeterReading(150, 22),
};

// The orifice tables serve both the daily and the monthly bodies, so a change here shows in
// TQRepEnergyDiaf and TQRepMEnDiaf alike. The columns end at 159 + 22 = 181.
const FlowColumn kOrificeColumns[] = {
    kOrificeVolume("QRExpr1", 31),
    kDiffPressure(74, 22),
    kPressure(96, 14),
    kTemperature(110, 15),
    kSlot("Plotn", "EPlotn", "Plotn", "Pl", 0, 125, 15),
    kSlot("Teplo", "edTeplo", "Teplo", nullptr, 1, 140, 19),
    kSlot("Energy", "edEnergy", "Energy", nullptr, 2, 159, 22),
};
// Shared by TQRepEnergyDiaf2 and TQRepMEnDiaf2; ends at 152 + 23 = 175.
const FlowColumn kOrificeColumns2[] = {
    kOrificeVolume("QRExpr1", 32), kDiffPressure(75, 22), kPressure(97, 16), kTemperature(113, 17),
    kSlot("QRSlot1", "EdSlot1", "Slot1", nullptr, 0, 130, 22),
    kSlot("QRSlot2", "EdSlot2", "Slot2", nullptr, 1, 152, 23),
};
// Shared by TQRepEnergyDiaf1 and TQRepMEnDiaf1; ends at 137 + 28 = 165.
const FlowColumn kOrificeColumns1[] = {
    kOrificeVolume("QRExpr1", 34), kDiffPressure(77, 22), kPressure(99, 18), kTemperature(117, 20),
    kSlot("QRSlot1", "EdSlot1", "Slot1", nullptr, 0, 137, 28),
};

// A month's meter bodies: the working volume with its flag and a fixed mask, no
// counter reading; the base body keeps its Russian sub-captions in every language.
const FlowColumn kSummaryMeterColumns[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", "#####0.0000", "QRExpr3", 43, 22, "Obem", &kWorkingCaption},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr4", 65, 20, "Obem", &kStandardCaption},
    kPressure(85, 14),
    kTemperature(99, 16),
    kSlot("Plotn", "EPlotn", "Plotn", "Pl", 0, 115, 16),
    kSlot("Teplo", "edTeplo", "Teplo", nullptr, 1, 131, 20),
    kSlot("Energy", "edEnergy", "Energy", nullptr, 2, 151, 22),
};
// Unlike the three-slot table above, the two volumes have no caption text of their own here. The
// columns end at 146 + 23 = 169.
const FlowColumn kSummaryMeterColumns2[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", "#####0.0000", "QRExpr3", 43, 24, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr4", 67, 22, "Obem"},
    kPressure(89, 16),
    kTemperature(105, 18),
    kSlot("QRSlot1", "EdSlot1", "Slot1", nullptr, 0, 123, 23),
    kSlot("QRSlot2", "EdSlot2", "Slot2", nullptr, 1, 146, 23),
};
// Ends at 131 + 30 = 161, which leaves the marks 29 of the band's 190.
const FlowColumn kSummaryMeterColumns1[] = {
    {Q::WorkingVolume, "QRLabel3", nullptr, "Perep", "Pp", "#####0.0000", "QRExpr3", 43, 26, "Obem"},
    {Q::StandardVolume, "QRLabel2", nullptr, "Rasx", nullptr, nullptr, "QRExpr4", 69, 24, "Obem"},
    kPressure(93, 18),
    kTemperature(111, 20),
    kSlot("QRSlot1", "EdSlot1", "Slot1", nullptr, 0, 131, 30),
};

// What every energy body shares: the whole page in Arial, the page header on the
// first page too, the time caption always, and the energy total.
constexpr FlowBodyDescriptor energyBase(const char *name, std::span<const FlowColumn> columns,
                                        QuantitySlots (*slotTable)(const ViewerState &), qreal marksLeft)
{
    // Fields not set here keep the descriptor's defaults; the functions below take the result by
    // value and override some of what is set.
    FlowBodyDescriptor body;
    body.name = name;
    body.headerPageWord = "QRLabel5";
    body.dateCaption = "QRLabel12";
    body.marksCaption = "QRLabel4";
    body.columns = columns;
    body.times = FlowTimes::Always;
    body.total = FlowTotal::ColumnSums;
    body.condensateMassCaption = false;
    body.margins = QMarginsF(10, 10, 10, 10);
    // The margins of 10 at both sides and this width add up to 210.
    body.bandWidth = 190;
    body.marksLeft = marksLeft;
    body.captionFace = "Arial";
    body.baseFace = "Arial";
    body.captionPoints = 7;
    // Date and time together take 43, where the first column of every table above starts; changing
    // either means shifting all the lefts.
    body.dateWidth = 19;
    body.timeWidth = 24;
    body.totalWidth = 24;
    // Stored, not called: the slots depend on the state at print time, while the descriptor is
    // fixed.
    body.slotTable = slotTable;
    body.energyTotal = EnergyTotal::ColumnSum;
    body.pageHeaderOnFirstPage = true;
    body.timeCaptionAlways = true;
    body.marksCaptionText = &kMarksCaption;
    return body;
}

// A period's meter body: the working volume's rows take the standard volume's masks, its sum the counter's.
constexpr FlowBodyDescriptor meterBody(const char *name, std::span<const FlowColumn> columns,
                                       QuantitySlots (*slotTable)(const ViewerState &), qreal marksLeft)
{
    FlowBodyDescriptor body = energyBase(name, columns, slotTable, marksLeft);
    body.workingRowsAsStandard = true;
    body.workingSumAsRows = true;
    return body;
}

constexpr FlowBodyDescriptor orificeBody(const char *name, std::span<const FlowColumn> columns,
                                         QuantitySlots (*slotTable)(const ViewerState &), qreal marksLeft)
{
    FlowBodyDescriptor body = energyBase(name, columns, slotTable, marksLeft);
    // kOrificeVolume names neither a unit control nor a common volume caption, so the unit has to
    // go into the column's own caption.
    body.volumeCaptionWithUnit = true;
    return body;
}

// A month's body: a total a day on Stroka, and the summary even without rows.
constexpr FlowBodyDescriptor summaryBody(FlowBodyDescriptor body)
{
    // Replaces the page word set by energyBase, as the energy total below replaces the column sum,
    // so this has to run after the base is built.
    body.headerPageWord = "QRLabel8";
    body.summary = true;
    body.summaryWhenEmpty = true;
    body.massSubCaptions = false;
    body.dayTotalCaptionText = &kDayTotalCaption;
    body.energyTotal = EnergyTotal::ViewTotal;
    return body;
}

// The month's orifice bodies print the view's totals, without a unit.
constexpr FlowBodyDescriptor summaryOrificeBody(FlowBodyDescriptor body)
{
    // The summary settings leave `total` alone, so the column sums from energyBase would stay
    // without the next line; the monthly meter bodies do keep them.
    body = summaryBody(body);
    body.total = FlowTotal::ViewTotal;
    body.totalUnit = nullptr;
    return body;
}

// Wraps the two daily three-slot bodies in place of the Always that energyBase sets.
constexpr FlowBodyDescriptor withVolumeTimes(FlowBodyDescriptor body)
{
    body.times = FlowTimes::Volume;
    return body;
}

using K = EnergyBodyKind;

// Four kinds with three slot counts each. The monthly meter bodies start from energyBase, not
// meterBody, so the working volume keeps the fixed mask of its column; the monthly orifice bodies
// do go through orificeBody and keep the unit in the volume caption. Names must stay unique, since
// energyBody looks them up.
const FlowBodyDescriptor kEnergyBodies[] = {
    withVolumeTimes(meterBody("TQRep_Energy", kMeterColumns, slotsOf<K::Meter, 3>, 181)),
    meterBody("TQRep_Energy2", kMeterColumns2, slotsOf<K::Meter, 2>, 180),
    meterBody("TQRep_Energy1", kMeterColumns1, slotsOf<K::Meter, 1>, 172),
    withVolumeTimes(orificeBody("TQRepEnergyDiaf", kOrificeColumns, slotsOf<K::Orifice, 3>, 181)),
    orificeBody("TQRepEnergyDiaf2", kOrificeColumns2, slotsOf<K::Orifice, 2>, 175),
    orificeBody("TQRepEnergyDiaf1", kOrificeColumns1, slotsOf<K::Orifice, 1>, 165),
    summaryBody(energyBase("TQRepMEnSch", kSummaryMeterColumns, slotsOf<K::SummaryMeter, 3>, 173)),
    summaryBody(energyBase("TQRepMEnSch2", kSummaryMeterColumns2, slotsOf<K::SummaryMeter, 2>, 169)),
    summaryBody(energyBase("TQRepMEnSch1", kSummaryMeterColumns1, slotsOf<K::SummaryMeter, 1>, 161)),
    summaryOrificeBody(orificeBody("TQRepMEnDiaf", kOrificeColumns, slotsOf<K::SummaryOrifice, 3>, 181)),
    summaryOrificeBody(orificeBody("TQRepMEnDiaf2", kOrificeColumns2, slotsOf<K::SummaryOrifice, 2>, 175)),
    summaryOrificeBody(orificeBody("TQRepMEnDiaf1", kOrificeColumns1, slotsOf<K::SummaryOrifice, 1>, 165)),
};

} // namespace

// Bit 1 stands for energy, bit 2 for density and bit 3 for heat, as the constants of the slot
// table expect.
EnergyBits energyBitsOf(const PipeContext &context)
{
    return {context.Cmd8b96Bit1, context.Cmd8b96Bit2, context.Cmd8b96Bit3};
}

// Returns exactly slotCount entries. When no row fits they are left default-constructed, so a
// caller may still index every slot it asked for. slotCount must not be negative, as it becomes
// the size of the container.
QuantitySlots energySlots(EnergyBodyKind kind, int slotCount, const ViewerState &state)
{
    QuantitySlots shown(static_cast<std::size_t>(slotCount));
    const SlotRow *row = slotRowOf(kind, slotCount, energyBitsOf(state.context));
    if (!row)
        return shown;
    // A row was found, so the size equals its slotCount and stays within the three specs. For
    // SummaryMeter with 2 slots and the energy and heat bits, slot 0 becomes heat with four
    // decimals and slot 1 energy with three.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const SlotSpec &spec = *row->specs[i];
        shown[i] = {spec.quantity, inLanguage(spec.caption, state.Language), unitText(spec.unit, state),
                    QLatin1String(spec.field), QLatin1String(spec.mask)};
    }
    return shown;
}

// The span views the static table, so it stays valid for as long as the program runs.
std::span<const FlowBodyDescriptor> energyBodies()
{
    return kEnergyBodies;
}

// Refers into the same table rather than to a copy, so the reference may be kept.
const FlowBodyDescriptor &energyBody(const char *name)
{
    return bodyNamed(kEnergyBodies, name);
}

} // namespace qm::viewer
