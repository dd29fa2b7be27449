#include "setupstub/setupstub.h"

#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QWindow>

namespace qm::setupstub {

namespace {

constexpr char16_t kText[] = u"Инсталляция DOS отсутствует";
constexpr char16_t kCaption[] = u"Setup";

// Keeps the box above all other windows. The show event comes before the window
// is mapped, so the window manager learns it with the first map.
class KeepAbove : public QObject {
  protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *box = qobject_cast<QMessageBox *>(watched); box && box->windowHandle())
                box->windowHandle()->setFlag(Qt::WindowStaysOnTopHint, true);
        }
        return false;
    }
};

} // namespace

int showSetupWarning()
{
    KeepAbove keepAbove;
    QApplication::instance()->installEventFilter(&keepAbove);
    ui::messageBox(nullptr, QString::fromUtf16(kText), QString::fromUtf16(kCaption), ui::MB_OK | ui::MB_ICONWARNING);
    QApplication::instance()->removeEventFilter(&keepAbove);
    return 0;
}

} // namespace qm::setupstub
