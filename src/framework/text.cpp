#include "framework/text.h"

#include <cmath>

namespace fw::text {

double val(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    // The span starts before the sign, so mid() keeps it: " -3x" gives -3.
    const qsizetype start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    const auto digitsFrom = [&](qsizetype& at) {
        const qsizetype from = at;
        while (at < n && text[at] >= u'0' && text[at] <= u'9')
            ++at;
        return at - from;
    };
    qsizetype digits = digitsFrom(i);
    if (i < n && text[i] == u'.') {
        ++i;
        digits += digitsFrom(i);
    }
    // A lone sign or point has no digits, so "+" and "." are 0.
    if (digits == 0)
        return 0.0;
    qsizetype end = i;
    // The exponent joins the span only when digits follow it: "2e" is 2 and "2e3" is 2000.
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        if (digitsFrom(j) > 0)
            end = j;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    return ok ? value : 0.0;
}

QString format(double value, const QString& mask)
{
    const double rounded = std::round(value); // halves away from zero
    // The sign is taken after rounding: -0.4 rounds to -0.0, which is not below zero, so it gives
    // "0" with no "-".
    const bool negative = rounded < 0;
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    // Only digits count toward the mask's width: format(-7, "000") is "-007".
    if (digits.size() < mask.size())
        digits.prepend(QString(mask.size() - digits.size(), u'0'));
    return negative ? u'-' + digits : digits;
}

QString str(long long value)
{
    return QString::number(value);
}

QString replaceAll(const QString& source, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return source;
    return QString(source).replace(find, replacement);
}

qsizetype len(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
    return n;
}

QString percentEncode(const QString& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            encoded += QLatin1Char(c);
        } else {
            encoded += u'%';
            // Byte 0xC3 gives "%C3".
            encoded += QLatin1Char(hex[b >> 4]);
            encoded += QLatin1Char(hex[b & 0xF]);
        }
    }
    return encoded;
}

} // namespace fw::text
