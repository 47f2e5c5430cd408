// Template placeholders fuzzed through kxdv_template_object_copy: random names, comments
// and source texts made of placeholders in both cases and other characters, with random
// pairs, some of whose to texts bring placeholders back. No call may crash or hang, the
// template file is never written, and when every placeholder has a pair whose to text
// holds none and is not empty, no placeholder is left in a copied name, comment or text.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"
#include "kxsupport/temp.h"

namespace {

typedef int(__stdcall* ScriptFn)(RtCallContext*, int);

std::vector<char> ReadFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void PushString(RtCallContext* call, const std::wstring& text) {
  RtValue* arg = RtCallPushArg(call, 0);
  arg->type = RT_T_STRING;
  arg->info = RT_INFO_STRING;
  arg->value.text = RtCallStrDup(call, text.c_str());
}

void PushArray(RtCallContext* call, const std::vector<std::wstring>& texts) {
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  for (size_t i = 0; i < texts.size(); ++i) {
    RtValue* slot = RtArraySlot(call, array, static_cast<int>(i));
    slot->value.text = RtCallStrDup(call, texts[i].c_str());
    slot->info = RT_INFO_STRING;
    slot->type = RT_T_STRING;
  }
  RtValue* arg = RtCallPushArg(call, 0);
  arg->type = RT_T_ARRAY;
  arg->info = RT_INFO_ARRAY;
  arg->value.array = array;
}

struct Copied {
  std::wstring name, comment, text;
};

std::vector<Copied> ReadAll(const std::wstring& path) {
  std::vector<Copied> entries;
  KCLIB walker = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  KCLIB reader = KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0);
  if (!walker || !reader) return entries;
  struct Walk {
    KCLIB reader;
    std::vector<Copied>* entries;
  } walk{reader, &entries};
  KcLibEnumEntriesMatching(
      walker, L".*",
      [](KcLibEntryRecord* record, void* data) {
        auto* w = static_cast<Walk*>(data);
        Copied copied{record->name, record->comment, {}};
        std::vector<char> body(record->size + 2, 0);
        if (KcLibEntryOpen(w->reader, record->name, KC_LIB_READ, nullptr) == 0) {
          KcLibEntryRead(w->reader, body.data(), record->size);
          KcLibEntryClose(w->reader);
        }
        copied.text.assign(reinterpret_cast<const wchar_t*>(body.data()), record->size / 2);
        w->entries->push_back(copied);
        return 0;
      },
      &walk);
  KcLibClose(walker);
  KcLibClose(reader);
  return entries;
}

bool HasPlaceholder(const std::wstring& text) {
  return text.find(L"KX$$$") != std::wstring::npos || text.find(L"kx$$$") != std::wstring::npos;
}

ScriptFn ObjectCopy() {
  return reinterpret_cast<ScriptFn>(
      reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"kxdevcore.dll"), "kxdv_template_object_copy")));
}

// The template and target paths in a fresh folder.
void Paths(const wchar_t* tag, std::wstring& templ, std::wstring& target) {
  const std::wstring folder = kxsupport::FreshTempPath(L"kxdv", tag);
  CreateDirectoryW(folder.c_str(), nullptr);
  templ = folder + L"\\templ.kxl";
  target = folder + L"\\target.kxl";
  DeleteFileW(templ.c_str());
  DeleteFileW(target.c_str());
}

}  // namespace

TEST(TemplateFuzz, RandomPlaceholdersCopySafely) {
  const ScriptFn copy = ObjectCopy();
  ASSERT_NE(copy, nullptr);
  std::wstring templ, target;
  Paths(L"templfuzz", templ, target);
  std::mt19937 random(52);
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const wchar_t* kHeads[] = {L"KX$$$", L"kx$$$", L"Kx$$$", L"KX$$", L"$$$"};
  auto placeholder = [&](bool plain) {
    std::wstring text = plain ? (pick(2) ? L"KX$$$" : L"kx$$$") : kHeads[pick(5)];
    return text + static_cast<wchar_t>(L'a' + pick(5)) + L"$";
  };
  auto randomText = [&](bool plain, int pieces) {
    std::wstring text;
    for (int i = 0; i < pieces; ++i) {
      if (pick(3) == 0) text += placeholder(plain);
      else text += std::wstring(static_cast<size_t>(pick(6)), static_cast<wchar_t>(L'm' + pick(10)));
    }
    return text;
  };
  size_t copied = 0;
  for (int round = 0; round < 120; ++round) {
    // Plain rounds use only the two searched forms, with a pair for every name.
    const bool plain = round % 2 == 0;
    DeleteFileW(templ.c_str());
    DeleteFileW(target.c_str());
    ASSERT_EQ(KcLibCreate(nullptr, templ.c_str(), nullptr), 0);
    ASSERT_EQ(KcLibCreate(nullptr, target.c_str(), nullptr), 0);
    KCLIB lib = KcLibOpen(nullptr, templ.c_str(), KC_LIB_READWRITE, 0);
    ASSERT_NE(lib, nullptr);
    const wchar_t* kExtensions[] = {L".srs", L".sru", L".srj", L".prj", L".bin"};
    for (int e = 0; e < 4; ++e) {
      std::wstring name = placeholder(true) + randomText(plain, 2) + std::to_wstring(e) + kExtensions[pick(5)];
      if (name.size() > 200) name = name.substr(name.size() - 200);
      KcLibEntryRecord description{};
      const std::wstring comment = randomText(plain, 4).substr(0, 255);
      wcsncpy(description.comment, comment.c_str(), 255);
      const std::wstring body = randomText(plain, 1 + pick(40));
      if (KcLibEntryOpen(lib, name.c_str(), KC_LIB_READWRITE, &description) != 0) continue;
      KcLibEntryWrite(lib, body.c_str(), static_cast<uint32_t>(body.size() * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    }
    ASSERT_EQ(KcLibClose(lib), 0);
    const std::vector<char> before = ReadFile(templ);

    std::vector<std::wstring> from, to;
    for (wchar_t c = L'a'; c <= L'e'; ++c) {
      from.push_back(std::wstring(pick(2) ? L"kx$$$" : L"KX$$$") + c + L"$");
      to.push_back(plain ? std::wstring(static_cast<size_t>(1 + pick(8)), L'z') : randomText(false, 1 + pick(3)));
    }
    RtCallContext* call = RtCallCreate(nullptr);
    PushString(call, target);
    PushString(call, templ);
    PushString(call, L"app");
    PushString(call, L"kx$$$");
    PushArray(call, from);
    PushArray(call, to);
    PushArray(call, {});
    EXPECT_EQ(copy(call, 7), 1);
    const RtValue* result = RtCallResult(call);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->type, RT_T_INT);
    RtCallDestroy(call);

    EXPECT_EQ(ReadFile(templ), before) << "round " << round;
    const std::vector<Copied> entries = ReadAll(target);
    copied += entries.size();
    for (const Copied& entry : entries) {
      EXPECT_LE(entry.name.size(), 260u);
      EXPECT_LE(entry.comment.size(), 255u);
      if (!plain) continue;
      EXPECT_FALSE(HasPlaceholder(entry.name)) << entry.name;
      EXPECT_FALSE(HasPlaceholder(entry.comment)) << entry.comment;
      const std::wstring extension = entry.name.substr(entry.name.rfind(L'.'));
      if (extension.rfind(L".sr", 0) == 0 || extension == L".prj") {
        EXPECT_FALSE(HasPlaceholder(entry.text)) << entry.text;
      }
    }
  }
  EXPECT_GT(copied, 200u);
}

// A to text that brings its own placeholder back ends after as many replacements as the
// text could hold placeholders at the start: "KX$$$LOOP$" (10 characters) takes three.
TEST(TemplateFuzz, RecreatedPlaceholderEnds) {
  const ScriptFn copy = ObjectCopy();
  ASSERT_NE(copy, nullptr);
  std::wstring templ, target;
  Paths(L"templloop", templ, target);
  ASSERT_EQ(KcLibCreate(nullptr, templ.c_str(), nullptr), 0);
  ASSERT_EQ(KcLibCreate(nullptr, target.c_str(), nullptr), 0);
  KCLIB lib = KcLibOpen(nullptr, templ.c_str(), KC_LIB_READWRITE, 0);
  ASSERT_NE(lib, nullptr);
  const std::wstring body = L"KX$$$LOOP$";
  ASSERT_EQ(KcLibEntryOpen(lib, L"loop.srs", KC_LIB_READWRITE, nullptr), 0);
  KcLibEntryWrite(lib, body.c_str(), static_cast<uint32_t>(body.size() * sizeof(wchar_t)));
  ASSERT_EQ(KcLibEntryClose(lib), 0);
  ASSERT_EQ(KcLibClose(lib), 0);
  RtCallContext* call = RtCallCreate(nullptr);
  PushString(call, target);
  PushString(call, templ);
  PushString(call, L"app");
  PushString(call, L"");
  PushArray(call, {L"kx$$$loop$"});
  PushArray(call, {L"xKX$$$LOOP$"});
  PushArray(call, {});
  EXPECT_EQ(copy(call, 7), 1);
  RtCallDestroy(call);
  const std::vector<Copied> entries = ReadAll(target);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].text, L"xxxKX$$$LOOP$");
}
