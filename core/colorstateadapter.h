#pragma once

#include "colorstate.h"

#include <QObject>

// The colour state for views: every change goes through here and is announced,
// so each view connects to what it shows instead of being told by whoever
// changed the colour.
class ColorStateAdapter : public QObject
{
    Q_OBJECT

public:
    explicit ColorStateAdapter(QObject* parent = nullptr);

    const ColorState& state() const { return m_state; }

    // typed: the value came from a value edit, which keeps the text as typed.
    void setChannel(Channel channel, int value, bool typed = false);
    void setChannels(Rgb value);
    void switchEdited();
    void swapColors();
    void setSettings(const ColorSettings& settings);
    void setWindowPosition(int left, int top);

Q_SIGNALS:
    // The edited colour or the other stored one changed, and the code texts with
    // them.
    void colorChanged(bool typed);
    // The other of the two colours is edited now.
    void editedChanged();
    // The options or the sample text changed, and the texts that follow them.
    void optionsChanged();

private:
    ColorState m_state;
};
