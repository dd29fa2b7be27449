#include "confeditor/ui/sitetreedialog.h"

#include "confeditor/texts.h"
#include "confeditor/ui/dialogsupport.h"
#include "confeditor/ui/treeimages.h"
#include "platform/ui/messagebox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qm::confeditor {

namespace {

constexpr QSize kInitialSize(380, 440);
constexpr int kSiteRole = Qt::UserRole;        // index of the item's site
constexpr int kStationRole = Qt::UserRole + 1; // index of its station in the site, -1 for the site itself

// The editor of a name holds no more than the name does.
class NameDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            line->setMaxLength(kSiteNameChars);
        return editor;
    }
};

QTreeWidgetItem *addItem(QTreeWidgetItem *parent, const QString &text, TreeImage image)
{
    auto *item = new QTreeWidgetItem(parent, {text});
    item->setIcon(0, treeImage(image));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The tree, which tells whether a name is being edited.
class SiteTreeView : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;
    bool isEditing() const { return state() == EditingState; }
};

SiteTreeDialog::SiteTreeDialog(ombrel::Ombrel ini, QWidget *parent)
    : QDialog(parent), ini_(std::move(ini)), sites_(loadMoscadSites(ini_))
{
    setWindowTitle(QString::fromUtf16(text::SiteTreeCaption));
    tree_ = new SiteTreeView(this);
    setControlId(tree_, 1080);
    tree_->setHeaderHidden(true);
    tree_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tree_->setItemDelegate(new NameDelegate(tree_));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    setSizeGripEnabled(true);
    resize(kInitialSize);

    fillTree();
    connect(tree_, &QTreeWidget::itemChanged, this, &SiteTreeDialog::takeEditedName);
    tree_->setFocus();
}

void SiteTreeDialog::fillTree()
{
    QTreeWidgetItem *root = tree_->invisibleRootItem();
    for (int s = 0; s < sites_.size(); ++s) {
        const CSite &site = sites_[s];
        QTreeWidgetItem *siteItem = addNamedItem(root, site, s, -1);
        for (int g = 0; g < site.stations.size(); ++g) {
            const CGrs &station = site.stations[g];
            QTreeWidgetItem *stationItem = addNamedItem(siteItem, station, s, g);
            for (const CFlow &flow : station.flows) {
                QTreeWidgetItem *flowItem = addItem(stationItem, flow.text(), TreeImage::Moscad);
                for (int run = 1; run <= flow.runCount; ++run)
                    addItem(flowItem, flow.runText(run), TreeImage::Run);
            }
        }
        siteItem->setExpanded(true);
    }
}

QTreeWidgetItem *SiteTreeDialog::addNamedItem(QTreeWidgetItem *parent, const CName &named, int site, int station)
{
    QTreeWidgetItem *item = addItem(parent, named.name(), station < 0 ? TreeImage::Group : TreeImage::Station);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setData(0, kSiteRole, site);
    item->setData(0, kStationRole, station);
    return item;
}

// An edited text becomes the name of the site or station, as the name keeps it.
void SiteTreeDialog::takeEditedName(QTreeWidgetItem *item)
{
    if (!(item->flags() & Qt::ItemIsEditable))
        return;
    CSite &site = sites_[item->data(0, kSiteRole).toInt()];
    const int station = item->data(0, kStationRole).toInt();
    CName &named = station < 0 ? static_cast<CName &>(site) : site.stations[station];
    named.setName(item->text(0));
    if (item->text(0) != named.name()) {
        const QSignalBlocker quiet(tree_);
        item->setText(0, named.name());
    }
}

bool SiteTreeDialog::isEditingName() const
{
    return tree_->isEditing();
}

void SiteTreeDialog::keyPressEvent(QKeyEvent *event)
{
    // While a name is edited, its editor takes Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        askToClose();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Escape never gets here while a name is edited: its editor takes it. The close
// box does, and waits until the editing has ended.
void SiteTreeDialog::reject()
{
    if (!isEditingName())
        askToClose();
}

void SiteTreeDialog::askToClose()
{
    switch (ui::messageBox(this, QString::fromUtf16(text::SaveSitesQuestion),
                           QString::fromUtf16(text::SaveSitesCaption), ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION)) {
    case ui::IDYES:
        if (saveSites(ini_, sites_))
            QDialog::accept();
        return;
    case ui::IDNO:
        QDialog::reject();
        return;
    default:
        return; // the dialog stays open
    }
}

void openSiteTree(QWidget *owner, const ombrel::Ombrel &ini)
{
    SiteTreeDialog dialog(ini, owner);
    dialog.exec();
}

} // namespace qm::confeditor
