/*
 * Shows the operator up to two notices on the reserve copies. Both entry points only record their
 * condition and then call showWhatHolds(), which derives the labels, the size and the visibility
 * of the window from that state.
 */
#include "adapter/ui/backup.h"

#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace qm::adapter::ui {

namespace {

// The label has no parent yet; the window's layout takes it over.
QLabel *noticeLabel(const QString &name, const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(windowFont(true));
    label->setWordWrap(true);
    setTextColour(label, kBlue);
    return label;
}

} // namespace

TBackUp::TBackUp(QWidget *parent)
    : QWidget(parent),
      folderLabel_(noticeLabel(QStringLiteral("Label1"), QString::fromUtf16(text::kReserveUnavailable))),
      tablesLabel_(noticeLabel(QStringLiteral("Label2"), QString()))
{
    setWindowTitle(QString::fromUtf16(text::kBackUpCaption));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(folderLabel_);
    layout->addWidget(tablesLabel_);
    tablesLabel_->hide();
    fitToText();
}

void TBackUp::showFolderUnavailable(bool unavailable)
{
    folderUnavailable_ = unavailable;
    showWhatHolds();
}

void TBackUp::addTableMadeAnew(const QString &table, const QString &setAsideAs)
{
    tablesMadeAnew_.append(QString::fromUtf16(text::kTableMadeAnew).arg(table, setAsideAs));
    showWhatHolds();
}

// `folderUnavailable_` is kept, so the next report on the folder or a table brings that notice
// back.
void TBackUp::closeEvent(QCloseEvent *event)
{
    // Closing acknowledges the tables told; the folder is told again while unusable.
    tablesMadeAnew_.clear();
    tablesLabel_->hide();
    QWidget::closeEvent(event);
}

// The labels are shown or hidden before fitToText(), because a layout leaves hidden widgets out of
// its height. The window hides itself once neither condition holds.
void TBackUp::showWhatHolds()
{
    folderLabel_->setVisible(folderUnavailable_);
    tablesLabel_->setText(tablesMadeAnew_.join(QLatin1Char('\n')));
    tablesLabel_->setVisible(!tablesMadeAnew_.isEmpty());
    fitToText();
    setVisible(folderUnavailable_ || !tablesMadeAnew_.isEmpty());
}

void TBackUp::fitToText()
{
    // The size the notice always had, higher where the tables told need it.
    setFixedSize(kWidth, std::max(kHeight, layout()->totalHeightForWidth(kWidth)));
}

} // namespace qm::adapter::ui
