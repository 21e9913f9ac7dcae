// Draws the program's pictures and writes them as <id>.png into a folder.
// Run offscreen: QT_QPA_PLATFORM=offscreen makepictures <folder>

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// Tiny fixed-seed generator: the same stars on every run and every Qt version.
class Rng {
public:
    // The state must not start at zero: every shift-and-xor step maps zero to zero, so next()
    // would return 0 forever. Every seed passed in here is nonzero.
    explicit Rng(quint32 seed) : state_(seed) {}
    qreal next()
    {
        // Three shift-and-xor steps scramble the 32-bit state. Each call advances it once, so the
        // order and number of next() calls a caller makes decides every later value.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        // Keeps the low 24 bits and divides by 2^24, giving a value in [0, 1): 0xFFFFFF yields
        // 16777215/16777216, just under 1, and 1 itself never comes out.
        return (state_ & 0xFFFFFF) / qreal(0x1000000);
    }
    // Linear map of next() onto [lo, hi): range(0.35, 1.1) with next() = 0.5 gives 0.725.
    qreal range(qreal lo, qreal hi) { return lo + (hi - lo) * next(); }

private:
    quint32 state_;
};

QColor alpha(QColor c, qreal a)
{
    // Alphas computed as products such as a * 0.4 are clamped, so anything outside 0..1 becomes 0
    // or 1 before it reaches setAlphaF.
    c.setAlphaF(std::clamp(a, 0.0, 1.0));
    return c;
}

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    // Straight per-channel interpolation, alpha included: t = 0 gives a, t = 1 gives b, and mix(c,
    // offWhite, 0.6) lands 60% of the way to offWhite.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

// Near-white for text and pale line centres; homeIcon also puts it where the art has pure white
// pixels.
const QColor offWhite(0xF4, 0xF4, 0xF4);

// Sizes are pixel sizes, so glyphs are measured in image pixels whatever the screen's DPI.
QFont font(int px, bool bold = true, const QString& family = QStringLiteral("Liberation Sans"))
{
    QFont f(family);
    f.setPixelSize(px);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// Shrinks the font until the text fits the width.
QFont fitted(QFont f, const QString& text, qreal width)
{
    // Steps down one pixel at a time and stops at 7 px even if the text is still too wide, so very
    // long text can still overflow the width.
    while (f.pixelSize() > 7 && QFontMetricsF(f).horizontalAdvance(text) > width)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
}

QPainterPath textPath(const QFont& f, const QString& text, QPointF baseline)
{
    QPainterPath path;
    // addText places the baseline, not the top of the text, at the given point.
    path.addText(baseline, f, text);
    return path;
}

// Text path whose ink box is centred at c.
QPainterPath centredText(const QFont& f, const QString& text, QPointF c)
{
    // Laid out at the origin first so that the bounding box of the glyph outlines, rather than the
    // font's ascent and descent, can be measured and moved onto c.
    QPainterPath path = textPath(f, text, {0, 0});
    return path.translated(c - path.boundingRect().center());
}

// A neon stroke: faint wide passes under a coloured core and a pale centre.
void neon(QPainter& p, const QPainterPath& path, const QColor& c, qreal width, qreal spread, qreal strength = 1.0)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    constexpr int passes = 6;
    // Widest pass first: with width 1.1 and spread 16 the six pens run from 17.1 down to about
    // 3.77, each at alpha 0.09 times strength, so overlapping passes build a glow that is
    // brightest next to the line.
    for (int i = passes; i >= 1; --i) {
        p.setPen(QPen(alpha(c, 0.09 * strength), width + spread * i / passes, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPath(path);
    }
    // The coloured core at full strength, then a thinner pale centre mixed 60% towards offWhite,
    // both drawn over the glow so the line itself stays sharp.
    p.setPen(QPen(alpha(c, strength), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(alpha(mix(c, offWhite, 0.6), strength), width * 0.45, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    // restore gives the caller back its own pen and brush.
    p.restore();
}

// Glowing filled text (numbers on the theme previews).
void glowFill(QPainter& p, const QPainterPath& path, const QColor& c, qreal spread)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    constexpr int passes = 5;
    // Five pens from the full spread down to a fifth of it at alpha 0.08: for the preview numbers,
    // 12, 9.6, 7.2, 4.8 and 2.4.
    for (int i = passes; i >= 1; --i) {
        p.setPen(QPen(alpha(c, 0.08), spread * i / passes, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(path);
    }
    p.restore();
    // Filled after the glow so the solid glyphs cover the inner half of every glow stroke;
    // fillPath uses no pen, so the restored pen does not matter.
    p.fillPath(path, c);
}

void softSpot(QPainter& p, QPointF c, qreal radius, const QColor& col)
{
    // Full colour at c fading to transparent at the radius; the square filled below is 2 * radius
    // wide, and its corners, beyond the radius, get the transparent end colour.
    QRadialGradient g(c, radius);
    g.setColorAt(0, col);
    g.setColorAt(1, alpha(col, 0));
    p.fillRect(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius), g);
}

// ---------------------------------------------------------------- backdrops

struct Backdrop {
    QColor top, bottom; // base gradient
    QColor haze;        // glow rising from the horizon
    QColor lineA;       // floor grid, horizon and first ribbon
    QColor lineB;       // second ribbon and corner light
    // Seeds the star or ember positions, so each backdrop gets its own sky and the same one on
    // every run.
    quint32 seed;
    // The six-value initialisers below leave this false; only fieryBack sets it.
    bool embers = false; // rising sparks instead of stars
};

// Each seed equals the id its backdrop is saved under in main (176, 172, 177, 178), or for
// blueBack the id of the preview drawn on it (175).
const Backdrop neonBack{{0x03, 0x06, 0x18}, {0x06, 0x0B, 0x24}, {0x10, 0x3A, 0x8C}, {0x00, 0xE5, 0xFF},
                        {0xFF, 0x2B, 0xD6}, 176};
const Backdrop purpleBack{{0x12, 0x03, 0x1C}, {0x22, 0x06, 0x30}, {0x8A, 0x1E, 0x9E}, {0xFF, 0x4F, 0xD8},
                          {0xA2, 0x5B, 0xFF}, 172};
const Backdrop greenBack{{0x01, 0x0C, 0x06}, {0x03, 0x16, 0x0B}, {0x11, 0x7A, 0x3C}, {0x39, 0xFF, 0x88},
                         {0xB6, 0xFF, 0x3B}, 177};
const Backdrop fieryBack{{0x14, 0x02, 0x02}, {0x2A, 0x07, 0x02}, {0xB8, 0x2A, 0x06}, {0xFF, 0x6A, 0x00},
                         {0xFF, 0x2A, 0x1A}, 178, true};
const Backdrop blueBack{{0x02, 0x0E, 0x3C}, {0x05, 0x1A, 0x5C}, {0x1E, 0x5B, 0xFF}, {0x2F, 0x8B, 0xFF},
                        {0x00, 0xD8, 0xFF}, 175};

// The horizon and vanishing point sit inside the main window's 426x356 so the
// picture is complete there; the rest only shows when the window widens.
QImage backdrop(const Backdrop& b)
{
    // Every backdrop is 600x400; whiteBack has the same size, so preview can take the same 426x356
    // corner from either.
    const qreal w = 600, h = 400, horizon = 258, vx = 236;
    QImage img(int(w), int(h), QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient base(0, 0, 0, h);
    base.setColorAt(0, b.top);
    base.setColorAt(1, b.bottom);
    p.fillRect(img.rect(), base);
    // Three broad glows: one on the vanishing point, a lineB corner light at upper right and a
    // faint lineA light at upper left.
    softSpot(p, {vx, horizon}, 300, alpha(b.haze, 0.55));
    softSpot(p, {540, 20}, 260, alpha(b.lineB, 0.16));
    softSpot(p, {40, 60}, 200, alpha(b.lineA, 0.08));

    // One generator per image. The star loop takes five values per star, and the embers, drawn
    // only when stars are not, start from the seed's first values.
    Rng rng(b.seed);
    if (!b.embers) {
        for (int i = 0; i < 110; ++i) {
            // Stars stay at least 12 pixels above the horizon.
            const QPointF at(rng.range(0, w), rng.range(0, horizon - 12));
            // Opacity fades towards the horizon: a star at y = 0 keeps its drawn alpha, one at y =
            // 246 keeps about 43% of it (1 - 246/258 * 0.6).
            const qreal r = rng.range(0.35, 1.1), a = rng.range(0.25, 0.8) * (1 - at.y() / horizon * 0.6);
            p.setPen(Qt::NoPen);
            // Star colour is offWhite tinted up to halfway towards lineA.
            p.setBrush(alpha(mix(offWhite, b.lineA, rng.next() * 0.5), a));
            p.drawEllipse(at, r, r);
            // Only the largest stars, radius above 0.95, get a small halo.
            if (r > 0.95)
                softSpot(p, at, 5, alpha(b.lineA, a * 0.4));
        }
    }

    // Two slow ribbons of light across the sky.
    QPainterPath ribbonA(QPointF(-20, 132));
    // Both ribbons start at x = -20 and end at 620, past the 600-wide image, so their round caps
    // stay out of view.
    ribbonA.cubicTo(120, 60, 280, 200, 620, 84);
    QPainterPath ribbonB(QPointF(-20, 178));
    ribbonB.cubicTo(170, 232, 330, 70, 620, 150);
    // Low strengths, 0.55 and 0.5, keep the ribbons fainter than the floor and horizon.
    neon(p, ribbonA, b.lineA, 1.1, 16, 0.55);
    neon(p, ribbonB, b.lineB, 1.1, 16, 0.5);

    // Floor: a perspective grid that fades towards the horizon.
    p.save();
    // The grid's lines run past the image and would also cross the sky; the clip keeps only what
    // lies below the horizon.
    p.setClipRect(QRectF(0, horizon, w, h - horizon));
    // Runs down from the horizon: transparent at the line, alpha 0.3 about 50 pixels below it
    // (0.35 of 142) and 0.5 at the bottom edge.
    QLinearGradient fade(0, horizon, 0, h);
    fade.setColorAt(0, alpha(b.lineA, 0));
    fade.setColorAt(0.35, alpha(b.lineA, 0.3));
    fade.setColorAt(1, alpha(b.lineA, 0.5));
    QPainterPath grid;
    // 49 lines fan out from points 9 pixels apart on the horizon; line i ends at vx + 159i at y =
    // 550, below the image, so the clip cuts each one at the bottom edge.
    for (int i = -24; i <= 24; ++i) {
        grid.moveTo(vx + i * 9, horizon);
        grid.lineTo(vx + i * 9 + i * 150, h + 150);
    }
    // Crossing lines at 3, 4.26, 6.05 … pixels below the horizon: each gap is 1.42 times the last,
    // so they crowd together near the horizon, and the loop ends once a line would reach the
    // bottom edge.
    for (qreal d = 3; horizon + d < h; d *= 1.42) {
        grid.moveTo(0, horizon + d);
        grid.lineTo(w, horizon + d);
    }
    // A copy of fade with fainter stops, for a 4-pixel pass drawn under the 1-pixel lines as their
    // glow.
    QLinearGradient wideFade(fade);
    wideFade.setColorAt(0, alpha(b.lineA, 0));
    wideFade.setColorAt(0.35, alpha(b.lineA, 0.08));
    wideFade.setColorAt(1, alpha(b.lineA, 0.16));
    p.setPen(QPen(QBrush(wideFade), 4));
    p.drawPath(grid);
    p.setPen(QPen(QBrush(fade), 1));
    p.drawPath(grid);
    p.restore();

    // Horizon: a band of haze with a bright line.
    QLinearGradient band(0, horizon - 26, 0, horizon + 10);
    // The band spans horizon - 26 to horizon + 10, 36 pixels; stop 0.72 falls about 25.9 pixels
    // down, so its brightest point lies on the horizon itself.
    band.setColorAt(0, alpha(b.lineA, 0));
    band.setColorAt(0.72, alpha(b.lineA, 0.22));
    band.setColorAt(1, alpha(b.lineA, 0));
    p.fillRect(QRectF(0, horizon - 26, w, 36), band);
    QPainterPath horizonLine(QPointF(0, horizon));
    horizonLine.lineTo(w, horizon);
    // Drawn after the floor so its glow lies over the far end of the grid.
    neon(p, horizonLine, b.lineA, 1.2, 8, 0.7);

    if (b.embers) {
        for (int i = 0; i < 90; ++i) {
            // The square root of a uniform value pushes embers down: y is below 200 only when
            // next() is below 0.25, so three quarters of them fall in the lower half.
            const qreal y = h * std::sqrt(rng.next());
            const QPointF at(rng.range(0, w), y);
            const qreal r = rng.range(0.5, 1.6), a = rng.range(0.35, 0.9);
            // Each ember's colour lies between lineA and a yellow, chosen by next().
            const QColor c = mix(b.lineA, QColor(0xFF, 0xD2, 0x4A), rng.next());
            softSpot(p, at, r * 5, alpha(c, a * 0.35));
            p.setPen(Qt::NoPen);
            p.setBrush(alpha(c, a));
            // Drawn 1.6 times taller than wide, over a halo five times its radius.
            p.drawEllipse(at, r, r * 1.6);
        }
    }

    // Darken the edges so panels near them still stand out.
    QRadialGradient vignette(QPointF(vx, 190), 430);
    // Clear out to half the 430 radius, 215 pixels from the centre, then darkening to alpha 150 at
    // 430; the far corners, beyond the radius, keep that 150.
    vignette.setColorAt(0.5, QColor(0, 0, 0, 0));
    vignette.setColorAt(1, QColor(0, 0, 0, 150));
    // Drawn last so it dims everything beneath, stars, embers and grid included.
    p.fillRect(img.rect(), vignette);
    return img;
}

// --------------------------------------------------------- theme previews

struct Theme {
    // A full 600x400 backdrop; preview draws only its top-left 426x356.
    QImage back;
    // number also fills the selected tab, whose text takes the panel colour.
    QColor panel, border, label, value, number;
    // When false the result number is filled flat with no glow, as in the white theme.
    bool glow = true;
};

QImage whiteBack()
{
    QImage img(600, 400, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 0, 400);
    g.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
    g.setColorAt(1, QColor(0xE9, 0xEC, 0xF1));
    p.fillRect(img.rect(), g);
    return img;
}

void panel(QPainter& p, const QRectF& r, qreal radius, const Theme& t)
{
    p.setPen(QPen(t.border, 1.6));
    p.setBrush(t.panel);
    p.drawRoundedRect(r, radius, radius);
}

// A miniature calculator window: rating field, team-size tabs, result.
QImage preview(const Theme& t)
{
    QImage img(200, 175, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    // Scales the 426x356 corner into 200x175, about 0.47 across and 0.49 down, so the preview
    // shows the part of the backdrop the main window shows.
    p.drawImage(QRectF(img.rect()), t.back, QRectF(0, 0, 426, 356));

    const QRectF field(12, 12, 176, 32);
    panel(p, field, 8, t);
    p.setPen(t.label);
    p.setFont(font(12, false));
    p.drawText(field.adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Rating"));
    p.setPen(t.value);
    p.setFont(font(17));
    p.drawText(field.adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("1850"));

    const QStringList sizes{QStringLiteral("2v2"), QStringLiteral("3v3"), QStringLiteral("5v5")};
    for (int i = 0; i < 3; ++i) {
        // Tabs 52 wide at 62-pixel steps start at 12, 74 and 136, so the last ends at 188, flush
        // with the field's right edge.
        const QRectF tab(12 + i * 62, 52, 52, 19);
        // Only the middle tab, 3v3, is drawn selected: filled with number and lettered in the
        // panel colour.
        const bool on = i == 1;
        p.setPen(QPen(on ? t.number : t.border, 1.3));
        p.setBrush(on ? t.number : t.panel);
        p.drawRoundedRect(tab, 9.5, 9.5);
        p.setPen(on ? t.panel : t.value);
        p.setFont(font(11));
        p.drawText(tab, Qt::AlignCenter, sizes[i]);
    }

    const QRectF result(12, 79, 176, 84);
    panel(p, result, 10, t);
    p.setPen(t.label);
    p.setFont(font(11, false));
    p.drawText(result.adjusted(11, 7, 0, 0), Qt::AlignTop | Qt::AlignLeft, QStringLiteral("Points"));
    // Centred 8 pixels below the result panel's centre, at (100, 129), leaving room for the Points
    // label above.
    const QPainterPath number = centredText(font(50), QStringLiteral("1118"), result.center() + QPointF(0, 8));
    if (t.glow)
        glowFill(p, number, t.number, 12);
    else
        p.fillPath(number, t.number);

    p.setPen(QPen(QColor(0, 0, 0, 90), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1-pixel frame exactly on the outermost row and column of
    // pixels instead of blurring it over two.
    p.drawRect(QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    return img;
}

// ---------------------------------------------------------------- icons

// The program icon: a neon umbrella on a dark tile. It is shown with white as
// its transparent colour, so it stands on pure white and holds none itself.
QImage homeIcon()
{
    // Drawn with transparency first; the loop below flattens it onto white.
    QImage art(57, 57, QImage::Format_ARGB32_Premultiplied);
    art.fill(Qt::transparent);
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        // A one-pixel margin keeps the border's antialiasing inside the 57x57 image.
        const QRectF tile(1, 1, 55, 55);
        QLinearGradient g(tile.topLeft(), tile.bottomRight());
        g.setColorAt(0, QColor(0x10, 0x1C, 0x44));
        g.setColorAt(1, QColor(0x03, 0x04, 0x10));
        QPainterPath tilePath;
        tilePath.addRoundedRect(tile, 12, 12);
        p.fillPath(tilePath, g);
        // The glows and strokes that follow are clipped to the rounded tile; clipping is lifted
        // again before the border.
        p.setClipPath(tilePath);
        softSpot(p, {28.5, 50}, 30, QColor(0xFF, 0x2B, 0xD6, 70));
        softSpot(p, {28.5, 22}, 24, QColor(0x00, 0xE5, 0xFF, 40));

        const QColor magenta(0xFF, 0x3B, 0xD9), cyan(0x00, 0xE5, 0xFF);
        // Two curves rise to a top at (28.5, 10), then three scallops return along y = 30, each
        // bowing up to 25.5 between points 13 apart.
        QPainterPath canopy(QPointF(9, 30));
        canopy.cubicTo(9, 16, 19, 10, 28.5, 10);
        canopy.cubicTo(38, 10, 48, 16, 48, 30);
        canopy.quadTo(41.5, 25.5, 35, 30);
        canopy.quadTo(28.5, 25.5, 22, 30);
        canopy.quadTo(15.5, 25.5, 9, 30);
        canopy.closeSubpath();
        QLinearGradient fill(0, 10, 0, 30);
        fill.setColorAt(0, QColor(0xFF, 0x3B, 0xD9, 120));
        fill.setColorAt(1, QColor(0x7A, 0x2B, 0xFF, 40));
        p.fillPath(canopy, fill);
        // Two ribs from the top down to the scallop points at x = 22 and x = 35.
        QPainterPath ribs(QPointF(28.5, 10));
        ribs.quadTo(23, 18, 22, 30);
        ribs.moveTo(28.5, 10);
        ribs.quadTo(34, 18, 35, 30);
        p.setPen(QPen(alpha(magenta, 0.6), 0.9));
        p.drawPath(ribs);
        neon(p, canopy, magenta, 1.5, 5);

        // The shaft skips y = 10 to 28, where the canopy covers it: a short tip above, then the
        // handle ending in a hook bent left to x = 21.5.
        QPainterPath shaft(QPointF(28.5, 6.5));
        shaft.lineTo(28.5, 10);
        shaft.moveTo(28.5, 28);
        shaft.lineTo(28.5, 43);
        shaft.cubicTo(28.5, 48.5, 21.5, 48.5, 21.5, 43.5);
        neon(p, shaft, cyan, 1.8, 5);

        p.setClipping(false);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x00, 0xE5, 0xFF, 150), 1));
        p.drawRoundedRect(tile.adjusted(0.5, 0.5, -0.5, -0.5), 11.5, 11.5);
    }
    // Edge pixels are either fully the icon or pure white: blended ones would
    // leave a pale fringe once white is keyed out on a dark toolbar.
    const QImage opaque = art.convertToFormat(QImage::Format_ARGB32);
    QImage out(57, 57, QImage::Format_RGB32);
    for (int y = 0; y < 57; ++y) {
        for (int x = 0; x < 57; ++x) {
            // Read from the unpremultiplied copy, so the kept colour is the pixel's real one and
            // not darkened by its own alpha.
            const QRgb px = opaque.pixel(x, y);
            const QRgb rgb = qRgb(qRed(px), qGreen(px), qBlue(px));
            // Alpha below 128 becomes white and everything else fully opaque; an opaque pixel that
            // is pure white turns offWhite so it is not keyed out with the background.
            if (qAlpha(px) < 128)
                out.setPixel(x, y, qRgb(255, 255, 255));
            else
                out.setPixel(x, y, rgb == qRgb(255, 255, 255) ? offWhite.rgb() : rgb);
        }
    }
    return out;
}

// The neutral picture: no preview; shrunk, it is also a close mark.
QImage noPreview()
{
    // Transparent outside the rounded card, so its corners take whatever lies behind it.
    QImage img(200, 175, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QRectF r(3, 3, 194, 169);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, QColor(0x33, 0x38, 0x44));
    g.setColorAt(1, QColor(0x14, 0x17, 0x1E));
    p.setPen(QPen(QColor(0x5A, 0x61, 0x70), 2.5));
    p.setBrush(g);
    p.drawRoundedRect(r, 22, 22);
    p.setPen(QPen(QColor(255, 255, 255, 28), 1.5));
    p.setBrush(Qt::NoBrush);
    // A faint second outline 3 pixels inside gives the card an inner rim.
    p.drawRoundedRect(r.adjusted(3, 3, -3, -3), 19, 19);

    const QPointF c(100, 78);
    const qreal arm = 42;
    // Arms of 42 from (100, 78) run the strokes from (58, 36) to (142, 120), clear of the label
    // starting at y = 140.
    QPainterPath cross(c + QPointF(-arm, -arm));
    cross.lineTo(c + QPointF(arm, arm));
    cross.moveTo(c + QPointF(arm, -arm));
    cross.lineTo(c + QPointF(-arm, arm));
    // A wider dark copy 3 pixels lower goes first as the cross's shadow.
    p.setPen(QPen(QColor(0, 0, 0, 110), 22, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross.translated(0, 3));
    QLinearGradient ink(0, c.y() - arm, 0, c.y() + arm);
    ink.setColorAt(0, QColor(0xF2, 0xF4, 0xF7));
    ink.setColorAt(1, QColor(0xC4, 0xC9, 0xD2));
    p.setPen(QPen(QBrush(ink), 20, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(cross);

    p.setPen(QColor(0x9C, 0xA3, 0xB0));
    p.setFont(font(17, false));
    p.drawText(QRectF(r.left(), 140, r.width(), 24), Qt::AlignCenter, QStringLiteral("Preview"));
    return img;
}

// ---------------------------------------------------------- share pictures

const QColor shareLight(0x2D, 0xD4, 0xBF), shareMid(0x0D, 0x94, 0x88), shareDark(0x11, 0x5E, 0x59);

// Our share mark: a speech bubble with an arrow leaving it. Aspect about 7:6.
void shareMark(QPainter& p, const QRectF& r, const QBrush& bubble, const QColor& arrow)
{
    // Every point is a fraction of r, so the mark scales to any rectangle; callers pass about 7:6,
    // 58.3x50 in banner and 34x29 in shareThis.
    const qreal w = r.width(), h = r.height(), x = r.left(), y = r.top();
    QPainterPath body;
    body.addRoundedRect(QRectF(x, y, w, h * 0.8), h * 0.26, h * 0.26);
    QPainterPath tail(QPointF(x + w * 0.2, y + h * 0.7));
    tail.lineTo(x + w * 0.14, y + h);
    tail.lineTo(x + w * 0.46, y + h * 0.7);
    tail.closeSubpath();
    // The tail overlaps the body between 0.7h and 0.8h; united merges the two into one outline,
    // since as two subpaths under the path's default odd-even fill that overlap would come out
    // empty.
    p.fillPath(body.united(tail).simplified(), bubble);

    QPainterPath stem(QPointF(x + w * 0.27, y + h * 0.6));
    // The stem curves from low left, (0.27w, 0.6h), up to (0.6w, 0.34h), where the head's base
    // stands.
    stem.quadTo(x + w * 0.29, y + h * 0.34, x + w * 0.6, y + h * 0.34);
    // save and restore keep the caller's pen and brush; the stem's stroke is 0.11h wide.
    p.save();
    p.setPen(QPen(arrow, h * 0.11, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(stem);
    QPainterPath head(QPointF(x + w * 0.8, y + h * 0.34));
    head.lineTo(x + w * 0.56, y + h * 0.15);
    head.lineTo(x + w * 0.56, y + h * 0.53);
    head.closeSubpath();
    // A thin round-joined pen over the filled head softens the triangle's corners.
    p.setPen(QPen(arrow, h * 0.04, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(arrow);
    p.drawPath(head);
    p.restore();
}

QLinearGradient bubbleFill(const QRectF& r)
{
    // Top to bottom across r, from shareLight to shareMid, so it fits fills of that same
    // rectangle.
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, shareLight);
    g.setColorAt(1, shareMid);
    return g;
}

// A teal header banner: the mark on the left, the words beside it.
QImage banner(QSize size, const QString& text, qreal markHeight, int textPx)
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The half-pixel inset lets the 1-pixel border land on whole pixels.
    const QRectF r = QRectF(img.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The corner radius follows the height: 16.6 for the 83-high banner, 13.2 for the 66-high one.
    const qreal radius = size.height() * 0.2;
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, QColor(0x14, 0xB8, 0xA6));
    g.setColorAt(1, QColor(0x0E, 0x5E, 0x74));
    p.fillPath(shape, g);

    QLinearGradient gloss(0, r.top(), 0, r.center().y());
    gloss.setColorAt(0, QColor(255, 255, 255, 60));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    QPainterPath upperHalf;
    upperHalf.addRect(r.left(), r.top(), r.width(), r.height() / 2);
    // Intersecting with the shape keeps the gloss inside the rounded top corners.
    p.fillPath(shape.intersected(upperHalf), gloss);
    p.setPen(QPen(QColor(0x0B, 0x4A, 0x55), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);

    // Centres the mark vertically: for height 83 and markHeight 50, pad = 16.5 and the mark is
    // 58.3 wide.
    const qreal pad = (size.height() - markHeight) / 2;
    const QRectF mark(pad, pad + markHeight * 0.02, markHeight * 7 / 6, markHeight);
    // A 30% dark copy 1.5 pixels lower is the mark's shadow; its arrow is transparent, so only the
    // bubble shows.
    p.setOpacity(0.3);
    shareMark(p, mark.translated(0, 1.5), QColor(0x06, 0x30, 0x38), Qt::transparent);
    p.setOpacity(1);
    shareMark(p, mark, QColor(0xFA, 0xFD, 0xFD), shareMid);

    // For the 295x83 banner, left = 16.5 + 58.3 + 13.2 ≈ 88, and the text gets about 190 pixels
    // before fitted shrinks it, leaving pad clear on the right.
    const qreal left = mark.right() + pad * 0.8;
    const QFont f = fitted(font(textPx), text, r.right() - pad - left);
    const QRectF textBox(left, 0, r.right() - left, size.height());
    p.setFont(f);
    p.setPen(QColor(0x06, 0x30, 0x38, 110));
    // Shadow text 1.5 pixels lower first, then the near-white words on top.
    p.drawText(textBox.translated(0, 1.5), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setPen(QColor(0xFA, 0xFD, 0xFD));
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, text);
    return img;
}

// Small invitation on the white result panel.
QImage shareThis()
{
    // Opaque white, matching the white result panel it sits on.
    QImage img(79, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // 34x29 is about 7:6, and 22.5 + 17 = 39.5 centres it across the 79-pixel width.
    const QRectF mark(22.5, 5, 34, 29);
    shareMark(p, mark, bubbleFill(mark), Qt::white);
    // Fitted to 75 of the 79 pixels, so the 13-pixel font shrinks if the text runs wider.
    p.setFont(fitted(font(13), QStringLiteral("Share this!"), 75));
    p.setPen(QColor(0x0F, 0x3D, 0x3E));
    p.drawText(QRectF(0, 37, 79, 19), Qt::AlignCenter, QStringLiteral("Share this!"));
    return img;
}

QImage postButton()
{
    QImage img(123, 39, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // 122x38 inside the 123x39 image, offset half a pixel so the 1-pixel border is sharp.
    const QRectF r(0.5, 0.5, 122, 38);
    QLinearGradient g(0, r.top(), 0, r.bottom());
    g.setColorAt(0, shareLight);
    g.setColorAt(1, shareDark);
    p.setPen(QPen(QColor(0x0B, 0x4A, 0x45), 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 10, 10);
    QLinearGradient gloss(0, r.top(), 0, r.center().y());
    gloss.setColorAt(0, QColor(255, 255, 255, 80));
    gloss.setColorAt(1, QColor(255, 255, 255, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    // The gloss covers only the upper half, 1.5 pixels inside the border.
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -r.height() / 2), 8.5, 8.5);

    const QString text = QStringLiteral("Post");
    const QFont f = font(18);
    const qreal textWidth = QFontMetricsF(f).horizontalAdvance(text), arrowWidth = 14, gap = 8;
    // Word, gap and arrow are centred as one group: with the centre at 61.5, left = 61.5 -
    // (textWidth + 22) / 2.
    const qreal left = r.center().x() - (textWidth + gap + arrowWidth) / 2;
    // The baseline sits half the cap height below the centre, so capital letters are vertically
    // centred.
    const QPainterPath word = textPath(f, text, {left, r.center().y() + QFontMetricsF(f).capHeight() / 2});
    p.fillPath(word.translated(0, 1.2), QColor(0x06, 0x30, 0x2C, 120));
    p.fillPath(word, QColor(0xFA, 0xFD, 0xFD));

    const qreal ax = left + textWidth + gap, ay = r.center().y();
    QPainterPath arrow(QPointF(ax, ay));
    // The shaft stops 2 pixels short of the tip, so its round cap stays inside the arrowhead's
    // point.
    arrow.lineTo(ax + arrowWidth - 2, ay);
    arrow.moveTo(ax + arrowWidth * 0.45, ay - 5.5);
    arrow.lineTo(ax + arrowWidth, ay);
    arrow.lineTo(ax + arrowWidth * 0.45, ay + 5.5);
    p.setBrush(Qt::NoBrush);
    // A shadow copy 1.2 pixels lower, in the same translucent dark as the word's shadow.
    p.setPen(QPen(QColor(0x06, 0x30, 0x2C, 120), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow.translated(0, 1.2));
    p.setPen(QPen(QColor(0xFA, 0xFD, 0xFD), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(arrow);
    return img;
}

} // namespace

// PNG with unfiltered rows in stored deflate blocks: larger files, but the
// program decodes them at start-up, where unfiltering and inflating cost more.
quint32 crc32(const QByteArray& data)
{
    // The 256-entry table of the reflected CRC-32 that PNG chunks carry, built once on the first
    // call by the static initialiser.
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Starts at all ones and inverts at the end; for empty data the two cancel and the result is
    // 0.
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ static_cast<quint8>(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, quint32 value)
{
    // Most significant byte first, as PNG stores integers: 0x0102 becomes 00 00 01 02.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((value >> shift) & 0xFF));
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    // The length counts only the data; the CRC after it covers the four type bytes and the data.
    appendBigEndian(out, static_cast<quint32>(data.size()));
    // type is read up to its terminating NUL, so it must be exactly the four letters of the chunk
    // type.
    const QByteArray typed = QByteArray(type) + data;
    out.append(typed);
    appendBigEndian(out, crc32(typed));
}

bool savePng(const QImage& picture, const QString& path)
{
    const bool alpha = picture.hasAlphaChannel();
    // Images with an alpha channel are written as 8-bit RGBA, the rest as 8-bit RGB; the choice
    // also sets the bytes per pixel in rowBytes.
    const QImage image = picture.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int rowBytes = image.width() * (alpha ? 4 : 3);
    QByteArray rows;
    // Each row is one filter byte plus its pixels: a 200-wide RGB image takes 601 bytes a row.
    rows.reserve((rowBytes + 1) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        rows.append('\0'); // filter type None
        // Copies rowBytes only, leaving out any padding at the end of the scan line.
        rows.append(reinterpret_cast<const char*>(image.constScanLine(y)), rowBytes);
    }
    QByteArray header;
    appendBigEndian(header, static_cast<quint32>(image.width()));
    appendBigEndian(header, static_cast<quint32>(image.height()));
    // Bit depth 8, colour type 6 (RGBA) or 2 (RGB), then compression, filter and interlace
    // methods, all 0.
    header.append(char(8)).append(char(alpha ? 6 : 2)).append(char(0)).append(char(0)).append(char(0));

    // The eight-byte PNG signature, with its length given so the array holds exactly those bytes.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    // Level 0 makes qCompress store the rows as they are, in stored deflate blocks.
    appendChunk(png, "IDAT", qCompress(rows, 0).mid(4)); // qCompress puts the length before the zlib stream
    // The empty IEND still gets a length of 0 and the CRC of its type alone.
    appendChunk(png, "IEND", {});
    QFile file(path);
    // A failed open or a short write returns false, which main reports.
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

int main(int argc, char* argv[])
{
    // Created before any font or painter work, which needs a running Qt GUI application.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepictures <output folder>\n");
        // A wrong argument count exits with 2; failing to create the folder or write a file exits
        // with 1.
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // mkpath creates the folder and any missing parents, and also succeeds when it already exists.
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "makepictures: cannot create %s\n", argv[1]);
        return 1;
    }

    // The four backdrops used by several entries are drawn once here and captured by reference in
    // the lambdas; blueBack is drawn only inside entry 175.
    const QImage dark = backdrop(neonBack), purple = backdrop(purpleBack), green = backdrop(greenBack),
                 fiery = backdrop(fieryBack);
    const QColor black(0x02, 0x02, 0x05, 235);
    // Each id maps to a drawing function, so each picture is drawn only when the loop reaches it.
    const std::pair<int, std::function<QImage()>> pictures[] = {
        {168, homeIcon},
        {170, noPreview},
        {171, [&] { return preview({purple, {0x14, 0x03, 0x1C}, {0xFF, 0x6A, 0xD5}, {0xEE, 0xB8, 0xF2}, offWhite,
                                    {0xFF, 0x5F, 0xD2}}); }},
        {172, [&] { return purple; }},
        {173, [] { return preview({whiteBack(), {0xFF, 0xFF, 0xFF}, {0x1A, 0x1A, 0x1A}, {0x55, 0x58, 0x5E},
                                   {0, 0, 0}, {0, 0, 0}, false}); }},
        {174, [&] { return preview({dark, black, offWhite, {0xBF, 0xC7, 0xD5}, offWhite, {0xFF, 0xE1, 0x00}}); }},
        {175, [] { return preview({backdrop(blueBack), {0x02, 0x08, 0x1E}, {0x4D, 0xA3, 0xFF}, {0x9C, 0xC3, 0xFF},
                                   offWhite, {0x3D, 0xE0, 0xFF}}); }},
        {176, [&] { return dark; }},
        {177, [&] { return green; }},
        {178, [&] { return fiery; }},
        {179, [&] { return preview({green, {0x02, 0x10, 0x08}, {0x5C, 0xFF, 0x9D}, {0xA7, 0xE8, 0xC0}, offWhite,
                                    {0x7C, 0xFF, 0x4F}}); }},
        {180, [&] { return preview({fiery, {0x14, 0x04, 0x02}, {0xFF, 0x7A, 0x2F}, {0xF3, 0xB7, 0x9A}, offWhite,
                                    {0xFF, 0x9A, 0x1F}}); }},
        {181, [] { return banner({295, 83}, QStringLiteral("Share your rating"), 50, 26); }},
        {182, shareThis},
        {183, [] { return banner({192, 66}, QStringLiteral("Share a result"), 38, 20); }},
        {184, postButton},
    };
    // Entries are written in order as <id>.png; the first failed write ends the run with 1, and
    // files already written stay.
    for (const auto& [id, draw] : pictures) {
        const QString path = out.filePath(QStringLiteral("%1.png").arg(id));
        if (!savePng(draw(), path)) {
            std::fprintf(stderr, "makepictures: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
