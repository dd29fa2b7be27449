/*
 * Derives a file path from a raw packet and stores the packet there behind an eight-byte header.
 * The writer gets its name from the path function, so both work from the same bytes and the same
 * `now`. Nothing checks the packet's length first, so the helpers that read bytes out of it have
 * to cope with short data.
 */
#include "adapter/intake/rawlog.h"

#include "adapter/declarations/log.h"
#include "common/timecodes.h"
#include "platform/posix/workfile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace qm::adapter {

namespace {

constexpr int kRunAt = 0;
constexpr int kLetterAt = 4;
constexpr int kTimeAt = 6;
constexpr int kTimeBytes = 3;

std::uint8_t byteAt(QByteArrayView data, int offset)
{
    // An empty packet therefore gets run 0 and letter byte 0, which letterText() writes as "00".
    return offset < data.size() ? static_cast<std::uint8_t>(data[offset]) : 0;
}

// Bytes from the network name a file: nothing but a letter or a digit goes as it is.
QString letterText(std::uint8_t letter)
{
    if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z') || (letter >= '0' && letter <= '9'))
        return QString(QChar::fromLatin1(char(letter)));
    // A '/' (0x2F) becomes "2F", so a letter byte cannot add a folder level to the path.
    return QStringLiteral("%1").arg(letter, 2, 16, QLatin1Char('0')).toUpper();
}

QDateTime recordTimeOr(QByteArrayView data, const QDateTime &now)
{
    // The three time bytes at offset 6 need a packet of at least 9 bytes; sliced() must not reach
    // past the end.
    if (data.size() < kTimeAt + kTimeBytes)
        return now;
    return DeviceMinutes::decode(data.sliced(kTimeAt, kTimeBytes).toByteArray()).value_or(now);
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString rawPacketLogPath(const QString &home, std::uint32_t serial, QByteArrayView data, const QDateTime &now)
{
    // The folder follows `now` even when the name carries the record's own date: a record of 31
    // January that comes on 2 February lies in InitLog_02.02.
    const QString folder =
        QStringLiteral("InitLog_%1.%2").arg(twoDigits(now.date().day()), twoDigits(now.date().month()));
    const std::uint8_t letter = byteAt(data, kLetterAt);
    const QString head = QStringLiteral("%1 %2 %3 ").arg(serial).arg(byteAt(data, kRunAt)).arg(letterText(letter));
    QString stamp;
    if (letter == 'd' || letter == 'r') {
        const QDateTime time = recordTimeOr(data, now);
        stamp = QStringLiteral("%1%2%3 %4")
                    .arg(twoDigits(time.date().day()), twoDigits(time.date().month()))
                    .arg(time.date().year(), 4, 10, QLatin1Char('0'))
                    .arg(twoDigits(time.time().hour()));
    } else {
        const QTime time = now.time();
        stamp = twoDigits(time.hour()) + twoDigits(time.minute()) + twoDigits(time.second());
    }
    return QDir(home).filePath(folder + QLatin1Char('/') + head + stamp + QStringLiteral(".log"));
}

bool writeRawPacketLog(const QString &home, std::uint32_t serial, QByteArrayView data, const QDateTime &now)
{
    const QString path = rawPacketLogPath(home, serial, data, now);
    // The two 4-byte writes fill all eight bytes before the data is appended. Serial 258 is stored
    // as 02 01 00 00.
    QByteArray content(8, Qt::Uninitialized);
    qToLittleEndian(serial, content.data());
    qToLittleEndian(std::uint32_t(data.size()), content.data() + 4);
    content.append(data);

    // mkpath() also succeeds when the folder is already there. The optional holds the error text,
    // so an empty one means success.
    const std::optional<QString> error = QDir().mkpath(QFileInfo(path).path())
                                             ? posix::replaceSynced(path, content, 0644)
                                             : std::optional(QStringLiteral("cannot make its folder"));
    if (!error)
        return true;
    qCWarning(lcAdapter).noquote() << QStringLiteral("cannot write the raw packet log %1: %2").arg(path, *error);
    return false;
}

} // namespace qm::adapter
