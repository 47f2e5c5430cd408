// The control list view (GVCL): a report-style list of the layout's named controls (name,
// kind picture and tag, the gob as item data) that follows the layout's selection and
// selects on it; clicks on its headers sort it through GVControlListViewCompareFunction.
#include "shell/control_list_view.h"

#include <commctrl.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "kxcommon/kc_controls.h"
#include "kxcommon/kc_pool.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_bar.h"
#include "layout/painter_module.h"
#include "shell/context_menus.h"
#include "shell/layout_commands.h"
#include "shell/layout_print.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "shell/selection_style.h"
#include "shell/view_base.h"

namespace {

// The kinds with a picture, in the order their pictures join the image list: the painter
// kind and its bitmap; the kind text is the string one past the bitmap's id.
struct ListKind {
  int16_t kind;
  int bitmap;
};
// A row's position is its image index, because Create adds the pictures in this order and
// ImageOfKind returns the position. GV_KIND_BUTTON, the second row, therefore shows image 1 and
// takes its text from string 1393. LoadKindTexts indexes its array by the kind without a check, so
// a kind added here must be below GV_CONTROL_LIST_KINDS.
constexpr ListKind kListKinds[] = {
    {GV_KIND_GROUPBOX, 1394},   {GV_KIND_BUTTON, 1392},  {GV_KIND_REPORT, 1756},    {GV_KIND_COLUMN, 1742},
    {GV_KIND_RECTANGLE, 1410},  {GV_KIND_LINE, 1398},    {GV_KIND_COMPUTE, 1738},   {GV_KIND_OLE, 1442},
    {GV_KIND_INKPICTURE, 1492}, {GV_KIND_OVAL, 1404},    {GV_KIND_ROUNDRECT, 1412}, {GV_KIND_GRAPH, 1432},
    {GV_KIND_TEXT, 1420},       {GV_KIND_PICTURE, 1436}, {GV_KIND_TABLEBLOB, 1800},
};

constexpr int kListId = 1;
// Set on both the view's window and its list, holding the view object, so that
// PGV_ControlListItemKind can get from a bare list handle to the view.
constexpr wchar_t kViewProperty[] = L"GVCL_View";
// The drag kind this list starts its drags with; DropEffect tests for the same value, so the two
// must stay equal.
constexpr uint32_t kDragControl = 111;

// The record of notification 256: a painter command for the views.
struct PainterCommandRecord {
  // OnNotify casts the notification's untyped data to this struct, so the order and sizes of the
  // fields have to match what the sender passes.
  uint32_t id;
  HWND control;
  uint32_t code;
};

// Takes the gob as the list's item data. A missing context, canvas or gob gives null, as does a
// gob without a record, so callers test the result instead of the arguments.
const GvControlRecord* RecordOf(GvPainterContext* context, LPARAM gob) {
  if (!context || !context->canvas || !gob) return nullptr;
  return static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, reinterpret_cast<KXDrawGob*>(gob)));
}

const wchar_t* KindText(const GvControlListSort* sort, const GvControlRecord* record) {
  const int kind = record ? record->kind : -1;
  return kind >= 0 && kind < GV_CONTROL_LIST_KINDS ? sort->kinds[kind] : L"";
}

// The kind texts of every painter kind from the module's strings (at most 18 characters).
void LoadKindTexts(wchar_t kinds[GV_CONTROL_LIST_KINDS][GV_CONTROL_LIST_KIND_TEXT]) {
  // Kinds without a row in kListKinds keep this empty text, and in the sort by kind and name they
  // are then ordered by name alone.
  for (int k = 0; k < GV_CONTROL_LIST_KINDS; ++k) kinds[k][0] = L'\0';
  for (const ListKind& entry : kListKinds) {
    wchar_t text[19] = L"";
    LoadStringW(kxgvd::Module(), static_cast<UINT>(entry.bitmap + 1), text, 19);
    // wcsncpy writes no terminator when the source fills the count, hence the explicit one after
    // it.
    wcsncpy(kinds[entry.kind], text, GV_CONTROL_LIST_KIND_TEXT - 1);
    kinds[entry.kind][GV_CONTROL_LIST_KIND_TEXT - 1] = L'\0';
  }
}

int ImageOfKind(int kind) {
  for (size_t i = 0; i < sizeof kListKinds / sizeof kListKinds[0]; ++i)
    if (kListKinds[i].kind == kind) return static_cast<int>(i);
  return -1;
}

}  // namespace

// The list calls this with the item data of two rows, which are gobs, and the record that Sort
// passed. The order is worked out as ascending and the sign turned at the end for descending.
extern "C" int __stdcall GVControlListViewCompareFunction(LPARAM gob1, LPARAM gob2, LPARAM sortRecord) {
  const auto* sort = reinterpret_cast<const GvControlListSort*>(sortRecord);
  if (!sort) return 0;
  const GvControlRecord* a = RecordOf(sort->context, gob1);
  const GvControlRecord* b = RecordOf(sort->context, gob2);
  int result = 0;
  if (sort->column == 1) {
    // An empty tag counts as no tag. Ascending order puts tagged controls before untagged ones;
    // since the whole result is negated, descending order puts the untagged ones first.
    const wchar_t* tagA = a && a->tag && a->tag[0] ? a->tag : nullptr;
    const wchar_t* tagB = b && b->tag && b->tag[0] ? b->tag : nullptr;
    if (tagA && tagB) result = _wcsicmp(tagA, tagB);
    else if (tagA) result = -1;
    else if (tagB) result = 1;
  } else if (sort->column == 0) {
    const wchar_t* nameA = a && a->name ? a->name : L"";
    const wchar_t* nameB = b && b->name ? b->name : L"";
    if (sort->nameOnly) {
      result = _wcsicmp(nameA, nameB);
    } else {
      // Kind text and name are joined without a separator, so controls are grouped by kind and
      // ordered by name within it. Only the first 512 characters count: keys that differ later
      // compare as equal.
      const std::wstring keyA = (std::wstring(KindText(sort, a)) + nameA).substr(0, 512);
      const std::wstring keyB = (std::wstring(KindText(sort, b)) + nameB).substr(0, 512);
      result = _wcsicmp(keyA.c_str(), keyB.c_str());
    }
  } else {
    return 0;
  }
  return sort->ascending ? result : -result;
}

namespace gvd {

// Works out the flags for the next click on a header. From the starting 1, 1 the name header runs
// through four sorts: name ascending, name descending, kind and name ascending, kind and name
// descending, and then name ascending again. The tag header just alternates.
void pgvControlListNextSort(int column, int32_t* nameAscending, int32_t* nameOnly, int32_t* tagAscending) {
  if (column == 1) {
    *tagAscending = !*tagAscending;
  } else if (column == 0) {
    *nameAscending = !*nameAscending;
    // The key changes only when the direction returns to ascending, so each key is used in both
    // directions before the other takes over.
    if (*nameAscending) *nameOnly = !*nameOnly;
  }
}

namespace {

// Keeps the list and the layout's current control in step both ways. A row selected by the user
// reaches Selected or Deselected, which change the layout; a change in the layout reaches
// FollowLayout, which sets the rows with syncing_ on so that the resulting notifications are
// counted but not sent back. The rows hold plain gob pointers, so they must be refilled or emptied
// when the design changes or the context goes.
class CKXWS_ControlListView final : public CKXWS_DropView {
 public:
  CKXWS_ControlListView(IKcServiceSite* site, IVS_View* host) : CKXWS_DropView(site, host) {
    painter_ = PainterOfSite(site);
    if (site) site->QueryService(IID_IKX_DragDrop, IID_IKX_DragDrop, reinterpret_cast<void**>(&dragDrop_));
    GvPainterContext* context = nullptr;
    // Asks the other views for the painter context. With no answer context_ stays null and the
    // list stays empty until PGVN_CONTEXT_READY arrives.
    Publish(PGVN_CONTEXT, &context);
    context_ = context;
    SetId(L"GVCL");
    LoadKindTexts(kinds_);
  }
  ~CKXWS_ControlListView() override {
    if (dragDrop_) dragDrop_->Release();
  }

  // IKX_DropTarget: a control dragged from this list (kind 111) may move over it.
  STDMETHODIMP Drop(uint32_t, void*, uint32_t, int32_t, int32_t, uint32_t, uint32_t*) override { return S_OK; }

  HWND Create(HWND parent) override {
    HWND made = CKXWS_View::Create(parent);
    if (!made) return nullptr;
    SetPropW(made, kViewProperty, this);
    KcControlsRegisterClasses();
    list_ = CreateWindowExW(0, KC_LISTVIEW_CLASS, L"", 0x56000009, 0, 0, 0, 0, made,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), kxgvd::Module(), nullptr);
    // The view's window is still returned without its list, which is why the methods reached by
    // notifications test list_ first.
    if (!list_) return made;
    SetPropW(list_, kViewProperty, this);
    AddColumn(0, 3240, L"Control Name", 160);
    AddColumn(1, 3241, L"Tag", 200);
    images_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 13, 0);
    if (images_) {
      for (const ListKind& entry : kListKinds) {
        HBITMAP picture = LoadBitmapW(kxgvd::Module(), MAKEINTRESOURCEW(entry.bitmap));
        // The light grey of the bitmaps becomes the transparent colour. The image list keeps its
        // own copy, so the bitmap can be deleted at once.
        ImageList_AddMasked(images_, picture, RGB(0xC0, 0xC0, 0xC0));
        if (picture) DeleteObject(picture);
      }
      SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images_));
    }
    // Fills at once when the constructor's request was answered; otherwise the PGVN_CONTEXT_READY
    // case does it.
    if (context_) Fill();
    return made;
  }

  LRESULT OnCreate(CREATESTRUCTW* creation) override {
    const LRESULT result = CKXWS_View::OnCreate(creation);
    if (dragDrop_) dragDrop_->RegisterTarget(window(), static_cast<IKX_DropTarget*>(this));
    return result;
  }

  void OnDestroy() override {
    if (images_) ImageList_Destroy(images_);
    images_ = nullptr;
    if (dragDrop_) dragDrop_->RevokeTarget(window());
    // The properties hold a bare pointer to this object. Once they are removed,
    // PGV_ControlListItemKind finds no view and answers -1 instead of using a destroyed one.
    RemovePropW(window(), kViewProperty);
    if (list_) RemovePropW(list_, kViewProperty);
    CKXWS_View::OnDestroy();
  }

  LRESULT OnCommand(UINT command, HWND, UINT) override {
    // Notification 256 also ends up here, so a view that is not the active one must ignore the
    // command; otherwise it would print as well.
    if (!active() || !context_) return 0;
    if (command == 1438 || command == 3122) {
      if (pgvPrintDefinition(context_) == 0) {
        wchar_t text[256] = L"Windows cannot print due to a problem with the current printer setup.";
        LoadStringW(kxgvd::Module(), 3727, text, 256);
        MessageBoxW(window(), text, L"", MB_OK | MB_ICONWARNING);
      }
    }
    return 0;
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_SIZE) {
      width_ = LOWORD(lparam);
      height_ = HIWORD(lparam);
      if (list_) MoveWindow(list_, 0, 0, width_, height_, TRUE);
    } else if (message == WM_NOTIFY) {
      const auto* header = reinterpret_cast<const NMHDR*>(lparam);
      if (header && header->hwndFrom == list_) return OnListNotify(header);
    }
    return CKXWS_View::WindowProc(message, wparam, lparam);
  }

  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    switch (code) {
      case 256:
        if (const auto* record = static_cast<const PainterCommandRecord*>(data))
          OnCommand(record->id, record->control, record->code);
        break;
      // Answers another view's request for the context. A view that has none leaves data and
      // answer untouched, so that it does not overwrite what another view supplied.
      case PGVN_CONTEXT:
        if (data && context_) {
          *static_cast<GvPainterContext**>(data) = context_;
          if (answer) *answer = 1;
        }
        return S_OK;
      case PGVN_CONTEXT_READY: {
        GvPainterContext* context = nullptr;
        // A context handed over in reply to this request is preferred; the notification's own data
        // is used only when none comes back.
        Publish(PGVN_HAND_CONTEXT, &context);
        context_ = context ? context : static_cast<GvPainterContext*>(data);
        // No control list is kept for style 7: the host is closed instead of the list being
        // filled.
        if (context_ && context_->style == 7) {
          if (host_) host_->Close();
        } else {
          Fill();
        }
        break;
      }
      case PGVN_CONTEXT_GONE:
        // Cleared before the rows are deleted, so that any selection change this causes is dropped
        // by OnListNotify and does not touch a layout that is gone.
        context_ = nullptr;
        if (list_) SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
        break;
      case PGVN_DESIGN_CHANGED:
      case 35025:
      case 35044:
        Fill();
        break;
      case PGVN_SELECTED_CHANGED:
        FollowLayout();
        break;
      case 35037:
        Rename(static_cast<KXDrawGob*>(data));
        break;
      case PGVN_FRAME_CLOSING:
        closing_ = true;
        break;
      case KXN_ACTIVE_VIEW_CLOSED:
      case KXN_UPDATE_COMMANDS:
        // Once PGVN_FRAME_CLOSING has been seen, no more command states are published.
        if (!closing_) {
          KX_CommandStates list{};
          pgvAddCommandState(&list, 20021, KX_COMMAND_ENABLED);
          pgvAddCommandState(&list, 20023, KX_COMMAND_ENABLED);
          Publish(KXN_COMMAND_STATES, &list);
        }
        break;
      case KXN_VIEW_ACTIVATED:
        if (active()) {
          KX_CommandStates list{};
          Publish(KXN_COMMAND_STATES, &list);
        }
        break;
      default:
        break;
    }
    return CKXWS_View::OnNotify(code, data, answer);
  }

  HWND list() const { return list_; }
  const wchar_t* KindTextOf(LPARAM gob) const {
    const GvControlRecord* record = RecordOf(context_, gob);
    return record && record->kind >= 0 && record->kind < GV_CONTROL_LIST_KINDS ? kinds_[record->kind] : L"";
  }

 private:
  uint32_t DropEffect(uint32_t kind) const override { return kind == kDragControl ? 4u : 0u; }

  void AddColumn(int index, UINT string, const wchar_t* fallback, int width) {
    wchar_t text[64] = L"";
    if (!LoadStringW(kxgvd::Module(), string, text, 64)) wcsncpy(text, fallback, 63);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text;
    column.cx = width;
    column.iSubItem = index;
    SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column));
  }

  // Null when the list cannot return the item, for example for an index outside the list;
  // OnListNotify relies on this to ignore such changes.
  KXDrawGob* GobOf(int item) const {
    LVITEMW entry{};
    entry.mask = LVIF_PARAM;
    entry.iItem = item;
    if (!SendMessageW(list_, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry))) return nullptr;
    return reinterpret_cast<KXDrawGob*>(entry.lParam);
  }

  int Count() const { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

  // Every canvas gob with a named painter record, except the report's own two, in canvas
  // order; the current control's item selected.
  void Fill() {
    if (!list_) return;
    HWND focus = GetFocus();
    // The count restarts from zero with the emptied list, and FollowLayout at the end builds it up
    // again through the notifications of the rows it selects.
    selected_ = 0;
    syncing_ = true;
    SendMessageW(list_, LVM_DELETEALLITEMS, 0, 0);
    syncing_ = false;
    if (!context_ || !context_->canvas) return;
    if (context_->currentControl) {
      const GvControlRecord* current = RecordOf(context_, reinterpret_cast<LPARAM>(context_->currentControl));
      // A selection group does not survive a refill: it is cleared here, while a single current
      // control keeps its selection.
      if (current && current->kind == GV_KIND_SELECTION) pgvClearSelection(context_);
    }
    HWND canvas = context_->canvas;
    int at = 0;
    for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob)) {
      if (gob == context_->mainControl || pgvIsStyleGob(context_, gob)) continue;
      const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob));
      // This also keeps selection groups out of the list, since Selected makes their records
      // zeroed and so without a name.
      if (!record || !record->name || !record->name[0]) continue;
      LVITEMW entry{};
      entry.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
      entry.iItem = at;
      entry.pszText = record->name;
      entry.iImage = ImageOfKind(record->kind);
      entry.lParam = reinterpret_cast<LPARAM>(gob);
      const int item = static_cast<int>(SendMessageW(list_, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&entry)));
      // After a failed insert the position is not advanced, so the next control takes the same
      // place and no gap is left.
      if (item < 0) continue;
      ++at;
      if (record->tag && record->tag[0]) SetTag(item, record->tag);
    }
    FollowLayout();
    if (focus && IsWindow(focus)) ::SetFocus(focus);
  }

  void SetTag(int item, const wchar_t* tag) {
    LVITEMW entry{};
    entry.iSubItem = 1;
    entry.pszText = const_cast<wchar_t*>(tag ? tag : L"");
    SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry));
  }

  // True for the current control itself and for each member when the current control is a
  // selection group. The caller must have checked context_.
  bool IsCurrent(KXDrawGob* gob) const {
    auto* current = static_cast<KXDrawGob*>(context_->currentControl);
    if (!current) return false;
    if (gob == current) return true;
    const GvControlRecord* record = RecordOf(context_, reinterpret_cast<LPARAM>(current));
    if (!record || record->kind != GV_KIND_SELECTION) return false;
    for (KXDrawGob* m = kxDrawGetGroupFirst(context_->canvas, current); m; m = kxDrawGetGroupNext(context_->canvas, m))
      if (m == gob) return true;
    return false;
  }

  void FollowLayout() {
    if (!list_ || !context_) return;
    // Setting a row's state sends LVN_ITEMCHANGED before the call returns. With this flag on,
    // Selected and Deselected only adjust selected_: if the layout holds a group of three and one
    // of its rows was already selected, two more are counted and selected_ ends at 3.
    syncing_ = true;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
      LVITEMW state{};
      state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
      const bool chosen = IsCurrent(GobOf(i));
      state.state = chosen ? LVIS_SELECTED | LVIS_FOCUSED : 0;
      SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
      if (chosen) SendMessageW(list_, LVM_ENSUREVISIBLE, static_cast<WPARAM>(i), FALSE);
    }
    syncing_ = false;
  }

  void Rename(KXDrawGob* gob) {
    if (!list_ || !gob || !context_) return;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
      if (GobOf(i) != gob) continue;
      const GvControlRecord* record = RecordOf(context_, reinterpret_cast<LPARAM>(gob));
      if (!record) return;
      LVITEMW entry{};
      entry.pszText = record->name ? record->name : const_cast<wchar_t*>(L"");
      SendMessageW(list_, LVM_SETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&entry));
      if (record->tag && record->tag[0]) SetTag(i, record->tag);
      return;
    }
  }

  void Sort(int column) {
    if (column != 0 && column != 1) return;
    // LVM_SORTITEMS finishes before it returns, so the record is needed only for the call and is
    // deleted right after. If the allocation fails, the row order and the flags stay as they were.
    auto* sort = new (std::nothrow) GvControlListSort{};
    if (!sort) return;
    sort->context = context_;
    sort->column = column;
    if (column == 0) {
      sort->ascending = nameAscending_;
      sort->nameOnly = nameOnly_;
      memcpy(sort->kinds, kinds_, sizeof kinds_);
    } else {
      sort->ascending = tagAscending_;
    }
    SendMessageW(list_, LVM_SORTITEMS, reinterpret_cast<WPARAM>(sort),
                 reinterpret_cast<LPARAM>(&GVControlListViewCompareFunction));
    delete sort;
    // The flags are advanced after the sort, so the fields describe the next click and not the
    // order now shown.
    pgvControlListNextSort(column, &nameAscending_, &nameOnly_, &tagAscending_);
  }

  // Brings a newly selected row into the layout. Selecting A makes it the current control; adding
  // B makes a group of A and B; adding C puts it into that group. The count goes up even while
  // syncing, because FollowLayout depends on it.
  void Selected(KXDrawGob* gob) {
    ++selected_;
    if (syncing_) return;
    HWND canvas = context_->canvas;
    GvSelectionScope scope(canvas);
    auto* current = static_cast<KXDrawGob*>(context_->currentControl);
    const GvControlRecord* currentRecord = RecordOf(context_, reinterpret_cast<LPARAM>(current));
    if (selected_ == 1 || !current) {
      context_->currentControl = gob;
      kxDrawHilite(canvas, gob);
      kxDrawSetGob(canvas, gob);
      pgvOnSelectionChanged(context_, gob);
    } else if (!currentRecord || currentRecord->kind != GV_KIND_SELECTION) {
      auto* record =
          static_cast<GvControlRecord*>(KcPoolAlloc(context_->pool, sizeof(GvControlRecord), context_->subPool));
      if (!record) return;
      // Zeroed so that the group has no name, tag or layout column that other code could take for
      // a control's.
      memset(record, 0, sizeof(GvControlRecord));
      record->kind = GV_KIND_SELECTION;
      KXDrawGob* group = kxDrawGroup(canvas, kxDrawGetSection(canvas, current), record);
      if (!group) {
        // Without a group nothing owns the record, so it goes back to the pool; the previous
        // control stays current.
        KcPoolFree(context_->pool, record);
        return;
      }
      kxDrawGroupAdd(canvas, group, current);
      kxDrawGroupAdd(canvas, group, gob);
      kxDrawSetGroupCoord(canvas, group);
      context_->currentControl = group;
      kxDrawSetGob(canvas, group);
      kxDrawHilite(canvas, group);
      pgvNotifySelection(context_, record, group);
    } else {
      kxDrawGroupAdd(canvas, current, gob);
      kxDrawSetGroupCoord(canvas, current);
      kxDrawHilite(canvas, current);
      pgvNotifySelection(context_, currentRecord, current);
    }
    Publish(35022, nullptr);
  }

  // The reverse of Selected. With no row left the report itself is shown; with one left the group
  // gives way to that control; with more left only this control leaves the group. If a click moves
  // from A to B and A is deselected first, the count goes 1, 0, 1 and no group is made.
  void Deselected(KXDrawGob* gob) {
    if (selected_ > 0) --selected_;
    if (syncing_) return;
    Publish(KXN_PAINTER_CLOSING, nullptr);
    HWND canvas = context_->canvas;
    GvSelectionScope scope(canvas);
    auto* current = static_cast<KXDrawGob*>(context_->currentControl);
    GvControlRecord* currentRecord = pgvRecordOf(context_, current);
    const bool group = currentRecord && currentRecord->kind == GV_KIND_SELECTION;
    if (selected_ == 0) {
      KXDrawBackground background{};
      kxDrawGetCanvasBackground(canvas, &background);
      pgvSetToolbarColors(context_, 4, context_->bar.colours[4][0], background.color);
      pgvShowReportProperties(context_);
      pgvClearSelection(context_);
    } else if (selected_ == 1 && group) {
      KXDrawGob* first = kxDrawGetGroupFirst(canvas, current);
      // The deselected control is still a member here. In a group of A and B, deselecting A finds
      // A first and so takes B; deselecting B keeps A. This must be read before the group is
      // dissolved.
      KXDrawGob* stays = first == gob ? kxDrawGetGroupNext(canvas, first) : first;
      kxDrawGroupDisolve(canvas, current);
      // Freed only after the group that carried the record has been dissolved.
      KcPoolFree(context_->pool, currentRecord);
      context_->currentControl = stays;
      kxDrawSetGob(canvas, stays);
      pgvOnSelectionChanged(context_, stays);
      kxDrawHilite(canvas, stays);
    } else if (group) {
      kxDrawGroupRemove(canvas, current, gob);
      kxDrawSetGroupCoord(canvas, current);
      pgvNotifySelection(context_, currentRecord, current);
      kxDrawHilite(canvas, current);
    }
  }

  LRESULT OnListNotify(const NMHDR* header) {
    switch (header->code) {
      case LVN_COLUMNCLICK:
        Sort(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        return 0;
      case LVN_ITEMCHANGED: {
        const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
        if (!context_ || !(change->uChanged & LVIF_STATE)) return 0;
        const bool was = (change->uOldState & LVIS_SELECTED) != 0, is = (change->uNewState & LVIS_SELECTED) != 0;
        // Focus moves and other state changes arrive here too; only a real change of the selected
        // bit may alter selected_.
        if (was == is) return 0;
        KXDrawGob* gob = GobOf(change->iItem);
        if (!gob) return 0;
        SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
        // Remembered beforehand because a refresh set off by the layout can run FollowLayout,
        // which leaves syncing_ false. The focus is taken to the list only for a change made in
        // the list itself.
        const bool syncing = syncing_;
        if (is) Selected(gob);
        else Deselected(gob);
        if (!syncing) ::SetFocus(list_);
        SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list_, nullptr, TRUE);
        pgvUpdatePositionStatus(context_);
        return 0;
      }
      case LVN_BEGINDRAG:
      case LVN_BEGINRDRAG: {
        const auto* drag = reinterpret_cast<const NMLISTVIEW*>(header);
        // The dragged item is selected first (its control joins the layout's selection).
        ListView_SetItemState(list_, drag->iItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        KXDrawGob* gob = GobOf(drag->iItem);
        const GvControlRecord* record = RecordOf(context_, reinterpret_cast<LPARAM>(gob));
        if (!record || !dragDrop_) return 0;
        const int kind = record->kind;
        // Only these four kinds can be dragged; a control of another kind is just left selected.
        if (kind == GV_KIND_TEXT || kind == GV_KIND_COLUMN || kind == GV_KIND_COMPUTE || kind == GV_KIND_REPORT) {
          dragDrop_->DoDragLoop(kDragControl, gob, nullptr, 4, 0);
        }
        return 0;
      }
      case NM_RCLICK:
        if (context_ && context_->viewWindow) {
          ::SetFocus(context_->viewWindow);
          // The menu is run with the focus in the layout's view window, and the list gets the
          // focus back afterwards.
          pgvControlContextMenu(context_, 1);
          ::SetFocus(list_);
        }
        return 0;
      case NM_CLICK:
        ::SetFocus(window());
        InvalidateRect(list_, nullptr, TRUE);
        ::SetFocus(list_);
        return 0;
      default:
        return 0;
    }
  }

  CKXWS_GridvalePainter* painter_ = nullptr;
  IKX_DragDrop* dragDrop_ = nullptr;
  GvPainterContext* context_ = nullptr;
  HWND list_ = nullptr;
  HIMAGELIST images_ = nullptr;
  // The number of selected rows as counted from the list's notifications. Selected and Deselected
  // choose between a single control and a group by it, so it must be kept up even while syncing_
  // is on.
  int selected_ = 0;
  bool syncing_ = false;
  bool closing_ = false;
  // The order the next header click will use; pgvControlListNextSort advances these after each
  // sort.
  int32_t nameAscending_ = 1, nameOnly_ = 1, tagAscending_ = 1;
  wchar_t kinds_[GV_CONTROL_LIST_KINDS][GV_CONTROL_LIST_KIND_TEXT] = {};
  int width_ = 0, height_ = 0;
};

}  // namespace

}  // namespace gvd

// Copies the kind text of a row and returns its length, or -1 when the list, row or buffer cannot
// be used. A result of 0 means a row whose kind has no text. Longer text is cut: a size of 5 gives
// at most four characters and the terminator.
extern "C" int __stdcall PGV_ControlListItemKind(HWND list, int item, wchar_t* text, int size) {
  auto* view = list ? static_cast<gvd::CKXWS_ControlListView*>(GetPropW(list, kViewProperty)) : nullptr;
  // The view's own window carries the same property, so the handle is compared with the list to
  // refuse that window.
  if (!view || view->list() != list || !text || size < 1) return -1;
  LVITEMW entry{};
  entry.mask = LVIF_PARAM;
  entry.iItem = item;
  if (!SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&entry))) return -1;
  wcsncpy(text, view->KindTextOf(entry.lParam), static_cast<size_t>(size) - 1);
  text[size - 1] = L'\0';
  return static_cast<int>(wcslen(text));
}

extern "C" HRESULT __stdcall KXWS_CreateControlListView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                        IVS_ViewWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return gvd::pgvHandOutView(new (std::nothrow) gvd::CKXWS_ControlListView(site, host), parent, out);
}
