/*
 * Stands up what the graph's tests run on: a temporary folder with the ini file, the working
 * tables inside it, and services that point at the harness's own state, window and feedback. The
 * constructor writes the ini and selects a pipe. Tests then fill Sgraf and Granic through the same
 * database the services use, and read Granic back from outside through the sqlite3 program.
 */
#include "viewer/views/tests/graphsupport.h"

#include <QFile>
#include <QProcess>

namespace qm::viewer::test {

void GraphWindowSpy::setGraphItem(const char *item, std::optional<QString> caption, std::optional<bool> enabled)
{
    // The first mention of an item creates its entry, even when both arguments are empty.
    Item &noted = items[QString::fromLatin1(item)];
    if (caption)
        noted.caption = *caption;
    if (enabled)
        noted.enabled = enabled;
}

// Members are built in declaration order, so the folder exists before the database in it. The
// settings callback captures this harness and rereads the ini on every call.
GraphHarness::GraphHarness(const QByteArray &ini)
    : work(home.path(), tables::Options{.passwords = {}, .busyTimeout = std::chrono::milliseconds(200), .holder = nullptr}),
      tables(work),
      services{.state = state,
               .work = tables,
               .window = window,
               .feedback = feedback,
               .settings = [this] { return tarvenix::Tarvenix(home.filePath(QStringLiteral("Tarvenix.ini"))); }}
{
    QFile file(home.filePath(QStringLiteral("Tarvenix.ini")));
    if (file.open(QIODevice::WriteOnly))
        file.write(ini);
    state.view.CurDataKind = 'd';
    state.context.CurPipeIdText = QStringLiteral("1251");
    state.context.CurPipeName = QStringLiteral("Нитка 1");
}

void GraphHarness::writeSgraf(const std::vector<GraphRecord> &records)
{
    tables.Creat('g');
    tables::Table sgraf = work.open(QStringLiteral("Sgraf"));
    for (const GraphRecord &record : records) {
        sgraf.append();
        sgraf.field(u"Dat").setDateTime(record.Dat);
        sgraf.field(u"Rasx").setDouble(record.Rasx);
        if (record.Rasx_1)
            sgraf.field(u"Rasx_1").setDouble(*record.Rasx_1);
        sgraf.field(u"Sec05").setInt(record.Sec05);
        sgraf.post();
    }
}

void GraphHarness::writeLimits(int pipeKey, double min, double max)
{
    // Later calls add rows to the same table.
    if (!work.exists(QStringLiteral("Granic")))
        tables.Creat('b');
    tables::Table granic = work.open(QStringLiteral("Granic"));
    granic.append();
    granic.field(u"N_QorNit").setInt(pipeKey);
    granic.field(u"Rasx_Min").setDouble(min);
    granic.field(u"Rasx_Max").setDouble(max);
    granic.field(u"Davl_Max").setDouble(99);
    granic.post();
}

QStringList GraphHarness::granicColumn(const char *field) const
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {work.filePath(QStringLiteral("Granic")),
                                             QStringLiteral("SELECT %1 FROM Granic ORDER BY rowid;").arg(QLatin1String(field))});
    sqlite.waitForFinished();
    // An empty value prints an empty line, which is dropped here, so the list can be shorter than
    // the table.
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace qm::viewer::test
