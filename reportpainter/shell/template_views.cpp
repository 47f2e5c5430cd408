// The export-template views (GVEX, GVEH): painter views whose window holds the template
// editor's tree. The view answers the painter's notices (the painter known and gone,
// another report, the report's controls changed or renamed, save requests and questions,
// the views made again), prints the report definition, takes drops of controls and
// columns, and keeps the editor's titles on its frame. The exports at the end let a host
// reach the views of a painter frame.
#include "shell/template_views.h"

#include <commctrl.h>

#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "gvdesign/gvdesign.h"
#include "gvdesign/gvdesign_templates.h"
#include "gvengine/gve_templates.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "layout/control_record.h"
#include "layout/query_save.h"
#include "shell/layout_commands.h"
#include "shell/layout_print.h"
#include "shell/painter.h"
#include "shell/view_base.h"
#include "templates/template_editor.h"

namespace gvd {

// Hands the stored template over and empties the slot, so a second call gives null. The caller
// then owns the entry and must call Remove on it, as Attach does. Slot 0 belongs to the XML view
// and slot 1 to the XHTML view, the same numbers slot() returns.
IGV_DataTemplateEntry* CKXWS_GridvalePainter::TakeTemplateStash(int slot) {
  if (slot < 0 || slot > 1) return nullptr;
  IGV_DataTemplateEntry* entry = templateStash_[slot];
  templateStash_[slot] = nullptr;
  return entry;
}

// Takes ownership of the entry, whatever the slot. Null clears the slot and destroys what it held.
void CKXWS_GridvalePainter::SetTemplateStash(int slot, IGV_DataTemplateEntry* entry) {
  // The caller has already given the entry up, so with a bad slot it must be removed here or it
  // would leak.
  if (slot < 0 || slot > 1) {
    if (entry) entry->Remove();
    return;
  }
  // A template of no list is destroyed by Remove.
  if (templateStash_[slot] && templateStash_[slot] != entry) templateStash_[slot]->Remove();
  // Storing the entry the slot already holds skips the Remove above; otherwise the slot would keep
  // a destroyed template.
  templateStash_[slot] = entry;
}

// Returns true when the caller may go on. Each filled slot is asked about in turn and cleared once
// answered; the first refusal stops the loop and leaves that slot and the later ones filled.
// Without a context nothing is asked and the stashes stay.
bool CKXWS_GridvalePainter::AskTemplateStash() {
  if (!context_) return true;
  for (int slot = 0; slot < 2; ++slot) {
    if (!templateStash_[slot]) continue;
    bool goOn = false;
    try {
      // A temporary editor asks the question, because the view that made the stash may be gone.
      // Its kind follows from the slot: slot 1 gives 2 (XHTML), slot 0 gives 0 (XML).
      GvTemplateEditor editor(slot == 1 ? 2 : 0);
      goOn = editor.AskAboutStash(context_, templateStash_[slot], context_->viewWindow);
    } catch (...) {
      goOn = false;  // kept: nothing is dropped unasked
    }
    if (!goOn) return false;
    SetTemplateStash(slot, nullptr);
  }
  return true;
}

namespace {

// The record of notification 256: a painter command for the views.
struct PainterCommandRecord {
  // OnNotify casts the untyped notification data to this record, so the order and types of the
  // fields must match what the publisher sends. The same holds for TitleRecord.
  uint32_t id;
  HWND control;
  uint32_t code;
};

// The record of notification 35001: the report's new name and its painter.
struct TitleRecord {
  wchar_t* name;
  GvPainterContext* context;
};

// These numbers are compared with the codes the publishers send, so they must change on both sides
// together.
constexpr uint32_t kSaveRequest = 35045;
constexpr uint32_t kUnsavedQuery = 35050;
constexpr uint32_t kControlsChangedXml = 35025;
constexpr uint32_t kModifyText = 34003;
constexpr uint32_t kControlRenamed = 35037;
constexpr uint32_t kOtherReport = 35044;

class CKXWS_ExpTemplateView;
// Holds plain pointers without ownership: the constructor adds a view and the destructor takes it
// out, so ViewOf never meets a deleted one. The list has no lock, so views must be created,
// destroyed and looked up on one thread.
std::vector<CKXWS_ExpTemplateView*>& LiveTemplateViews() {
  static std::vector<CKXWS_ExpTemplateView*> views;
  return views;
}

// Connects one GvTemplateEditor to the window, the host's titles, drag and drop and the painter's
// notifications. Kind 2 makes the XHTML view, any other the XML view. The context may arrive
// before the window or long after it, so both Create and the PGVN_CONTEXT_READY notice can lead to
// Attach.
class CKXWS_ExpTemplateView final : public CKXWS_DropView {
 public:
  CKXWS_ExpTemplateView(IKcServiceSite* site, IVS_View* host, int kind) : CKXWS_DropView(site, host), editor_(kind) {
    painter_ = PainterOfSite(site);
    if (site) site->QueryService(IID_IKX_DragDrop, IID_IKX_DragDrop, reinterpret_cast<void**>(&dragDrop_));
    GvPainterContext* context = nullptr;
    // Asks the views already open for their report; an active one answers in its own PGVN_CONTEXT
    // case. Without an answer context_ stays null until PGVN_CONTEXT_READY comes.
    Publish(PGVN_CONTEXT, &context);
    context_ = context;
    SetId(kind == 2 ? L"GVEH" : L"GVEX");
    editor_.owner = this;
    // The editor calls back through an untyped owner pointer. This is valid as long as the editor
    // lives, because the editor is a member of the view.
    editor_.titlesChanged = [](void* owner) { static_cast<CKXWS_ExpTemplateView*>(owner)->Titles(); };
    LiveTemplateViews().push_back(this);
  }
  ~CKXWS_ExpTemplateView() override {
    auto& views = LiveTemplateViews();
    for (auto it = views.begin(); it != views.end(); ++it)
      if (*it == this) {
        views.erase(it);
        break;
      }
    if (dragDrop_) dragDrop_->Release();
  }

  GvTemplateEditor& editor() { return editor_; }
  CKXWS_GridvalePainter* painter() const { return painter_; }
  GvPainterContext* context() const { return context_; }
  int slot() const { return editor_.Xhtml() ? 1 : 0; }

  // The can-close query: refused when the template changed and the save prompt was cancelled.
  STDMETHODIMP QueryClose() override {
    // The tests run from left to right, so the prompt appears only for a modified template with a
    // known report. Work already handed to the painter's stash is not asked about here, since
    // AskTemplateStash covers it.
    if (context_ && !stashed_ && editor_.modified() && !editor_.SavePrompt()) return E_FAIL;
    return S_OK;
  }

  // IKX_DropTarget: report controls (111) and result-set columns (222).
  uint32_t DropEffect(uint32_t kind) const override { return GvTemplateEditor::DropEffect(kind); }
  // The effect depends on the kind alone and is reported before the editor acts. The editor's own
  // result is not passed on: the drop source gets S_OK in every case.
  STDMETHODIMP Drop(uint32_t kind, void* data, uint32_t, int32_t x, int32_t y, uint32_t, uint32_t* effect) override {
    if (effect) *effect = GvTemplateEditor::DropEffect(kind);
    editor_.Drop(kind, data, x, y);
    return S_OK;
  }

  HWND Create(HWND parent) override {
    HWND made = CKXWS_View::Create(parent);
    if (!made) return nullptr;
    // The editor's tree must exist before Attach fills it, and the titles come last because they
    // are read from the editor.
    editor_.Create(made);
    if (context_) Attach();
    Titles();
    return made;
  }

  // The painter's report known: unsaved work of the view this one replaces comes back from
  // the painter's stash; else the report's template is loaded.
  void Attach() {
    // The view now has a report of its own again, so changes made from here on must be prompted
    // for.
    stashed_ = false;
    IGV_DataTemplateEntry* stash = painter_ ? painter_->TakeTemplateStash(slot()) : nullptr;
    // The second argument is true only without a stash. With one, the content comes from Restore,
    // and ReportOpened is the fallback when Restore fails.
    editor_.AttachPainter(context_, stash == nullptr);
    if (stash && !editor_.Restore(stash)) editor_.ReportOpened();
    // TakeTemplateStash passed ownership to this method, so the entry is removed whether or not
    // Restore succeeded.
    if (stash) stash->Remove();
  }

  LRESULT OnCreate(CREATESTRUCTW* creation) override {
    const LRESULT result = CKXWS_View::OnCreate(creation);
    if (dragDrop_) dragDrop_->RegisterTarget(window(), static_cast<IKX_DropTarget*>(this));
    Titles();
    return result;
  }

  void OnDestroy() override {
    // An active view publishes an empty command list before it goes, so that the states it enabled
    // in PublishStates do not outlast it.
    if (active()) {
      KX_CommandStates list{};
      Publish(KXN_COMMAND_STATES, &list);
    }
    editor_.Destroy();
    // Revoking needs the window handle that OnCreate registered, so it happens before the base
    // class finishes the destruction.
    if (dragDrop_) dragDrop_->RevokeTarget(window());
    CKXWS_View::OnDestroy();
  }

  // Reached from the window, from notification 256 and from pgvTemplateViewCommand. The print
  // commands are handled here because they need the report; every other id goes to the editor.
  LRESULT OnCommand(UINT command, HWND, UINT) override {
    if (command == 1438 || command == 3122) {
      // Notification 256 can reach several views at once; this test keeps the inactive ones from
      // printing the same definition again.
      if (!active() || !context_) return 0;
      if (pgvPrintDefinition(context_) == 0) {
        // The English text is the fallback: LoadStringW replaces it when the module has string
        // 3727.
        wchar_t text[256] = L"Windows cannot print due to a problem with the current printer setup.";
        LoadStringW(kxgvd::Module(), 3727, text, 256);
        MessageBoxW(window(), text, context_->painterName ? context_->painterName : L"", MB_OK | MB_ICONWARNING);
      }
      return 0;
    }
    editor_.Command(command);
    return 0;
  }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_SIZE:
        // The low word is the client width and the high word the height. The break lets the base
        // class see the message too.
        editor_.Resize(LOWORD(lparam), HIWORD(lparam));
        break;
      case WM_SETFOCUS:
        Activate();
        // The focus moves on to the tree so that the keyboard works there. Before the tree exists
        // it stays on the view.
        if (editor_.tree()) ::SetFocus(editor_.tree());
        return 0;
      case WM_NOTIFY: {
        LRESULT result = 0;
        // The editor's result counts only when it says it handled the notice; otherwise the base
        // class gets the message.
        if (editor_.OnTreeNotify(reinterpret_cast<const NMHDR*>(lparam), &result)) return result;
        break;
      }
      default:
        break;
    }
    return CKXWS_View::WindowProc(message, wparam, lparam);
  }

  // Cases that return S_OK end the handling here, while those that break also pass the notice to
  // the base class. A nonzero answer tells the publisher that the view replied or, for a save
  // question, that the user cancelled.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    const bool xml = !editor_.Xhtml();
    switch (code) {
      case 256:
        if (const auto* record = static_cast<const PainterCommandRecord*>(data))
          OnCommand(record->id, record->control, record->code);
        return S_OK;
      case PGVN_TITLE_MADE:
        // Several painters may be open, so the name is taken only when the record carries this
        // view's context. The titles are set again in either case.
        if (const auto* record = static_cast<const TitleRecord*>(data))
          if (context_ && record->context == context_) editor_.ComputeReportName(record->name);
        Titles();
        break;
      case PGVN_CONTEXT:
        // Only the active view with a report answers, which lets a new view's constructor find the
        // context.
        if (data && context_ && active()) {
          *static_cast<GvPainterContext**>(data) = context_;
          if (answer) *answer = 1;
        }
        return S_OK;
      case PGVN_CONTEXT_READY:
        // A view that already has a report ignores the notice; attaching again would replace the
        // template being edited.
        if (!context_) {
          GvPainterContext* context = nullptr;
          // A context handed over in answer to this request wins; the notice's own data is the
          // fallback.
          Publish(PGVN_HAND_CONTEXT, &context);
          context_ = context ? context : static_cast<GvPainterContext*>(data);
          if (context_) Attach();
          Titles();
          Activate();
        }
        break;
      case PGVN_CONTEXT_GONE:
        context_ = nullptr;
        // The editor must drop the context together with the view, or later tree actions would use
        // a report that is gone.
        editor_.AttachPainter(nullptr, false);
        break;
      case PGVN_DESIGN_CHANGED:
        // Loading a report changes controls one after another, so the editor is not told until the
        // load is over.
        if (context_ && !context_->loading) editor_.ControlsChanged();
        break;
      case kControlsChangedXml:
        if (xml && context_) editor_.ControlsChanged();
        break;
      case PGVN_DESIGN_CHANGED2:
        // The counterpart of kControlsChangedXml: that code reaches the XML editor only, this one
        // the XHTML editor only.
        if (!xml && context_) editor_.ControlsChanged();
        break;
      case kModifyText:
        if (!xml && context_ && data) {
          const auto* record = static_cast<const GvModifyRecord*>(data);
          // The XHTML editor follows only changes of kind 1 that ask for a rebuild; other modify
          // records leave its tree alone.
          if (record->kind == 1 && record->rebuild) editor_.ControlsChanged();
        }
        break;
      case kControlRenamed:
        if (context_) editor_.ControlRenamed(data);
        break;
      case PGVN_FRAME_CLOSING:
        closing_ = true;
        break;
      case kOtherReport:
        if (context_) {
          // Unlike Attach, this does not look for a stash: the painter has moved to another
          // report, so that report's template is opened.
          editor_.AttachPainter(context_, false);
          editor_.ReportOpened();
        }
        break;
      case kSaveRequest:
        if (context_) editor_.SaveRequested();
        break;
      case PGVN_QUERY_SAVE:
        // SavePrompt stands before the test of answer, so the user is asked even when the
        // publisher passed no answer pointer. The answer becomes 1 only when the prompt was
        // cancelled.
        if (context_ && !stashed_ && editor_.modified() && !editor_.SavePrompt() && answer) *answer = 1;
        break;
      case PGVN_HAND_OVER:
        // Data is the painter that keeps the work while the views are made again. An unmodified
        // template needs no stash, as the new view loads it from the report.
        if (data && editor_.modified()) {
          static_cast<CKXWS_GridvalePainter*>(data)->SetTemplateStash(slot(), editor_.Snapshot());
          // From here QueryClose and PGVN_QUERY_SAVE ask nothing, so closing this view cannot
          // prompt for work its successor restores.
          stashed_ = true;
        }
        break;
      case kUnsavedQuery:
        // Only the XML view answers; unsaved XHTML work does not show in this query.
        if (xml && editor_.modified() && answer) *answer = 1;
        break;
      case KXN_ACTIVE_VIEW_CLOSED:
        // While the frame closes, no commands are enabled for a view that is about to go.
        if (!closing_) PublishStates(true);
        break;
      case KXN_VIEW_ACTIVATED:
        if (active()) PublishStates(false);
        break;
      case KXN_UPDATE_COMMANDS:
        if (active() && !closing_) PublishStates(true);
        return S_OK;
      default:
        break;
    }
    return CKXWS_View::OnNotify(code, data, answer);
  }

  void Titles() {
    if (!host_) return;
    IKcString* title = nullptr;
    // A failed string creation leaves the pointer null and that title unchanged. Each string is
    // released here once the host has been given it.
    KcStringCreate(editor_.LongTitle().c_str(), &title);
    if (title) {
      host_->SetTitle(title);
      title->Release();
    }
    IKcString* label = nullptr;
    KcStringCreate(editor_.ShortTitle().c_str(), &label);
    if (label) {
      host_->SetTabLabel(label);
      label->Release();
    }
  }

 private:
  // With full false an empty list is published, so neither of the two commands is reported as
  // enabled.
  void PublishStates(bool full) {
    KX_CommandStates list{};
    if (full) {
      pgvAddCommandState(&list, 20021, KX_COMMAND_ENABLED);
      pgvAddCommandState(&list, 20023, KX_COMMAND_ENABLED);
    }
    Publish(KXN_COMMAND_STATES, &list);
  }

  GvTemplateEditor editor_;
  CKXWS_GridvalePainter* painter_ = nullptr;
  IKX_DragDrop* dragDrop_ = nullptr;
  // Null until a painter's report is known and again after PGVN_CONTEXT_GONE, so handlers must
  // test it before use.
  GvPainterContext* context_ = nullptr;
  // Set by PGVN_FRAME_CLOSING and not reset, since the frame does not come back.
  bool closing_ = false;
  bool stashed_ = false;  // the unsaved work went to the painter's stash
};

HRESULT CreateTemplateView(IKcServiceSite* site, IVS_View* host, HWND parent, IVS_ViewWindow** out, int kind) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The view is allocated without throwing, so a null pointer may be passed on here when memory
  // runs out.
  return pgvHandOutView(new (std::nothrow) CKXWS_ExpTemplateView(site, host, kind), parent, out);
}

CKXWS_ExpTemplateView* ViewOf(HWND frame, int kind) {
  for (CKXWS_ExpTemplateView* view : LiveTemplateViews()) {
    // The frame comes from the painter, or from the context for a view without one. With neither
    // it is null, and the view is found only by a null frame.
    const HWND of = view->painter() ? view->painter()->frame() : view->context() ? view->context()->frame : nullptr;
    // A null frame matches the first live view of the kind. Kinds other than 2 count as 0, as in
    // the constructor, and a view without a window is passed over.
    if ((!frame || of == frame) && view->editor().kind() == (kind == 2 ? 2 : 0) && view->window()) return view;
  }
  return nullptr;
}

// The copy includes the terminating zero and is made with new[], so whoever receives it from an
// export owns it. Null when memory runs out.
wchar_t* CopyText(const std::wstring& text) {
  auto* out = new (std::nothrow) wchar_t[text.size() + 1];
  if (out) wmemcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Null stands for both "no path given" and "path not found". Callers that must tell them apart
// test path[0] themselves, as pgvTemplateViewMenu does.
TemplateItem* ItemAt(GvTemplateEditor& editor, const wchar_t* path) {
  return editor.document() && path && path[0] ? editor.document()->FindPath(path) : nullptr;
}

// The screen point of the item at the path ("-" or none: below every item): false when the
// path names no item shown.
bool PointAt(GvTemplateEditor& editor, const wchar_t* path, POINT* at) {
  if (path && path[0] && wcscmp(path, L"-") != 0) {
    TemplateItem* item = ItemAt(editor, path);
    return item && editor.ItemPoint(item, at);
  }
  RECT client{};
  // Two pixels inside the lower right corner: a client area of 300 by 400 gives (298, 398), which
  // ClientToScreen then turns into a screen point.
  GetClientRect(editor.tree(), &client);
  *at = POINT{client.right - 2, client.bottom - 2};
  ClientToScreen(editor.tree(), at);
  return true;
}

}  // namespace

}  // namespace gvd

extern "C" {

HRESULT __stdcall KXWS_CreateExpTemplateXMLView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                IVS_ViewWindow** out) {
  return gvd::CreateTemplateView(site, host, parent, out, 0);
}

HRESULT __stdcall KXWS_CreateExpTemplateXHTMLView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                  IVS_ViewWindow** out) {
  return gvd::CreateTemplateView(site, host, parent, out, 2);
}

GvTemplateHandle* __stdcall pgvTemplateViewHandle(HWND frame, int kind) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  return view ? view->editor().handle() : nullptr;
}

HRESULT __stdcall pgvTemplateViewLoadStatus(HWND frame, int kind) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  return view ? view->editor().loadStatus() : E_FAIL;
}

wchar_t* __stdcall pgvTemplateViewMenu(HWND frame, int kind, const wchar_t* path) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  if (!view || !view->editor().document()) return nullptr;
  try {
    TemplateItem* item = gvd::ItemAt(view->editor(), path);
    // An empty path goes on with a null item and gives the menu for no item; a path that names
    // nothing is an error.
    if (path && path[0] && !item) return nullptr;
    HMENU menu = view->editor().BuildMenu(item);
    std::wstring text;
    for (const GvTemplateMenuLine& line : GvTemplateEditor::MenuLines(menu)) {
      // One line per menu entry, indented two blanks a level: depth 1, id 50 and text "Open" give
      // "  50 Open", followed by " grayed" and " checked" where they apply.
      text += std::wstring(static_cast<size_t>(line.depth) * 2, L' ') + std::to_wstring(line.id) + L" " + line.text;
      if (line.grayed) text += L" grayed";
      if (line.checked) text += L" checked";
      text += L"\n";
    }
    if (menu) DestroyMenu(menu);
    return gvd::CopyText(text);
  } catch (...) {
    // Exceptions must not leave an exported __stdcall function, whose caller may not be C++; the
    // other exports with a catch do the same.
    return nullptr;
  }
}

// Gives 1 when the command ran, 0 when the editor did not take it, -1 without a view or document
// or after an exception, and -2 for a path that names no item. Id 0 only selects the item.
int __stdcall pgvTemplateViewCommand(HWND frame, int kind, const wchar_t* path, UINT id) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  if (!view || !view->editor().document()) return -1;
  try {
    TemplateItem* item = gvd::ItemAt(view->editor(), path);
    if (path && path[0] && !item) return -2;
    if (id == 0) {
      view->editor().SelectItem(item);
      return 1;
    }
    // The target must be set before the command, because Command receives the id alone.
    view->editor().Target(item);
    if (id == 1438 || id == 3122) {
      // The editor does not print; the view's OnCommand does, so these two ids take the way
      // through the view.
      view->OnCommand(id, nullptr, 0);
      return 1;
    }
    return view->editor().Command(id) ? 1 : 0;
  } catch (...) {
    return -1;
  }
}

// Simulates a drag: "#12" drops result-set column 12, any other text drops the report control of
// that name, at the point of the item at the path.
HRESULT __stdcall pgvTemplateViewDrop(HWND frame, int kind, const wchar_t* from, const wchar_t* path) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  GvPainterContext* context = view ? view->context() : nullptr;
  if (!view || !context || !from) return E_INVALIDARG;
  try {
    GvTemplateEditor& editor = view->editor();
    POINT at{};
    if (!gvd::PointAt(editor, path, &at)) return E_INVALIDARG;
    if (from[0] == L'#') {
      // The number lives on this stack frame and is passed by address, so it is valid only during
      // the Drop call.
      int16_t number = static_cast<int16_t>(_wtoi(from + 1));
      return editor.Drop(GV_TEMPLATE_DROP_COLUMN, &number, at.x, at.y);
    }
    KXDrawGob* found = nullptr;
    // Walks the canvas in its own order and stops at the first control with the name. Controls
    // without a record or name are skipped, and the comparison is case-sensitive.
    for (KXDrawGob* gob = context->canvas ? kxDrawGetGobFirst(context->canvas) : nullptr; gob && !found;
         gob = kxDrawGetGobNext(context->canvas, gob)) {
      const auto* record = static_cast<const GvControlRecord*>(kxDrawGetUserData(context->canvas, gob));
      if (record && record->name && wcscmp(record->name, from) == 0) found = gob;
    }
    if (!found) return E_INVALIDARG;
    return editor.Drop(GV_TEMPLATE_DROP_CONTROL, found, at.x, at.y);
  } catch (...) {
    return E_FAIL;
  }
}

// A right click on the item at the path ("-": below every item): its context menu shown at
// that point and the chosen command run. S_OK, E_INVALIDARG for a path with no item shown.
HRESULT __stdcall pgvTemplateViewRightClick(HWND frame, int kind, const wchar_t* path) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  if (!view || !view->editor().tree()) return E_INVALIDARG;
  try {
    GvTemplateEditor& editor = view->editor();
    POINT at{};
    if (!gvd::PointAt(editor, path, &at)) return E_INVALIDARG;
    editor.OnRightClick(&at);
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

// What pgvTemplateViewDescribe gives: 0 the tree control's items ("IMAGE[ bold]|LABEL", two
// blanks a level, CR and LF as \r and \n), 1 the long and short titles, 2 the XHTML editor's rename map, 3 1 or 0
// for the modified mark.
wchar_t* __stdcall pgvTemplateViewDescribe(HWND frame, int kind, int what) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  if (!view) return nullptr;
  try {
    GvTemplateEditor& editor = view->editor();
    std::wstring text;
    // Without a tree control, 0 matches none of the later branches either and the result is null.
    if (what == 0 && editor.tree()) {
      HWND tree = editor.tree();
      HTREEITEM first = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
      // A lambda cannot name itself, so it receives itself as the last parameter to recurse. The
      // loop covers the siblings and the call at its end the children, so each parent comes before
      // its children; a null first item ends it at once.
      const auto walk = [&](HTREEITEM from, int depth, auto& self) -> void {
        for (HTREEITEM at = from; at; at = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT,
                                                                                    reinterpret_cast<LPARAM>(at)))) {
          wchar_t label[1024] = L"";
          TVITEMW item{};
          item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_STATE | TVIF_HANDLE;
          item.hItem = at;
          // The label goes into this buffer, which holds at most 1023 characters and the
          // terminating zero; longer labels are cut.
          item.pszText = label;
          item.cchTextMax = 1024;
          item.stateMask = TVIS_BOLD;
          SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
          std::wstring shown;
          for (const wchar_t* c = label; *c; ++c)
            shown += *c == L'\r' ? L"\\r" : *c == L'\n' ? L"\\n" : std::wstring(1, *c);
          text += std::wstring(static_cast<size_t>(depth) * 2, L' ') + std::to_wstring(item.iImage) +
                  ((item.state & TVIS_BOLD) ? L" bold" : L"") + L"|" + shown + L"\n";
          self(reinterpret_cast<HTREEITEM>(
                   SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(at))),
               depth + 1, self);
        }
      };
      walk(first, 0, walk);
    } else if (what == 1) {
      text = editor.LongTitle() + L"\n" + editor.ShortTitle();
    } else if (what == 2) {
      text = editor.RenameMapText();
    } else if (what == 3) {
      text = editor.modified() ? L"1" : L"0";
    } else {
      return nullptr;
    }
    return gvd::CopyText(text);
  } catch (...) {
    return nullptr;
  }
}

// Gives the editor's tree control, not the view's own window.
HWND __stdcall pgvTemplateViewWindow(HWND frame, int kind) {
  gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind);
  return view ? view->editor().tree() : nullptr;
}

// After the exports changed the document: the tree built again.
void __stdcall pgvTemplateViewRefresh(HWND frame, int kind) {
  if (gvd::CKXWS_ExpTemplateView* view = gvd::ViewOf(frame, kind)) {
    view->editor().Refresh();
    // The titles come from the editor, so they are read again after the rebuild.
    view->Titles();
  }
}

// The painter makes its views again from the arrangement text (null: its own) as the view
// service applies a stored arrangement: announced first (a refusal gives S_FALSE), the
// painter told after. S_OK when it did.
HRESULT __stdcall pgvTemplateArrangeViews(HWND frame, const wchar_t* arrangement) {
  gvd::CKXWS_GridvalePainter* painter = gvd::PainterOfFrame(frame);
  IVS_ViewService* views = painter ? painter->views() : nullptr;
  IKX_Publisher* publisher = painter ? painter->publisher() : nullptr;
  if (!views || !publisher) return E_FAIL;
  IKcString* layout = nullptr;
  // With a text the layout is made from it, otherwise the view service saves the current one. From
  // here this function holds the reference and releases it on both ways out.
  if (arrangement ? FAILED(KcStringCreate(arrangement, &layout)) : FAILED(views->SaveLayout(&layout))) return E_FAIL;
  if (!layout) return E_FAIL;
  // Stays 0 when no subscriber answers, which counts as consent. A subscriber refuses by setting
  // it, for example after a cancelled save prompt.
  int32_t refused = 0;
  publisher->PublishEx(nullptr, KXN_LAYOUT_CHANGING, nullptr, &refused);
  if (refused) {
    layout->Release();
    int32_t ignored = 0;
    // Subscribers that prepared for the change on KXN_LAYOUT_CHANGING learn here that it will not
    // come.
    publisher->PublishEx(nullptr, KXN_LAYOUT_VETOED, nullptr, &ignored);
    return S_FALSE;
  }
  const HRESULT status = views->LoadLayout(layout);
  layout->Release();
  int32_t ignored = 0;
  // Sent whatever LoadLayout returned, so every announcement is followed by either this notice or
  // the veto; the status goes to the caller.
  publisher->PublishEx(nullptr, KXN_LAYOUT_APPLIED, nullptr, &ignored);
  return status;
}

// Saves the current arrangement and loads it again, so the views are made anew in the same places.
HRESULT __stdcall pgvTemplateRemakeViews(HWND frame) { return pgvTemplateArrangeViews(frame, nullptr); }

}  // extern "C"
