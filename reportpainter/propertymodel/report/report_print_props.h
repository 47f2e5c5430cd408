// The report's general, background and print properties: units, timer interval, pointer,
// the canvas background, the retrieval arguments of a composite report and the print
// specifications (ids 256-296 and 362-369 of the report kinds).
#pragma once

#include <stdint.h>

#include "layout/painter_context.h"

// The ids of the group.
enum GvReportPrintId {
  GV_REPORT_COLOR = 256,
  GV_REPORT_TRANSPARENCY = 257,
  GV_REPORT_GRADIENT_COLOR = 258,
  GV_REPORT_GRADIENT_TRANSPARENCY = 259,
  GV_REPORT_GRADIENT_ANGLE = 260,
  GV_REPORT_GRADIENT_FOCUS = 261,
  GV_REPORT_GRADIENT_SCALE = 262,
  GV_REPORT_GRADIENT_SPREAD = 263,
  GV_REPORT_BRUSHMODE = 264,
  GV_REPORT_GRADIENT_REPETITION_COUNT = 265,
  GV_REPORT_GRADIENT_REPETITION_MODE = 266,
  GV_REPORT_GRADIENT_REPETITION_LENGTH = 267,
  GV_REPORT_PICTURE_FILE = 268,
  GV_REPORT_PICTURE_MODE = 269,
  GV_REPORT_PICTURE_SCALE_X = 270,
  GV_REPORT_PICTURE_SCALE_Y = 271,
  GV_REPORT_PICTURE_CLIP_LEFT = 272,
  GV_REPORT_PICTURE_CLIP_RIGHT = 273,
  GV_REPORT_PICTURE_CLIP_TOP = 274,
  GV_REPORT_PICTURE_CLIP_BOTTOM = 275,
  GV_REPORT_PICTURE_TRANSPARENCY = 276,
  GV_REPORT_UNITS = 277,
  GV_REPORT_TIMER = 278,
  GV_REPORT_POINTER = 279,
  GV_REPORT_DOCUMENT_NAME = 280,
  GV_REPORT_MARGIN_LEFT = 281,
  GV_REPORT_MARGIN_RIGHT = 282,
  GV_REPORT_MARGIN_TOP = 283,
  GV_REPORT_MARGIN_BOTTOM = 284,
  GV_REPORT_ORIENTATION = 285,
  GV_REPORT_PAPER_SIZE = 286,
  GV_REPORT_PAPER_SOURCE = 287,
  GV_REPORT_PROMPT = 288,
  GV_REPORT_PRINT_BUTTONS = 289,
  GV_REPORT_CLIPTEXT = 290,
  GV_REPORT_OVERRIDE_PRINTJOB = 291,
  GV_REPORT_COLLATE = 292,
  GV_REPORT_COLUMNS = 293,
  GV_REPORT_COLUMNS_WIDTH = 294,
  GV_REPORT_PREVIEW_BUTTONS = 296,
  GV_REPORT_ARGUMENTS = 362,
  GV_REPORT_HIDE_GRAY_LINE = 363,
  GV_REPORT_BACKCOLOR_XP = 364,
  GV_REPORT_PRINTER_NAME = 365,
  GV_REPORT_DEFAULT_PRINTER = 366,
  GV_REPORT_PREVIEW_OUTLINE = 367,
  GV_REPORT_PRINT_BACKGROUND = 368,
  GV_REPORT_PREVIEW_BACKGROUND = 369
};

// The number of paper sizes the Print.Paper.Size item offers (string ids 3659-3700).
constexpr int kGvPaperSizes = 42;

// A measure in thousandths of the report's units as the list shows it (units 2 and 3:
// whole part, the user's decimal separator, three digits; else a plain number).
void pgvFormatReportMeasure(wchar_t* out, int32_t value, int units);
// A measure text read back: a number written with a period or with the user's decimal
// separator, times 1000 for units 2 and 3, truncated.
int32_t pgvParseReportMeasure(const wchar_t* text, int units);
