#pragma once

#include "adapter/network/netrecords.h"
#include "adapter/tests/currentsupport.h"
#include "testsupport/regionalformats.h"
#include "viewer/views/dailyalarmviews.h"
#include "viewer/views/tests/viewsupport.h"

#include <memory>
#include <ostream>

// Texts as text in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The daily alarm views over live tables that the adapter's decoders filled, local
// and from computers that call in.
namespace qm::viewer::test {

class DailyAlarmViewTest : public adapter::test::CurrentIntakeTest {
  public:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    static constexpr int kPipe = 21; // computer 2, run 1
    static constexpr std::uint32_t kSerial = 512034;

    void SetUp() override;
    void TearDown() override;

    // The views' services anew: 10 June 2024 in day mode, Russian, in m3, before a
    // pipe is selected.
    void resetViewer();

    // The pipe's ident row and the selection's context: family, TypDan, board.
    void selectPipe(int family, int typDan, int board);
    // Run `run` of the computer that calls in (its ident row comes with its packets).
    void selectNetworkPipe(int run);

    // Runs DayAlarmes on 10 June 2024 (or the month, in month mode) and returns the
    // list as text.
    QString runDayAlarmes();

    std::unique_ptr<ViewHarness> views;
    std::unique_ptr<adapter::NetRecords> network;
};

// A daily alarm summary of a computer that calls in, as the packet buffer hands it
// on: the network header (run, model 7, board 21, firmware 45, 'L'), then the record
// with its CRC.
QByteArray networkSummary(int run, const QDateTime &start, qint64 mask, float qru, float qsu, int count,
                          std::int32_t seconds);

} // namespace qm::viewer::test
