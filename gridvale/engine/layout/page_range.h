// Page ranges of the print settings: a list of pages and page spans separated by
// commas, a span written as its first and last page joined by a hyphen ("1,3-5,8").
#pragma once

#include <stdint.h>

#include <vector>

#include "kxcommon/kc_pool.h"

// One entry of a page range: pages first to last, both included.
struct GVPageSpan {
  int32_t first;
  int32_t last;
};

// Reads a range text into spans with the report scanner (its tokens from `pool`). 1
// when the whole text was read (an empty or null text gives no spans); 0 at the first
// fault, with the spans read before it kept. A page number beyond 32 bits is a fault.
int gvParsePageRange(KCPOOL pool, const wchar_t* text, std::vector<GVPageSpan>* spans);
// 1 when some span holds the page.
int gvPageInSpans(const GVPageSpan* spans, int32_t count, int32_t page);
