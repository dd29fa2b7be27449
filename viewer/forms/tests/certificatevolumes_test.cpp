// The certificate's daily volumes: the chosen pipe's days by the daily view over the
// rows its daily decoders stored, summed by day into PV26 of Sgraf23 (read back with
// sqlite3), in thousands of m3 whatever unit the viewer shows; the controller's
// contract hour and filter pipe are back when the dialog closes.
#include "viewer/forms/tests/certificatesupport.h"


#include <QPushButton>

namespace qm::viewer::test {
namespace {

// Checks how the choice of a pipe in the certificate dialog turns into daily volumes in PV26 and
// what state the dialog leaves behind. SetUp stores flow days for pipe 21; a test shows the
// dialog, enters a choice and reads the table back through the sqlite3 program, apart from the
// dialog's own grid. The fill borrows the viewer state of the chosen pipe, so the tests also
// follow the CertificateFill flag and the controller's context until the dialog is closed.
class MonthlyCertificateVolumes : public MonthlyCertificateTest {
  protected:
    void SetUp() override
    {
        MonthlyCertificateTest::SetUp();
        // The day runs from 09:00 to 09:00. Day 2 is split at 13:00, and its 1000 + 500 m3 must
        // add up to one volume of 1.5.
        storeFlowDays({{QDateTime(QDate(2025, 2, 1), QTime(9, 0)), QTime(9, 0), 1500},
                       {QDateTime(QDate(2025, 2, 2), QTime(9, 0)), QTime(13, 0), 1000},
                       {QDateTime(QDate(2025, 2, 2), QTime(13, 0)), QTime(9, 0), 500},
                       {QDateTime(QDate(2025, 2, 28), QTime(9, 0)), QTime(9, 0), 2250}});
    }

    // Days without a volume are left out, so a result such as "2|1.5" is the day and its thousands
    // of m3.
    QStringList volumes() const { return sgraf23("Dat, PV26", "PV26 IS NOT NULL"); }
    QStringList pipeChoices() const
    {
        const auto *choice = sertif->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
        QStringList items;
        for (int i = 0; i < choice->count(); ++i)
            items.append(choice->itemText(i));
        return items;
    }
};

TEST_F(MonthlyCertificateVolumes, TheChosenPipesDaysFillTheVolumeByDayInThousandsWhateverTheUnitShown)
{
    for (const bool inM3 : {false, true}) {
        SCOPED_TRACE(inM3 ? "m3" : "thousands");
        views->state.settings.ShowInM3 = inM3;
        show();
        EXPECT_EQ(sertif->findChild<QComboBox *>(QStringLiteral("ComboBox1"))->currentText(), QString());
        choose(QStringLiteral("21 ГРС Северная"));
        EXPECT_TRUE(views->state.reports.CertificateFill) << "until the dialog closes";
        EXPECT_EQ(volumes(), (QStringList{"1|1.5", "2|1.5", "28|2.25"})) << "day 2 holds its two stretches";
        sertif->reject();
        EXPECT_FALSE(views->state.reports.CertificateFill);
        // Fills Sgraf23 by the daily view again, so that the second pass does not start from the
        // volumes the first one left.
        routines.run(QString::fromLatin1(routine::Sytki23));
    }
}

TEST_F(MonthlyCertificateVolumes, ChoosingAgainOverwritesAndATextWithoutANumberChangesNothing)
{
    show();
    // The choice has no key in front, so nothing is filled and the flag stays down.
    choose(QStringLiteral("ГРС Северная"));
    EXPECT_TRUE(volumes().isEmpty());
    EXPECT_FALSE(views->state.reports.CertificateFill);

    choose(QStringLiteral("21 ГРС Северная"));
    tables::TableModel &grid = *sertif->gridModel();
    const int pv26 = grid.table().fieldIndex(u"PV26");
    // Row 0 is day 1, which the pipe has a volume for, and row 2 is day 3, which it has none for.
    // Choosing again must turn 99 back into 1.5 and leave the 7.
    ASSERT_TRUE(grid.setData(grid.index(0, pv26), 99.0));
    ASSERT_TRUE(grid.setData(grid.index(2, pv26), 7.0));
    // The edits are posted first, so that the new fill meets them in the table itself.
    ASSERT_TRUE(grid.post());
    choose(QStringLiteral("21 ГРС Северная"));
    EXPECT_EQ(volumes(), (QStringList{"1|1.5", "2|1.5", "3|7.0", "28|2.25"}))
        << "the pipe's days again; a day it has none of keeps the operator's entry";
    // A number counts only at the start of the text; the four volumes remain.
    choose(QStringLiteral("x21"));
    EXPECT_EQ(volumes().size(), 4);
}

TEST_F(MonthlyCertificateVolumes, AComputerThatCallsInGivesTheChosenRunsVolumes)
{
    // Both runs have the same day but different volumes, so taking the wrong run would show as 1.0
    // instead of 7.0.
    storeNetworkDay(1, QDateTime(QDate(2025, 2, 3), QTime(9, 0)), 1000);
    storeNetworkDay(2, QDateTime(QDate(2025, 2, 3), QTime(9, 0)), 7000);
    show();
    EXPECT_EQ(pipeChoices(), (QStringList{"11 ", "21 ГРС Северная", "43211 Вызов 1", "43212 Вызов 2"}))
        << "every pipe but the controllers, by its key";
    choose(pipeChoices().at(3));
    EXPECT_EQ(volumes(), QStringList{"3|7.0"});
}

TEST_F(MonthlyCertificateVolumes, TheControllersContractHourAndFilterPipeAreBackAfterCancel)
{
    show();
    choose(QStringLiteral("21 ГРС Северная"));
    sertif->findChild<QPushButton *>(QStringLiteral("Button2"))->click();
    EXPECT_EQ(sertif->result(), QDialog::Rejected);
    const ViewerState &state = views->state;
    // The flow computer's contract hour is 09:00 and the controller's 10:00, so a value left over
    // from the fill would be noticed here.
    EXPECT_EQ(state.context.ContractHour, QTime(10, 0));
    EXPECT_EQ(state.pipe.CurPipeId, kControllerPipe);
    EXPECT_EQ(state.context.DeviceFamily, FamilyCode::PelmarkController);
    EXPECT_FALSE(state.reports.CertificateFill);
    // Runs the daily view once more, because its query text shows which pipe it really filters by
    // after the dialog has closed.
    routines.run(QString::fromLatin1(routine::Sytki23));
    EXPECT_TRUE(views->search.ScratchText().contains(QStringLiteral("N_QorNit=%1").arg(kControllerPipe)))
        << views->search.ScratchText().toStdString();
}

} // namespace
} // namespace qm::viewer::test
