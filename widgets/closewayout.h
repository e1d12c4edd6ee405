#pragma once

#include "closewrite.h"

#include <QString>
#include <functional>

// The box a close shows when the settings file has refused the write more than
// once: the error, what ending without saving loses, and the three answers
// "再試行", "保存せずに終了" and "キャンセル" (the default, as Esc and the
// window's close box answer).
CloseWrite::Answer AskCloseWayOut(const QString& message);

// Tests answer the box through this instead of a real modal run; an empty hook
// restores the real box. The hook gets the box's text.
using CloseWayOutHook = std::function<CloseWrite::Answer(const QString& text)>;
void SetCloseWayOutHook(CloseWayOutHook hook);

// The box's text for the write's error message.
QString CloseWayOutText(const QString& message);
