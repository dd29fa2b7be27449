#include "scanner/views/constants.h"

#include "scanner/channel/channel.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/fieldedits.h"
#include "scanner/views/reportlist.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <array>

namespace qm::scanner {

using namespace constantsid;

namespace {

// The reply from byte 5: a device byte, the flags, the three constants and another
// device byte. The frame carries the same block behind the run and the password,
// each field at its reply offset plus 16.
constexpr int kBlock = 5, kBlockSize = 15;
constexpr int kFlags = 6;
constexpr int kToFrame = 16;

// One measurement: its flag bit (clear: it works on its constant), its box, its
// constant and the constant's range.
struct Constant {
    int bit;
    int tickedId, valueId;
    const char16_t *box, *unit;
    int offset;
    double low, high;
};
// In the order the constants are read back.
constexpr std::array<Constant, 3> kConstants = {{
    {0x04, kDifferentialTicked, kDifferential, u"&Перепад", u"кгс/м2", 7, 0, 25000},
    {0x01, kPressureTicked, kPressure, u"&Давление", u"кгс/см2", 11, 0.01, 105},
    {0x02, kTemperatureTicked, kTemperature, u"&Температура", u"град. C", 15, -40, 100},
}};
// The order they stand in the dialog.
constexpr std::array<int, 3> kShownOrder = {1, 2, 0};

class MireldaConstants : public ParamEditorDialog {
public:
    MireldaConstants(CChannel &channel, const DialogContext &context)
        : ParamEditorDialog(channel, context, channel.NeedsByteSwap())
    {
        setWindowTitle(QStringLiteral("Mirelda %1, Run %2 : Константы").arg(address()).arg(run()));
        auto *boxes = new QGroupBox(QStringLiteral("Перевести на константы"));
        auto *boxColumn = new QVBoxLayout(boxes);
        auto *values = new QGroupBox(QStringLiteral("Значения констант"));
        auto *valueGrid = new QGridLayout(values);
        for (int index : kShownOrder) {
            const Constant &constant = kConstants[static_cast<std::size_t>(index)];
            auto *box = new QCheckBox(QString::fromUtf16(constant.box));
            box->setObjectName(controlName(constant.tickedId));
            box->setChecked(!(reply()[kFlags] & constant.bit));
            connect(box, &QCheckBox::toggled, this, [this] { UpdateConstantFields(); });
            boxColumn->addWidget(box);
            auto *edit = new QLineEdit;
            edit->setObjectName(controlName(constant.valueId));
            ShowFloatField(edit, reply() + constant.offset, swap());
            const int row = valueGrid->rowCount();
            valueGrid->addWidget(edit, row, 0);
            valueGrid->addWidget(new QLabel(QString::fromUtf16(constant.unit)), row, 1);
            m_ticked[static_cast<std::size_t>(index)] = box;
            m_values[static_cast<std::size_t>(index)] = edit;
        }
        auto *row = new QHBoxLayout;
        row->addWidget(boxes);
        row->addWidget(values);
        body()->addLayout(row);
        UpdateConstantFields();
    }

private:
    // A value field is enabled only while its box is ticked.
    void UpdateConstantFields()
    {
        for (std::size_t i = 0; i < kConstants.size(); ++i)
            m_values[i]->setEnabled(m_ticked[i]->isChecked());
    }

    WriteHeader writeHeader() const override { return {.start = 0xBB, .length = 38, .function = 9}; }

    // The block goes back as read; a constant whose box is not ticked keeps the
    // device's value whatever its disabled field holds.
    bool composeWrite(EditorWrite &write) override
    {
        write.copyReplyBlock(kBlock, kBlockSize);
        int flags = 0;
        for (std::size_t i = 0; i < kConstants.size(); ++i)
            if (!m_ticked[i]->isChecked())
                flags |= kConstants[i].bit;
        write.putByte(kFlags + kToFrame, flags);
        for (std::size_t i = 0; i < kConstants.size(); ++i) {
            const Constant &constant = kConstants[i];
            if (m_ticked[i]->isChecked()
                && !write.readFloat(m_values[i], constant.offset + kToFrame, constant.low, constant.high))
                return false;
        }
        return true;
    }

    std::array<QCheckBox *, 3> m_ticked{};
    std::array<QLineEdit *, 3> m_values{};
};

} // namespace

QDialog *makeMireldaConstants(CChannel &channel, const DialogContext &context)
{
    return new MireldaConstants(channel, context);
}

} // namespace qm::scanner
