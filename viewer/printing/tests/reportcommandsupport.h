#pragma once

#include "testsupport/logcapture.h"
#include "viewer/core/log.h"
#include "viewer/printing/tests/reportcommandstandins.h"
#include "viewer/views/tests/paramsupport.h"

// The report command over tables that the adapter's decoders filled, with its
// window, dialogs, later reports and preview standing in.
namespace qm::viewer::test {

class ReportCommandTest : public ViewerParamsTest, protected ReportCommandStandIns {
  protected:
    void SetUp() override
    {
        ViewerParamsTest::SetUp();
        ViewerState &state = views->state;
        state.folders.WorkDir = homePath();
        standInFor(state);
    }

    reports::ReportCommand command()
    {
        return commandOver(views->services, routines, chromDocuments, inHome(QStringLiteral("Tarvenix.ini")),
                           [this] { return types(); });
    }

    // The view of kind `kind` shown for the pipe over the day `day` in day mode, or
    // over its month.
    void selectForReport(int computer, char kind, QDate day, bool dayMode = true)
    {
        selectPipe(computer);
        window.listVisible = true;
        ViewerState &state = views->state;
        state.context.CurPipeIdText = QString::number(computer * 10 + 1);
        state.view.DayStartTime = state.context.ContractHour;
        state.view.DayEndTime = state.context.ContractHour;
        state.view.CurDataKind = kind;
        state.view.DayMode = dayMode;
        state.view.MonthMode = !dayMode;
        state.view.calendarDate = day;
        state.view.SelYear = day.year();
        state.view.SelMonth = day.month();
        state.view.SelDay = day.day();
        const QDateTime start(dayMode ? day : QDate(day.year(), day.month(), 1), QTime(0, 0));
        state.view.PeriodStart = start;
        state.view.PeriodEnd = dayMode ? start.addDays(1) : start.addMonths(1);
    }

    // The newer daily record of the counter for the day.
    void storeCounterDay(QDate day)
    {
        ASSERT_EQ(sendPacket('d', 1, kCounter,
                             adapter::test::DailyRecordBuilder("Sytki38")
                                 .start(QDateTime(day, QTime(10, 0)))
                                 .value("Rasx", 100)
                                 .bytes()),
                  adapter::PacketIntake::kStored);
    }

    // The rows of mgnov and stat that a commercial header needs.
    void storeHeaderRows(int computer)
    {
        ASSERT_EQ(sendPacket('s', 1, computer, mireldaStatic()), 0);
        storeCurrent(computer, QDateTime(QDate(2025, 6, 10), QTime(12, 0)), {{"CurrSpend", 11.5}});
    }
};

} // namespace qm::viewer::test
