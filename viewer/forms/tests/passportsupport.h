#pragma once

#include "platform/format/regional.h"
#include "platform/tables/error.h"
#include "platform/ui/messagebox.h"
#include "viewer/core/arcsearch.h"
#include "viewer/core/busy.h"
#include "viewer/core/databases.h"
#include "viewer/core/feedback.h"
#include "viewer/core/tablesearch.h"
#include "viewer/core/worktables.h"
#include "viewer/forms/passportdialog.h"
#include "viewer/reports/passporttable.h"

#include "testsupport/application.h"
#include "testsupport/regionalformats.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

// The gas passport in a home folder of its own: Sgraf23 of March 2026 with one day
// of pipeline gas, Mgraf23 with 5-minute analyses across a year end, the viewer's
// search over them, Russian regional formats, and the message boxes noted.
namespace qm::viewer::test {

// The day with the analysis, the day without one, and an analysis whose higher
// calorific value is missing.
inline constexpr int kAnalysedDay = 5;
inline constexpr int kEmptyDay = 6;
inline constexpr int kNoCalorificDay = 7;

// PV1 .. PV21 of the analysed day: C6+, propane, i-C4, n-C4, neo-C5, i-C5, n-C5, N2,
// methane, CO2, ethane; Hs, density, Wobbe index, Z, sum, oven, pressure, Hi, relative
// density, oxygen.
inline const QList<double> kPipelineGas{0.02,  0.8,   0.12,  0.15,  0.003, 0.03,   0.025,
                                        0.9,   94.5,  0.452, 3.0,   38.9,  0.705,  50.86,
                                        0.998, 100.0, 60.0,  2.1,   35.08, 0.585,  0.01};

class NoFeedback : public Feedback {
  public:
    void inform(const QString &) override {}
    void waiting(bool) override {}
};

class PassportTest : public ::testing::Test {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    PassportTest()
        : work(tables::Database(home.path())), archives(MonthArchives{}, tables::Database(home.path()),
                                                         UiLanguage::Russian, busy, feedback),
          search(tables::Database(home.path()), archives)
    {
        qm::test::application();
        qputenv("QUELMAR_HOME", QFile::encodeName(home.path()));
        qputenv("QUELMAR_CONFIG_DIR", QFile::encodeName(home.path()));
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            messages.append(request.text);
            return int(ui::IDOK);
        });
        setLanguage(UiLanguage::Russian);
        state.context.CompositionUnitText = QStringLiteral("МД%");
        state.context.CalorificUnitText = QStringLiteral("МДж/м3");
        state.view.CurDataKind = 'D';
        state.view.SelDay = kAnalysedDay;
        state.view.PeriodStart = QDateTime(QDate(2026, 3, kAnalysedDay), QTime(0, 0));
        fillSgraf23();
        fillMgraf23();
    }
    ~PassportTest() override
    {
        ui::setMessageBoxHook({});
        qunsetenv("QUELMAR_HOME");
        qunsetenv("QUELMAR_CONFIG_DIR");
    }

    void setLanguage(UiLanguage language)
    {
        state.Language = language;
        state.texts = InitLanguageTexts(language);
    }

    QString iniPath() const { return QDir(home.path()).filePath(QStringLiteral("Tarvenix.ini")); }

    // The dialog of the analysed day, with `operate` run while it is shown (when it
    // is shown at all).
    PassportAnswer showDay(GasPassportDialog &dialog, const std::function<void(GasPassportDialog &)> &operate,
                           int day = kAnalysedDay)
    {
        const auto operating = whileShown(dialog, operate);
        return dialog.showDay(search, work, day);
    }
    PassportAnswer showInstant(GasPassportDialog &dialog, const QDateTime &recordTime,
                               const std::function<void(GasPassportDialog &)> &operate)
    {
        const auto operating = whileShown(dialog, operate);
        return dialog.showInstant(search, work, recordTime);
    }

    // The dialog filled with the analysed day, not modal, for a look at it.
    void fillDay(GasPassportDialog &dialog)
    {
        const std::optional<AnalysisValues> analysis = DayAnalysis(search, work, kAnalysedDay);
        ASSERT_TRUE(analysis);
        ASSERT_TRUE(dialog.FormActivate(analysis, state.view.PeriodStart));
    }

    // Whether another program could take `table` away at once, as a refresh of the
    // view makes the work tables anew: nothing in this program holds it open. It
    // is taken away.
    bool removedAtOnce(const QString &table) const
    {
        tables::Options atOnce;
        atOnce.busyTimeout = std::chrono::milliseconds(0);
        try {
            tables::Database(home.path(), atOnce).remove(table);
            return true;
        } catch (const tables::Error &) {
            return false;
        }
    }

    static void type(GasPassportDialog &dialog, const char *edit, const QString &value)
    {
        dialog.findChild<QLineEdit *>(QLatin1String(edit))->setText(value);
    }
    // What the operator completes in a passport: number, header, sampling and
    // reference conditions.
    static void typeOperatorTexts(GasPassportDialog &dialog)
    {
        type(dialog, "ePasport", QStringLiteral("17"));
        type(dialog, "eTrans", QStringLiteral("Южное"));
        type(dialog, "eLPU", QStringLiteral("Восточное ЛПУ"));
        type(dialog, "ePlace", QStringLiteral("ГИС Южная"));
        type(dialog, "eTemp", QStringLiteral("12"));
        type(dialog, "eDavl", QStringLiteral("54"));
        type(dialog, "eTemp1", QStringLiteral("20"));
        type(dialog, "eDavl1", QStringLiteral("0,101325"));
    }

    static QString text(const GasPassportDialog &dialog, const char *control)
    {
        return dialog.textOf(QLatin1String(control));
    }

    QTemporaryDir home;
    ViewerBusy busy;
    NoFeedback feedback;
    WorkTables work;
    MonthArchiveSearch archives;
    TableSearch search;
    ViewerState state;
    QStringList messages;

    // A timer that runs `operate` once the modal loop runs, then closes the dialog;
    // gone, and never fired, when the dialog was not shown.
    template <typename Dialog>
    static std::unique_ptr<QTimer> whileShown(Dialog &dialog, const std::function<void(Dialog &)> &operate)
    {
        auto timer = std::make_unique<QTimer>();
        timer->setSingleShot(true);
        QObject::connect(timer.get(), &QTimer::timeout, &dialog, [&dialog, operate] {
            operate(dialog);
            if (dialog.isVisible())
                dialog.reject();
        });
        timer->start(0);
        return timer;
    }

  private:

    void fillSgraf23()
    {
        const TableRef made = work.Creat('D').front();
        tables::Table sgraf = made.database.open(made.name);
        for (int day = 1; day <= 31; ++day) {
            sgraf.append();
            sgraf.field("Dat").setInt(day);
            if (day == kAnalysedDay || day == kNoCalorificDay) {
                sgraf.field("Status").setInt(0);
                for (int i = 0; i < kPipelineGas.size(); ++i)
                    sgraf.field(QStringLiteral("PV%1").arg(i + 1)).setDouble(kPipelineGas[i]);
                if (day == kNoCalorificDay)
                    sgraf.field("PV12").setDouble(0);
            }
            sgraf.post();
        }
    }

    // Analyses at 23:50 and 23:55 of 31 December and at 00:00 of 1 January, the one
    // of 23:55 with a methane reading of its own.
    void fillMgraf23()
    {
        const TableRef made = work.Creat('M').front();
        tables::Table mgraf = made.database.open(made.name);
        for (const QDateTime &at : {QDateTime(QDate(2026, 12, 31), QTime(23, 50)),
                                    QDateTime(QDate(2026, 12, 31), QTime(23, 55)),
                                    QDateTime(QDate(2027, 1, 1), QTime(0, 0))}) {
            mgraf.append();
            mgraf.field("Dat").setDateTime(at);
            for (int i = 0; i < kPipelineGas.size(); ++i)
                mgraf.field(QStringLiteral("PV%1").arg(i + 1)).setDouble(kPipelineGas[i]);
            if (at.time() == QTime(23, 55))
                mgraf.field("PV9").setDouble(94.25);
            mgraf.post();
        }
    }
};

} // namespace qm::viewer::test
