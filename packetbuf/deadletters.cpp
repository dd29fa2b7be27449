#include "packetbuf/deadletters.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace qm::packetbuf {

namespace {

QList<QByteArray> linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.removeIf([](const QByteArray &line) { return line.isEmpty(); });
    return lines;
}

QString reasonOf(const QByteArray &line)
{
    // "yyyy-MM-dd HH:mm:ss <why>: wParam=..."
    static const QRegularExpression pattern(QStringLiteral("^\\S+ \\S+ (.+): wParam="));
    return pattern.match(QString::fromUtf8(line)).captured(1);
}

} // namespace

DeadLetters::DeadLetters(QString path) : path_(std::move(path)) {}

QString DeadLetters::offerPath() const
{
    return QFileInfo(path_).dir().filePath(QString::fromLatin1(kOfferFileName));
}

QString DeadLetters::donePath() const
{
    return QFileInfo(path_).dir().filePath(QString::fromLatin1(kDoneFileName));
}

void DeadLetters::changed() const
{
    if (notice_)
        notice_();
}

QByteArray DeadLetters::lineOf(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data)
{
    return QStringLiteral("%1 %2: wParam=0x%3 dwData=0x%4 bytes=%5 data=%6")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), why)
        .arg(wParam, 8, 16, QLatin1Char('0'))
        .arg(dwData, 8, 16, QLatin1Char('0'))
        .arg(data.size())
        .arg(QString::fromLatin1(data.toHex()))
        .toUtf8();
}

bool DeadLetters::save(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data)
{
    return keep(lineOf(why, wParam, dwData, data));
}

bool DeadLetters::keep(const QList<QByteArray> &lines)
{
    if (lines.isEmpty())
        return true;
    bool saved = false;
    {
        const std::lock_guard lock(mutex_);
        saved = append(path_, lines.join('\n') + '\n');
    }
    changed();
    return saved;
}

bool DeadLetters::append(const QString &path, const QByteArray &line)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const off_t before = ::lseek(fd, 0, SEEK_END);
    qsizetype done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, std::size_t(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const bool saved = done == line.size() && ::fdatasync(fd) == 0;
    if (!saved && before >= 0) {
        // A line cut short would run into the next one; it is taken back.
        const int cut = ::ftruncate(fd, before);
        Q_UNUSED(cut);
    }
    ::close(fd);
    return saved;
}

DeadLetters::Summary DeadLetters::summary() const
{
    const std::lock_guard lock(mutex_);
    const QList<QByteArray> kept = linesOf(path_);
    const QList<QByteArray> offered = offerLeftLocked();
    Summary summary;
    summary.count = int(kept.size() + offered.size());
    if (!kept.isEmpty())
        summary.lastReason = reasonOf(kept.last());
    else if (!offered.isEmpty())
        summary.lastReason = reasonOf(offered.last());
    return summary;
}

QList<QByteArray> DeadLetters::offerLeftLocked() const
{
    QList<QByteArray> lines = linesOf(offerPath());
    // Identical lines are one packet: one done is all done.
    for (const QByteArray &done : linesOf(donePath()))
        lines.removeAll(done);
    return lines;
}

QList<QByteArray> DeadLetters::beginOffer()
{
    const std::lock_guard lock(mutex_);
    QList<QByteArray> lines = offerLeftLocked();
    // A join that a crash cut short left the file's lines in both.
    for (const QByteArray &line : linesOf(path_)) {
        if (!lines.contains(line))
            lines.append(line);
    }
    if (lines.isEmpty())
        return lines;
    QSaveFile offer(offerPath());
    if (!offer.open(QIODevice::WriteOnly) || offer.write(lines.join('\n') + '\n') < 0 || !offer.commit())
        return {};
    // A crash before these leaves lines the next offer leaves out again.
    QFile::remove(donePath());
    QFile::remove(path_);
    return lines;
}

bool DeadLetters::offerDone(const QByteArray &line)
{
    bool noted = false;
    {
        const std::lock_guard lock(mutex_);
        noted = append(donePath(), line + '\n');
    }
    changed();
    return noted;
}

void DeadLetters::endOffer()
{
    {
        const std::lock_guard lock(mutex_);
        const QList<QByteArray> left = offerLeftLocked();
        QSaveFile offer(offerPath());
        if (left.isEmpty()) {
            if (QFile::remove(offerPath()) || !QFileInfo::exists(offerPath()))
                QFile::remove(donePath());
        } else if (offer.open(QIODevice::WriteOnly) && offer.write(left.join('\n') + '\n') >= 0 && offer.commit()) {
            QFile::remove(donePath());
        }
    }
    changed();
}

std::optional<DeadLetters::Letter> DeadLetters::packetOf(const QByteArray &line)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d (.+): wParam=0x([0-9a-f]{8}) dwData=0x([0-9a-f]{8}) bytes=(\\d+) "
        "data=([0-9a-f]*)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(line));
    const QString why = match.captured(1);
    if (!match.hasMatch() || why.startsWith(QString::fromUtf16(kUnreadable)) ||
        why.startsWith(QLatin1String(kUnreadableBefore)))
        return std::nullopt;
    Letter letter{why, match.captured(2).toUInt(nullptr, 16), match.captured(3).toUInt(nullptr, 16),
                  QByteArray::fromHex(match.captured(5).toLatin1())};
    if (letter.data.size() != match.captured(4).toInt())
        return std::nullopt;
    return letter;
}

} // namespace qm::packetbuf
