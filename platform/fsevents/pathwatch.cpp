#include "platform/fsevents/pathwatch.h"

#include <QList>

#include <algorithm>
#include <climits>
#include <deque>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::fsevents {

namespace {

// What takes a name of the path away or puts another file under it. A name made
// anew changes nothing: the path's names exist while it is watched.
constexpr std::uint32_t kNameChanged = IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE;
constexpr std::uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;
constexpr std::uint32_t kLookupWatched = kNameChanged | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_MASK_ADD;
// The system's own limit of links followed in one lookup.
constexpr int kMostLinks = 40;

// Puts the names of `path` ahead of those still to be looked up.
void lookUpFirst(std::deque<QByteArray> &pending, const QByteArray &path)
{
    const QList<QByteArray> names = path.split('/');
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        if (!name->isEmpty())
            pending.push_front(*name);
    }
}

// A folder reached without links is "" for the root, else "/a/b".
QByteArray folderPath(const QByteArray &reached)
{
    return reached.isEmpty() ? QByteArray("/") : reached;
}

QByteArray parentOf(const QByteArray &reached)
{
    return reached.left(std::max<qsizetype>(reached.lastIndexOf('/'), 0));
}

QByteArray linkTarget(const QByteArray &link)
{
    char target[PATH_MAX];
    const ssize_t size = ::readlink(link.constData(), target, sizeof target);
    return size > 0 ? QByteArray(target, size) : QByteArray();
}

} // namespace

bool PathWatch::uses(int someWatch) const
{
    return someWatch == watch ||
           std::any_of(lookups.begin(), lookups.end(), [someWatch](const Lookup &l) { return l.watch == someWatch; });
}

bool PathWatch::isBrokenBy(int eventWatch, QByteArrayView name, std::uint32_t mask) const
{
    if (mask & kFolderGone)
        return uses(eventWatch);
    if (!(mask & kNameChanged))
        return false;
    return std::any_of(lookups.begin(), lookups.end(),
                       [&](const Lookup &l) { return l.watch == eventWatch && l.name == name; });
}

std::vector<int> PathWatch::watches() const
{
    std::vector<int> all;
    for (const Lookup &lookup : lookups)
        all.push_back(lookup.watch);
    if (watch >= 0)
        all.push_back(watch);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

PathWatch watchPath(int queue, const QByteArray &folder, std::uint32_t mask)
{
    PathWatch path;
    std::deque<QByteArray> pending;
    lookUpFirst(pending, folder);
    QByteArray reached;
    int links = 0;
    while (!pending.empty()) {
        const QByteArray name = std::move(pending.front());
        pending.pop_front();
        if (name == ".")
            continue;
        if (name == "..") {
            // The folder reached holds no link: its parent is the one above it by name.
            reached = parentOf(reached);
            continue;
        }
        const int watch = ::inotify_add_watch(queue, folderPath(reached).constData(), kLookupWatched);
        if (watch < 0)
            return path;
        path.lookups.push_back({watch, name});
        const QByteArray next = reached + '/' + name;
        struct stat info {};
        if (::lstat(next.constData(), &info) != 0)
            return path;
        if (S_ISDIR(info.st_mode)) {
            reached = next;
        } else if (S_ISLNK(info.st_mode) && ++links <= kMostLinks) {
            const QByteArray target = linkTarget(next);
            if (target.isEmpty())
                return path;
            if (target.startsWith('/'))
                reached.clear();
            lookUpFirst(pending, target);
        } else {
            return path;
        }
    }
    path.watch = ::inotify_add_watch(queue, folderPath(reached).constData(), mask | IN_MASK_ADD | IN_ONLYDIR);
    return path;
}

} // namespace qm::fsevents
