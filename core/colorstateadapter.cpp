#include "colorstateadapter.h"

ColorStateAdapter::ColorStateAdapter(QObject* parent) : QObject(parent) {}

void ColorStateAdapter::setChannel(Channel channel, int value, bool typed)
{
    m_state.setChannel(channel, value);
    Q_EMIT colorChanged(typed);
}

void ColorStateAdapter::setChannels(Rgb value)
{
    m_state.setChannels(value);
    Q_EMIT colorChanged(false);
}

void ColorStateAdapter::switchEdited()
{
    m_state.switchEdited();
    Q_EMIT editedChanged();
    Q_EMIT colorChanged(false);
}

void ColorStateAdapter::swapColors()
{
    m_state.swapColors();
    Q_EMIT colorChanged(false);
}

void ColorStateAdapter::setSettings(const ColorSettings& settings)
{
    const ColorSettings before = m_state.settings();
    m_state.setSettings(settings);
    const ColorSettings& after = m_state.settings();
    if (after.Type != before.Type)
        Q_EMIT editedChanged();
    if (after.F_Color != before.F_Color || after.F_BakColor != before.F_BakColor ||
        after.Type != before.Type)
        Q_EMIT colorChanged(false);
    // Only the colours and the position are left when the options did not change.
    ColorSettings sameColours = after;
    sameColours.F_Color = before.F_Color;
    sameColours.F_BakColor = before.F_BakColor;
    sameColours.Type = before.Type;
    sameColours.Left = before.Left;
    sameColours.Top = before.Top;
    if (sameColours != before)
        Q_EMIT optionsChanged();
}

void ColorStateAdapter::setWindowPosition(int left, int top)
{
    m_state.setWindowPosition(left, top);
}
