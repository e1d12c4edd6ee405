#include "contrastview.h"

#include "apca.h"
#include "contrast.h"

#include <QHelpEvent>
#include <QLabel>
#include <QToolTip>
#include <QWidget>

ContrastView::ContrastView(QLabel* label, QWidget* back, QObject* parent)
    : QObject(parent), m_label(label), m_back(back)
{
    m_back->installEventFilter(this);
}

void ContrastView::UpdateContrastText(Rgb text, Rgb back, bool dragging)
{
    m_text = text.withoutHighByte();
    m_backColor = back.withoutHighByte();
    const double ratio = ContrastRatio(m_text, m_backColor);
    // Switching the edited colour, a pick of the same colour and the like keep the
    // pair and so its ratio.
    if (m_shown == ratio)
        return;
    m_shown = ratio;
    m_label->setText(ContrastBoardText(ratio));
    const QColor level = ContrastLevelsFor(ratio).normalAA  ? QColor(190, 226, 190)
                         : ContrastLevelsFor(ratio).largeAA ? QColor(232, 214, 160)
                                                            : QColor(240, 170, 160);
    if (m_label->palette().color(QPalette::WindowText) != level) {
        QPalette pal = m_label->palette();
        pal.setColor(QPalette::WindowText, level);
        m_label->setPalette(pal);
    }
    // The tooltip and the name a screen reader speaks are for a colour the user
    // has stopped at: a drag sets them once, when it ends.
    if (dragging) {
        m_detailsStale = true;
        return;
    }
    updateContrastDetails();
}

void ContrastView::dragEnded()
{
    if (m_detailsStale)
        updateContrastDetails();
}

void ContrastView::updateContrastDetails()
{
    m_detailsStale = false;
    if (!m_shown)
        return;
    m_label->setToolTip(ContrastToolTip(*m_shown) % u'\n' %
                        ApcaText(ApcaContrast(m_text, m_backColor)));
    m_label->setAccessibleName(m_label->toolTip());
}

bool ContrastView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_back && event->type() == QEvent::ToolTip) {
        const auto* he = static_cast<QHelpEvent*>(event);
        QWidget* window = m_label->parentWidget();
        if (m_label->geometry().contains(m_back->mapTo(window, he->pos()))) {
            QToolTip::showText(he->globalPos(), m_label->toolTip(), window);
            return true;
        }
    }
    return false;
}
