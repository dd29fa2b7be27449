/*
 * Asks for a name and, if the caller wants it, a coefficient. One dialog can serve several
 * questions: prepare resets it before each, exec runs it, and accept checks the text and stores
 * the number for the caller to read.
 */
#include "viewer/mainwindow/koefdlg.h"

#include "viewer/mainwindow/texts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace qm::viewer {

std::optional<double> coefficientOf(const QString &text)
{
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    // QLocale also reads "inf" and "nan" as numbers; they are refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TKoef_Dlg::TKoef_Dlg(UiLanguage language, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Koef_Dlg"));
    setWindowTitle(inLanguage(text::KoefCaption, language));
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    OKBtn = new QPushButton(inLanguage(text::KoefAccept, language), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    auto *nameRow = new QFormLayout;
    nameRow->addRow(inLanguage(text::KoefName, language), Edit2);
    coefficientPanel_ = new QWidget(this);
    coefficientPanel_->setObjectName(QStringLiteral("Panel1"));
    auto *coefficientRow = new QFormLayout(coefficientPanel_);
    coefficientRow->setContentsMargins(0, 0, 0, 0);
    coefficientRow->addRow(inLanguage(text::KoefLabel, language), Edit1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(coefficientPanel_);
    layout->addLayout(buttons);
    // Gives the dialog a complete starting state even if the caller does not prepare it.
    prepare(QStringLiteral("Object"), true, true);
}

void TKoef_Dlg::prepare(const QString &name, bool nameEditable, bool coefficientShown)
{
    Edit2->setText(name);
    Edit2->setReadOnly(!nameEditable);
    Edit1->setText(QStringLiteral("+1"));
    coefficientPanel_->setVisible(coefficientShown);
    // Drops the previous answer, so a cancelled dialog cannot hand back an older coefficient.
    coefficient_.reset();
}

QString TKoef_Dlg::name() const
{
    return Edit2->text();
}

// A coefficient that is no number keeps the dialog open, the edit focused.
void TKoef_Dlg::accept()
{
    const std::optional<double> entered = coefficientOf(Edit1->text());
    // A hidden panel must not block closing, as the user could not correct its edit. The edit then
    // still holds the "+1" from prepare, so the stored coefficient is 1.
    if (coefficientPanel_->isVisibleTo(this) && !entered) {
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    coefficient_ = entered;
    QDialog::accept();
}

} // namespace qm::viewer
