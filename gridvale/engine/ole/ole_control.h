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

// Saving, loading and data exchange (ole_saving.cpp).
enum : int32_t {
  KX_OLE_NO_PERSIST_STORAGE = -6027,
  KX_OLE_SAVE_FAILED = -6028,
  KX_OLE_BLOCK_NO_MEMORY = -6125,
  KX_OLE_BLOCK_NO_LOCK = -6126,
  KX_OLE_GLOBAL_NO_LOCKBYTES = -6129,
  KX_OLE_GLOBAL_NOT_COMPOUND = -6130,
  KX_OLE_GLOBAL_NO_OPEN = -6131,
  KX_OLE_SAVE_NO_LOCKBYTES = -6132,
  KX_OLE_SAVE_NO_FILE = -6133,
  KX_OLE_SAVE_NO_LOCK = -6134,
  KX_OLE_SET_NO_DATA_OBJECT = -6185,
  KX_OLE_SET_NO_MEMORY = -6186,
  KX_OLE_SET_NO_LOCK = -6187,
  KX_OLE_SET_REFUSED = -6188,
  KX_OLE_GET_NO_LOCK = -6189,
  KX_OLE_GET_NO_DATA_OBJECT = -6193,
  KX_OLE_GET_REFUSED = -6194,
  KX_OLE_CLASS_NOT_ALLOWED = -6301,
  KX_OLE_CLIPBOARD_EMPTY = -4033,
  KX_OLE_PACKAGE_NO_FILE = -4187,
  KX_OLE_FILE_NOT_CREATED = -6069,
  KX_OLE_FILE_NOT_FILLED = -6070,
  KX_OLE_FILE_NOT_COMMITTED = -6071,
  KX_OLE_NO_CLIPBOARD = -6057,
  KX_OLE_NOT_A_LINK = -6115,
  KX_OLE_FROM_DATA_FAILED = -6116,
};

// An object's data as a report keeps it: a 32-bit byte count, then the bytes (for an OLE
// object a compound file).
struct KXOLEDATABLOCK {
  uint32_t length;
  uint8_t bytes[1];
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
class KXIOLEDROPTARGET;

// What the container lets a control hold (paste and drop rules).
enum : int32_t {
  KX_OLE_CONTENTS_EMBEDDED = 0,
  KX_OLE_CONTENTS_LINKED = 1,
  KX_OLE_CONTENTS_EITHER = 2,
};

// How a linked object is brought up to date.
enum : int32_t {
  KX_OLE_LINK_AUTOMATIC = 0,
  KX_OLE_LINK_MANUAL = 1,
};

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
  // object when it is stale or of another size. Nothing without an object, while a
  // drawing is under way, or on a screen for an ActiveX control in run mode that is
  // active whenever it is visible or invisible at run time (it shows itself). 0.
  int32_t Draw(const KXOLEDRAWREQUEST& request);
  // Runs the verb a request asks for (an ActiveX control always gets its properties
  // verb): 0 or a code. Kind 8 ends in-place activation, of which a control out of place
  // has none.
  int32_t DoVerb(KXOLEVERBREQUEST* request);
  // The object's user type (full form) in `buffer`: 0, KX_OLE_NO_OBJECT, or the object's
  // failure.
  int32_t GetUserType(wchar_t* buffer, int32_t length) const;

  // --- saving, loading and data exchange (ole_saving.cpp) ---------------------------------
  // Saves the object into `target` (the object's own storage when null) through its
  // IPersistStorage and commits it: 0 (also without an object), KX_OLE_NO_PERSIST_STORAGE,
  // KX_OLE_SAVE_FAILED.
  int32_t Save(int32_t sameAsLoad, IStorage* target = nullptr);
  // Saves the object into a new compound file on global memory: `*handle` (a new block
  // when null) receives the memory, which the caller owns, also after a failed save.
  int32_t SaveToGlobal(HGLOBAL* handle);
  // The object as a data block allocated from `pool` (freed with it): 0 or a code.
  int32_t SaveToBlock(KCPOOL pool, KCSUBPOOL subPool, KXOLEDATABLOCK** out);
  // Replaces the object by the one a compound file on global memory holds; the control
  // owns the handle from here on (it is freed at once after a failure). A null handle
  // leaves the control empty: 0.
  int32_t LoadFromGlobal(HGLOBAL handle);
  // The same from a data block's compound file (copied; the block stays the caller's). A
  // null or empty block leaves the control empty: 0.
  int32_t LoadFromBlock(const KXOLEDATABLOCK* block);
  // The object's data in a clipboard format through its IDataObject, as a block of
  // `pool`; an object that was not running is run for it and closed again.
  int32_t GetDataBlock(KCPOOL pool, KCSUBPOOL subPool, CLIPFORMAT format, KXOLEDATABLOCK** out);
  // Gives the object data in a clipboard format (SetData on global memory, then Update).
  int32_t SetDataBlock(CLIPFORMAT format, const KXOLEDATABLOCK* block);
  // A text: multibyte with its terminator for CF_TEXT, else UTF-16 with its terminator.
  int32_t SetDataText(CLIPFORMAT format, const wchar_t* text);
  // The braced class id of the object: 0, E_FAIL without an object, or a code.
  int32_t GetClassIdText(wchar_t* buffer, int32_t length) const;

  // --- an ActiveX control's persistence (ole_control_persist.cpp) -----------------------
  // Writes the control property stream of `into` (the object storage when null) from
  // `from` (the control's object when null): through its data object, else its
  // IPersistStreamInit or IPersistStream. 0, or KX_OLE_PROPERTIES_NOT_SAVED when the
  // object cannot write them.
  int32_t SaveControlProperties(IOleObject* from, IStorage* into);
  // Gives `into` (the control's object when null) the properties of `from`'s control
  // property stream (the object storage when null), or the data of `loadStorage` when
  // given through its IPersistStorage: 0, or KX_OLE_PROPERTIES_NOT_LOADED when the object
  // refuses them.
  int32_t LoadControlProperties(IOleObject* into, IStorage* from, IStorage* loadStorage);

  // --- files (ole_control_files.cpp) -----------------------------------------------------
  // Copies the object's storage into a new compound file, which becomes the object's
  // storage, saves the object there and commits: 0, KX_OLE_FILE_NOT_CREATED,
  // KX_OLE_FILE_NOT_FILLED, KX_OLE_FILE_NOT_COMMITTED (the object is released then).
  int32_t SaveToFile(const wchar_t* path);
  // Writes the "Package" stream of the object's storage to a new file: 0,
  // KX_OLE_PACKAGE_NO_FILE, or KX_OLE_NO_PERSIST_STORAGE without the stream (no file is
  // left then).
  int32_t ExtractPackage(const wchar_t* path);

  // --- the clipboard (ole_clipboard_paste.cpp) -------------------------------------------
  // Whether the clipboard holds what a paste (kind 0), a paste link (1) or either (2)
  // can take, given the contents allowed (0 embedded only, 1 linked only, 2 either): 0
  // with `*flag` 1 or 0.
  int32_t CanPaste(int32_t kind, int32_t contentsAllowed, int32_t* flag);
  // Replaces the object by the clipboard's, embedded or linked: 0, KX_OLE_CLIPBOARD_EMPTY
  // (nothing that can be taken), KX_OLE_NO_CLIPBOARD, or a creation code. The control is
  // empty after a failure.
  int32_t Paste(int32_t link);
  // A new object from a data object (paste and drop), embedded or linked: 0 or a code.
  int32_t CreateFromData(IDataObject* data, int32_t link);
  // Puts a private copy of the object on the clipboard through the thread's clipboard
  // data object: 0, KX_OLE_NO_OBJECT, or the failing HRESULT.
  int32_t CopyToClipboard();

  // A view change: nothing while a drawing is under way; otherwise the cached picture is
  // marked stale and the site asked to repaint.
  void RedrawRequest();

  // Saves the object into its own storage (the client site's SaveObject): 0, or
  // KX_OLE_NO_STORAGE.
  int32_t SaveObjectStorage();
  // New position and clip rectangles (pixels of the object's window) for an in-place
  // object: 0, or KX_OLE_VERB_OTHER when the object refused them.
  int32_t SetObjectRects(const RECT& position, const RECT& clip);

  // --- the container's settings (ole_control_settings.cpp) -------------------------------
  // Whether the control takes drops. A changed wish is stored and the control registered
  // as the drop target of its site's window, or revoked: 0, or KX_OLE_NO_DROP_WINDOW when
  // the site gives no window (the wish stays stored). An unchanged wish answers 0 and
  // leaves the registration alone.
  int32_t SetDropTarget(int32_t wanted);
  // The display type (KX_OLE_DISPLAY_ICON, _CONTENT or _DOCUMENT): ignored for an ActiveX
  // control and when unchanged; otherwise stored and, with an object, the object is drawn
  // again in the new aspect (an icon of its class for the icon). 0.
  int32_t SetDisplayType(int32_t type);
  int32_t DisplayType() const { return sites.displayType; }
  // What paste and drop may make (KX_OLE_CONTENTS_*). 0.
  int32_t SetContentsAllowed(int32_t allowed);
  // The link update mode (KX_OLE_LINK_*): stored, and a linked object's update option
  // made to match (automatic: OLEUPDATE_ALWAYS, manual: OLEUPDATE_ONCALL), changed only
  // when it differs. 0, or the link's failure.
  int32_t SetLinkUpdate(int32_t mode);
  // CanPaste with the control's own contents allowed.
  int32_t CanPaste(int32_t kind, int32_t* flag) { return CanPaste(kind, contentsAllowed, flag); }

  bool HasObject() const { return object != nullptr; }
  // False when the object says it has not changed since it was last saved or loaded
  // (IPersistStorage::IsDirty answers S_FALSE); true when it has, or cannot tell.
  bool ObjectChanged() const;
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
  int32_t linkSourceAvailable;    // a validated new link source named a class (ole_links.cpp)
  int32_t dropTargetWanted;       // the control takes drops
  int32_t contentsAllowed;        // KX_OLE_CONTENTS_*, default either
  int32_t linkUpdate;             // KX_OLE_LINK_*, default automatic
  KXIOLEDROPTARGET* dropTarget;   // made at the first wish for drops

 private:
  KXOLECONTROL() noexcept;
  int32_t Complete();
  // Loads the object a storage holds, which the control takes over: 0 or KX_OLE_LOAD_FAILED.
  int32_t LoadStorage(IStorage* from);
  // An ActiveX control's save into `target`: its properties, then its persistence
  // sub-storage when the target has none (ole_control_persist.cpp).
  int32_t SaveControl(IStorage* target);
  // The ActiveX control an object storage holds, which the control takes over: 0 or a code.
  int32_t LoadControl(IStorage* from);
  // A loaded object that answers IOleLink makes the control's link kind 1 (ole_links.cpp).
  void LinkSetUp();
  // The link's update option made to match the link update mode: 0 or the link's failure.
  int32_t MatchLinkUpdate();
  // The draw aspect of the display type: the icon aspect with the metafile-picture
  // medium for an icon (the class's icon cached when the object gives none), else the
  // content aspect.
  void AdjustDrawAspect();
  int32_t SetData(CLIPFORMAT format, const void* bytes, uint32_t count);
  // After a new or opened object: the site repaints and hears of the change.
  void Announce();
  static void* GV_THISCALL DeletingDestructor(QFCPPMEM* self, uint32_t flags);
};
