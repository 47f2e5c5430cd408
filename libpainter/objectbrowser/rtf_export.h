// The object browser's listing as an RTF document: the selected tab's classes, the selected
// class's members, every item with the picture of its tree image as an embedded metafile.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "objectbrowser/browser_items.h"

// Appends a text as RTF characters: "\", "{" and "}" escaped, characters outside ASCII as
// "\uN?" (N the signed 16-bit code unit), control characters as blanks. 0, or -1.
int BR_RtfAppendText(KCPOOL pool, BrowserTextBuffer* buffer, const wchar_t* text);
// The whole document: the information group, the fonts, the title, the tab's list (the left
// pane) and the selected object's data (the right pane). 1.
int BR_RtfWriteDocument(KCPOOL pool, HWND tabControl, HWND twoPane, BrowserTextBuffer* buffer);
// One pane's visible items, indented by their depth. 1.
int BR_RtfWritePane(KCPOOL pool, HWND pane, BrowserTextBuffer* buffer);
// The picture group of one image of the list (a metafile of the image as a 4-bit bitmap),
// a pool text; null when the list has no image size.
wchar_t* BR_RtfPicture(HWND window, HIMAGELIST images, KCPOOL pool, int index);
