#pragma once

#include "viewer/forms/dailypassportdialog.h"
#include "viewer/forms/tests/passportsupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

// The daily and instant passport and certificate over the gas passport's home
// folder: a controller pipe with its contract hour, the analysis of a day also on
// the last day of the month, and the operator's typing.
namespace qm::viewer::test {

inline constexpr int kLastDay = 31;

class DailyPassportTest : public PassportTest {
  protected:
    using Dialog = DailyPassportDialog;

    DailyPassportTest()
    {
        // One digit for the hour: the contract hour still prints as "09:00".
        format::setLongTimeFormat(QStringLiteral("H:mm:ss"));
        state.context.CurPipeName = QStringLiteral("Южная ГИС");
        state.pipe.CurPipeId = 1231;
        state.context.ContractHour = QTime(9, 0);
        analyseLastDay();
    }

    PassportAnswer showDay(Dialog &dialog, const std::function<void(Dialog &)> &operate, int day = kAnalysedDay)
    {
        const auto operating = whileShown(dialog, operate);
        return dialog.showDay(search, work, day);
    }
    PassportAnswer showInstant(Dialog &dialog, const QDateTime &recordTime,
                               const std::function<void(Dialog &)> &operate)
    {
        const auto operating = whileShown(dialog, operate);
        return dialog.showInstant(search, work, recordTime);
    }

    static void type(Dialog &dialog, const char *edit, const QString &value)
    {
        dialog.findChild<QLineEdit *>(QLatin1String(edit))->setText(value);
    }
    // The signatories, and for the certificate the company lines, as an operator
    // types them.
    static void typeHeaderTexts(Dialog &dialog)
    {
        for (int i = 1; i <= dialog.member().signatories; ++i)
            type(dialog, QStringLiteral("p%1").arg(i).toLatin1().constData(), QStringLiteral("Подписант %1").arg(i));
        if (dialog.member().document == dailypassport::Document::Certificate) {
            type(dialog, "eTransgaz", QStringLiteral("Газотранспортная компания"));
            type(dialog, "eUMG", QStringLiteral("Южное УМГ"));
            type(dialog, "eLPU", QStringLiteral("Восточное ЛПУ"));
        }
    }
    static void click(Dialog &dialog, const char *button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
    }

    // The day shown with the header texts typed, accepted.
    void acceptDay(Dialog &dialog, int day = kAnalysedDay)
    {
        const PassportAnswer answer = showDay(
            dialog,
            [](Dialog &open) {
                typeHeaderTexts(open);
                click(open, "Button1");
            },
            day);
        ASSERT_EQ(answer, PassportAnswer::Accepted);
    }

    static QString text(const Dialog &dialog, const QString &control) { return dialog.textOf(control); }

  private:
    // The last day of the month had the same analysis as the analysed day.
    void analyseLastDay()
    {
        tables::Table sgraf = work.folder().open(QStringLiteral("Sgraf23"));
        ASSERT_TRUE(sgraf.locate("Dat", kLastDay));
        sgraf.edit();
        for (int i = 0; i < kPipelineGas.size(); ++i)
            sgraf.field(QStringLiteral("PV%1").arg(i + 1)).setDouble(kPipelineGas[i]);
        sgraf.post();
    }
};

} // namespace qm::viewer::test
