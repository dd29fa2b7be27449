#pragma once

#include "common/language.h"
#include "viewer/core/textpages.h"

#include <QDialog>

class QListWidget;
class QPushButton;
class QWidget;

// The text-report page viewer: one page of a text report at a time, the previous and
// next pages, printing every page as a job of its own, and the page files deleted
// when it closes. The report's writer hands the pages over and shows it:
//
//   listRep->setPages({folder, baseName, count});
//   listRep->showMaximized();
namespace qm::viewer {

class TListRep : public QDialog {
    Q_OBJECT
  public:
    explicit TListRep(UiLanguage language, QWidget *parent = nullptr);

    void setPages(TextReportPages pages);
    const TextReportPages &pages() const { return pages_; }
    int currentPage() const { return currentPage_; }

    void PrevLClick();
    void NextLClick();
    // "Печать отчета": the print dialog once, then each page as its own job; a page
    // printed is deleted; pages that could not be read or printed are told; then the
    // window closes.
    void Button3Click();
    // "Выход": the window closes.
    void Button1Click();

    QListWidget *List1 = nullptr;
    QWidget *Panel1 = nullptr;
    QPushButton *PrevL = nullptr;
    QPushButton *NextL = nullptr;
    QPushButton *Button3 = nullptr;
    QPushButton *Button1 = nullptr;

  protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  public:
    // However the window goes, the page files handed over that still exist are deleted.
    void done(int result) override;

  private:
    void showPage();
    void placeControls(int heightLess);

    UiLanguage language_;
    TextReportPages pages_;
    int currentPage_ = 1;
};

// "Отчеты": a plain list to choose from, with OK and Cancel.
class TRepListD : public QDialog {
    Q_OBJECT
  public:
    explicit TRepListD(QWidget *parent = nullptr);

    QListWidget *ListBox1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

} // namespace qm::viewer
