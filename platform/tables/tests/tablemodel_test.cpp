// The editable grid model: edits stored through post, by sqlite3; a refused value
// leaves the row in edit; leaving a row stores it; read-only columns; a busy table.
#include "platform/tables/tablemodel.h"
#include "platform/tables/tests/testutil.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::tables {
namespace {

using test::readBack;

// Each test gets its own folder and a table of three rows with N_Qor filled and both Float fields
// blank, so stored() starts as "1||\n7254||\n30001||".
class TableModels : public ::testing::Test {
  protected:
    void SetUp() override
    {
        database.create(QStringLiteral("limits"), {{QStringLiteral("N_Qor"), FieldType::Alpha, 8},
                                                   {QStringLiteral("Rasx_Min"), FieldType::Float},
                                                   {QStringLiteral("Rasx_Max"), FieldType::Float}});
        Table limits = database.open(QStringLiteral("limits"));
        for (const char *computer : {"1", "7254", "30001"}) {
            limits.append();
            limits.field("N_Qor").setString(QLatin1String(computer));
            limits.post();
        }
    }

    QString stored() const
    {
        // Reads the table itself, not the model, so an edit that still waits for its post does not
        // show. The order by rowid keeps the rows as they were appended; by N_Qor as text, "30001"
        // would come before "7254".
        return readBack(database, QStringLiteral("limits"),
                        QStringLiteral("SELECT N_Qor, Rasx_Min, Rasx_Max FROM {table} ORDER BY rowid"));
    }

    // Declared before the database, whose initializer needs the path; members go in reverse order,
    // so the folder outlives the database object.
    QTemporaryDir dir;
    Database database{test::database(dir.path())};
};

TEST_F(TableModels, ShowsTheRowsAndStoresAnEditOnPost)
{
    TableModel model(database.open(QStringLiteral("limits")));
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.data(model.index(1, 0)), QVariant(QStringLiteral("7254")));
    EXPECT_TRUE(model.data(model.index(1, 1)).isNull()) << "a blank field";
    EXPECT_EQ(model.headerData(2, Qt::Horizontal), QVariant(QStringLiteral("Rasx_Max")));

    // The first accepted value puts row 1 in edit. The text "80" is converted by the Float field,
    // which is why the model then shows the number 80.0.
    ASSERT_TRUE(model.setData(model.index(1, 1), 12.5));
    ASSERT_TRUE(model.setData(model.index(1, 2), QStringLiteral("80")));
    EXPECT_EQ(model.editedRow(), 1);
    EXPECT_EQ(model.data(model.index(1, 2)), QVariant(80.0)) << "shown as the field holds it";
    EXPECT_EQ(stored(), "1||\n7254||\n30001||") << "nothing stored before the post";
    ASSERT_TRUE(model.post());
    EXPECT_EQ(model.editedRow(), -1);
    EXPECT_EQ(stored(), "1||\n7254|12.5|80.0\n30001||");
}

TEST_F(TableModels, ARefusedValueIsToldAndTheRowStaysInEdit)
{
    TableModel model(database.open(QStringLiteral("limits")));
    QSignalSpy refused(&model, &TableModel::refused);
    ASSERT_TRUE(model.setData(model.index(0, 1), 3.0));
    // Only this value is refused: the 3.0 set before it stays in the row and is stored with 9.0 by
    // the post below.
    EXPECT_FALSE(model.setData(model.index(0, 2), QStringLiteral("many")));
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().front().toString().contains(QStringLiteral("Rasx_Max")));
    EXPECT_EQ(model.editedRow(), 0);
    EXPECT_EQ(model.table().state(), Table::State::Edit);
    EXPECT_TRUE(model.data(model.index(0, 2)).isNull()) << "the refused value is not shown";

    ASSERT_TRUE(model.setData(model.index(0, 2), 9.0));
    ASSERT_TRUE(model.post());
    EXPECT_EQ(stored(), "1|3.0|9.0\n7254||\n30001||");
}

TEST_F(TableModels, EditingAnotherRowStoresTheRowLeftAndCancelDropsTheLast)
{
    TableModel model(database.open(QStringLiteral("limits")));
    ASSERT_TRUE(model.setData(model.index(0, 1), 1.0));
    // Moving from row 0 to row 2 posts row 0, so its 1.0 is stored without a call of post(). The
    // 2.0 still waits, and cancel() drops it alone.
    ASSERT_TRUE(model.setData(model.index(2, 1), 2.0));
    EXPECT_EQ(stored(), "1|1.0|\n7254||\n30001||");
    model.cancel();
    EXPECT_TRUE(model.data(model.index(2, 1)).isNull());
    EXPECT_TRUE(model.post()) << "nothing waits";
    EXPECT_EQ(stored(), "1|1.0|\n7254||\n30001||");
}

TEST_F(TableModels, AReadOnlyColumnTakesNoEdit)
{
    TableModel model(database.open(QStringLiteral("limits")));
    model.setReadOnly(0);
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_TRUE(model.flags(model.index(0, 1)).testFlag(Qt::ItemIsEditable));
    // Refused before the row goes into edit, hence the editedRow() of -1.
    EXPECT_FALSE(model.setData(model.index(0, 0), QStringLiteral("9")));
    EXPECT_EQ(model.editedRow(), -1);
    ASSERT_TRUE(model.setHeaderData(0, Qt::Horizontal, QStringLiteral("N QOR")));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal), QVariant(QStringLiteral("N QOR")));
}

TEST_F(TableModels, AnAppendedRowJoinsTheTableOnPostAndGoesOnCancel)
{
    TableModel model(database.open(QStringLiteral("limits")));
    // The new row's index is the old row count, 3. It counts in rowCount() at once, although the
    // table gets it only on the post.
    EXPECT_EQ(model.appendRow(), 3);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.editedRow(), 3);
    model.cancel();
    EXPECT_EQ(model.rowCount(), 3);

    ASSERT_EQ(model.appendRow(), 3);
    ASSERT_TRUE(model.setData(model.index(3, 0), QStringLiteral("8001")));
    ASSERT_TRUE(model.setData(model.index(3, 2), 4.5));
    // A false answer must also leave the row as it is, since the post that follows stores both
    // values.
    EXPECT_FALSE(model.dropUntouchedAppend()) << "a value was set";
    ASSERT_TRUE(model.post());
    EXPECT_EQ(stored(), "1||\n7254||\n30001||\n8001||4.5");

    // A row the operator then edits is the one just stored.
    ASSERT_TRUE(model.setData(model.index(3, 1), 1.5));
    ASSERT_TRUE(model.post());
    EXPECT_EQ(stored(), "1||\n7254||\n30001||\n8001|1.5|4.5");
}

TEST_F(TableModels, AnAppendedRowLeftEmptyIsDroppedNotStored)
{
    TableModel model(database.open(QStringLiteral("limits")));
    ASSERT_EQ(model.appendRow(), 3);
    // Setting a blank field to null succeeds but does not count as a change, so the row is still
    // untouched and can be dropped.
    ASSERT_TRUE(model.setData(model.index(3, 1), QVariant())) << "an editor closed without a change";
    EXPECT_TRUE(model.dropUntouchedAppend());
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.editedRow(), -1);

    // Moving on to edit another row drops it as well.
    ASSERT_EQ(model.appendRow(), 3);
    // Leaving a row normally stores it; the untouched appended one is the exception, and no fourth
    // row reaches the table.
    ASSERT_TRUE(model.setData(model.index(0, 1), 2.0));
    EXPECT_EQ(model.rowCount(), 3);
    ASSERT_TRUE(model.post());
    EXPECT_EQ(stored(), "1|2.0|\n7254||\n30001||");
}

TEST_F(TableModels, DeletingStoresTheRowInEditFirst)
{
    TableModel model(database.open(QStringLiteral("limits")));
    ASSERT_TRUE(model.setData(model.index(2, 1), 7.0));
    // Row 2 is in edit while rows 0 and 1 go. Its 7.0 has to be stored without a post(), and the
    // row moves up to index 0.
    ASSERT_TRUE(model.removeRows(0, 2));
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)), QVariant(QStringLiteral("30001")));
    EXPECT_EQ(stored(), "30001|7.0|");

    ASSERT_EQ(model.appendRow(), 1);
    ASSERT_TRUE(model.setData(model.index(1, 0), QStringLiteral("5")));
    // This row exists only in the model, so removing it leaves the stored table unchanged.
    ASSERT_TRUE(model.removeRow(1)) << "the new row, not yet stored";
    EXPECT_EQ(model.rowCount(), 1);
    EXPECT_EQ(stored(), "30001|7.0|");
    EXPECT_FALSE(model.removeRows(1, 1)) << "no such row";
}

} // namespace
} // namespace qm::tables
