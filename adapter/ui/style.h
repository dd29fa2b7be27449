#pragma once

#include <QColor>
#include <QFont>

class QWidget;

// Colours and fonts that the adapter's windows share.
namespace qm::adapter::ui {

inline const QColor kRed(255, 0, 0);
inline const QColor kGreen(0, 128, 0);
inline const QColor kTeal(0, 128, 128);
inline const QColor kSilver(192, 192, 192);
inline const QColor kBlue(0, 0, 255);
inline const QColor kYellow(255, 255, 0);

// The windows' font, at its design size; bold where the design says so.
QFont windowFont(bool bold = false);

// The background of a window or panel.
void setBackground(QWidget *widget, const QColor &colour);
QColor background(const QWidget *widget);

// Places a window in the centre of its screen.
void centreOnScreen(QWidget *window);

// The text colour of a label.
void setTextColour(QWidget *widget, const QColor &colour);

} // namespace qm::adapter::ui
