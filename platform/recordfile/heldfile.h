#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <chrono>
#include <stdexcept>

// Files of fixed-size records without header, shared with other programs: each
// holder takes an exclusive flock on the file itself for as long as it reads and
// writes, never blocking on it and never across a dialog.
//
//   HeldFile file = HeldFile::open(path, 93, 1, HeldFile::Retry{});
//   QByteArray record = file.read(0);
namespace qm::recordfile {

// An error of a record file; `held` when another program kept it locked.
class RecordFileError : public std::runtime_error {
  public:
    RecordFileError(const QString &message, bool held = false);
    bool held() const { return held_; }

  private:
    bool held_;
};

// A record file, open for reading and writing under an exclusive lock (the lock the
// older program takes too, so that neither reads a half-written record). A file or
// folder that does not exist is made, the file with its zero records.
class HeldFile {
  public:
    struct Retry {
        int attempts = 20;
        std::chrono::milliseconds pause{50};
    };

    // Tries to take the lock `retry.attempts` times, `retry.pause` apart; then gives
    // up with RecordFileError(held). Other failures throw at once.
    static HeldFile open(const QString &path, int recordSize, int recordsOnCreation, Retry retry);

    HeldFile(HeldFile &&other) noexcept;
    HeldFile &operator=(HeldFile &&) = delete;
    HeldFile(const HeldFile &) = delete;
    ~HeldFile();

    // Whole records; bytes of a record cut short at the end do not count.
    qint64 recordCount() const;
    // The record as the file holds it; zeros beyond the end of the file.
    QByteArray read(qint64 number) const;
    // Writes the record in its place; a record beyond the end grows the file.
    void write(qint64 number, QByteArrayView record);
    // Writes `bytes` at `offset` inside the record, leaving the rest of it as the
    // file holds it: a field that another program shares the record with.
    void writeField(qint64 number, int offset, QByteArrayView bytes);
    // Cuts the file to its first `records` records (a file rewritten with fewer).
    void truncate(qint64 records);

  private:
    HeldFile(QString path, int descriptor, int recordSize);
    [[noreturn]] void fail(const char *doing) const;
    void writeAt(qint64 position, QByteArrayView bytes);

    QString path_;
    int descriptor_;
    int recordSize_;
};

} // namespace qm::recordfile
