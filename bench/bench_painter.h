// The painter's layout without its frame, as the painter benchmarks drive it: a host, the
// canvas classes, a painter context with its pools and name table, and an 800x600 canvas
// in a hidden popup. The benchmark process ends with a message when any of it fails.
#pragma once

#include <windows.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "canvas/canvas_module.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_base.h"
#include "layout/painter_utils.h"

inline void MakePainterCanvas(GvPainterContext* context, HWND* parent) {
  SyIdeContext* ide = KxsHostCreate(0);
  if (!ide) {
    std::fprintf(stderr, "no host\n");
    std::exit(1);
  }
  kxgvd::SetModule(GetModuleHandleW(nullptr));
  KXGVD_Init(GetModuleHandleW(nullptr));
  context->ide = ide;
  context->pool = ide->pool;
  context->subPool = KcSubPoolOpen(ide->pool);
  context->painterName = const_cast<wchar_t*>(L"Gridvale");
  *parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
  context->viewWindow = *parent;
  context->canvas = CreateWindowExW(0, L"kxdraw170", L"", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, *parent,
                                    reinterpret_cast<HMENU>(1), kxgvd::Module(), nullptr);
  if (!context->canvas || !pgvMakeNameTable(context)) {
    std::fprintf(stderr, "the canvas was not made\n");
    std::exit(1);
  }
}

// The baseline of the painter benchmarks that build a report: the engine compiling its
// source once a turn.
inline void CompileSourceEachTurn(benchmark::State& state, const std::wstring& source) {
  for (auto _ : state) {
    GveObject* report = GveCreateFromSyntax(source.c_str(), nullptr, nullptr, 0);
    if (!report) state.SkipWithError("not compiled");
    GveDestroyObject(report);
  }
}

// Writes TEXT to the file PATH in UTF-8.
inline void PainterBenchWriteText(const std::wstring& path, const std::wstring& text) {
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
}

// The describe answers a command-line describer prints for a compiled report, one after
// another: its bands, its objects and each object's type, band and geometry.
inline std::wstring PainterBenchDescribe(GveObject* report) {
  std::wstring out;
  auto ask = [&](const std::wstring& request) {
    wchar_t* answer = GveDescribe(report, request.c_str());
    std::wstring kept = answer ? answer : L"";
    GveFreeString(answer);
    out += kept;
    out += L"\r\n";
    return kept;
  };
  ask(L"gridvale.bands");
  const std::wstring objects = ask(L"gridvale.objects");
  const wchar_t* attributes[] = {L".type", L".band", L".x", L".y", L".width", L".height"};
  size_t start = 0;
  while (start < objects.size()) {
    size_t end = objects.find(L'\t', start);
    if (end == std::wstring::npos) end = objects.size();
    const std::wstring name = objects.substr(start, end - start);
    if (!name.empty())
      for (const wchar_t* attribute : attributes) ask(name + attribute);
    start = end + 1;
  }
  return out;
}
