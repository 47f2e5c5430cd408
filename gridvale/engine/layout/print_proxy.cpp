#include "layout/print_proxy.h"

#include <string.h>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/loader_requests.h"
#include "core/module_init.h"
#include "core/notify.h"
#include "expr/agg.h"
#include "kxcommon/kc_pool.h"
#include "layout/navigation_requests.h"
#include "layout/print_service.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "expr/syntax_context.h"
#include "rowstore/table_data.h"

namespace {

// The owner has no window: it lives while its record is known (not released or
// destroyed), whether or not its data side was made.
bool ownerLives(const GVInstance* owner) { return gvIsKnownInstance(owner) != 0; }

// The print events a proxy passes on when the owner's host asked for them: 2323, 2324
// and 2325.
constexpr uint32_t kPrintEventBits = 0x100 | 0x200 | 0x800;

// The proxy's report, compiled from the owner's source with the owner's hooks; null
// when the source cannot be had or does not compile.
GVInstance* compileProxy(GVInstance* owner) {
  wchar_t* source = Get_Describe(owner, L"gridvale.syntax");
  if (!source) return nullptr;
  GVInstance* proxy = nullptr;
  if (*source) {
    const GVHostHooks hooks{owner->externalFunction, owner->resourceLocator, owner->hostData};
    wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
    proxy = gvCompile(source, error, &hooks, nullptr);
  }
  KcPoolFree(owner->pool, source);
  if (proxy) proxy->hostObject = owner->hostObject;
  return proxy;
}

// Runs `run` on a proxy whose window exists, after loading the image's rows into it;
// `failure` when the proxy cannot be prepared.
int32_t runOnProxy(GVInstance* owner, GVInstance* proxy, HWND window, IStorage* image, const GVProxyRun& run,
                   int32_t failure) {
  GVGridvale* proxyReport = proxy->report;
  if (!owner->report || !proxyReport || gvLoaderRequests().loadDataFromStorage(image, proxy, 1) < 0) return failure;
  // The image carries the definition with its aggregates bound, but of their lists only
  // the report-wide one: the page, object and group lists come from the owner.
  if (!gvCopyAggregateLists(proxy, owner)) return failure;
  // Deleted rows print nothing; the proxy keeps none of them.
  const int32_t deleted = proxy->rowData ? proxy->rowData->RowCount(1) : 0;
  if (deleted > 0 && gvRequestDiscardRows(proxy, 1, deleted, 1) != 1) return failure;
  proxy->eventMask = (proxy->eventMask & ~kPrintEventBits) | (owner->eventMask & kPrintEventBits);
  const bool passEvents = owner->hostCallback != nullptr || owner->hostHandler != nullptr;
  if (passEvents) {
    gvSetHostCallback(proxy, &gvPrintProxyEventHook, 0);
    if (!SetPropW(window, GV_PRINT_PROXY_OWNER_PROPERTY, owner)) return failure;
  }
  if (owner->stateFlags & GV_STATE_PRINT_PREVIEW) proxy->stateFlags |= GV_STATE_PRINT_PREVIEW;
  proxy->zoom = owner->zoom;

  const int32_t result = run(proxy);

  // The owner may have gone while the job pumped messages or sent events; then the
  // job ends with -1 and nothing of the owner is touched.
  const bool owned = ownerLives(owner);
  if (passEvents && IsWindow(window)) RemovePropW(window, GV_PRINT_PROXY_OWNER_PROPERTY);
  if (!owned) return -1;
  return result;
}

}  // namespace

int32_t gvPrintThroughProxy(GVInstance* owner, int showCancelDialog, HDC dc) {
  if (!ownerLives(owner) || owner->window) return GV_PRINT_FAILED;
  const bool hadFile = ownerLives(owner) && owner->print.fileName && *owner->print.fileName;
  return gvRunOnProxy(
      owner,
      [&](GVInstance* proxy) {
        const HWND window = proxy->window;
        // The proxy's own job, never through the print dialog: the owner's host chose.
        const int32_t result = static_cast<int32_t>(gvPrintJob(proxy->report, showCancelDialog, dc, 0));
        // The proxy's job took the owner's print file once its document started; the
        // owner's setting goes with it, as its own job would have cleared it.
        if (hadFile && ownerLives(owner) && gvIsLiveInstance(proxy, window) && !proxy->print.fileName &&
            owner->print.fileName) {
          KcPoolFree(owner->pool, owner->print.fileName);
          owner->print.fileName = nullptr;
        }
        return result;
      },
      GV_PRINT_FAILED);
}

int32_t gvRunOnProxy(GVInstance* owner, const GVProxyRun& run, int32_t failure) {
  if (!ownerLives(owner) || !owner->report) return failure;
  // Until its data side is made a window-less report holds the rows it came with only
  // as retained ones, which no image carries: the data side is made first, as every
  // other output of the report needs it.
  if (!owner->window && !(owner->style & GV_STYLE_DATA_ONLY) && owner->report->InitData() != 1) return failure;
  GVInstance* compiled = compileProxy(owner);
  if (!compiled) return failure;
  // The proxy is the owner's memory image (definition and rows with their states) made
  // over the compiled instance.
  void* block = nullptr;
  int32_t size = 0;
  GVInstance* proxy = nullptr;
  IStorage* image = nullptr;
  if (owner->report->SaveToMemoryImage(&block, &size) == 0) {
    gvLoaderRequests().createFromMemoryImage(compiled, block, nullptr, size, &image, &proxy);
    KcPoolFree(owner->pool, block);
  }
  gvDestroyInstance(compiled);
  if (!proxy) return failure;
  proxy->externalFunction = owner->externalFunction;
  proxy->resourceLocator = owner->resourceLocator;
  proxy->hostData = owner->hostData;
  proxy->hostObject = owner->hostObject;
  int32_t result = failure;
  HWND window =
      gvCreateControlEx(0, GV_WINDOW_CLASS_REPORT, L"", 0, 0, 0, 0, 0, nullptr, nullptr, gvModule().module, proxy);
  if (window) {
    result = runOnProxy(owner, proxy, window, image, run, failure);
    // The window takes the proxy instance with it.
    if (IsWindow(window)) DestroyWindow(window);
  } else {
    gvDestroyInstance(proxy);
  }
  image->Release();
  return result;
}

LRESULT CALLBACK gvPrintProxyEventHook(HWND proxyWindow, UINT message, WPARAM wParam, LPARAM lParam, void*, uint32_t) {
  if (!proxyWindow || !IsWindow(proxyWindow)) return 0;
  GVInstance* proxy = gvInstanceFromWindow(proxyWindow);
  auto* owner = static_cast<GVInstance*>(GetPropW(proxyWindow, GV_PRINT_PROXY_OWNER_PROPERTY));
  if (!proxy || !owner) return 0;
  if (!ownerLives(owner)) {
    // The owner went during an earlier event: nothing more is passed on.
    RemovePropW(proxyWindow, GV_PRINT_PROXY_OWNER_PROPERTY);
    return 0;
  }
  auto callback = reinterpret_cast<GVHostNotifyCallback>(owner->hostCallback);
  auto handler = reinterpret_cast<GVHostNotifyHandler>(owner->hostHandler);
  if (!callback && !handler) return 0;
  (void)lParam;
  memcpy(owner->eventArgs, proxy->eventArgs, sizeof(owner->eventArgs));
  owner->notifyAnswer = 0;
  // The host sees the owner's (null) window where the owner's own notification names
  // it, not the proxy's, which it never made; a handler's nonzero result is its answer.
  LRESULT result = 0;
  if (handler) {
    const int32_t answer = handler(nullptr, HIWORD(wParam), owner->hostObject, owner->hostCallbackData);
    if (answer && ownerLives(owner)) owner->notifyAnswer = static_cast<uint32_t>(answer);
  } else {
    result = callback(nullptr, message, wParam, 0, owner->hostObject, owner->hostCallbackData);
  }
  const bool proxyLives = gvIsLiveInstance(proxy, proxyWindow) != 0;
  if (!ownerLives(owner)) {
    // The job ends as a windowed one does when its host destroys the control.
    if (proxyLives) {
      RemovePropW(proxyWindow, GV_PRINT_PROXY_OWNER_PROPERTY);
      if (proxy->report) gvCancelPrint(proxy->report);
    }
    return result;
  }
  if (proxyLives) proxy->notifyAnswer = owner->notifyAnswer;
  owner->notifyAnswer = 0;
  memset(owner->eventArgs, 0, sizeof(owner->eventArgs));
  return result;
}
