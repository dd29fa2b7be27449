#pragma once

#include "common/config/ombrel.h"
#include "confeditor/sitetree.h"

#include <QDialog>

class QTreeWidgetItem;

namespace qm::confeditor {

class SiteTreeView;

// "Конфигурация ГРС": the flow computers of the radio links by site and station,
// in a tree that fills the dialog. Site and station names are edited in place;
// closing asks whether to save them.
class SiteTreeDialog : public QDialog {
    Q_OBJECT

  public:
    explicit SiteTreeDialog(ombrel::Ombrel ini, QWidget *parent = nullptr);

    const SiteList &sites() const { return sites_; }

    // Escape and the close box ask, unless a name is being edited.
    void reject() override;

  protected:
    // Enter asks too.
    void keyPressEvent(QKeyEvent *event) override;

  private:
    void fillTree();
    QTreeWidgetItem *addNamedItem(QTreeWidgetItem *parent, const CName &named, int site, int station);
    void takeEditedName(QTreeWidgetItem *item);
    bool isEditingName() const;
    void askToClose();

    ombrel::Ombrel ini_;
    SiteList sites_;
    SiteTreeView *tree_ = nullptr;
};

// The editor of the main window's "&Конфигурация ГРС".
void openSiteTree(QWidget *owner, const ombrel::Ombrel &ini);

} // namespace qm::confeditor
