/*
 * Starts the viewer in a fixed order: the single-instance check, the interface language, the table
 * password, then the splash, which counts the report forms while they are made. The main window is
 * made first, because the forms are created with it and its state, and is shown only when all of
 * them are connected. The event loop starts last, so until then the splash draws itself by
 * handling pending events.
 */
#include "viewer/mainwindow/program.h"

#include "common/captions.h"
#include "platform/process/singleinstance.h"
#include "platform/ui/translations.h"
#include "viewer/core/langtexts.h"
#include "viewer/forms/reportforms.h"
#include "viewer/mainwindow/tablepassword.h"
#include "viewer/mainwindow/texts.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

constexpr int kSplashSteps = 40;
// The steps the report forms take; the last one is the main window's.
constexpr int kFormSteps = 39;

// The borderless window that says the program is loading and counts the forms.
class Splash : public QWidget {
  public:
    explicit Splash(UiLanguage language) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    {
        setObjectName(QStringLiteral("Splash"));
        auto *layout = new QVBoxLayout(this);
        auto *label = new QLabel(inLanguage(text::Loading, language), this);
        label->setAlignment(Qt::AlignCenter);
        bar_ = new QProgressBar(this);
        bar_->setRange(0, kSplashSteps);
        bar_->setTextVisible(false);
        layout->addWidget(label);
        layout->addWidget(bar_);
        resize(320, 90);
    }

    void advanceTo(int step)
    {
        bar_->setValue(step);
        // The event loop is not running yet and the forms are made on this same thread; without
        // this call the bar would not repaint between two forms.
        QApplication::processEvents();
    }

  private:
    QProgressBar *bar_;
};

} // namespace

std::unique_ptr<TTarvenix> makeMainWindow(UiLanguage language, TTarvenix::Options options,
                                          const std::function<void(int made, int total)> &formMade)
{
    auto window = std::make_unique<TTarvenix>(language, std::move(options));
    const std::span<const ReportFormEntry> forms = reportForms();
    createReportForms(forms, window.get(), window->state(), [&](int made) {
        if (formMade)
            formMade(made, int(forms.size()));
    });
    // Comes after the forms are created, since it connects them to the window.
    window->connectReportForms();
    return window;
}

UiLanguage startInterfaceLanguage()
{
    const UiLanguage language = startLanguage();
    ui::installQtTranslations(language);
    return language;
}

int runVirdane(TTarvenix::Options options)
{
    // Kept for the whole run: as the first local it is destroyed last, after the window, so a
    // second start finds this one until then.
    const process::SingleInstance instance(QString::fromUtf16(Caption::ViewerClass), QString::fromUtf16(Caption::Viewer));
    if (!instance.isFirst()) {
        instance.bringFirstForward();
        return 0;
    }
    const UiLanguage language = startInterfaceLanguage();
    // Asked before `options` is moved into the window, and in the language just installed; a false
    // answer ends the program with code 0.
    if (!askRefusedTablePassword(language, options))
        return 0;
    Splash splash(language);
    splash.show();
    splash.advanceTo(0);
    QApplication::setApplicationName(QString::fromUtf16(text::ApplicationTitle));

    // Scales the forms made to the bar's steps in whole numbers: with 13 forms, the fifth gives 5
    // * 39 / 13 = 15.
    const std::unique_ptr<TTarvenix> window = makeMainWindow(
        language, std::move(options), [&](int made, int total) { splash.advanceTo(made * kFormSteps / total); });
    splash.advanceTo(kFormSteps);
    splash.hide();
    window->showMaximized();
    return QApplication::exec();
}

} // namespace qm::viewer
