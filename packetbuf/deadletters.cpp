#include "packetbuf/deadletters.h"

#include "common/netrecord.h"
#include "packetbuf/log.h"
#include "packetbuf/ringrecords.h"
#include "packetbuf/texts.h"
#include "platform/posix/wholeio.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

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

// Set aside by the intake, not refused by the adapter: the packet buffer offers
// these itself.
bool isSetAside(const QString &why)
{
    return why == QString::fromUtf16(Text::RingFullReason).arg(QString::fromLatin1(kRtvRing.fileName)) ||
           why == QString::fromUtf16(Text::BehindItsStreamReason);
}

// The device stream of a letter; 0 for a scanner packet or no packet.
Stream streamOf(const std::optional<DeadLetters::Letter> &letter)
{
    if (!letter || !isNetRecordPacket(letter->wParam) || letter->data.size() < NetRecordHeader::kLength)
        return 0;
    return deviceStream(letter->dwData, letter->data.at(NetRecordHeader::kLetterAt));
}

// Appends and syncs; a write cut short is taken back, so that it does not run
// into the next line.
bool appendSynced(const QString &path, const QByteArray &bytes)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const off_t before = ::lseek(fd, 0, SEEK_END);
    const bool saved = posix::transferWhole(bytes.size(),
                                  [&](qint64 done) {
                                      return ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
                                  }) &&
                       ::fdatasync(fd) == 0;
    if (!saved && before >= 0) {
        const int cut = ::ftruncate(fd, before);
        Q_UNUSED(cut);
    }
    ::close(fd);
    return saved;
}

// A rename is on disk once its folder is synced.
void syncFolderOf(const QString &path)
{
    const int fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

DeadLetters::DeadLetters(QString path) : path_(std::move(path))
{
    load();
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

// Identical lines are one packet: a line done in the journal takes one of them.
void DeadLetters::load()
{
    const std::lock_guard lock(mutex_);
    QList<QByteArray> lines = linesOf(path_);
    const QList<QByteArray> journal = linesOf(donePath());
    QHash<QByteArray, int> done;
    for (const QByteArray &line : journal)
        ++done[line];
    lines.removeIf([&](const QByteArray &line) {
        auto found = done.find(line);
        return found != done.end() && found.value()-- > 0;
    });
    const bool earlierOffer = QFileInfo::exists(QFileInfo(path_).dir().filePath(QString::fromLatin1(kOfferFileName)));
    if (earlierOffer)
        takeUpEarlierOffer(lines);
    for (const QByteArray &line : std::as_const(lines))
        addLocked(line);
    doneInJournal_ = int(journal.size());
    if (earlierOffer || doneInJournal_ > 0)
        rewriteLocked();
}

// The lines of the offer not done go first, then those of the file that the offer
// does not hold already (a join that a crash cut short left them in both).
void DeadLetters::takeUpEarlierOffer(QList<QByteArray> &lines)
{
    const QDir folder = QFileInfo(path_).dir();
    const QString offerPath = folder.filePath(QString::fromLatin1(kOfferFileName));
    const QString offerDonePath = folder.filePath(QString::fromLatin1(kOfferDoneFileName));
    QList<QByteArray> offered = linesOf(offerPath);
    for (const QByteArray &done : linesOf(offerDonePath))
        offered.removeAll(done);
    const QSet<QByteArray> inOffer(offered.cbegin(), offered.cend());
    for (const QByteArray &line : std::as_const(lines)) {
        if (!inOffer.contains(line))
            offered.append(line);
    }
    lines = offered;
    // Joined into the file first: a crash before the removals takes them up again.
    QSaveFile file(path_);
    if (file.open(QIODevice::WriteOnly) && file.write(lines.isEmpty() ? QByteArray() : lines.join('\n') + '\n') >= 0 &&
        file.commit()) {
        syncFolderOf(path_);
        QFile::remove(offerPath);
        QFile::remove(offerDonePath);
    }
}

qint64 DeadLetters::addLocked(const QByteArray &line)
{
    const std::optional<Letter> letter = packetOf(line);
    Line kept{line, streamOf(letter), letter && isSetAside(letter->why)};
    if (kept.setAside) {
        ++setAside_;
        ++setAsideByStream_[kept.stream];
    }
    const qint64 id = nextId_++;
    lines_.emplace(id, std::move(kept));
    return id;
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
        saved = appendLocked(lines);
    }
    changed();
    return saved;
}

bool DeadLetters::appendLocked(const QList<QByteArray> &lines)
{
    if (!appendSynced(path_, lines.join('\n') + '\n'))
        return false;
    for (const QByteArray &line : lines)
        addLocked(line);
    return true;
}

bool DeadLetters::waitsAny(const QList<Stream> &streams) const
{
    const std::lock_guard lock(mutex_);
    return std::any_of(streams.cbegin(), streams.cend(),
                       [this](Stream stream) { return setAsideByStream_.value(stream) > 0; });
}

std::optional<bool> DeadLetters::keepBehind(const QList<Stream> &streams, const QList<QByteArray> &lines)
{
    bool saved = false;
    {
        const std::lock_guard lock(mutex_);
        if (std::none_of(streams.cbegin(), streams.cend(),
                         [this](Stream stream) { return setAsideByStream_.value(stream) > 0; }))
            return std::nullopt;
        saved = appendLocked(lines);
    }
    changed();
    return saved;
}

DeadLetters::Summary DeadLetters::summary() const
{
    const std::lock_guard lock(mutex_);
    Summary summary;
    summary.count = int(lines_.size());
    summary.setAside = setAside_;
    if (!lines_.empty())
        summary.lastReason = reasonOf(lines_.rbegin()->second.text);
    return summary;
}

QList<DeadLetters::Kept> DeadLetters::toOffer(bool all) const
{
    const std::lock_guard lock(mutex_);
    QList<Kept> offer;
    for (const auto &[id, line] : lines_) {
        if (all || line.setAside)
            offer.append({id, line.text, line.stream});
    }
    return offer;
}

bool DeadLetters::done(qint64 id)
{
    {
        const std::lock_guard lock(mutex_);
        const auto found = lines_.find(id);
        if (found == lines_.end())
            return true;
        if (!appendSynced(donePath(), found->second.text + '\n'))
            return false;
        ++doneInJournal_;
        if (found->second.setAside) {
            --setAside_;
            if (--setAsideByStream_[found->second.stream] == 0)
                setAsideByStream_.remove(found->second.stream);
        }
        lines_.erase(found);
        compactWhenDueLocked();
    }
    changed();
    return true;
}

void DeadLetters::compact()
{
    const std::lock_guard lock(mutex_);
    if (doneInJournal_ > 0)
        rewriteLocked();
}

// The journal as long as the lines left: each line is written anew about once
// for each line done, so an offer costs in proportion to its lines.
void DeadLetters::compactWhenDueLocked()
{
    if (doneInJournal_ >= std::max<qsizetype>(64, qsizetype(lines_.size())) || lines_.empty())
        rewriteLocked();
}

// The lines left, beside the file and renamed over it; the journal goes only
// after that, so that a kill in between leaves done lines that the file no longer
// holds, which the next start passes over.
bool DeadLetters::rewriteLocked()
{
    if (lines_.empty()) {
        if (!QFile::remove(path_) && QFileInfo::exists(path_))
            return false;
    } else {
        QByteArray text;
        for (const auto &[id, line] : lines_)
            text += line.text + '\n';
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(text) < 0 || !file.commit()) {
            qCWarning(lcPacketBuffer).noquote() << "cannot write" << path_ << "anew; its done lines stay in"
                                                << donePath();
            return false;
        }
    }
    syncFolderOf(path_);
    if (!QFile::remove(donePath()) && QFileInfo::exists(donePath()))
        return false;
    doneInJournal_ = 0;
    return true;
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
