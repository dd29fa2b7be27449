#pragma once

#include "platform/ui/messagebox.h"
#include "testsupport/application.h"
#include "testsupport/logcapture.h"
#include "viewer/core/log.h"
#include "viewer/reports/reportcommand.h"
#include "viewer/views/tests/paramsupport.h"

#include <QObject>

#include <functional>
#include <memory>

// The report command over tables that the adapter's decoders filled, with the
// window, the dialogs, the later reports and the preview replaced by stand-ins that
// note what the command asked of them, and message boxes answered by a hook.
namespace qm::viewer::test {

class WindowStub : public reports::ReportWindow {
  public:
    bool dataListVisible() const override { return listVisible; }
    void hideDataList() override { listVisible = false; }
    void closeView() override { ++closed; }
    void pauseTimers() override
    {
        // The flag holds the latest state and the counter the number of pauses, so a test can tell
        // timers that were paused and resumed from timers never touched.
        timersRunning = false;
        ++pauses;
    }
    void resumeTimers() override { timersRunning = true; }

    bool listVisible = true;
    bool timersRunning = true;
    int pauses = 0;
    int closed = 0;
};

class DialogsStub : public reports::ReportDialogs {
  public:
    bool askHourlyData() override
    {
        // Logged by name before answering, so `asked` shows which dialogs came up and in what
        // order.
        asked.append(QStringLiteral("TOpRour"));
        return hourly;
    }
    bool askChromPresentation() override
    {
        asked.append(QStringLiteral("TTypeData23"));
        return presentationAccepted;
    }
    bool askChromDocument() override
    {
        asked.append(QStringLiteral("TTypeRep23"));
        // The choice reaches the state even when the dialog is then declined, so a test can
        // combine a refusal with either choice.
        state->reports.ChromPassportChosen = passportChosen;
        return documentAccepted;
    }

    ViewerState *state = nullptr;
    bool hourly = false;
    bool presentationAccepted = true;
    bool documentAccepted = true;
    bool passportChosen = false;
    QStringList asked;
};

class AllPipesStub : public reports::AllPipesReport {
  public:
    void PrWindAll() override
    {
        // Copied on entry, because the flag may have another value by the time the test looks.
        fillingSeen.push_back(state->reports.ReportFilling);
        // Optional: calling an empty std::function would throw.
        if (run)
            run();
    }

    ViewerState *state = nullptr;
    std::vector<bool> fillingSeen;
    std::function<void()> run;
};

// Notes each job as the engine would get it, and what the preview would show.
class RecordingOutput : public reports::ReportOutput {
  public:
    void preview(report::CompositeReport &job, const reports::ReportComposition &composition) override
    {
        // The composition is recorded before the hook runs, so the hook can already find it in
        // `previews`. The hook works on the job while the command is still inside its preview
        // call.
        previews.append(composition);
        if (whilePreviewed)
            whilePreviewed(job);
    }
    void print(report::CompositeReport &, const reports::ReportComposition &composition) override
    {
        printed.append(composition);
    }

    QList<reports::ReportComposition> previews;
    QList<reports::ReportComposition> printed;
    std::function<void(report::CompositeReport &)> whilePreviewed;
};

class PagesStub : public TextPagesViewer {
  public:
    void ShowTextPages(const TextReportPages &pages) override { shown.append(pages); }
    QList<TextReportPages> shown;
};

class ReportCommandTest : public ViewerParamsTest {
  protected:
    void SetUp() override
    {
        ViewerParamsTest::SetUp();
        qm::test::application();
        ViewerState &state = views->state;
        state.folders.WorkDir = homePath();
        dialogs.state = &state;
        allPipes.state = &state;
        // The hook reads `answer` at each box, so a test may change the reply between two
        // questions. It captures this fixture, which is why TearDown has to clear it before the
        // object goes.
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            boxes.append(request.text);
            return answer;
        });
    }
    void TearDown() override
    {
        ui::setMessageBoxHook({});
        ViewerParamsTest::TearDown();
    }

    reports::ReportCommand command()
    {
        // The registry is dereferenced here, so a test that wants real forms must point `registry`
        // at them first. The ini file and the types are passed as functions and are read when
        // called.
        return reports::ReportCommand({
            .views = views->services,
            .routines = routines,
            .window = window,
            .dialogs = dialogs,
            .chromDocuments = chromDocuments,
            .allPipes = allPipes,
            .forms = *registry,
            .output = output,
            .ini = [this] { return tarvenix::Tarvenix(inHome(QStringLiteral("Tarvenix.ini"))); },
            .textPages = pages,
            .types = [this] { return types(); },
            .dialogParent = nullptr,
        });
    }

    // The view of kind `kind` shown for the pipe over the day `day` in day mode, or
    // over its month.
    void selectForReport(int computer, char kind, QDate day, bool dayMode = true)
    {
        // Comes first, since the contract hour that bounds the day below is read from the context.
        selectPipe(computer);
        window.listVisible = true;
        ViewerState &state = views->state;
        // The first pipe of the computer: 5 gives "51".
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
        // For 10 June 2025 the period runs from 10 to 11 June in day mode and from 1 June to 1
        // July otherwise, at midnight in both.
        const QDateTime start(dayMode ? day : QDate(day.year(), day.month(), 1), QTime(0, 0));
        state.view.PeriodStart = start;
        state.view.PeriodEnd = dayMode ? start.addDays(1) : start.addMonths(1);
    }

    // The rows of mgnov and stat that a commercial header needs.
    void storeHeaderRows(int computer)
    {
        // A failed check leaves just this helper; the calling test goes on.
        ASSERT_EQ(sendPacket('s', 1, computer, mireldaStatic()), 0);
        storeCurrent(computer, QDateTime(QDate(2025, 6, 10), QTime(12, 0)), {{"CurrSpend", 11.5}});
    }

    QStringList previewedForms() const
    {
        QStringList forms;
        // Joins the form lists of successive previews, so the borders between jobs are lost; use
        // output.previews where they matter.
        for (const reports::ReportComposition &composition : output.previews)
            forms += composition.forms;
        return forms;
    }

    // No owner of forms: the jobs hand their lists to the output without forms.
    QObject formOwner;
    reports::ReportFormRegistry noForms{formOwner};
    const reports::ReportFormRegistry *registry = &noForms;
    WindowStub window;
    DialogsStub dialogs;
    reports::UnbuiltChromDocuments chromDocuments;
    AllPipesStub allPipes;
    RecordingOutput output;
    PagesStub pages;
    QStringList boxes;
    // Questions are declined unless a test sets another answer.
    int answer = ui::IDNO;
};

} // namespace qm::viewer::test
