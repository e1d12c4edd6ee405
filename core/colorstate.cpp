#include "colorstate.h"

Rgb ColorState::storedEdited() const
{
    return m_settings.Type ? m_settings.F_Color : m_settings.F_BakColor;
}

void ColorState::setChannels(Rgb value)
{
    setChannel(Channel::Red, value.red());
    setChannel(Channel::Green, value.green());
    setChannel(Channel::Blue, value.blue());
}

void ColorState::recalc()
{
    m_rgbValue =
        Rgb::FromChannels(channel(Channel::Red), channel(Channel::Green), channel(Channel::Blue));
    m_bgrValue = ToBgr(m_rgbValue);
    m_displayColor = ToDisplayColor(m_rgbValue);
    if (m_settings.Type)
        m_settings.F_Color = m_rgbValue;
    else
        m_settings.F_BakColor = m_rgbValue;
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
