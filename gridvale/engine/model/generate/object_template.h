// The attribute texts of an existing object that a generated crosstab object takes
// over: a column template (a column object's look and edit style) or a compute
// template (a computed field's look). A description entry of a crosstab rebuild refers
// to one through a one-word cell (GVSyntaxDescColumn::objectTemplate); the crosstab
// writers of the generator copy its texts onto the object they write. Texts a template
// does not give are null.
#pragma once

#include <stdint.h>

#include "gvnetengine/gvnetengine.h"

enum : int32_t {
  GV_TEMPLATE_COLUMN = 1,
  GV_TEMPLATE_COMPUTE = 2,
};

// Edit-style kind bits of a column template, and its option bits (numbered as the
// catalogue's edit styles number them, 31 the highest).
enum : uint32_t {
  GV_TEMPLATE_EDIT = 0x01,
  GV_TEMPLATE_DROPDOWNLIST = 0x02,
  GV_TEMPLATE_CHECKBOX = 0x04,
  GV_TEMPLATE_RADIOBUTTONS = 0x08,
  GV_TEMPLATE_DROPDOWNREPORT = 0x10,
  GV_TEMPLATE_EDITMASK = 0x20,
  GV_TEMPLATE_INKEDIT = 0x40,
};

struct GVObjectTemplate {
  int32_t kind;  // GV_TEMPLATE_COLUMN or GV_TEMPLATE_COMPUTE
  GVFontText font;
  GVBackgroundText background;
  const wchar_t* color;
  const wchar_t* border;
  const wchar_t* alignment;
  const wchar_t* format;  // display format
  const wchar_t* y;
  const wchar_t* height;
  const wchar_t* width;  // the default width, a number as text
  // column templates only
  uint32_t editKind;          // GV_TEMPLATE_* kind bits
  uint32_t editOptions;       // option bits
  int32_t limit;              // edit limit, radio-button columns, spin increment
  const wchar_t* editFormat;  // an edit's format or an edit mask's mask
  const wchar_t* dropDownName;
  const wchar_t* dropDownDisplay;
  const wchar_t* dropDownData;
  int32_t percentWidth;
  const wchar_t* spinRange;
};
