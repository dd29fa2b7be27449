#pragma once

#include "adapter/netrecords.h"
#include "viewer/views/hourly.h"
#include "viewer/views/tests/viewsupport.h"

#include <QStringList>

#include <memory>
#include <ostream>

// Texts as text in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The hourly, operative and cycle views over rows that the adapter's own decoders
// stored: local packets of the pipes below, network packets of a computer that
// calls in, and the alarm and intervention records of the event decoders.
namespace qm::viewer::test {

// 2025-03-<day> hh:mm.
QDateTime marchAt(int day, int hour, int minute = 0);

// One period record as the device gives it; the volume in m3.
struct HourValues {
    QDateTime start;
    int minutes = 60; // the length, where the layout holds an end
    float volume = 0;
    float dp = 0, pressure = 0, temperature = 0, density = 0;
    float heat = 0, energy = 0;
};

class HourlyViewTest : public ViewerTablesTest {
  public:
    // Computers of family 2 with their firmware and board, one run each; computer
    // 8 is a Cosvari computer, the computer kSerial calls in over the network.
    static constexpr int kFirmware30 = 2, kFirmware45 = 3, kBoard27 = 4, kBoard26 = 5, kDelvane = 6,
                         kFirmware38 = 7, kCosvari = 8, kFirmware20 = 9, kFirmware36 = 12;
    static constexpr std::uint32_t kSerial = 4321;

  protected:
    void SetUp() override;
    void TearDown() override;

    // Stores the records through the decoder of that name for the letter.
    void storeRecords(int computer, char letter, const char *decoder, const std::vector<HourValues> &records);
    // A daily record through the daily decoder of that name: its start, volume (m3
    // as the device gives it), working volume, the alarm volumes and the counter
    // reading below ten thousand.
    struct DailyValues {
        QDateTime start;
        float volume = 0, work = 0, qsu = 0, qru = 0, counter = 0;
    };
    void storeDaily(int computer, const char *decoder, const std::vector<DailyValues> &days);
    // Hourly and daily records of the computer that calls in, for `run`.
    void storeNetworkHours(int run, const std::vector<HourValues> &records);
    void storeNetworkDay(int run, const QDateTime &start, float volume);
    // An alarm of this code, and an intervention, of the pipe of a computer of firmware 30 or below.
    void storeAlarm(int computer, const QDateTime &when, int code);
    void storeIntervention(int computer, const QDateTime &when);

    // The selection of the computer's run 1: family, firmware and board from its
    // ident row, an orifice run without density input shown in thousands.
    void selectPipe(int computer);
    void selectNetworkPipe(int run);
    void showInCubicMetres(bool inM3);

    // Runs the command of the kind and returns what the window got.
    const ViewResult &runKind(char kind);
    // The rows of the list as text, one line a row.
    QStringList rowLines() const;

    QString golden(const QString &name) const;

    std::unique_ptr<ViewHarness> views;
    std::unique_ptr<adapter::NetRecords> network;
    ViewRoutines routines;
};

} // namespace qm::viewer::test
