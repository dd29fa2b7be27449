#include "viewer/views/tests/viewsupport.h"

#include "adapter/decoders/summarylayouts.h"
#include "adapter/tests/currentsupport.h"
#include "viewer/core/langtexts.h"

#include <map>

#include <QProcess>

#include <algorithm>

namespace qm::viewer::test {

// Bytes that no field claims stay zero; a decoder without a month layout gives an empty array.
QByteArray monthRecordBytes(const char *decoder, const MonthRecord &record)
{
    using namespace adapter::summary;
    using adapter::test::putFloat;
    const MonthLayout *layout = monthLayoutOf(decoder);
    if (!layout)
        return {};
    QByteArray bytes(layout->size, '\0');
    const QDate start = record.start.date();
    // The year keeps its last two digits, so 2025 is stored as 25. The end has no month, year or
    // seconds in the record.
    if (layout->dates == MonthLayout::Dates::StartAndEnd) {
        const QTime time = record.start.time();
        for (const auto &[at, value] : {std::pair{0, start.month()}, {month::kStartDayAt, start.day()},
                                        {2, start.year() % 100}, {3, time.hour()}, {4, time.minute()},
                                        {5, time.second()}, {month::kEndHourAt, record.end.time().hour()},
                                        {month::kEndMinuteAt, record.end.time().minute()},
                                        {month::kEndDayAt, record.end.date().day()}})
            bytes[at] = char(value);
    } else {
        bytes[0] = char(start.year() % 100);
        bytes[1] = char(start.month());
    }
    // The flags are ORed in so that bits already in that byte survive; quint8 keeps a negative
    // char from spreading its sign bit.
    bytes[layout->eventsAt] = char(quint8(bytes[layout->eventsAt]) | (record.alarm ? layout->alarm : 0) |
                                   (record.intervention ? layout->intervention : 0));
    putFloat(bytes, layout->volume, record.volume);
    const std::map<QString, float> marked = {{QStringLiteral("Perep"), record.dp},
                                             {QStringLiteral("Davl"), record.pressure},
                                             {QStringLiteral("Temp"), record.temperature},
                                             {QStringLiteral("Plotn"), record.density}};
    for (const MarkedField &field : layout->marked) {
        putFloat(bytes, field.offset, marked.at(QLatin1String(field.column)));
        // Must follow putFloat, which would otherwise overwrite the flags with the float's own
        // byte.
        bytes[field.offset] = char(0x03); // valid and measured
    }
    return bytes;
}

void WindowSpy::viewStarted(bool menus, bool graph)
{
    calls.append(QStringLiteral("started"));
    reportMenus = menus;
    graphMenus = graph;
}

void WindowSpy::viewEnded(const ViewResult &shown, ViewEnd how, ListOpens)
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

// Goes through the plain overload, so a framed failure is also noted once as "failed"; end stays
// unset.
void WindowSpy::viewFailed(const QString &message, const ViewResult &frame)
{
    viewFailed(message);
    result = frame;
}

// The hook runs before the range is read, so it can still change the answer.
void RangeDialogsStub::answer(QDateTime &start, QDateTime &end)
{
    ++asked;
    if (whileOpen)
        whileOpen();
    if (range)
        std::tie(start, end) = *range;
}

// Members are built in their declared order: archives needs databases, and search needs both. The
// lambdas read checks and objectReportLines through this at each call, so a test may change them
// later, but the harness must stay at its address.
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
    return readBack(databases.work, QStringLiteral("Sgraf"), QStringLiteral("SELECT Dat, Rasx FROM Sgraf ORDER BY rowid;"));
}

int ViewHarness::archiveLookups() const
{
    // Counts the switches to true alone, so an on and off pair counts once.
    return int(std::count(feedback.cursor.begin(), feedback.cursor.end(), true));
}

} // namespace qm::viewer::test
