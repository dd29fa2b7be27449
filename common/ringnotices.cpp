#include "common/ringnotices.h"

#include <QDir>

#include <algorithm>

namespace qm {

namespace {

const QString kNotTaken = QStringLiteral("NotTaken");

} // namespace

RingNotices::RingNotices(const QString &homeDir) : file_(QDir(homeDir).filePath(QString::fromLatin1(kFileName))) {}

int RingNotices::notTaken(const QString &ring) const
{
    return std::max(file_.readInt(ring, kNotTaken, 0), 0);
}

bool RingNotices::keepFull(const QString &ring, int notTaken)
{
    return file_.writeInt(ring, kNotTaken, notTaken);
}

bool RingNotices::keepTakesAgain(const QString &ring)
{
    return !file_.hasSection(ring) || file_.removeSection(ring);
}

} // namespace qm
