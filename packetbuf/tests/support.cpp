#include "packetbuf/tests/support.h"

#include "common/captions.h"
#include "common/messages.h"
#include "emulators/callingin/records.h"
#include "emulators/standins/launcher.h"
#include "emulators/standins/standin.h"
#include "platform/process/process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <QtEndian>

namespace qm::packetbuf::test {

DrainSettings quickDrain()
{
    DrainSettings settings;
    settings.recordPause = 1ms;
    settings.emptyPoll = 10ms;
    settings.adapterPoll = 10ms;
    settings.sendTimeout = 5s;
    return settings;
}

QByteArray deviceRecord(char letter, std::uint32_t serial, int hoursLater)
{
    // Hours roll over into the date: 14 gives midnight at the start of 16 March.
    const QDateTime at = QDateTime(QDate(2023, 3, 15), QTime(10, 0)).addSecs(3600 * hoursLater);
    return *callingin::buildRecord(letter, at, {45, 26, 0, serial, 7});
}

QByteArray deviceMessage(std::uint32_t serial, const QByteArray &records, std::uint8_t line)
{
    // The fixed numbers match those in deviceRecord, so a message and its records agree when given
    // the same serial.
    return *DevicePacket::buildMessage({45, 26, line, serial, 7}, records);
}

winmsg::Message netMessage(const QByteArray &deviceMessage)
{
    winmsg::Message message;
    message.msg = WM_COPYDATA;
    message.dwData = NET_PACKET_TAG;
    message.data = deviceMessage;
    message.sent = true;
    return message;
}

winmsg::Message scanMessage(std::uint32_t hint, std::uint32_t key, const QByteArray &records)
{
    winmsg::Message message;
    message.msg = WM_COPYDATA;
    message.wParam = hint;
    message.dwData = SCAN_PACKET_TAG;
    // Four placeholder bytes go in front of the records and are then overwritten with the key, low
    // byte first: 0x01020304 becomes 04 03 02 01.
    message.data = QByteArray(4, '\0') + records;
    qToLittleEndian(key, message.data.data());
    message.sent = true;
    return message;
}

QList<DeadLetter> readDeadLetters(const QString &path)
{
    // The reason is matched greedily up to the last ": wParam=", so it may itself contain colons.
    // The data may be empty.
    static const QRegularExpression pattern(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.+): wParam=0x([0-9a-f]{8}) dwData=0x([0-9a-f]{8}) bytes=(\\d+) "
        "data=([0-9a-f]*)$"));
    QList<DeadLetter> letters;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return letters;
    QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting yields at least one piece even for an empty file, so there is a last one to
    // remove.
    lines.removeLast(); // empty, or a line still being written
    for (const QByteArray &bytes : lines) {
        const QString line = QString::fromUtf8(bytes);
        const QRegularExpressionMatch match = pattern.match(line);
        // A malformed line fails the test but is skipped, so the later lines are still parsed.
        // ASSERT_TRUE can't be used in a function that returns a value.
        EXPECT_TRUE(match.hasMatch()) << line.toStdString();
        if (!match.hasMatch())
            continue;
        DeadLetter letter{match.captured(1), match.captured(2).toUInt(nullptr, 16), match.captured(3).toUInt(nullptr, 16),
                          QByteArray::fromHex(match.captured(5).toLatin1())};
        EXPECT_EQ(letter.data.size(), match.captured(4).toInt());
        letters.append(letter);
    }
    return letters;
}

void BufferTest::SetUp()
{
    MessagesTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(programsDir()));
    qputenv("QUELMAR_PROGRAMS_DIR", QFile::encodeName(programsDir()));
}

void BufferTest::TearDown()
{
    buffer_.reset();
    for (const std::unique_ptr<QProcess> &kalmet : kalmets_) {
        kalmet->kill();
        kalmet->waitForFinished(5000);
    }
    kalmets_.clear();
    MessagesTest::TearDown();
}

QString BufferTest::programsDir() const
{
    return QDir(homeDir()).filePath(QStringLiteral("programs"));
}

QString BufferTest::ringPath(const RingLayout &layout) const
{
    return QDir(homeDir()).filePath(QString::fromLatin1(layout.fileName));
}

QByteArray BufferTest::fileBytes(const QString &path) const
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool BufferTest::allRecordsFree(const RingLayout &layout) const
{
    const qsizetype size = qsizetype(kRingRecords) * layout.recordSize;
    const QByteArray bytes = fileBytes(ringPath(layout));
    // A missing or short file counts as not free, and bytes after the last record are ignored.
    return bytes.size() >= size && bytes.left(size).count('\0') == size;
}

void BufferTest::startKalmet(const QStringList &more)
{
    auto kalmet = std::make_unique<QProcess>();
    kalmet->setProcessChannelMode(QProcess::ForwardedChannels);
    kalmet->start(standin::program(),
                  QStringList{QStringLiteral("--caption"), QString::fromUtf16(Caption::Adapter), QStringLiteral("--record"),
                              QDir(homeDir()).filePath(QStringLiteral("kalmet.txt"))} +
                      more);
    ASSERT_TRUE(kalmet->waitForStarted(5000));
    // Stored before the wait for the window, so that TearDown ends the process even if the window
    // never appears.
    kalmets_.push_back(std::move(kalmet));
    ASSERT_TRUE(pumpUntil([] { return winmsg::FindWindow({}, QString::fromUtf16(Caption::Adapter)) != 0; }));
}

void BufferTest::killKalmet()
{
    // Works by caption, so the QProcess stays in kalmets_ until TearDown.
    standin::endWindowOwners(QString::fromUtf16(Caption::Adapter));
}

QList<winmsg::Message> BufferTest::kalmetRecord() const
{
    return standin::readRecord(QDir(homeDir()).filePath(QStringLiteral("kalmet.txt")));
}

QList<winmsg::Message> BufferTest::kalmetPackets() const
{
    QList<winmsg::Message> packets = kalmetRecord();
    packets.removeIf([](const winmsg::Message &m) { return m.msg != WM_COPYDATA; });
    return packets;
}

PacketBuffer &BufferTest::makeBuffer(DrainSettings drain)
{
    // A second call constructs the new buffer before the old one is destroyed, and references
    // returned earlier then dangle.
    buffer_ = std::make_unique<PacketBuffer>(PacketBuffer::Options{homeDir(), drain, 10s});
    return *buffer_;
}

} // namespace qm::packetbuf::test
