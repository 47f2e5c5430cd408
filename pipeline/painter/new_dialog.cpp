// The New Data Pipeline dialog (8210): four picture buttons for the kind of data source
// (three when stored procedures are not offered), the source and destination profiles,
// and on OK the kind remembered in the settings and both profiles connected.
#include "painter/new_dialog.h"

#include <cstring>
#include <string>

#include "core/messages.h"
#include "core/pipe_module.h"
#include "kxcommon/kc_dialogs.h"
#include "painter/profile_dialog.h"
#include "painter/source_setup.h"
#include "painter/window.h"

namespace kxpp {
namespace {

// Runs the modal dialog that picks a source kind and two connection profiles, then starts the
// matching source setup. RunNewPipeline keeps the request on its stack and passes its address to
// the dialog procedure, which stores it in a window property so later messages can find it. OK
// records the kind, connects both profiles and closes the dialog only on success; a failure leaves
// it open for another choice. The source setup runs after the dialog has closed and the profile
// enumerator has been released.
constexpr wchar_t kProperty[] = L"DPNEWDLG";
// Listed from left to right as laid out. The icon array in PDP_NewDlgProc uses the same order, and
// its WM_COMMAND range test relies on the ids lying between the first and last of these.
constexpr int kButtons[4] = {PDP_NEW_QUICK_SELECT, PDP_NEW_SQL_SELECT, PDP_NEW_QUERY, PDP_NEW_PROCEDURE};

// The property holds a movable memory block containing the request's address, not the request
// itself. Null comes back before WM_INITDIALOG has set the property and after DropProperty has
// removed it. The block can be unlocked at once because the address has been copied out.
NewPipelineRequest* RequestOf(HWND dialog) {
  HGLOBAL block = static_cast<HGLOBAL>(GetPropW(dialog, kProperty));
  auto* address = block ? static_cast<NewPipelineRequest**>(GlobalLock(block)) : nullptr;
  NewPipelineRequest* request = address ? *address : nullptr;
  if (address) GlobalUnlock(block);
  return request;
}

// Windows does not free what a property refers to, so the block is freed here. A repeated call
// finds no property and does nothing.
void DropProperty(HWND dialog) {
  HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(dialog, kProperty));
  if (block) GlobalFree(block);
}

// Whether the IDE offers stored procedures as a source ("database"/"PipelineProcedures",
// 1 by default).
bool ProceduresOffered(SyIdeContext* ide) { return SyProfileGetInt(ide, L"database", L"PipelineProcedures", 1) != 0; }

// Sets the pushed state of all four buttons, so that exactly the chosen one is down, and moves the
// focus with it.
void SelectButton(HWND dialog, int chosen) {
  for (int button : kButtons) SendDlgItemMessageW(dialog, button, PDP_BUTTON_SET_PUSHED, button == chosen ? 1 : 0, 0);
  SetFocus(GetDlgItem(dialog, chosen));
}

// The visible buttons spread over the group box's width, each keeping its top and height.
void LayOutButtons(HWND dialog, bool procedures) {
  RECT group{};
  GetWindowRect(GetDlgItem(dialog, PDP_NEW_GROUP_KINDS), &group);
  // Two points convert the whole rectangle from screen to dialog coordinates, which SetWindowPos
  // expects for child controls.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&group), 2);
  const int visible = procedures ? 4 : 3;
  // A group 302 pixels wide leaves 300: steps of 75 for four buttons, or 100 for three. The
  // division drops any remainder, leaving it at the right edge.
  const int step = (group.right - group.left - 2) / visible;
  int k = 0;
  for (int button : kButtons) {
    // The skipped button does not advance `k`, so it takes up no slot.
    if (button == PDP_NEW_PROCEDURE && !procedures) continue;
    HWND control = GetDlgItem(dialog, button);
    RECT own{};
    GetWindowRect(control, &own);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&own), 2);
    SetWindowPos(control, nullptr, group.left + 2 + k * step, own.top, step, own.bottom - own.top,
                 SWP_NOZORDER | SWP_NOREDRAW);
    ++k;
  }
}

// An icon made from a bitmap of the module, magenta transparent; null when there is none.
HICON ButtonIcon(UINT id) {
  // An icon resource with this id takes precedence; the bitmap is converted only when there is
  // none.
  HICON icon = LoadIconW(ThisModule(), MAKEINTRESOURCEW(id));
  if (icon) return icon;
  HBITMAP color = LoadBitmapW(ThisModule(), MAKEINTRESOURCEW(id));
  if (!color) return nullptr;
  BITMAP info{};
  GetObjectW(color, sizeof(info), &info);
  HDC screen = GetDC(nullptr);
  HDC source = CreateCompatibleDC(screen), mask = CreateCompatibleDC(screen);
  HBITMAP maskBitmap = CreateBitmap(info.bmWidth, info.bmHeight, 1, 1, nullptr);
  HGDIOBJ oldSource = SelectObject(source, color), oldMask = SelectObject(mask, maskBitmap);
  // Copying colour to monochrome turns pixels of the source's background colour into set bits and
  // all others into clear bits. Magenta therefore has to be the background colour before this
  // copy, which makes it the transparent part of the mask.
  SetBkColor(source, RGB(255, 0, 255));
  BitBlt(mask, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  // The magenta pixels black in the colour bitmap (the mask's set bits come as black, its
  // clear bits as white), so that the mask lets the face through.
  SetBkColor(source, RGB(0, 0, 0));
  SetTextColor(source, RGB(255, 255, 255));
  BitBlt(source, 0, 0, info.bmWidth, info.bmHeight, mask, 0, 0, SRCAND);
  // Both bitmaps have to be out of their device contexts before the icon is built from them and
  // they are deleted.
  SelectObject(source, oldSource);
  SelectObject(mask, oldMask);
  DeleteDC(source);
  DeleteDC(mask);
  ReleaseDC(nullptr, screen);
  // CreateIconIndirect copies the two bitmaps, so the originals are still owned here and are
  // deleted afterwards.
  ICONINFO made{TRUE, 0, 0, maskBitmap, color};
  icon = CreateIconIndirect(&made);
  DeleteObject(maskBitmap);
  DeleteObject(color);
  return icon;
}

// The kind the pushed button gives (asked in the order SQL Select, Query, Stored
// Procedure, Quick Select; SQL Select when none is pushed).
int16_t ChosenKind(HWND dialog) {
  if (SendDlgItemMessageW(dialog, PDP_NEW_SQL_SELECT, PDP_BUTTON_GET_PUSHED, 0, 0)) return PDP_KIND_SQL_SELECT;
  if (SendDlgItemMessageW(dialog, PDP_NEW_QUERY, PDP_BUTTON_GET_PUSHED, 0, 0)) return PDP_KIND_QUERY;
  if (SendDlgItemMessageW(dialog, PDP_NEW_PROCEDURE, PDP_BUTTON_GET_PUSHED, 0, 0)) return PDP_KIND_PROCEDURE;
  if (SendDlgItemMessageW(dialog, PDP_NEW_QUICK_SELECT, PDP_BUTTON_GET_PUSHED, 0, 0)) return PDP_KIND_QUICK_SELECT;
  return PDP_KIND_SQL_SELECT;
}

// Messages 8354 to 8358 through the pipeline's message, shown with the error icon.
void ShowConnectMessage(PipelinePainter* painter, UINT id) {
  SetPainterMessage(painter, id);
  ShowPipelineMessage(painter, MB_OK | MB_ICONSTOP);
}

// Needs `sourceKind` already set, since a procedure source asks the connect step for an additional
// check. Only kDone gives true. Source and destination codes 1 and 2 each have a message; any
// other code fails without one.
bool CheckAndConnect(NewPipelineRequest* request, HWND dialog) {
  PipelinePainter* painter = request->painter;
  void* buffer = KcPoolAlloc(painter->pool, 4096, painter->subPool);
  int32_t sourceCode = 0, destCode = 0;
  const ConnectStep step = ConnectChosenProfiles(painter, dialog, PDP_NEW_SOURCE_LIST, PDP_NEW_DEST_LIST,
                                                 request->sourceKind == PDP_KIND_PROCEDURE, &sourceCode, &destCode);
  if (buffer) KcPoolFree(painter->pool, buffer);
  switch (step) {
    case ConnectStep::kDone:
      return true;
    case ConnectStep::kSource:
      if (sourceCode == 1) ShowConnectMessage(painter, 8354);
      if (sourceCode == 2) ShowConnectMessage(painter, 8355);
      return false;
    case ConnectStep::kProcedures:
      ShowConnectMessage(painter, 8358);
      return false;
    case ConnectStep::kDestination:
      if (destCode == 1) ShowConnectMessage(painter, 8356);
      if (destCode == 2) ShowConnectMessage(painter, 8357);
      return false;
    default:
      return false;
  }
}

}  // namespace

// A stored procedure setting falls back to Quick Select when procedures are not offered, as does
// any value not matched here, so a hidden button is never preselected.
int DefaultKindButton(int setting, bool procedures) {
  if (setting == PDP_KIND_SQL_SELECT) return PDP_NEW_SQL_SELECT;
  if (setting == PDP_KIND_QUERY) return PDP_NEW_QUERY;
  if (setting == PDP_KIND_PROCEDURE && procedures) return PDP_NEW_PROCEDURE;
  return PDP_NEW_QUICK_SELECT;
}

// Returns 0 at either end, so the arrows do not wrap round. Moving right from Query stops there
// when the procedure button is hidden; moving left needs no such test.
int NeighbourButton(int button, bool right, bool procedures) {
  if (!right) {
    if (button == PDP_NEW_SQL_SELECT) return PDP_NEW_QUICK_SELECT;
    if (button == PDP_NEW_QUERY) return PDP_NEW_SQL_SELECT;
    if (button == PDP_NEW_PROCEDURE) return PDP_NEW_QUERY;
    return 0;
  }
  if (button == PDP_NEW_QUICK_SELECT) return PDP_NEW_SQL_SELECT;
  if (button == PDP_NEW_SQL_SELECT) return PDP_NEW_QUERY;
  if (button == PDP_NEW_QUERY && procedures) return PDP_NEW_PROCEDURE;
  return 0;
}

bool RunNewPipeline(PipelinePainter* painter) {
  if (!painter) return false;
  SyRefreshCommandUI(painter->ide, painter->frameWindow);
  NewPipelineRequest request{};
  request.painter = painter;
  // Starts as cancelled, and only a successful OK clears it. Cancel, or a dialog that could not be
  // created, therefore counts as cancelled too.
  request.cancelled = 1;
  HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  KcDialogBoxParam(painter->instance ? painter->instance : ThisModule(), PDP_NEW_DIALOG, painter->painterWindow,
                   reinterpret_cast<DLGPROC>(PDP_NewDlgProc), reinterpret_cast<LPARAM>(&request));
  SetCursor(previous);
  // Released only after the dialog has ended, because its lists are filled from this enumerator.
  if (request.profiles) request.profiles->Release();
  request.profiles = nullptr;
  if (request.cancelled) return false;
  SetUpSourceByKind(painter, request.sourceKind);
  return true;
}

}  // namespace kxpp

KXPPAPI INT_PTR __stdcall PDP_NewDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  using namespace kxpp;
  if (message == WM_INITDIALOG) {
    auto* request = reinterpret_cast<NewPipelineRequest*>(lparam);
    // The request's address arrives only with WM_INITDIALOG. Once set, the property owns this
    // block until DropProperty frees it.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(void*));
    if (auto* address = block ? static_cast<NewPipelineRequest**>(GlobalLock(block)) : nullptr) {
      *address = request;
      GlobalUnlock(block);
      SetPropW(dialog, kProperty, block);
    }
    if (!request || !request->painter) return 0;
    PipelinePainter* painter = request->painter;
    const UINT icons[4] = {PDP_ICON_QUICK_SELECT, PDP_ICON_SQL_SELECT, PDP_ICON_QUERY, PDP_ICON_PROCEDURE};
    for (int i = 0; i < 4; ++i) {
      if (HICON icon = ButtonIcon(icons[i]))
        SendDlgItemMessageW(dialog, kButtons[i], PDP_BUTTON_SET_ICON, reinterpret_cast<WPARAM>(icon), 0);
    }
    const bool procedures = ProceduresOffered(painter->ide);
    // Kept in the request so that later arrow moves skip the hidden button without reading the
    // setting again.
    request->noProcedures = procedures ? 0 : 1;
    if (!procedures) ShowWindow(GetDlgItem(dialog, PDP_NEW_PROCEDURE), SW_HIDE);
    const int setting = SyProfileGetInt(painter->ide, L"database", L"pipeline_default_source", 0);
    TakeProfileEnumerator(painter->ide, &request->profiles);
    SelectButton(dialog, DefaultKindButton(setting, procedures));
    LayOutButtons(dialog, procedures);
    if (request->profiles) {
      FillProfileList(GetDlgItem(dialog, PDP_NEW_SOURCE_LIST), request->profiles, &request->sharedProfiles,
                      painter->sourceProfile);
      FillProfileList(GetDlgItem(dialog, PDP_NEW_DEST_LIST), request->profiles, &request->sharedProfiles,
                      painter->destinationProfile);
    } else {
      // Without an enumerator the lists stay unfilled, so there is nothing to connect and OK is
      // disabled.
      EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
    }
    KcDlgCenter(dialog);
    // Returning 0 keeps the focus SelectButton has set; a nonzero result would let Windows move it
    // to the default control.
    return 0;
  }
  // Handled ahead of the request lookup, because Windows can send it for owner-drawn controls
  // before WM_INITDIALOG, when the property does not exist yet.
  if (message == WM_MEASUREITEM) {
    MeasureProfileItem(dialog, reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
    return 1;
  }
  NewPipelineRequest* request = RequestOf(dialog);
  if (!request || !request->painter) return 0;
  const bool procedures = request->noProcedures == 0;
  switch (message) {
    case WM_DRAWITEM: {
      auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lparam);
      if (item->CtlID != PDP_NEW_SOURCE_LIST && item->CtlID != PDP_NEW_DEST_LIST) return 0;
      DrawProfileItem(item, request->sharedProfiles == 1);
      return 1;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wparam);
      const int code = HIWORD(wparam);
      if (id >= PDP_NEW_QUICK_SELECT && id <= PDP_NEW_PROCEDURE) {
        // Code 1 selects the button itself; codes 3 and 4 move to the left and right neighbour,
        // and a result of 0 leaves the selection alone.
        if (code == 1) SelectButton(dialog, id);
        if (code == 3 || code == 4) {
          if (const int next = NeighbourButton(id, code == 4, procedures)) SelectButton(dialog, next);
        }
        return 1;
      }
      if (id == IDOK) {
        // A disabled OK (no profile manager) takes no click.
        if (!IsWindowEnabled(GetDlgItem(dialog, IDOK))) return 1;
        // The kind is stored before connecting, as CheckAndConnect reads it. The setting is thus
        // remembered even when the connection then fails.
        request->sourceKind = ChosenKind(dialog);
        SyProfileWriteString(request->painter->ide, L"database", L"pipeline_default_source",
                             std::to_wstring(request->sourceKind).c_str());
        if (!CheckAndConnect(request, dialog)) return 1;
        request->cancelled = 0;
        // The property goes before the dialog ends, so messages sent during its destruction find
        // no request and are left to default handling.
        DropProperty(dialog);
        EndDialog(dialog, 1);
        return 1;
      }
      if (id == IDCANCEL) {
        DropProperty(dialog);
        EndDialog(dialog, 0);
        return 1;
      }
      if (id == PDP_NEW_HELP) {
        SyShowHelp(request->painter->ide, PDP_NEW_HELP);
        return 1;
      }
      return 0;
    }
    default:
      return 0;
  }
}
