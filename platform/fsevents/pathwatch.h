#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace qm::fsevents {

// A folder watched on an inotify queue together with every folder in which the
// lookup of its path finds a name, so that the queue tells also when the path comes
// to name another folder: a folder above it renamed away and another put in its
// place, a symbolic link on the way relinked. The folder's own watch follows the
// folder wherever it goes; the watches above follow the names of the path.
//
// The folders are watched from the root down, each before a name is looked up in it:
// a change made while the watches are being set is queued too.
struct PathWatch {
    struct Lookup {
        int watch;       // of the folder the name is looked up in
        QByteArray name; // a name of the path, or of a link's target
    };

    int watch = -1;              // the folder's own; -1: the path could not be watched
    std::vector<Lookup> lookups; // from the root down

    bool uses(int someWatch) const;
    // Whether an event of the queue means that the path may name another folder now.
    bool isBrokenBy(int eventWatch, QByteArrayView name, std::uint32_t mask) const;
    // Every watch it uses, each once.
    std::vector<int> watches() const;
};

// Watches `folder` (an absolute path) on `queue` for `mask`, and each folder on the
// way for changes of the name looked up in it; symbolic links are followed as the
// system follows them. Watches are added to what the queue watches already
// (IN_MASK_ADD), so that one folder may serve several paths. When a folder on the way
// cannot be watched, or the path leads to no folder, `watch` is -1 and `lookups` holds
// the watches made meanwhile, for the caller to remove unless it uses them elsewhere.
PathWatch watchPath(int queue, const QByteArray &folder, std::uint32_t mask);

} // namespace qm::fsevents
