#pragma once

#include <QString>

// A control made with the component name that tests and the caption tables find it by.
namespace qm::viewer {

template <typename Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace qm::viewer
