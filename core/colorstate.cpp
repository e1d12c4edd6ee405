#include "colorstate.h"

ColorCode ColorState::storedEdited() const
{
    return ColorCode(m_settings.Type ? m_settings.F_Color : m_settings.F_BakColor);
}

void ColorState::setChannels(ColorCode value)
{
    setChannel(Channel::Red, int((value >> 16) & 0xFF));
    setChannel(Channel::Green, int((value >> 8) & 0xFF));
    setChannel(Channel::Blue, int(value & 0xFF));
}

void ColorState::recalc()
{
    const auto r = ColorCode(channel(Channel::Red));
    const auto g = ColorCode(channel(Channel::Green));
    const auto b = ColorCode(channel(Channel::Blue));
    m_bgrValue = b * 65536 + g * 256 + r;
    m_displayColor = m_bgrValue == kKeyColor ? 0xFFFFFF : m_bgrValue;
    m_rgbValue = r * 65536 + g * 256 + b;
    if (m_settings.Type)
        m_settings.F_Color = int(m_rgbValue);
    else
        m_settings.F_BakColor = int(m_rgbValue);
}

void ColorState::swapColors()
{
    std::swap(m_settings.F_Color, m_settings.F_BakColor);
}

void ColorState::updatePrefixText()
{
    m_prefixText = PrefixTextFor(m_settings.Prefix, m_settings.UserPrefix);
}

void ColorState::updateStatusText()
{
    m_statusText = StatusTextFor(m_settings.Mode, m_settings.RGB);
}

void ColorState::updateCodeText()
{
    const CodeTexts t = FormatCodeText(m_settings, m_prefixText, m_rgbValue);
    m_codeText = t.CodeText;
    m_displayText = t.DisplayText;
    if (t.DirectText)
        m_directText = *t.DirectText;
    m_copyText = t.CopyText;
}
