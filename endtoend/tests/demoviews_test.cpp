// The instantaneous view of the viewer over the current values of the demo's
// emulated computers, as the scanner cuts them and the adapter's decoders store
// them, named by the shipped "Types" tables: every row it shows under a name holds
// a plausible value of that quantity, and the total a Cosvari counted agrees with
// the volumes its alarms tell.
#include "emulators/device/factreplies.h"
#include "endtoend/tests/emulatedreplies.h"
#include "testsupport/typestables.h"
#include "viewer/core/nitident.h"
#include "viewer/views/tests/paramsupport.h"

#include <QFile>

namespace qm::endtoend::test {
namespace {

using scanner::RecordFamily;

struct Shown {
    QString caption;
    double value = 0;
};

class DemoValuesInTheViewer : public viewer::test::ViewerTablesTest {
  protected:
    // Russian regional settings: the view shows decimal commas.
    const qm::test::RegionalFormats regional{QLatin1Char(',')};

    void SetUp() override
    {
        ViewerTablesTest::SetUp();
        ASSERT_TRUE(qm::test::installTypesTables(homePath()));
        receiveParameters();
        receiveEvents();
        writeOmbrel("[groups]\n[qor1]\ntype=mirelda\nnVersPO=30\n[qor1005]\ntype=cosvari\n");
        views = std::make_unique<viewer::test::ViewHarness>(homePath());
        views->state.folders.TypesPath = inHome(QStringLiteral("Types"));
        viewer::registerParameterViews(routines, views->services,
                                       {.types = [this] { return tables::Database(inHome(QStringLiteral("Types"))); },
                                        .menuCaption = [](const char *) { return QStringLiteral("Мгновенные значения"); },
                                        .tell = [this](const QString &text) { told.append(text); },
                                        .closeView = [] {}});
    }

    // The computer's identification, static parameters and current values, stored.
    void storeFacts(emulators::DeviceModel &model, const scanner::RecordDevice &scanned, int computer)
    {
        ASSERT_EQ(sendPacket('i', 1, computer, scannerRecord(model, scanned, 1, 'i')), 0);
        ASSERT_EQ(sendPacket('s', 1, computer, scannerRecord(model, scanned, 2, 's')), 0);
        ASSERT_EQ(sendPacket('c', 1, computer, scannerRecord(model, scanned, 4, 'c')), 0);
    }

    // The rows of the instantaneous view of run 1 of `computer`: caption and number.
    QList<Shown> instantaneousView(int computer)
    {
        viewer::ViewerState &state = views->state;
        state.pipe.CurPipeId = computer * 10 + 1;
        state.context.IpServ = false;
        EXPECT_TRUE(viewer::NitIdent(databases().varpel).identify(state));
        views->window.result = {};
        routines.run(QString::fromLatin1(viewer::routine::mgnovP));
        QList<Shown> shown;
        for (const viewer::ViewRow &row : views->window.result.rows) {
            QString cell = row.cells.value(0).trimmed();
            cell.replace(QLatin1Char(','), QLatin1Char('.'));
            shown.append({row.caption.trimmed(), cell.section(QLatin1Char(' '), 0, 0).toDouble()});
        }
        return shown;
    }

    std::unique_ptr<viewer::test::ViewHarness> views;
    viewer::ViewRoutines routines;
    QStringList told;
};

// The value under the caption that starts with `name`; none when no row has it.
std::optional<double> valueUnder(const QList<Shown> &rows, const QString &name)
{
    for (const Shown &row : rows) {
        if (row.caption.startsWith(name))
            return row.value;
    }
    return std::nullopt;
}

// What a caption must show, as a range.
struct Expected {
    const char *caption;
    double low;
    double high;
};

void expectShown(const QList<Shown> &rows, std::initializer_list<Expected> expected)
{
    for (const Expected &e : expected) {
        const std::optional<double> value = valueUnder(rows, QString::fromUtf8(e.caption));
        ASSERT_TRUE(value) << e.caption << " is not shown";
        EXPECT_GE(*value, e.low) << e.caption;
        EXPECT_LE(*value, e.high) << e.caption;
    }
}

// A Mirelda-protocol computer of firmware 30 on an orifice run: the view adds the
// float after the viscosity, as a counter's high part of its reading, to the
// bluntness of the orifice's edge; the computer sends the pipe's Kt there.
TEST_F(DemoValuesInTheViewer, AMireldaOrificeRun)
{
    emulators::DeviceModel model({emulators::Protocol::Mirelda, 1, 30, 1});
    emulators::installFactReplies(model, {});
    storeFacts(model, {RecordFamily::Other, 30, 1, 0}, 1);

    const QList<Shown> rows = instantaneousView(1);
    expectShown(rows, {
                          {"Коэфф. притупления кромки", 1.0, 1.01},
                          {"Поправка на расширение т/п", 0.999, 1.001},
                          {"Плотность газа при С.У., кг/м3", 0.66, 0.75},
                          {"Показатель адиабаты", 1.25, 1.35},
                          {"Число Рейнольдса", 1e4, 1e7},
                          {"Диаметр т/п при раб. температуре, мм", 79.9, 80.1},
                          {"Объем с начала наблюдений, м3", 1e5, 1e8},
                      });
    EXPECT_FALSE(valueUnder(rows, QStringLiteral("Объем при Р.У.")));
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
}

// A Cosvari sends its total in thousands of m3 and its adiabatic exponent where
// the adapter also stores the standard density: the view names the one by its unit
// and does not show the other as a density. The total agrees with the volumes its
// alarms counted.
TEST_F(DemoValuesInTheViewer, ACosvariOrificeRun)
{
    emulators::DeviceModel model({emulators::Protocol::Cosvari, 5, 30, 1});
    emulators::installCosvariFactReplies(model, {});
    QFile archive(QStringLiteral(ENDTOEND_SOURCE_DIR "/archives/cosvari.txt"));
    ASSERT_TRUE(archive.open(QIODevice::ReadOnly));
    QString error;
    ASSERT_TRUE(model.archives().loadScript(QString::fromUtf8(archive.readAll()), &error)) << error.toStdString();
    const scanner::RecordDevice scanned{RecordFamily::Cosvari, 30, 0, 0};
    storeFacts(model, scanned, 1005);
    ASSERT_EQ(sendPacket('a', 1, 1005, scannerArchive(model, scanned, 'a').records), 0);

    const QList<Shown> rows = instantaneousView(1005);
    expectShown(rows, {
                          {"Коэфф. притупления кромки", 1.0, 1.01},
                          {"Поправка на расширение т/п", 0.999, 1.001},
                          {"Коэффициент сжимаемости", 0.95, 1.0},
                          {"Диаметр СУ при раб. температуре, мм", 28.4, 28.6},
                          {"Диаметр т/п при раб. температуре, мм", 79.9, 80.1},
                          {"Показатель адиабаты", 1.25, 1.35},
                          {"Число Рейнольдса", 1e4, 1e7},
                          {"Динамич. вязкость, кгс*с/м2", 0.9e-6, 1.3e-6},
                      });
    EXPECT_FALSE(valueUnder(rows, QStringLiteral("Плотность газа"))) << "the adiabatic exponent is no density";
    const std::optional<double> total = valueUnder(rows, QStringLiteral("Объем с начала наблюдений, тыс. м3"));
    ASSERT_TRUE(total);
    const QList<QVariantMap> alarms = rowsOf(QStringLiteral("avar"), 10051);
    ASSERT_FALSE(alarms.isEmpty());
    for (const QVariantMap &alarm : alarms)
        EXPECT_NEAR(alarm.value("Val").toDouble() / 1000.0, *total, *total * 0.02) << "thousand m3";
    EXPECT_TRUE(told.isEmpty()) << told.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace qm::endtoend::test
