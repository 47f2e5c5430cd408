// The labels file KXLABELS.INI: its section "labels" names the predefined labels as keys,
// and each label's section of the same name gives the sheet's geometry and the label's
// shape. It is read with the profile functions, so a missing file or key gives defaults.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

#include "gvdesign/gvdesign.h"

// Writes the full path of the labels file into `out` (room for `capacity`, 260 by the
// callers): the file set by PGV_SetLabelIniFile, else the "KXLABELS.INI" of the
// installation's InitPath folder when there is one, else "KXLABELS.INI" beside the host
// program. A path that does not fit leaves `out` empty.
void pgvFindLabelIniFile(HWND window, wchar_t* out, int capacity, int reserved);

namespace gvlabels {

// The painter's label shape codes.
inline constexpr int16_t kShapeOval = 3;
inline constexpr int16_t kShapeRectangle = 5;
inline constexpr int16_t kShapeRoundRectangle = 6;

// One label's section, each value as the file writes it (the report's units), a missing
// key giving its default.
struct LabelSheet {
  int32_t sheet = 1;
  int32_t columns = 1;
  int32_t columnsSpacing = 1;
  int32_t rows = 1;
  int32_t rowsSpacing = 1;
  int32_t topMargin = 0;
  int32_t leftMargin = 0;
  int32_t rightMargin = 0;
  int32_t bottomMargin = 0;
  int32_t height = 1000;
  int32_t width = 1000;
  int16_t shape = kShapeRoundRectangle;
  int16_t first = 0;  // the round rectangle's parameters
  int16_t second = 0;
  int32_t units = 2;  // "units": 3 thousandths of a centimetre, any other value 2
};

// The label names of the file's section "labels" in file order, the whole list however long.
// A name holding a tab or "|" is left out: it could not stand as a choice of the list.
std::vector<std::wstring> LabelNames(const wchar_t* file);
// The names joined by "|" (no "|" after the last).
std::wstring JoinedLabelNames(const wchar_t* file);
// The section `name` of the file; an empty file path or name gives the defaults.
LabelSheet ReadLabelSheet(const wchar_t* file, const wchar_t* name);
// A shape text (at most 100 characters count): "oval" or "ellipse" an oval, "rectangle" a
// rectangle (letter case ignored), anything else a round rectangle whose parameters are the
// decimal numbers after "(" and after "," (0 when absent, kept within 16 bits).
void ParseLabelShape(const wchar_t* text, int16_t* shape, int16_t* first, int16_t* second);

}  // namespace gvlabels
