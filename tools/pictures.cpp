// pictures.cpp: tanks, button symbols, the depot, the title and the notice pictures.
#include "pictures.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "bmp_file.h"
#include "noise.h"

namespace gendata {

namespace {

// Multiplies the three channels by f, so a factor above 1 lightens and one below 1 darkens. The
// clamp matters for bright colours: red 214 at 1.22 gives 261 and is held at 255, while green 74
// becomes 90. The result is opaque, whatever alpha the input had.
QColor shade(QColor c, double f) {
    auto ch = [f](int v) { return std::clamp(int(std::lround(v * f)), 0, 255); };
    return QColor(ch(c.red()), ch(c.green()), ch(c.blue()));
}

QImage blank(int w, int h, QColor fill) {
    // A new QImage holds undefined pixels until they are written, so the fill is needed even where
    // a scene later covers the whole picture.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Small pictures are drawn four times larger and scaled down, which smooths their edges.
QImage downscaled(const QImage& big, int w, int h) {
    // The aspect ratio is ignored so that the result is exactly w by h. Smooth scaling may hand
    // back a different pixel format, hence the conversion to RGB32 afterwards.
    return big.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

// ---- Tanks -------------------------------------------------------------------------------

// The tank seen from above, facing right: 18 x 14, filled to its edges so it sits cleanly
// on any ground (tracks along both long sides, the gun reaching the front edge).
QImage tank_facing_right(QColor body) {
    constexpr int w = 18, h = 14;
    const QColor outline(28, 28, 28), track(86, 84, 78), tread(52, 50, 46);
    // The fill doubles as the outline: row 0, row 13 and column 0 are not painted again, so they
    // keep this dark colour.
    QImage img = blank(w, h, outline);
    auto px = [&](int x, int y, QColor c) { img.setPixelColor(x, y, c); };
    // With x running from 1 to 16, the darker tread marks fall on columns 3, 6, 9, 12 and 15 of
    // both tracks.
    for (int x = 1; x < w - 1; ++x)
        for (int y : {1, 2, 3, 10, 11, 12}) px(x, y, x % 3 == 0 ? tread : track);
    for (int x = 1; x <= 15; ++x)
        for (int y = 4; y <= 9; ++y) {
            // Row 4 is lit and row 9 lies in shadow, which makes the hull look rounded. The
            // factors for the two end columns multiply on top of this: the pixel at (15, 9) gets
            // 0.68 * 0.78, about 0.53.
            double f = y == 4 ? 1.22 : (y == 9 ? 0.68 : (y == 5 ? 1.08 : 1.0));
            if (x == 1) f *= 0.82;
            if (x == 15) f *= 0.78;
            px(x, y, shade(body, f));
        }
    // Turret: darker rim, lit top, a hatch.
    for (int x = 5; x <= 10; ++x)
        for (int y = 4; y <= 9; ++y) {
            // The four corner pixels keep the hull colour painted before, which rounds off the
            // turret. Inside the rim a 4 by 4 block remains, with rows 5 and 6 light and rows 7
            // and 8 darker.
            const bool corner = (x == 5 || x == 10) && (y == 4 || y == 9);
            if (corner) continue;
            const bool rim = x == 5 || x == 10 || y == 4 || y == 9;
            px(x, y, rim ? outline : shade(body, y <= 6 ? 1.18 : 0.9));
        }
    // The hatch is a single pixel inside the turret, so it must come after the turret loop, which
    // would paint over it.
    px(7, 5, shade(body, 0.5));
    // Gun: from the turret to the front edge, with a muzzle brake.
    for (int x = 11; x < w; ++x) {
        // Rows 6 and 7 are the two middle rows of the 14, so the gun stays centred when the
        // picture is turned or mirrored. It runs through column 17 and replaces the outline there.
        px(x, 6, QColor(92, 90, 84));
        px(x, 7, QColor(34, 33, 30));
    }
    // The brake crosses the gun one column before its end, and is painted after it so that its
    // colour wins on rows 6 and 7.
    for (int y = 5; y <= 8; ++y) px(16, y, QColor(40, 40, 38));
    return img;
}

// Facings 1 up, 2 right, 3 down, 4 left.
QImage tank(QColor body, int facing) {
    // One drawing serves all facings, so a change to tank_facing_right shows in the other three as
    // well. The quarter turns swap the sides and give pictures 14 wide and 18 high.
    const QImage right = tank_facing_right(body);
    switch (facing) {
        case 1:
            return right.transformed(QTransform().rotate(270));
        case 3:
            return right.transformed(QTransform().rotate(90));
        case 4:
            // Mirroring, unlike a half turn, keeps the lit hull row at the top, so left and right
            // facing tanks share the same light.
            return right.mirrored(true, false);
        // Facing 2 lands here, and so does a value outside 1 to 4, which yields the tank facing
        // right.
        default:
            return right;
    }
}

// ---- Depot -------------------------------------------------------------------------------

QImage depot() {
    // The fill stays visible as a 4 pixel frame around the 72 by 72 floor, which shrinks to a
    // border of one pixel in the finished 20 by 20 picture.
    QImage big = blank(80, 80, QColor(60, 56, 44));
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 168, 140));
    p.drawRect(4, 4, 72, 72);
    p.setBrush(QColor(150, 142, 116));
    // The joints between the floor boards start at y 20, 38, 56 and 74. The last one ends at 76,
    // exactly on the lower edge of the floor.
    for (int k = 0; k < 4; ++k) p.drawRect(4, 4 + 18 * k + 16, 72, 2);
    // The helper sets its own pens and brush, so crates can be drawn in any order. It leaves them
    // changed, and whatever is drawn next has to choose its own.
    auto crate = [&](QRectF r) {
        p.setPen(QPen(QColor(70, 44, 20), 3));
        p.setBrush(QColor(178, 124, 62));
        p.drawRect(r);
        p.setPen(QPen(QColor(110, 72, 34), 3));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    };
    crate(QRectF(9, 9, 30, 30));
    crate(QRectF(42, 44, 28, 26));
    auto drum = [&](QPointF c) {
        // The gradient's centre sits 4 pixels up and left of the drum's, giving an off-centre
        // highlight. The far rim lies almost 18 pixels from it, beyond the radius of 14, and there
        // the darker end colour simply continues.
        QRadialGradient g(c - QPointF(4, 4), 14);
        g.setColorAt(0, QColor(120, 170, 90));
        g.setColorAt(1, QColor(40, 80, 32));
        p.setPen(QPen(QColor(24, 40, 20), 2.5));
        p.setBrush(g);
        p.drawEllipse(c, 12, 12);
        // The inner ring is drawn without a brush, otherwise it would fill the middle again and
        // lose its plain outline.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, 5, 5);
    };
    drum(QPointF(57, 22));
    drum(QPointF(22, 58));
    // Painting has to end before the image is read for scaling.
    p.end();
    return downscaled(big, 20, 20);
}

// ---- Command bar symbols -------------------------------------------------------------------

// Symbols are drawn dark on white at four times their size; they are ANDed with light grey.
void symbol_canvas(QPainter& p, QImage& big) {
    // The image is assigned before the painter begins on it, because the painter stays bound to
    // this very object. The caller owns both and must keep them alive until finish_symbol. The
    // side of 136 is 4 * 34, matching the size used there.
    big = blank(136, 136, Qt::white);
    p.begin(&big);
    p.setRenderHint(QPainter::Antialiasing);
}

// Counterpart of symbol_canvas: it ends the painter before reading the image, so nothing more can
// be drawn with p afterwards unless it is begun again.
QImage finish_symbol(QPainter& p, QImage& big) {
    p.end();
    return downscaled(big, 34, 34);
}

QImage symbol_fire() {
    QImage big;
    QPainter p;
    symbol_canvas(p, big);
    // A burst: a jagged star with a dark core.
    QPainterPath star;
    const QPointF c(68, 68);
    for (int k = 0; k < 24; ++k) {
        // The 24 points lie 15 degrees apart. Even ones are tips at radius 62, odd ones are
        // notches whose radius cycles through 30, 38 and 46, which makes the star ragged. With
        // half the pen width the tips reach 64.5 from the centre, inside the 68 available.
        const double a = k * 3.14159265358979 / 12;
        const double r = k % 2 == 0 ? 62 : 30 + 8 * ((k / 2) % 3);
        const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
        // The first point must open the path, since a lineTo on an empty path would start at the
        // origin and add a stray edge.
        k == 0 ? star.moveTo(pt) : star.lineTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 150, 40));
    p.drawPath(star);
    p.setBrush(QColor(200, 0, 0));
    p.drawEllipse(c, 22, 22);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, 9, 9);
    return finish_symbol(p, big);
}

// The direction pad, drawn pixel by pixel so the arrows lie exactly over the click fields.
QImage symbol_direction_pad() {
    // This picture is made at its final size of 33 by 32 without a painter, so there is no
    // smoothing and a pixel is either set or not.
    QImage img = blank(33, 32, Qt::white);
    const QColor ink(0, 0, 0);
    // The arrow grows by one pixel to both sides per row: row 1 is the single pixel x = 16, row 7
    // covers x 10 to 22. The other three arrows use the same rule from their own tips at y = 30, x
    // = 31 and x = 1.
    for (int y = 1; y <= 7; ++y)  // up
        for (int x = 16 - (y - 1); x <= 16 + (y - 1); ++x) img.setPixelColor(x, y, ink);
    for (int y = 24; y <= 30; ++y)  // down
        for (int x = 16 - (30 - y); x <= 16 + (30 - y); ++x) img.setPixelColor(x, y, ink);
    for (int x = 25; x <= 31; ++x)  // right
        for (int y = 16 - (31 - x); y <= 16 + (31 - x); ++y) img.setPixelColor(x, y, ink);
    for (int x = 1; x <= 7; ++x)  // left
        for (int y = 16 - (x - 1); y <= 16 + (x - 1); ++y) img.setPixelColor(x, y, ink);
    for (int y = 11; y <= 20; ++y)  // centre: a ring that brings the tank into view
        for (int x = 11; x <= 21; ++x) {
            // The centre is (16, 15.5), the middle of 33 columns and 32 rows. Pixel (16, 11) is
            // 4.5 away and belongs to the ring, (16, 13) is 2.5 away and gets the red core, and
            // (11, 16) at about 5.02 stays white.
            const double d = std::hypot(x - 16.0, y - 15.5);
            if (d <= 4.6 && d >= 2.6)
                img.setPixelColor(x, y, ink);
            else if (d < 2.6)
                img.setPixelColor(x, y, QColor(128, 0, 0));
        }
    return img;
}

QImage symbol_order() {
    QImage big;
    QPainter p;
    symbol_canvas(p, big);
    // A supply lorry.
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(150, 110, 60));
    p.drawRect(QRectF(8, 34, 74, 56));
    // This line and the next cross in the middle of the load, at (45, 62), and divide it into four
    // equal boxes.
    p.drawLine(QPointF(8, 62), QPointF(82, 62));
    p.drawLine(QPointF(45, 34), QPointF(45, 90));
    p.setBrush(QColor(90, 120, 60));
    QPainterPath cab;
    cab.moveTo(86, 90);
    cab.lineTo(86, 48);
    cab.lineTo(110, 48);
    cab.lineTo(126, 70);
    cab.lineTo(126, 90);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(93, 55, 14, 13));
    p.setBrush(QColor(40, 40, 40));
    // The wheels come after the body and the cab so that they cover the lower edges. The hubs
    // follow in a second pass with the same three x positions, which must be kept in step.
    for (double x : {30.0, 64.0, 108.0}) p.drawEllipse(QPointF(x, 100), 13, 13);
    p.setBrush(Qt::white);
    for (double x : {30.0, 64.0, 108.0}) p.drawEllipse(QPointF(x, 100), 4, 4);
    return finish_symbol(p, big);
}

QImage symbol_status() {
    QImage big;
    QPainter p;
    symbol_canvas(p, big);
    // A gauge with its needle, and a spanner for repairs.
    p.setPen(QPen(Qt::black, 6));
    p.setBrush(QColor(230, 230, 230));
    p.drawEllipse(QPointF(62, 62), 52, 52);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap));
    for (int k = 0; k <= 6; ++k) {
        // The y axis points down, so growing angles run clockwise. The ticks go from 150 degrees
        // at the lower left over 270 at the top, reached at k = 3, to 390 at the lower right,
        // leaving the bottom of the dial open.
        const double a = (150 + k * 40) * 3.14159265358979 / 180;
        p.drawLine(QPointF(62 + 38 * std::cos(a), 62 + 38 * std::sin(a)),
                   QPointF(62 + 48 * std::cos(a), 62 + 48 * std::sin(a)));
    }
    p.setPen(QPen(QColor(200, 0, 0), 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(62, 62), QPointF(92, 36));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(62, 62), 8, 8);
    p.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(128, 128, 128));
    QPainterPath spanner;
    // The spanner is built around its own origin, with the head centred there and the shaft
    // pointing down. The translation and rotation below then place it as one piece.
    spanner.addRoundedRect(QRectF(-6, 0, 12, 44), 4, 4);
    spanner.addEllipse(QPointF(0, 0), 13, 13);
    p.save();
    p.translate(100, 104);
    // The turn applies in the already moved coordinates, so the spanner pivots about its head at
    // (100, 104), and the shaft swings towards the lower right corner.
    p.rotate(-45);
    // The shaft and the head overlap. Merging them gives one outline; unmerged, the default
    // odd-even fill would leave the overlap empty and the inner edges would be stroked too.
    p.drawPath(spanner.simplified());
    p.setBrush(Qt::white);
    // A white box over the top of the head opens the jaw. It has to be drawn before restore, while
    // the rotated coordinates still apply.
    p.drawRect(QRectF(-5, -15, 10, 14));
    p.restore();
    return finish_symbol(p, big);
}

QImage symbol_high_scores() {
    QImage big;
    QPainter p;
    symbol_canvas(p, big);
    // A trophy on a plinth.
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree and run anticlockwise from the right. Starting at
    // 90 and sweeping 180 gives the left half of the ellipse; the next line starts at -90 for the
    // right half. The cup, drawn later, hides the inner ends.
    p.drawArc(QRectF(12, 22, 36, 40), 90 * 16, 180 * 16);
    p.drawArc(QRectF(88, 22, 36, 40), -90 * 16, 180 * 16);
    p.setBrush(QColor(255, 200, 40));
    QPainterPath cup;
    // The outline is symmetrical about x = 68: 28 pairs with 108 and 46 with 90. A change on one
    // side needs its mirror image on the other.
    cup.moveTo(28, 14);
    cup.lineTo(108, 14);
    cup.cubicTo(108, 70, 90, 82, 68, 84);
    cup.cubicTo(46, 82, 28, 70, 28, 14);
    p.drawPath(cup);
    p.drawRect(QRectF(60, 84, 16, 18));
    p.setBrush(QColor(64, 64, 64));
    p.drawRect(QRectF(38, 102, 60, 22));
    p.setPen(QPen(Qt::white, 4));
    p.drawLine(QPointF(50, 113), QPointF(86, 113));
    return finish_symbol(p, big);
}

QImage symbol_overview() {
    QImage big;
    QPainter p;
    symbol_canvas(p, big);
    // A folded map with a lake and a route.
    QPolygonF sheet;
    // The top edge alternates between y 12 and 24, and the bottom edge repeats it 100 lower, so
    // the folds at x 48 and 88 are vertical lines of equal length.
    sheet << QPointF(8, 24) << QPointF(48, 12) << QPointF(88, 24) << QPointF(128, 12)
          << QPointF(128, 112) << QPointF(88, 124) << QPointF(48, 112) << QPointF(8, 124);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(150, 200, 110));
    p.drawPolygon(sheet);
    p.setBrush(QColor(60, 110, 210));
    p.setPen(QPen(Qt::black, 3));
    p.drawEllipse(QRectF(20, 70, 30, 22));
    p.setPen(QPen(QColor(200, 0, 0), 5, Qt::DashLine, Qt::RoundCap));
    p.drawLine(QPointF(60, 96), QPointF(106, 40));
    p.setPen(QPen(Qt::black, 4));
    // The folds are drawn after the lake and the route, so that they run across both as creases in
    // the paper would.
    p.drawLine(QPointF(48, 12), QPointF(48, 112));
    p.drawLine(QPointF(88, 24), QPointF(88, 124));
    p.setBrush(Qt::black);
    p.setPen(Qt::NoPen);
    QPolygonF peak;
    peak << QPointF(92, 60) << QPointF(106, 34) << QPointF(120, 60);
    p.drawPolygon(peak);
    return finish_symbol(p, big);
}

QImage symbol_end_of_turn() {
    QImage big;
    QPainter p;
    symbol_canvas(p, big);
    // A chequered flag on its pole.
    p.setPen(QPen(Qt::black, 7, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 14), QPointF(22, 128));
    QPainterPath flag;
    // The lower edge is the upper one moved down by 58 and traversed backwards, control points
    // included: (84, 34) becomes (84, 92) and (60, 2) becomes (60, 60). Both edges therefore wave
    // in parallel.
    flag.moveTo(26, 16);
    flag.cubicTo(60, 2, 84, 34, 122, 18);
    flag.lineTo(122, 76);
    flag.cubicTo(84, 92, 60, 60, 26, 74);
    flag.closeSubpath();
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::white);
    p.drawPath(flag);
    p.save();
    // The chequers form a plain 96 by 96 grid from x 26 to 122, larger than the cloth in height.
    // The clip trims them to the waving shape, and the restore below removes it again.
    p.setClipPath(flag);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            if ((r + c) % 2 == 0) p.drawRect(QRectF(26 + c * 16, 2 + r * 16 + c * 0.0, 16, 16));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 4));
    // The black squares have covered the inner half of the first outline, so it is drawn once
    // more, now without the clip.
    p.drawPath(flag);
    return finish_symbol(p, big);
}

QImage symbol_options() {
    QImage big;
    QPainter p;
    symbol_canvas(p, big);
    // A cog wheel.
    QPainterPath gear;
    const QPointF c(68, 68);
    const int teeth = 8;
    for (int k = 0; k < teeth * 4; ++k) {
        // The 32 points are 11.25 degrees apart and shifted back by half a step. Points 0 and 1
        // then lie at -5.625 and +5.625 degrees, so the first tooth is centred on the horizontal.
        const double a = (k - 0.5) * 2 * 3.14159265358979 / (teeth * 4);
        // Of four consecutive points two lie on the outer radius and two on the inner one, which
        // gives a tooth and the gap after it.
        const double r = (k % 4 == 0 || k % 4 == 1) ? 62 : 46;
        const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
        k == 0 ? gear.moveTo(pt) : gear.lineTo(pt);
    }
    gear.closeSubpath();
    QPainterPath hole;
    hole.addEllipse(c, 18, 18);
    p.setPen(QPen(Qt::black, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(128, 128, 128));
    // Subtracting the circle makes a true hole: the white canvas shows through, and the pen
    // outlines its rim as well.
    p.drawPath(gear.subtracted(hole));
    return finish_symbol(p, big);
}

// ---- Scenes for the title and the notices ------------------------------------------------

// A tank seen from the side with its gun raised by `elevation` degrees; it faces right, or
// left when `size` is negative.
void side_tank(QPainter& p, QPointF base, double size, QColor body, double elevation) {
    p.save();
    p.translate(base);
    // The tank is laid out in units where size 100 means one pixel per unit, with y = 0 at the
    // foot of the tracks and negative y upwards. A negative size flips x alone, so the tank still
    // stands upright. Pen widths scale along with the shape.
    p.scale(size / 100, std::abs(size) / 100);
    p.setPen(QPen(QColor(20, 20, 20), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Gun first, so the turret covers its root.
    p.save();
    p.translate(58, -50);
    // With y pointing down, a negative angle raises the barrel. The mirroring is applied outside
    // this rotation, so the same sign also works for a tank facing left.
    p.rotate(-elevation);
    p.setBrush(QColor(70, 70, 64));
    p.drawRect(QRectF(0, -4, 62, 8));
    p.drawRect(QRectF(56, -6, 12, 12));
    p.restore();
    // Turret and hull share one gradient measured from the turret roof to the ground, so the
    // shading continues from one to the other without a jump.
    QLinearGradient g(0, -60, 0, 0);
    g.setColorAt(0, shade(body, 1.25));
    g.setColorAt(1, shade(body, 0.7));
    p.setBrush(g);
    QPainterPath turret;
    turret.moveTo(24, -38);
    turret.lineTo(32, -60);
    turret.lineTo(66, -60);
    turret.lineTo(76, -38);
    turret.closeSubpath();
    p.drawPath(turret);
    QPainterPath hull;
    hull.moveTo(-6, -38);
    hull.lineTo(102, -38);
    hull.lineTo(112, -24);
    hull.lineTo(-12, -24);
    hull.closeSubpath();
    p.drawPath(hull);
    p.setBrush(QColor(60, 58, 52));
    // The track starts 2 units above the hull's lower edge and is drawn after it, which hides the
    // seam.
    p.drawRoundedRect(QRectF(-10, -26, 120, 26), 13, 13);
    p.setBrush(QColor(130, 126, 116));
    // Six wheels spaced 18.4 apart have their centres from 4 to 96, which keeps them within the
    // track.
    for (int k = 0; k < 6; ++k) p.drawEllipse(QPointF(4 + k * 18.4, -13), 8, 8);
    p.restore();
}

void sky(QPainter& p, QRectF r, QColor top, QColor bottom) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A range of hills across the picture from a noise profile.
void hills(QPainter& p, double w, double y0, double amplitude, double scale_x, uint32_t seed,
           QColor color, double bottom) {
    QPainterPath path;
    path.moveTo(0, bottom);
    // The noise is mapped from -1..1 to 0..1, so the ridge stays between y0 - amplitude and y0; y0
    // = 150 with amplitude 30 gives 120 to 150. A larger scale_x stretches the hills sideways. The
    // same seed gives the same ridge again.
    for (int x = 0; x <= int(w); x += 2)
        path.lineTo(x, y0 - amplitude * (0.5 + 0.5 * fractal_noise(x / scale_x, 0.5, 3, seed)));
    // Running down to the bottom on both sides turns the ridge line into a closed area that hides
    // whatever was painted behind it.
    path.lineTo(w, bottom);
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(path);
}

void mountain(QPainter& p, QPointF top, double half_width, double height, QColor rock, bool snow) {
    QPainterPath m;
    m.moveTo(top.x() - half_width, top.y() + height);
    // The shoulders use one fraction for both width and height, so they lie on straight slopes
    // from summit to foot. The snow cap relies on this to stay within the rock.
    m.lineTo(top.x() - half_width * 0.35, top.y() + height * 0.35);
    m.lineTo(top);
    m.lineTo(top.x() + half_width * 0.3, top.y() + height * 0.3);
    m.lineTo(top.x() + half_width, top.y() + height);
    m.closeSubpath();
    // The gradient runs sideways across the full width, so the left flank is light and the right
    // one in shadow.
    QLinearGradient g(top.x() - half_width, 0, top.x() + half_width, 0);
    g.setColorAt(0, shade(rock, 1.2));
    g.setColorAt(0.5, rock);
    g.setColorAt(1, shade(rock, 0.7));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(m);
    if (snow) {
        QPainterPath cap;
        cap.moveTo(top);
        cap.lineTo(top.x() + half_width * 0.2, top.y() + height * 0.2);
        // The lower edge of the snow zigzags between 20 and 26 percent of the height, and its
        // outer corners stay on or just inside the slopes.
        cap.lineTo(top.x() + half_width * 0.05, top.y() + height * 0.26);
        cap.lineTo(top.x() - half_width * 0.1, top.y() + height * 0.2);
        cap.lineTo(top.x() - half_width * 0.24, top.y() + height * 0.25);
        cap.closeSubpath();
        p.setBrush(QColor(248, 248, 252));
        p.drawPath(cap);
    }
}

void flag(QPainter& p, QPointF foot, double size, QColor color) {
    // size is the height of the pole. The pen follows it but not below 1.5: a flag of 32 gets
    // about 2.3, one of 20 would get 1.43 and is raised to 1.5.
    p.setPen(QPen(QColor(40, 30, 20), std::max(1.5, size / 14)));
    p.drawLine(foot, foot - QPointF(0, size));
    QPainterPath f;
    f.moveTo(foot - QPointF(0, size));
    // The cloth hangs from the top of the pole down to 0.58 of its height and reaches 0.7 of the
    // size to the right, all relative to foot, so it scales with the pole.
    f.cubicTo(foot + QPointF(size * 0.3, -size * 1.05), foot + QPointF(size * 0.45, -size * 0.8),
              foot + QPointF(size * 0.7, -size * 0.88));
    f.lineTo(foot + QPointF(size * 0.7, -size * 0.5));
    f.cubicTo(foot + QPointF(size * 0.45, -size * 0.42), foot + QPointF(size * 0.3, -size * 0.67),
              foot - QPointF(0, size * 0.58));
    f.closeSubpath();
    p.setPen(QPen(shade(color, 0.5), 1));
    p.setBrush(color);
    p.drawPath(f);
}

void smoke(QPainter& p, QPointF at, double size, uint32_t seed) {
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 9; ++k) {
        const double t = k / 8.0;
        // The puffs climb 1.6 times the size. The hash fraction less 0.3 puts the sideways shift
        // between -0.18 and 0.42 of the size, so the plume leans mostly to the right, and
        // identically for the same seed.
        const QPointF c = at + QPointF((hash_unit(k, 1, seed) - 0.3) * size * 0.6, -t * size * 1.6);
        // From the first puff to the last, grey rises from 70 to 130 while the width more than
        // doubles, so the smoke thins out as it climbs.
        const int grey = 70 + int(60 * t);
        p.setBrush(QColor(grey, grey, grey, 210));
        p.drawEllipse(c, size * (0.3 + 0.35 * t), size * (0.25 + 0.3 * t));
    }
}

void fire(QPainter& p, QPointF at, double size) {
    p.setPen(Qt::NoPen);
    for (int k = 0; k < 3; ++k) {
        // The three flames have scales 1, 0.7 and 0.4 and share the same foot. The largest is
        // drawn first, otherwise it would hide the brighter ones inside it.
        const double s = size * (1 - 0.3 * k);
        QPainterPath f;
        f.moveTo(at + QPointF(-s * 0.5, 0));
        f.cubicTo(at + QPointF(-s * 0.6, -s * 0.6), at + QPointF(-s * 0.1, -s * 0.7),
                  at + QPointF(0, -s * 1.3));
        f.cubicTo(at + QPointF(s * 0.2, -s * 0.7), at + QPointF(s * 0.6, -s * 0.6),
                  at + QPointF(s * 0.5, 0));
        f.closeSubpath();
        p.setBrush(k == 0 ? QColor(220, 60, 20)
                          : (k == 1 ? QColor(250, 150, 30) : QColor(255, 230, 120)));
        p.drawPath(f);
    }
}

// A notice: a pale band on top for its black caption, the scene below it.
QImage notice_canvas(QPainter& p, QImage& img, QColor ground) {
    // As with symbol_canvas, the image is set before the painter begins. The painter stays active
    // on return, so the scene can go on drawing and must call p.end() before it hands the image
    // back.
    img = blank(300, 200, Qt::white);
    p.begin(&img);
    p.setRenderHint(QPainter::Antialiasing);
    sky(p, QRectF(0, 0, 300, 200), QColor(246, 248, 252), QColor(196, 218, 240));
    // The farther ridge is lighter and lies between y 120 and 150, the nearer one between 157 and
    // 175. Different seeds keep their shapes apart, while fixed seeds give the notices the same
    // skyline.
    hills(p, 300, 150, 30, 70, 61, shade(ground, 1.15), 200);
    hills(p, 300, 175, 18, 50, 62, ground, 200);
    return img;
}

void stripe(QPainter& p) {
    p.setPen(QPen(QColor(120, 130, 150), 1));
    // At y 41.5 a pen of width 1 covers exactly one pixel row, so the line stays sharp despite
    // antialiasing. The scenes keep their highest shapes, such as the parachute at 48, below it.
    p.drawLine(QPointF(8, 41.5), QPointF(292, 41.5));
}

QImage alert_supplies() {
    QImage img;
    QPainter p;
    notice_canvas(p, img, QColor(96, 140, 70));
    stripe(p);
    // A lorry with crates drives in; a crate floats down under its parachute.
    p.setPen(QPen(QColor(20, 20, 20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(100, 116, 64));
    p.drawRect(QRectF(60, 122, 120, 44));
    QPainterPath cab;
    cab.moveTo(184, 166);
    cab.lineTo(184, 128);
    cab.lineTo(222, 128);
    cab.lineTo(240, 150);
    cab.lineTo(240, 166);
    cab.closeSubpath();
    p.drawPath(cab);
    p.setBrush(QColor(190, 220, 240));
    p.drawRect(QRectF(196, 134, 24, 16));
    for (int k = 0; k < 3; ++k) {
        // The crates start at x 66, 103 and 140 and end at y 122, the top of the lorry's bed, so
        // they stand on it.
        const QRectF r(66 + k * 37, 96, 34, 26);
        p.setBrush(QColor(180, 126, 64));
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    }
    p.setBrush(QColor(36, 36, 36));
    for (double x : {84.0, 150.0, 220.0}) p.drawEllipse(QPointF(x, 170), 12, 12);
    p.setBrush(QColor(160, 160, 160));
    for (double x : {84.0, 150.0, 220.0}) p.drawEllipse(QPointF(x, 170), 4, 4);
    // The parachute.
    p.setBrush(QColor(236, 236, 226));
    // The sweep from 0 to 180 degrees keeps the upper half of the ellipse and closes it with a
    // straight edge at y 68, where the two outer cords begin.
    p.drawChord(QRectF(226, 48, 56, 40), 0, 180 * 16);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(226, 68), QPointF(248, 96));
    p.drawLine(QPointF(282, 68), QPointF(260, 96));
    p.drawLine(QPointF(254, 48), QPointF(254, 96));
    p.setPen(QPen(QColor(20, 20, 20), 2));
    p.setBrush(QColor(180, 126, 64));
    p.drawRect(QRectF(244, 96, 20, 16));
    p.end();
    return img;
}

QImage alert_damage() {
    QImage img;
    QPainter p;
    notice_canvas(p, img, QColor(120, 126, 74));
    stripe(p);
    // At size 120 this base puts the hull between about y 122 and 139. The scorch marks and the
    // fire below use picture coordinates chosen for that, so moving the tank means moving them
    // too.
    side_tank(p, QPointF(92, 168), 120, QColor(120, 120, 96), 8);
    // Scorch marks, fire and smoke.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 26, 20, 180));
    p.drawEllipse(QPointF(150, 132), 16, 8);
    p.drawEllipse(QPointF(118, 140), 9, 5);
    fire(p, QPointF(150, 130), 26);
    smoke(p, QPointF(150, 104), 26, 71);
    p.setPen(QPen(QColor(40, 30, 20), 2));
    p.drawLine(QPointF(196, 100), QPointF(214, 88));
    p.drawLine(QPointF(200, 112), QPointF(222, 110));
    p.drawLine(QPointF(84, 104), QPointF(66, 92));
    p.end();
    return img;
}

QImage alert_wage() {
    QImage img;
    QPainter p;
    notice_canvas(p, img, QColor(96, 140, 70));
    stripe(p);
    // Banknotes and stacks of coins, with a rising arrow.
    p.setPen(QPen(QColor(30, 60, 30), 2));
    for (int k = 0; k < 3; ++k) {
        p.setBrush(QColor(150, 196, 150));
        // Each further note lies 8 to the right and 10 higher. The last one is centred on (101,
        // 124), which is where the circle is drawn.
        p.drawRoundedRect(QRectF(30 + k * 8, 118 - k * 10, 110, 52), 4, 4);
    }
    p.setBrush(QColor(120, 170, 120));
    p.drawEllipse(QPointF(101, 124), 16, 16);
    // Text needs a running QGuiApplication. If this family is not installed, Qt substitutes
    // another, so the lettering can differ between machines; the pixel size keeps its height
    // independent of the screen resolution.
    QFont font("Liberation Serif");
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(20, 60, 20));
    p.drawText(QRectF(48, 104, 40, 36), Qt::AlignCenter, "DM");
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 6 - 2 * s; ++k) {
            // The stacks hold 6 and 4 coins and are drawn from the bottom up. A coin is 14 high
            // but the step is 9, so it overlaps the one below by 5 and leaves its front edge
            // visible.
            const QRectF coin(182 + s * 48, 160 - k * 9, 40, 14);
            p.setPen(QPen(QColor(110, 80, 10), 1.5));
            p.setBrush(QColor(236, 196, 60));
            p.drawEllipse(coin);
        }
    p.setPen(QPen(QColor(20, 120, 30), 8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(160, 150), QPointF(262, 64));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 120, 30));
    QPolygonF head;
    head << QPointF(276, 52) << QPointF(246, 58) << QPointF(268, 82);
    p.drawPolygon(head);
    p.end();
    return img;
}

QImage alert_summit() {
    QImage img;
    QPainter p;
    notice_canvas(p, img, QColor(104, 140, 74));
    stripe(p);
    // The foot lies at 84 + 116 = 200 and spans x 0 to 300, filling the picture's width and
    // covering much of the canvas hills. The extra ridge that follows restores a foreground for
    // the tank.
    mountain(p, QPointF(150, 84), 150, 116, QColor(130, 110, 92), true);
    hills(p, 300, 184, 12, 60, 63, QColor(90, 130, 64), 200);
    flag(p, QPointF(150, 86), 32, QColor(210, 30, 30));
    side_tank(p, QPointF(40, 190), 60, QColor(200, 70, 30), 20);
    p.end();
    return img;
}

QImage alert_victory() {
    QImage img;
    QPainter p;
    notice_canvas(p, img, QColor(96, 140, 70));
    stripe(p);
    // Fireworks over a golden cup.
    const QPointF bursts[] = {{60, 80}, {240, 74}, {200, 120}};
    const QColor colors[] = {QColor(230, 40, 40), QColor(40, 90, 230), QColor(240, 170, 20)};
    for (int b = 0; b < 3; ++b)
        for (int k = 0; k < 14; ++k) {
            const double a = k * 2 * 3.14159265358979 / 14;
            p.setPen(QPen(colors[b], 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(bursts[b] + QPointF(8 * std::cos(a), 8 * std::sin(a)),
                       bursts[b] + QPointF(26 * std::cos(a), 26 * std::sin(a)));
        }
    p.setPen(QPen(QColor(110, 70, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The gradient spans the cup's width in picture coordinates, so the narrow stem takes its tone
    // from the middle of the same sheen.
    QLinearGradient gold(110, 0, 190, 0);
    gold.setColorAt(0, QColor(255, 236, 140));
    gold.setColorAt(0.5, QColor(236, 180, 40));
    gold.setColorAt(1, QColor(170, 110, 10));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(96, 62, 30, 40), 90 * 16, 180 * 16);
    p.drawArc(QRectF(174, 62, 30, 40), -90 * 16, 180 * 16);
    p.setBrush(gold);
    QPainterPath cup;
    cup.moveTo(110, 56);
    cup.lineTo(190, 56);
    cup.cubicTo(190, 110, 172, 126, 150, 128);
    cup.cubicTo(128, 126, 110, 110, 110, 56);
    p.drawPath(cup);
    p.drawRect(QRectF(143, 128, 14, 22));
    p.setBrush(QColor(90, 60, 30));
    p.drawRect(QRectF(118, 150, 64, 24));
    p.setPen(QPen(QColor(240, 210, 120), 2));
    p.drawLine(QPointF(130, 162), QPointF(170, 162));
    p.end();
    return img;
}

QImage alert_depot() {
    QImage img;
    QPainter p;
    notice_canvas(p, img, QColor(120, 132, 80));
    stripe(p);
    // A tent, crates and fuel drums.
    p.setPen(QPen(QColor(30, 30, 20), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath tent;
    tent.moveTo(30, 170);
    tent.lineTo(92, 66);
    tent.lineTo(154, 170);
    tent.closeSubpath();
    p.setBrush(QColor(112, 124, 70));
    p.drawPath(tent);
    QPainterPath door;
    door.moveTo(76, 170);
    door.lineTo(92, 120);
    door.lineTo(108, 170);
    door.closeSubpath();
    p.setBrush(QColor(40, 44, 26));
    p.drawPath(door);
    for (int k = 0; k < 3; ++k) {
        // The first two crates stand side by side at x 164 and 202. For k = 2 the offset is 19 and
        // the height 30, which places the third at (183, 108), centred on top of them.
        const QRectF r(164 + (k % 2) * 38 + (k / 2) * 19, 138 - (k / 2) * 30, 36, 30);
        p.setBrush(QColor(180, 126, 64));
        p.drawRect(r);
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomLeft());
    }
    for (int k = 0; k < 2; ++k) {
        const double x = 250 + k * 24;
        // The gradient uses picture coordinates, so it is rebuilt around the middle of each drum;
        // a shared one would shade only one of them properly.
        QLinearGradient g(x - 10, 0, x + 10, 0);
        g.setColorAt(0, QColor(90, 140, 70));
        g.setColorAt(1, QColor(40, 70, 30));
        p.setBrush(g);
        p.drawRect(QRectF(x - 10, 134, 20, 36));
        p.drawLine(QPointF(x - 10, 146), QPointF(x + 10, 146));
        p.drawLine(QPointF(x - 10, 158), QPointF(x + 10, 158));
    }
    p.end();
    return img;
}

// The title: an evening sky over the summits, a tank firing from the ridge in front.
QImage title() {
    QImage img = blank(565, 475, Qt::black);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    sky(p, QRectF(0, 0, 565, 475), QColor(36, 52, 104), QColor(246, 176, 110));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 226, 160));
    // The sun comes before the mountains so that the western one can cover part of it.
    p.drawEllipse(QPointF(120, 250), 34, 34);
    mountain(p, QPointF(300, 178), 190, 180, QColor(112, 92, 104), true);
    mountain(p, QPointF(450, 200), 150, 160, QColor(96, 82, 98), true);
    mountain(p, QPointF(150, 210), 140, 145, QColor(104, 90, 106), true);
    // The flags wait until all three mountains are done, since the ranges overlap. Their feet lie
    // 2 pixels below the summits, so the poles stand in the snow.
    flag(p, QPointF(300, 180), 26, QColor(210, 30, 30));
    flag(p, QPointF(450, 202), 22, QColor(240, 210, 40));
    flag(p, QPointF(150, 212), 20, QColor(40, 90, 220));
    // The mountains end between y 355 and 360, and this ridge is never lower than 330, so it hides
    // their feet. The following ridges are nearer and darker, and have to come in this order.
    hills(p, 565, 330, 40, 120, 81, QColor(70, 86, 60), 475);
    hills(p, 565, 380, 36, 90, 82, QColor(48, 66, 42), 475);
    hills(p, 565, 440, 30, 70, 83, QColor(30, 44, 28), 475);

    // A tank on the near ridge fires across the valley at the western slope.
    p.setPen(QPen(QColor(255, 250, 220), 2.2, Qt::DotLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    QPainterPath arc;
    arc.moveTo(404, 326);
    // The control point pulls the curve without lying on it: halfway along, the path is at about
    // (298, 209), well below y 120.
    arc.quadTo(300, 120, 190, 270);
    p.drawPath(arc);
    fire(p, QPointF(190, 276), 22);
    smoke(p, QPointF(190, 254), 14, 91);
    // The muzzle ends up at about (410, 332). The start of the shot at (404, 326) and the flash
    // centred on (402, 326) depend on this position, size and elevation.
    side_tank(p, QPointF(522, 424), -100, QColor(200, 70, 30), 38);
    QRadialGradient flash(QPointF(402, 326), 16);
    flash.setColorAt(0, QColor(255, 250, 210));
    flash.setColorAt(0.5, QColor(255, 200, 80, 200));
    // The last colour is fully transparent at the circle's radius, so the flash fades out without
    // a visible edge.
    flash.setColorAt(1, QColor(255, 160, 40, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(flash);
    p.drawEllipse(QPointF(402, 326), 16, 16);

    // The name, in gold with a dark edge.
    QFont font("Liberation Serif");
    font.setPixelSize(80);
    font.setBold(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    QPainterPath word;
    // The letters become a path, so they can be outlined and filled with a gradient. They are
    // first placed at the origin and measured, because their extent depends on the font, then
    // moved so that the centre lies at x 282.5, half of 565.
    word.addText(0, 0, font, "BRONTAL");
    const QRectF box = word.boundingRect();
    word.translate(282.5 - box.center().x(), 62 - box.center().y());
    QLinearGradient gold(0, 40, 0, 120);
    gold.setColorAt(0, QColor(255, 244, 170));
    gold.setColorAt(0.55, QColor(236, 176, 40));
    gold.setColorAt(1, QColor(150, 90, 10));
    // The wide dark stroke goes first. The gold fill then covers its inner half, leaving a dark
    // rim of about 3 pixels around the letters.
    p.setPen(QPen(QColor(40, 20, 0), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(word);
    p.setPen(QPen(QColor(90, 50, 0), 1.5));
    p.setBrush(gold);
    p.drawPath(word);
    p.end();
    return img;
}

}  // namespace

// Called by the generator after the map.
bool write_pictures(const std::string& folder) {
    bool ok = true;
    auto save = [&](const std::string& name, const QImage& image) {
        // The write runs even after an earlier one has failed, so one bad file does not stop the
        // rest; a single failure still makes the final result false.
        ok &= write_bmp24(folder + "/" + name, image);
    };
    const QColor sets[] = {QColor(214, 74, 30), QColor(232, 200, 40), QColor(52, 100, 222),
                           QColor(238, 238, 238), QColor(70, 160, 60)};
    // Four facings per colour give consecutive numbers: the first colour takes 1 to 4, the last 17
    // to 20, and the second colour facing down is 4 * 1 + 3 = 7. Reordering the colours therefore
    // changes which file holds which tank.
    for (int set = 0; set < 5; ++set)
        for (int facing = 1; facing <= 4; ++facing)
            save("panzer" + std::to_string(4 * set + facing) + ".bmp", tank(sets[set], facing));
    save("depot.bmp", depot());
    save("symb1.bmp", symbol_fire());
    // This symbol is 33 by 32, while the others that pass through finish_symbol are 34 by 34.
    save("symb2.bmp", symbol_direction_pad());
    save("symb3.bmp", symbol_order());
    save("symb5.bmp", symbol_status());
    save("symb6.bmp", symbol_high_scores());
    save("symb7.bmp", symbol_overview());
    save("symb8.bmp", symbol_end_of_turn());
    save("symb9.bmp", symbol_options());
    save("alert1.bmp", alert_supplies());
    save("alert2.bmp", alert_damage());
    save("alert3.bmp", alert_wage());
    save("alert4.bmp", alert_summit());
    save("alert5.bmp", alert_victory());
    save("alert6.bmp", alert_depot());
    save("titel.bmp", title());
    return ok;
}

}  // namespace gendata
