/*
 * Sets three format overrides for the object's lifetime; the destructor clears them and does not
 * restore earlier overrides, so two instances must not overlap.
 */
#include "testsupport/regionalformats.h"

#include "platform/format/regional.h"

namespace qm::test {

RegionalFormats::RegionalFormats(QChar decimalSeparator)
{
    format::setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    format::setLongTimeFormat(QStringLiteral("HH:mm:ss"));
    format::setDecimalSeparator(decimalSeparator);
}

RegionalFormats::~RegionalFormats()
{
    format::setShortDateFormat({});
    format::setLongTimeFormat({});
    format::setDecimalSeparator({});
}

} // namespace qm::test
