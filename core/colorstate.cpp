#include "colorstate.h"

ColorState::ColorState()
{
    setSettings(m_settings);
}

void ColorState::setSettings(const ColorSettings& settings)
{
    m_settings = settings;
    m_prefixText = PrefixTextFor(m_settings.Prefix, m_settings.UserPrefix);
    m_statusText = StatusTextFor(m_settings.Mode, m_settings.RGB);
    loadEdited();
}

void ColorState::setWindowPosition(int left, int top)
{
    m_settings.Left = left;
    m_settings.Top = top;
}

Rgb ColorState::storedEdited() const
{
    return m_settings.Type ? m_settings.F_Color : m_settings.F_BakColor;
}

void ColorState::switchEdited()
{
    m_settings.Type = !m_settings.Type;
    loadEdited();
}

void ColorState::swapColors()
{
    std::swap(m_settings.F_Color, m_settings.F_BakColor);
    loadEdited();
}

void ColorState::loadEdited()
{
    setChannels(storedEdited());
}

void ColorState::setChannel(Channel c, int value)
{
    m_channels[std::size_t(c)] = value;
    derive();
}

void ColorState::setChannels(Rgb value)
{
    m_channels = {value.red(), value.green(), value.blue()};
    derive();
}

void ColorState::derive()
{
    m_rgbValue =
        Rgb::FromChannels(channel(Channel::Red), channel(Channel::Green), channel(Channel::Blue));
    m_bgrValue = ToBgr(m_rgbValue);
    m_displayColor = ToDisplayColor(m_rgbValue);
    if (m_settings.Type)
        m_settings.F_Color = m_rgbValue;
    else
        m_settings.F_BakColor = m_rgbValue;

    const CodeTexts t = FormatCodeText(m_settings, m_prefixText, m_rgbValue);
    m_codeText = t.CodeText;
    m_displayText = t.DisplayText;
    if (t.DirectText)
        m_directText = *t.DirectText;
    m_copyText = t.CopyText;
}
