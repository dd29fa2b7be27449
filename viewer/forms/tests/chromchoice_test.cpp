// The chromatograph report and data choices: captions by language and data kind,
// and the choice kept in the viewer's state between showings.
#include "viewer/forms/chromchoice.h"

#include "testsupport/application.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::viewer::test {
namespace {

class ChromReportChoice : public ::testing::Test {
  protected:
    void SetUp() override
    {
        qm::test::application();
        setLanguage(UiLanguage::Russian);
    }
    void setLanguage(UiLanguage language)
    {
        state.Language = language;
        state.texts = InitLanguageTexts(language);
    }
    static QRadioButton *radio(QDialog &dialog, const char *name)
    {
        return dialog.findChild<QRadioButton *>(QLatin1String(name));
    }
    // Shows the dialog, lets the operator pick a button and closes it with the
    // accept button or without it.
    static void choose(QDialog &dialog, const char *button, bool accepted)
    {
        dialog.show();
        // On the indicator: a click beside a short caption misses the button.
        QRadioButton *choice = radio(dialog, button);
        QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(8, choice->height() / 2));
        if (accepted)
            QTest::mouseClick(dialog.findChild<QPushButton *>(), Qt::LeftButton);
        else
            dialog.reject();
        ASSERT_FALSE(dialog.isVisible());
    }

    ViewerState state;
};

TEST_F(ChromReportChoice, CaptionsByDataKindAndLanguage)
{
    ChromReportChoiceDialog report(state);
    struct Case {
        UiLanguage language;
        char kind;
        const char *group, *first, *second, *button;
    };
    const Case cases[] = {
        {UiLanguage::Russian, 'M', "Тип отчета", "Паспорт газа", "Отчет по мгнов. 5-ти мин. данным", "Принять"},
        {UiLanguage::Russian, 'd', "Тип отчета", "Паспорт газа", "Сертификат физ.-хим. показателей", "Принять"},
        {UiLanguage::Ukrainian, 'M', "Тип звіту", "Паспорт газу", "Звіт по миттєвим 5-ти хв. даним", "Прийняти"},
        {UiLanguage::Ukrainian, 'H', "Тип звіту", "Паспорт газу", "Сертифікат фіз.-хім. показників", "Прийняти"},
        // Any other language takes the Russian texts and the shared accept text.
        {UiLanguage::English, 'd', "Тип отчета", "Паспорт газа", "Сертификат физ.-хим. показателей", "Accept"},
    };
    for (const Case &c : cases) {
        setLanguage(c.language);
        state.view.CurDataKind = c.kind;
        report.show();
        EXPECT_EQ(report.windowTitle(), QString::fromUtf8("Хроматограф"));
        EXPECT_EQ(report.findChild<QGroupBox *>()->title(), QString::fromUtf8(c.group));
        EXPECT_EQ(radio(report, "RadioButton1")->text(), QString::fromUtf8(c.first));
        EXPECT_EQ(radio(report, "RadioButton2")->text(), QString::fromUtf8(c.second));
        EXPECT_EQ(report.findChild<QPushButton *>()->text(), QString::fromUtf8(c.button));
        report.hide();
    }

    ChromDataChoiceDialog data(state);
    setLanguage(UiLanguage::Ukrainian);
    data.show();
    EXPECT_EQ(data.windowTitle(), QString::fromUtf8("Засіб представлення даніх хроматографа"));
    EXPECT_EQ(data.findChild<QGroupBox *>()->title(), QString::fromUtf8("Тип даніх"));
    EXPECT_EQ(radio(data, "RadioButton1")->text(), QString::fromUtf8("Ненормалізовані дані"));
    EXPECT_EQ(radio(data, "RadioButton2")->text(), QString::fromUtf8("Нормалізовані дані"));
    data.hide();
    setLanguage(UiLanguage::Russian);
    data.show();
    EXPECT_EQ(data.windowTitle(), QString::fromUtf8("Способ представления данных хроматографа"));
    EXPECT_EQ(radio(data, "RadioButton2")->text(), QString::fromUtf8("Нормализованные данные"));
}

TEST_F(ChromReportChoice, ChoicesStartAsDesignedAndAreKeptBetweenShowings)
{
    ChromReportChoiceDialog report(state);
    ChromDataChoiceDialog data(state);
    report.show();
    data.show();
    EXPECT_TRUE(radio(report, "RadioButton2")->isChecked());
    EXPECT_TRUE(radio(data, "RadioButton1")->isChecked());
    report.hide();
    data.hide();

    // The operator's choice closed with the button reaches the state and is shown again.
    choose(report, "RadioButton1", true);
    EXPECT_TRUE(state.reports.ChromPassportChosen);
    choose(data, "RadioButton2", true);
    EXPECT_TRUE(state.reports.NormalisedData);
    report.show();
    EXPECT_TRUE(radio(report, "RadioButton1")->isChecked());
    report.hide();

    // Closed without the button, the choice stays as it was.
    choose(report, "RadioButton2", false);
    EXPECT_TRUE(state.reports.ChromPassportChosen);
    report.show();
    EXPECT_TRUE(radio(report, "RadioButton1")->isChecked());
    report.hide();

    // A view's choice is what the dialog shows next.
    state.reports.ChromPassportChosen = false;
    state.reports.NormalisedData = false;
    report.show();
    data.show();
    EXPECT_TRUE(radio(report, "RadioButton2")->isChecked());
    EXPECT_TRUE(radio(data, "RadioButton1")->isChecked());
}

} // namespace
} // namespace qm::viewer::test
