#pragma once

#include <QString>

// Text services used throughout the program instead of ad hoc conversions.
namespace fw::text {

// The platform's end-of-line sequence.
inline const QString EndOfLine = QStringLiteral("\n");

// The numeric value of the number at the start of a text (after blanks): digits
// with an optional sign, decimal point and exponent. Leading zeros are fine
// ("0850" is 850); a text that does not start with a number is 0. Never fails.
double val(const QString& text);

// A number formatted with a digit mask of zeros ("000"): rounded to the nearest
// whole number (halves away from zero) and padded with leading zeros to at
// least as many digits as the mask has. A negative value gets a leading "-".
QString format(double value, const QString& mask);

// A whole number in decimal.
QString str(long long value);

QString replaceAll(const QString& source, const QString& find, const QString& replacement);

// The number of characters (Unicode code points) in a text.
qsizetype len(const QString& text);

// A text as a query value in an address: of its UTF-8 bytes, A-Z, a-z, 0-9 and
// "-._~" stand for themselves and every other byte becomes "%" and two
// upper-case hex digits ("a b" is "a%20b").
QString percentEncode(const QString& text);

// Texts compare exactly, letter case included.
inline bool equal(const QString& a, const QString& b) { return a == b; }
inline int compare(const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseSensitive); }

} // namespace fw::text
