#pragma once

#include <QString>

// The points a team earns at an arena rating, by the size of the team.
enum class TeamSize { Two, Three, Five }; // 2v2, 3v3, 5v5

// "2v2", "3v3" or "5v5", as the team-size labels read.
QString teamSizeName(TeamSize size);

// The estimated points: the estimate for a team of five, of which a smaller
// team gets its share.
double estimatePoints(TeamSize size, double rating);

// The estimate for a rating as the rating field holds it, as the result label
// shows it: whole points with at least three digits ("011").
QString estimate(TeamSize size, const QString& rating);
