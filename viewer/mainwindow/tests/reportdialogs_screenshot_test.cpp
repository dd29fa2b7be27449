// The small dialogs of the report builders and the views on a real display, in Russian.
#include "viewer/mainwindow/nastr.h"
#include "viewer/mainwindow/reportdialogs.h"

#include "testsupport/application.h"
#include "testsupport/screenshot.h"

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// Takes a picture of each small dialog and compares it with the stored one of that name. Both
// tests build a dialog, give it fixed contents and hand it to shoot, which shows it and lets the
// pending events run so that it is laid out and painted before the picture. Whatever would vary
// between runs has to be fixed beforehand.
void shoot(QDialog &dialog, const char *name)
{
    dialog.show();
    QApplication::processEvents();
    qm::test::expectScreenshot(&dialog, QLatin1String(name));
}

TEST(ViewerDialogsScreenshot, EachDialogInRussian)
{
    qm::test::application();
    TFKontrH kontrH(UiLanguage::Russian);
    // Set before the dialog is shown, so that the picture has an hour in the edit.
    kontrH.ContractHourChoice = 10;
    shoot(kontrH, "viewer_dialog_kontrh");
    TCommTextFile kind(UiLanguage::Russian);
    shoot(kind, "viewer_dialog_commtextfile");
    TOpRour source(UiLanguage::Russian);
    shoot(source, "viewer_dialog_oprour");
    // A fixed clock, since the real time would change the picture at each run.
    TAvDate period(UiLanguage::Russian, [] { return QDateTime(QDate(2024, 3, 5), QTime(12, 0)); });
    shoot(period, "viewer_dialog_avdate");
    TPrintSrv print(UiLanguage::Russian);
    shoot(print, "viewer_dialog_printsrv");
    TSta sta;
    sta.ListBox1->addItems({QStringLiteral("Хроматограф 1"), QStringLiteral("Анализ 10:00")});
    sta.ListBox2->addItems({QStringLiteral("Норма")});
    sta.setListPlacement(Qt::Horizontal);
    // A fixed size keeps the picture independent of the size the layout would choose.
    sta.resize(360, 160);
    shoot(sta, "viewer_dialog_sta");
}

TEST(ViewerDialogsScreenshot, TheEnvironmentDialogInThreeLanguages)
{
    qm::test::application();
    const std::pair<UiLanguage, const char *> languages[] = {{UiLanguage::Russian, "viewer_nastr_russian"},
                                                             {UiLanguage::Ukrainian, "viewer_nastr_ukrainian"},
                                                             {UiLanguage::English, "viewer_nastr_english"}};
    QTemporaryDir home;
    QFile ini(home.filePath(QStringLiteral("Tarvenix.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Files]\r\nBase_Path=c:\\dispatch\\tables\r\nArch_Path=c:\\dispatch\\arc\r\n"
              "[view]\r\nRefresh=60\r\nAvVm=1\r\n");
    // Closing writes out the buffered text; the dialog's settings are read through the file name,
    // not through this object.
    ini.close();
    for (const auto &[language, name] : languages) {
        // The language is given at construction, so each one needs a new dialog; all are filled
        // from the same file and differ only in language.
        TNastr dialog(language);
        dialog.fill(tarvenix::Tarvenix(ini.fileName()));
        shoot(dialog, name);
    }
}

} // namespace
} // namespace qm::viewer
