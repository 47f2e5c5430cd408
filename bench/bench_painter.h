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
