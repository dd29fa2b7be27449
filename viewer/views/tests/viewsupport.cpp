#include "viewer/views/tests/viewsupport.h"

#include "viewer/core/langtexts.h"

#include <QProcess>

#include <algorithm>

namespace qm::viewer::test {

void WindowSpy::viewStarted(bool menus)
{
    calls.append(QStringLiteral("started"));
    reportMenus = menus;
}

void WindowSpy::viewEnded(const ViewResult &shown, ViewEnd how)
{
    calls.append(QStringLiteral("ended"));
    result = shown;
    end = how;
}

void WindowSpy::viewFailed(const QString &message)
{
    calls.append(QStringLiteral("failed"));
    failures.append(message);
}

void RangeDialogsStub::answer(QDateTime &start, QDateTime &end)
{
    ++asked;
    if (whileOpen)
        whileOpen();
    if (range)
        std::tie(start, end) = *range;
}

ViewHarness::ViewHarness(const QString &home)
    : databases(databasesOf(home)),
      archives(monthArchivesOf(home), databases.arcTemp, UiLanguage::Russian, busy, feedback),
      search(databases.varpel, archives), work(databases.work),
      services{state,   databases.varpel, work, search, dialogs, window, [this] { return checks; },
               [this] { return objectReportLines; }}
{
    state.texts = InitLanguageTexts(UiLanguage::Russian);
    state.pipe.CurPipeId = 11;
    state.context.CurPipeIdText = QStringLiteral("11");
    state.context.CurPipeName = QStringLiteral("Нитка 1");
    state.context.ContractHour = QTime(9, 0);
    state.view.DayStartTime = state.view.DayEndTime = QTime(9, 0);
    state.view.DayMode = false;
    state.view.MonthMode = true;
    state.view.SelYear = 2025;
    state.view.SelMonth = 3;
    state.view.SelDay = 1;
}

QStringList ViewHarness::graphRows() const
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {databases.work.filePath(QStringLiteral("Sgraf")), QStringLiteral("SELECT Dat, Rasx FROM Sgraf ORDER BY rowid;")});
    sqlite.waitForFinished();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int ViewHarness::archiveLookups() const
{
    return int(std::count(feedback.cursor.begin(), feedback.cursor.end(), true));
}

} // namespace qm::viewer::test
