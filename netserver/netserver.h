#pragma once

#include "common/config/ombrel.h"
#include "common/ringnotices.h"
#include "netserver/bufferlink.h"
#include "netserver/clientconnection.h"
#include "netserver/clienttable.h"
#include "netserver/deviceaddresses.h"
#include "netserver/hourlyclearing.h"
#include "netserver/peerlog.h"
#include "netserver/receiptlog.h"
#include "netserver/servsettings.h"
#include "netserver/taskgrid.h"
#include "netserver/tasktable.h"
#include "platform/process/programkeeper.h"
#include "platform/winmsg/window.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <set>

namespace qm::netserver {

// The network server without its windows: the listener for calling-in devices,
// their connections, the pending tasks with their grid and receipt logs, and the
// window "HALVORN" by which other programs hand in tasks.
//
// A valid device message goes to the packet buffer first; the device is answered
// (with a pending task, if any) only when the packet buffer has stored it, or has
// set it aside because its ring is full. Otherwise the device gets no reply and
// sends the message again. A message that its device may not have sent
// (DeviceAddresses) takes no task, and goes to the packet buffer marked so
// (DevicePacket::withDoubt), so that the adapter writes no device facts from it.
class NetServer : public QObject {
    Q_OBJECT

  public:
    using Clock = std::function<QDateTime()>;

    struct Options {
        QString homeDir; // the receipt logs go under it
        BufferLink::Times bufferTimes;
        Clock clock = [] { return QDateTime::currentDateTime(); };
        // Requests refused while the task table is full are told once a period.
        std::chrono::milliseconds refusalPeriod{60000};
        // How long a message coming in keeps its connection's slot (ClientTable).
        std::chrono::milliseconds messageGrace = ClientTable<ClientConnection>::kMessageGrace;
        // A packet buffer that ends is started again, with or without traffic.
        process::ProgramKeeper::Pauses bufferRestart{};
    };

    NetServer(ombrel::Ombrel ini, Options options, QObject *parent = nullptr);
    ~NetServer() override;

    const ombrel::Ombrel &ini() const { return ini_; }
    const ServSettings &settings() const { return settings_; }
    TaskGrid &grid() { return grid_; }
    const TaskTable &tasks() const { return tasks_; }
    const ReceiptLog &receipts() const { return receipts_; }
    int clientCount() const { return clients_.count(); }
    winmsg::Window &window() { return window_; }

    // The packet buffer's window, the program started when it is missing; once it
    // is there, the packet buffer is kept running.
    bool EnsureBufferWindow();

    // A calling-in ring that the packet buffer still tells full from before this
    // start is told full again, with what it did not take.
    void tellBufferFullFromBefore();

    // Opens the listener on the port and address of the settings. A failure is
    // logged and reported.
    bool listen();
    bool isListening() const { return listener_.isListening(); }
    quint16 port() const { return listener_.serverPort(); }
    void stopListening();

    // Ends every device connection at once.
    void CloseAllClients();

    // Settings that the dialog wrote: a new port closes every connection and opens
    // the listener again; the times and wr_receipt take effect as they come.
    void applySettings(const ServSettings &settings);

    // Drops every pending task and empties the grid (the "X").
    void clearTasks();
    // The ten-minute timer of the hourly clearing.
    void TimerClearTimer();

    void saveFormSize(int width, int height);

    // Window messages: a TaskRequest, and the release of a slot whose service ended.
    std::int32_t AcceptTaskRequest(const winmsg::Message &message);
    void ReleaseClientSlot(const winmsg::Message &message);

  signals:
    void clientCountChanged(int count);
    void portChanged(int port);
    // A message box for the operator (empty caption: the program's own).
    void problem(const QString &text, const QString &caption, bool information);
    // The packet buffer's ring was found full, or takes messages again (at the next
    // message stored, or once the packet buffer no longer tells it full); how many
    // messages it set aside while it was full.
    void bufferFull(bool full, int setAside);

  private:
    void onNewConnection();
    void admit(QTcpSocket *socket, int slot, PacketFramer::TimePoint now);
    // Closes a connection without a slot; `why` names its peer as %1.
    void refuse(QTcpSocket *socket, const QString &why);
    void waitForSlot(QTcpSocket *socket, PacketFramer::TimePoint now);
    // Gives freed slots to the callers waiting, oldest first, and closes those
    // whose wait is over.
    void admitWaiting();
    void onMessage(ClientConnection *client, const QByteArray &message);
    // `others`: the other addresses its serial calls from (DeviceAddresses); none
    // when the message counts as its device's.
    void onForwarded(ClientConnection *client, const QByteArray &message, const QList<QHostAddress> &others,
                     BufferLink::Forwarded forwarded);
    // `answered`: the device had its reply.
    void noteBufferFull(BufferLink::Forwarded forwarded, bool answered);
    void watchBufferRoom();
    void noteBufferTakesAgain();
    // True when the reply went out.
    bool SendReply(ClientConnection *client, const QByteArray &message, const QList<QHostAddress> &others);
    void tellTaskWithheld(std::uint32_t serial, const QHostAddress &peer, const QList<QHostAddress> &others);
    void releaseSlot(int slot);
    void dropClient(int slot);
    // Why a device message is not taken: a run beyond the configured computer's.
    std::optional<QString> refusalOf(const QByteArray &message) const;
    void dropPendingTasks(const char *why);
    void noteFullTable(const TaskRow &row);
    void tellFullTable();
    static QString timeText(const QDateTime &at);

    ombrel::Ombrel ini_;
    Options options_;
    ServSettings settings_;
    winmsg::Window window_;
    QTcpServer listener_;
    ClientTable<ClientConnection> clients_;
    // Callers that came while every slot was kept, oldest first: each takes a slot
    // that frees (or whose connection falls silent) within its wait, else it is
    // closed. After an outage devices call all at once; closed at once they call
    // again seconds later, and many give up.
    struct Waiting {
        QTcpSocket *socket;
        PacketFramer::TimePoint until;
    };
    std::deque<Waiting> waiting_;
    QTimer waitingWatch_;
    TaskTable tasks_;
    DeviceAddresses addresses_;
    std::set<std::uint32_t> toldWithheld_; // serials whose withheld task the operator was told of
    FullTableRefusals fullTable_;
    QTimer fullTableTimer_;
    TaskGrid grid_;
    ReceiptLog receipts_;
    HourlyClearing hourlyClearing_;
    PeerLog peerLog_;
    BufferLink buffer_;
    int setAside_ = 0; // messages the packet buffer set aside since its ring was last found full
    RingNotices bufferRings_;
    QTimer bufferRoomWatch_;
    // The packet buffer told its ring full since setAside_ began: only then does its
    // telling no more mean the ring has room.
    bool bufferToldFull_ = false;
    process::ProgramKeeper bufferKeeper_;
    // Forwarding waits for the packet buffer's answer; it has a thread of its own
    // so that the connections and the window go on meanwhile.
    QThread forwardThread_;
    QObject *forwardContext_;
};

} // namespace qm::netserver
