#include "packetbuf/deadletters.h"

#include "common/netrecord.h"
#include "packetbuf/log.h"
#include "packetbuf/ringrecords.h"
#include "packetbuf/texts.h"
#include "platform/posix/workfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>

#include <fcntl.h>

namespace qm::packetbuf {

namespace {

// The lines of a file of ours; a link in its place is not read (nor written).
QList<QByteArray> linesOf(const QString &path, QStringList &problems)
{
    const posix::WorkFile opened = posix::openInWorkspace(path, O_RDONLY);
    if (!opened) {
        const int error = errno;
        if (error == ELOOP)
            problems.append(QString::fromUtf16(Text::LinkNotFollowed).arg(path));
        if (error != ENOENT)
            qCWarning(lcPacketBuffer).noquote() << "cannot read" << opened.error();
        return {};
    }
    QFile file;
    if (!file.open(opened.fd(), QIODevice::ReadOnly))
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

} // namespace

DeadLetters::DeadLetters(QString path) : path_(std::move(path))
{
    setApartTornTails();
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

// A cut during an append leaves part of a line at the end; the next append would
// run into it and make one line of two. That part was never synced, so its packet
// is still in its ring record: it is only kept apart, to be looked at.
void DeadLetters::setApartTornTails()
{
    for (const QString &path : {path_, donePath()}) {
        const std::optional<posix::TornTail> torn = posix::setApartTornTail(path);
        if (!torn)
            continue;
        const QString kept = torn->keptIn.isEmpty() ? QStringLiteral("could not be kept") : torn->keptIn;
        qCWarning(lcPacketBuffer).noquote()
            << QStringLiteral("%1 ended in a cut line of %2 bytes (a cut while it was written); set apart to %3")
                   .arg(path)
                   .arg(torn->bytes.size())
                   .arg(kept);
        startProblems_.append(QString::fromUtf16(Text::TornDeadLetterLine)
                                  .arg(QFileInfo(path).fileName())
                                  .arg(torn->bytes.size())
                                  .arg(kept));
    }
}

// Identical lines are one packet: a line done in the journal takes one of them.
void DeadLetters::load()
{
    const std::lock_guard lock(mutex_);
    QList<QByteArray> lines = linesOf(path_, startProblems_);
    const QList<QByteArray> journal = linesOf(donePath(), startProblems_);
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
    QList<QByteArray> offered = linesOf(offerPath, startProblems_);
    for (const QByteArray &done : linesOf(offerDonePath, startProblems_))
        offered.removeAll(done);
    const QSet<QByteArray> inOffer(offered.cbegin(), offered.cend());
    for (const QByteArray &line : std::as_const(lines)) {
        if (!inOffer.contains(line))
            offered.append(line);
    }
    lines = offered;
    // Joined into the file first: a crash before the removals takes them up again.
    if (!posix::replaceSynced(path_, lines.isEmpty() ? QByteArray() : lines.join('\n') + '\n')) {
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
    if (const std::optional<QString> error = posix::appendSynced(path_, lines.join('\n') + '\n')) {
        qCWarning(lcPacketBuffer).noquote() << "cannot keep" << lines.size() << "line(s):" << *error;
        return false;
    }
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
        if (const std::optional<QString> error = posix::appendSynced(donePath(), found->second.text + '\n')) {
            qCWarning(lcPacketBuffer).noquote() << "cannot note a line done:" << *error;
            return false;
        }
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
        posix::syncFolderOf(path_);
    } else {
        QByteArray text;
        for (const auto &[id, line] : lines_)
            text += line.text + '\n';
        if (const std::optional<QString> error = posix::replaceSynced(path_, text)) {
            qCWarning(lcPacketBuffer).noquote() << "cannot write" << path_ << "anew; its done lines stay in"
                                                << donePath() << ":" << *error;
            return false;
        }
    }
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
