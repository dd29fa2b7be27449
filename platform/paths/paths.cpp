#include "platform/paths/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace qm::paths {

namespace {

QString envPath(const char *name)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString() : QDir::cleanPath(QString::fromLocal8Bit(value));
}

QString executableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

bool isWindowsStyle(const QString &path)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    return path.contains(QLatin1Char('\\')) || drive.match(path).hasMatch();
}

// The names in folders, each listed again only when its folder changed. Adding,
// removing or renaming an entry sets the folder's change time, which no program can
// set back; a listing made in the same second as that change is not kept, since a
// further change within the file system's clock tick would leave the time as it was.
// A name asked for again and again while missing (a month archive not copied in) then
// costs one stat of its folder, not a listing.
class FolderListings {
  public:
    QStringList names(const QString &folder)
    {
        struct stat before {};
        const QByteArray native = QFile::encodeName(folder);
        if (stat(native.constData(), &before) != 0)
            return {};
        const Version version{before.st_dev, before.st_ino, before.st_ctim.tv_sec, before.st_ctim.tv_nsec};
        {
            const std::lock_guard lock(mutex_);
            const auto known = listings_.constFind(folder);
            if (known != listings_.cend() && known->version == version)
                return known->names;
        }
        const QStringList names = entryNames(native);
        if (settled(before.st_ctim)) {
            const std::lock_guard lock(mutex_);
            if (listings_.size() >= kMost)
                listings_.clear();
            listings_.insert(folder, {version, names});
        }
        return names;
    }

  private:
    // Every entry, in the order the folder keeps them. QDir's listing makes a file
    // information of each, several times the cost, and a folder of live or work tables
    // changes too often for its listing to be kept.
    static QStringList entryNames(const QByteArray &folder)
    {
        QStringList names;
        DIR *dir = opendir(folder.constData());
        if (!dir)
            return names;
        while (const dirent *entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(QFile::decodeName(entry->d_name));
        }
        closedir(dir);
        return names;
    }

    struct Version {
        dev_t device;
        ino_t inode;
        time_t seconds;
        long nanoseconds;
        bool operator==(const Version &) const = default;
    };
    struct Listing {
        Version version;
        QStringList names;
    };

    static bool settled(const timespec &changed)
    {
        timespec now {};
        clock_gettime(CLOCK_REALTIME, &now);
        return now.tv_sec - changed.tv_sec > 1;
    }

    static constexpr qsizetype kMost = 256;
    std::mutex mutex_;
    QHash<QString, Listing> listings_;
};

FolderListings folderListings;

QString entryNoCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    if (dir.exists(name))
        return name;
    const QStringList entries = folderListings.names(dir.absolutePath());
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// Paths found without regard to case, by the path asked for. A program that names a
// file in another case than the file has (the tables "Ident" and "ident.DB") asks for
// it at every use, and listing the folder each time costs far more than the use; a
// path found serves while it exists.
class FoundPaths {
  public:
    QString find(const QString &asked) const
    {
        const std::lock_guard lock(mutex_);
        return found_.value(asked);
    }

    void remember(const QString &asked, const QString &found)
    {
        const std::lock_guard lock(mutex_);
        if (found_.size() >= kMost)
            found_.clear();
        found_.insert(asked, found);
    }

  private:
    static constexpr qsizetype kMost = 4096;
    mutable std::mutex mutex_;
    QHash<QString, QString> found_;
};

FoundPaths foundPaths;

QString searchNoCase(const QString &path)
{
    // The folders that exist as written need no listing: matching starts below the
    // deepest of them (a table that is missing lists its folder alone).
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    QStringList rest;
    while (current != QLatin1String("/") && !QFileInfo::exists(current)) {
        const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
        rest.prepend(current.mid(slash + 1));
        current = slash > 0 ? current.left(slash) : QStringLiteral("/");
    }
    for (const QString &part : std::as_const(rest)) {
        const QString found = entryNoCase(current, part);
        if (found.isEmpty())
            return path;
        current = QDir::cleanPath(current + QLatin1Char('/') + found);
    }
    return current;
}

QFileInfo findInfoNoCase(const QString &path)
{
    QFileInfo asked(path);
    if (path.isEmpty() || asked.exists())
        return asked;
    const QString known = foundPaths.find(path);
    if (!known.isEmpty()) {
        QFileInfo found(known);
        if (found.exists())
            return found;
    }
    const QString found = searchNoCase(path);
    if (found == path)
        return asked;
    foundPaths.remember(path, found);
    return QFileInfo(found);
}

// `path` below `folder`, relative to it; nothing when it is not inside.
std::optional<QString> below(const QString &path, const QString &folder)
{
    if (path == folder)
        return QStringLiteral(".");
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (!path.startsWith(prefix))
        return std::nullopt;
    return path.mid(prefix.size());
}

} // namespace

QString programsDir()
{
    const QString fromEnv = envPath("QUELMAR_PROGRAMS_DIR");
    return fromEnv.isEmpty() ? executableDir() : fromEnv;
}

QString homeDir()
{
    const QString fromEnv = envPath("QUELMAR_HOME");
    return fromEnv.isEmpty() ? QDir::currentPath() : QDir(fromEnv).absolutePath();
}

QString configDir()
{
    const QString fromEnv = envPath("QUELMAR_CONFIG_DIR");
    return fromEnv.isEmpty() ? homeDir() : QDir(fromEnv).absolutePath();
}

QString runtimeDirName()
{
    const QString dir = envPath("QUELMAR_RUNTIME_DIR");
    if (!dir.isEmpty())
        return dir;
    const QString xdg = envPath("XDG_RUNTIME_DIR");
    return xdg.isEmpty() ? QStringLiteral("/tmp/quelmar-%1").arg(getuid()) : xdg + QStringLiteral("/quelmar");
}

QString runtimeDir()
{
    const QString dir = runtimeDirName();
    // Another user may have planted the name (a link, or a folder of theirs): it
    // is checked through a descriptor that no link leads to, and only a folder of
    // ours is closed to others. The window messages check it again before use.
    const QByteArray native = QFile::encodeName(dir);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return dir;
    const int fd = open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return dir;
    struct stat info {};
    if (fstat(fd, &info) == 0 && info.st_uid == geteuid() && (info.st_mode & 077) != 0)
        fchmod(fd, 0700);
    close(fd);
    return dir;
}

bool isPrivateFolder(const QString &path)
{
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

QString mapWindowsPath(const QString &path) { return mapWindowsPath(path, homeDir()); }

QString mapWindowsPath(const QString &path, const QString &home)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return {};
    if (!isWindowsStyle(trimmed))
        return QDir::isAbsolutePath(trimmed) ? QDir::cleanPath(trimmed) : QDir::cleanPath(home + QLatin1Char('/') + trimmed);
    QString rest = trimmed;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    rest.remove(drive);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rest.startsWith(QLatin1Char('/')))
        rest.remove(0, 1);
    return QDir::cleanPath(home + QLatin1Char('/') + rest);
}

QString workspacePath(const QString &path) { return workspacePath(path, homeDir()); }

QString workspacePath(const QString &path, const QString &home)
{
    const QString trimmed = path.trimmed();
    if (isWindowsStyle(trimmed) || !QDir::isAbsolutePath(trimmed) || home.isEmpty())
        return path; // already named as the workspace names it
    if (const auto inside = below(QDir::cleanPath(trimmed), QDir::cleanPath(home)))
        return *inside;
    // A folder chooser may give the path through links that the home folder's name avoids.
    const QString canonicalHome = QFileInfo(home).canonicalFilePath();
    const QString canonical = QFileInfo(trimmed).canonicalFilePath();
    if (!canonicalHome.isEmpty() && !canonical.isEmpty()) {
        if (const auto inside = below(canonical, canonicalHome))
            return *inside;
    }
    return path;
}

QString findNoCase(const QString &path)
{
    return path.isEmpty() ? path : findInfoNoCase(path).filePath();
}

QString fileInFolder(const QString &folder, const QString &name)
{
    return fileInfoInFolder(folder, name).filePath();
}

QFileInfo fileInfoInFolder(const QString &folder, const QString &name)
{
    return findInfoNoCase(QDir::cleanPath(folder + QLatin1Char('/') + name));
}

QString programBaseName(const QString &program)
{
    QString name = program.trimmed();
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
    return name;
}

QString programPath(const QString &program) { return programPath(program, programsDir()); }

QString programPath(const QString &program, const QString &programsFolder)
{
    const QString base = programBaseName(program);
    if (base.isEmpty())
        return {};
    const QString found = entryNoCase(programsFolder, base);
    if (found.isEmpty())
        return {};
    const QFileInfo info(QDir(programsFolder).filePath(found));
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

} // namespace qm::paths
