#pragma once

#include <QByteArray>
#include <QString>

// Conversions between text (QString) and the two code pages of the complex:
// 1251 for its files and tables, 866 for names that devices send and for the
// files of the older dispatch program.
//
// Rule for bytes a code page does not define (only 0x98 of 1251): the byte decodes
// to the C1 control U+0098 and encodes back to 0x98, so that no byte of a file is
// ever lost in a round trip. Characters a code page cannot hold encode as '?'.
namespace qm::codepage {

QString fromCp1251(const QByteArray &bytes);
QByteArray toCp1251(const QString &text);

QString fromCp866(const QByteArray &bytes);
QByteArray toCp866(const QString &text);

// One byte or one character; for fixed-width fields and decoders that walk bytes.
QChar cp1251ToChar(unsigned char byte);
QChar cp866ToChar(unsigned char byte);
char charToCp1251(QChar ch);
char charToCp866(QChar ch);

// The byte rule by which the complex has always moved the Cyrillic letters of device
// names between 866 and 1251, without the tables: 0x80..0xAF gain 0x40 and
// 0xE0..0xEF gain 0x10 on the way to 1251; 0xC0..0xEF lose 0x40 and 0xF0..0xFF lose
// 0x10 on the way back. Every other byte stays as it is, so "ё", the Ukrainian
// letters, pseudo-graphics and Latin keep their bytes. Names stored by the older
// versions of the complex look that way.
char dosToWinLetter(char byte);
char winToDosLetter(char byte);

} // namespace qm::codepage
