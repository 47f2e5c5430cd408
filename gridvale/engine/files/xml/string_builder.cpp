// The growable text and its replacement.
#include "files/xml/string_builder.h"

#include <string.h>
#include <wchar.h>

#include "kxcommon/kc_pool.h"

// Keeps a wide text in one heap block that appends and replacements edit in place. Both ask Grow
// for room before they write, so a failed reallocation leaves the old block and text valid. The
// length stays within the capacity, and the terminator, which the capacity leaves out, is what
// lets wcsstr search the block.
GVStringBuilder::~GVStringBuilder() { KcDelete(text_); }

int GVStringBuilder::Grow(size_t capacity) {
  void* block = KcHeapRealloc(text_, (capacity + 1) * sizeof(wchar_t));
  if (!block) return 0;
  text_ = static_cast<wchar_t*>(block);
  capacity_ = capacity;
  text_[length_] = L'\0';
  return 1;
}

int GVStringBuilder::Append(const wchar_t* text, size_t length) {
  if (!text) return 1;
  // Subtracting cannot wrap, as length_ is at most capacity_.
  if (length > capacity_ - length_) {
    // Ten characters into an empty builder ask for 522; at capacity 4000 the spare part is 1000.
    const size_t more = length + (capacity_ / 4 > 512 ? capacity_ / 4 : 512);
    if (!Grow(capacity_ + more)) return 0;
  }
  memcpy(text_ + length_, text, length * sizeof(wchar_t));
  length_ += length;
  text_[length_] = L'\0';
  return 1;
}

int GVStringBuilder::Append(const wchar_t* text) { return text ? Append(text, wcslen(text)) : 1; }

int GVStringBuilder::ReplaceAll(const wchar_t* pattern, const wchar_t* text) {
  if (!text_ || !pattern || !*pattern || !text) return 0;
  const size_t patternLength = wcslen(pattern);
  const size_t textLength = wcslen(text);
  int replaced = 0;
  size_t at = 0;
  while (at + patternLength <= length_) {
    const wchar_t* found = wcsstr(text_ + at, pattern);
    if (!found) break;
    const size_t position = static_cast<size_t>(found - text_);
    if (textLength > patternLength) {
      // The room is counted against the growth alone, so that one occurrence never
      // fills the block to its last character.
      const size_t d = textLength - patternLength;
      if (d >= capacity_ - length_) {
        const size_t quarter = capacity_ * 25 / 100;
        if (!Grow(capacity_ + d + (quarter > 512 ? quarter : 512))) return replaced;
      }
    }
    wchar_t* tail = text_ + position + patternLength;
    const size_t tailLength = length_ - position - patternLength;
    // The ranges may overlap, hence memmove; the extra character carries the terminator along.
    memmove(text_ + position + textLength, tail, (tailLength + 1) * sizeof(wchar_t));
    memcpy(text_ + position, text, textLength * sizeof(wchar_t));
    length_ = length_ - patternLength + textLength;
    // Going on behind the inserted text lets "a" become "aa" without endless matches.
    at = position + textLength;
    replaced = 1;
  }
  return replaced;
}
