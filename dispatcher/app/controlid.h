#pragma once

#include <QString>

// The dispatcher's controls carry the complex's control ids as their names ("id1050"),
// by which the tests find them.
namespace qm::dispatcher::app {

inline QString controlName(int id)
{
    return QStringLiteral("id%1").arg(id);
}

template <typename W> W *withId(W *widget, int id)
{
    widget->setObjectName(controlName(id));
    return widget;
}

} // namespace qm::dispatcher::app
