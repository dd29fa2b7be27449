#pragma once

#include "common/devicepacket.h"
#include "common/netrecord.h"
#include "packetbuf/packetbuffer.h"
#include "platform/winmsg/tests/support.h"

#include <QDateTime>
#include <QProcess>
#include <QStringList>

#include <memory>
#include <vector>

// What the packet buffer's tests share: a home and a programs folder of their
// own, a stand-in "KALMET" that records every packet it is given, and device
// messages with records of the calling-in emulator.
namespace qm::packetbuf::test {

using namespace std::chrono_literals;
using winmsg::test::pumpUntil;

// Settings that keep the drain threads quick: 1 ms after each record.
DrainSettings quickDrain();

// A record of this kind from a device of this serial, stamped `hoursLater`
// hours after a fixed hour.
QByteArray deviceRecord(char letter, std::uint32_t serial, int hoursLater = 0);
// A device message of this serial with these records.
QByteArray deviceMessage(std::uint32_t serial, const QByteArray &records, std::uint8_t line = 0);
// The WM_COPYDATA that the network server hands the packet buffer.
winmsg::Message netMessage(const QByteArray &deviceMessage);
winmsg::Message scanMessage(std::uint32_t hint, std::uint32_t key, const QByteArray &records);

// The lines of the dead-letter file, parsed.
struct DeadLetter {
    QString why;
    std::uint32_t wParam = 0;
    std::uint32_t dwData = 0;
    QByteArray data;
};
QList<DeadLetter> readDeadLetters(const QString &path);

class BufferTest : public winmsg::test::MessagesTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    QString programsDir() const;
    QString ringPath(const RingLayout &layout) const;
    QByteArray fileBytes(const QString &path) const;
    // Whether every record of the ring file is free (all zeros).
    bool allRecordsFree(const RingLayout &layout) const;

    // The stand-in adapter with these further arguments (--result, --crash-at);
    // returns once its window is there.
    void startKalmet(const QStringList &more = {});
    // Ends the stand-in adapter at once, as if it had died.
    void killKalmet();
    // Every message the stand-ins "KALMET" of this test received, in order.
    QList<winmsg::Message> kalmetRecord() const;
    // The WM_COPYDATA packets among them.
    QList<winmsg::Message> kalmetPackets() const;

    // A packet buffer in this process, with quick drains; not started.
    PacketBuffer &makeBuffer(DrainSettings drain = quickDrain());

    std::unique_ptr<PacketBuffer> buffer_;

  private:
    std::vector<std::unique_ptr<QProcess>> kalmets_;
};

} // namespace qm::packetbuf::test
