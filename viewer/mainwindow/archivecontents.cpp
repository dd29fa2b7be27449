/*
 * Shows a list of archived months and reads it afresh at each show event, asking the callback for
 * the folder then, so a path changed since the last showing is followed. The column width depends
 * on the list's visible width, so fitColumns runs after every fill and every resize.
 */
#include "viewer/mainwindow/archivecontents.h"

#include "viewer/core/archivemonths.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qm::viewer {

namespace {

constexpr ThreeLanguageText kCaption{u"Содержание архива", u"Змiст архiву", u"Archive content"};
constexpr ThreeLanguageText kExit{u"Выход", u"Вихiд", u"Exit"};
constexpr int kColumns = 4;

} // namespace

TContext::TContext(UiLanguage language, std::function<QString()> archiveFolder, QWidget *parent)
    : QDialog(parent), language_(language), archiveFolder_(std::move(archiveFolder))
{
    setObjectName(QStringLiteral("Context"));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Filled down the first column, then the next, as a list box of four columns.
    ListBox1->setFlow(QListView::TopToBottom);
    ListBox1->setWrapping(true);
    ListBox1->setResizeMode(QListView::Adjust);
    ListBox1->setUniformItemSizes(true);
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(ListBox1, 1);
    layout->addWidget(Button1, 0, Qt::AlignHCenter);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 300);
}

void TContext::showEvent(QShowEvent *event)
{
    setWindowTitle(inLanguage(kCaption, language_));
    Button1->setText(inLanguage(kExit, language_));
    // Without the clearing, each showing would add the months once more below the old ones.
    ListBox1->clear();
    ListBox1->addItems(archivedMonths(archiveFolder_()));
    QDialog::showEvent(event);
    fitColumns();
}

void TContext::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitColumns();
}

void TContext::fitColumns()
{
    const int rowHeight = ListBox1->fontMetrics().height() + 4;
    // The division rounds down so that four cells always fit: a viewport of 342 gives cells 85
    // wide, 340 in all. The lower limit of 1 keeps the width from becoming 0 in a viewport
    // narrower than four pixels.
    ListBox1->setGridSize(QSize(std::max(1, ListBox1->viewport()->width() / kColumns), rowHeight));
}

} // namespace qm::viewer
