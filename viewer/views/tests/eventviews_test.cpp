// The event views through the frame: their titles, columns and rows as the list
// shows them (the rendering written by hand), the controller handed over to its own
// views, and a missing live table that leaves everything as it was.
#include "adapter/decoders/controllers.h"
#include "adapter/events/eventrecords.h"
#include "adapter/tests/eventsupport.h"
#include "viewer/core/langtexts.h"
#include "viewer/views/eventviews.h"
#include "viewer/views/tests/eventsupport.h"
#include "viewer/views/tests/listfit.h"
#include "viewer/views/tests/viewsupport.h"

#include <memory>

namespace qm::viewer::test {
namespace {

namespace events = adapter::events;
namespace timelayouts = adapter::timelayouts;

// Adds the view routines and a harness to the event tables, so that a test runs a view by its
// routine name and compares the whole shown list as one text.
class ViewerEventsViews : public EventTablesTest {
  protected:
    void SetUp() override
    {
        EventTablesTest::SetUp();
        // The keys match the records sent below: alarm code 16, diagnostic code 15, security code
        // 0 and parameter 5. The texts stand as Russian, then Ukrainian; the two empty ones here
        // fill the table's further text column.
        putTypes(QStringLiteral("TypeAvk"), {{16, "Авария 16", "Аварія 16", "", ""}});
        putTypes(QStringLiteral("TypeAvk23"), {{15, "Вне допуска", "Поза допуском"}});
        putTypes(QStringLiteral("TypeBezopMR"), {{0, "Начало доступа", "Початок доступу"}});
        putTypes(QStringLiteral("TypeVmk"), {{5, "Параметр 5", "Параметр 5 укр"}});
        // The harness works on the home folder that the base SetUp prepared, so it is made after
        // it. The routines use its services, so it must stay alive as long as they are run.
        harness = std::make_unique<ViewHarness>(homePath());
        registerEventViews(routines, harness->services, [this] { return types(); });
    }

    // Day 10 of June 2025 in day mode, for a pipe of a family.
    ViewerState &select(int pipeKey, FamilyCode family, int dataVersion, UiLanguage language = UiLanguage::Russian)
    {
        ViewerState &state = harness->state;
        // The whole state is replaced, so nothing of the view before carries over. The kind 'x'
        // belongs to none of the views under test: a later check of CurDataKind therefore shows
        // that the run itself set it.
        state = stateFor(pipeKey, family, dataVersion, 'x', 10, language);
        state.context.CurPipeName = QStringLiteral("Нитка 1");
        state.context.MediumText = QStringLiteral("газ");
        state.context.QuantityWord = QStringLiteral("объем");
        state.context.MassOrVolUnit = QStringLiteral("м3");
        // Day mode with the selected date gives the caption its " за 10.06.2025". The date has to
        // agree with the day 10 passed to stateFor above.
        state.view.DayMode = true;
        state.view.SelYear = 2025;
        state.view.SelMonth = 6;
        state.view.SelDay = 10;
        return state;
    }

    // Returns the list as text: the two labels on a line each, the columns as caption[width] with
    // tabs between them, then one line per row.
    QString run(const char *routine)
    {
        harness->window.calls.clear();
        routines.run(QString::fromLatin1(routine));
        return renderText(harness->window.result);
    }

    ViewRoutines routines;
    std::unique_ptr<ViewHarness> harness;
};

TEST_F(ViewerEventsViews, EachViewShowsItsTitleColumnsAndRecords)
{
    // The time is 10:00 on the 10th, inside the period that starts at 09:00 that day. No value is
    // given, and the expected row shows it as 0,0.
    send('a', kMireldaPipe,
         adapter::test::eventRecord(events::alarm13, 13, timelayouts::kMdyHms, juneAt(10, 10, 0), {{"T_Avar", 16}}));
    // No event code is set, so the row gets the text stored under key 0 of TypeBezopMR. Channel 3
    // appears in the list as "(COM1)".
    send('b', kMireldaPipe,
         adapter::test::eventRecord(events::security, 20, timelayouts::kMdyHms, juneAt(10, 10, 0),
                                    {{"Nit", 255}, {"N_Canal", 3}, {"Name", QByteArray("ADM")}}));
    send('u', kMireldaPipe,
         adapter::test::eventRecord(events::intervention, 16, timelayouts::kMdyHms, juneAt(10, 11, 0), {{"Ch_Par", 5}}));
    // For table 200, field 6 the expected row has neither the text "Вне допуска" put in for code
    // 15 nor a table and field number, but a message and a cause of its own.
    send('A', kControllerPipe,
         adapter::test::eventRecord(adapter::controller::diagnostics, 22, timelayouts::kYmdHms, juneAt(10, 12, 0),
                                    {{"Kod_Avar", 15}, {"Ind_Tabl", 200}, {"Ind_Pole", 6}}));
    // No text is put in for table 40, field 1, so the expected parameter is the plain "Table 40;
    // Field  1". Unit 12 is shown as м3, and the old and new values stay empty.
    send('U', kControllerPipe,
         adapter::test::eventRecord(adapter::controller::intervention, 24, timelayouts::kYmdHms, juneAt(10, 12, 0),
                                    {{"Tabl", 40}, {"Pole", 1}, {"Edizm", 12}, {"Name", QByteArray("OP")}}));
    // The controller cases use the same routines avarija and vmeshat as the flow computer, yet
    // expect the kinds 'A' and 'U' and other columns: the views hand over by device family. In the
    // English case the message stays Russian, as the row in TypeBezopMR holds Russian and
    // Ukrainian texts alone.
    const struct {
        const char *routine;
        int pipe;
        FamilyCode family;
        UiLanguage language;
        char kind;
        const char *text; // Label1, Label2, the columns, the rows
    } cases[] = {
        {routine::avarija, kMireldaPipe, FamilyCode::MireldaProtocol, UiLanguage::Russian, 'a',
         " Диагностические сообщения  за 10.06.2025 Выч. № 7 Тр-пр. № 1:\"Нитка 1\" газ\n"
         " \n"
         "Дата[50]\tВремя[70]\tсообщения [480]\tобъем, м3[110]\n"
         "10.06\t10:00:00\tАвария 16\t0,0\n"},
        {routine::ArchBez, kMireldaPipe, FamilyCode::MireldaProtocol, UiLanguage::Russian, 'b',
         " Архив безопасностм  за 10.06.2025 Выч. N 7 Тр-пр. N 1:\"Нитка 1\" газ\n"
         " \n"
         "Дата[50]\tВремя[70]\tсообщения [570]\tИмя польз.[100]\n"
         "10.06\t10:00:00\tНачало доступа (COM1)\tADM\n"},
        {routine::ArchBez, kMireldaPipe, FamilyCode::MireldaProtocol, UiLanguage::English, 'b',
         " Security archive for10.06.2025 Calc. N 7 Line N 1:\"Нитка 1\" газ\n"
         " \n"
         "Date[50]\tTime[70]\tmessages [570]\tИмя польз.[100]\n"
         "10.06\t10:00:00\tНачало доступа (COM1)\tADM\n"},
        {routine::avarija, kControllerPipe, FamilyCode::PelmarkController, UiLanguage::Russian, 'A',
         " Диагностические сообщения  за 10.06.2025 contr. N 6\n"
         " \n"
         "Дата[50]\tВремя[70]\tсообщения [230]\tОбъект / Причина[250]\tТекущее Значение параметра[-2]\t"
         "Значение уставки[-2]\tЕдиница измер.[-2]\n"
         "10.06\t12:00:00\tПризн. налич. нештатных ситуаций\tРазряд батареи\t\t\t\n"},
        {routine::vmeshat, kControllerPipe, FamilyCode::PelmarkController, UiLanguage::Russian, 'U',
         " Вмешательства  за 10.06.2025 contr. N 6\n"
         " \n"
         "Дата[-2]\tВремя[-2]\tПараметр[-1]\tСтарое знач.[-2]\tНовое знач.[-2]\tEд. измер.[-2]\tОператор[-2]\n"
         "10.06\t12:00:00\tTable 40; Field  1\t\t\tм3\tOP\n"},
    };
    for (const auto &c : cases) {
        select(c.pipe, c.family, 30, c.language);
        EXPECT_EQ(run(c.routine).toStdString(), c.text) << c.routine;
        EXPECT_EQ(harness->state.view.CurDataKind, c.kind) << c.routine;
        EXPECT_EQ(harness->window.reportMenus, true) << c.routine;
    }

    // In every language nothing of the lists is cut.
    for (const UiLanguage language : kThreeLanguages) {
        for (const auto &c : cases) {
            select(c.pipe, c.family, 30, language);
            run(c.routine);
            expectNothingCut(harness->window.result);
        }
    }

    select(kMireldaPipe, FamilyCode::MireldaProtocol, 30);
    // Compared by its beginning, because the old and new values after the parameter's name are not
    // pinned here.
    EXPECT_TRUE(run(routine::vmeshat).startsWith(QString::fromUtf8(" Вмешательства  за 10.06.2025 Выч. N 7 Тр-пр. N 1:\"Нитка 1\" газ\n"
                                                  " \n"
                                                  "Дата[-2]\tВремя[-2]\tПараметр[-1]\tСтарое знач.[-2]\tНовое знач.[-2]\n"
                                                  "10.06\t11:00:00\tПараметр 5\t")))
        << renderText(harness->window.result).toStdString();
}

TEST_F(ViewerEventsViews, AMissingLiveTableShowsAnEmptyListThatSaysSo)
{
    // SetUp sends no event packets, so a table may not be there at all; those found are removed to
    // give the five views the same start.
    for (const char *table : {"avar", "vmesh", "bezop", "diag23", "audi23"}) {
        if (base().exists(QString::fromLatin1(table)))
            base().remove(QString::fromLatin1(table));
    }
    // The last case calls vmesh23 directly, while the test above reaches the controller's
    // interventions through vmeshat. Both must end in kind 'U'.
    const struct {
        const char *routine;
        int pipe;
        FamilyCode family;
        char kind;
    } cases[] = {
        {routine::avarija, kMireldaPipe, FamilyCode::MireldaProtocol, 'a'},
        {routine::vmeshat, kMireldaPipe, FamilyCode::MireldaProtocol, 'u'},
        {routine::ArchBez, kMireldaPipe, FamilyCode::MireldaProtocol, 'b'},
        {routine::avarija, kControllerPipe, FamilyCode::PelmarkController, 'A'},
        {routine::vmesh23, kControllerPipe, FamilyCode::PelmarkController, 'U'},
    };
    for (const auto &c : cases) {
        ViewerState &state = select(c.pipe, c.family, 30);
        // The kind 'd' is that of no case here, so finding c.kind afterwards shows that the run
        // took over the view although it had nothing to read.
        state.view.CurDataKind = 'd';
        harness->window.calls.clear();
        run(c.routine);
        EXPECT_TRUE(harness->window.calls.contains(QStringLiteral("ended"))) << c.routine;
        EXPECT_EQ(state.view.CurDataKind, c.kind) << c.routine;
        EXPECT_TRUE(harness->window.result.rows.isEmpty()) << c.routine;
        EXPECT_EQ(harness->window.result.Label2, QStringLiteral(" ДАННЫХ НЕТ")) << c.routine;
        // The missing table is told in the list's second label, and the user gets no message box
        // besides.
        EXPECT_TRUE(harness->feedback.messages.isEmpty()) << c.routine;
    }
}

} // namespace
} // namespace qm::viewer::test
