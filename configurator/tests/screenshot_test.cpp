// The form on a real display, in both languages, with the FoxPro kinds and the
// Cosvari options shown, for the documentation.
#include "configurator/configur.h"
#include "configurator/tests/support.h"

#include "testsupport/screenshot.h"
#include "testsupport/application.h"

#include <QCursor>

namespace qm::configurator::test {
namespace {

using ConfigurScreenshot = ConfiguratorTest;

TEST_F(ConfigurScreenshot, RussianAndUkrainian)
{
    qm::test::application();
    QCursor::setPos(0, 0); // off the centred form: no button drawn as hovered
    installFixture("Tarvenix.ini"); // panCS=1 and DBF=1: both panels shown
    const struct {
        const char *country, *name;
    } shots[] = {{"7", "configurator-ru"}, {"380", "configurator-uk"}};
    for (const auto &shot : shots) {
        format::setCountryCode(QString::fromLatin1(shot.country));
        TConfigur form;
        form.show();
        qm::test::expectScreenshot(&form, QString::fromLatin1(shot.name));
    }
    EXPECT_EQ(messages.size(), 0u);
}

} // namespace
} // namespace qm::configurator::test
