// A growable wide text for the HTML and XHTML writers, with in-place replacement.
#pragma once

#include <stddef.h>

class GVStringBuilder {
 public:
  GVStringBuilder() = default;
  ~GVStringBuilder();
  GVStringBuilder(const GVStringBuilder&) = delete;
  GVStringBuilder& operator=(const GVStringBuilder&) = delete;

  // 1, or 0 when the block could not grow (the text is unchanged).
  int Append(const wchar_t* text, size_t length);
  int Append(const wchar_t* text);
  // Replaces every occurrence of `pattern`, searching on after each inserted text:
  // 1 when at least one was replaced, else 0. A block that cannot grow leaves the
  // occurrences from there on as they are.
  int ReplaceAll(const wchar_t* pattern, const wchar_t* text);

  const wchar_t* Text() const { return text_ ? text_ : L""; }
  size_t Length() const { return length_; }
  size_t Capacity() const { return capacity_; }

 private:
  int Grow(size_t capacity);

  wchar_t* text_ = nullptr;
  size_t capacity_ = 0;  // characters, the terminator not counted
  size_t length_ = 0;
};
