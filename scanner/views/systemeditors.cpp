/*
 * Builds the system-parameter dialogs of three protocol families from the reply the channel holds,
 * and turns the edited fields back into a write frame. A constructor reads its values at reply
 * offsets, and composeWrite puts them 16 bytes further on, so the two sides have to be changed
 * together. The first field that cannot be read ends composeWrite with false. The time-change
 * rules take another path: their dialog works directly on the reply frame, and composeWrite copies
 * them from there.
 */
#include "scanner/views/systemeditors.h"

#include "scanner/channel/channel.h"
#include "scanner/frames/fieldtext.h"
#include "scanner/views/editorframe.h"
#include "scanner/views/periodlist.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/timechange.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>
#include <vector>

namespace qm::scanner {

using namespace systemid;

namespace {

// The system block goes behind the password: reply offset plus 16.
constexpr int kToFrame = 16;

// Radio buttons in a captioned group, each standing for the byte it writes.
class ByteChoice {
public:
    explicit ByteChoice(const QString &caption) : m_group(new QGroupBox(caption)), m_row(new QHBoxLayout(m_group)) {}

    // The byte is stored beside its button, so captions can change freely. The order of calls
    // matters in one case: the first button added is the one byte() falls back to.
    void add(int id, const QString &caption, int value)
    {
        auto *button = new QRadioButton(caption);
        button->setObjectName(controlName(id));
        m_row->addWidget(button);
        m_buttons.emplace_back(button, value);
    }
    // In a fresh group a value that has no button leaves every button unchecked, and byte() then
    // answers with the first button's value.
    void check(int value)
    {
        for (const auto &[button, byte] : m_buttons)
            button->setChecked(byte == value);
    }
    int byte() const
    {
        for (const auto &[button, byte] : m_buttons)
            if (button->isChecked())
                return byte;
        // front() needs at least one earlier add(); on an empty list it is undefined behaviour.
        return m_buttons.front().second;
    }
    QGroupBox *group() const { return m_group; }

private:
    QGroupBox *m_group;
    QHBoxLayout *m_row;
    std::vector<std::pair<QRadioButton *, int>> m_buttons;
};

// The value is shown without a check; its range is applied in composeWrite, when readByte takes
// the text back.
QLineEdit *addByteEdit(ParamEditorDialog *editor, int id, const QString &caption, int value)
{
    QLineEdit *edit = editor->addEdit(id, caption);
    edit->setText(QString::number(value));
    return edit;
}

// Returns the list empty. The caller has to fill it before selecting a period, because the entries
// differ between devices.
QComboBox *addPeriodList(ParamEditorDialog *editor, const QString &caption)
{
    auto *list = new QComboBox;
    list->setObjectName(controlName(kPeriod));
    editor->form()->addRow(caption, list);
    return list;
}

// "Переход на летнее время..." and "...зимнее...": the rule dialog edits the
// reply's rule bytes, which the editor's next write sends.
void addTimeChangeButtons(ParamEditorDialog *editor, int summerOffset, int winterOffset, bool enabled)
{
    auto *row = new QHBoxLayout;
    const auto add = [editor, row, enabled](int id, const QString &caption, int offset, bool winter) {
        auto *button = new QPushButton(caption);
        button->setObjectName(controlName(id));
        // Inside a dialog a push button is auto-default, so Enter pressed in a field could open
        // the rule dialog instead of acting on the editor.
        button->setAutoDefault(false);
        button->setEnabled(enabled);
        // The frame is fetched at the click, not when the button is built. The captures are copies
        // because the locals of this function are gone by then, and the editor as context ends the
        // connection when it is destroyed.
        QObject::connect(button, &QPushButton::clicked, editor, [editor, offset, winter] {
            ShowTimeChangeDialog(editor, editor->channel().GetReplyFrame() + offset, winter);
        });
        row->addWidget(button);
    };
    add(kSummer, QStringLiteral("Переход на &летнее время..."), summerOffset, false);
    add(kWinter, QStringLiteral("Переход на &зимнее время..."), winterOffset, true);
    editor->body()->addLayout(row);
}

// Serves two device types. `quindle` adds the sleep byte at reply offset 35 and lengthens the
// frame by one; only then does m_sleep get buttons, so m_sleep.byte() must stay behind the same
// flag.
class TarvenixSystemEditor : public ParamEditorDialog {
public:
    TarvenixSystemEditor(CChannel &channel, const DialogContext &context, bool quindle)
        : ParamEditorDialog(channel, context, false), m_quindle(quindle),
          m_relay(QStringLiteral("&Релейная функция")), m_sleep(QStringLiteral("&Спящий режим"))
    {
        setWindowTitle(QStringLiteral("Tarvenix %1: системные параметры").arg(address()));
        addRelayChoice();
        m_cycle = addByteEdit(this, kCycle, QStringLiteral("Длительность &цикла, с"), reply()[5]);
        m_contractHour = addByteEdit(this, kContractHour, QStringLiteral("Контрактный &час"), reply()[6]);
        m_battery = addFloatEdit(kBattery, QStringLiteral("Нижн. предел &бат., В"), 7);
        m_ctsDelay = addFloatEdit(kCtsDelay, QStringLiteral("За&держка вкл. CTS, мс"), 11);
        // Keep these in offset order: composeWrite derives each target from the position in the
        // list, not from the offsets given here.
        m_limits = {
            addFloatEdit(kOpenLimit, QStringLiteral("Предел &откр. 2-го т/п"), 15),
            addFloatEdit(kCloseLimit, QStringLiteral("Предел &закр. 2-го т/п"), 19),
            addFloatEdit(kControlVolume,
                         quindle ? QStringLiteral("&Контр. объем, м3") : QStringLiteral("&Контрольный объем, м3"), 23),
            addFloatEdit(kSwitchTime, QStringLiteral("&Время перекл. т/п, с"), 27),
            addFloatEdit(kSwitchDelay, QStringLiteral("Задер&жка перекл. т/п, с"), 31),
        };
        if (quindle) {
            m_sleep.add(kSleepOn, QStringLiteral("Вкл."), 0);
            m_sleep.add(kSleepOff, QStringLiteral("Выкл."), 1);
            // Any non-zero byte counts as off, so a reply byte of 3 checks the second button and
            // goes back as 1.
            m_sleep.check(reply()[35] == 0 ? 0 : 1);
            body()->addWidget(m_sleep.group());
        }
    }

private:
    // A code the device reports beyond the three known ones is shown as it is and
    // goes back unchanged unless the operator picks another.
    void addRelayChoice()
    {
        m_relay.add(kRelayOff, QStringLiteral("Выкл."), 0);
        m_relay.add(kRelayDifferential, QStringLiteral("Перепады"), 1);
        m_relay.add(kRelayVolume, QStringLiteral("Объем"), 2);
        const int code = reply()[4];
        // The extra button has to exist before check(). For code 7 it is captioned "7" and byte()
        // returns 7; without it nothing would be checked and 0 would be sent.
        if (code > 2)
            m_relay.add(kRelayOther, QString::number(code), code);
        m_relay.check(code);
        body()->addWidget(m_relay.group());
    }

    WriteHeader writeHeader() const override
    {
        // The last float starts at 31 + 16 = 47 and ends at byte 50, so 51 bytes plus the two
        // checksum bytes give 53. The sleep byte at 51 makes it 54.
        return {.length = m_quindle ? 54 : 53, .function = 35, .runBound = false};
    }

    bool composeWrite(EditorWrite &write) override
    {
        write.putByte(4 + kToFrame, m_relay.byte());
        // The last two arguments are the accepted range. Evaluation stops at the first field that
        // fails, so the later ones are not read.
        if (!write.readByte(m_cycle, 5 + kToFrame, 1, 5) || !write.readByte(m_contractHour, 6 + kToFrame, 0, 23)
            || !write.readFloat(m_battery, 7 + kToFrame, 4, 10) || !write.readFloat(m_ctsDelay, 11 + kToFrame, 0, 1000))
            return false;
        int offset = 15;
        // Frame positions run 31, 35, 39, 43, 47, one four-byte float for each entry of m_limits.
        for (QLineEdit *limit : m_limits) {
            if (!write.readFloat(limit, offset + kToFrame, 0, 1000000))
                return false;
            offset += 4;
        }
        if (m_quindle)
            write.putByte(35 + kToFrame, m_sleep.byte());
        return true;
    }

    const bool m_quindle;
    ByteChoice m_relay, m_sleep;
    QLineEdit *m_cycle, *m_contractHour, *m_battery, *m_ctsDelay;
    std::vector<QLineEdit *> m_limits;
};

// A short frame with one period, one hour and two time-change rules; the rules have no fields
// here, only buttons.
class CosvariSystemEditor : public ParamEditorDialog {
public:
    CosvariSystemEditor(CChannel &channel, const DialogContext &context) : ParamEditorDialog(channel, context, false)
    {
        setWindowTitle(QStringLiteral("Cosvari %1: системные параметры").arg(address()));
        m_period = addPeriodList(this, QStringLiteral("&Период накопления оперативных данных, мин"));
        FillPeriodList(m_period);
        // Only the low four bits of byte 4 carry the period: 0x35 selects period code 5. The list
        // must already be filled.
        SelectPeriod(m_period, reply()[4] & 0x0F);
        m_contractHour = addByteEdit(this, kContractHour, QStringLiteral("Контрактный &час"), reply()[5]);
        addTimeChangeButtons(this, kSummerRule, kWinterRule, true);
    }

private:
    // A rule takes three bytes, summer at 6 to 8 and winter at 9 to 11. They adjoin, which lets
    // composeWrite copy both in one run of six.
    static constexpr int kSummerRule = 6;
    static constexpr int kWinterRule = 9;

    // The rules end at frame byte 27, so 28 bytes plus the two checksum bytes give 30.
    WriteHeader writeHeader() const override { return {.length = 30, .function = 35, .runBound = false}; }

    bool composeWrite(EditorWrite &write) override
    {
        write.putByte(20, GetSelectedPeriod(m_period));
        // Reply bytes 6 to 11 go to frame bytes 22 to 27. They are read at the moment of writing,
        // so changes made by the rule dialog are included.
        write.frame().putBytes(22, reply() + kSummerRule, 6);
        return write.readByte(m_contractHour, 21, 0, 23);
    }

    QComboBox *m_period;
    QLineEdit *m_contractHour;
};

constexpr int kObjectNameChars = 15;

// Where a Mirelda-protocol computer keeps its system fields, and the frame that
// sends them back.
struct MireldaSystemLayout {
    // Offsets in the reply, without the 16 bytes added for the frame.
    int summerRule, winterRule, objectName;
    int frameLength;
    bool hasObjectName;
};

// Delvane computers and firmware above 44 use the extended layout. A Delvane
// frame of 54 bytes ends inside the object name's place, so the name is not
// written to a Delvane computer and can never overwrite the checksum.
MireldaSystemLayout mireldaSystemLayout(const CChannel &channel)
{
    const int firmware = channel.settings().facts.firmware;
    const bool extended = channel.IsDelvane() || firmware > 44;
    // The extended layout gives each rule four bytes (24, 28, then the name at 32), the short one
    // three (23, 26, then 29).
    MireldaSystemLayout layout{.summerRule = extended ? 24 : 23,
                               .winterRule = extended ? 28 : 26,
                               .objectName = extended ? 32 : 29,
                               .frameLength = 53,
                               .hasObjectName = firmware >= 39 && !channel.IsDelvane()};
    // Delvane is tested first so that its firmware number cannot select a longer frame. For the
    // others the name decides the length: 32 + 16 + 16 + 2 = 66 from firmware 45, and 29 + 16 + 16
    // + 2 = 63 for 39 to 44.
    if (channel.IsDelvane())
        layout.frameLength = 54;
    else if (firmware >= 45)
        layout.frameLength = 66;
    else if (firmware >= 39)
        layout.frameLength = 63;
    return layout;
}

// Starts its write from a copy of the reply's block and replaces only the editable fields, so
// bytes that have no field here return as they were received.
class MireldaSystemEditor : public ParamEditorDialog {
public:
    MireldaSystemEditor(CChannel &channel, const DialogContext &context)
        : ParamEditorDialog(channel, context, channel.NeedsByteSwap()), m_layout(mireldaSystemLayout(channel))
    {
        setWindowTitle(QStringLiteral("Mirelda %1: системные параметры").arg(address()));
        const DeviceFacts &facts = channel.settings().facts;
        m_period = addPeriodList(this, QStringLiteral("Период &накопления, мин"));
        if (channel.IsEepromDevice())
            FillPeriodListShort(m_period);
        else
            FillPeriodList(m_period);
        // The whole byte is the period code here, without the four-bit mask of the Cosvari editor.
        SelectPeriod(m_period, reply()[4]);
        QLineEdit *cycle = addEdit(kCycle, QStringLiteral("Длительность &цикла, с"));
        // Pendrel-style computers flag a cycle of 1.5 s in b153, which the byte cannot hold.
        const bool halfSecondCycle = channel.settings().family.pendrel && facts.b153Bit04;
        cycle->setText(halfSecondCycle ? QStringLiteral("1.5") : QString::number(reply()[5]));
        // Display only. composeWrite does not read this field, so the text "1.5" never has to be
        // turned into a byte.
        setEditable(cycle, false);
        m_contractHour = addByteEdit(this, kContractHour, QStringLiteral("Контрактный &час"), reply()[6]);
        m_objectName = addEdit(kObjectName, QStringLiteral("Наименование объекта"));
        // Of the name's 16 bytes the editor reads at most 15 characters; the byte
        // after them is a blank.
        m_objectName->setMaxLength(kObjectNameChars);
        // A Delvane computer with firmware 39 or later shows its name too, although the field is
        // disabled and the name is not written.
        if (facts.firmware >= 39)
            m_objectName->setText(OemFieldToText(reply() + m_layout.objectName, 16));
        m_objectName->setEnabled(m_layout.hasObjectName);
        form()->labelForField(m_objectName)->setEnabled(m_layout.hasObjectName);
        // With the buttons disabled the rule bytes still go back through the block copy.
        addTimeChangeButtons(this, m_layout.summerRule, m_layout.winterRule, !channel.HasNoSummerWinter());
    }

private:
    WriteHeader writeHeader() const override
    {
        return {.length = m_layout.frameLength, .function = 35, .runBound = false};
    }

    // The reply's block goes back up to the checksum; the cycle length, which the
    // operator cannot change, goes back as the device sent it.
    bool composeWrite(EditorWrite &write) override
    {
        // This must come first, because the later calls overwrite parts of the block; run last, it
        // would restore the old values. With a 66-byte frame and data from byte 20 it copies 66 -
        // 2 - 20 = 44 bytes.
        write.copyReplyBlock(4, m_layout.frameLength - 2 - write.dataStart());
        write.putByte(20, GetSelectedPeriod(m_period));
        if (m_layout.hasObjectName && !write.readText(m_objectName, m_layout.objectName + kToFrame, 16))
            return false;
        // Reply offset 6 plus 16.
        return write.readByte(m_contractHour, 22, 0, 23);
    }

    const MireldaSystemLayout m_layout;
    QComboBox *m_period;
    QLineEdit *m_contractHour, *m_objectName;
};

} // namespace

// The false flag leaves out the sleep group and keeps the frame at 53 bytes.
QDialog *makeTarvenixSystemParams(CChannel &channel, const DialogContext &context)
{
    return new TarvenixSystemEditor(channel, context, false);
}

QDialog *makeQuindleSystemParams(CChannel &channel, const DialogContext &context)
{
    return new TarvenixSystemEditor(channel, context, true);
}

QDialog *makeCosvariSystemParams(CChannel &channel, const DialogContext &context)
{
    return new CosvariSystemEditor(channel, context);
}

// The layout is worked out from the channel inside the editor, so Delvane and the other computers
// share this one entry.
QDialog *makeMireldaSystemParams(CChannel &channel, const DialogContext &context)
{
    return new MireldaSystemEditor(channel, context);
}

} // namespace qm::scanner
