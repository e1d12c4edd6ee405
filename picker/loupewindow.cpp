#include "loupewindow.h"

#include "loupe.h"

#include <QPainter>
#include <QRegion>

LoupeWindow::LoupeWindow(const platform::FrozenScreen& snapshot, qreal ratio, QWindow* parent)
    : QWindow(parent), m_snapshot(snapshot), m_ratio(ratio), m_store(this)
{
    setFlags(Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
             Qt::WindowDoesNotAcceptFocus);
    setSurfaceType(QSurface::RasterSurface);
}

void LoupeWindow::follow(const Loupe& loupe)
{
    if (!loupe.isVisible()) {
        hide();
        return;
    }
    m_image = loupe.image();
    m_place = loupe.rect();
    // A window lies on whole logical pixels: at a ratio of 2 the loupe's place may
    // start between two, and the window then reaches a device pixel beyond it,
    // which shows the snapshot.
    const QRect logical =
        QRectF(QPointF(m_place.topLeft()) / m_ratio, QSizeF(m_place.size()) / m_ratio)
            .toAlignedRect();
    m_cover = QRectF(QPointF(logical.topLeft()) * m_ratio, QSizeF(logical.size()) * m_ratio)
                  .toAlignedRect();
    setGeometry(logical);
    if (!isVisible())
        show();
    render();
}

void LoupeWindow::exposeEvent(QExposeEvent*)
{
    render();
}

void LoupeWindow::render()
{
    if (!isExposed() || m_image.isNull())
        return;
    const QRect whole(QPoint(), size());
    m_store.resize(size());
    m_store.beginPaint(whole);
    QPainter painter(m_store.paintDevice());
    const QPoint origin = m_cover.topLeft();
    for (const QRect& edge : QRegion(m_cover) - m_place)
        m_snapshot.paint(
            painter,
            QRectF(QPointF(edge.topLeft() - origin) / m_ratio, QSizeF(edge.size()) / m_ratio),
            edge);
    painter.drawImage(QPointF(m_place.topLeft() - origin) / m_ratio, m_image);
    painter.end();
    m_store.endPaint();
    m_store.flush(whole);
}
