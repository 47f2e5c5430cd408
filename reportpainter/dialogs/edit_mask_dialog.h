// "Edit Mask" (template 3437): one edit mask style, its mask, data type, options, spin
// range and increment and the code table of a spin, with a live test field. In catalogue
// mode it writes a named mask style as catalogue rows; otherwise it stores the style into
// the request's edit style record.
#pragma once

#include <windows.h>

#include "gvdesign/gvdesign_dialogs.h"

// The controls of template 3437.
enum {
  GV_EM_NAME_LIST = 128,
  GV_EM_NAME_FIELD = 129,
  GV_EM_TYPE_LIST = 130,
  GV_EM_MASK = 112,
  GV_EM_TEST_PLACE = 115,
  GV_EM_TEST = 127,
  GV_EM_MASK_LIST = 146,
  GV_EM_ACCELERATOR = 114,
  GV_EM_FOCUS_RECT = 111,
  GV_EM_REQUIRED = 134,
  GV_EM_AUTOSKIP = 135,
  GV_EM_SPIN = 136,
  GV_EM_SHORT_LINE = 141,
  GV_EM_CODE_TABLE = 145,
  GV_EM_CODE_ADD = 131,
  GV_EM_CODE_DELETE = 132,
  GV_EM_CODE_INSERT = 133,
  GV_EM_INCREMENT_PLACE = 144,
  GV_EM_INCREMENT = 147,
  GV_EM_MINIMUM = 143,
  GV_EM_MAXIMUM = 142,
  GV_EM_USE_CODE_TABLE = 149,
  GV_EM_READ_ONLY = 148,
  GV_EM_CALENDAR = 156,
  GV_EM_HELP = 113,
};

// The number checks of a spin bound: every character a digit, "+", "-" or one of the two
// separators. 1 when it passes.
int pgvSpinNumberText(const wchar_t* text, wchar_t thousands, wchar_t decimal);
