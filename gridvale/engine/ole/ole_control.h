// The OLE control object: one OLE object or ActiveX control a report shows.
//
// A control lives in the pool of its thread's application object (ole/layer/ole_thread.h),
// so it is made on an attached thread and deleted there before the thread's last detach.
// It holds the object's interfaces and the storage the object lives in: a temporary
// compound file deleted on release for a new object, the opened compound file for an
// object opened from a file. Every operation answers 0 or a negative engine code; after a
// failed insertion or opening the control holds no object.
#pragma once

#include <ole2.h>
#include <windows.h>

#include <stdint.h>

#include "ole/control_site.h"
#include "ole/ink_events.h"
#include "ole/activex_sites.h"
#include "ole/layer/ole_thread.h"
#include "ole/ole_sites.h"

enum : int32_t {
  KX_OLE_NO_OBJECT = -4008,
  KX_OLE_NOT_COMPOUND_FILE = -4057,
  KX_OLE_NO_FILE = -4094,
  KX_OLE_UNKNOWN_PROGID = -4101,
  KX_OLE_NO_MEMORY = -6013,
  KX_OLE_CANNOT_OPEN_FILE = -6073,
  KX_OLE_CANNOT_CREATE = -6077,
  KX_OLE_LOAD_FAILED = -6165,
  KX_OLE_NO_STORAGE = -6167,
  KX_OLE_CONTROL_NOT_CREATED = -6197,
  KX_OLE_CONTROL_NOT_RUN = -6200,
  KX_OLE_CONTROL_NO_OBJECT = -6205,
};

enum : int32_t {
  KX_OLE_VERB_FAILED = -4106,
  KX_OLE_VERB_REFUSED = -4107,
  KX_OLE_NO_VERBS = -4108,
  KX_OLE_VERB_NOT_IMPLEMENTED = -4109,
  KX_OLE_VERB_OTHER = -4110,
  KX_OLE_REBIND_FAILED = -4124,
  KX_OLE_BAD_VERB_KIND = -6055,
  KX_OLE_NO_BIND_CONTEXT = -6118,
};

// A verb request: what to do with the object, the window and rectangle (0.1 mm, turned
// into device pixels in place) it does it in, and the message that asked.
#pragma pack(push, 2)
struct KXOLEVERBREQUEST {
  int32_t kind;  // 0 open, 1 show, 2 hide, 3 UI-activate, 4 and 7 primary, 5 discard undo, 6 the verb, 8 deactivate
  int16_t verb;
  HWND parent;
  RECT rect;
  MSG* message;
};
#pragma pack(pop)
static_assert(sizeof(KXOLEVERBREQUEST) == 30, "verb request: 2-byte packing");

// What a draw request gives: the context and the rectangle in its units.
struct KXOLEDRAWREQUEST {
  HDC dc;
  RECT rect;
  int32_t reserved[2];
};

class KXOLECONTROL;

// The advise sink the control gives its object: in run mode it tells the host of view
// changes, saves, renames and closes; a view change then marks the cached picture stale
// and asks the site to repaint (ole/ole_sites.cpp). It lives and dies with the control.
class KXIADVISESINK : public IAdviseSink {
 public:
  explicit KXIADVISESINK(KXOLECONTROL* owner) : owner_(owner) {}
  KXOLECONTROL* Owner() const { return owner_; }
  STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override {}
  STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG index) override;
  STDMETHODIMP_(void) OnRename(IMoniker*) override;
  STDMETHODIMP_(void) OnSave() override;
  STDMETHODIMP_(void) OnClose() override;

 private:
  KXOLECONTROL* owner_;
};

class KXOLECONTROL : public QFCPPMEM {
 public:
  // Makes a control in the calling thread's pool: 0, ROI_NOT_ATTACHED without an attached
  // thread, KX_OLE_NO_MEMORY.
  static int32_t Create(KXOLECONTROL** out);

  // A new object of the class a ProgID names, drawn through the OLE cache.
  int32_t InsertNew(const wchar_t* progId);
  // A new ActiveX control of a class id.
  int32_t InsertOleControl(const CLSID& clsid);
  // The object a compound file holds.
  int32_t Open(const wchar_t* path);
  // Releases the object and its storage; the control stays usable.
  void ReleaseObject();

  // Holds a reference on the new site and drops the one on the old.
  void SetSite(IROIControlSite* newSite);
  // Asks the site to repaint: the site's failure flag, -99 without a site.
  int32_t Invalidate();
  // The site's design mode (slot 55) when it serves it; 1 until a site says otherwise.
  int32_t RefreshDesignMode();

  // Draws the object into the request's rectangle: through OleDraw on a printer or a
  // metafile; on a screen from the cached picture, drawn again through the object's view
  // object when it is stale or of another size. Nothing without an object or while a
  // drawing is under way. 0.
  int32_t Draw(const KXOLEDRAWREQUEST& request);
  // Runs the verb a request asks for (an ActiveX control always gets its properties
  // verb): 0 or a code. Kind 8 ends in-place activation, of which a control out of place
  // has none.
  int32_t DoVerb(KXOLEVERBREQUEST* request);
  // The object's user type (full form) in `buffer`: 0, KX_OLE_NO_OBJECT, or the object's
  // failure.
  int32_t GetUserType(wchar_t* buffer, int32_t length) const;

  // A view change: nothing while a drawing is under way; otherwise the cached picture is
  // marked stale and the site asked to repaint.
  void RedrawRequest();

  // Saves the object into its own storage (the client site's SaveObject): 0, or
  // KX_OLE_NO_STORAGE.
  int32_t SaveObjectStorage();
  // New position and clip rectangles (pixels of the object's window) for an in-place
  // object: 0, or KX_OLE_VERB_OTHER when the object refused them.
  int32_t SetObjectRects(const RECT& position, const RECT& clip);

  bool HasObject() const { return object != nullptr; }
  bool IsControl() const { return isControl != 0; }

  static const QFCPPMEMVtbl kVtbl;

  KXOLEAPPLICATIONDATA* applicationData;
  IOleObject* object;
  IViewObject* view;
  IViewObject2* view2;
  IStorage* storage;
  IStorage* persistStorage;  // an ActiveX control's own data
  FORMATETC drawFormat;
  DWORD miscStatus;
  int32_t isControl;
  int32_t linkKind;  // 0 embedded, 1 linked
  int32_t drawing;
  int32_t status;  // 1 ready
  int32_t designMode;
  IROIControlSite* site;
  KXIADVISESINK adviseSink;
  DWORD adviseCookie;
  // The off-screen copy of the object's last drawing on a screen.
  int32_t cacheWidth, cacheHeight;
  HBITMAP cacheBitmap;
  int32_t cacheStale;
  int32_t runningLocked;          // locked running after in-place activation
  KXOLESITESET sites;             // the client and in-place sites and their state
  KXACTIVEXSITESET controlSites;  // an ActiveX control's sites and their state
  int32_t eventConnection;        // the code of connecting an ActiveX control's events
  KXOLEINKSTATE ink;              // an ink picture's active cell and ink source

 private:
  KXOLECONTROL() noexcept;
  int32_t Complete();
  // After a new or opened object: the site repaints and hears of the change.
  void Announce();
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};
