// The painter's undo records: a control added or deleted, controls moved or resized, a
// change of tab order or of the report's columns, and the data view's rows and cells.
#include "shell/undo_records.h"

#include <cstring>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_string.h"
#include "gvnetengine/gvnetengine.h"
#include "kxdevcore/kxdevcore.h"
#include "layout/control_record.h"
#include "shell/control_delete.h"
#include "shell/selection_editing.h"
#include "shell/selection_handlers.h"
#include "shell/selection_style.h"

namespace {

constexpr uint32_t kDesignChanged = 35017;
constexpr uint32_t kSelectedChanged = 35020;

class GridvaleUndo : public IKX_Undo {
 public:
  GridvaleUndo(IKcServiceSite* site, GvPainterContext* context, UINT description)
      : site_(site), context_(context), description_(description) {
    if (site_) site_->AddRef();
  }
  virtual ~GridvaleUndo() {
    if (site_) site_->Release();
  }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IKX_Undo)) return E_NOINTERFACE;
    AddRef();
    *object = static_cast<IKX_Undo*>(this);
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
  STDMETHODIMP_(ULONG) Release() override {
    const LONG left = InterlockedDecrement(&references_);
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
  }
  STDMETHODIMP GetDescription(IKcString** description) override {
    if (!description) return E_POINTER;
    wchar_t text[256] = L"";
    LoadStringW(kxgvd::Module(), description_, text, 256);
    return KcStringCreate(text, description);
  }

 protected:
  // Publishes to the painter's views through the painter's publisher.
  void Publish(uint32_t code) {
    IKX_Publisher* publisher = nullptr;
    if (site_ &&
        SUCCEEDED(site_->QueryService(IID_IKX_Publisher, IID_IKX_Publisher, reinterpret_cast<void**>(&publisher))) &&
        publisher) {
      int32_t answer = 0;
      publisher->PublishEx(nullptr, code, nullptr, &answer);
      publisher->Release();
    }
  }
  void DesignChanged() {
    if (context_) context_->runRequest = nullptr;
    Publish(kDesignChanged);
  }

  IKcServiceSite* site_;
  GvPainterContext* context_;

 private:
  UINT description_;
  LONG references_ = 1;
};

// The gobs a control stands for: the members of a selection group, else the control.
std::vector<KXDrawGob*> MembersOf(GvPainterContext* context, KXDrawGob* gob) {
  std::vector<KXDrawGob*> members;
  if (!context || !context->canvas || !gob) return members;
  const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
  if (record && record->kind == GV_KIND_SELECTION) {
    for (KXDrawGob* m = kxDrawGetGroupFirst(context->canvas, gob); m; m = kxDrawGetGroupNext(context->canvas, m))
      members.push_back(m);
  } else {
    members.push_back(gob);
  }
  return members;
}

class ControlUndo final : public GridvaleUndo {
 public:
  ControlUndo(IKcServiceSite* site, GvPainterContext* context, GvSavedControls* saved, KXDrawGob* gob, int state)
      : GridvaleUndo(site, context, state ? PGV_UNDO_CONTROL_ADD : PGV_UNDO_CONTROL_DELETE),
        saved_(saved),
        members_(MembersOf(context, gob)),
        state_(state ? 1 : 0) {}
  ~ControlUndo() override { pgvFreeSavedControls(saved_); }

  // Undo and Redo are one toggle. The controls are kept by their own gobs, not by a
  // selection group, which goes as soon as the selection changes.
  STDMETHODIMP Undo() override {
    GvPainterContext* context = context_;
    if (!context || !context->canvas) return E_FAIL;
    KXDrawGob* shown = nullptr;
    if (state_ == 1) {
      pgvClearSelection(context);
      pgvFreeSavedControls(saved_);
      saved_ = pgvCreateSavedControls();
      for (KXDrawGob* gob : members_) {
        if (!kxDrawGetUserData(context->canvas, gob)) continue;
        pgvSaveControl(context, gob, saved_);
        pgvDeleteControl(context, gob, 0);
      }
      members_.clear();
      state_ = 0;
    } else {
      shown = pgvRestoreControls(context, saved_, GV_RESTORE_SAME, nullptr);
      members_ = MembersOf(context, shown);
      state_ = 1;
    }
    DesignChanged();
    if (shown) {
      kxDrawHilite(context->canvas, shown);
      context->currentControl = shown;
      kxDrawSetGob(context->canvas, shown);
      pgvOnSelectionChanged(context, shown);
      Publish(kSelectedChanged);
    }
    if (context->viewWindow) SetFocus(context->viewWindow);
    return S_OK;
  }
  STDMETHODIMP Redo() override { return Undo(); }

 private:
  GvSavedControls* saved_;
  std::vector<KXDrawGob*> members_;
  int state_;
};

class TabOrderUndo final : public GridvaleUndo {
 public:
  TabOrderUndo(IKcServiceSite* site, GvPainterContext* context, std::vector<GvTabEntry> before,
               std::vector<GvTabEntry> after)
      : GridvaleUndo(site, context, PGV_UNDO_TAB_ORDER), before_(std::move(before)), after_(std::move(after)) {}

  STDMETHODIMP Undo() override { return Apply(before_); }
  STDMETHODIMP Redo() override { return Apply(after_); }

 private:
  HRESULT Apply(const std::vector<GvTabEntry>& entries) {
    if (!context_ || !context_->canvas) return E_FAIL;
    for (const GvTabEntry& entry : entries) {
      if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context_->canvas, entry.gob)))
        record->tabSequence = entry.number;
      kxDrawSetTabOrder(context_->canvas, entry.gob, entry.number);
    }
    DesignChanged();
    return S_OK;
  }

  std::vector<GvTabEntry> before_, after_;
};

// The control of that name on the canvas (a member of a selection group too), or null.
KXDrawGob* ControlNamed(GvPainterContext* context, const std::wstring& name) {
  HWND canvas = context->canvas;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob))
    for (KXDrawGob* one : MembersOf(context, gob)) {
      const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, one));
      if (record && record->name && name == record->name) return one;
    }
  return nullptr;
}

bool IsBandOf(GvPainterContext* context, KXDrawBand* band) {
  for (KXDrawBand* b = kxDrawGetSectionFirst(context->canvas); b; b = kxDrawGetSectionNext(context->canvas, b))
    if (b == band) return true;
  return false;
}

class MoveUndo final : public GridvaleUndo {
 public:
  MoveUndo(IKcServiceSite* site, GvPainterContext* context, std::vector<GvControlPlace> before,
           std::vector<GvControlPlace> after)
      : GridvaleUndo(site, context, PGV_UNDO_SIZE_MOVE), before_(std::move(before)), after_(std::move(after)) {}

  STDMETHODIMP Undo() override { return Apply(before_); }
  STDMETHODIMP Redo() override { return Apply(after_); }

 private:
  HRESULT Apply(const std::vector<GvControlPlace>& places) {
    if (!context_ || !context_->canvas) return E_FAIL;
    HWND canvas = context_->canvas;
    for (const GvControlPlace& place : places) {
      KXDrawGob* gob = ControlNamed(context_, place.name);
      if (!gob) continue;
      if (place.band && IsBandOf(context_, place.band) && kxDrawGetSection(canvas, gob) != place.band)
        pgvMoveToBand(context_, gob, place.band);
      pgvSetControlRect(context_, gob, &place.rect, 0);
    }
    // The bands may have changed their heights since: each control goes to the band its
    // place now lies in, as after a move, and that files no undo of its own.
    int32_t locked = 1;
    IKX_UndoManager* undo = context_->undo;
    if (undo && SUCCEEDED(undo->IsLocked(&locked)) && !locked) undo->SetLocked(1);
    for (const GvControlPlace& place : places)
      if (KXDrawGob* gob = ControlNamed(context_, place.name)) pgvFitControlIntoBand(context_, gob);
    if (undo && !locked) undo->SetLocked(0);
    auto* current = static_cast<KXDrawGob*>(context_->currentControl);
    if (current) {
      const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, current));
      if (record && record->kind == GV_KIND_SELECTION) kxDrawSetGroupCoord(canvas, current);
      kxDrawHilite(canvas, current);
    }
    InvalidateRect(canvas, nullptr, TRUE);
    pgvUpdatePositionStatus(context_);
    DesignChanged();
    return S_OK;
  }

  std::vector<GvControlPlace> before_, after_;
};

// A copy of the definition in the painter's pool: every header field, every column entry
// with its own texts. The header's lists stay shared with the copy it came from, as the
// definitions of one painter share them.
GvDataDefinition* InstallCopy(GvPainterContext* context, const GvDataDefinition* from) {
  if (!context || !from || !context->layout) return nullptr;
  auto* data = static_cast<GvDataDefinition*>(KcPoolAlloc(context->pool, sizeof(GvDataDefinition), context->subPool));
  if (!data) return nullptr;
  memcpy(data, from, sizeof(GvDataDefinition));
  data->columns = nullptr;
  if (from->columnCount > 0 && from->columns) {
    const size_t bytes = sizeof(GvColumnEntry) * static_cast<size_t>(from->columnCount);
    data->columns = static_cast<GvColumnEntry*>(KcPoolAlloc(context->pool, bytes, context->subPool));
    if (!data->columns) {
      KcPoolFree(context->pool, data);
      return nullptr;
    }
    memset(data->columns, 0, bytes);
    auto dup = [&](const wchar_t* text) {
      return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
    };
    for (int i = 0; i < from->columnCount; ++i) {
      const GvColumnEntry& a = from->columns[i];
      GvColumnEntry& b = data->columns[i];
      b = a;
      b.name = dup(a.name);
      b.dbName = dup(a.dbName);
      b.dbAlias = dup(a.dbAlias);
      b.validation = dup(a.validation);
      b.validationMessage = dup(a.validationMessage);
      b.values = dup(a.values);
      b.compute = dup(a.compute);
      b.initial = dup(a.initial);
    }
  }
  context->layout->data = data;
  return data;
}

class TableChangeUndo final : public GridvaleUndo {
 public:
  TableChangeUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, GvPainterContext* context,
                  const GvDataDefinition* before, const GvDataDefinition* after, UINT description)
      : GridvaleUndo(site, context, description), views_(views), view_(view), before_(before), after_(after) {
    if (views_) views_->AddRef();
    if (view_) view_->AddRef();
  }
  ~TableChangeUndo() override {
    if (view_) view_->Release();
    if (views_) views_->Release();
  }
  STDMETHODIMP Undo() override { return Apply(before_); }
  STDMETHODIMP Redo() override { return Apply(after_); }

 private:
  // Whether the painter's view service still holds the view that recorded the change.
  bool ViewOpen() {
    int32_t contained = 0;
    return views_ && view_ && SUCCEEDED(views_->ContainsView(view_, &contained)) && contained;
  }
  HRESULT Apply(const GvDataDefinition* data) {
    if (!ViewOpen()) return E_FAIL;
    if (!InstallCopy(context_, data)) return E_FAIL;
    DesignChanged();
    return S_OK;
  }

  IVS_ViewService* views_;
  IVS_ViewWindow* view_;
  const GvDataDefinition* before_;
  const GvDataDefinition* after_;
};

}  // namespace

HRESULT pgvCreateTableChangeUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view,
                                 GvPainterContext* context, const GvDataDefinition* before,
                                 const GvDataDefinition* after, UINT description, IKX_Undo** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) TableChangeUndo(site, views, view, context, before, after, description);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT pgvCreateControlUndo(IKcServiceSite* site, GvPainterContext* context, GvSavedControls* saved, KXDrawGob* gob,
                             int state, IKX_Undo** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) ControlUndo(site, context, saved, gob, state);
  if (!*out) {
    pgvFreeSavedControls(saved);
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT pgvCreateTabOrderUndo(IKcServiceSite* site, GvPainterContext* context, const GvTabEntry* before,
                              const GvTabEntry* after, int count, IKX_Undo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (count < 0 || (count > 0 && (!before || !after))) return E_INVALIDARG;
  try {
    std::vector<GvTabEntry> was(before, before + count), now(after, after + count);
    *out = new TabOrderUndo(site, context, std::move(was), std::move(now));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT pgvAddUndo(IKcServiceSite* site, IKX_Undo* unit) {
  if (!unit) return E_POINTER;
  IKX_UndoManager* manager = nullptr;
  HRESULT result = E_FAIL;
  if (site &&
      SUCCEEDED(site->QueryService(IID_IKX_UndoManager, IID_IKX_UndoManager, reinterpret_cast<void**>(&manager))) &&
      manager) {
    result = manager->Add(unit);
    manager->Release();
  }
  unit->Release();
  return result;
}

std::vector<GvTabEntry> pgvTabOrderEntries(GvPainterContext* context) {
  std::vector<GvTabEntry> entries;
  if (!context || !context->canvas) return entries;
  HWND canvas = context->canvas;
  for (KXDrawGob* gob = kxDrawGetGobFirst(canvas); gob; gob = kxDrawGetGobNext(canvas, gob))
    for (KXDrawGob* one : MembersOf(context, gob))
      if (kxDrawGetUserData(canvas, one))
        entries.push_back({one, static_cast<int16_t>(kxDrawGetTabOrder(canvas, one))});
  return entries;
}

HRESULT pgvRecordTabOrderChange(IKcServiceSite* site, GvPainterContext* context,
                                const std::vector<GvTabEntry>& before) {
  std::vector<GvTabEntry> was, now;
  for (const GvTabEntry& entry : before) {
    if (!context || !context->canvas || !kxDrawGetUserData(context->canvas, entry.gob)) continue;
    const int16_t number = static_cast<int16_t>(kxDrawGetTabOrder(context->canvas, entry.gob));
    if (number == entry.number) continue;
    was.push_back(entry);
    now.push_back({entry.gob, number});
  }
  if (was.empty()) return S_FALSE;
  IKX_Undo* unit = nullptr;
  const HRESULT made =
      pgvCreateTabOrderUndo(site, context, was.data(), now.data(), static_cast<int>(was.size()), &unit);
  return SUCCEEDED(made) ? pgvAddUndo(site, unit) : made;
}

std::vector<GvControlPlace> pgvControlPlaces(GvPainterContext* context, KXDrawGob* gob) {
  std::vector<GvControlPlace> places;
  if (!context || !context->canvas || !gob) return places;
  for (KXDrawGob* one : MembersOf(context, gob)) {
    const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, one));
    RECT rect{};
    if (!record || !record->name || !pgvControlRect(context, one, &rect)) continue;
    places.push_back({record->name, rect, kxDrawGetSection(context->canvas, one)});
  }
  return places;
}

HRESULT pgvRecordControlMove(IKcServiceSite* site, GvPainterContext* context,
                             const std::vector<GvControlPlace>& before) {
  if (!context || !context->canvas) return S_FALSE;
  std::vector<GvControlPlace> was, now;
  for (const GvControlPlace& place : before) {
    KXDrawGob* gob = ControlNamed(context, place.name);
    RECT rect{};
    if (!gob || !pgvControlRect(context, gob, &rect)) continue;
    KXDrawBand* band = kxDrawGetSection(context->canvas, gob);
    if (EqualRect(&rect, &place.rect) && band == place.band) continue;
    was.push_back(place);
    now.push_back({place.name, rect, band});
  }
  if (was.empty()) return S_FALSE;
  IKX_Undo* unit = new (std::nothrow) MoveUndo(site, context, std::move(was), std::move(now));
  if (!unit) return E_OUTOFMEMORY;
  return pgvAddUndo(site, unit);
}

HRESULT pgvRecordControlAdd(IKcServiceSite* site, GvPainterContext* context, KXDrawGob* gob) {
  if (!gob || !context) return S_FALSE;
  IKX_Undo* unit = nullptr;
  const HRESULT made = pgvCreateControlUndo(site, context, nullptr, gob, 1, &unit);
  return SUCCEEDED(made) ? pgvAddUndo(site, unit) : made;
}

namespace {

constexpr uint32_t kRowsChanged = 35030;

// A cell value that keeps its own text.
struct HeldCell {
  GvCellSnapshot value{};
  std::wstring text;
  bool hasText = false;

  void Take(const GvCellSnapshot& from) {
    value = from;
    hasText = from.text != nullptr;
    text = from.text ? from.text : L"";
    value.text = nullptr;
  }
  GvCellSnapshot Value() const {
    GvCellSnapshot out = value;
    out.text = hasText ? const_cast<wchar_t*>(text.c_str()) : nullptr;
    return out;
  }
};

bool Handled(int type) { return (type >= 1 && type <= 6) || (type >= 10 && type <= 13); }

// The records of the data view's grid: the view test and the grid looked up again.
class GridUndo : public GridvaleUndo {
 public:
  GridUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow, UINT description)
      : GridvaleUndo(site, nullptr, description), views_(views), view_(view), viewWindow_(viewWindow) {
    if (views_) views_->AddRef();
    if (view_) view_->AddRef();
  }
  ~GridUndo() override {
    if (view_) view_->Release();
    if (views_) views_->Release();
  }

 protected:
  // The grid while the view service still holds the recording view, else null.
  HWND OpenGrid() {
    int32_t contained = 0;
    if (!views_ || !view_ || FAILED(views_->ContainsView(view_, &contained)) || !contained) return nullptr;
    grid_ = nullptr;
    for (HWND child = viewWindow_ && IsWindow(viewWindow_) ? GetWindow(viewWindow_, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[32] = L"";
      GetClassNameW(child, name, 32);
      if (_wcsicmp(name, L"kxgv170") == 0) {
        grid_ = child;
        break;
      }
    }
    return grid_;
  }
  bool ViewOpen() {
    int32_t contained = 0;
    return views_ && view_ && SUCCEEDED(views_->ContainsView(view_, &contained)) && contained;
  }
  static LRESULT Send(HWND grid, UINT message, int row) {
    return grid ? SendMessageW(grid, message, 0, static_cast<LPARAM>(row)) : 0;
  }
  void RowsChanged() { Publish(kRowsChanged); }

  HWND grid_ = nullptr;

 private:
  IVS_ViewService* views_;
  IVS_ViewWindow* view_;
  HWND viewWindow_;
};

class InsertRowUndo final : public GridUndo {
 public:
  InsertRowUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow, int row,
                UINT description)
      : GridUndo(site, views, view, viewWindow, description), row_(row) {}
  STDMETHODIMP Undo() override {
    if (!ViewOpen()) return E_FAIL;
    Send(OpenGrid(), GV_MSG_DELETE_ROW, row_);
    RowsChanged();
    return S_OK;
  }
  STDMETHODIMP Redo() override {
    if (!ViewOpen()) return E_FAIL;
    HWND grid = OpenGrid();
    const LRESULT made = Send(grid, GV_MSG_INSERT_ROW, row_);
    if (made > 0) Send(grid, GV_MSG_SCROLL_TO_ROW, static_cast<int>(made));
    RowsChanged();
    return S_OK;
  }

 private:
  int row_;
};

class DeleteRowUndo final : public GridUndo {
 public:
  DeleteRowUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                const GvGridCells& cells, int row, UINT description)
      : GridUndo(site, views, view, viewWindow, description), cells_(cells), row_(row) {}

  // The cells of the rows about to go: none when the grid gives no column count.
  bool Capture() {
    HWND grid = OpenGrid();
    const int columns = grid && cells_.columnCount ? cells_.columnCount(grid) : -1;
    if (columns <= 0 || columns > 0x7FFF) return true;
    columns_ = columns;
    const int count = row_ == -1 ? static_cast<int>(Send(grid, GV_MSG_ROW_COUNT, 0)) : 1;
    if (count <= 0) return true;
    try {
      types_.resize(static_cast<size_t>(columns_));
      for (int c = 1; c <= columns_; ++c) types_[static_cast<size_t>(c) - 1] = cells_.columnType(grid, c);
      rows_.assign(static_cast<size_t>(count), std::vector<HeldCell>(static_cast<size_t>(columns_)));
      for (int r = 0; r < count; ++r) {
        const int at = row_ == -1 ? r + 1 : row_;
        for (int c = 1; c <= columns_; ++c) {
          const int type = types_[static_cast<size_t>(c) - 1];
          HeldCell& held = rows_[static_cast<size_t>(r)][static_cast<size_t>(c) - 1];
          GvCellSnapshot value;
          pgvCellSnapshotReset(&value);
          if (!Handled(type) || !cells_.read) continue;
          const int result = cells_.read(grid, at, c, type, &value);
          if (result == -6 || result != 0) value.isNull = 1;
          held.Take(value);
        }
      }
    } catch (...) {
      return false;
    }
    return true;
  }
  STDMETHODIMP Undo() override {
    if (!ViewOpen()) return E_FAIL;
    HWND grid = OpenGrid();
    for (size_t r = 0; grid && r < rows_.size(); ++r) {
      const int at = row_ == -1 ? static_cast<int>(r) + 1 : row_;
      Send(grid, GV_MSG_INSERT_ROW, at);
      for (int c = 1; c <= columns_ && cells_.write; ++c) {
        const int type = types_[static_cast<size_t>(c) - 1];
        const HeldCell& held = rows_[r][static_cast<size_t>(c) - 1];
        if (!Handled(type) || held.value.isNull) continue;
        const GvCellSnapshot value = held.Value();
        cells_.write(grid, at, c, type, &value);
      }
    }
    RowsChanged();
    return S_OK;
  }
  STDMETHODIMP Redo() override {
    if (!ViewOpen()) return E_FAIL;
    HWND grid = OpenGrid();
    if (row_ == -1) Send(grid, GV_MSG_RESET, 0);
    else Send(grid, GV_MSG_DELETE_ROW, row_);
    RowsChanged();
    return S_OK;
  }

 private:
  GvGridCells cells_;
  int row_;
  int columns_ = 0;
  std::vector<int> types_;
  std::vector<std::vector<HeldCell>> rows_;
};

class ItemChangeUndo final : public GridUndo {
 public:
  ItemChangeUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                 const GvGridCells& cells, int row, int column, int type, int notify, UINT description)
      : GridUndo(site, views, view, viewWindow, description),
        cells_(cells),
        row_(row),
        column_(column),
        type_(type),
        notify_(notify) {}
  void Hold(const GvCellSnapshot& newValue, const GvCellSnapshot& oldValue) {
    new_.Take(newValue);
    old_.Take(oldValue);
  }
  STDMETHODIMP Undo() override { return Set(old_); }
  STDMETHODIMP Redo() override { return Set(new_); }

 private:
  HRESULT Set(const HeldCell& held) {
    if (!ViewOpen()) return E_FAIL;
    HWND grid = OpenGrid();
    if (grid && Handled(type_) && cells_.write) {
      const GvCellSnapshot value = held.Value();
      cells_.write(grid, row_, column_, type_, &value);
    }
    if (notify_) RowsChanged();
    return S_OK;
  }

  GvGridCells cells_;
  int row_, column_, type_, notify_;
  HeldCell new_, old_;
};

}  // namespace

HRESULT pgvCreateInsertRowUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                               int row, UINT description, IKX_Undo** out) {
  if (!out) return E_POINTER;
  *out = new (std::nothrow) InsertRowUndo(site, views, view, viewWindow, row, description);
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT pgvCreateDeleteRowUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                               const GvGridCells* cells, int row, UINT description, IKX_Undo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!cells || !cells->columnCount || !cells->columnType) return E_INVALIDARG;
  auto* record = new (std::nothrow) DeleteRowUndo(site, views, view, viewWindow, *cells, row, description);
  if (!record) return E_OUTOFMEMORY;
  if (!record->Capture()) {
    record->Release();
    return E_OUTOFMEMORY;
  }
  *out = record;
  return S_OK;
}

HRESULT pgvCreateItemChangeUndo(IKcServiceSite* site, IVS_ViewService* views, IVS_ViewWindow* view, HWND viewWindow,
                                const GvGridCells* cells, int row, int column, int type, int notify,
                                const GvCellSnapshot* newValue, const GvCellSnapshot* oldValue, UINT description,
                                IKX_Undo** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!cells || !newValue || !oldValue) return E_INVALIDARG;
  auto* record =
      new (std::nothrow) ItemChangeUndo(site, views, view, viewWindow, *cells, row, column, type, notify, description);
  if (!record) return E_OUTOFMEMORY;
  try {
    record->Hold(*newValue, *oldValue);
  } catch (...) {
    record->Release();
    return E_OUTOFMEMORY;
  }
  *out = record;
  return S_OK;
}
