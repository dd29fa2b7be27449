#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <fcntl.h>
#include <sys/types.h>

// How every program writes a file in its workspace.
//
// - A file is opened for writing never through a symbolic link in its last
//   component: a link planted where a program writes would carry its records to a
//   file elsewhere. Such an open is refused and the error says so. Links on the
//   folders above are a site's business and are followed.
// - An append goes whole and synced, or is taken back.
// - A file made anew or renamed into place is on disk only once its folder is
//   synced too.
// - A file that is only ever appended to and lost power mid-append ends in part of
//   a line: setApartTornTail() moves that part out of the way before the next
//   append could run into it.
//
//   const posix::WorkFile file = posix::openInWorkspace(path, O_WRONLY | O_CREAT | O_APPEND);
//   if (!file)
//       log(file.error); // "… is a symbolic link; a program does not follow one where it writes"
namespace qm::posix {

// An open descriptor, closed with it; or the reason there is none.
class WorkFile {
  public:
    WorkFile() = default;
    WorkFile(int fd, QString error) : fd_(fd), error_(std::move(error)) {}
    ~WorkFile();
    WorkFile(WorkFile &&other) noexcept;
    WorkFile &operator=(WorkFile &&other) noexcept;
    WorkFile(const WorkFile &) = delete;
    WorkFile &operator=(const WorkFile &) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    // Gives the descriptor up to the caller, who closes it.
    int release();
    const QString &error() const { return error_; }

  private:
    int fd_ = -1;
    QString error_;
};

// open(2) with O_NOFOLLOW and O_CLOEXEC added; for reading too a file that is
// written, so that what is read is what is written.
WorkFile openInWorkspace(const QString &path, int flags, mode_t mode = 0600);

// The text of errno after an open of `path`, a link named as such.
QString openError(const QString &path, int error);

// For a writer that cannot open the file itself (one that writes beside it and
// renames, as QSaveFile does, which would follow the link): the error when `path`
// is a symbolic link.
std::optional<QString> refusedLink(const QString &path);

// Appends the bytes and syncs them; a write cut short is cut off again, so that it
// cannot run into the next append. The error when false.
std::optional<QString> appendSynced(const QString &path, const QByteArray &bytes);

// Writes the bytes beside `path`, syncs them, renames them over it and syncs the
// folder. A link at `path` is replaced, never written through. The error when false.
std::optional<QString> replaceSynced(const QString &path, const QByteArray &bytes, mode_t mode = 0600);

// Syncs the folder that holds `path`, so that a file made or renamed there stays.
bool syncFolderOf(const QString &path);

// What setApartTornTail() found after the last line end.
struct TornTail {
    QByteArray bytes;    // the part of a line
    QString keptIn;      // the file it was appended to; empty when it could not be
};

// Where setApartTornTail() keeps the cut part of a line of `path`: "<path>.torn".
QString tornPathOf(const QString &path);

// A file of lines ending in `lineEnd` whose last line is cut short (a cut during an
// append): the cut part is appended to tornPathOf(path), and the file is cut back
// to its last whole line. Nothing when the file is whole or missing.
std::optional<TornTail> setApartTornTail(const QString &path, char lineEnd = '\n');

// A file of lines opened to append to, as a log is: a cut part of a line at its end
// is set apart first (and logged), so that the next line is whole.
WorkFile openToAppendLines(const QString &path, char lineEnd, mode_t mode = 0666);

} // namespace qm::posix
