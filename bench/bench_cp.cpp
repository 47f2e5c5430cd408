// The CP_ source-text utilities against the plain work they do at the least: stripping
// the comments of 1 MB of source against copying it character by character, and finding
// the section of a text in the last of 10,000 lines against splitting the text into
// lines and searching each; and a template copy of 200 source entries with a placeholder
// replaced against copying the same entries one by one between the two libraries opened
// once.
#include <windows.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_ratio.h"
#include "kxcommon/kc_lib.h"
#include "kxdevcore/kxdevcore_cp.h"
#include "kxruntime/rt_call.h"
#include "kxruntime/rt_model.h"

namespace {

constexpr int kLines = 10000;

// About 1 MB of source: declarations, strings with "~" escapes and both comment kinds.
const std::wstring& Source() {
  static const std::wstring text = [] {
    std::wstring made;
    const std::wstring block =
        L"global type w_main from window\r\n"
        L"string is_name = 'a ~'quoted~' name' // the window's name\r\n"
        L"/* a block comment over\r\n two lines */ long il_count = 0\r\n"
        L"event ue_go;il_count = il_count + 1\r\nend event\r\n";
    while (made.size() < 512 * 1024) made += block;
    return made;
  }();
  return text;
}

// 10,000 lines with the pattern on the last.
const std::wstring& Lines() {
  static const std::wstring text = [] {
    std::wstring made = L"type variables\r\n";
    for (int i = 0; i < kLines - 2; ++i)
      made += L"long il_value_" + std::to_wstring(i) + L" = " + std::to_wstring(i) + L"\r\n";
    made += L"long il_target = 1\r\n";
    return made;
  }();
  return text;
}

wchar_t* Block(const std::wstring& text) {
  auto* block = static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED, (text.size() + 1) * sizeof(wchar_t)));
  wmemcpy(block, text.c_str(), text.size() + 1);
  return block;
}

void StripComments(benchmark::State& state) {
  for (auto _ : state) {
    wchar_t* out = CP_StripComments(Block(Source()));
    benchmark::DoNotOptimize(out);
    CP_UnloadObject(out);
  }
}

// The same allocations and one pass copying each character.
void PlainCopy(benchmark::State& state) {
  const std::wstring& source = Source();
  for (auto _ : state) {
    wchar_t* in = Block(source);
    auto* out = static_cast<wchar_t*>(GlobalAlloc(GMEM_FIXED, (source.size() + 1) * sizeof(wchar_t)));
    size_t o = 0;
    for (size_t i = 0; in[i]; ++i) out[o++] = in[i];
    out[o] = 0;
    benchmark::DoNotOptimize(out);
    GlobalFree(in);
    GlobalFree(out);
  }
}

void SourceContext(benchmark::State& state) {
  std::wstring text = Lines();
  wchar_t line[256], section[256];
  for (auto _ : state) {
    const int at =
        CP_GetSourceContext(text.data(), 1, 0, L"il_target", line, section, static_cast<int>(text.size()), 1, 0);
    benchmark::DoNotOptimize(at);
  }
}

// Each line taken whole and searched for the pattern.
void LineSplit(benchmark::State& state) {
  const std::wstring& text = Lines();
  for (auto _ : state) {
    size_t found = std::wstring::npos;
    for (size_t at = 0; at < text.size() && found == std::wstring::npos;) {
      const size_t stop = text.find(L'\n', at);
      const std::wstring unit = text.substr(at, stop - at);
      if (unit.find(L"il_target") != std::wstring::npos) found = stop + 1;
      at = stop + 1;
    }
    benchmark::DoNotOptimize(found);
  }
}

constexpr int kEntries = 200;

std::wstring EntryName(int i) { return L"kx$$$name$_" + std::to_wstring(i) + L".srs"; }

// The template (200 source entries of about 1 KB, each naming the placeholder) and the
// two targets, made once in the temporary folder.
struct Libraries {
  std::wstring templ, copied, templated;
  Libraries() {
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring base = std::wstring(folder) + L"bench_cp_" + std::to_wstring(GetCurrentProcessId());
    templ = base + L"_t.kxl";
    copied = base + L"_c.kxl";
    templated = base + L"_p.kxl";
    for (const std::wstring* path : {&templ, &copied, &templated}) {
      DeleteFileW(path->c_str());
      KcLibCreate(nullptr, path->c_str(), nullptr);
    }
    KCLIB lib = KcLibOpen(nullptr, templ.c_str(), KC_LIB_READWRITE, 0);
    std::wstring text;
    while (text.size() < 512) text += L"global type kx$$$name$ from nonvisualobject\r\nlong il_count = 0\r\n";
    for (int i = 0; i < kEntries; ++i) {
      KcLibEntryOpen(lib, EntryName(i).c_str(), KC_LIB_READWRITE, nullptr);
      KcLibEntryWrite(lib, text.c_str(), static_cast<uint32_t>(text.size() * sizeof(wchar_t)));
      KcLibEntryClose(lib);
    }
    KcLibClose(lib);
  }
  ~Libraries() {
    for (const std::wstring* path : {&templ, &copied, &templated}) DeleteFileW(path->c_str());
  }
};

const Libraries& TheLibraries() {
  static const Libraries libraries;
  return libraries;
}

void PushString(RtCallContext* call, const wchar_t* text) {
  RtValue* arg = RtCallPushArg(call, 0);
  arg->type = RT_T_STRING;
  arg->info = RT_INFO_STRING;
  arg->value.text = RtCallStrDup(call, text);
}

void PushArray(RtCallContext* call, const wchar_t* text) {
  RtArray* array = RtNewArray(call, RT_ARRAY_OF_STRINGS, 0);
  if (text) {
    RtValue* slot = RtArraySlot(call, array, 0);
    slot->value.text = RtCallStrDup(call, text);
    slot->info = RT_INFO_STRING;
    slot->type = RT_T_STRING;
  }
  RtValue* arg = RtCallPushArg(call, 0);
  arg->type = RT_T_ARRAY;
  arg->info = RT_INFO_ARRAY;
  arg->value.array = array;
}

void TemplateCopy(benchmark::State& state) {
  const Libraries& libraries = TheLibraries();
  using ScriptFn = int(__stdcall*)(RtCallContext*, int);
  const auto copy = reinterpret_cast<ScriptFn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kxdevcore.dll"), "kxdv_template_object_copy")));
  for (auto _ : state) {
    RtCallContext* call = RtCallCreate(nullptr);
    PushString(call, libraries.templated.c_str());
    PushString(call, libraries.templ.c_str());
    PushString(call, L"app");
    PushString(call, L"kx$$$");
    PushArray(call, L"kx$$$name$");
    PushArray(call, L"uo_thing");
    PushArray(call, nullptr);
    benchmark::DoNotOptimize(copy(call, 7));
    RtCallDestroy(call);
  }
}

// The same entries copied one by one through the template and a target opened once, as the
// template copy opens them: each body read whole and written under its name with its
// comment and time stamp.
void EntryCopy(benchmark::State& state) {
  const Libraries& libraries = TheLibraries();
  std::vector<unsigned char> body;
  for (auto _ : state) {
    KCLIB from = KcLibOpen(nullptr, libraries.templ.c_str(), KC_LIB_READ, 0);
    KCLIB to = KcLibOpen(nullptr, libraries.copied.c_str(), KC_LIB_READWRITE, 0);
    for (int i = 0; i < kEntries; ++i) {
      const std::wstring name = EntryName(i);
      KcLibEntryRecord record{};
      if (KcLibEntryGetComment(from, name.c_str(), &record) != 0 ||
          KcLibEntryOpen(from, name.c_str(), KC_LIB_READ, nullptr) != 0)
        continue;
      body.resize(record.size);
      uint32_t length = 0;
      while (length < body.size()) {
        const int n = KcLibEntryRead(from, body.data() + length, static_cast<uint32_t>(body.size() - length));
        if (n <= 0) break;
        length += static_cast<uint32_t>(n);
      }
      KcLibEntryClose(from);
      record.name = nullptr;
      if (KcLibEntryOpen(to, name.c_str(), KC_LIB_READWRITE, &record) != 0) continue;
      KcLibEntryWrite(to, body.data(), length);
      KcLibEntryClose(to);
    }
    KcLibClose(to);
    KcLibFree(from);
  }
}

}  // namespace

int main(int argc, char** argv) {
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("strip/CP_StripComments", StripComments, 1)->Unit(benchmark::kMillisecond);
    table.Add("strip/plain_copy", PlainCopy, 1)->Unit(benchmark::kMillisecond);
    table.Add("context/CP_GetSourceContext", SourceContext, 1)->Unit(benchmark::kMillisecond);
    table.Add("context/line_split", LineSplit, 1)->Unit(benchmark::kMillisecond);
    table.Add("template/kxdv_template_object_copy", TemplateCopy, 1)->Unit(benchmark::kMillisecond);
    table.Add("template/entry_by_entry", EntryCopy, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"CP_StripComments, 1 MB", "strip/CP_StripComments", "strip/plain_copy"},
                    {"CP_GetSourceContext, 10,000 lines", "context/CP_GetSourceContext", "context/line_split"},
                    {"template copy, 200 entries", "template/kxdv_template_object_copy", "template/entry_by_entry"}});
}
