// A watched path tells whatever makes it name another folder, however far above the
// folder and through whatever links, and nothing else.
#include "platform/fsevents/pathwatch.h"
#include "platform/fsevents/queue.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

namespace qm::fsevents {
namespace {

// Folders top/mid/base, real/dir/base and other/base, and links to real/dir from top:
// top/relative (as "../real/dir") and top/absolute; one inotify queue.
class Tree {
  public:
    // The members are initialized before this body runs, so the temporary folder exists already.
    // Failures are reported with EXPECT because ASSERT returns from its function, which a
    // constructor doesn't allow.
    Tree()
    {
        for (const char *folder : {"top/mid/base", "real/dir/base", "other/base"})
            EXPECT_TRUE(QDir().mkpath(at(folder)));
        link(QStringLiteral("../real/dir"), "top/relative");
        link(at("real/dir"), "top/absolute");
    }
    // Closing the queue drops every watch on it, so the tests never remove the watches of a
    // PathWatch. The folder is deleted afterwards, when the members are destroyed.
    ~Tree() { ::close(queue); }

    QString at(const char *path) const { return dir.filePath(QLatin1String(path)); }
    // The target needn't exist and is stored as given; a relative one is resolved from the folder
    // that holds the link.
    void link(const QString &target, const char *name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(at(name)).constData()), 0);
    }
    void rename(const char *from, const char *to) const
    {
        ASSERT_EQ(std::rename(QFile::encodeName(at(from)).constData(), QFile::encodeName(at(to)).constData()), 0);
    }
    // As `ln -sfn` relinks: a new link renamed over the old one.
    void relink(const QString &target, const char *name) const
    {
        // The new link is made outside top, so the folder of the old link sees just one event,
        // IN_MOVED_TO with the old link's name.
        link(target, "new-link");
        rename("new-link", name);
    }

    PathWatch watch(const char *folder) const
    {
        // The mask asks for events inside the folder as well, so that a test can show that they
        // don't break the path.
        PathWatch path = watchPath(queue, QFile::encodeName(at(folder)), IN_CREATE | IN_DELETE | IN_MODIFY);
        EXPECT_GE(path.watch, 0);
        return path;
    }

    // Empties the queue, so each call judges only what happened since the previous one. The
    // callback goes on after a breaking event; stopping there would leave the rest of that read
    // unhandled and later events for the next call.
    bool brokenSinceWatched(const PathWatch &path) const
    {
        bool broken = false;
        takeQueued(queue, [&](const inotify_event &event) {
            // An event about the watched folder itself carries no name, and its name field may be
            // read only when len isn't 0.
            broken = broken || path.isBrokenBy(event.wd, event.len ? event.name : "", event.mask);
            return true;
        });
        return broken;
    }

    QTemporaryDir dir;
    // Without IN_NONBLOCK the read in takeQueued would wait forever on an empty queue.
    const int queue = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
};

TEST(WatchedPath, IsBrokenByWhateverMakesItNameAnotherFolder)
{
    // Each change must show as an event on a folder where a name was looked up, or on a watched
    // folder itself. Renaming top/mid, for instance, gives IN_MOVED_FROM with the name "mid" on
    // the watch of top, which matches that lookup. Making the copy afterwards adds only IN_CREATE,
    // which doesn't count.
    const struct {
        const char *what;
        const char *folder;
        std::function<void(Tree &)> change;
    } cases[] = {
        {"the parent renamed away and a copy put in its place", "top/mid/base",
         [](Tree &t) {
             t.rename("top/mid", "top/mid.old");
             ASSERT_TRUE(QDir().mkpath(t.at("top/mid/base")));
         }},
        {"a folder further above renamed", "top/mid/base", [](Tree &t) { t.rename("top", "top.old"); }},
        {"the folder itself renamed", "top/mid/base", [](Tree &t) { t.rename("top/mid/base", "top/mid/b"); }},
        {"a relative link on the way relinked", "top/relative/base",
         [](Tree &t) { t.relink(QStringLiteral("../other"), "top/relative"); }},
        {"an absolute link on the way relinked", "top/absolute/base",
         [](Tree &t) { t.relink(t.at("other"), "top/absolute"); }},
        {"a link on the way removed and made again", "top/absolute/base",
         [](Tree &t) {
             ASSERT_TRUE(QFile::remove(t.at("top/absolute")));
             t.link(t.at("other"), "top/absolute");
         }},
        {"a folder behind a link renamed", "top/relative/base", [](Tree &t) { t.rename("real", "real.old"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree and queue for each case, since the changes aren't undone.
        Tree tree;
        const PathWatch path = tree.watch(c.folder);
        // Shows that setting the watches breaks nothing by itself, so the result below comes from
        // the change alone.
        EXPECT_FALSE(tree.brokenSinceWatched(path));
        c.change(tree);
        EXPECT_TRUE(tree.brokenSinceWatched(path));
    }
}

TEST(WatchedPath, IsNotBrokenByChangesBesideThePathNorInsideTheFolder)
{
    Tree tree;
    // The path goes through top, back to the folder above it, then through real and real/dir. The
    // changes below therefore happen in watched folders, but to names that the path doesn't use.
    const PathWatch path = tree.watch("top/relative/base");
    ASSERT_TRUE(QDir().mkpath(tree.at("top/mid2")));
    tree.rename("top/mid", "top/mid.old");
    tree.rename("other", "other.old");
    QFile beside(tree.at("real/dir/note"));
    ASSERT_TRUE(beside.open(QIODevice::WriteOnly));
    beside.remove();
    QFile inside(tree.at("real/dir/base/sutki.DB"));
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.write("x");
    inside.close();
    // The folder's own watch wasn't asked for moves, and names inside the folder aren't among the
    // lookups.
    tree.rename("real/dir/base/sutki.DB", "real/dir/base/sutki.bak");
    EXPECT_FALSE(tree.brokenSinceWatched(path));
}

TEST(WatchedPath, OfAPathThatLeadsToNoFolderIsNone)
{
    Tree tree;
    QFile file(tree.at("top/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A link to itself puts its own name back in front at each step, so the lookup ends only when
    // the count of links passes 40.
    tree.link(QStringLiteral("loop"), "top/loop");
    for (const char *folder : {"top/missing/base", "top/file/base", "top/loop/base"}) {
        SCOPED_TRACE(folder);
        // Called directly, because Tree::watch expects a watch to be made. Each path fails
        // differently: a name that doesn't exist, a plain file in place of a folder, and the
        // endless link.
        const PathWatch path = watchPath(tree.queue, QFile::encodeName(tree.at(folder)), IN_CREATE);
        EXPECT_EQ(path.watch, -1);
        EXPECT_FALSE(path.lookups.empty()) << "the watches made on the way are left to release";
    }
}

} // namespace
} // namespace qm::fsevents
