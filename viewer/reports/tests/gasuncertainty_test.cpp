// The uncertainties of a gas analysis against values worked out by hand for one
// pipeline gas (sum 100 %), and the cases where a term vanishes or no value exists.
#include "viewer/reports/gasuncertainty.h"

#include <cmath>

#include <gtest/gtest.h>

namespace qm::viewer {
namespace {

// PV1 .. PV11: C6+, propane, i-C4, n-C4, neo-C5, i-C5, n-C5, N2, methane, CO2, ethane.
constexpr ComponentFractions kPipelineGas{0.02, 0.8, 0.12, 0.15, 0.003, 0.03, 0.025, 0.9, 94.5, 0.452, 3.0};

GasAnalysis pipelineGas()
{
    return {.fractions = kPipelineGas, .higherCalorific = 38.9, .wobbe = 50.86, .relativeDensity = 0.585};
}

constexpr double kTight = 5e-10;

TEST(GasUncertainty, ComponentsOfAPipelineGas)
{
    // U = 0.03 × x^0.55 / 100; methane: 94.5^0.55 = exp(0.55 × ln 94.5) = exp(0.55 × 4.548600)
    // = exp(2.501730) = 12.203587, × 0.03 / 100 = 0.0036610760.
    const double expected[kGasComponents] = {0.0000348889, 0.0002653510, 0.0000934697, 0.0001056748,
                                             0.0000122896, 0.0000436052, 0.0000394447, 0.0002831096,
                                             0.0036610760, 0.0001938418, 0.0005489565};
    const ComponentUncertainty u = ComponentUncertainties(kPipelineGas);
    for (int i = 0; i < kGasComponents; ++i)
        EXPECT_NEAR(u[i], expected[i], 1e-10) << "row " << i;
}

TEST(GasUncertainty, PropertiesOfAPipelineGasInMegajoulesAndKilocalories)
{
    // Σ((M_i − 16.043) × U_i)² = 2.081734e-4 (ethane (14.027 × 5.489565e-4)² = 5.929e-5,
    // propane (28.054 × 2.653510e-4)² = 5.542e-5, ...; methane's own term 0);
    // U_ρ = √2.081734e-4 × 101.325 / 2437.395675 = 0.014428 × 0.041571 = 5.997954e-4;
    // U_d = 0.014428 / 28.9626 = 4.981671e-4.
    // U_Hi = √(Σ((Hi_i − 33.367) U_i)² + Σ(x_i × u_i Hi_i / 100 / 100)²), the second sum led by
    // methane: (94.5 × 0.1 × 33.367 / 10^4)² = 0.031532² → 0.0412048872; U_Hs likewise 0.0452129093.
    // U_W = 50.86 × √((0.0452129093 / 38.9)² + (4.981671e-4 / 1.17)²) = 0.0629555521.
    const GasUncertainty gas = GasUncertainties(pipelineGas());
    ASSERT_TRUE(gas.wobbe);
    EXPECT_NEAR(gas.density, 0.0005997954, kTight);
    EXPECT_NEAR(gas.relativeDensity, 0.0004981671, kTight);
    EXPECT_NEAR(gas.lowerCalorific, 0.0412048872, kTight);
    EXPECT_NEAR(gas.higherCalorific, 0.0452129093, kTight);
    EXPECT_NEAR(*gas.wobbe, 0.0629555521, kTight);
    EXPECT_NEAR(gas.components[kMethaneRow], 0.0036610760, 1e-10);

    // In kcal/m3 (Hs 9291, W 12148): Hs is taken as 9291 × 0.0041868 = 38.899559 MJ/m3, and
    // U_W = 12148 × √(...) × 0.0041868 comes out in MJ/m3 again: 0.0629577245. The other
    // uncertainties do not depend on the heat unit.
    GasAnalysis kcal = pipelineGas();
    kcal.heatUnit = kHeatUnitKcal;
    kcal.higherCalorific = 9291;
    kcal.wobbe = 12148;
    const GasUncertainty inKcal = GasUncertainties(kcal);
    ASSERT_TRUE(inKcal.wobbe);
    EXPECT_NEAR(*inKcal.wobbe, 0.0629577245, kTight);
    EXPECT_DOUBLE_EQ(inKcal.lowerCalorific, gas.lowerCalorific);
    EXPECT_DOUBLE_EQ(inKcal.density, gas.density);
}

TEST(GasUncertainty, MethaneCountsOnlyInTheCalorificTerm)
{
    // Pure methane: every sensitivity is a difference against methane itself, so the
    // density and relative density have none, while the calorific values keep
    // 100 × 0.1 × Hs / 10^4 = 0.037044 and 100 × 0.1 × Hi / 10^4 = 0.033367.
    GasAnalysis methane{.higherCalorific = 37.044, .wobbe = 50.0, .relativeDensity = 0.554};
    methane.fractions[kMethaneRow] = 100;
    const GasUncertainty gas = GasUncertainties(methane);
    ASSERT_TRUE(gas.wobbe);
    EXPECT_GT(gas.components[kMethaneRow], 0);
    EXPECT_EQ(gas.density, 0);
    EXPECT_EQ(gas.relativeDensity, 0);
    EXPECT_NEAR(gas.higherCalorific, 0.037044, 1e-12);
    EXPECT_NEAR(gas.lowerCalorific, 0.033367, 1e-12);
    // 50 × √((0.037044 / 37.044)²) = 50 × 0.001.
    EXPECT_NEAR(*gas.wobbe, 0.05, 1e-12);
}

TEST(GasUncertainty, ZeroAndNegativeFractionsCountAsNothing)
{
    EXPECT_EQ(ComponentUncertaintyOf(0), 0);
    EXPECT_EQ(ComponentUncertaintyOf(-0.002), 0);

    // A negative nitrogen reading changes no result against the same gas with none.
    GasAnalysis negative = pipelineGas();
    negative.fractions[7] = -0.05;
    GasAnalysis none = pipelineGas();
    none.fractions[7] = 0;
    const GasUncertainty withNegative = GasUncertainties(negative);
    const GasUncertainty withNone = GasUncertainties(none);
    EXPECT_EQ(withNegative.components[7], 0);
    EXPECT_DOUBLE_EQ(withNegative.density, withNone.density);
    EXPECT_DOUBLE_EQ(withNegative.higherCalorific, withNone.higherCalorific);
    ASSERT_TRUE(withNegative.wobbe && withNone.wobbe);
    EXPECT_DOUBLE_EQ(*withNegative.wobbe, *withNone.wobbe);
    EXPECT_TRUE(std::isfinite(*withNegative.wobbe));
}

TEST(GasUncertainty, NoWobbeValueWithoutHigherCalorificValueOrRelativeDensity)
{
    // The other uncertainties need neither and stay as they are.
    const GasUncertainty whole = GasUncertainties(pipelineGas());
    struct Case {
        double hs, d;
    } const cases[] = {{0, 0.585}, {38.9, 0}, {-1, 0.585}, {38.9, -0.5}, {0, 0}, {NAN, 0.585}};
    for (const Case &c : cases) {
        GasAnalysis analysis = pipelineGas();
        analysis.higherCalorific = c.hs;
        analysis.relativeDensity = c.d;
        const GasUncertainty gas = GasUncertainties(analysis);
        EXPECT_FALSE(gas.wobbe) << c.hs << " " << c.d;
        EXPECT_EQ(gas.density, whole.density);
        EXPECT_EQ(gas.lowerCalorific, whole.lowerCalorific);
        EXPECT_EQ(gas.relativeDensity, whole.relativeDensity);
    }
}

} // namespace
} // namespace qm::viewer
