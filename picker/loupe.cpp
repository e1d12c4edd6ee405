#include "loupe.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kFrameColour = 0xFF7A7A7A;
constexpr QRgb kStripColour = 0xFF262626;
constexpr QRgb kOutsideColour = 0xFF3C3C3C;
constexpr QRgb kTextColour = 0xFFF2F2F2;
constexpr QRgb kPlaceColour = 0xFF9A9A9A;

// Rounds towards minus infinity, where the cells left of and above the centre lie.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Grid lines drawn part way towards mid grey stay visible on black and on white
// and hide little of the colour they cross.
QRgb gridOver(QRgb c)
{
    const auto mix = [](int v) { return (v * 5 + 128 * 3) / 8; };
    return qRgb(mix(qRed(c)), mix(qGreen(c)), mix(qBlue(c)));
}

int even(qreal v)
{
    return 2 * qRound(v / 2);
}

} // namespace

Loupe::Loupe(const platform::FrozenScreen& snapshot, QRect bounds, qreal scale, QFont font)
    : m_snapshot(snapshot), m_bounds(bounds), m_scale(scale), m_font(std::move(font)),
      m_border(std::max(1, qRound(scale))),
      // Even, as every zoom is, so that the centre cell sits exactly in the middle.
      m_area(even(160 * scale)), m_strip(qRound(22 * scale)),
      // Clear of the arrow, which hangs right and below its hot spot.
      m_gap(qRound(24 * scale)),
      m_zoomIndex(int(std::ranges::find(kZooms, kDefaultZoom) - kZooms.begin()))
{
    m_font.setPixelSize(std::max(1, qRound(12 * scale)));
}

QSize Loupe::size() const
{
    return {m_border + m_area + m_border, m_border + m_area + m_border + m_strip + m_border};
}

QRect Loupe::areaRect() const
{
    return {m_border, m_border, m_area, m_area};
}

QRect Loupe::rect() const
{
    return m_visible ? QRect(m_topLeft, size()) : QRect();
}

QRect Loupe::cellRect(QPoint offset) const
{
    if (!m_visible)
        return {};
    const int centre = (m_area - zoom()) / 2;
    const QRect cell(m_border + centre + offset.x() * zoom(),
                     m_border + centre + offset.y() * zoom(), zoom(), zoom());
    return cell.intersected(areaRect()).translated(m_topLeft);
}

bool Loupe::follow(QPoint pixel, const QString& text)
{
    if (!m_snapshot.rect().contains(pixel)) {
        const bool was = m_visible;
        hide();
        return was;
    }
    if (m_visible && pixel == m_pixel && text == m_text)
        return false;
    m_visible = true;
    m_pixel = pixel;
    m_text = text;
    m_topLeft = placeNear(pixel);
    render();
    return true;
}

void Loupe::hide()
{
    m_visible = false;
    m_image = QImage();
}

bool Loupe::zoomBy(int steps)
{
    const int index = std::clamp(m_zoomIndex + steps, 0, int(kZooms.size()) - 1);
    if (index == m_zoomIndex)
        return false;
    m_zoomIndex = index;
    if (m_visible)
        render();
    return true;
}

// Right of and below the pixel; to the other side in either direction where the
// screen ends first.
QPoint Loupe::placeNear(QPoint pixel) const
{
    const QSize s = size();
    const auto place = [this](int at, int extent, int low, int high) {
        int start = at + 1 + m_gap;
        if (start + extent > high)
            start = at - m_gap - extent;
        // Only a screen smaller than the loupe and its gap fits it on neither side.
        return std::clamp(start, low, std::max(low, high - extent));
    };
    return {place(pixel.x(), s.width(), m_bounds.left(), m_bounds.right() + 1),
            place(pixel.y(), s.height(), m_bounds.top(), m_bounds.bottom() + 1)};
}

void Loupe::render()
{
    // Drawn over the last picture where it can be: a new one each move would be
    // fresh pages each move.
    QImage image = std::move(m_image);
    if (image.size() != size())
        image = QImage(size(), QImage::Format_RGB32);
    image.setDevicePixelRatio(1);
    image.fill(kFrameColour);
    // Resampled pixels are none the screen shows: no cells, no swatch.
    QRect taken = m_snapshot.resampled() ? QRect() : shownArea().intersected(m_snapshot.rect());
    const QImage source = m_snapshot.pixels(taken);
    if (source.size() != taken.size())
        taken = QRect();
    drawMagnified(image, source, taken);

    const QRect strip(m_border, m_border + m_area + m_border, m_area, m_strip);
    QPainter painter(&image);
    painter.fillRect(strip, QColor(kStripColour));
    const int pad = std::max(2, qRound(4 * m_scale));
    const QRect swatch(strip.left() + pad, strip.top() + pad, strip.height() - 2 * pad,
                       strip.height() - 2 * pad);
    painter.fillRect(swatch, QColor(kPlaceColour));
    const QColor centre = taken.contains(m_pixel) ? QColor(source.pixel(m_pixel - taken.topLeft()))
                                                  : QColor(kOutsideColour);
    painter.fillRect(swatch.adjusted(1, 1, -1, -1), centre);

    painter.setFont(m_font);
    const QFontMetrics metrics(m_font);
    QRect textRect = strip.adjusted(swatch.right() + 1 + pad, 0, -pad, 0);
    const QString code = metrics.elidedText(m_text, Qt::ElideRight, textRect.width());
    painter.setPen(QColor(kTextColour));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, code);
    // The place only where the code leaves room for it: the code comes first.
    const QString place = QStringLiteral("%1, %2").arg(m_pixel.x()).arg(m_pixel.y());
    textRect.setLeft(textRect.left() + metrics.horizontalAdvance(code) + pad);
    if (metrics.horizontalAdvance(place) <= textRect.width()) {
        painter.setPen(QColor(kPlaceColour));
        painter.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, place);
    }
    painter.end();
    // Set here, while nothing shares the image: later it would copy the pixels.
    image.setDevicePixelRatio(m_scale);
    m_image = std::move(image);
}

QRect Loupe::shownArea() const
{
    const int centre = (m_area - zoom()) / 2;
    // Cells on each side of the centre one, the outermost ones cut at the area's edge.
    const int reach = (centre + zoom() - 1) / zoom();
    return {m_pixel - QPoint(reach, reach), QSize(2 * reach + 1, 2 * reach + 1)};
}

// taken is the part of shownArea() that source holds.
void Loupe::drawMagnified(QImage& target, const QImage& source, const QRect& taken) const
{
    const int z = zoom();
    const int centre = (m_area - z) / 2;

    // For each column and row of the area, the source pixel it shows, or -1 off the
    // snapshot.
    const auto lookup = [&](int origin, int first, int count) {
        std::vector<int> index(static_cast<size_t>(m_area));
        for (int a = 0; a < m_area; ++a) {
            const int p = origin + floorDiv(a - centre, z);
            index[size_t(a)] = p >= first && p < first + count ? p - first : -1;
        }
        return index;
    };
    const std::vector<int> columns = lookup(m_pixel.x(), taken.left(), taken.width());
    const std::vector<int> rows = lookup(m_pixel.y(), taken.top(), taken.height());
    const auto onGrid = [&](int a) { return (a - centre) % z == 0; };

    // All rows of a cell are alike: each row of cells is built once, as it is and as
    // its grid line, and copied down.
    std::vector<QRgb> line(static_cast<size_t>(m_area));
    std::vector<QRgb> gridLine(line.size());
    for (int y = 0; y < m_area; ++y) {
        if (y == 0 || rows[size_t(y)] != rows[size_t(y - 1)] || onGrid(y)) {
            const int row = rows[size_t(y)];
            const auto* in =
                row < 0 ? nullptr : reinterpret_cast<const QRgb*>(source.constScanLine(row));
            for (int x = 0; x < m_area; ++x) {
                const int column = columns[size_t(x)];
                const QRgb c = in && column >= 0 ? in[column] | 0xFF000000 : kOutsideColour;
                gridLine[size_t(x)] = gridOver(c);
                line[size_t(x)] = onGrid(x) ? gridLine[size_t(x)] : c;
            }
        }
        const std::vector<QRgb>& shown = onGrid(y) ? gridLine : line;
        std::copy(shown.begin(), shown.end(),
                  reinterpret_cast<QRgb*>(target.scanLine(m_border + y)) + m_border);
    }

    // The centre cell in a white frame inside a black one, which shows on any colour
    // around it. The white lies on the cell's grid lines, so the cell keeps all it
    // shows; thicker frames on dense screens, unless the neighbours would vanish.
    const int t = z >= 8 ? m_border : 1;
    const int c = m_border + centre;
    const auto ring = [&](int grow, QRgb colour) {
        const QRect outer(c - grow, c - grow, z + 1 + 2 * grow, z + 1 + 2 * grow);
        QPainter painter(&target);
        const QColor fill(colour);
        painter.fillRect(outer.left(), outer.top(), outer.width(), t, fill);
        painter.fillRect(outer.left(), outer.bottom() - t + 1, outer.width(), t, fill);
        painter.fillRect(outer.left(), outer.top(), t, outer.height(), fill);
        painter.fillRect(outer.right() - t + 1, outer.top(), t, outer.height(), fill);
    };
    ring(t - 1, 0xFFFFFFFF);
    ring(2 * t - 1, 0xFF000000);
}
