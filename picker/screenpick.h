#pragma once

#include "colorcode.h"
#include "settings.h"

#include <QString>
#include <functional>
#include <optional>

// One pick from the screen, as the board's picker button and the pick from the
// command line run it: the snapshot of every screen and the picker over them,
// or, where the desktop refuses screenshots, the desktop's own colour picker.
// The boxes that say why there is no colour come up here too. stillWanted is
// asked once the snapshot is in, before the picker is shown (the board may have
// closed meanwhile). iniFileName is where the user's "do not show again" goes.
// Nothing when no colour was picked.
std::optional<Rgb> PickFromScreen(const ColorSettings& settings, const QString& iniFileName,
                                  const std::function<bool()>& stillWanted = {});
