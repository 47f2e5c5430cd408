// The library painter: its services, its window in a painter frame or a pane, the working
// record, the layout of its two views, the object-type configuration, the host's private
// messages and the commands it handles itself.
#include "library_painter.h"

#include <commctrl.h>
#include <prsht.h>

#include <algorithm>
#include <cwchar>
#include <new>

#include "browser/browser.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxlibrary/kxsourcecontrol.h"
#include "library_view.h"
#include "service_site.h"
#include "sourcecontrol/library_module.h"
#include "sourcecontrol/scc_services.h"
#include "options_pages.h"
#include "view_factory.h"

// Runs the library painter's window and the services its views share. A CPL_Painter offers itself,
// a publisher, drag and drop, an undo manager and, once its window exists, a view service through
// one service site. CPL_LibraryPainter adds the working record, the tree and list views and the
// type configuration. CreatePainterWindow opens either an IDE frame, whose views come from a
// stored layout, or a pane with a single tree view and no view service. Messages go to the view
// service first and then to WindowProc; commands the painter does not finish itself are published
// to its subscribers. The record is filled on WM_CREATE and emptied on WM_DESTROY, and the
// destructor empties it once more.
extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

// The IDE-wide publisher every browser listens to.
constexpr GUID kIdePublisher = {0x41640961, 0x1D38, 0x11D3, {0x81, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}};

// A new string that the caller releases, or null when it cannot be made; callers test for null
// before they release it.
IKcString* NewString(const std::wstring& text) {
  IKcString* string = nullptr;
  if (FAILED(KcStringCreate(text.c_str(), &string))) string = nullptr;
  return string;
}

// False without a context, so callers need no null test of their own.
bool Workspaces(const SyIdeContext* context) { return context && (context->mode & SY_MODE_WORKSPACE) != 0; }

// The view service's answer to a window message in *answer: true when it takes the message
// (S_OK and a non-zero answer), so the window does not handle it.
bool ViewServiceAnswers(IVS_ViewService* service, UINT message, WPARAM wparam, LPARAM lparam, LRESULT* answer) {
  *answer = 0;
  // S_OK with a zero answer is not enough: the window then still handles the message itself.
  // Before WM_CREATE has made the service, and after DropViewService, the null test sends every
  // message to the window.
  return service && service->HandleMessage(message, wparam, lparam, answer) == S_OK && *answer;
}

}  // namespace

// ---- CPL_Painter

CPL_Painter::CPL_Painter(SyIdeContext* context, ISyServiceProvider* services) : m_context(context) {
  // OnFinalMessage does the deleting, so the base window class must not do it as well.
  autoDelete = 0;  // the painter deletes itself after its window's last message
  // The caller's services come first, then those of the context; without either the site is
  // created over null. Later code tests m_site, as it may be missing.
  m_site = CPL_ServiceSite::Create(services ? services : context ? context->services : nullptr);
  if (m_site) {
    m_site->RegisterService(SID_PL_LibraryPainter, static_cast<IUnknown*>(this));
    // The site holds the painter; the painter's own count does not include that hold.
    InterlockedDecrement(&m_references);
  }
  // Each service is registered only when both it and the site exist. The painter keeps its own
  // pointer too, which the destructor releases.
  if (SUCCEEDED(KX_CreatePublisher(&m_publisher)) && m_site) m_site->RegisterService(IID_IKX_Publisher, m_publisher);
  if (SUCCEEDED(KX_CreateDragDrop(&m_dragDrop)) && m_site) m_site->RegisterService(IID_IKX_DragDrop, m_dragDrop);
  if (SUCCEEDED(KX_CreateUndoManager(&m_undo)) && m_site) m_site->RegisterService(IID_IKX_UndoManager, m_undo);
}

// Takes the services down in the reverse of their making: the view service while the site can
// still revoke it, then the painter's own pointers, and the site last.
CPL_Painter::~CPL_Painter() {
  m_references = 1000;  // the site's releases below must not delete the painter again
  // Does nothing when a derived destructor has already dropped the service.
  DropViewService();
  if (m_undo) m_undo->Release();
  if (m_dragDrop) m_dragDrop->Release();
  if (m_publisher) m_publisher->Release();
  if (m_site) {
    m_site->RevokeService(SID_PL_LibraryPainter);
    m_site->CloseServices();
    m_site->Release();
  }
}

// The site as the views and factories receive it: no reference is added, so a caller that keeps it
// must add one, as GetServiceSite does.
IUnknown* CPL_Painter::Services() const { return m_site; }

IKcServiceSite* CPL_Painter::Site() const { return m_site ? m_site->Site() : nullptr; }

// Answers IUnknown only; CPL_LibraryPainter overrides it to add its own service interface.
STDMETHODIMP CPL_Painter::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
  *object = static_cast<IUnknown*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CPL_Painter::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&m_references)); }

STDMETHODIMP_(ULONG) CPL_Painter::Release() {
  // The count is kept in a local because the object may be gone after the delete, and m_references
  // must not be read then.
  const LONG left = InterlockedDecrement(&m_references);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

// Makes the view service on the new window and offers it on the site. It answers 0 on failure as
// well, so the window is still created; m_viewService is then null and its users skip their work.
LRESULT CPL_Painter::OnCreate(CREATESTRUCTW*) {
  if (!Site() || FAILED(KX_CreateViewService(Site(), window, &m_viewService)) || !m_viewService) {
    m_viewService = nullptr;
    return 0;
  }
  m_site->RegisterService(IID_IVS_ViewService, m_viewService);
  return 0;
}

LRESULT CPL_Painter::OnCommand(UINT, HWND, UINT) { return 1; }

// Can be called repeatedly: the pointer is cleared, so a second call returns at once. The service
// is revoked before the release, so the site stops offering it before the painter lets go of it.
void CPL_Painter::DropViewService() {
  if (!m_viewService) return;
  if (m_site) m_site->RevokeService(IID_IVS_ViewService);
  m_viewService->Release();
  m_viewService = nullptr;
}

LRESULT CPL_Painter::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (LRESULT answer = 0; ViewServiceAnswers(m_viewService, message, wparam, lparam, &answer)) return answer;
  switch (message) {
    case WM_CREATE:
      return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lparam));
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_COMMAND:
      return OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
    default:
      return KXWnd::WindowProc(message, wparam, lparam);
  }
}

// The reference taken here is not given back by a Release: the object ends with its window, when
// OnFinalMessage deletes it directly whatever the count is.
int CPL_Painter::OnAttach() {
  AddRef();
  return 0;
}

int CPL_Painter::OnFinalMessage() {
  delete this;
  return 0;
}

// ---- CPL_LibraryPainter

namespace {

// The window class of the painter that has no views (CreateHiddenWindow).
constexpr wchar_t kHiddenClass[] = L"KXLibraryPainter";

// The toolbar's command lists of message 1054 (65535 separates).
constexpr uint16_t kSep = 65535;
// The lists come in pairs: message 1054 takes the plain one for wparam 0 and the Full one for
// wparam 16.
constexpr uint16_t kBarWorkspace[] = {1610, 1268, kSep, 1630, 1262, 1618, 1266, 1614, 1616, 1620,
                                      1612, 1456, kSep, 1622, 1624, kSep, 1640, kSep, 2290};
constexpr uint16_t kBarWorkspaceFull[] = {1610, 1268, kSep, 1630, 1262, 1618, 1266, 1614, 1616, 1620, 1438, 1612,
                                          1456, kSep, 1622, 1624, 1632, kSep, 1322, 1634, kSep, 1640, kSep, 2290};
// Despite its name, this pair is chosen for SY_MODE_CREATES_APPLICATION.
constexpr uint16_t kBarReport[] = {1268, kSep, 1630, 1262, 1618, 1266, 1620, 1456, kSep, 1640, kSep, 2290};
constexpr uint16_t kBarReportFull[] = {1268, kSep, 1630, 1262, 1618, 1266, 1620,
                                       1456, kSep, 1322, kSep, 1640, kSep, 2290};
// This pair is chosen for SY_MODE_REPORT_PROJECT, and only when neither the workspace bit nor
// SY_MODE_CREATES_APPLICATION is set.
constexpr uint16_t kBarDesigner[] = {1268, kSep, 1630, 1262, 1618, 1266, 1614,
                                     1616, 1620, 1456, kSep, 1640, kSep, 2290};
constexpr uint16_t kBarDesignerFull[] = {1610, 1268, kSep, 1630, 1262, 1618, 1266, 1614, 1616,
                                         1620, 1456, kSep, 1322, kSep, 1640, kSep, 2290};

// Returns the number of ids, separators included, and copies them when there is a buffer. A null
// buffer thus asks for the size: kBarReport gives 12, and a second call needs room for 12 uint16_t
// values.
template <size_t N>
int CopyBar(const uint16_t (&ids)[N], void* buffer) {
  if (buffer) std::copy(ids, ids + N, static_cast<uint16_t*>(buffer));
  return static_cast<int>(N);
}

}  // namespace

// Looks for a drop registration among the site's services first, so that the painter joins one
// that is already offered there, and falls back on its own drag and drop object.
CPL_LibraryPainter::CPL_LibraryPainter(SyIdeContext* context, ISyServiceProvider* services)
    : CPL_Painter(context, services) {
  constexpr GUID kDropRegistration = {0x3AEBBF41, 0x7739, 0x11D3, {0x81, 0x94, 0x00, 0x10, 0x4B, 0xA0, 0x5E, 0xD8}};
  if (m_site && FAILED(m_site->QueryService(kDropRegistration, reinterpret_cast<void**>(&m_dropRegistration))))
    m_dropRegistration = nullptr;
  if (!m_dropRegistration && m_dragDrop) {
    m_dropRegistration = m_dragDrop;
    // The fallback takes a reference of its own, so the destructor can release m_dropRegistration
    // in the same way wherever it came from, apart from the release of m_dragDrop.
    m_dropRegistration->AddRef();
  }
}

CPL_LibraryPainter::~CPL_LibraryPainter() {
  // The views the view service still holds go first: they unregister from this painter.
  DropViewService();
  // Gives back the references on the selected items.
  Select(nullptr, false);
  // Needed for a painter whose window never received WM_DESTROY; after OnDestroy it finds
  // everything cleared.
  FreeWindowRecord();
  if (m_dropRegistration) m_dropRegistration->Release();
}

// Finds the painter behind a window handle, or null. The static_cast at the end has no check of
// its own, so the tests before it must prove the type: a live window, a bound wrapper, and the
// property that OnCreate sets and OnDestroy removes. A painter is therefore not found before
// WM_CREATE or after WM_DESTROY has begun.
CPL_LibraryPainter* CPL_LibraryPainter::FromWindow(HWND target) {
  if (!target || !IsWindow(target)) return nullptr;
  KXWnd* wrapper = KXWnd::FromHandle(target);
  if (!wrapper || wcscmp(wrapper->tag, L"WND") != 0) return nullptr;
  // Only this module's painters are bound with this class's tag.
  if (GetPropW(target, L"PROPKXLIBPAINTER") != reinterpret_cast<HANDLE>(1)) return nullptr;
  return static_cast<CPL_LibraryPainter*>(wrapper);
}

// IUnknown is reached through CPL_Painter because the class has two paths to it. COM identity
// needs the same pointer at every request, so this cast must stay as it is.
STDMETHODIMP CPL_LibraryPainter::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (IsEqualIID(iid, IID_IUnknown)) {
    *object = static_cast<IUnknown*>(static_cast<CPL_Painter*>(this));
  } else if (IsEqualIID(iid, IID_IPL_LibraryPainterService)) {
    *object = static_cast<IPL_LibraryPainterService*>(this);
  } else {
    return E_NOINTERFACE;
  }
  AddRef();
  return S_OK;
}

// Opens the painter and returns its window, or null when no window was made or the frame's window
// was not bound to this object. The pane and the frame differ in who creates the window and in how
// the views arrive.
HWND CPL_LibraryPainter::CreatePainterWindow(int32_t mode) {
  // Set before the window exists, because WindowProc reads the mode for messages that arrive
  // during creation too.
  m_record.creationMode = mode;
  SyFrameDescriptor descriptor{};
  // The workspace bit wins over the single library bit; with neither, the menu, accelerators and
  // kind stay 0. A report project changes only the menu: 20001 in place of 3201.
  if (Workspaces(m_context)) {
    descriptor.menu = 20010;
    descriptor.accelerators = 8002;
    descriptor.kind = 1011;
  } else if (m_context && (m_context->mode & SY_MODE_SINGLE_LIBRARY)) {
    descriptor.menu = (m_context->mode & SY_MODE_REPORT_PROJECT) ? 20001 : 3201;
    descriptor.accelerators = 8000;
    descriptor.kind = 1004;
  }
  descriptor.value5 = 5;
  descriptor.value4 = 4;
  descriptor.windowProcedure = KX_WndProc;
  descriptor.instance = PL_LibraryModule();
  descriptor.helpBase = 9001;
  HWND made = nullptr;
  if (mode == PL_MODE_WORKSPACE_BROWSER) {
    // A pane: a child of the IDE's client window, or a pop-up without one.
    static const bool registered = [] {
      KXWnd::RegisterClass(L"_PLPainterPane_", CS_DBLCLKS, PL_LibraryModule(), nullptr, LoadCursorW(nullptr, IDC_ARROW),
                           COLOR_WINDOW, 0, 0);
      return true;
    }();
    (void)registered;
    // The main window stands in for a missing client window; the pane becomes a captioned pop-up
    // only when the context gives neither or there is no context.
    HWND parent = m_context ? (m_context->clientWindow ? m_context->clientWindow : m_context->mainWindow) : nullptr;
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_THICKFRAME;
    if (SUCCEEDED(Create(L"_PLPainterPane_", L"", style, 0, 0, 0, 300, 600, parent, nullptr, PL_LibraryModule())))
      made = window;
  } else {
    // The IDE creates this window, not the Create method, so the pending pointer is how the
    // painter is named to the window procedure meanwhile.
    s_pendingWnd = this;
    made = SyGetFrameWindow(m_context, &descriptor);
    // Still set means that no window took it. It must be cleared, or the next window created could
    // be bound to this painter.
    if (s_pendingWnd == this) s_pendingWnd = nullptr;
    // A window that is bound to another wrapper, or to none, counts as a failure.
    if (made && KXWnd::FromHandle(made) != this) made = nullptr;
  }
  if (!made) return nullptr;
  m_record.painterWindow = made;
  if (mode == PL_MODE_WORKSPACE_BROWSER) {
    // OnCreate has made a view service, but the pane places its one tree view itself. Without the
    // service, messages reach WindowProc directly, and WM_SIZE there moves the view.
    DropViewService();
    IVS_View* placeholder = nullptr;
    KX_CreateNullView(&placeholder);
    CPL_View* tree = PL_NewTreeView(Services(), placeholder, this, PL_LibraryModule(), made);
    if (tree) {
      RECT client{};
      GetClientRect(made, &client);
      tree->Move(&client);
      const bool designer = m_context && (m_context->mode & 0x100) != 0;
      // The state gives the tree a root before any real one is known; the mode bit 0x100 selects a
      // project root instead of a workspace root. When the string cannot be made, the tree simply
      // gets no state.
      if (IKcString* state = NewString(designer ? L"[file:///Dummy.gvp?type=Gridvale Project]"
                                                : L"[file:///bogus.kxw?type=Workspace]")) {
        tree->SetState(state);
        state->Release();
      }
      tree->Release();
    }
    if (placeholder) placeholder->Release();
    // Sent last because OnCommand publishes the command, and the tree has to exist to receive it.
    // ShowMostRecentObject sends the same command later.
    SendMessageW(made, WM_COMMAND, 1640, 0);
  } else {
    // The frame's views come from the layout, so the title is set after they are loaded.
    LoadLayout();
    UpdateTitle();
  }
  return made;
}

HWND CPL_LibraryPainter::CreateHiddenWindow(HWND parent) {
  // Must come before Create: WM_CREATE arrives inside that call, and OnCreate reads the flag to
  // stop before the view service and the type configuration are made.
  m_hidden = true;
  static const bool registered = [] {
    KXWnd::RegisterClass(kHiddenClass, 0, PL_LibraryModule(), nullptr, LoadCursorW(nullptr, IDC_ARROW), COLOR_WINDOW, 0,
                         0);
    return true;
  }();
  (void)registered;
  if (FAILED(
          Create(kHiddenClass, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 0, 0, parent, nullptr, PL_LibraryModule())))
    return nullptr;
  return window;
}

// Replaces the selection, or extends it when add is true; Select(nullptr, false) only clears it.
// The old references go before the new one is taken, so the caller must hold its own reference on
// an item that may already be selected. The same item can be added twice and then holds two
// references.
void CPL_LibraryPainter::Select(IUnknown* item, bool add) {
  if (!add) {
    for (IUnknown* kept : m_selection) kept->Release();
    m_selection.clear();
  }
  if (item) {
    // Stored before the reference is taken: if the vector cannot grow, the exception leaves no
    // reference behind.
    m_selection.push_back(item);
    item->AddRef();
  }
}

// The order matters: the record is filled first, since the type configuration reads its include
// flags, and the base class then makes the view service that receives the factory. A hidden
// painter stops after the record.
LRESULT CPL_LibraryPainter::OnCreate(CREATESTRUCTW* create) {
  SetPropW(window, L"PROPKXLIBPAINTER", reinterpret_cast<HANDLE>(1));
  m_record.painterWindow = window;
  InitWindowRecord();
  if (m_hidden) return 0;
  const LRESULT result = CPL_Painter::OnCreate(create);
  BuildTypeConfiguration();
  if (m_viewService) {
    if (IVS_ViewFactory* factory = PL_NewViewFactory(Services(), this)) {
      m_viewService->SetViewFactory(factory);
      // The factory is handed over, so only the reference from its creation is given back here.
      factory->Release();
    }
    IKcString* key = NewString(L"Layout\\Library");
    IKcString* layout = NewString(PL_DEFAULT_LAYOUT);
    // Only names where the layout is kept and the default text; the views are loaded later by
    // LoadLayout.
    m_viewService->SetLayoutStorage(key, layout);
    if (key) key->Release();
    if (layout) layout->Release();
  }
  return result;
}

void CPL_LibraryPainter::OnDestroy() {
  // Removed first, so that FromWindow no longer finds a painter that is being taken down.
  RemovePropW(window, L"PROPKXLIBPAINTER");
  CPL_Painter::OnDestroy();
  FreeWindowRecord();
}

// Fills the record from the settings, the system colours and the current directory. Drawing
// objects that already exist are kept, so running it again does not leak them. FreeWindowRecord is
// its counterpart: a field added here that owns something needs its release there.
void CPL_LibraryPainter::InitWindowRecord() {
  PL_PainterContext& r = m_record;
  SyIdeContext* c = m_context;
  r.context = c;
  r.pool = c ? c->pool : nullptr;
  if (r.pool && !r.subPool) r.subPool = KcSubPoolOpen(r.pool);
  PL_ReadSettings(c, &r);
  r.toolbarShown = 1;
  if (!r.highlightBrush) r.highlightBrush = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
  if (!r.windowBrush) r.windowBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  if (!r.textPen) r.textPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  if (!r.listFont) r.listFont = PL_CreatePainterFont(c);
  r.borderWidth = GetSystemMetrics(SM_CXBORDER);
  r.borderHeight = GetSystemMetrics(SM_CYBORDER);
  if (r.pool && !r.currentDirectory) {
    wchar_t directory[MAX_PATH + 1] = L"";
    const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, directory);
    // GetCurrentDirectoryW returns 0 on failure and the needed size when the buffer is too small.
    // A directory of 300 characters gives 301, which is above MAX_PATH, so the field stays null
    // instead of pointing at an unfilled buffer.
    if (length > 0 && length <= MAX_PATH) r.currentDirectory = KcPoolStrDup(r.pool, directory, r.subPool);
    r.wildcard = KcPoolStrDup(r.pool, L"*", r.subPool);
  }
}

// Empties the record and clears each pointer as it goes, because OnDestroy and the destructor both
// call it. The brushes, pen, font and lists are released even when the record has no pool.
void CPL_LibraryPainter::FreeWindowRecord() {
  PL_PainterContext& r = m_record;
  if (r.textPen) DeleteObject(r.textPen);
  if (r.listFont) DeleteObject(r.listFont);
  if (r.highlightBrush) DeleteObject(r.highlightBrush);
  if (r.windowBrush) DeleteObject(r.windowBrush);
  r.textPen = nullptr;
  r.listFont = nullptr;
  r.highlightBrush = r.windowBrush = nullptr;
  if (r.pool) {
    wchar_t** texts[] = {&r.currentDirectory,   &r.wildcard,      &r.exportFolder,     &r.lastExportFolder,
                         &r.exportEntryName,    &r.exportLibrary, &r.importFileBuffer, &r.propertiesLibrary,
                         &r.runtimeLibraryPath, &r.searchText,    &r.searchLibrary};
    // The texts are freed one by one before the sub-pool closes, since those made by
    // InitWindowRecord were allocated in it.
    for (wchar_t** text : texts) {
      if (*text) KcPoolFree(r.pool, *text);
      *text = nullptr;
    }
    if (r.subPool) KcSubPoolClose(r.pool, r.subPool);
    r.subPool = nullptr;
  }
  IKcObjectList** lists[] = {&r.entryList, &r.searchEntries, &r.matches};
  for (IKcObjectList** list : lists) {
    if (*list) (*list)->Release();
    *list = nullptr;
  }
  IUnknown** objects[] = {&r.fileSourceIO, &r.librarySourceIO};
  for (IUnknown** object : objects) {
    if (*object) (*object)->Release();
    *object = nullptr;
  }
}

// Sends a notification to the painter's own subscribers and returns their answer: 0 when there is
// no publisher or when nobody changes it.
STDMETHODIMP_(int32_t) CPL_LibraryPainter::Publish(IKX_Subscriber* sender, uint32_t code, void* data) {
  int32_t answer = 0;
  if (m_publisher) m_publisher->PublishEx(sender, code, data, &answer);
  return answer;
}

// The browser of the active view with a reference for the caller; E_FAIL and a null pointer when
// no view is active or the view has no browser.
STDMETHODIMP CPL_LibraryPainter::GetCommandBrowser(IUB_Browser** browser) {
  if (!browser) return E_POINTER;
  *browser = m_activeView ? m_activeView->Browser() : nullptr;
  if (!*browser) return E_FAIL;
  (*browser)->AddRef();
  return S_OK;
}

STDMETHODIMP_(HWND) CPL_LibraryPainter::GetCommandViewWindow() {
  return m_activeView ? m_activeView->Window() : nullptr;
}

// E_FAIL with a null string means that no library has been searched yet or that the record has
// been freed.
STDMETHODIMP CPL_LibraryPainter::GetSearchLibrary(IKcString** path) {
  if (!path) return E_POINTER;
  *path = nullptr;
  if (!m_record.searchLibrary) return E_FAIL;
  return KcStringCreate(m_record.searchLibrary, path);
}

// Hands out a copy of the text from BuildTypeConfiguration, so a caller that wants later changes
// must ask again after command 20068.
STDMETHODIMP CPL_LibraryPainter::GetTypeConfiguration(IKcString** configuration) {
  if (!configuration) return E_POINTER;
  return KcStringCreate(m_typeConfiguration.c_str(), configuration);
}

STDMETHODIMP CPL_LibraryPainter::GetRootURL(IKcString** url) {
  if (!url) return E_POINTER;
  return KcStringCreate(m_rootURL.c_str(), url);
}

STDMETHODIMP CPL_LibraryPainter::GetServiceSite(IUnknown** site) {
  if (!site) return E_POINTER;
  *site = Services();
  if (!*site) return E_FAIL;
  (*site)->AddRef();
  return S_OK;
}

// 0 asks for the tree and 1 for the list; another number, or a view that is not there, gives
// E_FAIL.
STDMETHODIMP CPL_LibraryPainter::GetViewBrowser(int32_t which, IUB_Browser** browser) {
  if (!browser) return E_POINTER;
  CPL_View* view = which == 0 ? m_treeView : which == 1 ? m_listView : nullptr;
  *browser = view ? view->Browser() : nullptr;
  if (!*browser) return E_FAIL;
  (*browser)->AddRef();
  return S_OK;
}

// A view that is set also becomes the active one, so the last view set receives the painter's
// focus and menu work. The pointer is kept without a reference, which is why ReleaseTreeView has
// to clear it before the view is gone.
void CPL_LibraryPainter::SetTreeView(CPL_View* view) {
  m_treeView = view;
  m_activeView = view;
}

void CPL_LibraryPainter::SetListView(CPL_View* view) {
  m_listView = view;
  m_activeView = view;
}

// Called as a tree view goes. The pointers stay while another tree view is counted; with the last
// one, the active and focus pointers are cleared if they name it. For example, with one tree
// (active) and one list, the tree's release leaves the list pointer in place but no active view:
// the list is not promoted.
void CPL_LibraryPainter::ReleaseTreeView() {
  if (m_treeViews > 0) --m_treeViews;
  if (m_treeViews == 0) {
    if (m_activeView == m_treeView) m_activeView = nullptr;
    if (m_focusView == m_treeView) m_focusView = nullptr;
    m_treeView = nullptr;
  }
  if (GetViewCount() == 0) m_activeView = m_focusView = nullptr;
}

void CPL_LibraryPainter::ReleaseListView() {
  if (m_listViews > 0) --m_listViews;
  if (m_listViews == 0) {
    if (m_activeView == m_listView) m_activeView = nullptr;
    if (m_focusView == m_listView) m_focusView = nullptr;
    m_listView = nullptr;
  }
  if (GetViewCount() == 0) m_activeView = m_focusView = nullptr;
}

// Two registrations are made, the library's own and the OLE one, the second only if the first
// succeeds. The result is that of the last step tried; without a registration service it is
// E_FAIL.
HRESULT CPL_LibraryPainter::RegisterDropTarget(HWND target, IKX_DropTarget* dropTarget) {
  if (!m_dropRegistration) return E_FAIL;
  HRESULT result = m_dropRegistration->RegisterTarget(target, dropTarget);
  if (SUCCEEDED(result)) result = m_dropRegistration->RegisterOleTarget(target, dropTarget);
  return result;
}

// Takes the two registrations back in the same order; if the first step fails, the OLE one is left
// as it is and the failure is returned.
HRESULT CPL_LibraryPainter::RevokeDropTarget(HWND target) {
  if (!m_dropRegistration) return E_FAIL;
  HRESULT result = m_dropRegistration->RevokeTarget(target);
  if (SUCCEEDED(result)) result = m_dropRegistration->RevokeOleTarget(target);
  return result;
}

uint32_t CPL_LibraryPainter::DoDragLoop(uint32_t kind, void* data, IDropSource* source, uint32_t allowed,
                                        uint32_t reserved) {
  return m_dropRegistration ? m_dropRegistration->DoDragLoop(kind, data, source, allowed, reserved) : 0;
}

// Shows the drop menu at the cursor and returns the chosen command id, or 0 when the menu cannot
// be loaded or is dismissed. The caller carries out the choice.
UINT CPL_LibraryPainter::ChooseDropEffect(uint32_t keys) {
  HMENU menu = LoadMenuW(PL_LibraryModule(), MAKEINTRESOURCEW(20085));
  if (!menu) return 0;
  HMENU popup = GetSubMenu(menu, 0);
  UINT chosen = 0;
  if (popup) {
    // Only marks the default entry: with the bit 4 set in the keys (5, for example) it is 20086,
    // without it (8, for example) 20087.
    SetMenuDefaultItem(popup, (keys & 4) ? 20086 : 20087, FALSE);
    POINT at{};
    GetCursorPos(&at);
    chosen = KcMenuTrackPopup(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, window);
  }
  // The popup belongs to the loaded menu and is destroyed with it.
  DestroyMenu(menu);
  return chosen;
}

void CPL_LibraryPainter::ShowMostRecentObject() {
  if (m_record.creationMode == PL_MODE_WORKSPACE_BROWSER && window) SendMessageW(window, WM_COMMAND, 1640, 0);
}

// Writes the configuration text: records that end with ";", their fields separated by commas, in
// the order type, "None", wildcard, parent heading, child headings. With the fallback texts and
// only targets included, the workspace record is "Workspaces,None,*,^Containing Folder,Targets,;".
// Types whose include flag is 0 are left out, so the text must be rebuilt when the flags change.
void CPL_LibraryPainter::BuildTypeConfiguration() {
  const PL_PainterContext& r = m_record;
  // Adds the comma, so pieces can be joined or dropped without care for separators; this is why
  // records may end in ",;".
  auto T = [](UINT id, const wchar_t* fallback) { return UB_String(id, fallback) + L","; };
  const std::wstring folderParent = T(30461, L"^Containing Folder");
  std::wstring text;
  // The library and its entry headings.
  struct Heading {
    int32_t PL_PainterContext::*flag;
    UINT plural, single;
    const wchar_t* pluralText;
    const wchar_t* singleText;
  };
  using P = PL_PainterContext;
  // Each row ties one include flag to two texts: the plural is the heading in the library's
  // record, the singular names the type's own record. Both loops below use this table, so a flag
  // that is 0 removes the heading and the record together.
  static const Heading kHeadings[] = {{&P::includeApplications, 30432, 30433, L"Applications", L"Application"},
                                      {&P::includeProjects, 30452, 30453, L"Projects", L"Project"},
                                      {&P::includeGridvales, 30444, 30445, L"Gridvales", L"Gridvale"},
                                      {&P::includeFunctions, 30440, 30441, L"Functions", L"Function"},
                                      {&P::includeMenus, 30434, 30435, L"Menus", L"Menu"},
                                      {&P::includePipelines, 30448, 30449, L"Pipelines", L"Pipeline"},
                                      {&P::includeQueries, 30446, 30447, L"Queries", L"Query"},
                                      {&P::includeStructures, 30442, 30443, L"Structures", L"Structure"},
                                      {&P::includeUserObjects, 30438, 30439, L"User Objects", L"User Object"},
                                      {&P::includeProxies, 30454, 30455, L"Proxies", L"Proxy"},
                                      {&P::includeWindows, 30436, 30437, L"Windows", L"Window"}};
  auto included = [&r](int32_t PL_PainterContext::*flag) { return r.*flag != 0; };
  text = T(30431, L"Library") + L"None,*," + folderParent;
  for (const Heading& heading : kHeadings)
    if (included(heading.flag)) text += T(heading.plural, heading.pluralText);
  // Forms has no flag and closes the library's record in every configuration.
  text += UB_String(30450, L"Forms") + L";";
  // Only the entry records use the record's wildcard; the container records always carry "*".
  const std::wstring wildcard = std::wstring(r.wildcard ? r.wildcard : L"*") + L",";
  // One record for an entry type: Application with the fallback texts and the default wildcard
  // gives "Application,None,*,^Containing Libraries,Browse Categories,;".
  auto entryRecord = [&](const std::wstring& type) {
    text += type + L"," + L"None," + wildcard + T(30462, L"^Containing Libraries") + L"Browse Categories,;";
  };
  for (const Heading& heading : kHeadings)
    if (included(heading.flag)) entryRecord(UB_String(heading.single, heading.singleText));
  const bool folders = r.includeFolders, workspaces = r.includeWorkspaces, targets = r.includeTargets,
             libraries = r.includeLibraries, files = r.includeFiles, assemblies = r.includeAssemblies;
  text += T(30503, L"Workspaces") + L"None,*," + folderParent + (targets ? T(30507, L"Targets") : L"") + L";";
  // The child headings of a container in a fixed order: with only folders and files included the
  // list is "Folders,Files,". Targets alone ask for assemblies; folders and drives do not.
  auto children = [&](bool withAssemblies) {
    std::wstring list;
    if (folders) list += T(30428, L"Folders");
    if (workspaces) list += T(30503, L"Workspaces");
    if (targets) list += T(30507, L"Targets");
    if (libraries) list += T(30430, L"Libraries");
    if (files) list += T(30510, L"Files");
    if (withAssemblies && assemblies) list += T(30746, L".NET Assemblies");
    return list;
  };
  text += T(30507, L"Targets") + L"None,*," + folderParent + children(true) + L";";
  text += T(30428, L"Folders") + L"None,*," + folderParent + children(false) + L";";
  text += T(30427, L"Drive") + L"None,*," + folderParent + children(false) + L";";
  text += T(30747, L".NET Assembly") + L"None,*," + folderParent;
  if (r.includeNetTypes) text += T(30748, L".NET Types");
  if (r.includeNetStructs) text += T(30751, L".NET Structures");
  if (r.includeNetEnums) text += T(30753, L".NET Enumerations");
  text += L";";
  // As with the headings above, each .NET flag governs both the heading in the assembly's record
  // and the type's own record.
  if (r.includeNetTypes) entryRecord(UB_String(30749, L".NET Type"));
  if (r.includeNetStructs) entryRecord(UB_String(30752, L".NET Structure"));
  if (r.includeNetEnums) entryRecord(UB_String(30754, L".NET Enumeration"));
  // Assigned at the end, so an exception while the text is built leaves the previous configuration
  // whole.
  m_typeConfiguration = text;
}

// Loads the stored layout, or the default one when nothing usable is stored. Without a view
// service, as in the pane, it does nothing.
void CPL_LibraryPainter::LoadLayout() {
  if (!m_viewService) return;
  std::wstring layout;
  // One character more than the longest layout kept: a text that fills it is too long and
  // is not handed on cut.
  std::vector<wchar_t> stored(PL_LAYOUT_MAX + 1, L'\0');
  const int length =
      SyRegGetString(m_context, PL_LAYOUT_KEY, PL_LAYOUT_VALUE, L"", stored.data(), static_cast<int>(stored.size()));
  if (length >= 1 && static_cast<size_t>(length) < PL_LAYOUT_MAX) layout.assign(stored.data(), length);
  bool loaded = false;
  if (!layout.empty())
    if (IKcString* text = NewString(layout)) {
      loaded = SUCCEEDED(m_viewService->LoadLayout(text));
      text->Release();
    }
  // A stored layout can load and still produce no view, so the view count is tested too; otherwise
  // the painter could open empty.
  if (!loaded || GetViewCount() == 0)
    if (IKcString* text = NewString(PL_DEFAULT_LAYOUT)) {
      m_viewService->LoadLayout(text);
      text->Release();
    }
}

// Writes the current layout to the setting that LoadLayout reads. The pane is left out, so that
// its single tree never replaces the layout of the framed painter.
void CPL_LibraryPainter::SaveLayout() {
  if (!m_viewService || m_record.creationMode == PL_MODE_WORKSPACE_BROWSER) return;
  IKcString* layout = nullptr;
  if (SUCCEEDED(m_viewService->SaveLayout(&layout)) && layout) {
    const wchar_t* chars = nullptr;
    if (SUCCEEDED(layout->GetText(&chars)) && chars) SyRegSetValue(m_context, PL_LAYOUT_KEY, PL_LAYOUT_VALUE, chars);
    layout->Release();
  }
}

// Composes the title from the library text and the source-control connection. With a connection
// called Main in state 3 the result is "Library   -   Main  (Initialization)"; in states 1 and 4
// only the name is added, and in a state outside 1 to 4 nothing is.
void CPL_LibraryPainter::UpdateTitle() {
  std::wstring title = UB_String(30079, L"Library");
  // Limits the base text only; the connection's part is added after it.
  if (title.size() > 120) title.resize(120);
  IKX_SourceControl* engine = nullptr;
  if (m_context && m_context->services && SUCCEEDED(KX_GetSourceControl(m_context->services, &engine)) && engine) {
    CKX_SccConnection* connection = nullptr;
    if (SUCCEEDED(engine->GetConnection(&connection)) && connection) {
      if (connection->state == 2) {
        title += L"   -   " + UB_String(30646, L" SCC - Offline");
      } else if (connection->state == 1 || connection->state == 3 || connection->state == 4) {
        const std::wstring status = kxscc::ConnectionName(connection);
        if (!status.empty()) title += L"   -   " + status;
        if (connection->state == 3) title += L"  (Initialization)";
      }
    }
    // Comes after the last use of the connection, which is obtained from the engine and is not
    // released separately here.
    engine->Release();
  }
  // The caption belongs to the frame around the painter, so the text goes to the parent window.
  HWND parent = window ? GetParent(window) : nullptr;
  if (parent) SetWindowTextW(parent, title.c_str());
  // Posted, so the main window brings its menu up to date after the current message is finished.
  if (m_context && m_context->mainWindow)
    PostMessageW(m_context->mainWindow, WM_INITMENU, reinterpret_cast<WPARAM>(GetMenu(m_context->mainWindow)), 0);
}

// The sheet works directly on the painter's record. The type configuration is not rebuilt here;
// command 20068 does that.
void CPL_LibraryPainter::ShowOptions() {
  // The sheet is owned by the painter's top-level window (its frame's sheet).
  HWND owner = window ? GetAncestor(window, GA_ROOT) : nullptr;
  PL_ShowOptions(m_context, owner ? owner : window, &m_record);
  SyRefreshCommandUI(m_context, window);
}

// Handles the few commands that concern the painter as a whole and publishes the rest to its
// subscribers. The answer is 0 in every case. A hidden painter has no views to publish to, so
// RunHiddenCommand takes its commands.
LRESULT CPL_LibraryPainter::OnCommand(UINT id, HWND control, UINT code) {
  if (m_hidden) {
    RunHiddenCommand(id);
    return 0;
  }
  switch (id) {
    case 1322:
      ShowOptions();
      return 0;
    case 20065:
    case 20066:
      if (CPL_View* view = id == 20065 ? m_treeView : m_listView) {
        // The view's frame is activated before the focus is set inside it. When the asked view
        // does not exist, the command ends without effect.
        if (IVS_View* frame = view->ViewSite()) frame->Activate();
        view->SetFocus();
      }
      return 0;
    case 20068:
      // Rebuilt before the command is published below, so that views which browse again already
      // find the new text.
      BuildTypeConfiguration();
      break;
    default:
      break;
  }
  // In workspace mode a refresh goes to the IDE-wide publisher and reaches browsers outside this
  // painter too. The return then keeps it from being published a second time here; without that
  // publisher the painter's own subscribers still get it.
  if (id == 20088 && Workspaces(m_context)) {
    IKX_Publisher* ide = nullptr;
    if (m_site && SUCCEEDED(m_site->QueryService(kIdePublisher, reinterpret_cast<void**>(&ide))) && ide) {
      int32_t answer = 0;
      ide->PublishEx(nullptr, UB_NOTIFY_REFRESH_ALL, nullptr, &answer);
      ide->Release();
      return 0;
    }
  }
  // The notice lives on the stack, so a subscriber may read it only during the call and must copy
  // what it wants to keep.
  PL_CommandNotice notice{id, control, code};
  Publish(nullptr, PL_NOTIFY_COMMAND, &notice);
  return 0;
}

// Gives the view service the first chance, then handles the window's own messages and the private
// ones of the host. An exception from a handler ends here with the answer 0 instead of passing
// into the system's window code.
LRESULT CPL_LibraryPainter::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (LRESULT answer = 0; ViewServiceAnswers(m_viewService, message, wparam, lparam, &answer)) return answer;
  const bool pane = m_record.creationMode == PL_MODE_WORKSPACE_BROWSER;
  try {
    switch (message) {
      case WM_CREATE:
        return OnCreate(reinterpret_cast<CREATESTRUCTW*>(lparam));
      case WM_DESTROY:
        OnDestroy();
        return 0;
      case WM_COMMAND:
        return OnCommand(LOWORD(wparam), reinterpret_cast<HWND>(lparam), HIWORD(wparam));
      case WM_SIZE:
        // Only the pane sizes its view by hand; with a view service the arrangement of the views
        // is not done here.
        if (pane && m_activeView) {
          RECT client{0, 0, LOWORD(lparam), HIWORD(lparam)};
          m_activeView->Move(&client);
        }
        return 0;
      case WM_ACTIVATE:
      case WM_MDIACTIVATE:
        // Posted, so the focus moves after the activation has finished; message 1124 below decides
        // where it goes.
        if (wparam) PostMessageW(window, 1124, 0, 0);
        return KXWnd::WindowProc(message, wparam, lparam);
      case WM_SETFOCUS:
        PostMessageW(window, 1124, 0, 0);
        return 0;
      case WM_PAINT: {
        PAINTSTRUCT paint{};
        // Nothing is drawn, but the pair marks the window as painted; without it WM_PAINT would
        // keep arriving.
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
      }
      case WM_CLOSE:
      case WM_QUERYENDSESSION:
        SaveLayout();
        return 0;
      case WM_INITMENU:
        if (m_activeView) m_activeView->UpdateMenuState(reinterpret_cast<HMENU>(wparam));
        return 0;
      case 1033:
        // Posted as an ordinary command, so it takes the same route through OnCommand as a refresh
        // from the menu.
        if (wparam == 2) PostMessageW(window, WM_COMMAND, 20088, 0);
        return 0;
      // The host asks for the toolbar's ids: wparam chooses the list, lparam is the buffer or 0,
      // and the answer is the number of ids. The mode bits are tested in order, so a context with
      // several of them gets the list of the first that matches.
      case 1054: {
        const uint32_t mode = m_context ? m_context->mode : 0;
        void* buffer = reinterpret_cast<void*>(lparam);
        if (wparam != 0 && wparam != 16) return 0;
        const bool full = wparam == 16;
        if (mode & SY_MODE_WORKSPACE) return full ? CopyBar(kBarWorkspaceFull, buffer) : CopyBar(kBarWorkspace, buffer);
        if (mode & SY_MODE_CREATES_APPLICATION)
          return full ? CopyBar(kBarReportFull, buffer) : CopyBar(kBarReport, buffer);
        if (mode & SY_MODE_REPORT_PROJECT)
          return full ? CopyBar(kBarDesignerFull, buffer) : CopyBar(kBarDesigner, buffer);
        return 0;
      }
      case 1073:
        UpdateTitle();
        // The number 4 or 1 travels in the pointer argument itself; subscribers must read it as a
        // value and not follow it.
        if (wparam != 1) Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(lparam ? 4 : 1));
        return 0;
      case 1079:
        // Writes at a fixed byte offset of the sender's structure, so this number has to change
        // together with that structure's layout.
        if (lparam) *reinterpret_cast<uint16_t*>(reinterpret_cast<char*>(lparam) + 1046) = 1020;
        return 1;
      case 1095:
        if (lparam) *reinterpret_cast<SyIdeContext**>(lparam) = m_context;
        return 1;
      case 1099:
        // In this message lparam is a wide URL text that the tree is to show; painters other than
        // the pane ignore it.
        if (pane && m_treeView && lparam) m_treeView->RevealURL(reinterpret_cast<const wchar_t*>(lparam));
        return 0;
      case 1100:
        // Goes straight to the tree's window and so bypasses the painter's OnCommand and its
        // publishing.
        if (pane && m_treeView) SendMessageW(m_treeView->Window(), WM_COMMAND, wparam, lparam);
        return 0;
      case 1124:
        // The remembered window may have been destroyed since, hence the IsWindow test; the active
        // view is the fallback.
        if (m_record.focusWindow && IsWindow(m_record.focusWindow)) ::SetFocus(m_record.focusWindow);
        else if (m_activeView) m_activeView->SetFocus();
        return 0;
      default:
        return KXWnd::WindowProc(message, wparam, lparam);
    }
  } catch (...) {
    return 0;
  }
}

// Builds the painter's font from the "kx" settings, with the system's variable font as the default
// size. The caller owns the result; FreeWindowRecord deletes the one kept in the record.
HFONT PL_CreatePainterFont(SyIdeContext* context) {
  HWND frame = context ? context->mainWindow : nullptr;
  HDC dc = GetDC(frame);
  int perInch = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
  if (perInch <= 0) perInch = 96;
  int measured = 8;
  if (dc) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    TEXTMETRICW metrics{};
    // Converts pixels to points without the internal leading: a height of 16 with a leading of 3
    // at 96 per inch gives 13 * 72 / 96, cut to 9.
    if (GetTextMetricsW(dc, &metrics)) measured = (metrics.tmHeight - metrics.tmInternalLeading) * 72 / perInch;
    SelectObject(dc, old);
    ReleaseDC(frame, dc);
  }
  int points = SyProfileGetInt(context, L"kx", L"FontHeight", measured);
  // The two limits differ: a size under 6 is raised to 6, but one over 72 becomes 16, not 72.
  if (points < 6) points = 6;
  if (points > 72) points = 16;
  wchar_t face[33] = L"";
  SyProfileGetString(context, L"kx", L"FontName", L"Tahoma", face, 33);
  if (!face[0]) wcscpy(face, L"Tahoma");
  LOGFONTW font{};
  // A negative height asks for the character height without the leading, which matches the
  // measurement above: 9 points at 96 per inch give -12.
  font.lfHeight = -MulDiv(points, perInch, 72);
  font.lfWeight = SyProfileGetInt(context, L"kx", L"FontBold", 0) ? FW_BOLD : FW_NORMAL;
  font.lfItalic = SyProfileGetInt(context, L"kx", L"FontItalic", 0) ? 1 : 0;
  font.lfStrikeOut = SyProfileGetInt(context, L"kx", L"FontStrikeOut", 0) ? 1 : 0;
  font.lfUnderline = SyProfileGetInt(context, L"kx", L"FontUnderline", 0) ? 1 : 0;
  font.lfPitchAndFamily = SyProfileGetInt(context, L"kx", L"FontFixed", 0) ? FIXED_PITCH : DEFAULT_PITCH;
  font.lfCharSet = DEFAULT_CHARSET;
  // Copies at most 31 characters; the structure started as zeros, so a longer name is cut and
  // still ends with a null.
  wcsncpy(font.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectW(&font);
}
