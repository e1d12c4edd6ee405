#pragma once

#include "commandline.h"

// A pick without the board, under the application object: the picker over the
// primary screen as the board's button runs it; the picked colour's text on
// standard output and the clipboard, the colour first among the recent ones.
// Only the recent colours are written; the board's own keys stay as they are,
// also those of a board running beside it. Returns the exit status.
int RunPickCommand(const std::optional<OneOffFormat>& format);
