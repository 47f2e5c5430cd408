// Semantic slots over the instance's memory image: the report saved as a block, and a
// report made from such a block, window-less or in a control window of its own.
#include <windows.h>

#include "files/reportfile/memory_image.h"
#include "core/instance.h"
#include "core/module_init.h"
#include "core/recovery.h"
#include "interfaces/tables/semantic_table_internal.h"
#include "files/reportfile/loaders.h"
#include "interfaces/window/window_entries.h"
#include "model/gridvale.h"

using gvsem::Self;
using gvsem::Store;

namespace {

constexpr int32_t kNoImage = -1;

// Clears the out arguments of the two create slots: 0 when one is missing.
bool clearOuts(void** storage, GVInstance** made, int32_t* status) {
  gvsem::StorePointer(storage, static_cast<void*>(nullptr));
  gvsem::StorePointer(made, static_cast<GVInstance*>(nullptr));
  Store(status, kNoImage);
  return storage && made && status;
}

// The image loaded over the old instance, or over a window's (or no) instance.
int32_t createFrom(GVInstance* old, HWND window, const void* block, void* context, int32_t length, void** storage,
                   GVInstance** made) {
  if (old) {
    IStorage* node = nullptr;
    const int32_t result = gvCreateFromMemoryImage(old, block, context, length, &node, made);
    *storage = node;
    return result;
  }
  return gvWndCreateFromMemoryImage(window, block, context, length, storage, made);
}

// The control window a report made from an image gets in the place of the old one's (or
// of the given window).
HWND placeWindow(GVInstance* made, GVInstance* old, HWND given) {
  HWND model = old && IsWindow(old->window) ? old->window : (IsWindow(given) ? given : nullptr);
  uint32_t exStyle = 0, style = 0;
  HINSTANCE module = nullptr;
  HMENU id = nullptr;
  if (model) {
    exStyle = static_cast<uint32_t>(GetWindowLongW(model, GWL_EXSTYLE));
    module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(model, GWLP_HINSTANCE));
    id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(GetWindowLongW(model, GWL_ID)));
    const uint32_t modelStyle = static_cast<uint32_t>(GetWindowLongW(model, GWL_STYLE));
    style = model == given && !(old && IsWindow(old->window)) ? modelStyle : made->style | (modelStyle & WS_VISIBLE);
  }
  HWND parent = model ? GetParent(model) : nullptr;
  RECT place{};
  if (made->style & GV_STYLE_DATA_ONLY) {
    if (!parent) parent = GetDesktopWindow();
    style |= GV_STYLE_DATA_ONLY;
  } else if (model) {
    GetWindowRect(model, &place);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
  }
  return gvCreateControlEx(exStyle, GV_WINDOW_CLASS_REPORT, nullptr, style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent, id, module, made);
}

}  // namespace

// For a null handle the size argument, not the result, takes -13.
int32_t GV_STDCALL SemSaveToMemoryImage(Self*, GVInstance* instance, void** block, int32_t* size, int32_t* out) {
  GVGridvale* report = gvsem::ReportOf(instance);
  if (!report) {
    Store(size, GV_ERR_NO_INSTANCE);
    return 0;
  }
  Store(out, gvRecover(instance, kNoImage, [&] { return report->SaveToMemoryImage(block, size); }));
  return 1;
}

int32_t GV_STDCALL SemCreateFromMemory(Self*, GVInstance* old, const void* block, int32_t length, void** storage,
                                       GVInstance** newInstance, int32_t* status) {
  if (!clearOuts(storage, newInstance, status) || !block) return 0;
  *status = createFrom(gvIsKnownInstance(old) ? old : nullptr, nullptr, block, nullptr, length, storage, newInstance);
  return 1;
}

int32_t GV_STDCALL SemCreateFromMemoryWithWindow(Self*, GVInstance* old, HWND window, const void* block, int32_t length,
                                                 int32_t windowless, void* context, int32_t, int32_t, void** storage,
                                                 GVInstance** newInstance, HWND* newWindow, int32_t* status) {
  if (newWindow) *newWindow = nullptr;
  if (!clearOuts(storage, newInstance, status) || !block) return 0;
  if (!gvIsKnownInstance(old)) old = nullptr;
  // The window before the old one in the z-order, taken before the old one goes.
  HWND model = old && IsWindow(old->window) ? old->window : (IsWindow(window) ? window : nullptr);
  HWND before = model ? GetWindow(model, GW_HWNDPREV) : nullptr;
  *status = createFrom(old, window, block, context, length, storage, newInstance);
  GVInstance* made = *newInstance;
  if (!made) {
    *status = kNoImage;
    return 1;
  }
  const bool stayWindowless = gvModule().windowCreation == 0 && ((made->style & GV_STYLE_DATA_ONLY) || windowless) &&
                              made->presentationStyle != GV_PRESENTATION_RICHTEXT;
  if (stayWindowless) {
    if (made->report) gvRecover(made, 0, [&] { return made->report->InitData(); });
    return 1;
  }
  HWND created = placeWindow(made, old, window);
  if (newWindow) *newWindow = created;
  gvLoadDataFromStorage(*storage, made, 1);
  if (created) SetWindowPos(created, before, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return 1;
}
