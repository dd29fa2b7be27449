// The main window's view: closing it, the day and month switch, the calendar and its
// spin buttons, the check marks that close the view, and the refresh timer.
#include "viewer/mainwindow/nodetree.h"
#include "viewer/mainwindow/tarvenixform.h"

#include "platform/ui/reportlist.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace qm::viewer {

void TTarvenix::buildViewSelection()
{
    RefreshWindow window;
    window.archiverWaiting = [this] { return busy_.isBusy(); };
    runner_ = std::make_unique<ViewRunner>(state_, routines_, window);
    connect(Timer1, &QTimer::timeout, this, [this] { runner_->Timer1Timer(); });
    connect(Kalend, &QDateEdit::dateChanged, this, [this](QDate date) { runner_->KalendChange(date); });
    // The day's comparisons and the month's daily comparison and report item.
    const auto switchPeriod = [this](bool day) {
        menus_->action("N56")->setEnabled(day);
        menus_->action("N58")->setEnabled(day);
        menus_->action("N67")->setEnabled(!day);
        menus_->action("DailyReport")->setEnabled(!day);
        if (day)
            runner_->radio1();
        else
            runner_->Radio2();
    };
    connect(RadioDay, &QRadioButton::clicked, this, [switchPeriod] { switchPeriod(true); });
    connect(RadioMon, &QRadioButton::clicked, this, [switchPeriod] { switchPeriod(false); });
    for (const char *mark : {"N10", "N12", "N88"})
        connect(menus_->action(mark), &QAction::triggered, this, [this] { ClList2(); });
}

void TTarvenix::ClList2()
{
    for (const char *item : {"N2", "N21"})
        menus_->action(item)->setEnabled(true);
    Kalend->setEnabled(true);
    if (state_.view.TreeEditShown) {
        N27Click();
        state_.view.TreeEditShown = false;
    }
    for (const char *item : {"N1", "N23", "N32", "N26", "N13"})
        menus_->action(item)->setEnabled(true);
    for (const char *item : {"N_Graf1", "N_Graf", "Excel1"})
        menus_->action(item)->setEnabled(false);
    MyList2->hide();
    Label1->setText(QStringLiteral(" "));
    Label2->setText(QStringLiteral(" "));
    MyList1->show();
    runner_->ClList2();
    restoreNodeImages();
}

// The marks are gone: every node shows the images of its record again.
void TTarvenix::restoreNodeImages()
{
    int index = 0;
    for (QTreeWidgetItemIterator it(MyList1); *it && index < state_.pipe.nodes.size(); ++it, ++index) {
        const TNodeRec &record = state_.pipe.nodes.at(index).record;
        setNodeImages(*it, record.image, record.selectedImage);
    }
}

} // namespace qm::viewer
