// The Choose Database Profiles dialog (8201) and the profile lists and connection checks
// it shares with the New Data Pipeline dialog.
#include "painter/profile_dialog.h"

#include <cstring>
#include <cwchar>
#include <string>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "kxcommon/kc_dialogs.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_picture.h"
#include "kxdbtools/kxdbtools.h"
#include "painter/storage.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// The same key must be used to set, read and remove the property; otherwise the request is not
// found or its block is never freed.
constexpr wchar_t kProperty[] = L"KXPIPEPRF170";
// The longest row text drawn; DrawProfileItem's buffer has one more place for the terminator.
constexpr int kItemChars = 80;

// A function of kxdbtools, found by name (its exports are undecorated).
template <class Fn>
Fn Dbtools(const char* name) {
  // A copy already in the process is used first, and the library is loaded only when there is
  // none. The answer is null when the library or the function is missing, so callers test it
  // before the call.
  HMODULE module = GetModuleHandleW(L"kxdbtools.dll");
  if (!module) module = LoadLibraryW(L"kxdbtools.dll");
  return module ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

std::wstring SelectedText(HWND list) {
  const LRESULT index = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // No selection and a blank row both give an empty text, which ConnectChosenProfiles reports as a
  // missing choice.
  if (index == LB_ERR) return std::wstring();
  const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR || length <= 0) return std::wstring();
  // One place more than the length, for the terminator LB_GETTEXT writes; the resize below drops
  // it. "Sales" has length 5, is read into 6 places and ends as 5 characters.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(wcslen(text.c_str()));
  return text;
}

// Compares without regard to case. A null or empty held name matches nothing, which makes
// ConnectChosenProfiles connect anew.
bool SameName(const wchar_t* held, const std::wstring& chosen) {
  return held && held[0] && lstrcmpiW(held, chosen.c_str()) == 0;
}

// The request in the dialog's property (a movable 4-byte block holding its address).
ProfileChoiceRequest* RequestOf(HWND dialog) {
  // The result is null before WM_INITDIALOG has set the property and after DropProperty has
  // removed it, so the dialog procedure must test it.
  HGLOBAL block = static_cast<HGLOBAL>(GetPropW(dialog, kProperty));
  auto* address = block ? static_cast<ProfileChoiceRequest**>(GlobalLock(block)) : nullptr;
  ProfileChoiceRequest* request = address ? *address : nullptr;
  if (address) GlobalUnlock(block);
  return request;
}

// Frees only the small block with the address. The request itself belongs to ChooseProfiles, which
// still reads it after the dialog has closed.
void DropProperty(HWND dialog) {
  HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(dialog, kProperty));
  if (block) GlobalFree(block);
}

void ShowRequired(PipelinePainter* painter, HWND dialog, UINT id, int focus) {
  SyMessageBoxText(painter->ide, dialog, painter->caption ? painter->caption : L"", Text(id).c_str(),
                   MB_OK | MB_ICONSTOP);
  // After the message box closes, the focus goes to the list that still needs a choice.
  SetFocus(GetDlgItem(dialog, focus));
}

}  // namespace

bool TakeProfileEnumerator(SyIdeContext* ide, IKcEnumUnknown** profiles) {
  if (!profiles) return false;
  // An enumerator from an earlier call is released first, so the caller must pass null or a valid
  // pointer, never an uninitialized one.
  if (*profiles) (*profiles)->Release();
  *profiles = nullptr;
  IDBProfileManager* manager = nullptr;
  if (!ide || !ide->services ||
      FAILED(ide->services->QueryService(IID_IDBProfileManager, reinterpret_cast<void**>(&manager))) || !manager)
    return false;
  // Reset on failure, so the caller's pointer is either usable or null and the return value can
  // rest on it alone.
  if (FAILED(manager->GetProfileNames(profiles))) *profiles = nullptr;
  manager->Release();
  return *profiles != nullptr;
}

void FillProfileList(HWND list, IKcEnumUnknown* profiles, int32_t* shared, const wchar_t* remembered) {
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  if (profiles) {
    // Both lists are filled from the same enumerator. Without the reset the second list would
    // start where the first one stopped and stay empty.
    profiles->Reset();
    IUnknown* item = nullptr;
    while (profiles->Next(1, &item, nullptr) == S_OK && item) {
      IKcString* name = nullptr;
      if (SUCCEEDED(item->QueryInterface(IID_IKcString, reinterpret_cast<void**>(&name))) && name) {
        const wchar_t* text = nullptr;
        name->GetText(&text);
        if (text) {
          // The flag is only ever set here, never cleared, so one shared profile counts for both
          // lists. The caller has to zero it beforehand.
          if (shared && wcsstr(text, PDP_SHARED_SUFFIX)) *shared = 1;
          SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
        // Released only after the text has been searched and added, because the text is reached
        // through this object.
        name->Release();
      }
      item->Release();
      item = nullptr;
    }
  }
  // LB_FINDSTRING looks from the top for a row that begins with the remembered name, ignoring
  // case. With no remembered name or no match the first row is selected.
  LRESULT index = LB_ERR;
  if (remembered && remembered[0])
    index = SendMessageW(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(remembered));
  SendMessageW(list, LB_SETCURSEL, index == LB_ERR ? 0 : index, 0);
}

void MeasureProfileItem(HWND dialog, MEASUREITEMSTRUCT* item) {
  HDC dc = GetDC(dialog);
  // The dialog's font is selected first, so that the measured height fits the text the rows will
  // show.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32W(dc, L"BBBBBBBBBBBBBBBBBBBBBBBBB", 25, &size);
  // The old font goes back before the device context is released, since the dialog's font must not
  // stay selected in it.
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  item->itemWidth = static_cast<UINT>(size.cx);
  item->itemHeight = static_cast<UINT>(size.cy);
}

void DrawProfileItem(DRAWITEMSTRUCT* item, bool shared) {
  // Windows sends -1 for a list without items, when there is no row text to fetch.
  if (item->itemID == static_cast<UINT>(-1)) return;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  HDC dc = item->hDC;
  // SetTextColor and SetBkColor return the previous colours, so both branches leave the values to
  // restore at the end.
  const COLORREF oldText = selected ? SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : GetTextColor(dc);
  const COLORREF oldBack = selected ? SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT)) : GetBkColor(dc);
  HBRUSH brush = CreateSolidBrush(selected ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor(dc));
  FillRect(dc, &item->rcItem, brush);
  DeleteObject(brush);
  wchar_t text[kItemChars + 1] = L"";
  const LRESULT length = SendMessageW(item->hwndItem, LB_GETTEXTLEN, item->itemID, 0);
  // A text of up to 80 characters fits the buffer with its terminator and is read directly.
  if (length != LB_ERR && length <= kItemChars) {
    SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(text));
  } else if (length != LB_ERR) {
    // LB_GETTEXT takes no buffer size, so a longer text is read whole into a string of its own
    // length and then cut: of 95 characters the first 80 are drawn.
    std::wstring whole(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(item->hwndItem, LB_GETTEXT, item->itemID, reinterpret_cast<LPARAM>(whole.data()));
    wcsncpy(text, whole.c_str(), kItemChars);
    text[kItemChars] = L'\0';
  }
  RECT area = item->rcItem;
  // When any profile is shared, each row is indented by the same 20 pixels, so names with and
  // without the picture line up.
  if (shared) area.left += 20;
  if (wcsstr(text, PDP_SHARED_SUFFIX)) {
    const size_t chars = wcslen(text);
    // Cuts the 9 characters of " (Shared)", which the picture replaces. "Sales (Shared)" has 14
    // characters, so the end is set at 5 and "Sales" is left.
    text[chars >= 9 ? chars - 9 : 0] = L'\0';
    HBITMAP bitmap = LoadBitmapW(ThisModule(), MAKEINTRESOURCEW(PDP_SHARED_BITMAP));
    if (bitmap) {
      KcDrawBitmapTransparent(dc, bitmap, item->rcItem.left + 1, item->rcItem.top, RGB(255, 0, 255));
      DeleteObject(bitmap);
    }
  }
  // The row is already filled, so the text is drawn without a background box of its own.
  const int mode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetBkMode(dc, mode);
  // The device context belongs to the list, so mode and colours are put back as they were found.
  SetTextColor(dc, oldText);
  SetBkColor(dc, oldBack);
  if (item->itemState & ODS_FOCUS) DrawFocusRect(dc, &item->rcItem);
}

ConnectStep ConnectChosenProfiles(PipelinePainter* painter, HWND dialog, int sourceList, int destList, bool procedures,
                                  int32_t* sourceCode, int32_t* destCode) {
  *sourceCode = 0;
  *destCode = 0;
  // May be null. The painter's fields are then used alone, and the destination login always runs.
  PipelineDefinition* pipeline = painter->pipeline;
  // Both choices are checked before any connection is made, so a missing destination does not cost
  // a sign-on to the source.
  const std::wstring source = SelectedText(GetDlgItem(dialog, sourceList));
  if (source.empty()) {
    ShowRequired(painter, dialog, 8347, sourceList);
    return ConnectStep::kNoSource;
  }
  const std::wstring destination = SelectedText(GetDlgItem(dialog, destList));
  if (destination.empty()) {
    ShowRequired(painter, dialog, 8348, destList);
    return ConnectStep::kNoDestination;
  }
  // An open connection to the same profile is reused. This also spares a second sign-on when the
  // developer presses OK again after a later step failed.
  if (!painter->sourceConnection || !SameName(painter->sourceProfile, source)) {
    KcDbTransaction* connection = nullptr;
    if (auto signon = Dbtools<decltype(&PDX_ProfileSignon)>("PDX_ProfileSignon")) {
      IKX_DBConnectionManager* manager = nullptr;
      // A failed query leaves the manager null, and the sign-on is still tried with it.
      if (painter->ide && painter->ide->services &&
          FAILED(painter->ide->services->QueryService(IID_IKX_DBConnectionManager, reinterpret_cast<void**>(&manager))))
        manager = nullptr;
      connection = signon(painter->ide, manager, painter->caption, dialog, source.c_str(), sourceCode, 0, 0, 1);
      if (manager) manager->Release();
    }
    // Nothing has been replaced yet, so after a failed sign-on the painter keeps its former source
    // connection and profile name.
    if (!connection) return ConnectStep::kSource;
    // Painter and pipeline hold the same connection and each its own copy of the profile name; all
    // of these must change together, or the name test above compares against the wrong connection.
    painter->sourceConnection = connection;
    FreeText(painter, &painter->sourceProfile);
    painter->sourceProfile = PoolText(painter, source.c_str());
    if (pipeline) {
      pipeline->sourceConnection = connection;
      pipeline->sourceConnected = 1;
      if (pipeline->sourceProfile) KcPoolFree(pipeline->pool, pipeline->sourceProfile);
      pipeline->sourceProfile = KcPoolStrDup(pipeline->pool, source.c_str(), pipeline->subPool);
    }
  }
  // Asked only when the caller needs stored procedures. A missing connection or an answer of 0
  // stops here, before the destination is logged in, but the source connected above stays in
  // place.
  if (procedures) {
    KcDbTransaction* t = pipeline ? pipeline->sourceConnection : painter->sourceConnection;
    int32_t answer = 0;
    if (t) {
      t->requestCode = 136;
      KcDbRequest(t);
      answer = t->answer.value;
    }
    if (!answer) return ConnectStep::kProcedures;
  }
  if (!pipeline || !pipeline->destinationConnection || !SameName(painter->destinationProfile, destination)) {
    KcDbTransaction* connection = nullptr;
    // The present destination connection is handed over along with the new profile name. The
    // painter adopts the outcome only when a connection comes back.
    if (auto login = Dbtools<decltype(&PDX_DestinationProfileLogin)>("PDX_DestinationProfileLogin"))
      connection = login(painter->ide, painter->connectionManager, painter->caption, dialog, destination.c_str(),
                         pipeline ? pipeline->destinationConnection : nullptr, destCode);
    if (!connection) return ConnectStep::kDestination;
    AdoptDestination(painter, connection, destination.c_str());
  }
  return ConnectStep::kDone;
}

bool ChooseProfiles(PipelinePainter* painter) {
  if (!painter) return false;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  auto* request = static_cast<ProfileChoiceRequest*>(KcNew(sizeof(ProfileChoiceRequest)));
  if (!request) {
    SetCursor(previous);
    return false;
  }
  std::memset(request, 0, sizeof(*request));
  request->painter = painter;
  // Set before the dialog opens, so every way out except a successful OK counts as cancelled,
  // including a dialog that could not be created.
  request->cancelled = 1;
  KcDialogBoxParam(painter->instance ? painter->instance : ThisModule(), PDP_PROFILE_DIALOG, painter->painterWindow,
                   reinterpret_cast<DLGPROC>(PDP_ProfileProc), reinterpret_cast<LPARAM>(request));
  const bool chosen = request->cancelled == 0;
  // The dialog took the enumerator but does not release it; this must happen before the request
  // that holds the pointer is freed.
  if (request->profiles) request->profiles->Release();
  KcDelete(request);
  SetCursor(previous);
  return chosen;
}

}  // namespace kxpp

KXPPAPI INT_PTR __stdcall PDP_ProfileProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  using namespace kxpp;
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<ProfileChoiceRequest*>(lparam);
    // Holds only the request's address, for the messages after this one, which no longer carry it
    // in `lparam`.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
    if (auto* address = block ? static_cast<ProfileChoiceRequest**>(GlobalLock(block)) : nullptr) {
      *address = request;
      GlobalUnlock(block);
      SetPropW(dialog, kProperty, block);
    }
    if (!request || !request->painter) return 1;
    PipelinePainter* painter = request->painter;
    if (TakeProfileEnumerator(painter->ide, &request->profiles)) {
      FillProfileList(GetDlgItem(dialog, PDP_PROFILE_SOURCE_LIST), request->profiles, &request->sharedProfiles,
                      painter->sourceProfile);
      FillProfileList(GetDlgItem(dialog, PDP_PROFILE_DEST_LIST), request->profiles, &request->sharedProfiles,
                      painter->destinationProfile);
    } else {
      // Without profiles there is nothing to connect to, so only Cancel and Help remain useful.
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    }
    KcDlgCenter(dialog);
    return 1;
  }
  // Answered before the request is looked up, because Windows sends this message for such lists
  // before WM_INITDIALOG, when the property does not exist yet.
  if (message == WM_MEASUREITEM) {
    MeasureProfileItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
    return 1;
  }
  ProfileChoiceRequest* request = RequestOf(dialog);
  if (!request || !request->painter) return 0;
  switch (message) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID != PDP_PROFILE_SOURCE_LIST && item->CtlID != PDP_PROFILE_DEST_LIST) return 0;
      // The flag covers both lists, so their rows are indented alike even if the shared name was
      // noticed while filling just one.
      DrawProfileItem(item, request->sharedProfiles == 1);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK: {
          // A disabled OK (no profile manager) takes no click.
          if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) return 1;
          PipelinePainter* painter = request->painter;
          void* buffer = KcPoolAlloc(painter->pool, 4096, painter->subPool);
          int32_t sourceCode = 0, destCode = 0;
          const ConnectStep step = ConnectChosenProfiles(painter, dialog, PDP_PROFILE_SOURCE_LIST,
                                                         PDP_PROFILE_DEST_LIST, false, &sourceCode, &destCode);
          if (buffer) KcPoolFree(painter->pool, buffer);
          // On any failed step the dialog stays open, so the developer can choose another profile
          // or cancel.
          if (step != ConnectStep::kDone) return 1;
          // This flag, not the dialog's return value, tells ChooseProfiles that the profiles were
          // accepted.
          request->cancelled = 0;
          // EndDialog only marks the dialog for closing; the window still exists, so the property
          // can be removed afterwards.
          EndDialog(dialog, 1);
          DropProperty(dialog);
          return 1;
        }
        case IDCANCEL:
          // `cancelled` keeps its initial 1. A source connected by an earlier OK that failed at
          // the destination is not undone here.
          EndDialog(dialog, 0);
          DropProperty(dialog);
          return 1;
        case PDP_PROFILE_HELP:
          SyShowHelp(request->painter->ide, PDP_PROFILE_HELP_TOPIC);
          return 1;
        default:
          return 0;
      }
    default:
      return 0;
  }
}
