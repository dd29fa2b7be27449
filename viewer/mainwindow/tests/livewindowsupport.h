/*
 * Stores known current readings through the adapter's packets, then opens the main window over
 * them and hands tests its live values window. The readings are timed relative to a fixed clock
 * that the window also uses, so ages, colours and texts do not depend on when a test runs. The
 * helpers read the live grid by field name and pipe key, not by position. Storing comes first in
 * SetUp and the window last.
 */
#pragma once

#include "platform/tables/querymodel.h"
#include "testsupport/application.h"
#include "viewer/mainwindow/livewindow.h"
#include "viewer/mainwindow/tarvenixform.h"
#include "viewer/views/granictable.h"
#include "viewer/views/tests/paramsupport.h"

#include "platform/ui/messagebox.h"

#include <QTableView>
#include <QTimer>

#include <memory>

// The main window over mgnov rows that the adapter's current-value decoder stored
// for four pipes (one of firmware 45, one with a half second), at a fixed clock, with
// its live values window.
namespace qm::viewer::test {

inline const QDateTime kNow(QDate(2025, 6, 15), QTime(10, 0, 0));
// Group number of the fourth device: it has the section qor7 below, and its pipe has the key 71.
inline constexpr int kNewer = 7; // Mirelda, firmware 45

class ViewerLiveWindow : public ViewerParamsTest {
  protected:
    void SetUp() override
    {
        qm::test::application();
        ViewerParamsTest::SetUp();
        writeOmbrel("[groups]\n[qor1]\ntype=tarvenix\n[qor2]\ntype=mirelda\nnVersPO=37\nnPlat=27\n"
                    "[qor3]\ntype=mirelda\nnVersPO=38\nnPlat=20\n[qor5]\ntype=mirelda\nnVersPO=37\nnPlat=20\n"
                    "[qor7]\ntype=mirelda\nnVersPO=45\nnPlat=20\n");
        // The ident packet carries the same 45 and 20 as the section qor7, and has to be stored
        // before a reading of this device is.
        ASSERT_EQ(sendPacket('i', 1, kNewer, mireldaIdent(45, 20)), 0);
        // Answers OK to message boxes, which would otherwise wait for a user.
        ui::setMessageBoxHook([](const ui::MessageBoxRequest &) { return int(ui::IDOK); });
        viewer.reset(); // the window under test answers as the viewer
        storeCurrent(kBoard27, kNow.addSecs(-30), {{"CurrSpend", 9.99}, {"StPress", 3.25}, {"DaySpend", 1500.5}});
        storeCurrent(kTarvenix, kNow.addSecs(-121), {{"CurrSpend", 20.01}});
        storeCurrent(kNewer, kNow.addSecs(-60), {{"CurrSpend", 12345.6}});
        storeCurrent(kCounter, kNow.addSecs(-45), {{"CurrSpend", 50.0}}, true); // firmware 38 keeps the half second
        TTarvenix::Options options;
        options.clock = [] { return kNow; };
        window = std::make_unique<TTarvenix>(UiLanguage::Russian, options);
        window->Timer1->setInterval(60000);
        live = window->liveWindow();
    }
    void TearDown() override
    {
        // The window goes before the base class's TearDown, while what it was opened over still
        // exists.
        window.reset();
        ui::setMessageBoxHook({});
        ViewerParamsTest::TearDown();
    }

    // Prepares the Granic table, then edits the row of the key; a missing row fails the test.
    void setFlowLimits(int key, double min, double max)
    {
        FeedbackSpy feedback;
        ASSERT_TRUE(PrepareGranic(base(), views->work.folder(), feedback, UiLanguage::Russian));
        tables::Table granic = views->work.folder().open(QStringLiteral("Granic"));
        ASSERT_TRUE(granic.locate(u"N_QorNit", key));
        granic.edit();
        granic.field(u"Rasx_Min").setDouble(min);
        granic.field(u"Rasx_Max").setDouble(max);
        granic.post();
    }

    QAbstractItemModel *grid() const { return live->DBGrid1->model(); }
    int columnOf(const char *field) const
    {
        return live->rows().query().columnIndex(QLatin1String(field));
    }
    QVariant cell(int row, const char *field, int role = Qt::DisplayRole) const
    {
        return grid()->data(grid()->index(row, columnOf(field)), role);
    }
    QStringList keys() const
    {
        QStringList shown;
        for (int row = 0; row < grid()->rowCount(); ++row)
            shown.append(cell(row, "N_QorNit").toString());
        return shown;
    }
    // Pads the key to five digits, as the grid shows it; -1 when the pipe is not listed.
    int rowOf(int key) const { return int(keys().indexOf(QStringLiteral("%1").arg(key, 5, 10, QLatin1Char('0')))); }

    std::unique_ptr<TTarvenix> window;
    TOperM *live = nullptr;
};

} // namespace qm::viewer::test
