/*
 * Shared helpers for the look and place of windows; the colour setters change one role in a copy
 * of the widget's palette and so keep its other colours.
 */
#include "adapter/ui/style.h"

#include "adapter/ui/texts.h"
#include "platform/ui/fonts.h"

#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace qm::adapter::ui {

QFont windowFont(bool bold)
{
    QFont font = qm::ui::designFont(QString::fromLatin1(text::kFont), 8);
    font.setBold(bold);
    return font;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    // Without this a child widget, such as a panel, would not paint the colour itself.
    widget->setAutoFillBackground(true);
}

QColor background(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

void centreOnScreen(QWidget *window)
{
    // Subtracting the window's own centre turns the screen's centre into a top left corner: (959,
    // 519) less (115, 34) puts a 232 by 70 window at (844, 485).
    if (const QScreen *screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace qm::adapter::ui
