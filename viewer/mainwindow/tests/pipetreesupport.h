#pragma once

#include "testsupport/screenshot.h"
#include "viewer/core/pipeidentifier.h"
#include "viewer/mainwindow/koefdlg.h"
#include "viewer/mainwindow/tests/windowsupport.h"

#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// What the tests of the main window's left tree share: three identified flow
// computers, the window shown with its pipe list, the coefficient dialog answered.
namespace qm::viewer::test {

// Captions of a tree in pre-order, a tab for each level.
inline QStringList captionsOf(const QTreeWidget *tree)
{
    QStringList captions;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it) {
        int level = 0;
        for (QTreeWidgetItem *parent = (*it)->parent(); parent; parent = parent->parent())
            ++level;
        captions.append(QString(level, QLatin1Char('\t')) + (*it)->text(0));
    }
    return captions;
}

// Saves the window's picture with this menu of its menu bar open, as the operator sees it.
inline void expectScreenshotWithMenu(TTarvenix &window, const char *menuName, const QString &name)
{
    QMenu *menu = window.menus().popup(menuName);
    QMenuBar *bar = window.menuBar();
    const QPoint under = bar->actionGeometry(window.menus().action(menuName)).bottomLeft();
    menu->popup(bar->mapToGlobal(under));
    pumpUntil([] { return false; }, 300ms);
    QPixmap picture = window.grab();
    QPainter(&picture).drawPixmap(window.mapFromGlobal(menu->pos()), menu->grab());
    menu->close();
    QLabel shown;
    shown.setPixmap(picture);
    shown.resize(picture.size());
    qm::test::expectScreenshot(&shown, name);
}

// What the identification reads of a Mirelda pipe: firmware 38 on board 7.
class MireldaIdentity : public PipeIdentifier {
  public:
    bool identify(ViewerState &state) override
    {
        state.context.DeviceFamily = FamilyCode::MireldaProtocol;
        state.context.DataVersion = 38;
        state.context.BoardModel = 7;
        return true;
    }
    void identifyFromRow(ViewerState &state, const tables::Table &, const ombrel::Ombrel &) override
    {
        identify(state);
    }
};

class PipeTreeTest : public ViewerWindowTest {
  protected:
    // Flow computers 5 (Tarvenix, run 1), 100 and 9 (each a second Tarvenix pipe).
    void identifyThree()
    {
        identifyComputer(QTime(10, 0));
        writeOmbrel("[qor5]\ntype=tarvenix\n[qor100]\ntype=tarvenix\n[qor9]\ntype=tarvenix\n");
        for (const auto &[computer, name] : {std::pair(100, u"Север"), std::pair(9, u"Юг")}) {
            const QByteArray record = adapter::test::RawRecord(59)
                                          .byte(0, 0x81)
                                          .dos(1, QString::fromUtf16(name))
                                          .byte(58, 10)
                                          .bytes();
            ASSERT_EQ(sendPacket('i', 1, computer, record), 0);
        }
    }
    std::unique_ptr<TTarvenix> shownWindow()
    {
        auto window = makeWindow();
        window->show();
        pumpUntil([&] { return window->pipeTree()->topLevelItemCount() > 0; }, 5s);
        return window;
    }
    // Answers the coefficient dialog when it opens: the name and coefficient typed.
    void answerCoefficientDialog(TTarvenix &window, const QString &name, const QString &coefficient)
    {
        QTimer::singleShot(0, &window, [&window, name, coefficient] {
            TKoef_Dlg *dialog = window.coefficientDialog();
            if (!dialog->Edit2->isReadOnly())
                dialog->Edit2->setText(name);
            dialog->Edit1->setText(coefficient);
            dialog->OKBtn->click();
        });
    }
    QString objectsFile() const { return inHome(QStringLiteral("base/Objects")); }
};

} // namespace qm::viewer::test
