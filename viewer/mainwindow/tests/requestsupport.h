#pragma once

#include "adapter/tests/parametersupport.h"
#include "platform/format/regional.h"
#include "viewer/core/pipeidentifier.h"
#include "viewer/mainwindow/statwr.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

// What the tests of the request menu share: a workstation showing its twelve request
// items, pipe 51 selected with a pressure kind of the test's choice, and the static
// parameters of the pipe stored by the adapter.
namespace qm::viewer::test {

// The identification that the selection reads: only the pressure kind matters here.
class PressureKindIdentity : public PipeIdentifier {
  public:
    bool identify(ViewerState &state) override
    {
        state.context.PressureKindText = pressureKind;
        return true;
    }
    void identifyFromRow(ViewerState &state, const tables::Table &, const ombrel::Ombrel &) override
    {
        identify(state);
    }
    QString pressureKind = QStringLiteral("Избыточн.");
};

class RequestWindowTest : public ViewerWindowTest {
  protected:
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        format::setDecimalSeparator(QLatin1Char(','));
        writeViewerIni("[view]\nMode=Workstation\nZapr=1,2,3,4,5,6,7,8,9,10,11,12\n");
        identifyComputer(QTime(10, 0));
    }
    void TearDown() override
    {
        format::setDecimalSeparator({});
        ViewerWindowTest::TearDown();
    }
    // A Tarvenix static record of pipe 51: density 0.75, CO2 0.5, N2 1.75, atmospheric pressure 750.
    void storeStatic() const
    {
        adapter::test::RawRecord record(96);
        record.real(16, 0.75f).real(20, 0.5f).real(24, 1.75f).real(28, 200).real(32, 100.25f).real(36, 750);
        record.byte(90, 6).byte(91, 14).byte(92, 25).byte(93, 11).byte(94, 30).byte(95, 15);
        ASSERT_EQ(sendPacket('s', 1, kComputer, record.bytes()), 0);
    }
    // The window shown with pipe 51 selected.
    std::unique_ptr<TTarvenix> workstation()
    {
        TTarvenix::Options options;
        options.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); };
        options.fileRetry = {5, 20ms};
        options.identifier = &identity;
        auto window = std::make_unique<TTarvenix>(UiLanguage::Russian, options);
        window->show();
        pumpUntil([&] { return window->pipeTree()->topLevelItemCount() > 0; }, 5s);
        window->pipeTree()->setCurrentItem(window->pipeTree()->topLevelItem(0));
        pumpUntil([&] { return window->state().pipe.CurPipeId == kPipe; }, 5s);
        return window;
    }
    QString status(TTarvenix &window) const
    {
        return window.findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text();
    }
    // The request record with these slot values, the other bytes as the file holds them.
    void setSlots(std::initializer_list<std::pair<RequestSlot, int>> slotValues) const
    {
        QByteArray bytes = fileBytes(requestFile());
        for (const auto &[slot, value] : slotValues) {
            bytes[int(slot)] = char(value & 0xFF);
            bytes[int(slot) + 1] = char(value >> 8);
        }
        QFile file(requestFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    PressureKindIdentity identity;
};

} // namespace qm::viewer::test
