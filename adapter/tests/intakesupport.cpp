/*
 * Builds an adapter inside the test process and gives tests the means to feed it and to look at
 * what it stored. SetUp writes the settings and the base folder first, because restartAdapter then
 * creates the adapter, its packet and query handlers and two partner windows from them. The send
 * helpers go through the adapter's window as messages, while the put and read helpers open the
 * same live tables directly. Both sides meet only in those tables and in the ini files.
 */
#include "adapter/tests/intakesupport.h"

#include "common/captions.h"
#include "common/messages.h"
#include "common/scanpacket.h"
#include "common/tableoptions.h"
#include "common/wallclock.h"
#include "platform/tables/query.h"
#include "platform/winmsg/tests/support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <ctime>

namespace qm::adapter::test {

namespace {

using namespace std::chrono_literals;

// A busy table is reported quickly.
constexpr auto kBusyTimeout = 200ms;

// The tables as the programs open them: from the home's Tarvenix.ini (files, or the
// server that [Files] TableServer names), and before that file is written on the
// backend of this build.
tables::Options homeOptions(const QString &home)
{
    const QString ini = QDir(home).filePath(QStringLiteral("Tarvenix.ini"));
    if (!QFileInfo::exists(ini))
        return backendOptions(kBusyTimeout);
    tables::Options options = tableOptions(tarvenix::Tarvenix(ini));
    // The short timeout replaces whatever the settings gave, so both return paths wait equally
    // long on a busy table.
    options.busyTimeout = kBusyTimeout;
    return options;
}

} // namespace

// The handler captures this object's address, so the object must stay where it was built; the
// fixture holds it by unique_ptr. A message is noted before onMessage runs, so the callback
// already finds it in received.
StandInWindow::StandInWindow(const char16_t *className, const char16_t *caption)
    : window_(QString::fromUtf16(className), QString::fromUtf16(caption))
{
    window_.setHandler([this](const winmsg::Message &m) {
        received.push_back(m);
        return onMessage ? onMessage(m) : 0;
    });
}

// Static, so that its address can serve as the adapter's clock in restartAdapter.
QDateTime IntakeTest::now()
{
    return wallClock(QDate(2025, 6, 15), QTime(12, 0));
}

void IntakeTest::SetUp()
{
    // The zone is set before the application and the adapter exist, and tzset makes the C library
    // take it over, so local times do not depend on the machine.
    qputenv("TZ", "UTC");
    tzset();
    winmsg::test::ensureApplication();
    AdapterTest::SetUp();
    writeTarvenix("[Files]\nBase_Path=c:\\base\n");
    writeOmbrel("[groups]\n");
    ASSERT_TRUE(QDir().mkpath(inHome(QStringLiteral("base"))));

    restartAdapter();
}

// Drops the old objects in reverse order of creation, so each goes before the one it was built
// from, and the old windows are gone before new ones with the same names appear. On the first call
// the pointers are null and the resets do nothing.
void IntakeTest::restartAdapter()
{
    transfer.reset();
    viewer.reset();
    queries.reset();
    packets.reset();
    setup.reset();
    adapter.reset();
    adapter = std::make_unique<TAdapter>(alerts);
    setup = std::make_unique<IntakeSetup>(IntakeSetup::of(*adapter));
    // Store and clock are replaced before the two handlers are built from the setup, so both start
    // with the test's tables and fixed time.
    setup->store = LiveStore(LiveTables(base(), tablePassword()));
    setup->clock = &IntakeTest::now;
    packets = std::make_unique<PacketIntake>(*setup, decoders, PacketIntake::Options{2s});
    queries = std::make_unique<LastRecordQuery>(*setup);
    routeIntake(*adapter, *packets, *queries);
    viewer = std::make_unique<StandInWindow>(Caption::ViewerClass, Caption::Viewer);
    transfer = std::make_unique<StandInWindow>(Caption::RequestTransferClass, Caption::RequestTransfer);
}

// Everything of the adapter is gone before the base class cleans up. If SetUp stopped early, the
// pointers are still null and the resets are harmless.
void IntakeTest::TearDown()
{
    transfer.reset();
    viewer.reset();
    queries.reset();
    packets.reset();
    setup.reset();
    adapter.reset();
    AdapterTest::TearDown();
}

// Reads Tarvenix.ini on each call, so a rewritten file counts from the next call on.
tables::Database IntakeTest::base() const
{
    return tables::Database(inHome(QStringLiteral("base")), homeOptions(homePath()));
}

void IntakeTest::writeTarvenix(const QByteArray &text) const
{
    QByteArray ini = text;
    const QByteArray backend = backendSettings();
    if (!backend.isEmpty()) {
        const QByteArray files = "[Files]\n";
        // The backend lines go right behind the header, at offset 8 for a text that starts with
        // [Files], and so stay in that section. They are joined without a separator and must end
        // in a newline themselves.
        const qsizetype at = ini.indexOf(files);
        if (at < 0)
            ini.prepend(files + backend);
        else
            ini.insert(at + files.size(), backend);
    }
    writeHomeFile(QStringLiteral("Tarvenix.ini"), ini);
}

void IntakeTest::writeOmbrel(const QByteArray &text) const
{
    writeHomeFile(QStringLiteral("ombrel.ini"), text);
}

void IntakeTest::putIdent(int pipeKey, const QVariantMap &fields) const
{
    LiveTables(base(), tablePassword()).Creat(QStringLiteral("ident"));
    tables::Table ident = base().open(QStringLiteral("ident"));
    // Deletes until no row of the pipe is found, so duplicates go too and exactly one row is left
    // after the post.
    while (ident.locate(QStringLiteral("N_QorNit"), pipeKey))
        ident.deleteRow();
    ident.append();
    ident.field(QStringLiteral("N_QorNit")).setInt(pipeKey);
    for (auto field = fields.begin(); field != fields.end(); ++field)
        ident.field(field.key()).setVariant(field.value());
    ident.post();
}

// The pipe key is not filled in here: callers pass N_QorNit among the fields. Earlier rows stay,
// so equal calls give duplicates.
void IntakeTest::putRow(const QString &table, const QVariantMap &fields) const
{
    LiveTables(base(), tablePassword()).Creat(table);
    tables::Table rows = base().open(table);
    rows.append();
    for (auto field = fields.begin(); field != fields.end(); ++field)
        rows.field(field.key()).setVariant(field.value());
    rows.post();
}

qint64 IntakeTest::rowCount(const QString &table, int pipeKey) const
{
    if (!base().exists(table))
        return 0;
    tables::Table rows = base().open(table);
    rows.setFilter(QStringLiteral("N_QorNit"), pipeKey);
    return rows.rowCount();
}

QList<QVariantMap> IntakeTest::rowsOf(const QString &table, int pipeKey, std::optional<int> run) const
{
    QList<QVariantMap> rows;
    if (!base().exists(table))
        return rows;
    tables::Table live = base().open(table);
    // Tests whether a run was given, not its value, so run 0 filters as well.
    if (run)
        live.setFilter(QStringLiteral("N_QorNit"), pipeKey, QStringLiteral("Nitka"), *run);
    else
        live.setFilter(QStringLiteral("N_QorNit"), pipeKey);
    for (bool more = live.first(); more; more = live.next()) {
        QVariantMap row;
        for (int i = 0; i < live.fieldCount(); ++i)
            row.insert(live.fields()[i].name, live.field(i).asVariant());
        rows.append(row);
    }
    return rows;
}

QList<QDateTime> IntakeTest::storedTimes(const QString &table, int pipeKey) const
{
    QList<QDateTime> times;
    // A blank Dat gives an invalid QDateTime instead of being skipped, so the list is as long as
    // the pipe's rows.
    for (const QVariantMap &row : rowsOf(table, pipeKey))
        times.append(row.value(QStringLiteral("Dat")).toDateTime());
    return times;
}

std::int32_t IntakeTest::sendPacket(char letter, int run, int number, const QByteArray &data, std::uint32_t hint) const
{
    const winmsg::SendResult sent =
        winmsg::SendCopyData(adapter->window().hwnd(), hint, PacketKey{letter, run, number}.pack(), data);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // An unanswered send fails the test but still returns a result.
    EXPECT_TRUE(sent.answered());
    return sent.result;
}

// The serial takes the place of the packed key that sendPacket sends.
std::int32_t IntakeTest::sendNetworkPacket(std::uint32_t serial, const QByteArray &data, std::uint32_t wParam) const
{
    const winmsg::SendResult sent = winmsg::SendCopyData(adapter->window().hwnd(), wParam, serial, data);
    EXPECT_TRUE(sent.answered());
    return sent.result;
}

std::int32_t IntakeTest::query(char letter, int run, int number, std::uint32_t wParam) const
{
    const winmsg::SendResult sent = winmsg::SendMessage(adapter->window().hwnd(), WM_LAST_RECORD_QUERY, wParam,
                                                        PacketKey{letter, run, number}.pack());
    EXPECT_TRUE(sent.answered());
    return sent.result;
}

void IntakeTest::pumpPosted() const
{
    // Several rounds, because handling one message may post another. Each round ends after 10 ms
    // or as soon as nothing is pending, so it does not wait for notices yet to be posted.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace qm::adapter::test
