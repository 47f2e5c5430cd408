// The graph calls over the engine's bgr exports, found by name in the engine the process
// keeps loaded for its graphs.
#include <windows.h>

#include <stdint.h>

#include <string>

#include "gvengine/gve_graph.h"
#include "gvnetengine.h"

namespace {

HMODULE Engine() {
  static HMODULE engine = LoadLibraryW(L"gvnetengine.dll");
  return engine;
}

template <class F>
F Find(const char* name) {
  HMODULE engine = Engine();
  if (!engine || !name) return nullptr;
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(engine, (std::string("bgr") + name).c_str())));
}

typedef int32_t(__stdcall* SetNumber)(void*, int32_t);
typedef int32_t(__stdcall* SetAxisNumber)(void*, int32_t, int32_t);
typedef int32_t(__stdcall* SetAxisPointer)(void*, int32_t, const double*);
typedef int32_t(__stdcall* SetAxisDouble)(void*, int32_t, double);
typedef int32_t(__stdcall* SetAxisText)(void*, int32_t, const wchar_t*);
typedef int32_t(__stdcall* SetText)(void*, const wchar_t*);
typedef int32_t(__stdcall* GetNumber)(void*);
typedef const wchar_t*(__stdcall* GetText)(void*);
typedef int32_t(__stdcall* GetRecord)(void*, int32_t, void*);
typedef int32_t(__stdcall* SetRecord)(void*, int32_t, const void*);
typedef int32_t(__stdcall* GetFilledAt)(void*, int32_t, int32_t*);
typedef int32_t(__stdcall* GetFilled)(void*, int32_t*);

}  // namespace

int GveGraphPin(void) { return Engine() ? 1 : 0; }

int GveGraphSetNumber(void* graph, const char* name, int value) {
  auto f = Find<SetNumber>(name);
  return graph && f ? f(graph, value) : -1;
}

int GveGraphSetAxisNumber(void* graph, const char* name, int axis, int value) {
  auto f = Find<SetAxisNumber>(name);
  return graph && f ? f(graph, axis, value) : -1;
}

int GveGraphSetAxisValue(void* graph, int axis, int which, double value) {
  if (!graph) return -1;
  if (which == 2) {
    auto f = Find<SetAxisDouble>("SetAxisRoundTo");
    return f ? f(graph, axis, value) : -1;
  }
  auto f = Find<SetAxisPointer>(which == 0 ? "SetAxisMaximum" : "SetAxisMinimum");
  return f ? f(graph, axis, &value) : -1;
}

int GveGraphSetAxisLabel(void* graph, int axis, const wchar_t* text) {
  auto f = Find<SetAxisText>("SetAxisLabel");
  return graph && f ? f(graph, axis, text) : -1;
}

int GveGraphSetTitle(void* graph, const wchar_t* text) {
  auto f = Find<SetText>("SetTitle");
  return graph && f ? f(graph, text) : -1;
}

int GveGraphGetNumber(void* graph, const char* name) {
  auto f = Find<GetNumber>(name);
  return graph && f ? f(graph) : -1;
}

const wchar_t* GveGraphGetTitle(void* graph) {
  auto f = Find<GetText>("GetTitle");
  return graph && f ? f(graph) : nullptr;
}

int GveGraphGetAxis(void* graph, int axis, struct BGRAXISRECORD* out) {
  auto f = Find<GetRecord>("GetAxis");
  return graph && out && f ? f(graph, axis, out) : -1;
}

int GveGraphGetDisplay(void* graph, int element, struct BGRDISPLAYRECORD* out) {
  auto f = Find<GetRecord>("GetDisplayDef");
  return graph && out && f ? f(graph, element, out) : -1;
}

int GveGraphGetDisplayKept(void* graph, int element, struct BGRDISPLAYRECORD* out) {
  if (GveGraphGetDisplay(graph, element, out) != 0) return -1;
  auto f = Find<GetFilledAt>("GetDisplayFontHeight");
  int32_t height = 0;
  if (f && f(graph, element, &height) == 0) out->font.lfHeight = height;
  return 0;
}

int GveGraphSetDisplay(void* graph, int element, const struct BGRDISPLAYRECORD* record) {
  auto f = Find<SetRecord>("SetDisplayDef");
  return graph && record && f ? f(graph, element, record) : -1;
}

int GveGraphGetFilled(void* graph, const char* name) {
  auto f = Find<GetFilled>(name);
  int32_t value = -1;
  if (!graph || !f || f(graph, &value) < 0) return -1;
  return value;
}
