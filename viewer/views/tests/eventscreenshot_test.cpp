// The alarm list of a flow computer and the diagnostics list of a chromatograph
// controller in the main window on a real display, over records that the adapter's
// decoders stored and the shipped "Types" texts.
#include "adapter/decoders/controllers.h"
#include "adapter/events/eventdecoders.h"
#include "adapter/events/eventrecords.h"
#include "adapter/tests/eventsupport.h"
#include "platform/ui/reportlist.h"
#include "testsupport/regionalformats.h"
#include "testsupport/screenshot.h"
#include "testsupport/typestables.h"
#include "viewer/mainwindow/tests/windowsupport.h"

namespace qm::viewer::test {
namespace {

namespace events = adapter::events;
namespace timelayouts = adapter::timelayouts;

// Pipe keys are computer × 10 + run, so run 1 of this controller is pipe 61. The ident record and
// the packet in the diagnostics test must both lead to that key.
constexpr int kController = 6;

QDateTime march5(int hour, int minute)
{
    return QDateTime(QDate(2024, 3, 5), QTime(hour, minute));
}

class ViewerEventsScreenshot : public ViewerWindowTest {
  protected:
    // As a member this is built before SetUp runs and stays until the fixture is destroyed, so the
    // window formats its numbers with a decimal comma throughout.
    const qm::test::RegionalFormats regional{QLatin1Char(',')};
    // The base SetUp comes first because the steps below work on its home folder and its decoder
    // registry. If the "Types" texts cannot be installed, the assertion leaves SetUp before a
    // decoder is registered.
    void SetUp() override
    {
        ViewerWindowTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        adapter::registerEventDecoders(decoders, *setup,
                                       {adapter->databases().types, alerts, *twins, *legacyFiles, [] {}});
        adapter::registerControllerDecoders(decoders, adapter->settings(), *twins, alerts);
    }


    // The window on the selected pipe's list of `routine`, 5 March 2024.
    void expectList(const char *routine, const QString &name)
    {
        const auto window = makeWindow();
        window->resize(1000, 640);
        window->show();
        // The window selects its first pipe once shown.
        pumpUntil([] { return false; }, 300ms);
        // The condition of pumpUntil never holds, before and after this call, so each wait lasts
        // its full 300 ms while events are handled. Running the routine earlier could find no pipe
        // selected.
        window->viewRunner().runView(QString::fromLatin1(routine));
        pumpUntil([] { return false; }, 300ms);
        // These are expectations and not assertions, so the screenshot is still compared when the
        // list is empty or hidden.
        EXPECT_GT(window->valueList()->rowCount(), 0);
        EXPECT_TRUE(window->valueList()->isVisible());
        qm::test::expectScreenshot(window.get(), name);
    }
};

TEST_F(ViewerEventsScreenshot, AlarmListOfAFlowComputer)
{
    identifyComputer(QTime(10, 0));
    QByteArray alarms;
    // Four records carry just a code. The third has code 0 with parameter 1 and the value 12.5, so
    // the list also gets a row that is told by its parameter.
    const struct {
        QDateTime when;
        int code;
        int parameter;
        float value;
    } records[] = {{march5(10, 15), 130, 0, 0}, {march5(11, 30), 2, 0, 0}, {march5(14, 5), 0, 1, 12.5f},
                   {march5(16, 40), 133, 0, 0}, {march5(17, 0), 5, 0, 0}};
    // The five records are joined into one byte array and go out as a single packet, so the list
    // depends on the decoder splitting them again.
    for (const auto &r : records)
        alarms += adapter::test::eventRecord(events::alarm13, 13, timelayouts::kMdyHms, r.when,
                                             {{"T_Avar", r.code}, {"T_Param", r.parameter}, {"Val", r.value}});
    ASSERT_EQ(sendPacket('a', 1, kComputer, alarms), 0);
    expectList(routine::avarija, QStringLiteral("viewer_alarm_list"));
}

TEST_F(ViewerEventsScreenshot, DiagnosticsListOfAChromatographController)
{
    writeOmbrel("[qor6]\ntype=Pelmark\n");
    // The key is 6 × 10 + 1 = 61, the pipe that run 1 of controller 6 stores to. The section qor6
    // above names the type of the same controller.
    putIdent(kController * 10 + 1, {{"TypeTV", 4},
                                    {"TypDan", 50},
                                    {"NameNit", QStringLiteral("Хроматограф")},
                                    {"KontrH", QTime(10, 0)}});
    QByteArray diagnostics;
    const struct {
        QDateTime when;
        int code;
        int table;
        int field;
    } records[] = {{march5(10, 20), 3, 5, 0}, {march5(11, 0), 15, 200, 6}, {march5(12, 45), 16, 1, 12},
                   {march5(13, 10), 10, 33, 0}, {march5(15, 30), 60, 5, 0}};
    // The records differ in time, code, table and field. The four bytes Pole1_0 to Pole1_3 are the
    // same in each, so differences between the rows come from the first four.
    for (const auto &r : records)
        diagnostics += adapter::test::eventRecord(adapter::controller::diagnostics, 22, timelayouts::kYmdHms, r.when,
                                                  {{"Kod_Avar", r.code},
                                                   {"Ind_Tabl", r.table},
                                                   {"Ind_Pole", r.field},
                                                   {"Pole1_0", 0x3F},
                                                   {"Pole1_1", 0x33},
                                                   {"Pole1_2", 0x33},
                                                   {"Pole1_3", 0x33}});
    ASSERT_EQ(sendPacket('A', 1, kController, diagnostics), 0);
    expectList(routine::avarija, QStringLiteral("viewer_chromatograph_diagnostics"));
}

} // namespace
} // namespace qm::viewer::test
