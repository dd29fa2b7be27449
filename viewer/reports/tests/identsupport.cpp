/*
 * Sends hand-built identification records through the adapter's decoders, lets a test overwrite
 * the stored row, and builds the viewer state that reads it back. SetUp registers the decoders
 * first; a store call must come before editRow, which looks for an existing row.
 */
#include "viewer/reports/tests/identsupport.h"

#include "adapter/decoders/currentvalues.h"
#include "viewer/core/langtexts.h"

namespace qm::viewer::test {

using adapter::test::RawRecord;

void ReportTablesTest::SetUp()
{
    ParameterTest::SetUp();
    // Needs the adapter, its settings and the tables that the base SetUp prepares, so it cannot
    // move above that call.
    adapter::registerCurrentDecoders(decoders, adapter->settings(), *twins, *legacyFiles);
}

void ReportTablesTest::storeTarvenixIdent() const
{
    const QByteArray record = RawRecord(59)
                                  .byte(0, 0xC2) // family 1, calculation flag, two runs
                                  .dos(1, QStringLiteral("Нитка А1"))
                                  .byte(17, 1)
                                  .dos(18, QStringLiteral("Вход 2"))
                                  .byte(58, 10) // contract hour
                                  .bytes();
    ASSERT_EQ(sendPacket('i', 1, kTarvenix, record), 0);
}

void ReportTablesTest::storeMireldaIdent(int firmwareByte) const
{
    ASSERT_EQ(sendPacket('i', 1, kMirelda, adapter::test::mireldaIdentRecord(2, firmwareByte)), 0);
}

// A failed ASSERT leaves only this function: the calling test goes on, with the failure recorded.
void ReportTablesTest::editRow(const QString &table, int pipeKey, const QVariantMap &fields) const
{
    tables::Table rows = base().open(table);
    ASSERT_TRUE(rows.locate(u"N_QorNit", pipeKey)) << table.toStdString() << " " << pipeKey;
    rows.edit();
    for (auto field = fields.begin(); field != fields.end(); ++field)
        rows.field(field.key()).setVariant(field.value());
    // Writes the edited fields to the table, where identify will read them.
    rows.post();
}

ViewerState ReportTablesTest::stateOf(int curPipeId, UiLanguage language)
{
    return viewerStateOf(curPipeId, language);
}

ViewerState viewerStateOf(int curPipeId, UiLanguage language)
{
    ViewerState state;
    state.Language = language;
    state.texts = InitLanguageTexts(language);
    state.pipe.CurPipeId = curPipeId;
    state.context.Language = language;
    return state;
}

} // namespace qm::viewer::test
