// The views' state texts and the source-control status refresh (view_status.h).
#include "view_status.h"

#include <cwchar>
#include <new>
#include <string>

#include "kxlibrary/kxsourcecontrol.h"
#include "library_painter.h"
#include "library_view.h"

// Collects source files in a record with a memory pool of its own and lets a worker thread submit
// them to the workspace's source-control engine. The callers fill the record, and starting the
// refresh hands it to the worker, which frees it. The thread's handle is left with the engine,
// where the waiting export and the next refresh find it. While the batch is being submitted, a
// timer on the IDE's main window shows the engine's progress in the status bar. Apart from that,
// one export reads the texts of a painter view's docking frame.
extern "C" HRESULT KX_GetSourceControl(IUnknown* host, IKX_SourceControl** out);

namespace {

// The refresh's timer on the IDE's main window, its period, and the IDE's status texts of
// the progress and of the idle status bar.
constexpr UINT_PTR kRefreshTimer = 60;
constexpr UINT kRefreshPeriod = 2000;
constexpr UINT kProgressText = 161, kIdleText = 150;

// The engine of the IDE context's workspace, with a reference, or null.
IKX_SourceControl* EngineOf(SyIdeContext* context) {
  // Without a context or its services there is no workspace to ask; callers take the null as
  // having no engine.
  if (!context || !context->services) return nullptr;
  ISyWorkspace* workspace = nullptr;
  if (FAILED(context->services->QueryService(IID_ISyWorkspace, reinterpret_cast<void**>(&workspace))) || !workspace)
    return nullptr;
  IKX_SourceControl* engine = nullptr;
  if (FAILED(KX_GetSourceControl(workspace, &engine))) engine = nullptr;
  // Only the engine's reference goes out. The workspace's ends here whether or not an engine was
  // found.
  workspace->Release();
  return engine;
}

wchar_t* Copy(KCPOOL pool, const wchar_t* text) { return text ? KcPoolStrDup(pool, text, nullptr) : nullptr; }

void CopyOut(const std::wstring& text, wchar_t* buffer, int size) {
  if (!buffer || size <= 0) return;
  // One place stays free for the terminator: "abcd" into a buffer of 4 gives count 3 and "abc",
  // into a buffer of 5 the whole text.
  const size_t count = text.size() < static_cast<size_t>(size) ? text.size() : static_cast<size_t>(size) - 1;
  wmemcpy(buffer, text.c_str(), count);
  buffer[count] = L'\0';
}

std::wstring Text(IKcString* string) {
  const wchar_t* chars = nullptr;
  // A null string, a failed read and null characters all end as an empty text, so callers need no
  // check of their own.
  return string && SUCCEEDED(string->GetText(&chars)) && chars ? std::wstring(chars) : std::wstring();
}

}  // namespace

// ---- the hand-over record

PL_StatusRefreshRecord* PL_NewStatusRefreshRecord() {
  KCPOOL pool = KcPoolCreate(0);
  if (!pool) return nullptr;
  auto* record = static_cast<PL_StatusRefreshRecord*>(KcPoolAlloc(pool, sizeof(PL_StatusRefreshRecord), nullptr));
  if (record) {
    record->pool = pool;
    record->files = KcListCreate(pool, nullptr);
    record->names = KcHashCreate(121, nullptr, KC_HASH_NOCASE, 0, pool, nullptr);
  }
  // Destroying the pool also frees the record and whichever of the two containers was made, since
  // all are its blocks.
  if (!record || !record->files || !record->names) {
    KcPoolDestroy(pool);
    return nullptr;
  }
  return record;
}

int PL_AddStatusRefreshFile(PL_StatusRefreshRecord* record, const wchar_t* file, const wchar_t* library,
                            const wchar_t* entry) {
  if (!record || !file || !*file) return -1;
  wchar_t* name = Copy(record->pool, file);
  if (!name) return -1;
  CharLowerW(name);
  // The name is lower-cased before the lookup, so A.TXT and a.txt count as one file; the second
  // call gives its copy back to the pool and returns 0.
  if (KcHashFind(record->names, name)) {
    KcPoolFree(record->pool, name);
    return 0;
  }
  auto* added = static_cast<KX_SccFileEntry*>(KcPoolAlloc(record->pool, sizeof(KX_SccFileEntry), nullptr));
  if (!added) return -1;
  *added = KX_SccFileEntry{};
  added->fileName = name;
  added->libraryPath = Copy(record->pool, library);
  added->entryName = Copy(record->pool, entry);
  if (KcHashInsert(record->names, name) != 1 || !KcListAppend(record->files, added)) return -1;
  return 1;
}

void PL_FreeStatusRefreshRecord(PL_StatusRefreshRecord* record) {
  if (record) KcPoolDestroy(record->pool);
}

HRESULT PL_StartStatusRefresh(PL_StatusRefreshRecord* record) {
  // An empty record is freed here too, because the caller has given it away whatever the result.
  if (!record || KcListCount(record->files) == 0) {
    PL_FreeStatusRefreshRecord(record);
    return E_INVALIDARG;
  }
  IKX_SourceControl* engine = EngineOf(SyGetIdeContext());
  // A new refresh does not wait for the one before: its handle is only closed.
  HANDLE previous = nullptr;
  if (engine && SUCCEEDED(engine->GetRefreshHandle(&previous)) && previous) {
    CloseHandle(previous);
    engine->SetRefreshHandle(nullptr);
  }
  DWORD id = 0;
  HANDLE thread = CreateThread(nullptr, 0, CPL_View::RefreshStatusThreadProc, record, 0, &id);
  // With no thread nobody else would free the record. Once a thread exists the record is the
  // worker's and must not be touched here.
  if (!thread) PL_FreeStatusRefreshRecord(record);
  if (engine) {
    // The engine keeps the handle, or null when no thread started. Without an engine the handle is
    // closed below, which does not stop the thread.
    engine->SetRefreshHandle(thread);
    engine->Release();
  } else if (thread) {
    CloseHandle(thread);
  }
  return thread ? S_OK : E_FAIL;
}

// ---- the worker

DWORD WINAPI CPL_View::RefreshStatusThreadProc(void* parameter) {
  auto* record = static_cast<PL_StatusRefreshRecord*>(parameter);
  try {
    SyIdeContext* context = SyGetIdeContext();
    IKX_SourceControl* engine = EngineOf(context);
    if (!engine) {
      PL_FreeStatusRefreshRecord(record);
      return 0;
    }
    HWND main = context->mainWindow;
    const bool timed = main && SetTimer(main, kRefreshTimer, kRefreshPeriod, RefreshStatusTimerProc) != 0;
    // The engine refuses the files unless it is connected and idle.
    if (record) engine->SubmitRefreshBatch(record->files);
    // The record belongs to this thread, so both the path without an engine and this one have to
    // free it.
    PL_FreeStatusRefreshRecord(record);
    engine->Release();
    if (timed) KillTimer(main, kRefreshTimer);
    SyStatusText(context, nullptr, kIdleText, 0);
  } catch (...) {
  }
  return 0;
}

VOID CALLBACK CPL_View::RefreshStatusTimerProc(HWND, UINT, UINT_PTR, DWORD) {
  try {
    SyIdeContext* context = SyGetIdeContext();
    IKX_SourceControl* engine = EngineOf(context);
    if (!engine) return;
    uint16_t progress = 0;
    if (FAILED(engine->GetProgress(&progress))) progress = 0;
    // The value goes through a signed 16-bit type, so 0xFFFF from the engine is passed on as -1
    // and not as 65535.
    SyStatusText(context, nullptr, kProgressText, 0, static_cast<int>(static_cast<int16_t>(progress)));
    engine->Release();
  } catch (...) {
  }
}

// ---- the exports

extern "C" HRESULT WINAPI PL_RefreshStatusOfFiles(int count, const wchar_t* const* files) {
  try {
    if (count < 0 || (count > 0 && !files)) return E_INVALIDARG;
    PL_StatusRefreshRecord* record = PL_NewStatusRefreshRecord();
    if (!record) return E_OUTOFMEMORY;
    // A null or empty entry also gives -1 and is skipped. For a real name -1 means that memory ran
    // out, and the record is freed here because no worker has taken it yet.
    for (int i = 0; i < count; ++i)
      if (PL_AddStatusRefreshFile(record, files[i], nullptr, nullptr) < 0 && files[i] && *files[i]) {
        PL_FreeStatusRefreshRecord(record);
        return E_OUTOFMEMORY;
      }
    // A count of 0, or entries that were all skipped, leaves the record empty and comes back as
    // E_INVALIDARG.
    return PL_StartStatusRefresh(record);
  } catch (...) {
    return E_FAIL;
  }
}

// Pumps the calling thread's messages until the threaded status refresh the engine holds
// ended: S_OK when none runs or it ended within the time, S_FALSE when the time ran out.
extern "C" HRESULT WINAPI PL_WaitStatusRefresh(DWORD milliseconds) {
  try {
    IKX_SourceControl* engine = EngineOf(SyGetIdeContext());
    HANDLE handle = nullptr;
    if (engine) {
      if (FAILED(engine->GetRefreshHandle(&handle))) handle = nullptr;
      engine->Release();
    }
    if (!handle) return S_OK;
    const DWORD start = GetTickCount();
    for (;;) {
      // The unsigned subtraction stays right when the tick count wraps past zero. With 500 ms
      // allowed and 120 spent, the next wait gets 380; with 0 allowed, the handle is tested once
      // without waiting.
      const DWORD spent = GetTickCount() - start;
      if (spent >= milliseconds) return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0 ? S_OK : S_FALSE;
      const DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, milliseconds - spent, QS_ALLINPUT);
      if (woke == WAIT_OBJECT_0) return S_OK;
      // One handle is waited on, so WAIT_OBJECT_0 + 1 stands for input in the message queue.
      if (woke != WAIT_OBJECT_0 + 1) return woke == WAIT_TIMEOUT ? S_FALSE : E_FAIL;
      MSG message;
      // The queue is emptied each time: the wait wakes for input that is new since the queue was
      // last looked at, so a message left behind might not wake it again.
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
    }
  } catch (...) {
    return E_FAIL;
  }
}

extern "C" HRESULT WINAPI PL_PainterViewCaption(HWND window, int which, wchar_t* title, int titleSize, wchar_t* status,
                                                int statusSize) {
  // Both buffers become empty texts first, so the caller finds terminated strings even when E_FAIL
  // follows or the frame gives no text.
  CopyOut(L"", title, titleSize);
  CopyOut(L"", status, statusSize);
  try {
    CPL_LibraryPainter* painter = CPL_LibraryPainter::FromWindow(window);
    CPL_View* view = !painter      ? nullptr
                     : which == 0  ? painter->GetTreeView()
                     : which == 1  ? painter->GetListView()
                     : which == -1 ? painter->GetCommandView()
                                   : nullptr;
    // An unknown selector and a window without a painter both leave the view null and end in
    // E_FAIL.
    IVS_View* frame = view ? view->ViewSite() : nullptr;
    if (!frame) return E_FAIL;
    IKcString* text = nullptr;
    if (SUCCEEDED(frame->GetTabLabel(&text)) && text) {
      CopyOut(Text(text), title, titleSize);
      text->Release();
    }
    text = nullptr;
    if (SUCCEEDED(frame->GetTitle(&text)) && text) {
      CopyOut(Text(text), status, statusSize);
      text->Release();
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
