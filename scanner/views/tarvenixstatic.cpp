/*
 * Edits the static parameters of one run for three kinds of device. The constructor builds the
 * common fields, then those of the kind, and locks the construction fields last, when all of them
 * exist. composeWrite visits the same offsets shifted by 16 and either reads a field within its
 * limits or, if it is locked, copies the device's bytes from the reply. Fields that a kind does
 * not have stay null, so code using them must be chosen by the same kind.
 */
#include "scanner/views/tarvenixstatic.h"

#include "scanner/channel/channel.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/staticfields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <memory>
#include <vector>

namespace qm::scanner {

using namespace staticid;

namespace {

// Both Quindle kinds use frames of equal length but fill reply offsets 71 to 94 differently: two
// expansion coefficients and four range limits, or six polynomial coefficients.
enum class Kind { Tarvenix, Quindle, QuindleKtr3 };

// Every field goes to its reply offset plus 16 (the password comes before it).
constexpr int kToFrame = 16;

// The range handed to readFloat for an editable field; locked fields are not measured against it.
struct Limit {
    double low, high;
};

class TarvenixStaticEditor : public ParamEditorDialog {
public:
    TarvenixStaticEditor(CChannel &channel, const DialogContext &context, Kind kind)
        : ParamEditorDialog(channel, context, false), m_kind(kind)
    {
        setWindowTitle(QStringLiteral("Tarvenix %1, Run %2 : статические параметры").arg(address()).arg(run()));
        // On the Quindle kinds the stamp follows a longer block. Offset 66, where the Tarvenix
        // stamp begins, holds their pressure kind instead.
        const int stamp = quindle() ? 95 : 66; // month, day, year, hour, minute, second
        // The day goes first here although the reply stores the month first.
        addReplyStamp(reply()[stamp + 1], reply()[stamp], reply()[stamp + 2], reply()[stamp + 3],
                      reply()[stamp + 4], reply()[stamp + 5]);
        addCommonFields();
        if (m_kind == Kind::Quindle)
            addQuindleFields();
        else if (m_kind == Kind::QuindleKtr3)
            addKtr3Fields();
        m_tapping = std::make_unique<TappingChoice>(QStringLiteral("Тип отбо&ра"), kCorner, reply()[65]);
        body()->addWidget(m_tapping->group());
        if (quindle())
            addPressureKind();
        // Has to stay last: lock() collects the pointers as they are now, and a field created
        // later would remain editable.
        lock();
    }

private:
    bool quindle() const { return m_kind != Kind::Tarvenix; }
    // Quindle with [qorN] flow set: the edge radius and the interval take the
    // offsets of the two-sensor corrections.
    bool showsOrificeAge() const { return quindle() && !channel().UsesDifferentialPressure(); }

    void addCommonFields()
    {
        m_name = addTextEdit(kRunName, QStringLiteral("&Имя нитки"), 5);
        m_density = addFloatEdit(kDensity, QStringLiteral("&Плотность газа, кг/м3"), 21);
        m_co2 = addFloatEdit(kCo2, QStringLiteral("С&одержание CO2, %"), 25);
        m_n2 = addFloatEdit(kN2, QStringLiteral("Со&держание N2, %"), 29);
        m_pipe = addFloatEdit(kPipeDiameter, QStringLiteral("Диаметр &трубы, мм"), 33);
        m_orifice = addFloatEdit(kOrificeDiameter, quindle() ? QStringLiteral("Диаметр С&У, мм")
                                                             : QStringLiteral("Диаметр &СУ, мм"),
                                 37);
        m_atmosphere = addFloatEdit(kAtmosphere, QStringLiteral("&Атм. давление, мм рт.ст."), 41);
        m_cutoff = addFloatEdit(kCutoff, QStringLiteral("Отсе&чка"), 45);
        m_oneSensor = addFloatEdit(kOneSensorCorrection, QStringLiteral("&Корр. нелин. одного DP"), 49);
        m_lower = addFloatEdit(kLowerCorrection, QStringLiteral("Ни&жн."), 53);
        m_upper = addFloatEdit(kUpperCorrection, QStringLiteral("&Верхн."), 57);
        // Both sets of fields are built over offsets 53 and 57, and only one is shown.
        // readCorrections asks the same showsOrificeAge(), so the visible set is the one that is
        // written.
        if (quindle()) {
            m_edgeRadius = addFloatEdit(kEdgeRadius, QStringLiteral("&Радиус закругления кромки СУ, мм"), 53);
            m_interval = addFloatEdit(kInterval, QStringLiteral("Ме&жповерочный интервал, лет"), 57);
            const bool age = showsOrificeAge();
            for (QLineEdit *correction : {m_oneSensor, m_lower, m_upper})
                form()->setRowVisible(correction, !age);
            for (QLineEdit *field : {m_edgeRadius, m_interval})
                form()->setRowVisible(field, age);
        }
        m_threshold = addFloatEdit(kThreshold, m_kind == Kind::QuindleKtr3 ? QStringLiteral("Пор. перек&л.")
                                                                          : QStringLiteral("Порог перек&л. датчиков "),
                                   61);
        // Replaces the text taken from the reply. The condition is repeated in readAtmosphere,
        // which sends zero on its own account, and the two must agree.
        if (m_kind == Kind::Tarvenix && !channel().RunIsGaugePressure()) {
            m_atmosphere->setText(QStringLiteral("0.0"));
            setEditable(m_atmosphere, false);
        }
    }

    void addQuindleFields()
    {
        m_roughness = addFloatEdit(kRoughness, QStringLiteral("&Шерохов. т/п, мм"), 67);
        m_pipeExpansion = addFloatEdit(kPipeExpansion, QStringLiteral("Коэ&фф. тепл. расш. т/п"), 71);
        m_orificeExpansion = addFloatEdit(kOrificeExpansion, QStringLiteral("Ко&эфф. тепл. расш. СУ"), 75);
        // A row without a caption, placed under the two expansion fields to show their scale: 0.12
        // in the field stands for 0.000012.
        form()->addRow(QString(), new QLabel(QStringLiteral("X 0.0001")));
        // The order is the order of offsets 79, 83, 87, 91, which readQuindleTail recomputes from
        // the index.
        m_limits = {addFloatEdit(kMinDp, QStringLiteral("&Мин. ПД, кг/м2"), 79),
                    addFloatEdit(kMaxDp, QStringLiteral("Макс. ПД, к&г/м2"), 83),
                    addFloatEdit(kMinPressure, QStringLiteral("Мин. Д, кг/см&2"), 87),
                    addFloatEdit(kMaxPressure, QStringLiteral("Макс. Д, кг/&см2"), 91)};
    }

    void addKtr3Fields()
    {
        m_roughness = addFloatEdit(kRoughness, QStringLiteral("&Шерохов, мм"), 67);
        // The coefficient fields must be made before the grade list, which is given their pointers
        // and fills them when a grade is chosen.
        addCoefficients(kPipeA0, 71, m_pipeCoefficients);
        auto *pipeGrades = makeSteelGradeList(kPipeGrades, m_pipeCoefficients[0], m_pipeCoefficients[1],
                                              m_pipeCoefficients[2]);
        form()->addRow(QStringLiteral("Для &марки стали"), pipeGrades);
        addCoefficients(kOrificeA0, 83, m_orificeCoefficients);
        auto *orificeGrades = makeSteelGradeList(kOrificeGrades, m_orificeCoefficients[0], m_orificeCoefficients[1],
                                                 m_orificeCoefficients[2]);
        form()->addRow(QStringLiteral("Дл&я марки стали"), orificeGrades);
        // Kept so that lock() can include the lists; otherwise choosing a grade could still change
        // the text of locked coefficient fields.
        m_gradeLists = {pipeGrades, orificeGrades};
    }

    // Ae, Be, Ce as the mantissas the labels show.
    void addCoefficients(int firstId, int offset, std::array<QLineEdit *, 3> &fields)
    {
        static constexpr const char16_t *names[3] = {u"Ae, 10", u"Be, 10", u"Ce, 10"};
        static constexpr const char16_t *exponents[3] = {u"-6", u"-9", u"-12"};
        // Relies on the three control ids being consecutive. For the pipe the offsets are 71, 75,
        // 79 and for the orifice 83, 87, 91.
        for (int i = 0; i < 3; ++i)
            fields[i] = addFloatEdit(firstId + i, exponentCaption(names[i], exponents[i]), offset + 4 * i);
    }

    // Only the value 1 in reply byte 66 selects absolute pressure; any other selects gauge. The
    // shared parent group makes the two buttons exclude each other.
    void addPressureKind()
    {
        auto *group = new QGroupBox(QStringLiteral("Давл&ение"));
        auto *gauge = new QRadioButton(QStringLiteral("Изб."));
        m_absolute = new QRadioButton(QStringLiteral("Абс."));
        gauge->setObjectName(controlName(kGauge));
        m_absolute->setObjectName(controlName(kAbsolute));
        auto *row = new QHBoxLayout(group);
        row->addWidget(gauge);
        row->addWidget(m_absolute);
        (reply()[66] == 1 ? m_absolute : gauge)->setChecked(true);
        body()->addWidget(group);
    }

    void lock()
    {
        // Members the current kind did not create are null in this list. Density, CO2, N2,
        // atmospheric pressure, cutoff and the pressure kind are not in it, so this call does not
        // lock them.
        std::vector<QWidget *> construction = {m_name,       m_pipe,          m_orifice,       m_oneSensor,
                                               m_lower,      m_upper,         m_threshold,     m_tapping->group(),
                                               m_edgeRadius, m_interval,      m_roughness,     m_pipeExpansion,
                                               m_orificeExpansion};
        construction.insert(construction.end(), m_limits.begin(), m_limits.end());
        construction.insert(construction.end(), m_pipeCoefficients.begin(), m_pipeCoefficients.end());
        construction.insert(construction.end(), m_orificeCoefficients.begin(), m_orificeCoefficients.end());
        construction.insert(construction.end(), m_gradeLists.begin(), m_gradeLists.end());
        lockConstruction(construction);
    }

    // A locked field's bytes go back from the reply, where the frame has them 16
    // bytes further on (behind the password).
    void keepReplyBytes(EditorWrite &write, int offset, int count) const
    {
        // For example, the four threshold bytes at reply offset 61 go to frame bytes 77 to 80,
        // without passing through text and rounding.
        write.frame().putBytes(offset + kToFrame, reply() + offset, count);
    }

    // The Quindle data ends at 94 + 16 = 110, so 111 bytes plus the two checksum bytes give 113.
    // For Tarvenix the last byte is 65 + 16 = 81, which gives 84.
    WriteHeader writeHeader() const override { return {.length = quindle() ? 113 : 84, .function = 3}; }

    // A locked field skips the limits, so a device value outside them does not block the write of
    // the other fields.
    bool read(EditorWrite &write, QLineEdit *edit, int offset, Limit limit)
    {
        if (keepsDeviceValue(edit)) {
            keepReplyBytes(write, offset, 4);
            return true;
        }
        return write.readFloat(edit, offset + kToFrame, limit.low, limit.high);
    }

    bool composeWrite(EditorWrite &write) override
    {
        // The name takes 16 bytes, reply offsets 5 to 20, and the density follows at 21. A locked
        // name is copied in full.
        if (keepsDeviceValue(m_name))
            keepReplyBytes(write, 5, 16);
        else if (!write.readText(m_name, 5 + kToFrame))
            return false;
        // The lock is asked of the group, since that is the widget lock() passed on for the
        // tapping choice.
        if (keepsDeviceValue(m_tapping->group()))
            keepReplyBytes(write, 65, 1);
        else
            write.putByte(65 + kToFrame, m_tapping->byte());
        // m_absolute is created for the Quindle kinds only and would be null here for Tarvenix.
        if (quindle())
            write.putByte(66 + kToFrame, m_absolute->isChecked() ? 1 : 0);
        // The chain stops at the first field that fails. It covers offsets 21 to 64 for all kinds;
        // later offsets belong to the tails.
        if (!readAtmosphere(write) || !read(write, m_density, 21, {0.55, 1.1}) || !read(write, m_co2, 25, {0, 10})
            || !read(write, m_n2, 29, {0, 16}) || !read(write, m_pipe, 33, {50, 1000})
            || !read(write, m_orifice, 37, {12.5, 800}) || !read(write, m_cutoff, 45, {0, 2500})
            || !readCorrections(write) || !read(write, m_threshold, 61, {0, 10000}))
            return false;
        switch (m_kind) {
        case Kind::Tarvenix:
            return true;
        case Kind::Quindle:
            return readQuindleTail(write);
        case Kind::QuindleKtr3:
            return readKtr3Tail(write);
        }
        // Reached only if m_kind holds none of the three values.
        return false;
    }

    // A transmitter of absolute pressure of the types Tarvenix and Brastow gets
    // zero whatever the field shows.
    bool readAtmosphere(EditorWrite &write)
    {
        if (m_kind == Kind::Tarvenix && !channel().RunIsGaugePressure()) {
            write.putFloat(41 + kToFrame, 0.0f);
            return true;
        }
        return read(write, m_atmosphere, 41, {630, 800});
    }

    bool readCorrections(EditorWrite &write)
    {
        // The same offsets take different ranges by mode: 53 accepts up to 0.5 as an edge radius
        // but up to 100 as a correction.
        if (showsOrificeAge()) {
            // The hidden one-sensor correction goes back as the device holds it.
            keepReplyBytes(write, 49, 4);
            return read(write, m_edgeRadius, 53, {0, 0.5}) && read(write, m_interval, 57, {0, 10});
        }
        return read(write, m_oneSensor, 49, {0, 100}) && read(write, m_lower, 53, {0, 100})
            && read(write, m_upper, 57, {0, 100});
    }

    bool readQuindleTail(EditorWrite &write)
    {
        if (!read(write, m_roughness, 67, {0, 5}) || !read(write, m_pipeExpansion, 71, {0.001, 1})
            || !read(write, m_orificeExpansion, 75, {0.001, 1}))
            return false;
        // The first pair bounds the differential pressure limits, the second pair the pressure
        // limits, in the order of m_limits.
        const Limit limits[4] = {{0, 25000}, {0, 25000}, {0, 105}, {0, 105}};
        for (int i = 0; i < 4; ++i)
            if (!read(write, m_limits[i], 79 + 4 * i, limits[i]))
                return false;
        return true;
    }

    bool readKtr3Tail(EditorWrite &write)
    {
        // One set of ranges serves pipe and orifice. The values are mantissas, so 9.3 to 66.6 in
        // the first means that many times 10^-6.
        const Limit limits[3] = {{9.3, 66.6}, {0, 20}, {0, 20}};
        if (!read(write, m_roughness, 67, {0, 5}))
            return false;
        for (int i = 0; i < 3; ++i)
            if (!read(write, m_pipeCoefficients[i], 71 + 4 * i, limits[i]))
                return false;
        for (int i = 0; i < 3; ++i)
            if (!read(write, m_orificeCoefficients[i], 83 + 4 * i, limits[i]))
                return false;
        return true;
    }

    const Kind m_kind;
    // A null pointer means that the kind has no such field. The name and the fields up to offset
    // 61 that all kinds share are always set by addCommonFields.
    QLineEdit *m_name = nullptr, *m_density = nullptr, *m_co2 = nullptr, *m_n2 = nullptr, *m_pipe = nullptr;
    QLineEdit *m_orifice = nullptr, *m_atmosphere = nullptr, *m_cutoff = nullptr, *m_threshold = nullptr;
    QLineEdit *m_oneSensor = nullptr, *m_lower = nullptr, *m_upper = nullptr, *m_edgeRadius = nullptr,
              *m_interval = nullptr;
    QLineEdit *m_roughness = nullptr, *m_pipeExpansion = nullptr, *m_orificeExpansion = nullptr;
    std::array<QLineEdit *, 4> m_limits{};
    std::array<QLineEdit *, 3> m_pipeCoefficients{}, m_orificeCoefficients{};
    std::array<QComboBox *, 2> m_gradeLists{};
    // The choice object is not itself a widget, so the editor has to keep it alive for
    // composeWrite, while its group box sits in the dialog's layout.
    std::unique_ptr<TappingChoice> m_tapping;
    QRadioButton *m_absolute = nullptr;
};

} // namespace

// The kind is fixed by the function called and not looked up from the channel, so the caller has
// to pick the one that fits the device.
QDialog *makeTarvenixStaticParams(CChannel &channel, const DialogContext &context)
{
    return new TarvenixStaticEditor(channel, context, Kind::Tarvenix);
}

QDialog *makeQuindleStaticParams(CChannel &channel, const DialogContext &context)
{
    return new TarvenixStaticEditor(channel, context, Kind::Quindle);
}

// Selects the polynomial coefficients and grade lists in place of the single expansion
// coefficients and the range limits.
QDialog *makeQuindleKtr3StaticParams(CChannel &channel, const DialogContext &context)
{
    return new TarvenixStaticEditor(channel, context, Kind::QuindleKtr3);
}

} // namespace qm::scanner
