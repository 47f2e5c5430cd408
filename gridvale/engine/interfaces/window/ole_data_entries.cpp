// The host entry points of a report's OLE data: the classes stored objects may be loaded
// for, and plain data given to a gob's object.
#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <type_traits>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/recovery.h"
#include "gobs/gob_ole_control.h"
#include "gvnetengine/gvnetengine.h"
#include "model/gridvale.h"
#include "ole/ole_allow_list.h"
#include "ole/ole_control.h"
#include "ole/ole_links.h"
#include "interfaces/window/named_ole_gob.h"

extern "C" {

// Takes no instance, so there is neither an instance test nor a gvRecover around the call, as the
// other entries here have.
int32_t GV_STDCALL gvSetOleAllowList(const wchar_t* list) { return roiSetOleAllowList(list); }

int32_t GV_STDCALL gvOleSetDataText(GVInstance* instance, const wchar_t* object, int32_t format, const wchar_t* text) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    KXOLECONTROL* control = gvOleGobControl(gob);
    if (!control) return KX_OLE_NO_OBJECT;
    // CLIPFORMAT is 16 bits wide, so only the low 16 bits of the format reach the control.
    return control->SetDataText(static_cast<CLIPFORMAT>(format), text);
  });
}

int32_t GV_STDCALL gvOleObjectLinks(GVInstance* instance, const wchar_t* object, wchar_t* buffer, int32_t capacity) {
  // Emptied before the tests, so every failure code leaves the caller an empty string rather than
  // old contents.
  if (buffer && capacity > 0) buffer[0] = L'\0';
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    // The lone dash stays when the gob has no control, so that case gives length 1 and not an
    // error code.
    std::wstring text = L"-";
    if (KXOLECONTROL* control = gvOleGobControl(gob)) {
      auto* links = new KXIOLEUILINKCONTAINER(control);
      // Passing 0 starts the enumeration, and 0 comes back when there is no link. Only this first
      // link is described. The source is asked for even then, and the code of that call becomes
      // part of the text.
      const DWORD first = links->GetNextLink(0);
      LPWSTR name = nullptr;
      ULONG fileLength = 0;
      const HRESULT got = links->GetLinkSource(first, &name, &fileLength, nullptr, nullptr, nullptr, nullptr);
      // The longest head is 10 digits, a tab, 10 characters of hexadecimal and a tab, 22 in all,
      // so 40 leaves room for the end mark. Link 5 read with S_OK gives "5", a tab, "0x00000000"
      // and a tab, then the source name.
      wchar_t head[40];
      swprintf(head, 40, L"%lu\t0x%08X\t", static_cast<unsigned long>(first), static_cast<unsigned>(got));
      text = head;
      if (name) {
        text += name;
        // The link container hands the name over in COM task memory, which the receiver must free.
        CoTaskMemFree(name);
      }
      links->Release();
    }
    const int32_t length = static_cast<int32_t>(text.size());
    if (buffer && capacity > 0) {
      // wcsncpy writes no end mark when the text fills the space, so the last place is set by
      // hand. The length returned is still that of the uncut text.
      wcsncpy(buffer, text.c_str(), static_cast<size_t>(capacity - 1));
      buffer[capacity - 1] = L'\0';
    }
    return length;
  });
}

int32_t GV_STDCALL gvOleCopyObject(GVInstance* instance, const wchar_t* object) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    KXOLECONTROL* control = gvOleGobControl(gob);
    return control ? control->CopyToClipboard() : KX_OLE_NO_OBJECT;
  });
}

int32_t GV_STDCALL gvOlePasteObject(GVInstance* instance, const wchar_t* object, int32_t link) {
  if (!gvIsKnownInstance(instance)) return GV_ERR_NOT_REPORT;
  return gvRecover<int32_t>(instance, -1, [&]() -> int32_t {
    GVOleGobRecord* gob = gvNamedOleGob(instance, object);
    if (!gob) return -1;
    int32_t code = 0;
    // Unlike the other entries, which answer KX_OLE_NO_OBJECT for a gob without a control, the
    // paste goes through gvOleGobEnsureControl and passes on the code it sets when that gives no
    // control.
    KXOLECONTROL* control = gvOleGobEnsureControl(gob, &code);
    if (!control) return code;
    const int32_t result = control->Paste(link);
    // Redrawn whatever the paste returned, provided the instance has a window that still exists.
    if (instance->window && IsWindow(instance->window)) InvalidateRect(instance->window, nullptr, TRUE);
    return result;
  });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&gvSetOleAllowList), GV_PFN_gvSetOleAllowList>);
static_assert(std::is_same_v<decltype(&gvOleSetDataText), GV_PFN_gvOleSetDataText>);
static_assert(std::is_same_v<decltype(&gvOleObjectLinks), GV_PFN_gvOleObjectLinks>);
static_assert(std::is_same_v<decltype(&gvOleCopyObject), GV_PFN_gvOleCopyObject>);
static_assert(std::is_same_v<decltype(&gvOlePasteObject), GV_PFN_gvOlePasteObject>);
