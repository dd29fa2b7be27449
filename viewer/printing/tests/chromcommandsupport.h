#pragma once

#include "testsupport/logcapture.h"
#include "viewer/core/log.h"
#include "viewer/forms/sertif.h"
#include "viewer/printing/chromdocuments.h"
#include "viewer/printing/tests/reportcommandstandins.h"
#include "viewer/views/tests/chromsupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

// The report command of chromatograph controller 6 over the work tables its views
// filled from rows that the adapter's controller decoders stored, with the report
// forms and the document dialogs made as at start, the controller's documents for
// real, and every job printed into the print folder while it is previewed.
namespace qm::viewer::test {

// Pipeline gas as the controller reports it: the eleven components, the higher
// calorific value, the density, the Wobbe index, the lower calorific value and the
// relative density.
inline ChromValues pipelineGas(double methane)
{
    ChromValues gas = composition({{1, 0.02},
                                   {2, 0.8},
                                   {3, 0.12},
                                   {4, 0.15},
                                   {5, 0.003},
                                   {6, 0.03},
                                   {7, 0.025},
                                   {8, 0.9},
                                   {9, methane},
                                   {10, 0.452},
                                   {11, 3.0}});
    gas[11] = 38.9;  // PV12
    gas[12] = 0.705; // PV13
    gas[13] = 50.86; // PV14
    gas[18] = 35.08; // PV19
    gas[19] = 0.585; // PV20
    return gas;
}

class ChromCommandTest : public ViewerChrom, protected ReportCommandStandIns {
  protected:
    void SetUp() override
    {
        ViewerChrom::SetUp();
        ViewerState &state = views->state;
        state.folders.WorkDir = homePath();
        state.view.SelYear = 2025;
        standInFor(state);
        makeReportForms(state);
        formOwnerWidget->findChild<TSertif *>(QStringLiteral("TSertif"))
            ->connectServices(
                {views->databases.work, &views->search, [](int) {}, inHome(QStringLiteral("Tarvenix.ini"))});
        documents.emplace(reports::ChromDocumentServices{
            .views = views->services,
            .formOwner = *formOwnerWidget,
            .focusedRecordTime = [this]() -> std::optional<QDateTime> {
                if (focusedRow < 0)
                    return std::nullopt;
                return chrom->shownRecords().at(focusedRow).Dat;
            },
        });
        printWhilePreviewed();
    }
    void TearDown() override
    {
        documents.reset();
        madeForms.reset();
        formOwnerWidget.reset();
        ViewerChrom::TearDown();
    }

    // The report command on the shown view of kind `kind` (its list visible).
    void report(char kind)
    {
        views->state.view.CurDataKind = kind;
        window.listVisible = true;
        commandOver(views->services, routines, *documents, inHome(QStringLiteral("Tarvenix.ini")), [] {
            return tables::Database(QString());
        }).PrWind1();
    }

    // April in month mode: an analysis on the 5th only.
    void showApril()
    {
        store('D', totalsRecord(at(4, 5, 10), at(4, 6, 10), 0, pipelineGas(94.5)));
        show(routine::Sytki23);
    }

    // December 2024 in month mode from the contract hour 10:00, which reaches into
    // 1 January 2025.
    void showDecember()
    {
        store('M', analysisRecord(QDateTime(QDate(2024, 12, 31), QTime(23, 55)), 0, 0, pipelineGas(94.5)) +
                       analysisRecord(QDateTime(QDate(2025, 1, 1), QTime(0, 5)), 0, 0, pipelineGas(94.25)));
        views->state.view.SelYear = 2024;
        views->state.view.SelMonth = 12;
        ASSERT_EQ(show(routine::mgnov23).rows.size(), 2);
    }

    // Runs `operate` on the form owner's dialog of that name once it is shown, then
    // closes it if it is still open. Gone, and never run, when the dialog is not shown.
    std::unique_ptr<QTimer> whenShown(const char *name, std::function<void(QDialog &)> operate)
    {
        auto *dialog = formOwnerWidget->findChild<QDialog *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
        EXPECT_TRUE(dialog) << name;
        auto timer = std::make_unique<QTimer>();
        timer->setInterval(5);
        QObject::connect(timer.get(), &QTimer::timeout, dialog, [dialog, operate, timer = timer.get()] {
            if (!dialog->isVisible())
                return;
            timer->stop();
            operate(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        timer->start();
        return timer;
    }

    static void type(QDialog &dialog, const char *edit, const QString &text)
    {
        dialog.findChild<QLineEdit *>(QLatin1String(edit))->setText(text);
    }
    // "Принять" (Button1) or the cancel button (Button2).
    static void press(QDialog &dialog, const char *button)
    {
        dialog.findChild<QPushButton *>(QLatin1String(button))->click();
    }

    std::optional<reports::ControllerDocuments> documents;
    // The focused row of the shown list; -1 for none.
    int focusedRow = -1;
};

} // namespace qm::viewer::test
