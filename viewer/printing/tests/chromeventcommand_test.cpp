// The chromatograph controller's diagnostic and intervention lists through the
// report command: StrAv23 and StrVm23 as the event fills wrote them from diag23 and
// audi23 rows that the adapter's controller decoders stored, printed with the
// report forms made as at start and read back from the PDF.
#include "viewer/printing/tests/reportcommandstandins.h"
#include "viewer/views/chromevents.h"
#include "viewer/views/tests/eventsupport.h"
#include "viewer/views/tests/viewsupport.h"

namespace qm::viewer::test {
namespace {

class ChromReportCommandEventLists : public EventTablesTest, protected ReportCommandStandIns {
  protected:
    void SetUp() override
    {
        EventTablesTest::SetUp();
        putTypes(QStringLiteral("TypeAvk23"), {{15, "Вне допуска", "Поза допуском"}});
        putTypes(QStringLiteral("Typevm23"), {{3, 1, "Скорость", "Швидкість"}});
        send('A', kControllerPipe, controllerDiagnostic(juneAt(10, 10), 15, 1, 12, QByteArray::fromHex("3f333333")));
        send('U', kControllerPipe, controllerIntervention(juneAt(10, 10), 3, 1, 11, 15, 0));
        views = std::make_unique<ViewHarness>(homePath());
        standInFor(views->state);
        makeReportForms(views->state);
        printWhilePreviewed();
    }
    void TearDown() override
    {
        madeForms.reset();
        formOwnerWidget.reset();
        views.reset();
        EventTablesTest::TearDown();
    }

    // The list of kind `kind` ('A' or 'U') shown for 10 June, then the report command.
    void report(char kind)
    {
        views->state = stateFor(kControllerPipe, FamilyCode::PelmarkController, 5, kind, 10);
        fill(kind == 'A' ? Av_pr23 : Vm_pr23, views->state);
        window.listVisible = true;
        ViewRoutines routines;
        commandOver(views->services, routines, chromDocuments, inHome(QStringLiteral("Tarvenix.ini")), [this] {
            return types();
        }).PrWind1();
    }

    std::unique_ptr<ViewHarness> views;
};

TEST_F(ChromReportCommandEventLists, DiagnosticsAndInterventionsPrintTheirLists)
{
    const struct {
        char kind;
        const char *form;
        const char *title;
        const char *row;
    } cases[] = {
        {'A', "TQAv23", "СПИСОК ДИАГНОСТИЧЕСКИХ СООБЩЕНИЙ КОНТРОЛЛЕРА ХРОМАТОГРАФА",
         "10.06.2025 10:00:00 Вне допуска Плотность 0,700 0,000 кг/м3"},
        {'U', "TQVm23", "СООБЩЕНИЙ О ВМЕШАТЕЛЬСТВАХ В РАБОТУ КОНТРОЛЛЕРА ХРОМАТОГРАФА",
         "10.06.2025 10:00:00 Скорость 9600 19200 бит/с OPER"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.form);
        output.previews.clear();
        forgetPrinted();

        report(c.kind);

        ASSERT_EQ(output.previews.size(), 1);
        EXPECT_EQ(output.previews.front().forms, QStringList{QLatin1String(c.form)});
        const QStringList pdfs = printedPdfs();
        ASSERT_EQ(pdfs.size(), 1);
        const QString pdf = pdfs.front();
        const QString printed = printedLines(pdf).join(u'\n');
        for (const char *text : {c.title, c.row})
            EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text << "\n" << printed.toStdString();
        for (const QSizeF &size : qm::test::pdfPageSizes(pdf))
            EXPECT_LT(size.width(), size.height()) << "portrait";
    }
}

} // namespace
} // namespace qm::viewer::test
