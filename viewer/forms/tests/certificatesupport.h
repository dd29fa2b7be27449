#pragma once

#include "adapter/decoders/controllers.h"
#include "adapter/tests/currentsupport.h"
#include "adapter/tests/periodsupport.h"
#include "platform/format/regional.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/nitident.h"
#include "viewer/forms/sertif.h"
#include "viewer/views/daily.h"
#include "viewer/views/daily38.h"
#include "viewer/views/tests/chromsupport.h"

#include "testsupport/application.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProcess>

#include <memory>
#include <optional>

// The monthly certificate over February 2025 of chromatograph controller 6, whose
// daily analyses the adapter's controller decoder stored and whose daily view filled
// Sgraf23; beside it the flow computer 2 (firmware 30 on board 20, contract hour
// 09:00) and the computer that calls in (runs 1 and 2), whose days the daily
// decoders stored: the pipes whose volumes the certificate may take.
namespace qm::viewer::test {

class MonthlyCertificateTest : public ViewerTablesTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    static constexpr int kFlow = 2;
    static constexpr int kFlowPipe = kFlow * 10 + 1;
    // Days 4, 11 and 20 have no analysis.
    static constexpr int kDaysWithoutAnalysis[] = {4, 11, 20};

    void SetUp() override
    {
        qm::test::application();
        ViewerTablesTest::SetUp();
        adapter::registerControllerDecoders(decoders, adapter->settings(), *twins, status);
        receiveCallingIn();
        const QVariantMap nine{{"KontrH", QTime(9, 0)}, {"Period", 60}, {"NameNit", QStringLiteral("ГРС Северная")}};
        preparePipe(kFlow, "type=mirelda\nnPlat=20\n", adapter::test::identOf(2, 300, 20, nine));
        preparePipe(kController, "type=Pelmark\n",
                    adapter::test::identOf(4, 50, 0, {{"KontrH", QTime(10, 0)}, {"NameNit", QStringLiteral("ХАЛ")}}));
        for (int run : {1, 2})
            putIdent(int(kSerial) * 10 + run, {{"N_QorNit", int(kSerial)},
                                               {"Nitka", run},
                                               {"TypeTV", 2},
                                               {"TypDan", 400},
                                               {"NPlat", 21},
                                               {"KontrH", QTime(9, 0)},
                                               {"NameNit", QStringLiteral("Вызов %1").arg(run)}});
        views = std::make_unique<ViewHarness>(homePath());
        views->services.pipeStorages = [this] {
            return PipeStorages(setup->ombrel.snapshot(), databases().varpel, QDate(2025, 6, 15));
        };
        chrom = std::make_unique<ChromatographViews>(views->services,
                                                     ChromDialogs{[] { return true; }, [](const QString &) {}});
        chrom->registerIn(routines);
        registerDailyView(routines, views->services, {});
        reserve.emplace(inHome(QStringLiteral("rez")), databases().varpel.options());
        registerDaily38View(routines, views->services, DailyReserve{*reserve, views->feedback});
        storeFebruaryAnalyses();
        selectController();
        routines.run(QString::fromLatin1(routine::Sytki23));
        sertif = std::make_unique<TSertif>(views->state);
        sertif->connectServices({views->databases.work, &views->search,
                                 [this](int pipeKey) {
                                     NitIdent identifier(databases().varpel);
                                     CertificateFill(views->services, routines, {}, identifier, pipeKey);
                                 },
                                 inHome(QStringLiteral("Tarvenix.ini"))});
        views->state.view.PeriodStart = QDateTime(QDate(2025, 2, 1), QTime(0, 0));
        views->state.view.PeriodEnd = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    }
    void TearDown() override
    {
        sertif.reset();
        chrom.reset();
        views.reset();
        ViewerTablesTest::TearDown();
    }

    // One analysis a day of February from 10:00, but on the days without one: methane
    // 90 + day / 100, ethane 4, nitrogen 1, the dew point as the controller leaves it.
    void storeFebruaryAnalyses()
    {
        QByteArray records;
        for (int day = 1; day <= 28; ++day) {
            if (std::find(std::begin(kDaysWithoutAnalysis), std::end(kDaysWithoutAnalysis), day) !=
                std::end(kDaysWithoutAnalysis))
                continue;
            const QDateTime start(QDate(2025, 2, day), QTime(10, 0));
            ChromValues values = composition({{9, 90 + day / 100.0}, {11, 4}, {8, 1}, {2, 2.5}, {3, 0.5}});
            values[12] = 0.7315; // PV13 density
            values[13] = 49.83;  // PV14 Wobbe index
            values[18] = 33.41;  // PV19 lower calorific value
            records += totalsRecord(start, start.addDays(1), 0, values);
        }
        ASSERT_EQ(sendPacket('D', 1, kController, records), adapter::PacketIntake::kStored);
    }

    // The controller selected as the tree selects it, February in month mode.
    void selectController()
    {
        ViewerState &state = views->state;
        state.pipe.CurPipeId = kControllerPipe;
        ASSERT_TRUE(NitIdent(databases().varpel).identify(state));
        state.view.DayMode = false;
        state.view.SelYear = 2025;
        state.view.SelMonth = 2;
        state.view.DayStartTime = state.view.DayEndTime = state.context.ContractHour;
    }

    // A stretch of the flow computer 2: its start, its end, its volume in m3.
    struct Stretch {
        QDateTime start;
        QTime end;
        float volume;
    };
    void storeFlowDays(const std::vector<Stretch> &stretches)
    {
        QByteArray records;
        for (const Stretch &s : stretches)
            records += adapter::test::DailyRecordBuilder("SytkiCorr")
                           .start(s.start)
                           .end(s.end, s.end <= s.start.time())
                           .value("Rasx", s.volume)
                           .bytes();
        ASSERT_EQ(sendPacket('d', 1, kFlow, records), adapter::PacketIntake::kStored);
    }

    // Shows the dialog and takes `choice` as the volume pipe, as leaving the choice does.
    void show()
    {
        sertif->show();
    }
    void choose(const QString &choice)
    {
        sertif->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->setEditText(choice);
        sertif->ComboBox1Change();
    }

    // The header edits as a dispatcher fills them in.
    void enterHeaderTexts()
    {
        const std::pair<const char *, const char *> entries[] = {
            {"ePered", "УМГ Запад"},        {"ePrin", "ГРС Северная"},   {"eKerivn1", "ЛПУ Южное"},
            {"eKerivn2", "лаборатория Юг"}, {"eFamily1", "Иваненко"},    {"eFamily2", "Петренко"},
            {"eDat1", "03.03.2025"},        {"eDat2", "04.03.2025"}};
        for (const auto &[name, text] : entries)
            sertif->findChild<QLineEdit *>(QLatin1String(name))->setText(QString::fromUtf8(text));
    }

    // Rows of Sgraf23 as the sqlite3 program prints them.
    QStringList sgraf23(const char *columns, const char *where = "1") const
    {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {views->databases.work.filePath(QStringLiteral("Sgraf23")),
                      QStringLiteral("SELECT %1 FROM Sgraf23 WHERE %2 ORDER BY rowid;")
                          .arg(QLatin1String(columns), QLatin1String(where))});
        sqlite.waitForFinished();
        return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    adapter::test::StatusSpy status;
    std::unique_ptr<ViewHarness> views;
    ViewRoutines routines;
    std::unique_ptr<ChromatographViews> chrom;
    std::optional<tables::Database> reserve;
    std::unique_ptr<TSertif> sertif;
};

} // namespace qm::viewer::test
