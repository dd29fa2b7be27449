#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace qm::packetbuf {

// A ring file: exactly kRingRecords records of one size, numbered from 0; record
// k starts at k × size. Its first byte is the used flag: 0 free, else it holds a
// message. A free record is all zeros.
//
// Behind the records the file keeps the writer's place, where the record after
// the newest goes: a few bytes more, which older packet buffers pass over. Its
// used records, read in ring order from there, are in the order they came.
inline constexpr int kRingRecords = 1000;

struct RingLayout {
    const char *fileName;
    int recordSize;
    // Whether a used record holds a whole message that passes its checks.
    bool (*isWholeRecord)(const QByteArray &record);
};

// What making a ring file ready did.
struct RingPrepared {
    bool ok = false;
    QString movedAside; // where a file of the wrong size went
    int saved = 0;      // its whole records, in the new file
    int lost = 0;       // its used records that were not whole
    QString error;      // why the file cannot be had
};

// Makes the ring file at `path` ready: a missing or empty file gets its free
// records; a file whose size is not that of its records (a few bytes more do no
// harm) is moved aside, never deleted, and made anew with the whole records it
// held, oldest first from record 0.
RingPrepared prepareRingFile(const QString &path, const RingLayout &layout);

// One handle of a ring file. Several handles of one file may be open at once, in
// one program: the used flag is the hand-over between the one that fills records
// and the one that frees them.
class RingFile {
  public:
    // A prepared ring file, for reading and writing; nothing (and `error`) when it
    // cannot be opened.
    static std::optional<RingFile> open(const QString &path, int recordSize, QString *error = nullptr);

    RingFile(RingFile &&other) noexcept;
    RingFile &operator=(RingFile &&other) noexcept;
    RingFile(const RingFile &) = delete;
    RingFile &operator=(const RingFile &) = delete;
    ~RingFile();

    int recordSize() const { return recordSize_; }
    QString fileName() const;

    // The used flags of all records, one byte each; nothing when unreadable.
    std::optional<QByteArray> readFlags() const;
    // Where the writer goes on, as the last fill left it; nothing in a file that an
    // older packet buffer wrote, or one that does not tell it soundly.
    std::optional<int> writerPlace() const;
    std::optional<std::uint8_t> readFlag(int index) const;
    std::optional<QByteArray> readRecord(int index) const;

    enum class Filled { OnDisk, NotSynced, Failed };
    // Fills a free record with `content` (the bytes after the flag): the content
    // first and the flag last, so that no one sees the flag before the content.
    // NotSynced: the record is filled but not known to be on disk.
    Filled fill(int index, const QByteArray &content);

    // Frees a record: zeros after the flag first, the flag last, so that the
    // record is not filled again before it is all zeros.
    bool release(int index);

    // Moves a used record into a free one, for the drain alone: the copy is on
    // disk, marked as a copy, before the original is freed. A move that a crash cut
    // short leaves both, which settleMovedCopies() settles. False when the record
    // stays where it was (a copy begun is taken back as far as the disk allows).
    bool move(int from, int to);
    // After a start: a copy whose original is still there (the record before it
    // in ring order, with the same content) has its original freed; every copy
    // becomes an ordinary record. How many originals were freed, or nothing when
    // the file could not be settled.
    std::optional<int> settleMovedCopies();

  private:
    RingFile(int fd, int recordSize, QString path);
    bool writeFlag(int index, char flag);
    bool writeWriterPlace(int place);
    bool writeAt(qint64 offset, const char *bytes, qint64 size);
    bool readAt(qint64 offset, char *bytes, qint64 size) const;
    qint64 offsetOf(int index) const { return qint64(index) * recordSize_; }

    int fd_ = -1;
    int recordSize_ = 0;
    QString path_;
};

} // namespace qm::packetbuf
