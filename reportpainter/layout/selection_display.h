// A control's text as the frame's edit pane shows it.
#pragma once

#include <string>

// A control's text for the edit pane: tab, line feed, vertical tab, form feed and carriage
// return become "~t", "~n", "~v", "~f" and "~r", "~" becomes "~~"; escaping stops once 256
// characters are written.
std::wstring pgvEscapePaneText(const wchar_t* text);
