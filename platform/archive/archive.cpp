/*
 * Moves single files into encrypted zip archives and extracts single entries, through libarchive.
 * Reader and Writer each own a library handle and turn its failures into Error with a kind the
 * caller can act on. Extraction finds the entry and streams it into a QSaveFile. Archiving writes
 * a temporary file, reads it back through Reader, renames it into place and only then deletes the
 * source. A throw at any step before the rename leaves the source where it was.
 */
#include "platform/archive/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <functional>
#include <memory>

namespace qm::archive {

namespace {

// The unit of reading and writing, so a file of any size passes through 64 KiB of memory.
constexpr size_t kBlock = 64 * 1024;

Error cannotWrite(const QString &path, const QString &reason)
{
    return Error(ErrorKind::WriteFailed, QStringLiteral("%1: cannot be written: %2").arg(path, reason));
}

QString libraryMessage(struct archive *handle)
{
    // The library gives null when it has recorded no message.
    const char *text = archive_error_string(handle);
    return text ? QString::fromUtf8(text) : QStringLiteral("unknown error");
}

// Reads forward only: construct, seek() to an entry, then read() its content once.
class Reader {
  public:
    Reader(const QString &path, const QString &password) : path_(path)
    {
        // Checked first so that an absent file, or a folder of that name, is Missing; a failed
        // open below counts as Damaged.
        if (!QFileInfo(path).isFile())
            throw Error(ErrorKind::Missing, QStringLiteral("%1: no such archive").arg(path));
        // Only zip is enabled, so a file in another archive format is refused whatever its name.
        archive_read_support_format_zip(handle_);
        // Without a password the archive still opens, and an encrypted entry fails later, in
        // read().
        if (!password.isEmpty())
            archive_read_add_passphrase(handle_, password.toUtf8().constData());
        if (archive_read_open_filename(handle_, QFile::encodeName(path).constData(), kBlock) != ARCHIVE_OK)
            throw failure(QStringLiteral("cannot be read"));
    }
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // Moves to the entry named `name` without regard to case; entries with a path
    // part, and anything but plain files, are passed over.
    void seek(const QString &name)
    {
        for (;;) {
            const int code = archive_read_next_header(handle_, &entry_);
            if (code == ARCHIVE_EOF)
                throw Error(ErrorKind::NoEntry, QStringLiteral("%1: no file %2 in the archive").arg(path_, name));
            // Warnings are let through; the codes below ARCHIVE_WARN mean that the header could
            // not be used.
            if (code < ARCHIVE_WARN)
                throw failure(QStringLiteral("cannot be read"));
            // The first match wins. For "sutki.db", "SUTKI.DB" matches and "sub/sutki.db" does
            // not.
            if (archive_entry_filetype(entry_) == AE_IFREG && plainName(entry_).compare(name, Qt::CaseInsensitive) == 0)
                return;
        }
    }

    // Hands the entry's content to `sink` block by block.
    void read(const std::function<void(const char *, qsizetype)> &sink)
    {
        std::array<char, kBlock> block;
        bool started = false;
        for (;;) {
            const la_ssize_t count = archive_read_data(handle_, block.data(), block.size());
            if (count == 0)
                return;
            // Negative counts are error codes. Whether a block came before decides between a wrong
            // password and damage.
            if (count < 0)
                throw readFailure(started);
            sink(block.data(), qsizetype(count));
            started = true;
        }
    }

  private:
    // The entry's name when it has no path part; empty otherwise.
    static QString plainName(archive_entry *entry)
    {
        const char *utf8 = archive_entry_pathname_utf8(entry);
        // Names the library cannot give as UTF-8 are decoded by the system's file name encoding.
        const QString name = utf8 ? QString::fromUtf8(utf8) : QFile::decodeName(archive_entry_pathname(entry));
        // Backslashes count as separators on every platform, so "c:\arc\sutki.db" gives an empty
        // name and is passed over.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".") ||
            name == QLatin1String(".."))
            return {};
        return name;
    }

    Error failure(const QString &doing) const
    {
        return Error(ErrorKind::Damaged, QStringLiteral("%1: %2: %3").arg(path_, doing, libraryMessage(handle_)));
    }

    // libarchive tells a wrong password only by its message, when the first block of
    // an encrypted entry is read.
    Error readFailure(bool started) const
    {
        const QString text = libraryMessage(handle_);
        // The missing first letter lets both "Passphrase" and "passphrase" match. Once a block has
        // been read the password was accepted, so a later failure is damage.
        if (!started && archive_entry_is_encrypted(entry_) && text.contains(QLatin1String("assphrase")))
            return Error(ErrorKind::WrongPassword, QStringLiteral("%1: the password does not open it").arg(path_));
        return Error(ErrorKind::Damaged, QStringLiteral("%1: cannot be read: %2").arg(path_, text));
    }

    QString path_;
    // Freed also when the constructor throws.
    std::unique_ptr<struct archive, int (*)(struct archive *)> owner_{archive_read_new(), &archive_read_free};
    // Must stay declared after owner_: members are initialised in that order, and this one reads
    // owner_.
    struct archive *handle_ = owner_.get();
    // Belongs to the library's handle and is refilled by each header read, so it is not freed
    // here.
    archive_entry *entry_ = nullptr;
};

// Used in order: construct, add(), close(). The archive is complete only after close() has
// returned.
class Writer {
  public:
    Writer(const QString &path, const QString &password) : path_(path)
    {
        archive_write_set_format_zip(handle_);
        // The format must be set before its options, and both before opening. The chain stops at
        // the first failure, so failure() reports that step's message.
        if (archive_write_set_options(handle_, "zip:encryption=aes256") != ARCHIVE_OK ||
            archive_write_set_passphrase(handle_, password.toUtf8().constData()) != ARCHIVE_OK ||
            archive_write_open_filename(handle_, QFile::encodeName(path).constData()) != ARCHIVE_OK)
            throw failure();
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    void add(const QString &name, QFile &content)
    {
        archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, name.toUtf8().constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        // The size goes into the header before the data, so the file must not change while it is
        // added.
        archive_entry_set_size(entry, content.size());
        archive_entry_set_mtime(entry, QFileInfo(content).lastModified().toSecsSinceEpoch(), 0);
        const int code = archive_write_header(handle_, entry);
        // Freed before the code is checked, so a throw does not leak the entry.
        archive_entry_free(entry);
        if (code != ARCHIVE_OK)
            throw failure();
        std::array<char, kBlock> block;
        for (qint64 count; (count = content.read(block.data(), block.size())) != 0;) {
            if (count < 0)
                throw Error(ErrorKind::WriteFailed,
                            QStringLiteral("%1: cannot be read: %2").arg(content.fileName(), content.errorString()));
            // Fewer bytes taken than given is a failure too, not only a negative code.
            if (archive_write_data(handle_, block.data(), size_t(count)) != count)
                throw failure();
        }
    }

    void close()
    {
        // Writes the zip's closing directory. The destructor would also finish the archive but
        // drops the result, so a full disk would go unnoticed.
        if (archive_write_close(handle_) != ARCHIVE_OK)
            throw failure();
    }

  private:
    Error failure() const { return cannotWrite(path_, libraryMessage(handle_)); }

    QString path_;
    std::unique_ptr<struct archive, int (*)(struct archive *)> owner_{archive_write_new(), &archive_write_free};
    struct archive *handle_ = owner_.get();
};

void openForReading(QFile &file)
{
    // A file that is there but cannot be opened is a refusal by the system, hence WriteFailed even
    // though this is reading.
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QFileInfo(file).isFile() ? ErrorKind::WriteFailed : ErrorKind::Missing,
                    QStringLiteral("%1: cannot be read: %2").arg(file.fileName(), file.errorString()));
}

// The entry read back from the archive equals the file, byte for byte.
void verify(const QString &archivePath, const QString &password, const QString &entryName, const QString &file)
{
    QFile original(file);
    openForReading(original);
    Reader reader(archivePath, password);
    reader.seek(entryName);
    // Once false it stays false, and the rest of the file is no longer read.
    bool same = true;
    reader.read(
        [&](const char *data, qsizetype count) { same = same && original.read(count) == QByteArrayView(data, count); });
    // The end check catches an entry that is too short: if it held the first 60 of 100 bytes,
    // every block would match but the file would not be at its end.
    if (!same || !original.atEnd())
        throw Error(ErrorKind::WriteFailed,
                    QStringLiteral("%1: the archive does not hold %2 as it is").arg(archivePath, file));
}

} // namespace

// The message is kept as UTF-8, which message() decodes again.
Error::Error(ErrorKind kind, const QString &message) : std::runtime_error(message.toStdString()), kind_(kind) {}

void extractEntry(const QString &archivePath, const QString &password, const QString &entryName, const QString &folder,
                  Overwrite overwrite)
{
    // The name comes from the caller and not from the archive, so letter case follows the request.
    const QString target = QDir(folder).filePath(entryName);
    if (overwrite == Overwrite::No && QFileInfo::exists(target))
        throw Error(ErrorKind::Exists, QStringLiteral("%1: the file is there already").arg(target));
    Reader reader(archivePath, password);
    // The entry is found before the folder is made, so a missing archive or entry leaves no new
    // folder.
    reader.seek(entryName);
    if (!QDir().mkpath(folder))
        throw Error(ErrorKind::WriteFailed, QStringLiteral("%1: the folder cannot be made").arg(folder));
    // Written under a temporary name and renamed when complete; dropped on failure.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw cannotWrite(target, file.errorString());
    // The sink runs between library calls, not inside one, so its throw crosses no C code. The
    // unfinished QSaveFile is then dropped, and an older target keeps its content.
    reader.read([&](const char *data, qsizetype count) {
        if (file.write(data, count) != count)
            throw cannotWrite(target, file.errorString());
    });
    if (!file.commit())
        throw cannotWrite(target, file.errorString());
}

void moveIntoNewArchive(const QString &archivePath, const QString &password, const QString &file)
{
    QFile content(file);
    // Opened first, so an absent source is Missing even when the archive exists.
    openForReading(content);
    // Spares the work in the plain case; the rename below still decides if the archive appears
    // meanwhile.
    if (QFileInfo::exists(archivePath))
        throw Error(ErrorKind::Exists, QStringLiteral("%1: the archive is there already").arg(archivePath));
    const QString entryName = QFileInfo(file).fileName();
    // Placed in the archive's own folder so that the last step is a rename within one file system.
    QTemporaryFile temporary(QDir(QFileInfo(archivePath).path()).filePath(QStringLiteral(".XXXXXX.part")));
    if (!temporary.open())
        throw cannotWrite(archivePath, temporary.errorString());
    Writer writer(temporary.fileName(), password);
    writer.add(entryName, content);
    writer.close();
    // Needs the closed archive and must come before the source is deleted, as it compares the two.
    verify(temporary.fileName(), password, entryName, file);
    // A temporary file is private to its owner; the archive is not.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    // QFile::rename never replaces a file that exists.
    if (!QFile::rename(temporary.fileName(), archivePath))
        throw Error(QFileInfo::exists(archivePath) ? ErrorKind::Exists : ErrorKind::WriteFailed,
                    QStringLiteral("%1: cannot be written").arg(archivePath));
    // Up to here a throw lets the destructor delete the temporary file. After the rename nothing
    // is left under that name to remove.
    temporary.setAutoRemove(false);
    // Some systems refuse to delete an open file.
    content.close();
    // On failure both copies exist, and a second call would end with Exists.
    if (!QFile::remove(file))
        throw Error(ErrorKind::WriteFailed,
                    QStringLiteral("%1 is archived in %2 but cannot be deleted").arg(file, archivePath));
}

} // namespace qm::archive
