#include "scanner/views/mireldastatic.h"

#include "dialogharness.h"
#include "platform/codepage/codepage.h"
#include "scanner/views/reportlist.h"
#include "scanner/views/staticfields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <memory>

namespace qm::scanner {
namespace {

using namespace staticid;
using testing::DialogDriver;
using testing::floatBytes;
using testing::StandInChannel;

using Factory = QDialog *(*)(CChannel &, const DialogContext &);

const QString kRangeCh4 = QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 55.000000 до 75.000000");

// A static reply of computer 5, run 2 (with device flags above the run), its run
// name at `nameAt`; the floats in the computer's byte order.
class Reply {
public:
    Reply(int length, int nameAt, bool swap) : m_bytes(length, '\0'), m_swap(swap)
    {
        m_bytes[0] = 0x55;
        m_bytes[1] = 5;
        m_bytes[2] = static_cast<char>(length);
        m_bytes[3] = static_cast<char>(0x83);
        m_bytes[4] = 0x12;
        put(nameAt, codepage::toCp866(QString::fromUtf8("Нитка 2")) + QByteArray(9, ' '));
    }
    Reply &f(int offset, float value) { return put(offset, floatBytes(value, m_swap)); }
    Reply &put(int offset, const QByteArray &bytes)
    {
        m_bytes.replace(offset, bytes.size(), bytes);
        return *this;
    }
    Reply &byte(int offset, int value) { return put(offset, QByteArray(1, static_cast<char>(value))); }
    const QByteArray &bytes() const { return m_bytes; }
    bool swap() const { return m_swap; }

private:
    QByteArray m_bytes;
    bool m_swap;
};

// The fields every layout below firmware 45 has, `shift` bytes on (Delvane 1).
Reply below45Reply(int length, bool swap, int shift)
{
    Reply reply(length, 5 + shift, swap);
    reply.f(21 + shift, 0.68f).f(25 + shift, 1.5f).f(29 + shift, 0.9f).f(33 + shift, 300.0f).f(37 + shift, 150.5f);
    reply.f(41 + shift, 750.0f).f(45 + shift, 20.0f).f(57 + shift, 0.1f).f(69 + shift, 600.0f).byte(73 + shift, 1);
    return reply;
}

Reply basicReply(bool swap, int shift = 0)
{
    Reply reply = below45Reply(80, swap, shift);
    reply.f(49 + shift, 0.0000166f).f(53 + shift, 0.0000112f).f(65 + shift, 8000.0f);
    const int stamp = 74 + 2 * shift;
    reply.put(stamp, QByteArray("\x03\x34\x18\x0A\x05\x09", 6)); // day 20 in the low five bits
    return reply;
}

// Steel coefficients 15.6, 8.3, 6.5 (orifice) and 11.1, 7.7, 3.4 (pipe).
void putSteel(Reply &reply, int orificeAt)
{
    const float values[6] = {15.6e-6f, 8.3e-9f, 6.5e-12f, 11.1e-6f, 7.7e-9f, 3.4e-12f};
    for (int i = 0; i < 6; ++i)
        reply.f(orificeAt + 4 * i, values[i]);
}

// CH4 first, every 4 bytes.
void putComposition(Reply &reply, int at)
{
    const float values[6] = {90.0f, 3.0f, 1.0f, 0.5f, 0.1f, 0.2f};
    for (int i = 0; i < 6; ++i)
        reply.f(at + 4 * i, values[i]);
}

// The head of a write request up to the password: start byte, address 5, length,
// code 3, run 2, `extra` (the zero byte), the 16 bytes of the password "7301".
QByteArray head(int start, int length, const QByteArray &extra = {})
{
    QByteArray bytes;
    bytes.append(static_cast<char>(start)).append(5).append(static_cast<char>(length)).append(3).append(2);
    return bytes + extra + QByteArray("7301") + QByteArray(12, ' ');
}

// The frame the editor should write: the head, the reply's block behind it, the
// rest up to the CRC zero.
QByteArray frameOf(const QByteArray &frameHead, const Reply &reply, int blockAt, int block, int length)
{
    QByteArray frame = frameHead + reply.bytes().mid(blockAt, block);
    frame.resize(length - 2, '\0');
    return frame;
}

void putFloat(QByteArray &frame, int offset, float value, bool swap)
{
    frame.replace(offset, 4, floatBytes(value, swap));
}

class MireldaStatic : public ::testing::Test {
protected:
    void open(const QString &keys, const Reply &reply, Factory make, const QString &groups = {})
    {
        editor.reset(); // one driver at a time: each answers the boxes while it lives
        const QString password = keys.contains(QLatin1String("password=")) ? QString() : QStringLiteral("password=7301\n");
        // A Mirelda unless the keys name another type (a section without one is a Tarvenix's).
        const QString type = keys.contains(QLatin1String("type=")) ? QString() : QStringLiteral("type=MIRELDA\n");
        computer = std::make_unique<StandInChannel>(type + password + QStringLiteral("press2=IZB\n") + keys, 5, groups);
        computer->setRequest('s', 2);
        computer->setReply(reply.bytes());
        editor = std::make_unique<DialogDriver>(make(computer->channel(), computer->context()));
    }
    QString caption(int id) const
    {
        const QLineEdit *field = editor->edit(id);
        for (const QLabel *label : editor->dialog()->findChildren<QLabel *>())
            if (label->buddy() == field)
                return label->text();
        return {};
    }
    bool hidden(int id) const { return editor->dialog()->findChild<QWidget *>(controlName(id))->isHidden(); }
    QByteArray written(int length) const { return computer->sendFrame(length).left(length - 2); }

    std::unique_ptr<StandInChannel> computer;
    std::unique_ptr<DialogDriver> editor;
};

// Most significant byte first (swap absent): the gas quality and the gauge
// atmospheric pressure over the copied block; the title, the stamp, the values.
TEST_F(MireldaStatic, BasicGasRunWritesOverTheCopiedBlock)
{
    const Reply reply = basicReply(true);
    open(QStringLiteral("nVersPO=30\ncompress=1"), reply, makeMireldaStaticParams);
    EXPECT_EQ(editor->dialog()->windowTitle(), QString::fromUtf8("Mirelda 5, Run 2 : статические параметры"));
    EXPECT_EQ(editor->dialog()->findChild<QLabel *>(QStringLiteral("replyStamp"))->text(),
              QString::fromUtf8("Дата: 20.03.24     Время: 10:05:09"));
    EXPECT_EQ(editor->text(kRunName), QString::fromUtf8("Нитка 2"));
    EXPECT_EQ(editor->text(kOrificeExpansion), QLatin1String("0.00001660"));
    EXPECT_TRUE(editor->edit(kPipeDiameter)->isReadOnly());
    EXPECT_EQ(editor->dialog()->findChild<QLineEdit *>(controlName(kHeat)), nullptr);

    editor->type(kDensity, QStringLiteral("0.7"));
    editor->type(kCo2, QStringLiteral("12.5"));
    editor->type(kN2, QStringLiteral("1.25"));
    editor->type(kAtmosphere, QStringLiteral("740"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();

    QByteArray frame = frameOf(head(0xAA, 92), reply, 5, 69, 92);
    putFloat(frame, 57, 740.0f, true);
    putFloat(frame, 37, 0.7f, true);
    putFloat(frame, 41, 12.5f, true);
    putFloat(frame, 45, 1.25f, true);
    EXPECT_EQ(written(92).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Without [groups] stat the locked construction fields go back as the device sent
// them, unchecked, from the copied block: the name padded with zeros stays so, and
// a pipe of 2000 mm and a threshold of 20000 do not block the write.
TEST_F(MireldaStatic, LockedFieldsGoBackAsTheDeviceSentThem)
{
    Reply reply = basicReply(true);
    reply.put(5, codepage::toCp866(QString::fromUtf8("Нитка 2")) + QByteArray(9, '\0'));
    reply.f(33, 2000.0f).f(65, 20000.0f);
    open(QStringLiteral("nVersPO=30\ncompress=1"), reply, makeMireldaStaticParams);
    editor->type(kDensity, QStringLiteral("0.7"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(head(0xAA, 92), reply, 5, 69, 92);
    putFloat(frame, 37, 0.7f, true);
    EXPECT_EQ(written(92).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// With [qorN] compress 0 the gas limits are 0.55..1.1, 0..10, 0..16.
TEST_F(MireldaStatic, BasicGasLimitsFollowCompress)
{
    open(QStringLiteral("nVersPO=30"), basicReply(true), makeMireldaStaticParams);
    editor->type(kCo2, QStringLiteral("12.5"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes().value(0), QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 0.000000 до 10.000000"));
}

// Delvane: 0xBB, a zero byte after the run, the block one byte later and one byte
// longer; little-endian; with [groups] stat the construction and tapping change.
TEST_F(MireldaStatic, DelvaneBasicFrame)
{
    const Reply reply = basicReply(false, 1);
    open(QStringLiteral("type=DELVANE\nnVersPO=30\nswap=1\ncompress=1"), reply, makeMireldaStaticParams,
         QStringLiteral("stat=1"));
    EXPECT_EQ(editor->text(kPipeDiameter), QLatin1String("300.000"));
    EXPECT_EQ(editor->dialog()->findChild<QLabel *>(QStringLiteral("replyStamp"))->text(),
              QString::fromUtf8("Дата: 20.03.24     Время: 10:05:09"));
    editor->type(kPipeDiameter, QStringLiteral("400"));
    editor->dialog()->findChild<QRadioButton *>(controlName(kCorner))->setChecked(true);
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();

    QByteArray frame = frameOf(head(0xBB, 94, QByteArray(1, '\0')), reply, 6, 70, 94);
    putFloat(frame, 50, 400.0f, false);
    frame[90] = 0;
    EXPECT_EQ(written(94).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// A counter run writes only the gas quality: the construction goes back as read,
// even a value its range would refuse.
TEST_F(MireldaStatic, CounterRunKeepsTheConstruction)
{
    const Reply reply = basicReply(true);
    open(QStringLiteral("nVersPO=30\ncompress=1\ncount2=1"), reply, makeMireldaStaticParams, QStringLiteral("stat=1"));
    for (int id : {kOrificeDiameter, kCutoff, kRoughness, kThreshold, kOrificeExpansion})
        EXPECT_TRUE(hidden(id)) << id;
    editor->type(kPipeDiameter, QStringLiteral("5"));
    editor->type(kDensity, QStringLiteral("0.8"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(head(0xAA, 92), reply, 5, 69, 92);
    putFloat(frame, 37, 0.8f, true);
    EXPECT_EQ(written(92).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Labels of averaging-tube runs per layout, and of the equivalent roughness.
TEST_F(MireldaStatic, AveragingTubeAndGost2005Labels)
{
    const struct {
        Factory make;
        const char *roughness;
    } cases[] = {{makeMireldaStaticParams, "Мин.ч.Рейнольдса"},
                 {makeMireldaStaticParamsBlend, "Мин.чис.Рейнольдса"},
                 {makeMireldaStaticParamsKtr3, "Мин.число Рейнольдса"},
                 {makeMireldaStaticParamsKtr3Blend, "Миним.доп.число Рейнольдса"}};
    for (const auto &c : cases) {
        open(QStringLiteral("nVersPO=30\nONT2=1"), basicReply(true), c.make);
        EXPECT_EQ(caption(kOrificeDiameter), QString::fromUtf8("Калибр.коэфф.ОНТ"));
        EXPECT_EQ(caption(kRoughness), QString::fromUtf8(c.roughness));
    }
    open(QStringLiteral("nVersPO=30\nONT2=1"), basicReply(true), makeMireldaStaticParams);
    EXPECT_EQ(caption(kOrificeExpansion), QString::fromUtf8("Константа КТР ОНТ"));
    open(QStringLiteral("type=PENDREL\nnVersPO=30\ngost2005=1"), basicReply(true), makeMireldaStaticParams);
    EXPECT_EQ(caption(kRoughness), QString::fromUtf8("Эквивал. шероховат.,мм"));
}

// The heat of combustion shows for firmware 27 on boards 19 and 22, read-only.
TEST_F(MireldaStatic, HeatOfCombustionOnItsBoards)
{
    open(QStringLiteral("nVersPO=27\nnPlat=19"), basicReply(true), makeMireldaStaticParams);
    const auto *heat = editor->dialog()->findChild<QLineEdit *>(controlName(kHeat));
    ASSERT_NE(heat, nullptr);
    EXPECT_EQ(heat->text(), QLatin1String("8000.00"));
    EXPECT_TRUE(heat->isReadOnly());
}

Reply blendReply(int shift = 0)
{
    Reply reply = below45Reply(130, true, shift);
    reply.f(49 + shift, 0.0000166f).f(53 + shift, 0.0000112f);
    putComposition(reply, 98 + shift);
    reply.put(122, QByteArray("\x03\x14\x18\x0A\x05\x09", 6));
    return reply;
}

// Methane is the remainder; its range holds on write (95 is refused), and a
// composition inside it goes out whole.
TEST_F(MireldaStatic, BlendMethaneIsTheRemainder)
{
    const Reply reply = blendReply();
    open(QStringLiteral("nVersPO=30\ngas_blend=1"), reply, makeMireldaStaticParamsBlend);
    EXPECT_EQ(editor->text(kCh4), QLatin1String("92.800"));
    EXPECT_TRUE(editor->edit(kCh4)->isReadOnly());
    EXPECT_EQ(editor->dialog()->findChild<QLineEdit *>(controlName(kDensity)), nullptr);

    for (int id : {kC2h6, kC3h8, kC4h10, kC5h12, kH2s})
        editor->type(id, QStringLiteral("0"));
    editor->type(kCo2, QStringLiteral("2"));
    editor->type(kN2, QStringLiteral("3"));
    EXPECT_EQ(editor->text(kCh4), QLatin1String("95.000"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes().value(0), kRangeCh4);

    editor->type(kN2, QStringLiteral("25"));
    editor->type(kCo2, QStringLiteral("5"));
    editor->type(kC2h6, QStringLiteral("2"));
    editor->type(kC3h8, QStringLiteral("x"));
    EXPECT_EQ(editor->text(kCh4), QLatin1String("68.000")); // a text that is no number counts 0
    editor->type(kC3h8, QStringLiteral("1"));
    EXPECT_EQ(editor->text(kCh4), QLatin1String("67.000"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();

    QByteArray frame = frameOf(head(0xAA, 140), reply, 5, 117, 140);
    putFloat(frame, 41, 5.0f, true);
    putFloat(frame, 45, 25.0f, true);
    const float composition[6] = {67.0f, 2.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 6; ++i)
        putFloat(frame, 114 + 4 * i, composition[i], true);
    EXPECT_EQ(written(140).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

Reply ktr3Reply(int length, int shift, bool blend)
{
    Reply reply = below45Reply(length, true, shift);
    putSteel(reply, 74 + shift);
    if (blend)
        putComposition(reply, 98 + shift);
    return reply;
}

// Steel coefficients show scaled and read-only and their lists stay disabled even
// with [groups] stat: the device does not take them back.
TEST_F(MireldaStatic, SteelCoefficientsAreShownOnly)
{
    open(QStringLiteral("nVersPO=30"), ktr3Reply(110, 0, false), makeMireldaStaticParamsKtr3, QStringLiteral("stat=1"));
    const QStringList shown = {editor->text(kOrificeA0), editor->text(kOrificeA1), editor->text(kOrificeA2),
                               editor->text(kPipeA0),    editor->text(kPipeA1),    editor->text(kPipeA2)};
    EXPECT_EQ(shown, QStringList({"15.600", "8.3000", "6.5000", "11.100", "7.7000", "3.4000"}));
    for (int id : {kOrificeA0, kOrificeA1, kOrificeA2, kPipeA0, kPipeA1, kPipeA2})
        EXPECT_TRUE(editor->edit(id)->isReadOnly()) << id;
    for (int id : {kOrificeGrades, kPipeGrades}) {
        const auto *list = editor->dialog()->findChild<QComboBox *>(controlName(id));
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->count(), 25);
        EXPECT_EQ(list->currentIndex(), -1);
    }
    EXPECT_FALSE(editor->edit(kPipeDiameter)->isReadOnly());
}

// A manual-condensate run: its labels, no N2, the density within 600..900.
TEST_F(MireldaStatic, ManualCondensateDensity)
{
    const Reply reply = ktr3Reply(110, 0, false);
    open(QStringLiteral("nVersPO=30\nsubstance2=condensat-hand"), reply, makeMireldaStaticParamsKtr3);
    EXPECT_EQ(caption(kDensity), QString::fromUtf8("&Плотность конд, кг/м3"));
    EXPECT_EQ(caption(kCo2), QString::fromUtf8("Вязк&ость конд, кгс*с/м2"));
    EXPECT_TRUE(editor->edit(kCo2)->isReadOnly());
    EXPECT_FALSE(editor->edit(kDensity)->isReadOnly());
    EXPECT_TRUE(hidden(kN2));

    editor->type(kDensity, QStringLiteral("0.7"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes().value(0),
              QString::fromUtf8("Ошибка диапазона: Допустимый диапазон от 600.000000 до 900.000000"));
    editor->type(kDensity, QStringLiteral("750"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(head(0xAA, 116), reply, 5, 93, 116);
    putFloat(frame, 37, 750.0f, true);
    EXPECT_EQ(written(116).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Firmware 37 with NeedRpassw: the 12-character password and the access code;
// Delvane: the zero byte and a frame one byte longer; gost2005 writes density,
// CO2 and N2 only.
TEST_F(MireldaStatic, Ktr3BlendShortPasswordOnDelvane)
{
    Reply reply = ktr3Reply(135, 1, true);
    reply.put(124, QByteArray("\x03\x14\x18\x0A\x05\x09", 6));
    open(QStringLiteral("type=DELVANE\nnVersPO=37\nNeedRpassw=1\ngost2005=1\nKod=4321\npassword=ABCDEFGHIJKLMN"),
         reply, makeMireldaStaticParamsKtr3Blend);
    EXPECT_EQ(editor->dialog()->findChild<QLabel *>(QStringLiteral("replyStamp"))->text(),
              QString::fromUtf8("Дата: 20.03.24     Время: 10:05:09"));
    EXPECT_EQ(editor->text(kCh4), QLatin1String("90.000"));
    EXPECT_TRUE(editor->edit(kCh4)->isReadOnly());
    editor->type(kDensity, QStringLiteral("0.72"));
    editor->type(kN2, QStringLiteral("30"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();

    QByteArray frameHead("\xAA\x05\x8D\x03\x02\x00", 6);
    frameHead += QByteArray("ABCDEFGHIJKL4321");
    QByteArray frame = frameOf(frameHead, reply, 6, 117, 141);
    putFloat(frame, 38, 0.72f, true);
    putFloat(frame, 46, 30.0f, true);
    EXPECT_EQ(written(141).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

Reply v45Reply(int length)
{
    Reply reply(length, 6, true);
    reply.f(22, 0.68f).f(26, 1.5f).f(30, 0.9f).f(34, 300.0f).f(38, 150.5f).f(42, 750.0f).f(46, 20.0f);
    reply.f(58, 0.1f).f(70, 600.0f).byte(74, 1);
    if (length < 132)
        return reply; // a short reply: what it carries beyond is not settled
    putSteel(reply, 76);
    reply.f(100, 0.25f).f(104, 2.0f);
    putComposition(reply, 108);
    return reply;
}

// Firmware 45 on with gas_blend: methane is typed and checked; byte 5 is zero,
// the block of 125 bytes goes from reply 6 to frame 22, the byte before the CRC
// stays zero.
TEST_F(MireldaStatic, V45BlendFrame)
{
    Reply reply = v45Reply(140);
    reply.put(132, QByteArray("\x18\x03\x14\x0A\x05\x09", 6));
    open(QStringLiteral("nVersPO=45\ngas_blend=1"), reply, makeMireldaStaticParamsV45);
    EXPECT_EQ(editor->dialog()->findChild<QLabel *>(QStringLiteral("replyStamp"))->text(),
              QString::fromUtf8("Дата: 20.03.24     Время: 10:05:09"));
    EXPECT_EQ(editor->text(kEdgeRadius), QLatin1String("0.2500"));
    editor->type(kCh4, QStringLiteral("80"));
    editor->pressWrite();
    EXPECT_FALSE(editor->result());
    EXPECT_EQ(editor->boxes().value(0), kRangeCh4);

    editor->type(kCh4, QStringLiteral("70"));
    editor->type(kInterval, QStringLiteral("4"));
    editor->pressWrite();
    ASSERT_EQ(editor->result(), QDialog::Accepted) << editor->boxes().join('\n').toStdString();
    QByteArray frame = frameOf(head(0xAA, 150, QByteArray(1, '\0')), reply, 6, 125, 150);
    putFloat(frame, 120, 4.0f, true);
    putFloat(frame, 124, 70.0f, true);
    putFloat(frame, 144, 0.2f, true); // H2S, read back whole: its last byte is the one behind the block
    EXPECT_EQ(written(150).toHex(' ').toStdString(), frame.toHex(' ').toStdString());
}

// Without gas_blend the composition is hidden; a reply under 101 bytes carries its
// stamp at 76.
TEST_F(MireldaStatic, V45ShortReplyStampAndNoComposition)
{
    Reply reply = v45Reply(100);
    reply.put(76, QByteArray("\x18\x03\x14\x0A\x05\x09", 6));
    open(QStringLiteral("nVersPO=45"), reply, makeMireldaStaticParamsV45);
    EXPECT_EQ(editor->dialog()->findChild<QLabel *>(QStringLiteral("replyStamp"))->text(),
              QString::fromUtf8("Дата: 20.03.24     Время: 10:05:09"));
    EXPECT_EQ(editor->dialog()->findChild<QLineEdit *>(controlName(kCh4)), nullptr);
}

} // namespace
} // namespace qm::scanner
