// Damaged input for the style sections' tests: compiling a report text in process, and
// random changes to a section's text and to the bytes of a saved image, each of which
// must compile or load, or be refused, without a crash.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/instance.h"
#include "core/instance_api.h"
#include "kxsupport/utf8.h"
#include "model/object_image.h"
#include "expr/syntax_context.h"
#include "model/report_syntax.h"

namespace styletest {

inline GVInstance* Compile(const std::string& source, std::wstring* error) {
  wchar_t text[GV_SYNTAX_ERROR_SIZE] = {};
  const std::wstring wide = kxsupport::FromUtf8(source).value_or(L"");
  GVInstance* instance = gvCompile(wide.c_str(), text, nullptr, nullptr);
  text[GV_SYNTAX_ERROR_SIZE - 1] = L'\0';
  if (error) *error = text;
  return instance;
}

// `report` makes the whole report text around a section; what compiles or loads
// writes its syntax.
inline void FuzzSectionAndImage(const std::string& section,
                                const std::function<std::string(const std::string&)>& report,
                                const std::string& alphabet, uint32_t seed) {
  std::mt19937 random(seed);
  for (int i = 0; i < 300; ++i) {
    std::string mutated = section;
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      const size_t at = random() % mutated.size();
      if (random() % 2) mutated[at] = alphabet[random() % alphabet.size()];
      else mutated.erase(at, 1 + random() % 3);
    }
    GVInstance* instance = Compile(report(mutated), nullptr);
    if (!instance) continue;
    wchar_t* written = gvWriteReportSyntax(instance, nullptr);
    EXPECT_NE(written, nullptr);
    if (written) KcPoolFree(instance->pool, written);
    gvDestroyInstance(instance);
  }

  GVInstance* instance = Compile(report(section), nullptr);
  ASSERT_NE(instance, nullptr);
  uint32_t length = 0;
  void* saved = gvObjectImageSave(instance, &length);
  ASSERT_NE(saved, nullptr);
  const std::vector<uint8_t> image(static_cast<uint8_t*>(saved), static_cast<uint8_t*>(saved) + length);
  KcPoolFree(instance->pool, saved);
  gvDestroyInstance(instance);
  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> bytes = image;
    for (int edits = 1 + static_cast<int>(random() % 3); edits > 0; --edits)
      bytes[12 + random() % (bytes.size() - 12)] = static_cast<uint8_t>(random());
    wchar_t error[200] = {};
    GVInstance* loaded = gvObjectImageLoad(bytes.data(), bytes.size(), nullptr, error, 200);
    if (!loaded) {
      EXPECT_NE(error[0], L'\0');
      continue;
    }
    wchar_t* written = gvWriteReportSyntax(loaded, nullptr);
    if (written) KcPoolFree(loaded->pool, written);
    gvDestroyInstance(loaded);
  }
}

}  // namespace styletest
