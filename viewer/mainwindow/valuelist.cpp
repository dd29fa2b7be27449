/*
 * Gives a value list and the caption label above it the same font and colours, and fits the list's
 * columns to their text. applyListLook sets the whole look and ends in setListBackground, which
 * can also be called alone to change just the background.
 */
#include "viewer/mainwindow/valuelist.h"

#include "platform/ui/fonts.h"
#include "platform/ui/reportlist.h"

#include <QLabel>

namespace qm::viewer {

void prepareValueList(ui::ReportList &list)
{
    list.widenColumnsToText();
}

void applyListLook(ui::ReportList &list, QLabel &caption, const ListFont &look)
{
    QFont font = list.font();
    font.setFamily(ui::fontFamily(look.family));
    font.setPointSize(look.size);
    // A look without a style falls back to the defaults of ListFontStyle.
    const ListFontStyle style = look.style.value_or(ListFontStyle{});
    font.setBold(style.bold);
    font.setItalic(style.italic);
    list.setFont(font);
    caption.setFont(font);
    QPalette colours = list.palette();
    colours.setColor(QPalette::Text, look.color);
    list.setPalette(colours);
    QPalette captionColours = caption.palette();
    captionColours.setColor(QPalette::WindowText, look.color);
    caption.setPalette(captionColours);
    // A label does not paint its Window colour by itself; without this the background set next
    // would not show.
    caption.setAutoFillBackground(true);
    setListBackground(list, caption, look.windowColor);
}

void setListBackground(ui::ReportList &list, QLabel &caption, const QColor &colour)
{
    QPalette colours = list.palette();
    colours.setColor(QPalette::Base, colour);
    list.setPalette(colours);
    QPalette captionColours = caption.palette();
    captionColours.setColor(QPalette::Window, colour);
    caption.setPalette(captionColours);
}

} // namespace qm::viewer
