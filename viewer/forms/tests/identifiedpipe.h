#pragma once

#include "platform/format/regional.h"
#include "testsupport/regionalformats.h"
#include "viewer/core/nitident.h"
#include "viewer/core/worktables.h"
#include "viewer/reports/headercreate.h"
#include "viewer/reports/headrep.h"
#include "viewer/reports/tests/identsupport.h"

#include "testsupport/application.h"

// Run 2 of a Tarvenix computer that the adapter identified, selected in the viewer
// for the daily report of 5 March 2025, with the RepHead rows of its commercial
// header in the home folder.
namespace qm::viewer::test {

class IdentifiedPipeTest : public ReportTablesTest {
  protected:
    const qm::test::RegionalFormats regional{QLatin1Char('.')};
    void SetUp() override
    {
        ReportTablesTest::SetUp();
        qm::test::application();
        writeOmbrel("[qor1]\ntype=tarvenix\n");
        storeTarvenixIdent();
        state = stateOf(12);
        ASSERT_TRUE(NitIdent(base()).identify(state));
        HeadRep(base()).read(state, QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
        WorkTables work{tables::Database(homePath())};
        HeaderCreate(state, work);
        state.settings.FirmName = u"Потребитель"_qs;
        state.view.SelDay = 5;
        state.view.SelMonth = 3;
        state.view.SelYear = 2025;
        state.context.CurComputerName = u"ГРС Северная"_qs;
        state.context.DeviceTypeName = u"Mirelda - ЛК"_qs;
        state.context.FlowmeterText = u"Диафрагма"_qs;
    }

    void setLanguage(UiLanguage language)
    {
        state.Language = language;
        state.texts = InitLanguageTexts(language);
    }

    tables::Table repHead() const { return tables::Database(homePath()).open(QStringLiteral("RepHead")); }

    ViewerState state;
};

} // namespace qm::viewer::test
