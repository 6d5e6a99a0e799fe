#pragma once
// Internal: whether assistive technology runs in the session (SPI_GETSCREENREADER).
#include <string>

namespace w32 {

bool ScreenReaderOn();
// Stores the flag; with `broadcast`, the top-level windows get WM_SETTINGCHANGE(SPI_SETSCREENREADER).
void SetScreenReader(bool on, bool broadcast);
// Asks the session bus once, on a thread of its own, whether accessibility is on (see
// SPI_GETSCREENREADER in monitor.h). Later calls do nothing.
void StartScreenReaderProbe();
// Reads the answer of the status question: true when "IsEnabled" or "ScreenReaderEnabled" is true
// in what dbus-send printed for org.freedesktop.DBus.Properties.GetAll.
bool StatusSaysOn(const std::string& printedReply);

}  // namespace w32
