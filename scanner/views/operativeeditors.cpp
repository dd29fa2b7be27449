/*
 * Lets the operator tick gas values and write them to a computer. Both editors follow one path:
 * the constructor pairs a check box with an edit for each value, writeHeader() describes the
 * frame, and composeWrite() checks the ticked values, puts them at fixed offsets and returns false
 * when one is refused. The static editor tells the computer by a bit mask which values are
 * present; the composition editor fills every slot and marks the unticked ones instead. The
 * factories at the end only choose the class and the layout.
 */
#include "scanner/views/operativeeditors.h"

#include "scanner/channel/channel.h"
#include "scanner/records/boards.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/fieldedits.h"
#include "scanner/views/reportlist.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>

#include <algorithm>
#include <array>

namespace qm::scanner {

using namespace operativeid;

namespace {

// `what` is inserted last, so a percent sign in it cannot be taken for one of the earlier place
// markers.
QString operativeTitle(const CChannel &channel, const char *what)
{
    return QStringLiteral("Вычисл. %1, Тр-д %2 : %3")
        .arg(channel.GetComputerNumber())
        .arg(channel.GetRun())
        .arg(QString::fromUtf8(what));
}

// Made without a parent: the form or grid it is added to hands it over to the dialog.
QCheckBox *makeBox(int id, const QString &caption)
{
    auto *box = new QCheckBox(caption);
    box->setObjectName(controlName(id));
    return box;
}

QLineEdit *makeEdit(int id)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(controlName(id));
    return edit;
}

// A value the operator may send: its box, its edit, where it goes and its bit in
// the mask of the values sent.
struct TickedValue {
    QCheckBox *box = nullptr;
    QLineEdit *edit = nullptr;
    // The offset and the limits go to EditorWrite::readFloat as they stand; the bit enters the
    // mask only when that read succeeds.
    int offset = 0;
    int bit = 0;
    double low = 0, high = 0;
    bool offered = true; // the device takes it for this run

    // A default TickedValue has no box and counts as not ticked, so composeWrite() can pass m_heat
    // even in the ordinary editor, which never adds it.
    bool ticked() const { return box && offered && box->isChecked(); }
};

// One class serves two layouts: the alternative one adds the heat at offset 38 and has length 56
// instead of 40, while the other four values keep the same offsets and mask bits in both.
class OperativeStaticEditor : public ParamEditorDialog {
public:
    OperativeStaticEditor(CChannel &channel, const DialogContext &context, bool alternative)
        : ParamEditorDialog(channel, context, channel.NeedsByteSwap()), m_alternative(alternative),
          m_accessCode(alternative || onBoards26To29(channel.settings().facts.board)),
          m_substance(channel.GetRunSubstance())
    {
        setWindowTitle(operativeTitle(channel, "Оперативные статические параметры"));
        const bool gas = m_substance == Substance::Gas;
        // When this holds, density and N2 get wider limits and CO2 a narrower one: for gas
        // 0.55..1.1 instead of 0.66..1.05, N2 up to 16 instead of 15, CO2 up to 10 instead of 15.
        const bool compressOff = channel.IsCompressOff();
        m_atmosphere = addValue(kAtmosphereBox, QStringLiteral("Атмосферное давление, мм. рт. ст."), 34, 0x08,
                                630, 800);
        // Gas and condensate density share offset 22 and bit 0x01; only the caption and the limits
        // tell them apart.
        if (gas)
            m_density = addValue(kDensityBox, QStringLiteral("Плотность, кг/м3"), 22, 0x01, compressOff ? 0.55 : 0.66,
                                 compressOff ? 1.1 : 1.05);
        else
            m_density = addValue(kDensityBox, QStringLiteral("&Плотность конд, кг/м3"), 22, 0x01, 600, 900);
        m_co2 = addValue(kCo2Box, QStringLiteral("Содержимое СО2, %"), 26, 0x02, 0, compressOff ? 10 : 15);
        m_n2 = addValue(kN2Box, QStringLiteral("Содержимое N2, %"), 30, 0x04, 0, compressOff ? 16 : 15);
        if (alternative)
            m_heat = addValue(kHeatBox, QStringLiteral("Удельная Тсг высшая"), 38, 0x10, 0, 800);
        // The edit is made in either case, so m_password is never null; its row is hidden where
        // the header uses the short password and code.
        m_password = makeEdit(kPassword);
        m_password->setEchoMode(QLineEdit::Password);
        // One less than the 16 bytes that composeWrite() gives the password.
        m_password->setMaxLength(15);
        form()->addRow(QStringLiteral("Пароль"), m_password);
        form()->setRowVisible(m_password, !m_accessCode);
        offerForRun(channel);
    }

private:
    // The edit takes the id after its box (1401 and 1402 for the atmospheric pressure), so the
    // enum in the header must keep each box directly before its value.
    TickedValue addValue(int boxId, const QString &caption, int offset, int bit, double low, double high)
    {
        TickedValue value{makeBox(boxId, caption), makeEdit(boxId + 1), offset, bit, low, high};
        // An explicit hide() keeps the edit hidden when the dialog is shown; ticking the box
        // brings it up.
        value.edit->hide();
        connect(value.box, &QCheckBox::toggled, value.edit, &QWidget::setVisible);
        form()->addRow(value.box, value.edit);
        return value;
    }

    // A value the device does not take for this run has no box: the atmospheric
    // pressure of an absolute transmitter, and everything but the density of a
    // condensate run (nothing at all with automatic density).
    void offerForRun(const CChannel &channel)
    {
        const bool gas = m_substance == Substance::Gas;
        offer(m_atmosphere, channel.RunIsGaugePressure());
        offer(m_co2, gas);
        offer(m_n2, gas);
        offer(m_density, m_substance != Substance::CondensateAuto);
    }

    // Hides a form row, so the value must already have been added: offerForRun() therefore comes
    // last in the constructor. The cleared flag also keeps ticked() false whatever the state of
    // the box.
    void offer(TickedValue &value, bool offered)
    {
        value.offered = offered;
        if (!offered)
            form()->setRowVisible(value.box, false);
    }

    WriteHeader writeHeader() const override
    {
        // The kind of secret must agree with composeWrite(), which fills in the typed password
        // only when m_accessCode is false.
        return {.length = m_alternative ? 56 : 40,
                .function = 10,
                .run = channel().GetRun(),
                .zeroBeforePassword = true, // where the mask of the values sent goes
                .secret = m_accessCode ? WriteHeader::Secret::ShortPasswordAndCode : WriteHeader::Secret::Password,
                .address = channel().GetComputerNumber()};
    }

    // Collects one bit for each value accepted: density and N2 ticked give 0x01 | 0x04 = 0x05. A
    // refused value returns false before the mask is put in the frame.
    bool composeWrite(EditorWrite &write) override
    {
        // Outside boards 26..29 the password is the one the operator types.
        if (!m_accessCode)
            write.frame().putSecret(write.dataStart() - 16, m_password->text(), 16);
        int mask = 0;
        if (!readTicked(write, m_heat, mask) || !readTicked(write, m_atmosphere, mask))
            return false;
        // Every ticked gas value is checked, so that each refused one is told.
        bool valid = true;
        // The read stands to the left of && so that it still runs after an earlier value was
        // refused; the other way round, the first refusal would skip the rest.
        for (const TickedValue &value : {m_density, m_co2, m_n2})
            valid = readTicked(write, value, mask) && valid;
        if (!valid)
            return false;
        write.putByte(5, mask);
        return true;
    }

    // True for a value that is not ticked, which leaves frame and mask alone; false only when a
    // ticked value is refused.
    static bool readTicked(EditorWrite &write, const TickedValue &value, int &mask)
    {
        if (!value.ticked())
            return true;
        if (!write.readFloat(value.edit, value.offset, value.low, value.high))
            return false;
        mask |= value.bit;
        return true;
    }

    const bool m_alternative;
    const bool m_accessCode;
    const Substance m_substance;
    // m_heat stays at its defaults unless the editor is the alternative one.
    TickedValue m_atmosphere, m_density, m_co2, m_n2, m_heat;
    QLineEdit *m_password;
};

constexpr int kComponents = 28;

// The position in this table is the line number i, which also gives the control ids, the reply
// offset and the write offset; reordering the names would put them beside the wrong values.
constexpr std::array<const char *, kComponents> kComponentNames = {
    "Метан (CH4)",          "Азот (N2)",           "Диокись углерода (CO2)", "Этан (C2H6)",
    "Пропан (C3H8)",        "Вода (H2O)",          "Сероводород (H2S)",      "Водород (H2)",
    "Моноксид углерода (CO)", "Кислород (O2)",     "и-бутан (iC4H10)",       "н-бутан (nC4H10)",
    "и-пентан (iC5H12)",    "н-пентан (nC5H12)",   "Гексан (C6H14)",         "Гептан (C7H16)",
    "Октан (C8H18)",        "Нонан (C9H20)",       "Декан (C10H22)",         "Гелий (He)",
    "Аргон (Ar)",           "Уд. Тсг высшая при 20°С", "Уд. Тсг высшая при 0°С", "Отн. плотность при 20°С",
    "Отн. плотность при 0°С", "Плотность при 20°С, кг/м3", "Плотность при 0°С, кг/м3", "Атм. давл., мм.рт.ст.",
};
constexpr int kAtmosphereLine = kComponents - 1;

class OperativeGasCompositionEditor : public ParamEditorDialog {
public:
    OperativeGasCompositionEditor(CChannel &channel, const DialogContext &context)
        : ParamEditorDialog(channel, context, false, Buttons::OkAndCancel)
    {
        setWindowTitle(operativeTitle(channel, "Состав газа"));
        auto *grid = new QGridLayout;
        constexpr int rows = kComponents / 2;
        for (int i = 0; i < kComponents; ++i) {
            m_boxes[i] = makeBox(kComponentBox + i, QString::fromUtf8(kComponentNames[i]));
            m_values[i] = makeEdit(kComponent + i);
            ShowFloatField(m_values[i], reply() + 4 + 4 * i, false);
            grid->addWidget(m_boxes[i], i % rows, 2 * (i / rows));
            grid->addWidget(m_values[i], i % rows, 2 * (i / rows) + 1);
        }
        body()->addLayout(grid);
    }

private:
    static constexpr int kValuesAt = 20;

    WriteHeader writeHeader() const override
    {
        return {.start = 0xBB,
                .length = 154,
                .function = 10,
                .runBound = false,
                .secret = WriteHeader::Secret::ShortPasswordAndCode,
                .address = channel().GetComputerNumber()};
    }

    bool composeWrite(EditorWrite &write) override
    {
        // An empty choice is turned away before the loop, which would otherwise fill all 28 slots
        // with -1.
        if (std::none_of(m_boxes.begin(), m_boxes.end(), [](QCheckBox *box) { return box->isChecked(); }))
            return ShowNoParamsChosen(this);
        for (int i = 0; i < kComponents; ++i) {
            const int offset = kValuesAt + 4 * i;
            if (!m_boxes[i]->isChecked()) {
                // Lies below both ranges accepted here, 0..100 and 630..800, so no typed value can
                // be mistaken for it.
                write.putFloat(offset, -1.0f);
                continue;
            }
            const bool atmosphere = i == kAtmosphereLine;
            if (!write.readFloat(m_values[i], offset, atmosphere ? 630 : 0, atmosphere ? 800 : 100))
                return false;
        }
        return true;
    }

    std::array<QCheckBox *, kComponents> m_boxes{};
    std::array<QLineEdit *, kComponents> m_values{};
};

} // namespace

QDialog *makeOperativeStaticParams(CChannel &channel, const DialogContext &context)
{
    return new OperativeStaticEditor(channel, context, false);
}

QDialog *makeOperativeStaticParamsAlt(CChannel &channel, const DialogContext &context)
{
    return new OperativeStaticEditor(channel, context, true);
}

QDialog *makeOperativeGasComposition(CChannel &channel, const DialogContext &context)
{
    return new OperativeGasCompositionEditor(channel, context);
}

} // namespace qm::scanner
