// Draws every picture of the program and writes each as a PNG file.
//
// The pictures are committed; after changing a drawing here, run the build
// target regenerate_art and commit the changed files. The output is the same
// bytes on every run: everything small is set pixel by pixel, and the few
// anti-aliased drawings (logo, icon) use only the deterministic raster engine.
//
// Usage: ozmel_artgen OUTDIR [--preview FILE]
//   --preview writes a x3 composition of the main window (normal and pressed
//   looks) for judging the artwork; keep it out of the source tree.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRect>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <png.h>
#include <vector>

namespace {

// The main window's colour key: the skin's corners and sample panel show
// through in it, so it may appear nowhere else on the board.
constexpr QRgb kWindowKey = qRgb(254, 255, 255);
// The see-through colour of the button, switch and knob pictures; no drawing
// uses it.
constexpr QRgb kPictureKey = qRgb(255, 0, 255);
// The About box's colour, which is the logo's ground.
constexpr QRgb kAboutCyan = qRgb(204, 255, 255);

constexpr int kBoardRadius = 8;

// Glyph inks.
constexpr QRgb kInkLight = qRgb(250, 251, 253);
constexpr QRgb kInkDark = qRgb(38, 41, 47);
constexpr QRgb kShadow = qRgb(24, 26, 30);
constexpr QRgb kOutline = qRgb(26, 28, 33);
constexpr QRgb kPanelWhite = qRgb(255, 255, 255);

[[noreturn]] void Fail(const QString& what)
{
    std::fprintf(stderr, "ozmel_artgen: %s\n", qPrintable(what));
    std::exit(1);
}

void Require(bool ok, const QString& what)
{
    if (!ok)
        Fail(what);
}

QRgb Shade(QRgb c, int d)
{
    auto ch = [d](int v) { return std::clamp(v + d, 0, 255); };
    return qRgb(ch(qRed(c)), ch(qGreen(c)), ch(qBlue(c)));
}

QRgb Mix(QRgb a, QRgb b, int num, int den)
{
    auto ch = [num, den](int x, int y) { return x + (y - x) * num / den; };
    return qRgb(ch(qRed(a), qRed(b)), ch(qGreen(a), qGreen(b)), ch(qBlue(a), qBlue(b)));
}

void Put(QImage& img, int x, int y, QRgb c)
{
    if (img.rect().contains(x, y))
        img.setPixel(x, y, c);
}

void Fill(QImage& img, const QRect& r, QRgb c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            Put(img, x, y, c);
}

// Whether the centre of pixel (x, y) lies inside r with corners of the given
// radius. Deciding by pixel centres gives hard, symmetric corners: an
// anti-aliased edge next to a colour key would leave a halo of near-key pixels.
bool InRounded(const QRect& r, int radius, int x, int y)
{
    if (!r.contains(x, y))
        return false;
    const double px = x + 0.5;
    const double py = y + 0.5;
    const double left = r.left() + radius;
    const double right = r.right() + 1 - radius;
    const double top = r.top() + radius;
    const double bottom = r.bottom() + 1 - radius;
    const double cx = px < left ? left : (px > right ? right : px);
    const double cy = py < top ? top : (py > bottom ? bottom : py);
    const double dx = px - cx;
    const double dy = py - cy;
    return dx * dx + dy * dy <= double(radius) * radius;
}

void FillRounded(QImage& img, const QRect& r, int radius, QRgb c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (InRounded(r, radius, x, y))
                Put(img, x, y, c);
}

// The one-pixel ring just inside the rounded rectangle r; lit is used on its top
// and left half, shaded on its bottom and right half.
void RingRounded(QImage& img, const QRect& r, int radius, QRgb lit, QRgb shaded)
{
    const QRect inner = r.adjusted(1, 1, -1, -1);
    const int innerRadius = std::max(radius - 1, 0);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!InRounded(r, radius, x, y) || InRounded(inner, innerRadius, x, y))
                continue;
            const int nearTopLeft = std::min(y - r.top(), x - r.left());
            const int nearBottomRight = std::min(r.bottom() - y, r.right() - x);
            Put(img, x, y, nearTopLeft <= nearBottomRight ? lit : shaded);
        }
    }
}

void RingRounded(QImage& img, const QRect& r, int radius, QRgb c)
{
    RingRounded(img, r, radius, c, c);
}

// A pixel pattern: one string per row, '.' for no ink.
using Pattern = std::vector<const char*>;

template <class F> void ForEachInk(const Pattern& p, F f)
{
    for (int y = 0; y < int(p.size()); ++y)
        for (int x = 0; p[y][x] != '\0'; ++x)
            if (p[y][x] != '.')
                f(x, y, p[y][x]);
}

bool HasInk(const Pattern& p, int x, int y)
{
    if (y < 0 || y >= int(p.size()) || x < 0)
        return false;
    for (int i = 0; i <= x; ++i)
        if (p[y][i] == '\0')
            return false;
    return p[y][x] != '.';
}

// A glyph in its normal look: light ink with a hard shadow down and to the right,
// so that it stands on the board.
void StampRaised(QImage& img, QPoint at, const Pattern& p)
{
    ForEachInk(p, [&](int x, int y, char) {
        if (!HasInk(p, x + 1, y + 1))
            Put(img, at.x() + x + 1, at.y() + y + 1, kShadow);
    });
    ForEachInk(p, [&](int x, int y, char) { Put(img, at.x() + x, at.y() + y, kInkLight); });
}

// The same glyph in its pressed look: dark ink pressed into the board, lit on its
// lower right edge.
void StampPressed(QImage& img, QPoint at, const Pattern& p)
{
    ForEachInk(p, [&](int x, int y, char) {
        if (!HasInk(p, x + 1, y + 1)) {
            const QPoint q = at + QPoint(x + 1, y + 1);
            Put(img, q.x(), q.y(), Shade(img.pixel(q), 22));
        }
    });
    ForEachInk(p, [&](int x, int y, char) { Put(img, at.x() + x, at.y() + y, kInkDark); });
}

void StampFlat(QImage& img, QPoint at, const Pattern& p, QRgb c)
{
    ForEachInk(p, [&](int x, int y, char) { Put(img, at.x() + x, at.y() + y, c); });
}

// --- Glyphs, each the size of its control ---------------------------------

const Pattern kExitGlyph = {
    "............", //
    "............", //
    "..##....##..", //
    "...##..##...", //
    "....####....", //
    ".....##.....", //
    "....####....", //
    "...##..##...", //
    "..##....##..", //
    "............", //
    "............", //
};

const Pattern kSmallGlyph = {
    "..............", //
    "..............", //
    "..............", //
    "..##########..", //
    "...########...", //
    "....######....", //
    ".....####.....", //
    "......##......", //
    "..............", //
    "..............", //
    "..............", //
};

const Pattern kPinGlyph = {
    ".............", //
    "....#####....", //
    "....#####....", //
    ".....###.....", //
    ".....###.....", //
    "...#######...", //
    "......#......", //
    "......#......", //
    "......#......", //
    ".............", //
    ".............", //
};

// Two slider faders: the settings of the code format.
const Pattern kEnvGlyph = {
    "........", //
    "........", //
    "..#..#..", //
    "..#..#..", //
    "..#..#..", //
    "..#.###.", //
    "..#.###.", //
    "..#.###.", //
    "..#..#..", //
    "..#..#..", //
    ".###.#..", //
    ".###.#..", //
    ".###.#..", //
    "..#..#..", //
    "..#..#..", //
    "..#..#..", //
    "..#..#..", //
    "........", //
    "........", //
};

// A dropper: bulb, collar, tube and tip.
const Pattern kPickGlyph = {
    "..###..", //
    ".#####.", //
    ".#####.", //
    ".#####.", //
    "#######", //
    "..###..", //
    "..###..", //
    "..###..", //
    "..###..", //
    "..###..", //
    "...#...", //
    "...#...", //
    ".......", //
    ".......", //
};

// The letter on the colour switch, 8 x 9.
const Pattern kLetterA = {
    "..####..", //
    ".######.", //
    "###..###", //
    "##....##", //
    "##....##", //
    "########", //
    "########", //
    "##....##", //
    "##....##", //
};

// Channel letters, 4 x 5.
const Pattern kLetterR = {"###.", "#..#", "###.", "#..#", "#..#"};
const Pattern kLetterG = {".###", "#...", "#.##", "#..#", ".###"};
const Pattern kLetterB = {"###.", "#..#", "###.", "#..#", "###."};

// --- Places on the board ---------------------------------------------------

struct Button
{
    const char* file;
    QRect rect;
};

const QRect kExitRect(300, 8, 12, 11);
const QRect kSmallRect(286, 8, 14, 11);
const QRect kMoveRect(272, 8, 13, 11);
const QRect kEnvRect(215, 12, 8, 19);
const QRect kCopyRect(191, 15, 18, 16);
const QRect kPickRect(214, 38, 7, 14);
const QRect kSwitchRect(192, 38, 16, 15);

const QRect kSampleHole(QPoint(16, 15), QPoint(179, 51));
constexpr int kSampleHoleRadius = 3;
const QRect kSamplePanel(QPoint(10, 9), QPoint(185, 57));
const QRect kCodePanel(QPoint(227, 24), QPoint(306, 56));

constexpr int kChannelTops[3] = {68, 82, 96}; // chips shp_R, shp_G, shp_B
constexpr int kTrackTops[3] = {70, 84, 98};   // three rows each
constexpr int kKnobTops[3] = {64, 78, 92};
constexpr int kTrackLeft = 46;
constexpr int kTrackRight = 300;

const QRgb kChannelMarks[3] = {qRgb(240, 82, 82), qRgb(92, 214, 104), qRgb(96, 148, 255)};
const QRgb kKnobAccents[3] = {qRgb(206, 32, 32), qRgb(22, 150, 44), qRgb(32, 76, 214)};

// --- The board -------------------------------------------------------------

QRgb BoardAt(int y)
{
    return Mix(qRgb(94, 100, 111), qRgb(60, 65, 75), y, 119);
}

// A recess in the board: shaded on its upper left, lit on its lower right.
void Recess(QImage& img, const QRect& r, int radius)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (InRounded(r, radius, x, y))
                Put(img, x, y, BoardAt(y));
    const QRect inner = r.adjusted(1, 1, -1, -1);
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!InRounded(r, radius, x, y) || InRounded(inner, radius - 1, x, y))
                continue;
            const int nearTopLeft = std::min(y - r.top(), x - r.left());
            const int nearBottomRight = std::min(r.bottom() - y, r.right() - x);
            Put(img, x, y, Shade(BoardAt(y), nearTopLeft <= nearBottomRight ? -16 : 26));
        }
    }
}

void DrawPanel(QImage& img, const QRect& panel)
{
    Recess(img, panel.adjusted(-1, -1, 1, 1), 6);
    RingRounded(img, panel, 5, kOutline);
    FillRounded(img, panel.adjusted(1, 1, -1, -1), 4, kPanelWhite);
}

void DrawTrack(QImage& img, int top)
{
    const QRgb rows[3] = {qRgb(18, 20, 24), qRgb(30, 33, 38), qRgb(42, 46, 52)};
    for (int i = 0; i < 3; ++i)
        Fill(img, QRect(QPoint(kTrackLeft, top + i), QPoint(kTrackRight, top + i)), rows[i]);
    // The lit lower and right edges make the line a groove.
    for (int x = kTrackLeft; x <= kTrackRight + 1; ++x)
        Put(img, x, top + 3, Shade(BoardAt(top + 3), 30));
    for (int y = top; y <= top + 2; ++y)
        Put(img, kTrackRight + 1, y, Shade(BoardAt(y), 30));
    for (int x = kTrackLeft; x <= kTrackRight; ++x)
        Put(img, x, top - 1, Shade(BoardAt(top - 1), -14));
}

// The board with everything but the buttons' glyphs: what lies around every
// button picture.
QImage DrawBase()
{
    QImage img(320, 120, QImage::Format_RGB32);
    img.fill(kWindowKey);
    const QRect board = img.rect();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (InRounded(board, kBoardRadius, x, y))
                img.setPixel(x, y, BoardAt(y));
    RingRounded(img, board, kBoardRadius, kOutline);
    const QRect bevel = board.adjusted(1, 1, -1, -1);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (!InRounded(bevel, kBoardRadius - 1, x, y) ||
                InRounded(bevel.adjusted(1, 1, -1, -1), kBoardRadius - 2, x, y))
                continue;
            const int nearTopLeft = std::min(y - bevel.top(), x - bevel.left());
            const int nearBottomRight = std::min(bevel.bottom() - y, bevel.right() - x);
            img.setPixel(x, y, Shade(BoardAt(y), nearTopLeft <= nearBottomRight ? 34 : -18));
        }
    }

    // Sample panel: a white frame with a fine grey edge round the see-through
    // hole, under which the sample label lies.
    DrawPanel(img, kSamplePanel);
    RingRounded(img, kSampleHole.adjusted(-1, -1, 1, 1), kSampleHoleRadius + 1, qRgb(150, 156, 166),
                qRgb(196, 200, 208));
    FillRounded(img, kSampleHole, kSampleHoleRadius, kWindowKey);

    // Code panel: the status and code labels are transparent and draw on it.
    DrawPanel(img, kCodePanel);
    Fill(img, QRect(QPoint(236, 40), QPoint(297, 40)), qRgb(220, 224, 230));

    // Channel rows: a letter mark, a slot round the chip and the track.
    const Pattern* letters[3] = {&kLetterR, &kLetterG, &kLetterB};
    for (int i = 0; i < 3; ++i) {
        const int chip = kChannelTops[i];
        StampFlat(img, QPoint(6, chip + 1), *letters[i], kChannelMarks[i]);
        Recess(img, QRect(15, chip - 2, 19, 11), 2);
        Fill(img, QRect(16, chip - 1, 17, 9), kOutline);
        Fill(img, QRect(17, chip, 15, 7), 0);
        DrawTrack(img, kTrackTops[i]);
    }

    // Seat of the colour switch; one of the two switch pictures always covers it.
    Recess(img, kSwitchRect.adjusted(-1, -1, 1, 1), 3);
    RingRounded(img, kSwitchRect, 2, kOutline);
    FillRounded(img, kSwitchRect.adjusted(1, 1, -1, -1), 1, qRgb(70, 75, 84));
    return img;
}

// --- Buttons ---------------------------------------------------------------

void DrawCopyGlyph(QImage& img, QPoint at, bool pressed)
{
    const QRgb edge = pressed ? qRgb(226, 230, 236) : kInkDark;
    const QRgb page = pressed ? kInkDark : kInkLight;
    auto sheet = [&](const QRect& r) {
        const QRect q = r.translated(at);
        Fill(img, q, edge);
        Fill(img, q.adjusted(1, 1, -1, -1), page);
    };
    sheet(QRect(3, 1, 9, 11));
    for (int y : {3, 5})
        Fill(img, QRect(at + QPoint(5, y), at + QPoint(6, y)), edge);
    sheet(QRect(7, 4, 9, 11));
    for (int y : {7, 9, 11})
        Fill(img, QRect(at + QPoint(9, y), at + QPoint(13, y)), edge);
    if (!pressed) {
        // Shadow of the front sheet on the board.
        for (int y = 5; y <= 15; ++y)
            Put(img, at.x() + 16, at.y() + y, kShadow);
        for (int x = 8; x <= 16; ++x)
            Put(img, at.x() + x, at.y() + 15, kShadow);
    }
}

QImage DrawBack(const QImage& base)
{
    QImage img = base;
    StampPressed(img, kExitRect.topLeft(), kExitGlyph);
    StampPressed(img, kSmallRect.topLeft(), kSmallGlyph);
    StampPressed(img, kMoveRect.topLeft(), kPinGlyph);
    StampPressed(img, kEnvRect.topLeft(), kEnvGlyph);
    StampPressed(img, kPickRect.topLeft(), kPickGlyph);
    DrawCopyGlyph(img, kCopyRect.topLeft(), true);
    return img;
}

// A button picture is the board around it with its glyph drawn on, and the
// see-through colour in its bottom-left pixel, where the board shows through
// unchanged; so it fits its place seamlessly whatever the board looks like.
void SetPictureKey(QImage& img)
{
    img.setPixel(0, img.height() - 1, kPictureKey);
}

QImage DrawSwitch(const QImage& base, QRgb field, QRgb letter)
{
    QImage img = base.copy(kSwitchRect);
    const QRect r = img.rect();
    RingRounded(img, r, 2, kOutline);
    FillRounded(img, r.adjusted(1, 1, -1, -1), 1, field);
    RingRounded(img, r.adjusted(1, 1, -1, -1), 1, Shade(field, 40), Shade(field, -40));
    StampFlat(img, QPoint(4, 3), kLetterA, letter);
    SetPictureKey(img);
    return img;
}

QImage DrawKnob(QRgb accent)
{
    QImage img(13, 17, QImage::Format_RGB32);
    img.fill(kPictureKey);
    const QRect r = img.rect();
    const QRect body = r.adjusted(1, 1, -1, -1);
    for (int y = body.top(); y <= body.bottom(); ++y)
        for (int x = body.left(); x <= body.right(); ++x)
            Put(img, x, y,
                Mix(qRgb(244, 246, 249), qRgb(168, 174, 184), y - body.top(), body.height() - 1));
    RingRounded(img, r, 3, kOutline);
    // Lit top and left, shaded bottom and right: a raised cap.
    Fill(img, QRect(QPoint(2, 1), QPoint(10, 1)), qRgb(255, 255, 255));
    Fill(img, QRect(QPoint(1, 2), QPoint(1, 14)), qRgb(252, 252, 253));
    Fill(img, QRect(QPoint(2, 15), QPoint(10, 15)), qRgb(134, 140, 150));
    Fill(img, QRect(QPoint(11, 2), QPoint(11, 14)), qRgb(150, 156, 166));
    // Grip ridges either side of the value mark.
    for (int x : {3, 9}) {
        Fill(img, QRect(QPoint(x, 5), QPoint(x, 11)), qRgb(128, 134, 144));
        Fill(img, QRect(QPoint(x + 1, 5), QPoint(x + 1, 11)), qRgb(255, 255, 255));
    }
    // The middle column marks the value on the track.
    Fill(img, QRect(QPoint(6, 2), QPoint(6, 14)), accent);
    Put(img, 5, 2, Shade(accent, 60));
    Put(img, 7, 2, Shade(accent, 60));
    Require(img.pixel(0, 16) == kPictureKey, QStringLiteral("knob corner must stay see-through"));
    return img;
}

// --- Logo and icon ---------------------------------------------------------

QImage DrawLogo()
{
    QImage img(157, 60, QImage::Format_RGB32);
    img.fill(kAboutCyan);

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(46);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QFontInfo info(font);
    if (info.family() != u"DejaVu Sans")
        std::fprintf(stderr, "ozmel_artgen: logo font falls back to %s\n",
                     qPrintable(info.family()));

    QPainterPath word;
    word.addText(0, 0, font, QStringLiteral("Ozmel"));
    const QRectF box = word.boundingRect();
    // Centred in the part of the picture that the About box shows (155 x 60),
    // leaving room for the shadow.
    const double scale = std::min(140.0 / box.width(), 44.0 / box.height());
    QTransform t;
    t.translate(77.5 - 1.5, 30.0 - 1.5);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());
    word = t.map(word);

    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(34, 28, 72));
    p.drawPath(word.translated(3, 3));

    const QRectF wb = word.boundingRect();
    QLinearGradient rainbow(wb.left(), 0, wb.right(), 0);
    const QRgb stops[] = {qRgb(226, 24, 36), qRgb(240, 120, 0), qRgb(222, 178, 0),
                          qRgb(36, 168, 48), qRgb(0, 140, 200), qRgb(40, 70, 220),
                          qRgb(136, 36, 200)};
    const int n = int(std::size(stops));
    for (int i = 0; i < n; ++i)
        rainbow.setColorAt(double(i) / (n - 1), QColor(stops[i]));
    p.setBrush(rainbow);
    p.drawPath(word);
    // A thin dark rim keeps the light middle of the rainbow readable on cyan.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(34, 28, 72, 150), 0.8));
    p.drawPath(word);
    p.end();

    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (word.contains(QPointF(x + 0.5, y + 0.5)))
                Require(img.pixel(x, y) != kAboutCyan,
                        QStringLiteral("logo letters must not be the cyan"));
    Require(img.pixel(0, img.height() - 1) == kAboutCyan,
            QStringLiteral("logo ground must be the cyan"));
    return img;
}

QImage DrawIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const double s = size;
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF tile(s * 0.04, s * 0.04, s * 0.92, s * 0.92);
    QLinearGradient metal(0, tile.top(), 0, tile.bottom());
    metal.setColorAt(0, QColor(104, 111, 123));
    metal.setColorAt(1, QColor(48, 52, 61));
    p.setPen(QPen(QColor(kOutline), std::max(1.0, s / 48)));
    p.setBrush(metal);
    p.drawRoundedRect(tile, s * 0.2, s * 0.2);

    // Three light discs, added together: the mixing of red, green and blue.
    QImage discs(size, size, QImage::Format_ARGB32_Premultiplied);
    discs.fill(Qt::transparent);
    {
        QPainter d(&discs);
        d.setRenderHint(QPainter::Antialiasing);
        d.setPen(Qt::NoPen);
        d.setCompositionMode(QPainter::CompositionMode_Plus);
        const double r = s * 0.21;
        const QPointF c(s * 0.5, s * 0.53);
        const double o = s * 0.125;
        const QPointF centres[3] = {c + QPointF(0, -o), c + QPointF(-o * 0.87, o * 0.5),
                                    c + QPointF(o * 0.87, o * 0.5)};
        const QColor colours[3] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)};
        for (int i = 0; i < 3; ++i) {
            d.setBrush(colours[i]);
            d.drawEllipse(centres[i], r, r);
        }
    }
    p.drawImage(0, 0, discs);
    p.end();
    QImage out = img.convertToFormat(QImage::Format_ARGB32);
    Require(qAlpha(out.pixel(0, size - 1)) == 0, QStringLiteral("icon corner must be transparent"));
    return out;
}

// --- Checks and output -----------------------------------------------------

void CheckBack(const QImage& back)
{
    const QRect board = back.rect();
    for (int y = 0; y < back.height(); ++y) {
        for (int x = 0; x < back.width(); ++x) {
            const bool clear = !InRounded(board, kBoardRadius, x, y) ||
                               InRounded(kSampleHole, kSampleHoleRadius, x, y);
            Require((back.pixel(x, y) == kWindowKey) == clear,
                    QStringLiteral("key colour misplaced at %1,%2").arg(x).arg(y));
        }
    }
}

// A button picture must show the board unchanged where it is see-through, and
// neither its own see-through colour nor the window's anywhere else.
void CheckPicture(const QImage& pic, const QRect& place, const QImage& base, const QImage& back,
                  QLatin1StringView name)
{
    Require(pic.size() == place.size(), QStringLiteral("%1: wrong size").arg(name));
    const QPoint corner(0, pic.height() - 1);
    Require(pic.pixel(corner) == kPictureKey, QStringLiteral("%1: no key").arg(name));
    const QPoint under = place.topLeft() + corner;
    Require(back.pixel(under) == base.pixel(under) && back.pixel(under) != kWindowKey,
            QStringLiteral("%1: the board under its key pixel differs").arg(name));
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (QPoint(x, y) != corner)
                Require(pic.pixel(x, y) != kPictureKey && pic.pixel(x, y) != kWindowKey,
                        QStringLiteral("%1: key colour inside the picture").arg(name));
}

// Written with no row filter, as the committed files always were; the build
// decodes them once into the rows the program copies at start
// (generator/pixelsfile.cpp).
void Save(const QImage& img, const QDir& dir, const QString& name)
{
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    const bool alpha = img.hasAlphaChannel();
    const QImage rows =
        img.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const std::unique_ptr<FILE, int (*)(FILE*)> file(
        std::fopen(QFile::encodeName(path).constData(), "wb"), &std::fclose);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!file || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        Fail(QStringLiteral("cannot write %1").arg(path));
    }
    png_init_io(png, file.get());
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8,
                 alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(png, rows.constScanLine(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

// Draws pic over canvas at pos, leaving out the colour of its bottom-left pixel,
// as the program does.
void Overlay(QImage& canvas, QPoint pos, const QImage& pic)
{
    const QRgb key = pic.pixel(0, pic.height() - 1);
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            if (pic.pixel(x, y) != key)
                Put(canvas, pos.x() + x, pos.y() + y, pic.pixel(x, y));
}

struct Art
{
    QImage back, exit, small, move1, move2, env, copy, pick, swFor, swBack;
    QImage knobs[3];
};

QImage ComposeWindow(const Art& art, bool pressed, const int values[3], QRgb text, QRgb ground)
{
    QImage win(320, 120, QImage::Format_RGB32);
    win.fill(qRgb(58, 110, 165)); // a desktop behind the see-through corners
    {
        QPainter p(&win);
        p.fillRect(QRect(6, 4, 195, 63), QColor(ground));
        QFont f(QStringLiteral("IPAPMincho"));
        f.setPixelSize(29);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(text));
        p.drawText(QRect(9, 19, 175, 33), Qt::AlignCenter, QStringLiteral("O z m e l"));
    }
    Overlay(win, QPoint(0, 0), art.back);
    {
        QPainter p(&win);
        p.fillRect(QRect(17, 68, 15, 7), QColor(values[0], 0, 0));
        p.fillRect(QRect(17, 82, 15, 7), QColor(0, values[1], 0));
        p.fillRect(QRect(17, 96, 15, 7), QColor(0, 0, values[2]));
        QFont f(QStringLiteral("IPAPGothic"));
        f.setPixelSize(11);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(QRect(232, 29, 71, 11), Qt::AlignCenter, QStringLiteral("16進ＲＧＢ"));
        QFont m(QStringLiteral("IPAGothic"));
        m.setPixelSize(11);
        p.setFont(m);
        p.drawText(QRect(234, 41, 67, 11), Qt::AlignCenter,
                   QStringLiteral("#%1%2%3")
                       .arg(values[0], 2, 16, QLatin1Char('0'))
                       .arg(values[1], 2, 16, QLatin1Char('0'))
                       .arg(values[2], 2, 16, QLatin1Char('0'))
                       .toUpper());
    }
    if (!pressed) {
        Overlay(win, kExitRect.topLeft(), art.exit);
        Overlay(win, kSmallRect.topLeft(), art.small);
        Overlay(win, kMoveRect.topLeft(), art.move2);
        Overlay(win, kMoveRect.topLeft(), art.move1);
        Overlay(win, kEnvRect.topLeft(), art.env);
        Overlay(win, kCopyRect.topLeft(), art.copy);
        Overlay(win, kPickRect.topLeft(), art.pick);
        Overlay(win, kSwitchRect.topLeft(), art.swFor);
    } else {
        Overlay(win, kSwitchRect.topLeft(), art.swBack);
    }
    for (int i = 0; i < 3; ++i)
        Overlay(win, QPoint(40 + values[i], kKnobTops[i]), art.knobs[i]);
    return win;
}

void WritePreview(const Art& art, const QString& path)
{
    const int normal[3] = {0x12, 0xAB, 0xEF};
    const int extremes[3] = {0, 128, 255};
    QImage sheet(320, 240 + 8, QImage::Format_RGB32);
    sheet.fill(qRgb(40, 40, 40));
    QPainter p(&sheet);
    p.drawImage(0, 0, ComposeWindow(art, false, normal, qRgb(0, 0, 0), qRgb(255, 255, 255)));
    p.drawImage(0, 128,
                ComposeWindow(art, true, extremes, qRgb(255, 255, 255), qRgb(0x12, 0xAB, 0xEF)));
    p.end();
    const QImage big =
        sheet.scaled(sheet.size() * 3, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!big.save(path, "PNG"))
        Fail(QStringLiteral("cannot write %1").arg(path));
}

} // namespace

int main(int argc, char** argv)
{
    // Text needs the font database, which needs a platform; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QStringList args = QGuiApplication::arguments().mid(1);
    QString previewPath;
    if (const int i = args.indexOf(QStringLiteral("--preview")); i >= 0 && i + 1 < args.size()) {
        previewPath = args.at(i + 1);
        args.remove(i, 2);
    }
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: ozmel_artgen OUTDIR [--preview FILE]\n");
        return 2;
    }
    QDir dir(args.first());
    if (!dir.mkpath(QStringLiteral(".")))
        Fail(QStringLiteral("cannot create %1").arg(dir.path()));

    const QImage base = DrawBase();
    Art art;
    art.back = DrawBack(base);
    CheckBack(art.back);

    auto button = [&](const QRect& place, auto draw) {
        QImage img = base.copy(place);
        draw(img);
        SetPictureKey(img);
        return img;
    };
    art.exit = button(kExitRect, [](QImage& i) { StampRaised(i, {0, 0}, kExitGlyph); });
    art.small = button(kSmallRect, [](QImage& i) { StampRaised(i, {0, 0}, kSmallGlyph); });
    art.move1 = button(kMoveRect, [](QImage& i) { StampRaised(i, {0, 0}, kPinGlyph); });
    art.move2 = button(kMoveRect, [](QImage& i) { StampPressed(i, {0, 0}, kPinGlyph); });
    art.env = button(kEnvRect, [](QImage& i) { StampRaised(i, {0, 0}, kEnvGlyph); });
    art.pick = button(kPickRect, [](QImage& i) { StampRaised(i, {0, 0}, kPickGlyph); });
    art.copy = button(kCopyRect, [](QImage& i) { DrawCopyGlyph(i, {0, 0}, false); });
    art.swFor = DrawSwitch(base, qRgb(36, 88, 214), qRgb(160, 250, 150));
    art.swBack = DrawSwitch(base, qRgb(160, 250, 150), qRgb(36, 88, 214));
    for (int i = 0; i < 3; ++i)
        art.knobs[i] = DrawKnob(kKnobAccents[i]);

    const struct
    {
        const char* name;
        const QImage* img;
        QRect place;
    } buttons[] = {
        {"exit", &art.exit, kExitRect},        {"small", &art.small, kSmallRect},
        {"move1", &art.move1, kMoveRect},      {"move2", &art.move2, kMoveRect},
        {"env", &art.env, kEnvRect},           {"copy", &art.copy, kCopyRect},
        {"pick", &art.pick, kPickRect},        {"sw_for", &art.swFor, kSwitchRect},
        {"sw_back", &art.swBack, kSwitchRect},
    };
    for (const auto& b : buttons) {
        CheckPicture(*b.img, b.place, base, art.back, QLatin1StringView(b.name));
        Save(*b.img, dir, QString::fromLatin1(b.name));
    }
    Save(art.back, dir, QStringLiteral("back"));
    const char* knobNames[3] = {"knob_r", "knob_g", "knob_b"};
    for (int i = 0; i < 3; ++i)
        Save(art.knobs[i], dir, QString::fromLatin1(knobNames[i]));
    Save(DrawLogo(), dir, QStringLiteral("logo"));
    Save(DrawIcon(32), dir, QStringLiteral("icon"));
    for (int size : {16, 48, 64, 128, 256})
        Save(DrawIcon(size), dir, QStringLiteral("icon-%1").arg(size));

    if (!previewPath.isEmpty())
        WritePreview(art, previewPath);
    return 0;
}
