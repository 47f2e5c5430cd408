// A library of Korlang objects compiled in a session of the test's own, whose classes the
// run-time reflects: a test writes the source entries, then asks for a class definition
// (KXIClassDef) the way a generator gets it.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_list.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_reflection.h"
#include "kxruntime/rt_session.h"
#include "kxsupport/temp.h"
#include "kxsupport/utf8.h"

namespace kxdevhost_tests {

class ReflectLibrary {
 public:
  // Source entries by name ("n_x.sru"), their texts with "\n" line ends, each compiled in
  // this order (a test fails when one does not compile); with `compile` false none is
  // compiled before a class is asked for.
  explicit ReflectLibrary(const std::vector<std::pair<std::wstring, std::wstring>>& entries, bool compile = true) {
    session_ = RtSessionCreate(nullptr, nullptr, nullptr);
    EXPECT_NE(session_, nullptr);
    RtSetSessionMode(session_, RT_MODE_DEVELOP);
    cm_db_sign_on_fn signOn = nullptr;
    cm_db_sign_off_fn signOff = nullptr;
    compiler_ = cm_init_script_compiler(session_, RtSessionPool(session_), nullptr, &signOn, &signOff, 0);
    EXPECT_NE(compiler_, nullptr);
    path_ = kxsupport::FreshTempPath(L"kxreflect", L"reflect.kxl");
    EXPECT_EQ(KcLibCreate(nullptr, path_.c_str(), nullptr), 0);
    KCLIB lib = KcLibOpen(nullptr, path_.c_str(), KC_LIB_READWRITE, 0);
    EXPECT_NE(lib, nullptr);
    for (const auto& [name, text] : entries) {
      std::wstring crlf;
      for (wchar_t c : text) crlf += c == L'\n' ? std::wstring(L"\r\n") : std::wstring(1, c);
      EXPECT_EQ(KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, nullptr), 0);
      KcLibEntryWrite(lib, crlf.c_str(), static_cast<uint32_t>((crlf.size() + 1) * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
    const wchar_t* list[] = {path_.c_str()};
    RtSetLibraryList(session_, list, 1);
    // Each object compiled in the order given, so that later ones find the earlier ones'
    // types.
    static const wchar_t* const kKinds[][2] = {{L"sru", L"udo"}, {L"srw", L"win"}, {L"srs", L"str"},
                                               {L"srf", L"fun"}, {L"sra", L"apl"}, {L"srm", L"men"}};
    for (const auto& entry : entries) {
      if (!compile) break;
      const std::wstring& name = entry.first;
      const size_t dot = name.rfind(L'.');
      for (const auto& kind : kKinds) {
        if (dot == std::wstring::npos || _wcsicmp(name.c_str() + dot + 1, kind[0]) != 0) continue;
        EXPECT_EQ(RtLoadClass(session_, path_.c_str(), (name.substr(0, dot + 1) + kind[1]).c_str(), 0), 1)
            << ::testing::PrintToString(Messages());
      }
    }
  }
  ~ReflectLibrary() {
    if (compiler_) cm_terminate(compiler_);
    if (session_) RtSessionDestroy(session_);
    DeleteFileW(path_.c_str());
  }
  ReflectLibrary(const ReflectLibrary&) = delete;
  ReflectLibrary& operator=(const ReflectLibrary&) = delete;

  RtSession* session() const { return session_; }
  const std::wstring& path() const { return path_; }
  // The compiler's messages since the last call (a failed compile lists why).
  std::vector<std::wstring> Messages() const {
    std::vector<std::wstring> texts;
    if (KCLIST list = compiler_ ? cm_get_error_list(compiler_) : nullptr)
      for (void* item = KcListFirst(list); item; item = KcListNext(list))
        texts.push_back(static_cast<const cm_error_entry*>(item)->text ? static_cast<const cm_error_entry*>(item)->text
                                                                       : L"");
    if (compiler_) cm_free_error_list(compiler_);
    return texts;
  }
  // The class definition of an object of the library (compiled now), null when it does
  // not compile; the caller releases it.
  KXIClassDef* Class(const wchar_t* name) const {
    KXIClassDef* definition = nullptr;
    RtGetClassDefinition(session_, path_.c_str(), name, &definition);
    return definition;
  }

 private:
  RtSession* session_ = nullptr;
  cm_context* compiler_ = nullptr;
  std::wstring path_;
};

// The text of a string object (kept), "" for none.
inline std::string Text(KXIString* text) {
  const wchar_t* value = nullptr;
  if (!text || FAILED(text->GetText(&value)) || !value) return "";
  return kxsupport::Narrow(value);
}

// A window holding a user object declared within it.
inline constexpr wchar_t kPanelWindow[] =
    L"forward\n"
    L"global type w_main from window\nend type\n"
    L"type uo_panel from userobject within w_main\nend type\n"
    L"end forward\n\n"
    L"global type w_main from window\n"
    L"uo_panel uo_panel\n"
    L"end type\n"
    L"global w_main w_main\n\n"
    L"type uo_panel from userobject within w_main\n"
    L"end type\n";

// The text of a string object, released; "<null>" for none.
inline std::wstring Take(KXIString* text) {
  if (!text) return L"<null>";
  const wchar_t* value = nullptr;
  text->GetText(&value);
  std::wstring copy = value ? value : L"";
  text->Release();
  return copy;
}

}  // namespace kxdevhost_tests
