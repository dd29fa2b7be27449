/*
 * Keeps window records as small JSON files that programs share through a private runtime folder.
 * create() and update() write a record to a temporary file and then link or rename it to the name
 * derived from its hwnd; readFile() goes the other way. Both writers ask folder() first and give
 * up when it returns an empty path, while readFile() and forgetEnded() take the folder from their
 * caller. Programs hold no lock against each other: they rely on link() and rename() taking effect
 * in one step.
 */
#include "platform/winmsg/registry.h"

#include "platform/paths/paths.h"
#include "platform/winmsg/log.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::winmsg::registry {

namespace {

struct ProcessStat {
    char state = 0;
    std::uint64_t startTime = 0;
};

// State and start time from /proc/<pid>/stat; the command name in parentheses
// may hold spaces, so the fields are counted after its closing parenthesis.
std::optional<ProcessStat> readProcessStat(pid_t pid)
{
    char path[32];
    std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char text[1024];
    // One byte is held back for the terminator that strrchr() and sscanf() need.
    const ssize_t count = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (count <= 0)
        return std::nullopt;
    text[count] = 0;
    // The last parenthesis counts, since the name may contain one itself: in "12 (a) b) S 1" the
    // state is S, not b.
    const char *rest = std::strrchr(text, ')');
    if (!rest)
        return std::nullopt;
    // After ")": state is field 3 of the file, start time field 22.
    char state = 0;
    unsigned long long startTime = 0;
    // Fields 4 to 21 are skipped with %*s, which sscanf() leaves out of its result, so 2 means
    // that both values were read.
    if (std::sscanf(rest + 1, " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu",
                    &state, &startTime) != 2)
        return std::nullopt;
    return ProcessStat{state, startTime};
}

QString recordPath(const QString &folder, Hwnd hwnd)
{
    // Eight hex digits, padded with zeros: 0x1a2b becomes "00001a2b". hwndOfName() accepts no
    // other length, so the two must change together.
    return recordsFolder(folder) + QStringLiteral("/%1").arg(hwnd, 8, 16, QLatin1Char('0'));
}

QByteArray toJson(const Record &record)
{
    // The 64-bit times are stored as decimal strings to come back exact; nanoseconds since the
    // epoch are already past 2^53, where a double no longer holds every integer. The hwnd is left
    // out because the file name carries it, which lets create() write the bytes before it has
    // picked one.
    const QJsonObject object{
        {QStringLiteral("class"), record.info.className},
        {QStringLiteral("caption"), record.info.caption},
        {QStringLiteral("user"), record.info.userValue},
        {QStringLiteral("visible"), record.info.visible},
        {QStringLiteral("pid"), qint64(record.owner.pid)},
        {QStringLiteral("start"), QString::number(record.owner.startTime)},
        {QStringLiteral("created"), QString::number(record.created)},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<Record> fromJson(const QByteArray &json, Hwnd hwnd)
{
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    // Text that does not parse ends up here too, as an empty object. A single missing field is not
    // an error: it reads as empty, 0 or false.
    if (object.isEmpty())
        return std::nullopt;
    Record record;
    record.info.hwnd = hwnd;
    record.info.className = object.value(QStringLiteral("class")).toString();
    record.info.caption = object.value(QStringLiteral("caption")).toString();
    record.info.userValue = object.value(QStringLiteral("user")).toInt();
    record.info.visible = object.value(QStringLiteral("visible")).toBool();
    record.owner.pid = pid_t(object.value(QStringLiteral("pid")).toInteger());
    record.owner.startTime = object.value(QStringLiteral("start")).toString().toULongLong();
    record.created = object.value(QStringLiteral("created")).toString().toLongLong();
    record.info.pid = record.owner.pid;
    return record;
}

// A record is first written to a private file, then linked or renamed into place,
// so that a reader never sees half of it.
QString writeTemporary(const QString &folder, const QByteArray &bytes)
{
    // The process id keeps programs apart and the counter keeps the threads of one program apart.
    // The leading dot makes hwndOfName() reject the name, so a temporary file is not taken for a
    // record.
    static std::atomic<unsigned> counter{0};
    const QString path =
        recordsFolder(folder) + QStringLiteral("/.new-%1-%2").arg(::getpid()).arg(counter.fetch_add(1));
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return {};
    const bool written = ::write(fd, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
    ::close(fd);
    if (!written) {
        ::unlink(native.constData());
        return {};
    }
    return path;
}

// The runtime folder, when it is private: the folder runtimeDirName() names, or
// the one its link leads to (a site may keep the folder elsewhere and link it),
// resolved here so that the link is not followed again; empty when the folder is
// missing or not this user's alone.
QString privateRuntimeDir()
{
    const QString dir = paths::runtimeDirName();
    struct stat info {};
    if (::lstat(QFile::encodeName(dir).constData(), &info) != 0)
        return {};
    // canonicalFilePath() is empty for a link that leads nowhere, which gives the empty result
    // below.
    const QString folder = S_ISLNK(info.st_mode) ? QFileInfo(dir).canonicalFilePath() : dir;
    return !folder.isEmpty() && paths::isPrivateFolder(folder) ? folder : QString();
}

} // namespace

ProcessKey currentProcess()
{
    // Read from /proc once; initialising a static local is thread-safe, and later calls return the
    // same key.
    static const ProcessKey self = [] {
        const pid_t pid = ::getpid();
        const std::optional<ProcessStat> stat = readProcessStat(pid);
        return ProcessKey{pid, stat ? stat->startTime : 0};
    }();
    return self;
}

bool isAlive(const ProcessKey &process)
{
    const std::optional<ProcessStat> stat = readProcessStat(process.pid);
    // A zombie (Z) still has its stat file, so existence alone proves nothing. A record of process
    // 500 started at tick 1000 is dead when today's process 500 started at tick 9000.
    return stat && stat->state != 'Z' && stat->state != 'X' && stat->startTime == process.startTime;
}

QString folder()
{
    // Every look-up comes here: the folder is made only when it is missing or
    // not yet closed to others, and checked with one lstat otherwise (two through
    // a link).
    QString dir = privateRuntimeDir();
    if (dir.isEmpty()) {
        // Called for its effect only; whether the folder is now usable is decided by the second
        // check.
        paths::runtimeDir();
        dir = privateRuntimeDir();
        if (dir.isEmpty()) {
            // exchange() returns the old value, so only the first failing call logs, whichever
            // thread makes it.
            static std::atomic_bool told{false};
            if (!told.exchange(true))
                qCCritical(lcWinmsg) << "runtime folder" << paths::runtimeDirName()
                                     << "is missing or open to other users; no windows";
            return {};
        }
    }
    return dir;
}

bool makeRecordsFolder(const QString &folder)
{
    // EEXIST counts as success, so that programs may race to make the folder and each create() may
    // call this again.
    return ::mkdir(QFile::encodeName(recordsFolder(folder)).constData(), 0700) == 0 || errno == EEXIST;
}

QString recordsFolder(const QString &folder)
{
    return folder + QStringLiteral("/windows");
}

QString socketPath(const QString &folder, const ProcessKey &process)
{
    // With the start time in the name, a program that gets a reused process id has a socket path
    // of its own, such as p812-4410.sock.
    return folder + QStringLiteral("/p%1-%2.sock").arg(process.pid).arg(process.startTime);
}

bool create(Record &record)
{
    const QString dir = folder();
    if (dir.isEmpty() || !makeRecordsFolder(dir))
        return false;
    // Set before toJson(), which copies it into the bytes that are written.
    record.created =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const QString temporary = writeTemporary(dir, toJson(record));
    if (temporary.isEmpty())
        return false;
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    bool created = false;
    // The bound keeps a run of taken names from looping forever. An hwnd of 0 stands for no
    // window, so drawing it just uses up an attempt.
    for (int attempt = 0; attempt < 64 && !created; ++attempt) {
        const Hwnd hwnd = QRandomGenerator::system()->generate();
        if (hwnd == 0)
            continue;
        // link() fails when the name is taken, so two programs never share an hwnd.
        if (::link(nativeTemporary.constData(), QFile::encodeName(recordPath(dir, hwnd)).constData()) == 0) {
            record.info.hwnd = hwnd;
            created = true;
        } else if (errno != EEXIST) {
            // Another hwnd would not cure an error other than a taken name.
            break;
        }
    }
    ::unlink(nativeTemporary.constData());
    return created;
}

bool update(const Record &record)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return false;
    const QString temporary = writeTemporary(dir, toJson(record));
    if (temporary.isEmpty())
        return false;
    const QByteArray nativeTemporary = QFile::encodeName(temporary);
    // Readers see either the old record or the new one. rename() also succeeds when no record is
    // there, so an update after remove() would bring the file back.
    if (::rename(nativeTemporary.constData(), QFile::encodeName(recordPath(dir, record.info.hwnd)).constData()) == 0)
        return true;
    ::unlink(nativeTemporary.constData());
    return false;
}

void remove(Hwnd hwnd)
{
    const QString dir = folder();
    if (!dir.isEmpty())
        ::unlink(QFile::encodeName(recordPath(dir, hwnd)).constData());
}

std::optional<Record> readFile(const QString &folder, Hwnd hwnd)
{
    QFile file(recordPath(folder, hwnd));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return fromJson(file.readAll(), hwnd);
}

std::optional<Hwnd> hwndOfName(const char *name)
{
    Hwnd hwnd = 0;
    int digits = 0;
    for (; name[digits] != 0; ++digits) {
        const char digit = name[digits];
        // The length test comes first, so a ninth character ends the scan before it can shift
        // digits out of the hwnd. The cast is needed because isxdigit() is undefined for negative
        // char values.
        if (digits == 8 || std::isxdigit(static_cast<unsigned char>(digit)) == 0)
            return std::nullopt;
        // Setting bit 0x20 turns upper case into lower, so 'F' and 'f' both give 15. For
        // "0000001f" the value goes from 0x1 to 0x1 << 4 | 15 = 0x1f.
        hwnd = hwnd << 4 | Hwnd(digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
    }
    return digits == 8 ? std::optional(hwnd) : std::nullopt;
}

// Call it only once the owner has ended, as it takes away the socket that all the owner's windows
// share. Other records of that owner stay until they are met themselves; a file that is already
// gone is ignored.
void forgetEnded(const QString &folder, const Record &record)
{
    ::unlink(QFile::encodeName(recordPath(folder, record.info.hwnd)).constData());
    ::unlink(QFile::encodeName(socketPath(folder, record.owner)).constData());
}

} // namespace qm::winmsg::registry
