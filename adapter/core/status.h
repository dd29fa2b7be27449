#pragma once

#include "adapter/core/clock.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// What the main window shows of the work in hand.
namespace qm::adapter {

// The table that a table layer's error concerns (its `where`), by the name the
// window shows: a table file's name without ".DB", else the table server as told.
QString tableNameOf(const QString &where);

class MainStatus : public QObject {
    Q_OBJECT

  public:
    // A table busy this long is named in the window.
    static constexpr std::chrono::minutes kBusyNotice{1};
    // The key comes at most once in this time (packets may come by the hundred a
    // second); what else changes is told at once.
    static constexpr std::chrono::milliseconds kRepaint{250};

    // A table another program holds, or one missing for a while, that packets
    // could not be stored into since `since`.
    struct BusyTable {
        QString name;
        QDateTime since;
        bool operator==(const BusyTable &) const = default;
    };

    explicit MainStatus(QObject *parent = nullptr);

    // The key of the packet or query being handled ("1005  1 d", with a date in some cases).
    const QString &keyText() const { return keyText_; }
    // Whether the last packet failed, or a table has kept packets out long enough to
    // be named: a packet a busy table kept out waits to be offered again, and the
    // window tells no error before it can tell which table holds them.
    bool failed() const;
    // The program's title, shown on its minimised window.
    const QString &title() const { return title_; }
    // The tables busy for longer than kBusyNotice.
    QList<BusyTable> longBusy() const;
    // The last table that came free after it was named busy, and when; empty
    // while none has.
    const QString &freedTable() const { return freedTable_; }
    const QDateTime &freedAt() const { return freedAt_; }

    void showKey(const QString &text);
    void showOutcome(bool failed);
    void showTitle(const QString &text);
    // A packet was kept out of a table at `at`: `where` names its file (or the
    // table server) as the table layer reported it.
    void showTableBusy(const QString &where, const QDateTime &at);
    // A packet was stored into a table: it is free. `clock` is read only when the
    // table was named busy, since a reading of the local time looks at the zone.
    void showTableStored(const QString &table, const LocalClock &clock);

  signals:
    void changed();

  private:
    struct Busy {
        BusyTable table;
        bool isFile = false;     // else the table server's, free again with any store
        bool told = false;       // named in the window
        QDeadlineTimer toldAt;   // when it is named if no packet says so earlier
    };
    void tellLongBusy();
    // Emits changed() at once, or, within kRepaint of the last key told, once when it ends.
    void tellChanged();

    QString keyText_;
    bool failed_ = false;
    QString title_;
    QMap<QString, Busy> busy_; // by table name in lower case
    QString freedTable_;
    QDateTime freedAt_;
    QTimer tellTimer_;
    QTimer changeTimer_;
    QElapsedTimer sinceTold_;
};

} // namespace qm::adapter
