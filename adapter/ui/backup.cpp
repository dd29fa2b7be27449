#include "adapter/ui/backup.h"

#include "adapter/ui/style.h"
#include "adapter/ui/texts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qm::adapter::ui {

TBackUp::TBackUp(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QString::fromUtf16(text::kBackUpCaption));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    auto *label = new QLabel(QString::fromUtf16(text::kReserveUnavailable));
    label->setObjectName(QStringLiteral("Label1"));
    label->setFont(windowFont(true));
    label->setWordWrap(true);
    setTextColour(label, kBlue);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    setFixedSize(260, 80);
}

} // namespace qm::adapter::ui
