#pragma once

#include "adapter/core/adapter.h"
#include "adapter/intake/decoder.h"
#include "adapter/intake/intake.h"
#include "adapter/intake/lastrecordquery.h"
#include "adapter/tests/backend.h"
#include "adapter/tests/support.h"
#include "common/netrecord.h"
#include "platform/tables/database.h"
#include "platform/winmsg/window.h"

#include <QDateTime>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

// An adapter that takes packets and last-record queries in this test program, with
// a fixed clock, its live tables in <home>/base, and stand-ins for the viewer and
// the request-transfer program. Packets and queries go through the message layer.
namespace qm::adapter::test {

class NoAlerts : public Alerts {
  public:
    void flowOutOfBounds(const FlowViolation &) override {}
    void watchedAlarm(const WatchedAlarm &) override {}
    void reserveFolderUnavailable(bool) override {}
    void tableMadeAnew(const QString &, const QString &) override {}
    void chromatographStatus(const QStringList &) override {}
};

// A partner's window in this program that notes what it receives and answers 0,
// or what `onMessage` returns.
class StandInWindow {
  public:
    StandInWindow(const char16_t *className, const char16_t *caption);
    std::vector<winmsg::Message> received;
    std::function<std::int32_t(const winmsg::Message &)> onMessage;

  private:
    winmsg::Window window_;
};

class IntakeTest : public AdapterTest {
  public:
    // The wall clock at 2025-06-15 12:00, in UTC.
    static QDateTime now();

  protected:
    void SetUp() override;
    void TearDown() override;
    // A new adapter, which reads its settings anew.
    void restartAdapter();

    // The live tables, as the tests look at them.
    tables::Database base() const;
    // Tarvenix.ini with these lines; on the server its [Files] section also names
    // the server and the login.
    void writeTarvenix(const QByteArray &text) const;
    // ombrel.ini with these lines.
    void writeOmbrel(const QByteArray &text) const;
    // The pipe's ident row, made anew with these fields.
    void putIdent(int pipeKey, const QVariantMap &fields) const;
    // Appends a row with these fields to a live table, made when missing.
    void putRow(const QString &table, const QVariantMap &fields) const;
    qint64 rowCount(const QString &table, int pipeKey) const;
    // The Dat of the pipe's rows in table order; none while the table is missing.
    QList<QDateTime> storedTimes(const QString &table, int pipeKey) const;
    // The rows of the pipe (of one run where given) in table order, each as field
    // name → value (null when blank).
    QList<QVariantMap> rowsOf(const QString &table, int pipeKey, std::optional<int> run = std::nullopt) const;

    std::int32_t sendPacket(char letter, int run, int number, const QByteArray &data, std::uint32_t hint = 0) const;
    std::int32_t sendNetworkPacket(std::uint32_t serial, const QByteArray &data,
                                   std::uint32_t wParam = NetRecordPacket::kWParam) const;
    std::int32_t query(char letter, int run, int number, std::uint32_t wParam = 0) const;
    // Lets the posted notices reach the stand-ins.
    void pumpPosted() const;

    NoAlerts alerts;
    std::unique_ptr<TAdapter> adapter;
    std::unique_ptr<IntakeSetup> setup;
    Decoders decoders;
    std::unique_ptr<PacketIntake> packets;
    std::unique_ptr<LastRecordQuery> queries;
    std::unique_ptr<StandInWindow> viewer;
    std::unique_ptr<StandInWindow> transfer;
};

} // namespace qm::adapter::test
