// The painter's command-state update (notification 0x70000035): the states the views
// report are applied to the frame menu, then the view commands follow the views that are
// open; and the menu update of WM_INITMENU.
#include <cwchar>
#include <string>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "layout/painter_bar.h"
#include "shell/painter.h"

namespace gvd {

namespace {

void EnableByPosition(HMENU menu, int submenu, int position, bool enabled) {
  HMENU sub = menu ? GetSubMenu(menu, submenu) : nullptr;
  if (sub) EnableMenuItem(sub, static_cast<UINT>(position), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

void EnableCommand(HMENU menu, UINT id, bool enabled) {
  if (menu) EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// Item 1438 takes the text of string `id`, keeping the accelerator after the TAB.
void SetSaveText(HMENU menu, UINT id) {
  wchar_t text[256] = L"";
  if (!menu || LoadStringW(kxgvd::Module(), id, text, 256) <= 0) return;
  wchar_t old[512] = L"";
  GetMenuStringW(menu, 1438, old, 512, MF_BYCOMMAND);
  std::wstring made = text;
  if (const wchar_t* tab = wcschr(old, L'\t')) made += tab;
  const UINT state = GetMenuState(menu, 1438, MF_BYCOMMAND);
  if (state == static_cast<UINT>(-1)) return;
  ModifyMenuW(menu, 1438, MF_BYCOMMAND | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)), 1438, made.c_str());
}

}  // namespace

void CKXWS_GridvalePainter::UpdateCommandStates(const KX_CommandStates* list) {
  if (closing_ || !list || !frame_) return;
  HMENU menu = SyGetFrameMenu(this, frame_);
  if (!menu) menu = frameMenu_;
  if (!menu) return;
  EnableCommand(menu, 1438, false);
  const int count = list->count < 0 ? 0 : list->count > KX_COMMAND_STATES_MAX ? KX_COMMAND_STATES_MAX : list->count;
  for (int i = 0; i < count; ++i) {
    const int32_t id = list->ids[i];
    const uint32_t flags = static_cast<uint32_t>(list->states[i]);
    const bool enabled = (flags & KX_COMMAND_ENABLED) != 0;
    switch (id) {
      case 728:
        EnableByPosition(menu, 4, 15, enabled);
        break;
      case 20015:
      case 20016:
      case 20017:
        EnableByPosition(menu, 4, 17 + (id - 20015), enabled);
        break;
      case 20018:
        EnableByPosition(menu, 1, 16, enabled);
        break;
      case 20019:
        EnableByPosition(menu, 1, 18, enabled);
        break;
      case 20020:
        EnableByPosition(menu, 3, 0, enabled);
        break;
      case 20022:
      case 20023:
        // The print item, grayed above, takes the entry's text and its enabling.
        if (context_) {
          SetSaveText(menu, static_cast<UINT>(id));
          EnableCommand(menu, 1438, enabled);
        }
        break;
      case 20021: {
        if (!context_) break;
        for (int position = 0; position <= 8; ++position)
          EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
        const int zoom = context_->canvas ? kxDrawZoom(context_->canvas, 0) : 100;
        if (zoom != 100) EnableMenuItem(menu, 5, MF_BYPOSITION | MF_ENABLED);
        else if (context_->tabOrderEditing) EnableMenuItem(menu, 4, MF_BYPOSITION | MF_ENABLED);
        SySetCommandState(this, frame_, 724, context_->tabOrderEditing ? 2 : 0);
        DrawMenuBar(context_->menuWindow ? context_->menuWindow : GetParent(frame_));
        break;
      }
      default:
        EnableCommand(menu, static_cast<UINT>(id), enabled);
        if (flags & KX_COMMAND_CHECKED) CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_CHECKED);
        else if (flags & KX_COMMAND_UNCHECKED) CheckMenuItem(menu, static_cast<UINT>(id), MF_BYCOMMAND | MF_UNCHECKED);
        break;
    }
  }
  // The view commands: grayed while their view is open; a style counts the views it does
  // not use as open.
  const int style = context_ ? context_->style : 0;
  const GvDataDefinition* definition = context_ && context_->layout ? context_->layout->data : nullptr;
  const int sourceKind = definition ? definition->sourceKind : 0;
  auto open = [&](const wchar_t* id) {
    const std::wstring view = id;
    // A web-service report has no column view to show.
    if (sourceKind == 5 && view == L"GVCS") return true;
    if (style == 7 && (view == L"KXPL" || view == L"GVEH")) return true;
    if (style == 5 && (view == L"GVCS" || view == L"GVDA" || view == L"GVEH")) return true;
    if (style == 4 && (view == L"GVCS" || view == L"GVDA")) return true;
    if ((style == 3 || style == 6 || style == 8 || style == 9) && view == L"GVEH") return true;
    return Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(id)) != 0;
  };
  const bool properties = open(L"KXPL"), columns = open(L"GVCS"), xml = open(L"GVEX"), xhtml = open(L"GVEH"),
             preview = open(L"GVPR"), data = open(L"GVDA"), controls = open(L"GVCL");
  EnableCommand(menu, 3155, false);
  EnableCommand(menu, 3156, !properties);
  EnableCommand(menu, 3158, !preview);
  EnableCommand(menu, 3159, !columns);
  EnableCommand(menu, 3160, !data);
  EnableCommand(menu, 3161, !controls);
  EnableCommand(menu, 3162, !xml);
  EnableCommand(menu, 3163, !xhtml);
  EnableCommand(menu, 20028, preview && style != 5 && style != 6 && ide_ && (ide_->mode & 0xF));
  EnableCommand(menu, 1274, !columns || sourceKind == 2 || sourceKind == 3);
  EnableCommand(menu, 1994, Publish(35033, nullptr) != 0);
}

}  // namespace gvd

namespace gvd {

namespace {

// Undo or Redo (item `id`): "&Undo " and the unit's description while there is one to take
// back, else "Cannot &Undo", grayed; the accelerator after the TAB stays.
void SetUndoItem(HMENU menu, UINT id, IKX_UndoManager* undo, bool redo) {
  wchar_t old[512] = L"";
  if (GetMenuStringW(menu, id, old, 512, MF_BYCOMMAND) <= 0 && GetMenuState(menu, id, MF_BYCOMMAND) == UINT(-1)) return;
  const wchar_t* tab = wcschr(old, L'\t');
  int32_t can = 0;
  if (undo) (redo ? undo->CanRedo(&can) : undo->CanUndo(&can));
  std::wstring text;
  if (can) {
    wchar_t prefix[64] = L"";
    LoadStringW(kxgvd::Module(), redo ? 8301 : 8300, prefix, 64);
    text = prefix;
    IKcString* description = nullptr;
    if (SUCCEEDED(redo ? undo->GetRedoDescription(&description) : undo->GetUndoDescription(&description)) &&
        description) {
      const wchar_t* chars = nullptr;
      if (SUCCEEDED(description->GetText(&chars)) && chars) text += chars;
      description->Release();
    }
  } else {
    wchar_t cannot[64] = L"";
    LoadStringW(kxgvd::Module(), redo ? 8303 : 8302, cannot, 64);
    text = cannot;
  }
  if (tab) text += tab;
  ModifyMenuW(menu, id, MF_BYCOMMAND | MF_STRING | (can ? MF_ENABLED : MF_GRAYED), id, text.c_str());
}

void Gray(HMENU menu, std::initializer_list<UINT> ids) {
  for (UINT id : ids) EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
}

std::wstring LoadText(UINT id) {
  wchar_t text[256] = L"";
  LoadStringW(kxgvd::Module(), id, text, 256);
  return text;
}

// Item `id` (or the item at `position` of `menu` when id is 0) takes string `text`,
// keeping its accelerator after a TAB, its submenu and its state.
void SetItemText(HMENU menu, UINT id, int position, UINT text) {
  MENUITEMINFOW item{};
  item.cbSize = sizeof(item);
  item.fMask = MIIM_STRING;
  wchar_t old[256] = L"";
  item.dwTypeData = old;
  item.cch = 256;
  const BOOL byPosition = id == 0;
  const UINT which = byPosition ? static_cast<UINT>(position) : id;
  if (!menu || !GetMenuItemInfoW(menu, which, byPosition, &item)) return;
  std::wstring made = LoadText(text);
  if (made.empty()) return;
  if (const wchar_t* tab = wcschr(old, L'\t')) made += tab;
  item.fMask = MIIM_STRING;
  item.dwTypeData = made.data();
  SetMenuItemInfoW(menu, which, byPosition, &item);
}

// The string of the rich-text control's undo kind (message 3040): 0 "Cannot Undo".
UINT RichUndoText(int kind) {
  if (kind == 0) return 8511;
  if (kind >= 1 && kind <= 3) return static_cast<UINT>(8511 + kind);
  if (kind >= 15 && kind <= 21) return static_cast<UINT>(8515 + kind - 15);
  if (kind >= 28 && kind <= 34) return static_cast<UINT>(8522 + kind - 28);
  return 3852;
}

}  // namespace

void CKXWS_GridvalePainter::UpdateMenu(HMENU menu) {
  if (!menu) return;
  // The format list first: the edit list that follows decides the print item, which every
  // applied list grays first.
  Publish(35023, nullptr);
  Publish(KXN_UPDATE_COMMANDS, nullptr);
  if (Publish(KXN_FIND_VIEW, const_cast<wchar_t*>(L"GVPR"))) EnableMenuItem(menu, 20007, MF_BYCOMMAND | MF_ENABLED);
  if (!context_->reportLoaded)
    Gray(menu,
         {1452, 2308, 3009, 3121, 1438, 3122, 103, 1814, 1746, 20009, 3094, 2130, 3350, 3087, 2136, 3082, 3068, 3070});
  const GvDataDefinition* data = context_->layout ? context_->layout->data : nullptr;
  // The rows menu's group submenus, by position: delete, then edit.
  HMENU rows = GetSubMenu(menu, pgvIsPainterMenuCurrent(context_) == 1 ? 7 : 6);
  const int removePosition = context_->simplified ? 11 : 15, editPosition = removePosition + 1;
  if (rows && context_->tree) {
    SetItemText(rows, 3350, 0, 8483);
    SetItemText(rows, 0, removePosition, 8484);
    SetItemText(rows, 0, editPosition, 8485);
  }
  const bool groups = data && data->levelCount > 0;
  const UINT groupState = groups ? MF_ENABLED : MF_GRAYED;
  if (rows) {
    EnableMenuItem(rows, static_cast<UINT>(removePosition), MF_BYPOSITION | groupState);
    EnableMenuItem(rows, static_cast<UINT>(editPosition), MF_BYPOSITION | groupState);
  }
  EnableMenuItem(menu, 3351, MF_BYCOMMAND | groupState);
  EnableMenuItem(menu, 3352, MF_BYCOMMAND | groupState);
  const int sourceKind = data ? data->sourceKind : 0;
  EnableMenuItem(menu, 3137, MF_BYCOMMAND | (sourceKind == 2 ? MF_ENABLED : MF_GRAYED));
  CheckMenuItem(menu, 3087, MF_BYCOMMAND | (data && data->retrieveAsNeeded ? MF_CHECKED : MF_UNCHECKED));
  CheckMenuItem(menu, 3088, MF_BYCOMMAND | (!data || data->rowsInMemory == 0 ? MF_CHECKED : MF_UNCHECKED));
  Gray(menu, {20009});
  switch (context_->style) {
    case 2:
    case 3:
    case 6:
      Gray(menu, {3068, 3070, 3350, 3082, 4396});
      break;
    case 4:
      EnableMenuItem(menu, 20009, MF_BYCOMMAND | MF_ENABLED);
      Gray(menu, {3160, 3068, 3070, 4396, 3087});
      break;
    case 5:
      Gray(menu, {1274, 2130, 3087, 2136, 3082, 3068, 3070, 4396, 3350});
      break;
    case 7: {
      Gray(menu, {3161, 1468, 3082, 3350, 3112});
      // The rich-text control's undo kind names the Undo item; the Select items select text.
      HWND rich = context_->canvas ? static_cast<HWND>(GetPropW(context_->canvas, L"RTC")) : nullptr;
      const int kind = rich && IsWindow(rich) ? static_cast<int>(SendMessageW(rich, 3040, 0, 0)) : 0;
      SetItemText(menu, 1258, 0, RichUndoText(kind));
      EnableMenuItem(menu, 1258, MF_BYCOMMAND | (kind == 0 ? MF_GRAYED : MF_ENABLED));
      const struct {
        UINT id, text;
      } texts[] = {{1268, 3877}, {3037, 3883}, {3036, 3882}, {3090, 3881}, {3089, 3880}, {3092, 3879}, {3091, 3878}};
      for (const auto& t : texts) SetItemText(menu, t.id, 0, t.text);
      break;
    }
    default:
      break;
  }
  if (context_->rowsPerDetail > 1) Gray(menu, {3350, 3082});
  EnableMenuItem(menu, 3139, MF_BYCOMMAND | MF_ENABLED);
  EnableMenuItem(menu, 3140, MF_BYCOMMAND | MF_ENABLED);
  if (context_->flags & GVF_NSA) Gray(menu, {3009});
  // A web-service report is updated through its web service.
  if (sourceKind == 5) Gray(menu, {3068, 3070, 1274});
  else Gray(menu, {4396});
  if (context_->style != 7) {
    SetUndoItem(menu, 1258, undo_, false);
    SetUndoItem(menu, 1348, undo_, true);
  }
}

}  // namespace gvd
