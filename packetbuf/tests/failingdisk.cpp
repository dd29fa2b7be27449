/*
 * Registers a file system with SQLite that hands file calls on to the real one but answers writes
 * and truncations of matching files with a chosen error. Installing it copies the default file
 * system's table and replaces its open, which wraps each real file in a record holding the
 * lower-case name. Later calls arrive through that record's method table. The fault is shared
 * state that writes consult each time, so setting or clearing it also affects files already open.
 */
#include "packetbuf/tests/failingdisk.h"

#include <sqlite3.h>

#include <QByteArray>

#include <cstring>
#include <mutex>

namespace qm::packetbuf::test {

namespace {

// Guards the name and code together, as SQLite may write on another thread than the one setting
// the fault.
std::mutex faultMutex;
QByteArray faultName; // lower case
int faultCode = SQLITE_OK;

sqlite3_vfs *realVfs = nullptr;
sqlite3_vfs failingVfs;

// A file of the real file system, watched when its name matched at its opening.
struct File {
    // Must stay first: SQLite hands back a pointer to this member, and fileOf() casts it to the
    // whole record.
    sqlite3_file base;
    sqlite3_file *real;
    QByteArray name;
};

File *fileOf(sqlite3_file *file) { return reinterpret_cast<File *>(file); }
sqlite3_file *realOf(sqlite3_file *file) { return fileOf(file)->real; }

int currentFault(const File &file)
{
    const std::lock_guard lock(faultMutex);
    // A part of the name is enough: "ident.db" also matches "/home/ident.db-wal". An empty
    // faultName matches every file.
    return faultCode != SQLITE_OK && file.name.contains(faultName) ? faultCode : SQLITE_OK;
}

int close(sqlite3_file *file)
{
    const int code = realOf(file)->pMethods->xClose(realOf(file));
    // SQLite frees the record as raw memory, so the name built in open() has to be destroyed by
    // hand.
    fileOf(file)->name.~QByteArray();
    return code;
}

int write(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    if (const int fault = currentFault(*fileOf(file)))
        return fault;
    return realOf(file)->pMethods->xWrite(realOf(file), data, amount, offset);
}

int truncate(sqlite3_file *file, sqlite3_int64 size)
{
    if (const int fault = currentFault(*fileOf(file)))
        return fault == SQLITE_FULL ? SQLITE_FULL : SQLITE_IOERR_TRUNCATE;
    return realOf(file)->pMethods->xTruncate(realOf(file), size);
}

// Everything else is the real file's.
const sqlite3_io_methods methods = {
    3,
    close,
    [](sqlite3_file *f, void *data, int amount, sqlite3_int64 offset) {
        return realOf(f)->pMethods->xRead(realOf(f), data, amount, offset);
    },
    write,
    truncate,
    [](sqlite3_file *f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); },
    [](sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); },
    [](sqlite3_file *f, int lock) { return realOf(f)->pMethods->xLock(realOf(f), lock); },
    [](sqlite3_file *f, int lock) { return realOf(f)->pMethods->xUnlock(realOf(f), lock); },
    [](sqlite3_file *f, int *held) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), held); },
    [](sqlite3_file *f, int op, void *arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); },
    [](sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); },
    [](sqlite3_file *f, int page, int size, int extend, void volatile **mapped) {
        return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, mapped);
    },
    [](sqlite3_file *f, int offset, int n, int flags) {
        return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
    },
    [](sqlite3_file *f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); },
    [](sqlite3_file *f, int remove) { return realOf(f)->pMethods->xShmUnmap(realOf(f), remove); },
    [](sqlite3_file *f, sqlite3_int64 offset, int amount, void **page) {
        return realOf(f)->pMethods->xFetch(realOf(f), offset, amount, page);
    },
    [](sqlite3_file *f, sqlite3_int64 offset, void *page) {
        return realOf(f)->pMethods->xUnfetch(realOf(f), offset, page);
    },
};

int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
{
    File *own = fileOf(file);
    // The real file's record lies directly behind this one, in the same block that SQLite
    // allocates by szOsFile.
    own->real = reinterpret_cast<sqlite3_file *>(own + 1);
    own->base.pMethods = nullptr;
    const int code = realVfs->xOpen(realVfs, name, own->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its opening failed.
    if (!own->real->pMethods)
        return code;
    // The memory is raw, so the name is constructed in place. SQLite passes a null name for
    // temporary files, stored here as empty.
    new (&own->name) QByteArray(QByteArray(name ? name : "").toLower());
    own->base.pMethods = &methods;
    return code;
}

} // namespace

void FailingDisk::install()
{
    // A second run would find the failing file system as the default, and open() would then call
    // itself without end.
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_initialize();
        realVfs = sqlite3_vfs_find(nullptr);
        std::memcpy(&failingVfs, realVfs, sizeof failingVfs);
        failingVfs.pNext = nullptr;
        failingVfs.zName = "failing-disk";
        // Room for both records: with 40 bytes here and 120 for the real file, SQLite allocates
        // 160.
        failingVfs.szOsFile = int(sizeof(File)) + realVfs->szOsFile;
        failingVfs.xOpen = open;
        sqlite3_vfs_register(&failingVfs, 1);
    });
}

void FailingDisk::fail(const QString &fileName, Fault fault)
{
    const std::lock_guard lock(faultMutex);
    faultName = fileName.toLower().toUtf8();
    switch (fault) {
    case Fault::None:
        faultCode = SQLITE_OK;
        break;
    case Fault::Full:
        faultCode = SQLITE_FULL;
        break;
    case Fault::InputOutput:
        faultCode = SQLITE_IOERR_WRITE;
        break;
    }
}

} // namespace qm::packetbuf::test
