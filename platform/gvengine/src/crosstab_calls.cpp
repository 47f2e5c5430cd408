// The crosstab builders over the engine's crosstab entries: a definition matched against
// the base report (gvCrosstabMatchDefinition), then the report of the base's rows made by
// it (gvCrosstabModifyDynamic, gvCrosstabModifyStatic), whose source text is the result.
#include <windows.h>

#include <new>

#include "gvengine/gve_crosstab.h"
#include "gvengine/gve_ole.h"
#include "gvnetengine/gvnetengine.h"
#include "object_internal.h"

struct GveCrosstabHandle {
  bool base;
  GveObject* report;         // a base's report (the caller's)
  GVInstance* instance;      // the base report's instance
  GVCrosstabMatch* match;    // a layout's matched definition, until a build takes it
  GveCrosstabHandle* owner;  // a layout's base
};

namespace {

template <typename Function>
Function Entry(unsigned ordinal) {
  HMODULE engine = GetModuleHandleW(L"gvnetengine.dll");
  return engine ? reinterpret_cast<Function>(reinterpret_cast<void (*)(void)>(
                      GetProcAddress(engine, reinterpret_cast<LPCSTR>(static_cast<uintptr_t>(ordinal)))))
                : nullptr;
}

bool HoldsCrosstab(GveObject* report) {
  wchar_t* columns = GveDescribe(report, L"gridvale.processing");
  const bool crosstab = columns && wcscmp(columns, L"4") == 0;
  GveFreeString(columns);
  return crosstab;
}

HWND Build(GveObject* report, wchar_t** syntax, GveCrosstabHandle* layout, GveCrosstabHandle* base, bool dynamic) {
  if (syntax) *syntax = nullptr;
  if (!report || !syntax || !layout || layout->base || !layout->match || !base || !base->base || layout->owner != base)
    return nullptr;
  GVCrosstabMatch* match = layout->match;
  layout->match = nullptr;
  GVInstance* made = nullptr;
  if (dynamic) {
    auto modify = Entry<GV_PFN_gvCrosstabModifyDynamic>(GV_ORDINAL_gvCrosstabModifyDynamic);
    if (!modify) return nullptr;
    modify(base->instance, &made, match);
  } else {
    auto modify = Entry<GV_PFN_gvCrosstabModifyStatic>(GV_ORDINAL_gvCrosstabModifyStatic);
    if (!modify) return nullptr;
    modify(base->instance, &made, match);
  }
  if (!made) return nullptr;
  GveObject* built = GveAdoptInstance(made);
  if (!built) return nullptr;
  *syntax = GveDescribe(built, L"gridvale.syntax");
  if (*syntax && (!(*syntax)[0] || wcscmp(*syntax, L"?") == 0)) {
    GveFreeString(*syntax);
    *syntax = nullptr;
  }
  GveDestroyObject(built);
  return nullptr;
}

}  // namespace

GveCrosstabHandle* GveCrosstabBase(GveObject* report) {
  auto* instance = static_cast<GVInstance*>(GveOleEngineInstance(report));
  if (!instance || !HoldsCrosstab(report)) return nullptr;
  return new (std::nothrow) GveCrosstabHandle{true, report, instance, nullptr, nullptr};
}

GveCrosstabHandle* GveCrosstabLayout(GveObject* report, const wchar_t* columns, const wchar_t* rows,
                                     const wchar_t* values, GveCrosstabHandle* base, int) {
  if (!report || !base || !base->base || !columns || !rows || !values) return nullptr;
  auto match = Entry<GV_PFN_gvCrosstabMatchDefinition>(GV_ORDINAL_gvCrosstabMatchDefinition);
  GVCrosstabMatch* matched = match ? match(base->instance, columns, rows, values) : nullptr;
  if (!matched) return nullptr;
  auto* layout = new (std::nothrow) GveCrosstabHandle{false, nullptr, base->instance, matched, base};
  if (!layout) {
    // The engine frees a match only as a build takes it: an empty build of the base does.
    if (auto modify = Entry<GV_PFN_gvCrosstabModifyDynamic>(GV_ORDINAL_gvCrosstabModifyDynamic)) {
      GVInstance* made = nullptr;
      modify(base->instance, &made, matched);
      if (GveObject* built = made ? GveAdoptInstance(made) : nullptr) GveDestroyObject(built);
    }
  }
  return layout;
}

HWND GveBuildDynamicCrosstab(GveObject* report, wchar_t** syntax, GveCrosstabHandle* layout, GveCrosstabHandle* base) {
  return Build(report, syntax, layout, base, true);
}

HWND GveBuildStaticCrosstab(GveObject* report, wchar_t** syntax, GveCrosstabHandle* layout, GveCrosstabHandle* base) {
  return Build(report, syntax, layout, base, false);
}

void GveFreeCrosstabHandle(GveCrosstabHandle* handle) {
  if (!handle) return;
  if (handle->match) {
    // A match the caller never built with goes as an unused build of its base would take it.
    if (auto modify = Entry<GV_PFN_gvCrosstabModifyDynamic>(GV_ORDINAL_gvCrosstabModifyDynamic)) {
      GVInstance* made = nullptr;
      modify(handle->instance, &made, handle->match);
      if (GveObject* built = made ? GveAdoptInstance(made) : nullptr) GveDestroyObject(built);
    }
  }
  delete handle;
}
