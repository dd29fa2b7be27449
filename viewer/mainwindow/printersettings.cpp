/*
 * Fills the printer dialog with the stored margins and line count, runs it modally, and after OK
 * applies the margins to the report forms and writes the entries to the settings. A refused margin
 * is told to the user, and the dialog is not opened again.
 */
#include "viewer/mainwindow/printersettings.h"

#include "platform/ui/messagebox.h"
#include "viewer/core/viewersettings.h"
#include "viewer/mainwindow/reportdialogs.h"
#include "viewer/mainwindow/texts.h"

#include <QComboBox>
#include <QLineEdit>

namespace qm::viewer {

namespace {

constexpr int kLineCountPositions = 21;
constexpr int kDefaultLineCountPosition = 15;

// Keeps a stored position from 0 to 20; anything else, such as -1 or 21, becomes 15.
int lineCountPosition(int nStrok)
{
    return nStrok >= 0 && nStrok < kLineCountPositions ? nStrok : kDefaultLineCountPosition;
}

void tellOf(const PrinterSettingsServices &services, QWidget *parent, const QString &text)
{
    ui::messageBox(parent, text, QString::fromUtf16(text::ApplicationTitle), ui::MB_OK, services.state.Language);
}

// The bottom margin first: a good bottom margin reaches the forms even when the
// top one is refused; the next report's margins come from the file again.
void storeTyped(TPrintSrv &dialog, const PrinterSettingsServices &services)
{
    const QString bottom = dialog.Bott->text();
    const QString top = dialog.Top->text();
    // A MarginError thrown here or on the next line leaves the function before the batch is built,
    // so none of the three settings is written.
    reports::applyBottomMargin(services.forms, reports::marginOf(bottom));
    reports::applyTopMargin(services.forms, reports::marginOf(top), services.state.context.DeviceFamily);
    tarvenix::Batch batch;
    batch.writeText(tarvenix::view::TopMarg, top);
    batch.writeText(tarvenix::view::BotMarg, bottom);
    batch.write(tarvenix::view::nStrok, dialog.nStrokC->currentIndex());
    if (!services.ini.apply(batch))
        tellOf(services, dialog.parentWidget(),
               inLanguage(text::SettingsNotSaved, services.state.Language) + services.ini.path());
}

} // namespace

void PrinterSrv(TPrintSrv &dialog, const PrinterSettingsServices &services)
{
    // One snapshot serves all three reads, so the values shown belong together.
    const tarvenix::Tarvenix stored = services.ini.snapshot();
    dialog.Top->setText(stored.readText(tarvenix::view::TopMarg));
    dialog.Bott->setText(stored.readText(tarvenix::view::BotMarg));
    dialog.nStrokC->setCurrentIndex(lineCountPosition(stored.read(tarvenix::view::nStrok)));
    if (dialog.exec() == QDialog::Accepted) {
        try {
            storeTyped(dialog, services);
        } catch (const reports::MarginError &error) {
            tellOf(services, dialog.parentWidget(), error.told(services.state.Language));
        }
    }
    services.state.settings.LinesPerPage = linesPerPage(dialog.nStrokC->currentIndex());
}

} // namespace qm::viewer
