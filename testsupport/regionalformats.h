#pragma once

#include <QChar>

namespace qm::test {

// Pins the regional formats of a Russian desk for a test, whatever the machine's
// locale: dates "dd.MM.yyyy", times "HH:mm:ss" and this decimal separator. The
// system's formats come back when it ends.
class RegionalFormats {
  public:
    explicit RegionalFormats(QChar decimalSeparator);
    ~RegionalFormats();
    RegionalFormats(const RegionalFormats &) = delete;
    RegionalFormats &operator=(const RegionalFormats &) = delete;
};

} // namespace qm::test
