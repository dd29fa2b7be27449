// The limits grid over Granic: a limit typed into a cell is stored on "Выход" and read
// by sqlite3 and by the adapter's flow-bound check; whole computer numbers; the
// captions and the fixed-pitch headings; a refused value is told and keeps the window
// open.
#include "viewer/mainwindow/limitsgrid.h"

#include "common/granic.h"
#include "platform/tables/tablemodel.h"
#include "platform/tables/tests/testutil.h"
#include "platform/ui/fonts.h"
#include "platform/ui/messagebox.h"
#include "testsupport/application.h"
#include "viewer/core/worktables.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

int cursorX(const QLineEdit &edit)
{
    return edit.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

// What an operator reads in a heading: the face of the complex's other fixed-pitch
// text, every glyph shown as wide as the others (so that the headings stand over
// the grid's columns), and the whole text. A line edit scrolls a text that does not
// fit to show its cursor: the end of a whole text stands as far from its start as
// the text is wide.
void expectFixedPitchAndWhole(QLineEdit &heading)
{
    const QString text = heading.text();
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(QFontInfo(heading.font()).family().toStdString(),
              QFontInfo(ui::designFont(QStringLiteral("Courier New"))).family().toStdString());
    const QFontMetricsF metrics(heading.font());
    const qreal pitch = metrics.horizontalAdvance(u'0');
    QString otherWidths;
    for (const QChar glyph : text)
        if (metrics.horizontalAdvance(glyph) != pitch && !otherWidths.contains(glyph))
            otherWidths += glyph;
    EXPECT_EQ(otherWidths.toStdString(), "") << "glyphs not as wide as a digit";

    heading.setCursorPosition(0);
    heading.grab();
    const int start = cursorX(heading);
    heading.setCursorPosition(text.size());
    heading.grab();
    EXPECT_NEAR(cursorX(heading) - start, metrics.horizontalAdvance(text), 1);
}

class ViewerLimitsGrid : public ::testing::Test {
  protected:
    void SetUp() override
    {
        WorkTables(work).Creat('b');
        tables::Table granic = work.open(QStringLiteral("Granic"));
        const struct {
            const char *computer;
            const char *pipe;
            const char *name;
            int key;
        } rows[] = {{"1", "1", "Север", 11}, {"7254", "2", "Юг", 72542}};
        for (const auto &row : rows) {
            granic.append();
            granic.field(u"N_Qor").setString(QLatin1String(row.computer));
            granic.field(u"N_Nit").setString(QLatin1String(row.pipe));
            granic.field(u"Nitka").setString(QString::fromUtf8(row.name));
            granic.field(u"N_QorNit").setInt(row.key);
            granic.post();
        }
        ui::setMessageBoxHook([this](const ui::MessageBoxRequest &request) {
            messages.append(request.text);
            return ui::IDOK;
        });
    }

    void TearDown() override { ui::setMessageBoxHook({}); }

    int column(const char *field) const { return form.model()->table().fieldIndex(QLatin1String(field)); }

    // Types into a cell as the operator does: moving there opens its editor, and the
    // text replaces what the editor shows.
    void type(int row, const char *field, const QString &text)
    {
        const QModelIndex cell = form.model()->index(row, column(field));
        form.DBGrid1->setCurrentIndex(cell);
        if (!form.DBGrid1->indexWidget(cell))
            form.DBGrid1->edit(cell);
        QWidget *editor = form.DBGrid1->indexWidget(cell);
        ASSERT_NE(editor, nullptr);
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            line = editor->findChild<QLineEdit *>();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, text);
    }

    QApplication &app = qm::test::application();
    QTemporaryDir home;
    tables::Database work{home.path()};
    TForm3 form{UiLanguage::Russian};
    QStringList messages;
};

TEST_F(ViewerLimitsGrid, ATypedLimitIsStoredOnExitAndTheFlowCheckReadsIt)
{
    form.setTable(work.open(QStringLiteral("Granic")));
    form.show();
    type(1, "Rasx_Min", QStringLiteral("120"));
    // Its editor is still open when "Выход" is pressed.
    type(1, "Rasx_Max", QStringLiteral("900.5"));
    form.Button1->click();

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.model(), nullptr) << "the table is let go";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(tables::test::sqliteCli(work.filePath(QStringLiteral("Granic")),
                                      QStringLiteral("SELECT N_Qor, Rasx_Min, Rasx_Max FROM Granic ORDER BY rowid")),
              "1||\n7254|120.0|900.5");
    const std::optional<granic::PipeLimits> bounds = granic::limitsOf(work, 72542);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->Rasx.min, 120.0);
    EXPECT_EQ(bounds->Rasx.max, 900.5);
    EXPECT_TRUE(bounds->Rasx.violatedBy(1000));
}

TEST_F(ViewerLimitsGrid, ARefusedValueIsToldAndTheWindowStaysWithTheRowInEdit)
{
    form.setTable(work.open(QStringLiteral("Granic")));
    form.show();
    type(0, "Davl_Max", QStringLiteral("many"));
    form.Button1->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("Davl_Max")));
    EXPECT_TRUE(form.isVisible());

    type(0, "Davl_Max", QStringLiteral("6.3"));
    form.Button1->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(tables::test::sqliteCli(work.filePath(QStringLiteral("Granic")),
                                      QStringLiteral("SELECT Davl_Max FROM Granic ORDER BY rowid")),
              "6.3");
}

TEST_F(ViewerLimitsGrid, CaptionsTitlesAndColumns)
{
    const struct {
        UiLanguage language;
        const char *title;
        const char *button;
    } cases[] = {{UiLanguage::Russian, "Граничные значения", "Выход"},
                 {UiLanguage::Ukrainian, "Встановлення меж", "Вихiд"},
                 {UiLanguage::English, "Boundary values", "Exit"}};
    for (const auto &c : cases) {
        TForm3 grid(c.language);
        grid.setTable(work.open(QStringLiteral("Granic")));
        grid.show();
        EXPECT_EQ(grid.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(grid.Button1->text(), QString::fromUtf8(c.button));
        EXPECT_TRUE(grid.Edit1->isReadOnly() && grid.Edit2->isReadOnly());
        for (QLineEdit *heading : {grid.Edit2, grid.Edit1})
            expectFixedPitchAndWhole(*heading);
        grid.Button1->click();
    }

    form.setTable(work.open(QStringLiteral("Granic")));
    form.show();
    tables::TableModel &model = *form.model();
    EXPECT_EQ(model.headerData(column("N_Qor"), Qt::Horizontal), QVariant(QStringLiteral("N QOR")));
    EXPECT_EQ(model.headerData(column("N_Nit"), Qt::Horizontal), QVariant(QStringLiteral("N ТР.")));
    EXPECT_EQ(model.headerData(column("Nitka"), Qt::Horizontal), QVariant(QStringLiteral("ТРУБОПРОВОД")));
    EXPECT_FALSE(model.flags(model.index(0, column("N_Qor"))).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(form.DBGrid1->isColumnHidden(column("N_QorNit")));
    EXPECT_FALSE(form.DBGrid1->verticalHeader()->isVisible()) << "no row selector";
    // A four-digit flow computer number stands whole in its column.
    const QFontMetrics metrics(form.DBGrid1->font());
    EXPECT_GT(form.DBGrid1->columnWidth(column("N_Qor")), metrics.horizontalAdvance(QStringLiteral("7254")));
    EXPECT_EQ(model.data(model.index(1, column("N_Qor"))), QVariant(QStringLiteral("7254")));
    form.Button1->click();
}

} // namespace
} // namespace qm::viewer
