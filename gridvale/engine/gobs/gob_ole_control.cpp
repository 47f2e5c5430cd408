// The OLE controls of `ole(` gobs: one per gob, kept as the first entry of its control
// list in the report's pool.
#include "gobs/gob_ole_control.h"

#include <ole2.h>
#include <string.h>

#include <string>

#include "core/band_record.h"
#include "core/instance.h"
#include "gobs/ole_object_site.h"
#include "ole/ole_control.h"

namespace {

// Whether the class is registered as an ActiveX control (its class key has "Control").
bool registeredAsControl(const CLSID& clsid) {
  LPOLESTR text = nullptr;
  if (FAILED(StringFromCLSID(clsid, &text)) || !text) return false;
  const std::wstring key = std::wstring(L"CLSID\\") + text + L"\\Control";
  CoTaskMemFree(text);
  HKEY opened = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
  RegCloseKey(opened);
  return true;
}

GVOleControlEntry* entryOf(const GVOleGobRecord* record) {
  return record && record->objectCount > 0 && record->objects ? static_cast<GVOleControlEntry*>(record->objects[0])
                                                              : nullptr;
}

// The gob's entry with a control, made when missing: null when the thread cannot attach
// or the pool is exhausted (nothing is left half made); `*code` says why.
GVOleControlEntry* entryMade(GVOleGobRecord* record, int32_t* code) {
  *code = 0;
  if (GVOleControlEntry* entry = entryOf(record); entry && entry->control) return entry;
  GVInstance* instance = record->instance;
  if (!instance || !instance->pool) {
    *code = KX_OLE_NO_MEMORY;
    return nullptr;
  }
  // An attach that could not make the thread's pool answers 0 without attaching.
  if ((*code = roiAttachThread()) != 0) return nullptr;
  if (!roiCurrentApplication()) {
    *code = ROI_NOT_ATTACHED;
    return nullptr;
  }
  KXOLECONTROL* control = nullptr;
  if ((*code = KXOLECONTROL::Create(&control)) != 0) {
    roiDetachThread();
    return nullptr;
  }
  auto* list = static_cast<void**>(KcPoolAlloc(instance->pool, sizeof(void*), instance->subPool));
  auto* entry =
      static_cast<GVOleControlEntry*>(KcPoolAlloc(instance->pool, sizeof(GVOleControlEntry), instance->subPool));
  if (!list || !entry) {
    if (list) KcPoolFree(instance->pool, list);
    if (entry) KcPoolFree(instance->pool, entry);
    control->Delete();
    roiDetachThread();
    *code = KX_OLE_NO_MEMORY;
    return nullptr;
  }
  memset(entry, 0, sizeof(*entry));
  // The control holds the site; a site that cannot be made leaves the control without
  // one, which only loses its repaints.
  control->SetSite(gvNewOleObjectSite(record));
  // The gob's settings: how the object is shown, what paste and drop may make and how a
  // link is kept up to date.
  control->SetDisplayType(record->displayType);
  control->SetContentsAllowed(record->contentsAllowed);
  control->SetLinkUpdate(record->linkUpdateOptions);
  entry->control = control;
  list[0] = entry;
  record->objects = list;
  record->objectCount = 1;
  return entry;
}

}  // namespace

KXOLECONTROL* gvOleGobControl(const GVOleGobRecord* record) {
  const GVOleControlEntry* entry = entryOf(record);
  return entry ? entry->control : nullptr;
}

KXOLECONTROL* gvOleGobEnsureControl(GVOleGobRecord* record, int32_t* code) {
  int32_t ignored = 0;
  if (!code) code = &ignored;
  if (!record) {
    *code = KX_OLE_NO_MEMORY;
    return nullptr;
  }
  GVOleControlEntry* entry = entryMade(record, code);
  return entry ? entry->control : nullptr;
}

const wchar_t* gvOleGobDisplayName(const GVOleGobRecord* record) {
  if (!record) return nullptr;
  return record->clientName && *record->clientName ? record->clientName : record->head.name;
}

int32_t gvOleGobInsert(GVOleGobRecord* record, const wchar_t* classText) {
  if (!record) return KX_OLE_UNKNOWN_PROGID;
  if (!classText || !*classText) {
    if (KXOLECONTROL* held = gvOleGobControl(record)) held->ReleaseObject();
    return KX_OLE_UNKNOWN_PROGID;
  }
  int32_t code = 0;
  GVOleControlEntry* entry = entryMade(record, &code);
  if (!entry) return code;
  CLSID clsid;
  if (classText[0] != L'{') {
    // A ProgID of an ActiveX control names the control as its class id does; any other
    // names an embeddable object.
    if (FAILED(CLSIDFromProgID(classText, &clsid)) || !registeredAsControl(clsid))
      return entry->control->InsertNew(classText);
  } else if (FAILED(CLSIDFromString(const_cast<LPOLESTR>(classText), &clsid))) {
    entry->control->ReleaseObject();
    return KX_OLE_CONTROL_NOT_CREATED;
  }
  entry->control->controlSites.SetName(gvOleGobDisplayName(record));
  return entry->control->InsertOleControl(clsid);
}

int32_t gvOleGobOpen(GVOleGobRecord* record, const wchar_t* path) {
  if (!record) return KX_OLE_NO_FILE;
  int32_t code = 0;
  GVOleControlEntry* entry = entryMade(record, &code);
  return entry ? entry->control->Open(path) : code;
}

void gvOleGobRelease(GVOleGobRecord* record) {
  GVOleControlEntry* entry = entryOf(record);
  if (!entry) return;
  GVInstance* instance = record->instance;
  if (entry->control) {
    entry->control->Delete();
    roiDetachThread();
  }
  if (instance && instance->pool) {
    KcPoolFree(instance->pool, entry);
    KcPoolFree(instance->pool, record->objects);
  }
  record->objects = nullptr;
  record->objectCount = 0;
}

void gvReleaseOleGobControls(GVInstance* instance) {
  if (!instance) return;
  gvForEachBand(instance, [](GVBandRecord* band) {
    for (GVGobRecord* gob = band ? band->firstGob : nullptr; gob; gob = gob->next)
      if (gob->kind == GV_GOB_OLE) gvOleGobRelease(reinterpret_cast<GVOleGobRecord*>(gob));
  });
}

int gvOleGobDraw(GVOleGobRecord* record, HDC dc, const RECT& rect) {
  GVOleControlEntry* entry = entryOf(record);
  if (!entry || !entry->control || !entry->control->HasObject() || !dc) return 0;
  entry->rect = rect;
  KXOLEDRAWREQUEST request = {dc, rect, {0, 0}};
  entry->control->Draw(request);
  return 1;
}
