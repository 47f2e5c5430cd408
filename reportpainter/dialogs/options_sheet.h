// The painter's options sheet: the alignment grid page ("General", template 3413), the
// generation options page ("Generation", template 3441) and the Prefixes page (3208), kept
// in the settings file's "Gridvale" section; the grid page also sets the open canvas.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "dialogs/property_page.h"
#include "gvdesign/gvdesign_dialogs.h"
#include "layout/painter_context.h"

// The page record of the grid and generation options pages: the protocol's head, the
// painter's current presentation style and whether the page's update ran.
struct GvOptionsPage {
  GvPropertyPage head;
  int16_t style;
  int32_t applied;
};

// The grid page's settings, read from the canvas and the settings file.
struct GvGridSettings {
  GvPainterContext* painter;
  KCSUBPOOL subPool;
  int showGrid, snapGrid;
  int16_t gridX, gridY;
  int ruler, showEdges;
  int previewOnNew, retainData, retrieveOnPreview;
};

// The wrap height text shown for a stored value (thousandths of a centimetre, or "None")
// in the measurement system (`inches`) with the decimal separator: one decimal, or `none`.
std::wstring pgvWrapHeightShown(const wchar_t* stored, int inches, const wchar_t* separator, const wchar_t* none);
// The stored text of a wrap height typed or chosen in the combo: "%ld" thousandths of a
// centimetre, "None" for "None", zero or anything that is no positive number.
std::wstring pgvWrapHeightStored(const wchar_t* shown, int inches);

// Fills `settings` from the canvas and the settings file (sub-pool kept for the page).
void pgvReadGridSettings(KCSUBPOOL subPool, GvPainterContext* painter, GvGridSettings* settings);

extern "C" INT_PTR CALLBACK PGV_QFXgridDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" INT_PTR CALLBACK PGV_QFXstylesDlgProc(HWND page, UINT message, WPARAM wparam, LPARAM lparam);
extern "C" int32_t __stdcall pgvInvokeGridUpdate(GvOptionsPage* page);
extern "C" int32_t __stdcall pgvInvokeGenOptionsUpdate(GvOptionsPage* page);
extern "C" int32_t __stdcall pgvOptionsSheet(GvPainterContext* painter, int32_t start, HWND owner, int16_t style);
