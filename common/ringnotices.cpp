/*
 * Keeps the notices in an INI file with one section per ring: one key counts the messages not
 * taken, and each waiting stream has a key of its own. Nothing is cached in this class; every
 * question and every change goes through the file object. Both ways of clearing a notice end in
 * removeKeys, which also drops a section it empties.
 */
#include "common/ringnotices.h"

#include <QDir>

#include <algorithm>

namespace qm {

namespace {

const QString kNotTaken = QStringLiteral("NotTaken");
const QString kWaitingSince = QStringLiteral("WaitingSince");

// The stream number becomes part of the key, so stream 12 is kept under WaitingSince12;
// waitingSince cuts the number off again.
QString waitingKey(RingNotices::Stream stream)
{
    return kWaitingSince + QString::number(stream);
}

} // namespace

RingNotices::RingNotices(const QString &homeDir) : file_(QDir(homeDir).filePath(QString::fromLatin1(kFileName))) {}

int RingNotices::notTaken(const QString &ring) const
{
    // A negative count in the file reads as 0, the same as a missing one.
    return std::max(file_.readInt(ring, kNotTaken, 0), 0);
}

bool RingNotices::keepFull(const QString &ring, int notTaken)
{
    return file_.writeInt(ring, kNotTaken, notTaken);
}

bool RingNotices::keepTakesAgain(const QString &ring)
{
    // When no count is kept there is nothing to clear, which counts as success without an update
    // of the file.
    return !file_.hasKey(ring, kNotTaken) || removeKeys(ring, {kNotTaken});
}

QHash<RingNotices::Stream, QDateTime> RingNotices::waitingSince(const QString &ring) const
{
    // Keys and values come from one snapshot, so a change in between cannot mix two states of the
    // file.
    const profile::IniSnapshot snapshot = file_.snapshot();
    QHash<Stream, QDateTime> since;
    for (const QString &key : snapshot.keys(ring)) {
        if (!key.startsWith(kWaitingSince, Qt::CaseInsensitive))
            continue;
        bool isNumber = false;
        // A key with nothing or no number after the stem clears isNumber and is passed over.
        const Stream stream = key.mid(kWaitingSince.size()).toULongLong(&isNumber);
        const QDateTime time = QDateTime::fromString(snapshot.readString(ring, key), Qt::ISODateWithMs);
        if (isNumber && time.isValid())
            since.insert(stream, time.toUTC());
    }
    return since;
}

bool RingNotices::keepWaiting(const QString &ring, Stream stream, const QDateTime &since)
{
    // Written in UTC, the text ends in Z and reads back as the same moment whatever the local time
    // zone.
    return file_.writeString(ring, waitingKey(stream), since.toUTC().toString(Qt::ISODateWithMs));
}

bool RingNotices::keepNoLongerWaiting(const QString &ring, const QList<Stream> &streams)
{
    QStringList keys;
    for (const Stream stream : streams)
        keys.append(waitingKey(stream));
    return removeKeys(ring, keys);
}

bool RingNotices::removeKeys(const QString &ring, const QStringList &keys)
{
    return file_.update([&](const profile::IniSnapshot &current) {
        profile::IniBatch batch;
        QStringList left = current.keys(ring);
        for (const QString &key : keys) {
            batch.removeKey(ring, key);
            // Tracks which keys would remain: with NotTaken and WaitingSince3 in the section,
            // removing NotTaken leaves one, so the section stays.
            left.removeIf([&key](const QString &kept) { return kept.compare(key, Qt::CaseInsensitive) == 0; });
        }
        if (left.isEmpty() && current.hasSection(ring))
            batch.removeSection(ring);
        return batch;
    });
}

} // namespace qm
