#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

namespace qm::packetbuf {

// The file beside the ring files that keeps what could not be delivered: packets
// the adapter refused while it stored others, and ring records that do not read
// as a message. One line each:
//
//   2023-03-15 10:20:30 refused (-1): wParam=0x00565452 dwData=0x00011171 bytes=81 data=0307...
//
// wParam, dwData and data are those of the WM_COPYDATA for the adapter, so a
// line can be offered to the adapter again.
class DeadLetters {
  public:
    static constexpr char kFileName[] = "buf_dead.txt";
    // The lines of an offer, and those of them that are done (stored, saved again
    // or kept); what a stop or a crash left of an offer is taken up by the next
    // one, and a line done is never offered again.
    static constexpr char kOfferFileName[] = "buf_dead.offer.txt";
    static constexpr char kDoneFileName[] = "buf_dead.offer.done.txt";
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

    struct Summary {
        int count = 0;      // lines kept, with those of an offer not yet done
        QString lastReason; // of the last line saved
    };

    explicit DeadLetters(QString path);

    const QString &path() const { return path_; }
    QString offerPath() const;
    QString donePath() const;

    // Told after every change of the file, on the thread that changed it.
    void setNotice(std::function<void()> notice) { notice_ = std::move(notice); }

    // The line of a packet not delivered, dated now.
    static QByteArray lineOf(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);
    // Appends one line and makes sure it is on disk. False when it could not be
    // saved: then the ring record must keep it.
    bool save(const QString &why, std::uint32_t wParam, std::uint32_t dwData, const QByteArray &data);

    Summary summary() const;

    // The lines to offer again: those an earlier offer left, then the whole file,
    // which joins them in the offer file. New refusals go to a new dead-letter file.
    QList<QByteArray> beginOffer();
    // A line of the offer is done: it is not offered again. Appended, so that an
    // offer of many lines writes each once. False when it could not be noted.
    bool offerDone(const QByteArray &line);
    // The offer file keeps only the lines not done, and goes with the last.
    void endOffer();
    // A line kept as it was (one that cannot be offered).
    bool keep(const QByteArray &line) { return keep(QList<QByteArray>{line}); }
    // Lines appended at once: all or none.
    bool keep(const QList<QByteArray> &lines);

    // Nothing when the line is not one this class wrote, or holds no packet (a
    // ring record that did not read as a message).
    static std::optional<Letter> packetOf(const QByteArray &line);

  private:
    bool append(const QString &path, const QByteArray &line);
    // The offer's lines not done, with the lock held.
    QList<QByteArray> offerLeftLocked() const;
    void changed() const;

    QString path_;
    mutable std::mutex mutex_; // both drain threads write here
    std::function<void()> notice_;
};

} // namespace qm::packetbuf
