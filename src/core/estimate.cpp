#include "core/estimate.h"

#include "framework/text.h"

#include <cmath>

namespace {

// Up to the threshold a straight line; above it a logistic curve that meets
// the line there and levels off at the ceiling. The base is the five-decimal
// value of e the estimate was fitted with, not e itself.
double fiveAside(double rating)
{
    if (rating <= 1500)
        return rating * 0.22 + 14;
    const double t = -0.00412 * rating;
    const double q = std::pow(2.71828, t);
    const double d = 1 + 1639.28 * q;
    return 1511.26 / d;
}

} // namespace

QString teamSizeName(TeamSize size)
{
    switch (size) {
    case TeamSize::Two:
        return QStringLiteral("2v2");
    case TeamSize::Three:
        return QStringLiteral("3v3");
    case TeamSize::Five:
        break;
    }
    return QStringLiteral("5v5");
}

double estimatePoints(TeamSize size, double rating)
{
    const double p = fiveAside(rating);
    switch (size) {
    case TeamSize::Two:
        return p * 0.76;
    case TeamSize::Three:
        return p * 0.88;
    case TeamSize::Five:
        break;
    }
    return p;
}

QString estimate(TeamSize size, const QString& rating)
{
    return fw::text::format(estimatePoints(size, fw::text::val(rating)), QStringLiteral("000"));
}
