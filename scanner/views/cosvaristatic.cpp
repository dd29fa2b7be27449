/*
 * Edits the static parameters of one Cosvari run and composes the frame that writes them back.
 * RunFlags reads the run's kind of measurement from the reply once, and the same flags then decide
 * which controls are enabled and which fields are read on writing. Several parameters share reply
 * offsets, for example the orifice diameter and the averaging tube's calibration factor at 44, and
 * the flags ensure that only one of them is written. The write starts from a copy of the reply
 * block, so whatever is not read from a control keeps the device's value.
 */
#include "scanner/views/cosvaristatic.h"

#include "scanner/channel/channel.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/fieldformat.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/staticfields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace qm::scanner {

using namespace staticid;

namespace {

// Reply bytes 8..84 go to frame bytes 21..97.
constexpr int kToFrame = 13;
// Coefficients are shown multiplied by these factors and written with the inverse ones in
// readCoefficients: 0.0000115 appears as 11.5 under a caption with 10 to the power -6. A change to
// one set has to be made in the other.
constexpr double kScales[3] = {1e6, 1e9, 1e12};
constexpr const char16_t *kNames[3] = {u"Ae, 10", u"Be, 10", u"Ce, 10"};
constexpr const char16_t *kExponents[3] = {u"-6", u"-9", u"-12"};

// What the reply says of the run.
struct RunFlags {
    // The order of declaration matters: averagingTube is computed from counter, and members are
    // initialised in the order they are declared.
    bool constantExpansion, counter, absoluteSensor, averagingTube;

    // Bit 7 of byte 5 and bit 0 of byte 7 are inverted: clear means constant expansion and an
    // absolute sensor. The averaging tube bit depends on the run: bit 4 for run 1, bit 6 for run
    // 3.
    explicit RunFlags(const std::uint8_t *reply)
        : constantExpansion(!(reply[5] & 0x80)), counter(reply[6] == 4), absoluteSensor(!(reply[7] & 0x01)),
          averagingTube(!counter && ((reply[5] >> ((reply[4] & 0x0F) + 3)) & 1))
    {
    }
    // Counter, averaging tube and orifice exclude one another, and exactly one of them holds for a
    // run.
    bool orificeMeasure() const { return !counter && !averagingTube; }
    bool threeCoefficients() const { return !constantExpansion; }
};

class CosvariStaticEditor : public ParamEditorDialog {
public:
    // The base class must be constructed before m_flags, which reads reply(). enableByFlags comes
    // last because it dereferences the fields and the tapping group created before it.
    CosvariStaticEditor(CChannel &channel, const DialogContext &context)
        : ParamEditorDialog(channel, context, false), m_flags(reply())
    {
        setWindowTitle(QStringLiteral("Cosvari %1, Run %2 : статические параметры").arg(address()).arg(run()));
        addClock();
        addFields();
        m_tapping = std::make_unique<TappingChoice>(QStringLiteral("Тип от&бора давления"), kCorner, tappingByte());
        body()->addWidget(m_tapping->group());
        enableByFlags();
    }

private:
    // Any non-zero tapping byte is a flange.
    int tappingByte() const { return reply()[84] == 0 ? 0 : 1; }

    // The clock is at bytes 85 to 90, month before day. It lies behind the block that composeWrite
    // copies, so it is shown but not sent back.
    void addClock()
    {
        const std::uint8_t *r = reply();
        auto *clock = new QLineEdit(QString::asprintf("%.2d.%.2d.%.2d  %.2d:%.2d:%.2d", r[86], r[85], r[87], r[88],
                                                      r[89], r[90]));
        clock->setObjectName(controlName(kClock));
        setEditable(clock, false);
        form()->addRow(QStringLiteral("Время вычислителя"), clock);
    }

    // Edits with the same offset show the same bytes read as different parameters: 44, 52, 64 and
    // 76 each serve more than one. All are created, and enableByFlags leaves usable those that fit
    // the run.
    void addFields()
    {
        m_name = addTextEdit(kRunName, QStringLiteral("&Имя т/п"), 24);
        m_density = addFloatEdit(kDensity, QStringLiteral("&Плотность газа, кг/м3"), 8);
        m_atmosphere = addFloatEdit(kAtmosphere, QStringLiteral("&Атм. давление, мм рт. ст."), 12);
        m_co2 = addFloatEdit(kCo2, QStringLiteral("&Содержание CO2, %"), 16);
        m_n2 = addFloatEdit(kN2, QStringLiteral("С&одержание N2, %"), 20);
        m_pipe = addFloatEdit(kPipeDiameter, QStringLiteral("&Диаметр трубы, мм"), 40);
        m_orifice = addFloatEdit(kOrificeDiameter, QStringLiteral("Д&иаметр СУ, мм"), 44);
        m_cutoff = addFloatEdit(kCutoff, QStringLiteral("О&тсечка, кгс/м2"), 48);
        m_orificeConstant = addFloatEdit(kOrificeConstant, QStringLiteral("&КТР СУ"), 52);
        addCoefficients(kOrificeA0, 52, m_orificeCoefficients);
        // The grade list is handed the three edits themselves, so addCoefficients has to fill the
        // array first; before that the pointers are null.
        m_orificeGrades = makeSteelGradeList(kOrificeGrades, m_orificeCoefficients[0], m_orificeCoefficients[1],
                                             m_orificeCoefficients[2]);
        form()->addRow(QStringLiteral("Дл&я марки стали"), m_orificeGrades);
        m_pipeConstant = addFloatEdit(kPipeConstant, QStringLiteral("КТР тр&убы"), 64);
        addCoefficients(kPipeA0, 64, m_pipeCoefficients);
        m_pipeGrades =
            makeSteelGradeList(kPipeGrades, m_pipeCoefficients[0], m_pipeCoefficients[1], m_pipeCoefficients[2]);
        form()->addRow(QStringLiteral("Для &марки стали"), m_pipeGrades);
        m_roughness = addFloatEdit(kRoughness, QStringLiteral("&Шероховатость трубы, мм"), 76);
        m_threshold = addFloatEdit(kThreshold, QStringLiteral("По&рог перекл. по ПД, кгс/м2"), 80);
        m_calibration = addFloatEdit(kCalibration, QStringLiteral("Калибровочный коэфф. ОНТ"), 44);
        m_ontExpansion = addFloatEdit(kOntExpansion, QStringLiteral("Константа КТР ОНТ"), 52);
        m_reynolds = addFloatEdit(kReynolds, QStringLiteral("Мин. допуст. число Рейнольдса"), 76);
    }

    // The control ids and the floats are both consecutive: from offset 52 the fields are at 52, 56
    // and 60.
    void addCoefficients(int firstId, int offset, std::array<QLineEdit *, 3> &fields)
    {
        for (int i = 0; i < 3; ++i)
            fields[i] = addFloatEdit(firstId + i, exponentCaption(kNames[i], kExponents[i]), offset + 4 * i,
                                     kScales[i]);
    }

    static void enable(std::initializer_list<QWidget *> controls, bool on)
    {
        for (QWidget *control : controls)
            control->setEnabled(on);
    }

    // The conditions for the value fields repeat those in composeWrite and must change together
    // with them. Otherwise an enabled field would be ignored on writing, or a disabled one could
    // block the write with a value the user cannot correct.
    void enableByFlags()
    {
        const RunFlags &f = m_flags;
        enable({m_atmosphere}, !f.absoluteSensor);
        enable({m_orificeCoefficients[0], m_orificeCoefficients[1], m_orificeCoefficients[2], m_orificeGrades},
               f.threeCoefficients() && f.orificeMeasure());
        enable({m_pipeCoefficients[0], m_pipeCoefficients[1], m_pipeCoefficients[2], m_pipeGrades},
               f.threeCoefficients() && !f.counter);
        enable({m_orificeConstant}, f.constantExpansion && f.orificeMeasure());
        enable({m_pipeConstant}, f.constantExpansion && !f.counter);
        enable({m_orifice, m_roughness}, f.orificeMeasure());
        enable({m_pipe, m_cutoff, m_threshold, m_tapping->group()}, !f.counter);
        enable({m_calibration, m_ontExpansion, m_reynolds}, f.averagingTube);
    }

    WriteHeader writeHeader() const override { return {.length = 100, .function = 3}; }

    // Offsets are given as in the reply and moved to the frame here, so callers use the same
    // numbers as addFields.
    bool read(EditorWrite &write, QLineEdit *edit, int offset, double low, double high, double scale = 1.0)
    {
        return write.readFloat(edit, offset + kToFrame, low, high, scale);
    }

    // Only the third coefficient may be negative. The chain stops at the first field that fails.
    bool readCoefficients(EditorWrite &write, const std::array<QLineEdit *, 3> &fields, int offset)
    {
        return read(write, fields[0], offset, 0, 10000, 1e-6) && read(write, fields[1], offset + 4, 0, 10000, 1e-9)
            && read(write, fields[2], offset + 8, -1000, 1000, 1e-12);
    }

    // Fields of disabled controls go back as read through the copied block.
    bool composeWrite(EditorWrite &write) override
    {
        const RunFlags &f = m_flags;
        // The 77 bytes from 8 to 84 have to be copied before any field is read, since a later copy
        // would overwrite the new values.
        write.copyReplyBlock(8, 77);
        if (!write.readText(m_name, 24 + kToFrame))
            return false;
        write.putByte(84 + kToFrame, m_tapping->byte());
        // These three apply to every kind of run, and their controls are never disabled.
        if (!read(write, m_density, 8, 0.55, 1.1) || !read(write, m_co2, 16, 0, 15) || !read(write, m_n2, 20, 0, 16))
            return false;
        if (!f.absoluteSensor && !read(write, m_atmosphere, 12, 500, 1000))
            return false;
        if (f.threeCoefficients() && f.orificeMeasure() && !readCoefficients(write, m_orificeCoefficients, 52))
            return false;
        if (f.threeCoefficients() && !f.counter && !readCoefficients(write, m_pipeCoefficients, 64))
            return false;
        if (f.constantExpansion && f.orificeMeasure() && !read(write, m_orificeConstant, 52, 0, 10000))
            return false;
        if (f.constantExpansion && !f.counter && !read(write, m_pipeConstant, 64, 0, 10000))
            return false;
        // The pipe is checked before the orifice, whose limits are derived from the pipe diameter.
        if (!f.counter && !readPipe(write))
            return false;
        if (f.orificeMeasure() && (!readOrifice(write) || !read(write, m_roughness, 76, 0, 10000)))
            return false;
        // Offsets 44, 52 and 76 were skipped by the orifice branches above, because an averaging
        // tube run is not an orifice run.
        if (f.averagingTube
            && (!read(write, m_calibration, 44, 0.5, 0.8) || !read(write, m_ontExpansion, 52, 0, 1)
                || !read(write, m_reynolds, 76, 2000, 100000000)))
            return false;
        return true;
    }

    // Asks the control and not the reply, so the limits follow the tapping currently chosen in the
    // dialog.
    bool flange() const { return m_tapping->byte() == 1; }

    bool readPipe(EditorWrite &write)
    {
        // The tapping sets the upper limit: a pipe of 900 mm passes with corner tapping and is
        // refused with flange.
        return read(write, m_pipe, 40, 50, flange() ? 760 : 1000) && read(write, m_cutoff, 48, 0, 10000)
            && read(write, m_threshold, 80, 0, 10000);
    }

    // Between the larger of 12.5 and D·sqrt(m_min), and D·sqrt(m_max), by the
    // tapping's range of the area ratio m.
    bool readOrifice(EditorWrite &write)
    {
        // readPipe has already accepted this text within a range no wider than 50 to 1000, so the
        // fallback of 0 is not expected here.
        const double pipe = ParseFloatField(m_pipe->text(), 50, 1000, 1.0).value_or(0.0f);
        const double ratioLow = flange() ? 0.04 : 0.05;
        const double ratioHigh = flange() ? 0.56 : 0.64;
        // For a 100 mm pipe corner tapping allows about 22.4 to 80 mm and flange 20 to 74.8 mm.
        // For a 50 mm pipe both lower ratios give less than 12.5, so 12.5 applies.
        return read(write, m_orifice, 44, std::max(12.5, pipe * std::sqrt(ratioLow)), pipe * std::sqrt(ratioHigh));
    }

    // Constant for the dialog's lifetime, so the enabled controls and the fields read on writing
    // cannot come to differ.
    const RunFlags m_flags;
    QLineEdit *m_name = nullptr, *m_density = nullptr, *m_atmosphere = nullptr, *m_co2 = nullptr, *m_n2 = nullptr;
    QLineEdit *m_pipe = nullptr, *m_orifice = nullptr, *m_cutoff = nullptr, *m_roughness = nullptr,
              *m_threshold = nullptr;
    QLineEdit *m_orificeConstant = nullptr, *m_pipeConstant = nullptr;
    std::array<QLineEdit *, 3> m_orificeCoefficients{}, m_pipeCoefficients{};
    QComboBox *m_orificeGrades = nullptr, *m_pipeGrades = nullptr;
    QLineEdit *m_calibration = nullptr, *m_ontExpansion = nullptr, *m_reynolds = nullptr;
    std::unique_ptr<TappingChoice> m_tapping;
};

} // namespace

QDialog *makeCosvariStaticParams(CChannel &channel, const DialogContext &context)
{
    return new CosvariStaticEditor(channel, context);
}

} // namespace qm::scanner
