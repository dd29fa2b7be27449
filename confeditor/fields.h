#pragma once

#include <QString>

#include <optional>

// What the editors' checks share: how a field's text reads as a number, and the
// refusal of an entry that names the field to focus.
namespace qm::confeditor {

// A refused entry: the field (its control id) and the message for the
// "Недопустимый параметр" box.
struct Refusal {
    int control = 0;
    QString message;
    bool operator==(const Refusal &) const = default;
};

using Check = std::optional<Refusal>;

// An integer field: its whole text must be a decimal number (blanks around it
// allowed); anything else, an empty field too, reads as 0.
int intOfField(const QString &text);

// A real-number field with a decimal point; anything else, "0,7" too, reads as 0.
double realOfField(const QString &text);

// True when `value` lies within [low, high]; never for a value that is not a number.
constexpr bool inRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace qm::confeditor
