#pragma once

#include "colorcode.h"

#include <QObject>

class ColorState;

// The menu's paste: reads the clipboard's text without stopping the window's
// painting, takes any colour form the program reads, and tells the user in a
// box why a text gives no colour.
class ColorPaste : public QObject
{
    Q_OBJECT

public:
    // The state's options say how a bare number is read.
    ColorPaste(const ColorState& state, QObject* parent);

public Q_SLOTS:
    // A second paste while the clipboard's owner is still asked is dropped.
    void PasteColorClick();

Q_SIGNALS:
    void colorPasted(Rgb color);

private:
    const ColorState& m_state;
};
