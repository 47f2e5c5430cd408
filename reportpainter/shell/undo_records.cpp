// The layout's undo records: a control added or deleted, and a change of tab order.
#include "shell/undo_records.h"

#include <cstring>
#include <new>
#include <vector>

#include "canvas/canvas_module.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore.h"
#include "layout/control_record.h"
#include "shell/control_delete.h"
#include "shell/selection_editing.h"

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

HRESULT pgvRecordControlAdd(IKcServiceSite* site, GvPainterContext* context, KXDrawGob* gob) {
  if (!gob || !context) return S_FALSE;
  IKX_Undo* unit = nullptr;
  const HRESULT made = pgvCreateControlUndo(site, context, nullptr, gob, 1, &unit);
  return SUCCEEDED(made) ? pgvAddUndo(site, unit) : made;
}
