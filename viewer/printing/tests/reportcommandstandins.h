#pragma once

#include "platform/ui/messagebox.h"
#include "testsupport/application.h"
#include "testsupport/pdf.h"
#include "viewer/forms/reportforms.h"
#include "viewer/printing/reportcommand.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// The report command with the window, the dialogs, the later reports and the
// preview replaced by stand-ins that note what the command asked of them, and
// message boxes answered by a hook.
namespace qm::viewer::test {

class WindowStub : public reports::ReportWindow {
  public:
    bool dataListVisible() const override { return listVisible; }
    void hideDataList() override { listVisible = false; }
    void showDataList() override { listVisible = true; }
    // ClList2: no view shown any more.
    void closeView() override
    {
        ++closed;
        listVisible = false;
        if (state)
            state->view.CurDataKind = 'x';
    }
    void pauseTimers() override
    {
        timersRunning = false;
        ++pauses;
    }
    void resumeTimers() override { timersRunning = true; }

    ViewerState *state = nullptr;
    bool listVisible = true;
    bool timersRunning = true;
    int pauses = 0;
    int closed = 0;
};

class DialogsStub : public reports::ReportDialogs {
  public:
    bool askHourlyData() override
    {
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
        fillingSeen.push_back(state->reports.ReportFilling);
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

// Notes which chromatograph document the command went to.
class ChromDocumentsStub : public reports::ChromDocuments {
  public:
    bool preparePassportOrCertificate() override { return note("passport or certificate"); }
    bool prepareSummaryPassport() override { return note("summary"); }
    bool prepareFiveMinutePassport() override { return note("5-minute passport"); }

    QStringList asked;
    bool answer = false;

  private:
    bool note(const char *document)
    {
        asked.append(QLatin1String(document));
        return answer;
    }
};

class ReportCommandStandIns {
  protected:
    ReportCommandStandIns()
    {
        qm::test::application();
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            boxes.append(request.text);
            return answer;
        });
    }
    ~ReportCommandStandIns()
    {
        ui::setMessageBoxHook({});
        qunsetenv("QUELMAR_PRINT_DIR");
    }

    // The viewer's state that the dialogs answer into and the later reports read.
    void standInFor(ViewerState &state)
    {
        window.state = &state;
        dialogs.state = &state;
        allPipes.state = &state;
    }

    reports::ReportCommand commandOver(ViewServices &views, const ViewRoutines &routines,
                                       reports::ChromDocuments &documents, const QString &iniPath,
                                       std::function<tables::Database()> types)
    {
        return reports::ReportCommand({
            .views = views,
            .routines = routines,
            .window = window,
            .dialogs = dialogs,
            .chromDocuments = documents,
            .allPipes = allPipes,
            .forms = *registry,
            .output = output,
            .ini = [iniPath] { return tarvenix::Tarvenix(iniPath); },
            .textPages = pages,
            .types = std::move(types),
            .dialogParent = nullptr,
        });
    }

    // The report forms made as at start, owned by formOwnerWidget, in place of none.
    void makeReportForms(ViewerState &state)
    {
        formOwnerWidget = std::make_unique<QWidget>();
        createReportForms(reportForms(), formOwnerWidget.get(), state, [](int) {});
        madeForms.emplace(*formOwnerWidget);
        registry = &*madeForms;
    }

    // Every job is printed into printDir while it is previewed, as the direct print
    // writes PDFs where no printer is installed.
    void printWhilePreviewed()
    {
        qputenv("QUELMAR_PRINT_DIR", QFile::encodeName(printDir.path()));
        output.whilePreviewed = [](report::CompositeReport &job) { EXPECT_TRUE(job.printDirect()); };
    }
    // The PDFs printed, oldest first.
    QStringList printedPdfs() const
    {
        QStringList pdfs;
        const QDir folder(printDir.path());
        for (const QString &name : folder.entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
            pdfs.append(folder.filePath(name));
        return pdfs;
    }
    void forgetPrinted() const
    {
        for (const QString &pdf : printedPdfs())
            QFile::remove(pdf);
    }
    // The text of every page of a printed PDF, one line an entry.
    static QStringList printedLines(const QString &pdf)
    {
        QStringList lines;
        for (const QStringList &page : qm::test::pdfPages(pdf))
            lines += page;
        return lines;
    }

    QStringList previewedForms() const
    {
        QStringList forms;
        for (const reports::ReportComposition &composition : output.previews)
            forms += composition.forms;
        return forms;
    }

    // No owner of forms: the jobs hand their lists to the output without forms.
    QObject formOwner;
    reports::ReportFormRegistry noForms{formOwner};
    std::unique_ptr<QWidget> formOwnerWidget;
    std::optional<reports::ReportFormRegistry> madeForms;
    const reports::ReportFormRegistry *registry = &noForms;
    WindowStub window;
    DialogsStub dialogs;
    ChromDocumentsStub chromDocuments;
    AllPipesStub allPipes;
    RecordingOutput output;
    PagesStub pages;
    QStringList boxes;
    int answer = ui::IDNO;
    QTemporaryDir printDir;
};

} // namespace qm::viewer::test
