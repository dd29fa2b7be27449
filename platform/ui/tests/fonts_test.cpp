/*
 * Checks that the face names of the Windows design lead to installed font families and keep the
 * point size asked for.
 */
#include "platform/ui/fonts.h"
#include "testsupport/application.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace qm::ui {
namespace {

TEST(DesignFonts, EachDesignFaceGetsItsInstalledStandIn)
{
    test::application();
    // "arial" stands beside "Arial" to show that case does not matter in the lookup.
    const std::pair<const char *, const char *> cases[] = {
        {"MS Sans Serif", "Liberation Sans"},    {"Arial", "Liberation Sans"},       {"arial", "Liberation Sans"},
        {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
    };
    for (const auto &[face, family] : cases) {
        const QFont font = designFont(QString::fromLatin1(face), 10);
        EXPECT_EQ(font.family(), QLatin1String(family)) << face;
        // The stand-in is installed, so no substitute replaces it.
        EXPECT_EQ(QFontInfo(font).family(), QLatin1String(family)) << face;
        EXPECT_EQ(font.pointSizeF(), 10) << face;
    }
    EXPECT_EQ(fontFamily(QStringLiteral("Webdings")), QStringLiteral("Webdings"));
}

} // namespace
} // namespace qm::ui
