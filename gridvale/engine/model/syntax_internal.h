// Shared pieces of the syntax compiler's own units (not used outside model/).
#pragma once

#include "core/messages.h"

#include <stdint.h>

#include "expr/syntax_context.h"

enum : int16_t {
  GV_BANDKW_HEIGHT = 0,
  GV_BANDKW_HEIGHT_AUTOSIZE,
  GV_BANDKW_POINTER,
  GV_BANDKW_TEXT,
  GV_BAND_KEYWORD_COUNT
};

enum : int16_t {
  GV_GRPKW_BY = 0,
  GV_GRPKW_HEADER_HEIGHT,
  GV_GRPKW_HEADER_HEIGHT_AUTOSIZE,
  GV_GRPKW_HEADER_POINTER,
  GV_GRPKW_HEADER_SUPPRESS,
  GV_GRPKW_LEVEL,
  GV_GRPKW_NEWPAGE,
  GV_GRPKW_RESETPAGECOUNT,
  GV_GRPKW_SORT,
  GV_GRPKW_TRAILER_HEIGHT,
  GV_GRPKW_TRAILER_HEIGHT_AUTOSIZE,
  GV_GRPKW_TRAILER_POINTER,
  GV_GROUP_KEYWORD_COUNT
};

extern const GVKeywordEntry gvBandKeywords[GV_BAND_KEYWORD_COUNT];
extern const GVKeywordEntry gvGroupKeywords[GV_GROUP_KEYWORD_COUNT];

// The instance's rich-text settings, made zeroed when absent (null when exhausted).
struct GVRichTextSettings;
GVRichTextSettings* gvSyntaxRichTextSettings(GVCompileContext* context);
