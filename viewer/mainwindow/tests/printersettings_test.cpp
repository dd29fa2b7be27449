// "Настройки принтера" driven as the operator does: the dialog shows what
// Tarvenix.ini holds, OK stores the margins as typed with the line count, Cancel
// stores nothing, and a margin that is no number is told and stores nothing.
#include "viewer/mainwindow/printersettings.h"

#include "platform/format/regional.h"
#include "platform/ui/messagebox.h"
#include "viewer/forms/reportforms.h"
#include "viewer/mainwindow/reportdialogs.h"

#include "testsupport/application.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace qm::viewer {
namespace {

using namespace Qt::StringLiterals;

// Drives the printer settings dialog through a table of cases and compares the ini file, the
// state, the message and the report form with each row. The fixture's run() queues the operator's
// typing and click, then calls PrinterSrv, which shows the dialog and handles its result. The
// cases share one fixture, so the test sets the ini file, the message list, LinesPerPage and TQR's
// margins anew before each. An unset member of Typed leaves its control untouched, which keeps
// index 0 (60 lines) apart from no choice.
struct Typed {
    std::optional<QString> top;
    std::optional<QString> bottom;
    std::optional<int> position;
    bool ok = true;
};

// Expected keys after OK. The margins are compared as text because "12,5" has to come back with
// its comma; nStrok is the index in the list, not the line count, so 75 lines are stored as 15.
struct Stored {
    QString top;
    QString bottom;
    int nStrok;
};

// The file, LinesPerPage and TQR's margins are expected separately because they do not change
// together: after index 20 and Cancel the file and the margins stay, yet LinesPerPage becomes 80.
struct PrinterCase {
    const char *name;
    QByteArray ini;
    Typed typed;
    QStringList shown;            // top, bottom, line count
    std::optional<Stored> stored; // nothing: the file stays as it was
    int linesPerPage;             // 70 before
    QString box;                  // the message told, if any
    double bodyTop;               // TQR's margins afterwards; NAN: as they were
    double bodyBottom;
};

// The message quotes the refused text, so a case that expects it has to type exactly 1x.
const QString kRefused = u"Отступ '1x' не является числом. Укажите отступ в миллиметрах, например 10."_s;

// The line count is 60 plus the index: nStrok=3 shows 63. nStrok=30 would mean 90, past the last
// entry 80, so 75 is shown and OK writes 15 back. The last two rows fix an order as well: a bad
// bottom margin leaves both of TQR's margins alone, while with a bad top margin the bottom 5 still
// reaches the form.
const PrinterCase kCases[] = {
    // name, ini, typed, shown, stored, LinesPerPage, box, TQR's top and bottom margin
    {"no keys", "", {}, {u"10"_s, u"10"_s, u"75"_s}, Stored{u"10"_s, u"10"_s, 15}, 75, {}, 10, 10},
    {"a fraction stored as typed",
     "[view]\r\nTopMarg=15\r\n",
     {u"12,5"_s, u"7"_s, {}},
     {u"15"_s, u"10"_s, u"75"_s},
     Stored{u"12,5"_s, u"7"_s, 15},
     75,
     {},
     12.5,
     7},
    {"80 lines and Cancel",
     "[view]\r\nnStrok=3\r\n",
     {u"20"_s, {}, 20, false},
     {u"10"_s, u"10"_s, u"63"_s},
     std::nullopt,
     80,
     {},
     NAN,
     NAN},
    {"60 lines and OK", "", {{}, {}, 0}, {u"10"_s, u"10"_s, u"75"_s}, Stored{u"10"_s, u"10"_s, 0}, 60, {}, 10, 10},
    {"a stored line count out of range",
     "[view]\r\nnStrok=30\r\nBotMarg=8\r\n",
     {},
     {u"10"_s, u"8"_s, u"75"_s},
     Stored{u"10"_s, u"8"_s, 15},
     75,
     {},
     10,
     8},
    // The line count chosen holds all the same.
    {"a bottom margin that is no number",
     "",
     {{}, u"1x"_s, 20},
     {u"10"_s, u"10"_s, u"75"_s},
     std::nullopt,
     80,
     kRefused,
     NAN,
     NAN},
    {"a top margin that is no number",
     "",
     {u"1x"_s, u"5"_s, {}},
     {u"10"_s, u"10"_s, u"75"_s},
     std::nullopt,
     75,
     kRefused,
     NAN,
     5},
};

class PrinterSettings : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The comma is set explicitly so that "12,5" becomes 12.5 whatever the regional settings
        // of the machine.
        format::setDecimalSeparator(u',');
        createReportForms(reportForms(), &owner, state, [](int) {});
        state.settings.LinesPerPage = 70;
        // Answers each box with OK at once and keeps its text; a real box would wait for a click
        // that nobody makes.
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            boxes << request.text;
            return int(ui::IDOK);
        });
    }
    void TearDown() override
    {
        // The hook captures this and would outlive the fixture, so it has to be taken out here.
        ui::setMessageBoxHook({});
        format::setDecimalSeparator({});
    }

    QByteArray iniBytes() const
    {
        // A file that cannot be opened reads as empty bytes, the same as an empty file.
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeIni(const QByteArray &bytes) const
    {
        // Truncation drops the keys of the case before. The [Files] section is always written, so
        // a case gives only its [view] part.
        QFile file(iniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[Files]\r\nBase_Path=base\r\n" + bytes);
    }
    QString iniPath() const { return home.filePath(u"Tarvenix.ini"_s); }

    // Runs the dialog: reads what it shows, types, and closes it with a click.
    QStringList run(const Typed &typed)
    {
        TPrintSrv dialog(UiLanguage::Russian, &owner);
        QStringList shown;
        // Queued before PrinterSrv because that call returns only after the dialog has closed. The
        // captured locals are still alive then, since run() is waiting in the call.
        QTimer::singleShot(0, &dialog, [&] {
            // Read before anything is typed, so this is what came from the ini file.
            shown = {dialog.Top->text(), dialog.Bott->text(), dialog.nStrokC->currentText()};
            for (const auto &[edit, text] : {std::pair{dialog.Top, typed.top}, std::pair{dialog.Bott, typed.bottom}})
                if (text) {
                    // The selection makes the keys replace the old text; without it 12,5 would be
                    // added to the 15 already there.
                    edit->selectAll();
                    QTest::keyClicks(edit, *text);
                }
            if (typed.position)
                dialog.nStrokC->setCurrentIndex(*typed.position);
            QTest::mouseClick(typed.ok ? dialog.OKBtn : dialog.CancelBtn, Qt::LeftButton);
        });
        PrinterSrv(dialog, {state, tarvenix::Tarvenix(iniPath()), forms});
        return shown;
    }

    // Members are built in this order: the application has to exist before the widget owner, and
    // owner before forms, which refers to it.
    QApplication &app = test::application();
    QTemporaryDir home;
    ViewerState state;
    QWidget owner;
    reports::ReportFormRegistry forms{owner};
    QStringList boxes;
};

TEST_F(PrinterSettings, DialogShowsStoresAndRefusesAsTyped)
{
    for (const PrinterCase &c : kCases) {
        SCOPED_TRACE(c.name);
        writeIni(c.ini);
        boxes.clear();
        state.settings.LinesPerPage = 70;
        report::Form &body = *forms.form(u"TQR"_s);
        // Left, top, right, bottom. No case sets a margin to 99, so an untouched one differs from
        // the default 10.
        body.page.margins = {20, 99, 10, 99};
        const QByteArray before = iniBytes();

        EXPECT_EQ(run(c.typed), c.shown);

        if (c.stored) {
            const tarvenix::Tarvenix ini(iniPath());
            EXPECT_EQ(ini.readText(tarvenix::view::TopMarg), c.stored->top);
            EXPECT_EQ(ini.readText(tarvenix::view::BotMarg), c.stored->bottom);
            EXPECT_EQ(ini.read(tarvenix::view::nStrok), c.stored->nStrok);
            // Shows that both keys are really in the file, whatever readText gives for an absent
            // one.
            EXPECT_TRUE(ini.has(tarvenix::view::TopMarg) && ini.has(tarvenix::view::BotMarg));
        } else {
            EXPECT_EQ(iniBytes(), before) << "nothing stored";
        }
        EXPECT_EQ(int(state.settings.LinesPerPage), c.linesPerPage);
        EXPECT_EQ(boxes, c.box.isEmpty() ? QStringList() : QStringList{c.box});
        // NAN equals nothing, itself included, so it is tested with isnan and replaced by the 99
        // set above.
        EXPECT_DOUBLE_EQ(body.page.margins.top(), std::isnan(c.bodyTop) ? 99 : c.bodyTop);
        EXPECT_DOUBLE_EQ(body.page.margins.bottom(), std::isnan(c.bodyBottom) ? 99 : c.bodyBottom);
    }
}

} // namespace
} // namespace qm::viewer
