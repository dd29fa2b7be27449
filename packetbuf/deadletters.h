#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>

namespace qm::packetbuf {

// A pipe or a device and an archive letter: what the adapter stores in order.
using Stream = std::uint64_t;
// A calling-in device's records of one letter, whichever run they are of: its
// static records of two runs both write the device's own names.
inline Stream deviceStream(std::uint32_t serial, char letter)
{
    return Stream(serial) << 8 | std::uint8_t(letter);
}

// The file beside the ring files that keeps what the rings could not take or the
// adapter did not store: device messages set aside while buf_rtv.bin was full, the
// later messages of their devices queued behind them, packets the adapter refused
// while it stored others, and ring records that do not read as a message. One
// line each:
//
//   2023-03-15 10:20:30 refused (-1): wParam=0x00565452 dwData=0x00011171 bytes=81 data=0307...
//
// wParam, dwData and data are those of the WM_COPYDATA for the adapter, so a
// line can be offered to the adapter again.
//
// The lines are held in memory as well, so that telling and offering them costs
// in proportion to the lines at hand. A new line is appended and synced; a line
// done (stored, or saved again with its reason) is appended to the done journal,
// and the file is written anew without the done lines (beside it, then renamed
// over it) once the journal is as long as the lines left. A kill at any point
// loses no line, and a done line is never offered again. A line cut by a power
// cut during its append is set apart at the next start (to "<file>.torn"), so
// that the next line does not run into it. A link in the place of either file is
// neither read nor written (posix::openInWorkspace).
class DeadLetters {
  public:
    static constexpr char kFileName[] = "buf_dead.txt";
    static constexpr char kDoneFileName[] = "buf_dead.done.txt";
    // What an offer of an earlier version left: its lines and those of them done.
    static constexpr char kOfferFileName[] = "buf_dead.offer.txt";
    static constexpr char kOfferDoneFileName[] = "buf_dead.offer.done.txt";
    // How the line of a ring record that did not read as a message begins; files
    // written before the reasons were in Russian begin it the other way.
    static constexpr char16_t kUnreadable[] = u"нечитаемая запись";
    static constexpr char kUnreadableBefore[] = "unreadable record";

    struct Letter {
        QString why;
        std::uint32_t wParam = 0;
        std::uint32_t dwData = 0;
        QByteArray data;
    };

    // A line kept, as an offer takes it.
    struct Kept {
        qint64 id = 0;
        QByteArray line;
        Stream stream = 0; // 0: no device's record
    };

    struct Summary {
        int count = 0;      // lines kept
        int setAside = 0;   // of them, set aside: offered by the packet buffer itself
        QString lastReason; // of the last line kept
    };

    // Reads the file and its journal; takes up what an earlier version's offer left.
    explicit DeadLetters(QString path);

    const QString &path() const { return path_; }
    QString donePath() const;

    // Told after every change of the lines, on the thread that changed them.
    void setNotice(std::function<void()> notice) { notice_ = std::move(notice); }

    // The line of a packet not delivered, dated now.
    static QByteArray lineOf(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);
    // Appends one line and makes sure it is on disk. False when it could not be
    // saved: then the ring record must keep it.
    bool save(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);
    // A line kept as it was (one that cannot be offered).
    bool keep(const QByteArray &line) { return keep(QList<QByteArray>{line}); }
    // Lines appended at once: all or none.
    bool keep(const QList<QByteArray> &lines);

    // Whether a set-aside line of any of these streams waits: a later message of
    // the stream goes behind it.
    bool waitsAny(const QList<Stream> &streams) const;
    // Appends the lines, all or none, when a set-aside line of any of the streams
    // waits; nothing when none does. Checked and appended at once, so that the
    // drain cannot see the last line of a stream done in between.
    std::optional<bool> keepBehind(const QList<Stream> &streams, const QList<QByteArray> &lines);

    Summary summary() const;
    // What the start found wrong with the files, for the operator: a cut line set
    // apart, a link in a file's place.
    const QStringList &startProblems() const { return startProblems_; }

    // The lines to offer, in the order they came: those set aside, or all.
    QList<Kept> toOffer(bool all) const;
    // A line offered is done: it is not offered again. False when that could not
    // be noted; then the line stays.
    bool done(qint64 id);
    // Writes the file anew without the lines done, when there are any.
    void compact();

    // Nothing when the line is not one this class wrote, or holds no packet (a
    // ring record that did not read as a message).
    static std::optional<Letter> packetOf(const QByteArray &line);

  private:
    struct Line {
        QByteArray text;
        Stream stream = 0;
        bool setAside = false;
    };

    void setApartTornTails();
    void load();
    void takeUpEarlierOffer(QList<QByteArray> &lines);
    qint64 addLocked(const QByteArray &line);
    bool appendLocked(const QList<QByteArray> &lines);
    // Writes the file anew with the lines not done once the journal is long.
    void compactWhenDueLocked();
    bool rewriteLocked();
    void changed() const;

    QString path_;
    mutable std::mutex mutex_; // the intake and both drain threads write here
    std::map<qint64, Line> lines_;
    QHash<Stream, int> setAsideByStream_;
    int setAside_ = 0;
    qint64 nextId_ = 1;
    int doneInJournal_ = 0;
    std::function<void()> notice_;
    QStringList startProblems_;
};

} // namespace qm::packetbuf
