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

extern const GVKeywordEntry gvBooleanKeywords[4];
extern const GVKeywordEntry gvBandKeywords[GV_BAND_KEYWORD_COUNT];
extern const GVKeywordEntry gvGroupKeywords[GV_GROUP_KEYWORD_COUNT];

// Parses the expression context's current text (set from `text`) as `kind`;
// null when there is no expression context or the text does not parse.
GVExprNode* gvSyntaxParseText(GVCompileContext* context, const wchar_t* text, uint16_t kind, int withDefault);
// Parses the text as `kind` with the value-with-default flag; a failure gives a
// placeholder over the text. Null only when memory ran out.
GVExprNode* gvSyntaxParseOrPlaceholder(GVCompileContext* context, const wchar_t* text, uint16_t kind, int withDefault);
// The instance's rich-text settings, made zeroed when absent (null when exhausted).
struct GVRichTextSettings;
GVRichTextSettings* gvSyntaxRichTextSettings(GVCompileContext* context);
