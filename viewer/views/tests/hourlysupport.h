#pragma once

#include "testsupport/regionalformats.h"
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

class HourlyViewTest : public ViewerTablesTest {
  public:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    // Computers of family 2 with their firmware and board, one run each; computer
    // 8 is a Cosvari computer, the computer kSerial calls in over the network.
    static constexpr int kFirmware30 = 2, kFirmware45 = 3, kBoard27 = 4, kBoard26 = 5, kDelvane = 6,
                         kFirmware38 = 7, kCosvari = 8, kFirmware20 = 9, kFirmware36 = 12;

  protected:
    void SetUp() override;
    void TearDown() override;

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
    ViewRoutines routines;
};

} // namespace qm::viewer::test
