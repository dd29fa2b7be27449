#pragma once

#include <QString>

#include <stdexcept>

// Month archives: one table file per archive, protected by a password. They are zip
// files encrypted with AES-256 under the ".rar" names the viewer gives them, read
// and written through libarchive.
//
//   archive::moveIntoNewArchive(arc + "/sutki_0305.rar", password, arc + "/sutki.DB");
//   archive::extractEntry(arc + "/sutki_0305.rar", password, "sutki.DB", home + "/ArcTemp", Overwrite::Yes);
namespace qm::archive {

enum class ErrorKind {
    Missing,       // no such archive or file
    Exists,        // the archive, or the file to extract, is there already
    WrongPassword, // the password does not open the entry
    Damaged,       // the archive cannot be read
    NoEntry,       // the archive holds no such file
    WriteFailed,   // the system refused: no rights, disk full, input/output error
};

class Error : public std::runtime_error {
  public:
    Error(ErrorKind kind, const QString &message);
    ErrorKind kind() const { return kind_; }
    QString message() const { return QString::fromUtf8(what()); }

  private:
    ErrorKind kind_;
};

enum class Overwrite { No, Yes };

// Writes the file of the entry named `entryName` (compared without regard to case;
// an entry whose name has a path part never matches) into `folder`, made when
// missing, under the name `entryName`. Nothing else of the archive is ever written:
// the file appears complete or not at all. With Overwrite::No an existing file
// of that name is an error (Exists).
void extractEntry(const QString &archivePath, const QString &password, const QString &entryName, const QString &folder,
                  Overwrite overwrite);

// Moves `file` into a new archive at `archivePath` under its own file name. The
// archive is written under a temporary name, read back and compared with the file,
// and put into place without replacing an archive of that name (Exists); only then
// is the file deleted.
void moveIntoNewArchive(const QString &archivePath, const QString &password, const QString &file);

} // namespace qm::archive
