#pragma once

#include "codetext.h"
#include "colorcode.h"
#include "settings.h"

#include <QString>
#include <array>

enum class Channel
{
    Red,
    Green,
    Blue,
};

// The colour the main window edits: the channels of the edited colour, both
// stored colours and the choice between them (kept in the settings record, which
// is written at close), and the texts derived from them. The window's knobs,
// value edits, sample and labels only show this; nothing reads a colour back
// from them.
class ColorState
{
public:
    ColorSettings& settings() { return m_settings; }
    const ColorSettings& settings() const { return m_settings; }

    // True while the text colour is edited, false for the background.
    bool editingText() const { return m_settings.Type; }
    void switchEdited() { m_settings.Type = !m_settings.Type; }
    // The edited colour as the record stores it, before the channels are loaded.
    Rgb storedEdited() const;

    // 0 to 255 each.
    int channel(Channel c) const { return m_channels[std::size_t(c)]; }
    void setChannel(Channel c, int value) { m_channels[std::size_t(c)] = value; }
    // From a colour in RGB order; anything above the low 24 bits is ignored.
    void setChannels(Rgb value);

    // Derives the values below from the channels and stores the colour into the
    // edited one of the two.
    void recalc();
    Rgb rgbValue() const { return m_rgbValue; }
    Bgr bgrValue() const { return m_bgrValue; }
    // What paints the edited colour: the key colour would be see-through.
    Bgr displayColor() const { return m_displayColor; }

    // Exchanges the two stored colours; the channels stay until loaded again.
    void swapColors();

    void updatePrefixText();
    void updateStatusText();
    void updateCodeText();
    const QString& prefixText() const { return m_prefixText; }
    const QString& statusText() const { return m_statusText; }
    const QString& codeText() const { return m_codeText; }
    const QString& displayText() const { return m_displayText; }
    // Keeps its last value while the direct format is off.
    const QString& directText() const { return m_directText; }
    const QString& copyText() const { return m_copyText; }

private:
    ColorSettings m_settings;
    std::array<int, 3> m_channels{};
    Rgb m_rgbValue;
    Bgr m_bgrValue;
    Bgr m_displayColor;
    QString m_prefixText;
    QString m_statusText;
    QString m_codeText;
    QString m_displayText;
    QString m_directText;
    QString m_copyText;
};
