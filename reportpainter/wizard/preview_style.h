// The default source clauses of a new report's presentation style: the `gridvale(...)`
// clause with units and colours, the `style(...)` clause, the default text and column
// attributes and the `htmltable(...)` clause, from the "Gridvale" settings and the IDE's
// generation defaults.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>

#include "kxsystem.h"

// Presentation style codes of new reports (a negative code is the report-writer form).
enum GvNewReportStyle : int16_t {
  GV_STYLE_NESTED = 1,
  GV_STYLE_CROSSTAB = 2,
  GV_STYLE_FORM = 3,
  GV_STYLE_GRAPH = 4,
  GV_STYLE_GRID = 5,
  GV_STYLE_GROUP = 6,
  GV_STYLE_LABEL = 7,
  GV_STYLE_NUP = 8,
  GV_STYLE_OLE = 9,
  GV_STYLE_RICHTEXT = 10,
  GV_STYLE_TABULAR = 11
};

// The size of the out text of pgvPreviewStyle, in characters with its terminator.
constexpr int kGvPreviewStyleTextSize = 1024;

// Copies the text with "~" before every double quote and every tilde.
std::wstring pgvEscapeQuotes(const std::wstring& text);
// The clauses of the style, built in full: 1, or 0 when a dialog was cancelled (the text is
// then empty).
int pgvPreviewStyleText(SyIdeContext* ide, int style, HWND parent, std::wstring& text);
// The font words of a text or column clause for a font of the report-generation defaults:
// "font.height= H font.weight=W ... font.face=\"FACE\"" (the face's quotes escaped).
std::wstring pgvGenerationFontWords(const SyGenerationFont& font);
// 1 when the "PreviewOnNew" setting is on.
int pgvPreviewOnNew(SyIdeContext* ide);

// Writes the clauses into `text`, a buffer of kGvPreviewStyleTextSize characters: 1, or 0
// with an empty text when a dialog was cancelled or the clauses do not fit.
extern "C" int32_t __stdcall pgvPreviewStyle(SyIdeContext* ide, int32_t style, wchar_t* text, HWND parent);
