/*
 * Shows and writes back the static parameters of one Mirelda run, with a single editor class
 * serving five reply layouts. Each layout is a table of offsets and lengths, and the functions at
 * the end just choose a table. The constructor builds the rows from the reply, then renames, hides
 * and locks them for the run's meter and substance. On write the reply's own block is copied into
 * the send frame first, and the fields the user may change are checked against their ranges and
 * laid over it.
 */
#include "scanner/views/mireldastatic.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/staticfields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <memory>

namespace qm::scanner {

using namespace staticid;

namespace {

// Offsets alone do not settle everything: the kind also decides the range checks, the frame
// header, whether condensate is possible and how methane is treated.
enum class Kind { Basic, Blend, Ktr3, Ktr3Blend, V45 };

// Offsets every layout has, from the run name on.
struct Common {
    // The tables fill these by position, so the order here is part of their meaning.
    int name, co2, n2, pipe, orifice, atmosphere, cutoff, roughness, threshold, tapping;
};
// These are the unshifted offsets. The extended layout has each of them one byte later, written
// out in its own table.
constexpr Common kBelow45{5, 25, 29, 33, 37, 41, 45, 57, 69, 73};

// Reply offsets of one layout (Delvane computers have those below firmware 45 one
// byte later); -1: the layout does not carry the field or the editor does not
// show it.
struct Layout {
    Kind kind;
    Common common;
    // Fields that only some layouts have. floatEdit() turns a -1 into a null pointer, and later
    // code tests that pointer rather than the layout.
    int density, orificeExpansion, pipeExpansion, heat, orificeSteel, pipeSteel, edgeRadius, interval, composition;
    int stamp, delvaneStamp;
    // The block is counted from the run name to the last field. In the composition layout 5 + 117
    // is 122, just behind the six four-byte components that start at 98. A field added at the end
    // must lengthen both block and frame.
    int frameLength, delvaneFrameLength, block, delvaneBlock;
    const char16_t *ontRoughness;
};

// Delvane frames of the composition and coefficient layouts are one byte longer,
// so that the block that moves on behind the zero byte keeps its last field.
constexpr Layout kBasic{Kind::Basic, kBelow45, 21, 49, 53, 65, -1, -1, -1, -1, -1, 74, 76, 92, 94, 69, 70,
                        u"Мин.ч.Рейнольдса"};
constexpr Layout kBlend{Kind::Blend, kBelow45, -1, 49, 53, -1, -1, -1, -1, -1, 98, 122, 122, 140, 141, 117, 117,
                        u"Мин.чис.Рейнольдса"};
constexpr Layout kKtr3{Kind::Ktr3, kBelow45, 21, -1, -1, -1, 74, 86, -1, -1, -1, 98, 100, 116, 117, 93, 93,
                       u"Мин.число Рейнольдса"};
constexpr Layout kKtr3Blend{Kind::Ktr3Blend, kBelow45, 21, -1, -1, -1, 74, 86, -1, -1, 98, 122, 124, 140, 141, 117,
                            117, u"Миним.доп.число Рейнольдса"};
// The stamp of the extended layout depends on the reply's length (addStamp).
constexpr Layout kV45{Kind::V45, {6, 26, 30, 34, 38, 42, 46, 58, 70, 74}, 22, -1, -1, -1, 76, 88, 100, 104, 108,
                      -1, -1, 150, 150, 125, 125, u"Миним.доп.число Рейнольдса"};

constexpr double kSteelScale[3] = {1e6, 1e9, 1e12};
constexpr const char16_t *kSteelExponent[3] = {u"-6", u"-9", u"-12"};
// The order is shared by the field ids from kCh4 on, the four-byte steps in the reply and
// kComponentRanges. Index 0 must stay methane, since the remainder logic relies on it.
constexpr const char16_t *kComponents[6] = {u"CH4, %", u"C2H6, %", u"C3H8, %", u"C4H10, %", u"C5H12, %", u"H2S, %"};

struct Range {
    double low, high;
};
// Limits of the composition on write, CH4 first.
constexpr Range kComponentRanges[6] = {{55, 75}, {0, 4}, {0, 1.5}, {0, 0.9}, {0, 0.2}, {0, 2}};

class MireldaStaticEditor : public ParamEditorDialog {
public:
    // The layout is kept by reference, so it has to outlive the dialog; the tables passed in are
    // constants at namespace scope and do.
    MireldaStaticEditor(CChannel &channel, const DialogContext &context, const Layout &layout)
        : ParamEditorDialog(channel, context, channel.NeedsByteSwap()), m_layout(layout),
          m_delvane(channel.IsDelvane() && layout.kind != Kind::V45),
          m_shift(m_delvane ? 1 : 0), m_common(layout.common),
          m_condensate(carriesCondensate() ? channel.GetRunSubstance() : Substance::Gas),
          m_counter(channel.RunHasCounter()), m_ont(channel.RunHasOnt()),
          m_gost2005(channel.settings().facts.gost2005), m_gasBlend(channel.HasGasBlend())
    {
        setWindowTitle(QStringLiteral("Mirelda %1, Run %2 : статические параметры").arg(address()).arg(run()));
        // The steps depend on each other: the composition connects to the CO2 and N2 rows, and the
        // shaping and locking work on rows and a tapping group that must already exist.
        addStamp();
        addFields();
        addComposition();
        addSteel();
        m_tapping = std::make_unique<TappingChoice>(QStringLiteral("Тип отбо&ра"), kCorner,
                                                    reply()[at(m_common.tapping)]);
        body()->addWidget(m_tapping->group());
        shapeForRun();
        lock();
    }

private:
    // The two blend layouts always count as gas, whatever substance the channel reports. The three
    // kinds named here also have a density field, which the condensate code uses without a null
    // check.
    bool carriesCondensate() const
    {
        return m_layout.kind == Kind::Basic || m_layout.kind == Kind::Ktr3 || m_layout.kind == Kind::V45;
    }
    // Tests one offset for both sets: the tables that carry orifice coefficients carry the pipe's
    // as well.
    bool hasSteel() const { return m_layout.orificeSteel >= 0; }
    // Methane as the remainder of the other components.
    bool methaneIsRemainder() const
    {
        // With gost2005 the later blend layout does not write the composition, so there is nothing
        // to balance. The extended layout lets the user enter methane as well.
        return m_layout.kind == Kind::Blend || (m_layout.kind == Kind::Ktr3Blend && !m_gost2005);
    }
    bool compositionShown() const { return m_layout.kind != Kind::V45 || m_gasBlend; }

    // Reply offset of a field; the send frame has it 16 bytes on.
    int at(int offset) const { return offset + m_shift; }
    // For the density of the basic layout, 21 in the table is reply byte 21 and frame byte 37; on
    // a Delvane computer it is 22 and 38.
    int frameAt(int offset) const { return at(offset) + 16; }

    void addStamp()
    {
        const std::uint8_t *r = reply();
        if (m_layout.kind == Kind::V45) {
            // This layout has the stamp at one of two places, chosen by reply byte 2, so its table
            // holds -1 for it. The bytes are year, month, day, and the call reorders them to day,
            // month, year.
            const int s = r[2] >= 101 ? 132 : 76; // year, month, day, hour, minute, second
            addReplyStamp(r[s + 2], r[s + 1], r[s], r[s + 3], r[s + 4], r[s + 5]);
            return;
        }
        const int s = m_delvane ? m_layout.delvaneStamp : m_layout.stamp; // month, day, year, ...
        // Month comes first in these layouts, so the day is the second byte, and its upper three
        // bits are masked off.
        addReplyStamp(r[s + 1] & 0x1F, r[s], r[s + 2], r[s + 3], r[s + 4], r[s + 5]);
    }

    // Takes the unshifted table offset and adds the shift itself; passing at(offset) would shift
    // it twice. Null means the layout has no such field.
    QLineEdit *floatEdit(int id, const QString &caption, int offset, double scale = 1.0)
    {
        return offset < 0 ? nullptr : addFloatEdit(id, caption, at(offset), scale);
    }

    void addFields()
    {
        // The rows appear in the order of these calls, and those whose offset is -1 simply drop
        // out.
        m_name = addTextEdit(kRunName, QStringLiteral("&Имя нитки"), at(m_common.name));
        m_density = floatEdit(kDensity, QStringLiteral("&Плотность газа, кг/м3"), m_layout.density);
        m_co2 = floatEdit(kCo2, QStringLiteral("С&одержание CO2, %"), m_common.co2);
        m_n2 = floatEdit(kN2, QStringLiteral("Со&держание N2, %"), m_common.n2);
        m_atmosphere = floatEdit(kAtmosphere, QStringLiteral("&Атм. давление, мм рт.ст."), m_common.atmosphere);
        m_pipe = floatEdit(kPipeDiameter, QStringLiteral("Диаметр &трубы, мм"), m_common.pipe);
        m_orifice = floatEdit(kOrificeDiameter, QStringLiteral("Диаметр &СУ, мм"), m_common.orifice);
        m_cutoff = floatEdit(kCutoff, QStringLiteral("Отсе&чка, кгс/м2"), m_common.cutoff);
        m_orificeExpansion = floatEdit(kOrificeExpansion, QStringLiteral("КТР С&У"), m_layout.orificeExpansion);
        m_pipeExpansion = floatEdit(kPipeExpansion, QStringLiteral("КТР тр&убы"), m_layout.pipeExpansion);
        m_roughness = floatEdit(kRoughness, QStringLiteral("&Шероховатость трубы, мм"), m_common.roughness);
        m_threshold = floatEdit(kThreshold, QStringLiteral("Порог перек&л. датчиков"), m_common.threshold);
        m_edgeRadius =
            floatEdit(kEdgeRadius, QStringLiteral("&Радиус закругления кромки СУ, мм"), m_layout.edgeRadius);
        m_interval = floatEdit(kInterval, QStringLiteral("Ме&жповерочный интервал, лет"), m_layout.interval);
        // The offset alone is not enough, because the basic layout carries this field for
        // computers that do not use it.
        if (m_layout.heat >= 0 && heatShown()) {
            QLineEdit *heat = floatEdit(kHeat, QStringLiteral("Уд. теплота сгорания"), m_layout.heat);
            setEditable(heat, false); // shown only: it goes back as read
        }
    }

    bool heatShown() const
    {
        const DeviceFacts &facts = channel().settings().facts;
        // Boards 19 and 22 qualify from firmware 27; other boards need firmware 37 and the bit.
        // Firmware 30 on board 20, for example, shows no heat row even with the bit set.
        return (facts.firmware >= 27 && (facts.board == 19 || facts.board == 22))
            || (facts.firmware >= 37 && facts.b153Bit02);
    }

    void addComposition()
    {
        // Leaving early keeps m_components null. readV45Quality() touches them only under
        // m_gasBlend, the same condition that shows them here, and the two must stay in step.
        if (m_layout.composition < 0 || !compositionShown())
            return;
        for (int i = 0; i < 6; ++i)
            m_components[i] = floatEdit(kCh4 + i, QString::fromUtf16(kComponents[i]), m_layout.composition + 4 * i);
        if (m_layout.kind == Kind::Ktr3Blend && m_gost2005) {
            // Not written with gost2005: shown as the device holds it.
            for (QLineEdit *component : m_components)
                setEditable(component, false);
            return;
        }
        if (!methaneIsRemainder())
            return;
        // Read-only because its text is computed: a typed value would be overwritten at the next
        // change of another component.
        setEditable(m_components[0], false);
        // Methane itself must stay out of this list. Its text is set from the handler below, and
        // listening to its own change would feed the result back into the sum. The handler copies
        // the array, as this local one is gone by the time a signal arrives.
        const std::array<QLineEdit *, 7> others{m_co2,           m_n2,           m_components[1], m_components[2],
                                                m_components[3], m_components[4], m_components[5]};
        for (QLineEdit *other : others)
            connect(other, &QLineEdit::textChanged, this,
                    [this, others] { MireldaBlendMethaneUpdate(m_components[0], others); });
        // The composition layout alone shows methane only as the remainder.
        if (m_layout.kind == Kind::Blend)
            MireldaBlendMethaneUpdate(m_components[0], others);
    }

    void addSteel()
    {
        if (!hasSteel())
            return;
        addSteelRows(m_layout.orificeSteel, kOrificeA0, kOrificeGrades, QStringLiteral("Дл&я марки стали"),
                     m_orificeSteel);
        addSteelRows(m_layout.pipeSteel, kPipeA0, kPipeGrades, QStringLiteral("Для &марки стали"), m_pipeSteel);
    }

    struct SteelRows {
        // Null by default, so that hiding these rows also works on layouts that have no steel
        // coefficients.
        std::array<QLineEdit *, 3> a{};
        QComboBox *grades = nullptr;
    };

    // The device does not take these coefficients back (its own go back in the
    // copied block), so they are shown read-only and the grade lists disabled.
    void addSteelRows(int offset, int firstId, int listId, const QString &listCaption, SteelRows &rows)
    {
        // The three coefficients lie four bytes apart. They are created before the grade list,
        // which is given all three edits.
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("a%1, 10").arg(i);
            rows.a[i] = addFloatEdit(firstId + i, exponentCaption(name, kSteelExponent[i]), at(offset + 4 * i),
                                     kSteelScale[i]);
            setEditable(rows.a[i], false);
        }
        rows.grades = makeSteelGradeList(listId, rows.a[0], rows.a[1], rows.a[2]);
        rows.grades->setEnabled(false);
        form()->addRow(listCaption, rows.grades);
    }

    void hide(QWidget *field)
    {
        // A field the layout lacks is null and is skipped, so callers can name fields without
        // asking about the layout. A hidden row keeps its value in the copied block.
        if (field)
            form()->setRowVisible(field, false);
    }

    // Hides what describes the orifice alone. The pipe's steel rows stay, since a counter or an
    // ONT still sits in a pipe.
    void hideOrificeExtras()
    {
        for (QLineEdit *a : m_orificeSteel.a)
            hide(a);
        hide(m_orificeSteel.grades);
        hide(m_edgeRadius);
        hide(m_interval);
    }

    void shapeForRun()
    {
        // The counter is tested first and wins if a run reports both. composeWrite() skips the
        // construction for either kind, so the hidden rows are not checked against limits the user
        // cannot see.
        if (m_counter) {
            for (QWidget *field : {m_orifice, m_cutoff, m_roughness, m_threshold, m_orificeExpansion})
                hide(field);
            hideOrificeExtras();
        } else if (m_ont) {
            hideOrificeExtras();
            // An ONT keeps its figures in the orifice fields, so the rows are renamed rather than
            // replaced. The roughness field then holds a Reynolds number, worded differently by
            // layout.
            setRowCaption(form(), m_orifice, QStringLiteral("Калибр.коэфф.ОНТ"));
            setRowCaption(form(), m_roughness, QString::fromUtf16(m_layout.ontRoughness));
            // Guarded here because, unlike hide(), renaming is not given a null field: the layouts
            // with steel coefficients have no expansion row.
            if (m_orificeExpansion)
                setRowCaption(form(), m_orificeExpansion, QStringLiteral("Константа КТР ОНТ"));
        }
        // The equivalent roughness is a roughness still: not for the Reynolds number.
        if (channel().settings().facts.gost2005 && !m_ont && !m_counter)
            setRowCaption(form(), m_roughness, QStringLiteral("Эквивал. шероховат.,мм"));
        // Condensate reuses the gas fields: the CO2 row shows viscosity and N2 has no meaning.
        // Viscosity is read-only, and so is the density when it is measured automatically, which
        // leaves the hand-entered density as the one quality value to write.
        if (m_condensate != Substance::Gas) {
            setRowCaption(form(), m_density, QStringLiteral("&Плотность конд, кг/м3"));
            setRowCaption(form(), m_co2, QStringLiteral("Вязк&ость конд, кгс*с/м2"));
            setEditable(m_co2, false);
            hide(m_n2);
            if (m_condensate == Substance::CondensateAuto)
                setEditable(m_density, false);
        }
    }

    void lock()
    {
        // Several of these may be null, depending on the layout. The cutoff is added for counters
        // alone, because on other runs it stays open to editing.
        lockConstruction({m_name, m_pipe, m_orifice, m_roughness, m_threshold, m_tapping->group(), m_orificeExpansion,
                          m_pipeExpansion, m_counter ? m_cutoff : nullptr});
        // Matches the test in composeWrite(), which reads this field for gauge pressure only. An
        // absolute sensor needs no atmospheric pressure added.
        setEditable(m_atmosphere, channel().RunIsGaugePressure());
    }

    WriteHeader writeHeader() const override
    {
        // A Delvane frame has its own length because its fields lie one byte later and a zero byte
        // goes before the password.
        WriteHeader header{.length = m_delvane ? m_layout.delvaneFrameLength : m_layout.frameLength, .function = 3};
        // The start byte is replaced for the basic layout alone; other Delvane frames keep the
        // header's default.
        if (m_delvane && m_layout.kind == Kind::Basic)
            header.start = 0xBB;
        // m_delvane is false for the extended layout, so that kind has to be named here to get the
        // zero byte too.
        header.zeroBeforePassword = m_delvane || m_layout.kind == Kind::V45;
        const DeviceFacts &facts = channel().settings().facts;
        // Needs the kind, firmware 37 exactly and a run that asks for a password; otherwise the
        // default secret of the header stands.
        if (m_layout.kind == Kind::Ktr3Blend && facts.firmware == 37 && channel().NeedsRunPassword())
            header.secret = WriteHeader::Secret::ShortPasswordAndCode;
        return header;
    }

    // The block has to be copied before any field is written, or it would put the old values back
    // over the new ones. The first field that fails ends the write with false, and the fields
    // after it are not looked at.
    bool composeWrite(EditorWrite &write) override
    {
        // The copied block already holds every locked field as the device sent it.
        write.copyReplyBlock(at(m_common.name), m_delvane ? m_layout.delvaneBlock : m_layout.block);
        if (!keepsDeviceValue(m_name) && !write.readText(m_name, frameAt(m_common.name)))
            return false;
        if (!keepsDeviceValue(m_tapping->group()))
            write.putByte(frameAt(m_common.tapping), m_tapping->byte());
        if (channel().RunIsGaugePressure() && !read(write, m_atmosphere, m_common.atmosphere, 630, 800))
            return false;
        if (!readGasQuality(write))
            return false;
        // The construction belongs to orifice runs. For the other meters the copied block returns
        // those bytes as they were read.
        return m_counter || m_ont || readConstruction(write);
    }

    bool read(EditorWrite &write, QLineEdit *edit, int offset, double low, double high)
    {
        // A field that keeps the device's value counts as success without being read, so a value
        // outside today's limits does not block the write of the others. Only an editable field is
        // parsed, checked and laid into the frame.
        return keepsDeviceValue(edit) || write.readFloat(edit, frameAt(offset), low, high);
    }

    bool readGasQuality(EditorWrite &write)
    {
        switch (m_layout.kind) {
        case Kind::Basic:
            // Asked before the gas limits, since a condensate density in the hundreds would fail
            // the gas range at once.
            if (m_condensate != Substance::Gas)
                return readCondensate(write);
            // With the compressibility calculation off the density range is wider: 0.6 passes here
            // but fails the 0.66 below. CO2 goes the other way, where 12 fails here and passes
            // below.
            if (channel().IsCompressOff())
                return readGas(write, {0.55, 1.1}, {0, 10}, {0, 16});
            return readGas(write, {0.66, 1.05}, {0, 15}, {0, 15});
        case Kind::Blend:
            return readBlend(write);
        case Kind::Ktr3:
            if (m_condensate != Substance::Gas)
                return readCondensate(write);
            return readGas(write, {0.55, 1.1}, {0, 10}, {0, 16});
        case Kind::Ktr3Blend:
            // Under gost2005 this layout is described by density, CO2 and N2, and its component
            // rows are for display.
            if (m_gost2005)
                return readGas(write, {0.55, 1.1}, {0, 10}, {0, 40});
            return readBlend(write);
        case Kind::V45:
            return readV45Quality(write);
        }
        // The switch names each kind and returns from it; this line refuses the write should a new
        // kind be added without limits.
        return false;
    }

    // Manual input of the condensate density; the automatic one is the device's.
    bool readCondensate(EditorWrite &write)
    {
        // For the automatic density the first test is already true and nothing is read, so the
        // block returns the device's own figure.
        return m_condensate != Substance::CondensateHand || read(write, m_density, m_layout.density, 600, 900);
    }

    bool readGas(EditorWrite &write, Range density, Range co2, Range n2)
    {
        // Checked in the order of the rows, stopping at the first failure, so the user deals with
        // one field at a time.
        return read(write, m_density, m_layout.density, density.low, density.high)
            && read(write, m_co2, m_common.co2, co2.low, co2.high) && read(write, m_n2, m_common.n2, n2.low, n2.high);
    }

    bool readComponent(EditorWrite &write, int index)
    {
        const Range range = kComponentRanges[index];
        // The index picks limits and offset together: 2 is propane, limited to 1.5, and in the
        // composition layout it lies at 98 + 8, which is 106.
        return read(write, m_components[index], m_layout.composition + 4 * index, range.low, range.high);
    }

    bool readBlend(EditorWrite &write)
    {
        if (!read(write, m_co2, m_common.co2, 0, 10) || !read(write, m_n2, m_common.n2, 0, 40))
            return false;
        // Starts at 1 because methane depends on the other components and is taken last, once they
        // have passed their own limits.
        for (int i = 1; i < 6; ++i)
            if (!readComponent(write, i))
                return false;
        return readComponent(write, 0);
    }

    bool readOrificeAge(EditorWrite &write)
    {
        // The interval is in years, so its lower limit of 0.08 is about one month.
        return read(write, m_edgeRadius, m_layout.edgeRadius, 0, 0.5)
            && read(write, m_interval, m_layout.interval, 0.08, 5);
    }

    bool readV45Quality(EditorWrite &write)
    {
        // With a gas blend the density is not read from the dialog, as the composition describes
        // the gas. This test also comes before the one for condensate.
        if (m_gasBlend) {
            if (!read(write, m_co2, m_common.co2, 0, 10) || !read(write, m_n2, m_common.n2, 0, 40)
                || !readOrificeAge(write))
                return false;
            // Starts at 0, unlike readBlend(): methane is typed by the user in this layout and
            // needs no special place in the order.
            for (int i = 0; i < 6; ++i)
                if (!readComponent(write, i))
                    return false;
            return true;
        }
        if (m_condensate != Substance::Gas) {
            if (!readCondensate(write))
                return false;
        } else if (!readGas(write, {0.66, 1.05}, {0, 10}, {0, 40})) {
            return false;
        }
        // Counters and ONT runs have the edge radius and interval rows hidden, so these are left
        // as the block holds them.
        return m_counter || m_ont || readOrificeAge(write);
    }

    bool readConstruction(EditorWrite &write)
    {
        // Reached for orifice runs alone, so the limits are those of pipe and orifice diameters in
        // millimetres. They would not fit the calibration coefficient an ONT keeps in the orifice
        // field.
        if (!read(write, m_pipe, m_common.pipe, 50, 1000) || !read(write, m_orifice, m_common.orifice, 12.5, 800)
            || !read(write, m_cutoff, m_common.cutoff, 0, 2500))
            return false;
        // One pointer answers for both expansion fields, because the tables either give both
        // offsets or neither. A layout with just one of them would need two tests.
        if (m_orificeExpansion
            && (!read(write, m_orificeExpansion, m_layout.orificeExpansion, 0.0000099, 0.0000666)
                || !read(write, m_pipeExpansion, m_layout.pipeExpansion, 0.0000099, 0.0000666)))
            return false;
        return read(write, m_roughness, m_common.roughness, 0.0015, 3)
            && read(write, m_threshold, m_common.threshold, 0, 10000);
    }

    // The declaration order matters. Members are initialised in this order, m_shift reads
    // m_delvane, and m_condensate calls carriesCondensate(), which reads m_layout.
    const Layout &m_layout;
    const bool m_delvane;
    // Either 0 or 1. The extended layout gets 0 even on a Delvane computer, because its table
    // already includes the extra byte.
    const int m_shift;
    const Common m_common;
    const Substance m_condensate;
    const bool m_counter, m_ont, m_gost2005, m_gasBlend;
    // Each may stay null for the life of the dialog when the layout has no such row, so new uses
    // need a check or a helper that accepts null.
    QLineEdit *m_name = nullptr, *m_density = nullptr, *m_co2 = nullptr, *m_n2 = nullptr, *m_atmosphere = nullptr;
    QLineEdit *m_pipe = nullptr, *m_orifice = nullptr, *m_cutoff = nullptr, *m_roughness = nullptr,
              *m_threshold = nullptr;
    QLineEdit *m_orificeExpansion = nullptr, *m_pipeExpansion = nullptr, *m_edgeRadius = nullptr,
              *m_interval = nullptr;
    std::array<QLineEdit *, 6> m_components{};
    SteelRows m_orificeSteel, m_pipeSteel;
    // Held by the editor because the choice is still asked for its byte when the write is
    // composed.
    std::unique_ptr<TappingChoice> m_tapping;
};

} // namespace

void MireldaBlendMethaneUpdate(QLineEdit *methane, const std::array<QLineEdit *, 7> &others)
{
    // An entry that does not parse, such as an empty one during typing, counts as 0, so methane
    // reads too high until it is finished. The result is not limited either: components adding up
    // to 110 show -10, which tells the user the sum is wrong.
    double sum = 0;
    for (const QLineEdit *other : others)
        sum += ParseFloatField(other->text(), -FLT_MAX, FLT_MAX, 1.0).value_or(0.0f);
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(100.0 - sum));
    // The bytes are laid lowest first whatever the machine's order, so that the result goes
    // through the same formatter as a field from the device. Others adding up to 10 leave 90,
    // stored as 00 00 B4 42.
    const std::uint8_t field[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    methane->setText(FormatFloatAuto(field, false));
}

QDialog *makeMireldaStaticParams(CChannel &channel, const DialogContext &context)
{
    // The basic table has a density and both expansion coefficients but no composition, so this
    // editor never computes methane.
    return new MireldaStaticEditor(channel, context, kBasic);
}

QDialog *makeMireldaStaticParamsBlend(CChannel &channel, const DialogContext &context)
{
    // This table has no density: the gas is given by its components, and methane is recomputed as
    // soon as the dialog opens.
    return new MireldaStaticEditor(channel, context, kBlend);
}

QDialog *makeMireldaStaticParamsKtr3(CChannel &channel, const DialogContext &context)
{
    // Steel coefficients take the place of the two expansion fields here, and they are shown
    // without being editable.
    return new MireldaStaticEditor(channel, context, kKtr3);
}

QDialog *makeMireldaStaticParamsKtr3Blend(CChannel &channel, const DialogContext &context)
{
    // This table has both a density and a composition; gost2005 decides which of the two is
    // written.
    return new MireldaStaticEditor(channel, context, kKtr3Blend);
}

QDialog *makeMireldaStaticParamsV45(CChannel &channel, const DialogContext &context)
{
    // The offsets in this table are final, so the editor adds no Delvane shift to them.
    return new MireldaStaticEditor(channel, context, kV45);
}

} // namespace qm::scanner
