// The ink edit service's parts of an ink-edit column's in-place editor: the window
// style its settings give, its recognition factoid, the making of its container and
// control, and the pushing of the column's ink settings into the control.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "ole/ink_edit_container.h"

struct GVColumnGobRecord;

// The factoid passed to the control: "DEFAULT" for a missing or empty one; otherwise
// the text, its "+" signs made "|" when it is longer than two characters.
std::wstring gvInkFactoidText(const wchar_t* factoid);

// The ink editor's window style and extended style from the column's edit-style code
// and its right-to-left flag.
uint32_t gvInkEditorStyle(uint32_t code, bool rtl, uint32_t* exStyle);

// A container with its control at (0, 0, 10, 10) in the control window, or null when
// none can be made (the column is then edited as a plain edit).
GVAxInkEdit* gvNewInkEditor(HWND controlWindow);

// Makes the control's window the editor of table entry `entry`: its rich-edit event
// mask asks for resize requests, it holds the "gvprop" property, it lies in the control
// window (the container stays hidden) and the ink cell editor is attached to it.
void gvAttachInkEditor(GVAxInkEdit* host, HWND controlWindow, int entry);

// Gives the control's window `style` and `exStyle` and pushes the column's ink settings
// into the control (back colour `back`); the settings-changed flag is cleared.
void gvApplyInkEditSettings(GVAxInkEdit* host, GVColumnGobRecord* column, uint32_t style, uint32_t exStyle,
                            COLORREF back);

// Gives the control the background colour of the row it edits.
void gvApplyInkBackColor(GVAxInkEdit* host, COLORREF back);

// The ink editor of `column` as its cell is left: true while the control is still
// recognizing (its status non-zero: the cell keeps the focus); otherwise, when the
// column's settings changed since they were applied, its ink is recognized first. A
// control without a recognizer never holds the cell and recognizes nothing.
bool gvInkEditorHoldsCell(GVAxInkEdit* host, GVColumnGobRecord* column);

// Frees a container made by gvNewInkEditor (null: nothing).
void gvDeleteInkEditor(void* host);
