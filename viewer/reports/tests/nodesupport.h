#pragma once

#include "platform/tables/tests/testutil.h"
#include "viewer/reports/nodepipes.h"
#include "viewer/views/tests/dailysupport.h"

// The reports over every pipe of the node on live tables that the adapter's daily,
// event and identification decoders and its network path filled: beside the pipes
// of the daily view's tests, a pipe whose days sut38 keeps in m3, one of board 27
// with firmware 45 whose days sutki keeps in m3, one with the contract hour 10:00,
// and the runs 1 and 2 of the computer that calls in (kSerial).
namespace qm::viewer::test {

class NodePipesTest : public ViewerDaily {
  protected:
    static constexpr int kSut38 = 12;       // firmware 45 on board 5 (Sytki45): sut38, m3
    static constexpr int kBoard27Fw45 = 13; // firmware 45 on board 27 (SytkiF7): sutki, m3
    static constexpr int kTenOClock = 14;   // firmware 36 (SytkiCorr) with the contract hour 10:00

    void SetUp() override
    {
        ViewerDaily::SetUp();
        format::setDecimalSeparator(QLatin1Char('.'));
        const QVariantMap nine{{"KontrH", QTime(9, 0)}, {"Period", 60}};
        preparePipe(kSut38, "type=mirelda\n", adapter::test::identOf(2, 450, 5, nine));
        preparePipe(kBoard27Fw45, "type=mirelda\n", adapter::test::identOf(2, 450, 27, nine));
        preparePipe(kTenOClock, "type=mirelda\n",
                    adapter::test::identOf(2, 360, 5, {{"KontrH", QTime(10, 0)}, {"Period", 60}}));
        // The runs' ident rows of the computer that calls in come with its first
        // records, as the network path makes them.
        receiveCallingIn();
    }

    // One daily record of the computer's run 1 by `decoder`.
    void storeDay(int computer, const char *decoder, const QDateTime &start, float volume,
                  std::initializer_list<std::pair<const char *, float>> values = {})
    {
        adapter::test::DailyRecordBuilder record(decoder);
        record.start(start).value("Rasx", volume);
        for (const auto &[column, value] : values)
            record.value(column, value);
        ASSERT_EQ(sendPacket('d', 1, computer, record.bytes()), adapter::PacketIntake::kStored) << decoder;
    }

    // The calendar date of the main window.
    void calendar(QDate date)
    {
        views->state.view.SelYear = date.year();
        views->state.view.SelMonth = date.month();
        views->state.view.SelDay = date.day();
    }

    // A work table's rows by the sqlite3 program, "|" between the fields.
    QStringList workRows(const QString &table, const QString &columns, const QString &order = QStringLiteral("rowid"))
    {
        const QString text =
            tables::test::sqliteCli(views->databases.work.filePath(table),
                                    QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(columns, table, order));
        return text.isEmpty() ? QStringList{} : text.split(u'\n');
    }

    // The Rasx of a local pipe's rows of a live table, as stored.
    QStringList storedRows(const QString &table, int computer) const
    {
        const QString text = tables::test::sqliteCli(
            databases().varpel.filePath(table),
            QStringLiteral("SELECT Rasx FROM %1 WHERE N_QorNit = %2 ORDER BY Dat").arg(table).arg(computer * 10 + 1));
        return text.isEmpty() ? QStringList{} : text.split(u'\n');
    }

    // The reports' services over the harness, a held Granic tried once.
    NodeReportServices services()
    {
        NodeReportServices services{views->state,  views->databases.varpel, views->work,
                                    views->search, views->feedback,         [this] { return storages(); }};
        services.granicTries = 1;
        return services;
    }

    PipeStorages storages() const
    {
        return PipeStorages(setup->ombrel.snapshot(), databases().varpel, QDate(2025, 6, 15));
    }
};

} // namespace qm::viewer::test
