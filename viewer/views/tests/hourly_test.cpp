// The hourly, operative and cycle views over rows the adapter's decoders stored:
// the layouts as the golden files show them, the day and month layouts with their
// totals, the summed operative hours, the marks, one unit per row's decoder, the
// period totals the reports read, computers that call in, and objects.
#include "viewer/views/tests/hourlysupport.h"
#include "viewer/views/tests/worktablerows.h"

namespace qm::viewer::test {
namespace {

// Three hours of 10 March from 09:00 with the volumes 1500, 2500 and 3000 m3.
std::vector<HourValues> threeHours(int minutes = 60)
{
    return {
        {.start = marchAt(10, 9), .minutes = minutes, .volume = 1500, .dp = 2.5, .pressure = 3.25, .temperature = 10.5,
         .density = 0.75},
        {.start = marchAt(10, 10), .minutes = minutes, .volume = 2500, .dp = 3, .pressure = 3.5, .temperature = 11,
         .density = 0.5},
        {.start = marchAt(10, 11), .minutes = minutes, .volume = 3000, .dp = 3.5, .pressure = 3.75, .temperature = 11.5,
         .density = 0.25},
    };
}

class ViewerHourly : public HourlyViewTest {};

TEST_F(ViewerHourly, LayoutsAsTheGoldenFilesShowThem)
{
    storeRecords(kFirmware30, 'r', "hourCorr", threeHours());
    storeRecords(kFirmware45, 'r', "Rour45", threeHours());
    std::vector<HourValues> cycles = threeHours(30);
    for (HourValues &cycle : cycles)
        cycle.density = 0; // the Cosvari records hold none
    storeRecords(kCosvari, 'k', "hourCVN", cycles);
    const struct {
        const char *name;
        int computer;
        char kind;
        std::function<void(ViewerState &)> layout;
    } cases[] = {
        {"hourly_orifice_thousands", kFirmware30, 'r', [](ViewerState &) {}},
        {"hourly_counter_density_m3", kFirmware45, 'r',
         [](ViewerState &s) {
             s.context.MeterKind = 1;
             s.context.DpFlowmeter = false;
             s.context.DensityInputPresent = true;
             s.settings.ShowInM3 = true;
             s.context.VolumeUnitText = QStringLiteral("м3");
         }},
        {"hourly_mass_density4", kFirmware45, 'r',
         [](ViewerState &s) {
             s.context.DensityInput = 4;
             s.context.DensityInputPresent = true;
             s.context.VolumeUnitText = QStringLiteral("т");
             s.context.DpUnitText = QStringLiteral("т/ч");
         }},
        {"hourly_cosvari_columns", kCosvari, 'k',
         [this](ViewerState &s) {
             s.settings.ICsOption = true;
             views->dialogs.range = {{marchAt(10, 9), marchAt(10, 12)}};
         }},
    };
    for (const auto &c : cases) {
        selectPipe(c.computer);
        c.layout(views->state);
        EXPECT_EQ(renderText(runKind(c.kind)), golden(QLatin1String(c.name))) << c.name;
    }
}

} // namespace
} // namespace qm::viewer::test
