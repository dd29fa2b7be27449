// The window "Trebusk" on a real display while the adapter answers that every
// table is busy: the streams that wait, and the calling-in ring full, with its
// device messages set aside; then the same window once the tables are free again.
// And the streams that wait told again after the packet buffer is killed.
#include "packetbuf/ringrecords.h"
#include "packetbuf/tests/support.h"
#include "packetbuf/ui/mainform.h"

#include "common/captions.h"
#include "common/messages.h"
#include "common/packetanswers.h"
#include "common/ringnotices.h"
#include "common/scanpacket.h"
#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QCursor>
#include <QThread>

namespace qm::packetbuf::test {
namespace {

class Screenshots : public BufferTest {
  protected:
    void SetUp() override
    {
        qm::test::application();
        QCursor::setPos(0, 0);
        BufferTest::SetUp();
        kalmet_ = std::make_unique<winmsg::Window>(QStringLiteral("TForm1"), QString::fromUtf16(Caption::Adapter));
        kalmet_->setHandler([this](const winmsg::Message &m) -> std::int32_t {
            if (m.msg != WM_COPYDATA)
                return kalmet_->defaultHandler(m);
            if (busy_) {
                ++busyAnswers_;
                return PACKET_TABLE_BUSY;
            }
            // Past its records in the ring, the device's set-aside hours are stored
            // slowly, so that the window is seen while it offers them.
            if (m.dwData == kSetAsideDevice && ++storedOfSetAsideDevice_ > kInRingOfSetAsideDevice)
                QThread::msleep(150);
            return PACKET_STORED;
        });
    }
    void TearDown() override
    {
        buffer_.reset();
        kalmet_.reset();
        BufferTest::TearDown();
    }

    // Held streams offered again every 80 ms at most.
    static DrainSettings quickHolds(std::chrono::milliseconds waitingNotice)
    {
        DrainSettings settings = quickDrain();
        settings.heldPause = 20ms;
        settings.heldPauseCap = 80ms;
        settings.waitingNotice = waitingNotice;
        return settings;
    }

    // A packet buffer started with its window watching it.
    PacketBuffer &startWatched(TFormMain &form, const DrainSettings &settings)
    {
        PacketBuffer &buffer = makeBuffer(settings);
        EXPECT_TRUE(buffer.FormCreate());
        form.watch(buffer);
        form.show();
        buffer.FormShow();
        return buffer;
    }

    static constexpr std::uint32_t kSetAsideDevice = 70001;
    static constexpr int kInRingOfSetAsideDevice = 333;

    std::unique_ptr<winmsg::Window> kalmet_;
    bool busy_ = true;
    int busyAnswers_ = 0;
    int storedOfSetAsideDevice_ = 0;
};

TEST_F(Screenshots, RingFullAndStreamsWaitingThenFreeAgain)
{
    TFormMain form;
    PacketBuffer &buffer = startWatched(form, quickHolds(200ms));

    // Three devices' hours fill the calling-in ring; a scanner page of a pipe waits too.
    const std::uint32_t devices[] = {512034, 512035, 70001};
    for (int m = 0; m < 1000; ++m) {
        const std::uint32_t serial = devices[m % 3];
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(serial, deviceRecord('r', serial, m / 3)))), 0);
    }
    ASSERT_EQ(buffer.StoreIncomingMessage(scanMessage(0, PacketKey{'d', 1, 5}.pack(), QByteArray(29, '\1'))), 0);
    for (int m = 0; m < 7; ++m)
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(70001, deviceRecord('r', 70001, 400 + m)))),
                  PACKET_SET_ASIDE);
    const auto says = [&](const QString &text) { return form.statusText().contains(text); };
    ASSERT_TRUE(pumpUntil([&] {
        return says(QStringLiteral("выч.5 т/п 1 (d)")) && says(QStringLiteral("прибор 70001 (r)")) &&
               says(QStringLiteral("прибор 512035 (r)")) && says(QStringLiteral("прибор 512034 (r)"));
    }));
    EXPECT_TRUE(says(QStringLiteral("buf_rtv.bin полон: сообщений отложено в buf_dead.txt: 7")));
    EXPECT_TRUE(says(QStringLiteral("Недоставленных пакетов: 7")));
    ASSERT_TRUE(pumpUntil([&] {
        return says(QStringLiteral("Отложенных пакетов ждут записи в БД: 7, отправятся после более ранних записей своих "
                                   "приборов из кольца"));
    }));
    form.showNormal();
    qm::test::expectScreenshot(&form, QStringLiteral("trebusk-ring-full"));

    busy_ = false;
    ASSERT_TRUE(pumpUntil([&] { return says(QStringLiteral("отправляются в адаптер")); }, 60s));
    qm::test::expectScreenshot(&form, QStringLiteral("trebusk-letters-offered"));
    ASSERT_TRUE(pumpUntil([&] { return allRecordsFree(kRtvRing) && allRecordsFree(kScnRing); }, 60s));
    ASSERT_TRUE(pumpUntil([&] { return says(QStringLiteral("Недоставленных пакетов: 0")); }));
    EXPECT_FALSE(says(QStringLiteral("Отложенных пакетов")));
    ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(70001, deviceRecord('r', 70001, 500)))), 0);
    ASSERT_TRUE(pumpUntil([&] { return !says(QStringLiteral("Ждут записи")); }));
    EXPECT_TRUE(says(QStringLiteral("дождались записи в БД: ")));
    EXPECT_TRUE(says(QStringLiteral("buf_rtv.bin снова принимает; пока был полон, не принято в него: 7")));
    qm::test::expectScreenshot(&form, QStringLiteral("trebusk-free-again"));
}

// A device's hours and a pipe's page wait for tables another program holds when the
// packet buffer is killed, a day into their wait. Started again, its window names
// both at once, though a stream is named only after an hour of waiting, and keeps
// naming them, with no word of their end, while the tables are held. A stream that
// waited before the kill but has no records left is not named. Once the tables are
// free, the window tells that both got through and names them no more.
TEST_F(Screenshots, StreamsWaitingAfterRestartAreToldAtOnceAndTheirEndOnlyOnceStored)
{
    const DrainSettings settings = quickHolds(1h);
    const QString rtv = QString::fromLatin1(kRtvRing.fileName);
    const QString scn = QString::fromLatin1(kScnRing.fileName);
    const Stream hours = deviceStream(512034, 'r');
    const Stream page = PacketKey{'d', 1, 5}.pack();
    RingNotices notices(homeDir());
    {
        PacketBuffer &buffer = makeBuffer(settings);
        ASSERT_TRUE(buffer.FormCreate());
        buffer.FormShow();
        ASSERT_EQ(buffer.StoreIncomingMessage(netMessage(deviceMessage(512034, deviceRecord('r', 512034)))), 0);
        ASSERT_EQ(buffer.StoreIncomingMessage(scanMessage(0, page, QByteArray(29, '\1'))), 0);
        ASSERT_TRUE(pumpUntil([&] {
            return notices.waitingSince(rtv).contains(hours) && notices.waitingSince(scn).contains(page);
        }));
    }
    // Killed: nothing is noted at the end. As if that came a day into their wait:
    buffer_.reset();
    const QDateTime dayBefore = notices.waitingSince(rtv).value(hours).addDays(-1);
    ASSERT_TRUE(notices.keepWaiting(rtv, hours, dayBefore));
    ASSERT_TRUE(notices.keepWaiting(scn, page, dayBefore));
    ASSERT_TRUE(notices.keepWaiting(rtv, deviceStream(512035, 'r'), dayBefore));

    TFormMain form;
    startWatched(form, settings);
    const auto says = [&](const QString &text) { return form.statusText().contains(text); };
    ASSERT_TRUE(pumpUntil([&] {
        return says(QStringLiteral("Ждут записи в БД дольше минуты: прибор 512034 (r), выч.5 т/п 1 (d)"));
    }));
    EXPECT_FALSE(says(QStringLiteral("512035")));
    EXPECT_EQ(notices.waitingSince(rtv), (QHash<Stream, QDateTime>{{hours, dayBefore}}));
    const int busyBefore = busyAnswers_;
    ASSERT_TRUE(pumpUntil([&] { return busyAnswers_ >= busyBefore + 6; }));
    EXPECT_TRUE(says(QStringLiteral("Ждут записи в БД дольше минуты: прибор 512034 (r), выч.5 т/п 1 (d)")));
    EXPECT_FALSE(says(QStringLiteral("дождались")));
    EXPECT_EQ(notices.waitingSince(scn), (QHash<Stream, QDateTime>{{page, dayBefore}}));
    form.showNormal();
    qm::test::expectScreenshot(&form, QStringLiteral("trebusk-waiting-after-restart"));

    busy_ = false;
    ASSERT_TRUE(pumpUntil([&] { return !says(QStringLiteral("Ждут записи")); }));
    EXPECT_TRUE(says(QStringLiteral("512034 (r)")) && says(QStringLiteral("выч.5 т/п 1 (d)")) &&
                says(QStringLiteral("дождались записи в БД: ")));
    EXPECT_TRUE(notices.waitingSince(rtv).isEmpty());
    EXPECT_TRUE(notices.waitingSince(scn).isEmpty());
}

} // namespace
} // namespace qm::packetbuf::test
