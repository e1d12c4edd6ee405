#pragma once

#include <QString>

// The benchmarks that drive the real program with the pointer and the window
// manager's requests (xinput.cpp).

// Program CPU while a knob is dragged at 125 moves a second, beside a plain Qt
// window doing the same visible work at the same pacing (ozmel_dragwindow)
// dragged the same way, and beside the same motion with no button held; runs
// of each in turn.
int dragBenchmark(const QString& programPath, const QString& referencePath, int runs);
// The settings file's part of start-up and close with a user's file of 1 KB, 1 MB
// and 100 MB beside the program: from the start to the painted window; from the
// close request to the process's end, which holds the close's write of the file,
// beside one plain durable write of the same bytes; and the process's peak
// resident memory beside the file's size.
int settingsBenchmark(const QString& programPath, int runs);
// The pick on the desktop the program runs on, from the click on the picker
// button to the picker's window holding the desktop's picture, the test pattern
// of every physical pixel (desktoppattern.h) telling it from anything else; on a
// plain X server the pattern is the root's background. The program is copied to
// OZMEL_DESKTOP_PROGRAM where a desktop's entry names that file. Prints
// "MEDIAN MIN MAX WxH", milliseconds over the picks and the physical size.
int desktopPickBenchmark(int& argc, char** argv, const QString& programPath, int picks);
