// The readers of IDL declarations: attributes and operations of the forms an IDL text
// holds, an operation without its ")" before the ";", the text left as it was, and random
// and truncated declarations read within their positions.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "idl_tokens.h"
#include "kxcommon/kc_pool.h"
#include "kxframework/kxg_heap.h"

namespace {

// A token, freed; "-" for none.
std::string Take(wchar_t* token) {
  if (!token) return "-";
  std::string text;
  for (const wchar_t* p = token; *p; ++p) text += static_cast<char>(*p);
  KcDelete(token);
  return text;
}

std::string Attribute(const std::wstring& declaration) {
  std::wstring text = declaration;
  wchar_t* name = nullptr;
  wchar_t* type = nullptr;
  const size_t end = text.find(L';');
  EXPECT_EQ(
      KXOCGParseTypeAndName(text.c_str(), text.c_str() + (end == std::wstring::npos ? text.size() : end), &name, &type),
      S_OK);
  EXPECT_EQ(text, declaration);
  return Take(type) + "|" + Take(name);
}

// "RESULT RETURN NAME COUNT: MODE TYPE NAME, ..." of an operation declaration.
std::string Operation(const std::wstring& declaration) {
  std::wstring text = declaration;
  const size_t open = text.find(L'(');
  const size_t end = text.rfind(L';');
  wchar_t* ret = nullptr;
  wchar_t* name = nullptr;
  int32_t count = -1;
  wchar_t** modes = nullptr;
  wchar_t** names = nullptr;
  wchar_t** types = nullptr;
  const HRESULT hr = KXOCGParseOperation(text.c_str(), text.c_str() + open, text.c_str() + end, &ret, &name, &count,
                                         &modes, &names, &types);
  EXPECT_EQ(text, declaration);
  std::string line = (hr == S_OK ? "ok " : "fail ") + Take(ret) + " " + Take(name) + " " + std::to_string(count) + ":";
  if (count > 0 && modes && names && types) {
    for (int32_t i = 0; i < count; ++i)
      line += " " + Take(modes[i]) + " " + Take(types[i]) + " " + Take(names[i]) + ",";
    KcDelete(modes);
    KcDelete(names);
    KcDelete(types);
  } else {
    line += modes || names || types ? " arrays" : "";
  }
  return line;
}

}  // namespace

TEST(IdlTokens, Attributes) {
  const struct {
    const wchar_t* text;
    const char* parsed;
  } cases[] = {
      {L"long count;", "long|count"},
      {L"  string\t name ;", "string|name"},
      {L"MJD::Date when;", "MJD::Date|when"},
      {L"long count", "long|count"},  // read up to the end given
      {L"long;", "long|-"},
      {L"   ;", "-|-"},
      {L"", "-|-"},
      {L"unsigned long size;", "unsigned|long"},
  };
  for (const auto& c : cases) EXPECT_EQ(Attribute(c.text), c.parsed) << testing::PrintToString(std::wstring(c.text));
  wchar_t* name = nullptr;
  wchar_t* type = nullptr;
  const wchar_t text[] = L"long x;";
  EXPECT_EQ(KXOCGParseTypeAndName(text, nullptr, &name, &type), KXG_FAIL);
  EXPECT_EQ(KXOCGParseTypeAndName(nullptr, text, &name, &type), KXG_FAIL);
  EXPECT_EQ(KXOCGParseTypeAndName(text + 3, text, &name, &type), KXG_FAIL);
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(type, nullptr);
}

TEST(IdlTokens, Operations) {
  const struct {
    const wchar_t* text;
    const char* parsed;
  } cases[] = {
      {L"long of_add(in long a, inout string b);", "ok long of_add 2: in long a, inout string b,"},
      {L"  void  of_go ( ) ;", "ok void of_go 0:"},
      {L"void of_go();", "ok void of_go 0:"},
      {L"MJD::Date of_when(in MJD::Time t);", "ok MJD::Date of_when 1: in MJD::Time t,"},
      {L"long f(in long a,);", "ok long f 2: in long a, - - -,"},
      {L"f(in long a);", "ok - f 1: in long a,"},
      // The ")" must come before the ";": nothing is read then.
      {L"long f(in long a;", "fail - - -1:"},
      {L"long f(in long a; b)", "fail - - -1:"},
  };
  for (const auto& c : cases) EXPECT_EQ(Operation(c.text), c.parsed) << testing::PrintToString(std::wstring(c.text));
  // The return type and name are read from the limit on only.
  std::wstring text = L"interface I { long f(in long a); };";
  const size_t open = text.find(L'(');
  wchar_t* ret = nullptr;
  wchar_t* name = nullptr;
  int32_t count = 0;
  wchar_t** modes = nullptr;
  wchar_t** names = nullptr;
  wchar_t** types = nullptr;
  EXPECT_EQ(KXOCGParseOperation(text.c_str() + open - 1, text.c_str() + open, text.c_str() + text.find(L';'), &ret,
                                &name, &count, &modes, &names, &types),
            S_OK);
  EXPECT_EQ(Take(ret), "-");
  EXPECT_EQ(Take(name), "f");
  ASSERT_EQ(count, 1);
  EXPECT_EQ(Take(modes[0]) + Take(types[0]) + Take(names[0]), "inlonga");
  KcDelete(modes);
  KcDelete(names);
  KcDelete(types);
  EXPECT_EQ(KXOCGParseOperation(text.c_str(), nullptr, text.c_str(), &ret, &name, &count, &modes, &names, &types),
            KXG_FAIL);
  EXPECT_EQ(KXOCGParseOperation(text.c_str() + 5, text.c_str() + 2, text.c_str() + 9, &ret, &name, &count, &modes,
                                &names, &types),
            KXG_FAIL);
}

// Random texts of the declarations' characters and every cut of a real declaration, read
// between random positions in order: no reader looks outside its positions (the text after
// them is no part of the buffer) and none changes the text.
TEST(IdlTokens, RandomAndTruncatedDeclarations) {
  std::mt19937 random(94);
  const wchar_t pieces[] = L" \t\r\n(),;:lngiouta";
  std::vector<std::wstring> texts;
  for (int i = 0; i < 400; ++i) {
    std::wstring text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) text += pieces[random() % (sizeof(pieces) / sizeof(wchar_t) - 1)];
    texts.push_back(text);
  }
  const std::wstring real = L"long of_add(in long a, inout string b, out MJD::Date c);";
  for (size_t cut = 0; cut <= real.size(); ++cut) texts.push_back(real.substr(0, cut));
  for (const std::wstring& original : texts) {
    // A buffer exactly as long as the text: reading past it is caught by the heap checks.
    std::vector<wchar_t> buffer(original.begin(), original.end());
    if (buffer.empty()) continue;
    const wchar_t* begin = buffer.data();
    const wchar_t* end = begin + buffer.size();
    for (int round = 0; round < 8; ++round) {
      const wchar_t* a = begin + random() % buffer.size();
      const wchar_t* b = a + random() % (end - a);
      const wchar_t* c = b + (b < end ? random() % (end - b) : 0);
      wchar_t* name = nullptr;
      wchar_t* type = nullptr;
      wchar_t* mode = nullptr;
      EXPECT_EQ(KXOCGParseTypeAndName(a, c, &name, &type), S_OK);
      EXPECT_EQ(KXOCGParseArgument(a, c, &mode, &name, &type), S_OK);
      Take(name);
      Take(type);
      Take(mode);
      wchar_t* ret = nullptr;
      int32_t count = 0;
      wchar_t** modes = nullptr;
      wchar_t** names = nullptr;
      wchar_t** types = nullptr;
      name = nullptr;
      const HRESULT hr = KXOCGParseOperation(a, b, c, &ret, &name, &count, &modes, &names, &types);
      Take(ret);
      Take(name);
      if (hr != KXG_FAIL && count > 0) {
        ASSERT_NE(modes, nullptr);
        for (int32_t i = 0; i < count; ++i) {
          Take(modes[i]);
          Take(names[i]);
          Take(types[i]);
        }
      }
      KcDelete(modes);
      KcDelete(names);
      KcDelete(types);
    }
    EXPECT_EQ(std::wstring(buffer.begin(), buffer.end()), original);
  }
}
