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
// is written at close), and the values and texts derived from them. Every
// change goes through a setter that derives what depends on it, so the values
// and texts always describe the record and the channels as they are. The
// window's knobs, value edits, sample and labels only show this; nothing reads
// a colour back from them.
class ColorState
{
public:
    // The default record, its edited colour loaded.
    ColorState();

    const ColorSettings& settings() const { return m_settings; }
    // Takes a whole record (the one read at start, the one a dialog confirmed):
    // the channels load its edited colour.
    void setSettings(const ColorSettings& settings);
    // Where the window stands, for the record the close writes.
    void setWindowPosition(int left, int top);

    // True while the text colour is edited, false for the background.
    bool editingText() const { return m_settings.Type; }
    // Edits the other colour: the channels load it.
    void switchEdited();
    // The edited colour as the record stores it.
    Rgb storedEdited() const;
    // Exchanges the two stored colours: the channels load the one now edited.
    void swapColors();

    // 0 to 255 each. Setting one stores the colour into the edited one of the
    // two; a colour's bits above the low 24 are ignored.
    int channel(Channel c) const { return m_channels[std::size_t(c)]; }
    void setChannel(Channel c, int value);
    void setChannels(Rgb value);

    Rgb rgbValue() const { return m_rgbValue; }
    Bgr bgrValue() const { return m_bgrValue; }
    // What paints the edited colour: the key colour would be see-through.
    Bgr displayColor() const { return m_displayColor; }

    const QString& prefixText() const { return m_prefixText; }
    const QString& statusText() const { return m_statusText; }
    const QString& codeText() const { return m_codeText; }
    const QString& displayText() const { return m_displayText; }
    // Keeps its last value while the direct format is off.
    const QString& directText() const { return m_directText; }
    const QString& copyText() const { return m_copyText; }

private:
    void loadEdited();
    // The values from the channels, the edited colour from the values, the code
    // texts from both and the options.
    void derive();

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
