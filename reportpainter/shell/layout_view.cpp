// The layout view (GVLO): the painter's design view. It owns the painter context with its
// canvas, opens the report the painter was asked for (or the one a previous view handed
// over), takes the painter's start argument, takes columns dropped on it, paints the
// rulers, hands the context out, and passes the test dump and the keys on.
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>
#include <vector>

#include "canvas/canvas_module.h"
#include "canvas/kxdraw.h"
#include "dialogs/column_settings_dialog.h"
#include "dialogs/retained_data_dialog.h"
#include "dialogs/richtext_commands.h"
#include "gvengine/gve_object.h"
#include "kxcommon/kc_file.h"
#include "kxdevcore/kxdevcore_dragdrop.h"
#include "kxruntime/rt_session.h"
#include "kxsqlpainter/kxsqlpainter.h"
#include "layout/column_insert.h"
#include "layout/control_record.h"
#include "dialogs/crosstab_dialog.h"
#include "layout/crosstab_definition.h"
#include "layout/editable_session.h"
#include "layout/layout_context.h"
#include "layout/layout_writer.h"
#include "layout/ole_objects.h"
#include "layout/painter_bar.h"
#include "layout/painter_module.h"
#include "layout/painter_services.h"
#include "layout/painter_utils.h"
#include "layout/query_save.h"
#include "layout/registered_services.h"
#include "layout/report_loader.h"
#include "layout/test_dump.h"
#include "shell/context_menus.h"
#include "shell/control_clipboard.h"
#include "shell/layout_edit_commands.h"
#include "shell/layout_commands.h"
#include "shell/layout_report_commands.h"
#include "shell/layout_rulers.h"
#include "shell/modify_select.h"
#include "shell/nested_open.h"
#include "shell/insert_tool.h"
#include "shell/painter.h"
#include "shell/selection_editing.h"
#include "shell/selection_handlers.h"
#include "shell/selection_style.h"
#include "shell/undo_records.h"
#include "shell/view_base.h"
#include "shell/view_factory.h"
#include "sourcewriter/save_report.h"

namespace gvd {

namespace {

// "-NSA" at the start of an option text (letters in any case), then a blank or the end:
// the flag is set and the text after it is given back.
bool TakeNsa(const wchar_t* text, const wchar_t** rest) {
  // A null text reads as an empty one. What comes back through `rest` points into the text passed
  // in, so it lives no longer than that text.
  const wchar_t* p = text ? text : L"";
  while (*p == L' ' || *p == L'\t') ++p;
  // p[4] is read only after four characters have matched, so it is at worst the terminator. "-nsa
  // d_emp" sets the flag and leaves "d_emp"; "-NSAx" does not count as the option and comes back
  // whole.
  if (_wcsnicmp(p, L"-NSA", 4) == 0 && (p[4] == L'\0' || p[4] == L' ' || p[4] == L'\t')) {
    p += 4;
    while (*p == L' ' || *p == L'\t') ++p;
    *rest = p;
    return true;
  }
  *rest = p;
  // Even without the option `rest` is set, past the leading blanks, so callers can go on with it
  // whatever the answer.
  return false;
}

// Cuts at the last dot: "d_emp.srd" gives "d_emp", "a.b.srd" gives "a.b". A name without a dot
// stays as it is, and null gives an empty text.
std::wstring WithoutExtension(const wchar_t* name) {
  std::wstring text = name ? name : L"";
  const size_t dot = text.find_last_of(L'.');
  if (dot != std::wstring::npos) text.resize(dot);
  return text;
}

// The window property that holds the wizard's request: a movable global block with room for one
// pointer, which leads to the copy in the context's pool. InitialOpen sets it, WizardRequest reads
// it, and OnDestroy frees the block but not the copy.
const wchar_t kSyntaxProperty[] = L"PROPGVSYNTAX";

// The caption pair of the simplified reporting variant.
void VariantCaptions(GvPainterContext* context) {
  // Either of the two mode bits is enough; without a session context both captions stay as they
  // were.
  if (!context->ide || !(context->ide->mode & 0x6)) return;
  if (context->painterName) KcPoolFree(context->pool, context->painterName);
  if (context->objectName) KcPoolFree(context->pool, context->objectName);
  context->painterName = KcPoolStrDup(context->pool, pgvFormatString(3641).c_str(), context->subPool);
  context->objectName = KcPoolStrDup(context->pool, pgvFormatString(3642).c_str(), context->subPool);
}

// Null stays null, so a text missing from the request can still be told from an empty one after
// copying.
const wchar_t* PoolCopy(GvPainterContext* context, const wchar_t* text) {
  return text ? KcPoolStrDup(context->pool, text, context->subPool) : nullptr;
}

// The wizard's request copied into the context's pool: its texts (the column list among them)
// duplicated, the rest by value.
GvNewReportRequest* CopyNewReportRequest(GvPainterContext* context, const GvNewReportRequest* from) {
  auto* copy =
      static_cast<GvNewReportRequest*>(KcPoolAlloc(context->pool, sizeof(GvNewReportRequest), context->subPool));
  if (!copy) return nullptr;
  // Cleared before the test of `from`, so a null source gives an empty request and not one with
  // random pointers. Null comes back only when the pool has no room.
  memset(copy, 0, sizeof(GvNewReportRequest));
  if (!from) return copy;
  copy->name = PoolCopy(context, from->name);
  copy->reportKind = from->reportKind;
  for (int i = 0; i < 5; ++i) copy->texts[i] = PoolCopy(context, from->texts[i]);
  copy->values[0] = from->values[0];
  copy->values[1] = from->values[1];
  copy->arguments = from->arguments;
  copy->text38 = PoolCopy(context, from->text38);
  copy->value42 = from->value42;
  for (int i = 0; i < 4; ++i) copy->moreTexts[i] = PoolCopy(context, from->moreTexts[i]);
  copy->value62 = from->value62;
  for (int i = 0; i < 2; ++i) copy->lastTexts[i] = PoolCopy(context, from->lastTexts[i]);
  copy->columnList = PoolCopy(context, from->columnList);
  // The parsed column list and the web-service description belong to the wizard's state.
  copy->columnRequest = from->columnRequest;
  copy->text80 = PoolCopy(context, from->text80);
  copy->dataSource = from->dataSource;
  return copy;
}

// Tells a style library by its file name, the part after the last backslash, letters in any case.
// The counts 18 and 17 are the lengths of the two names, so the comparison is of the start of the
// file name.
bool IsStyleLibrary(const wchar_t* path) {
  const wchar_t* slash = wcsrchr(path, L'\\');
  const wchar_t* file = slash ? slash + 1 : path;
  return _wcsnicmp(file, L"vlstyleclassic.kxl", 18) == 0 || _wcsnicmp(file, L"vlstylemodern.kxl", 17) == 0;
}

}  // namespace

// Reads an argument such as "-NSA d_emp" and returns 1 when it named a report, 0 when nothing but
// the option, or nothing at all, was there. The name ends up in sourceFile or entryName, and in
// displayName as well; loading is left to others.
int pgvTakeStartArgument(GvPainterContext* context, const wchar_t* text) {
  if (!context) return 0;
  const wchar_t* rest = nullptr;
  // The flag follows this argument alone: a text without the option clears one set earlier, and
  // that happens even when 0 is returned for want of a name.
  if (TakeNsa(text, &rest)) context->flags |= GVF_NSA;
  else context->flags &= ~static_cast<uint32_t>(GVF_NSA);
  std::wstring name = rest;
  while (!name.empty() && (name.back() == L' ' || name.back() == L'\t')) name.pop_back();
  // After the blanks are cut, a text of blanks alone is empty too, and the names already in the
  // context are kept.
  if (name.empty()) return 0;
  const size_t dot = name.find_last_of(L'.');
  // Exactly three characters must follow the last dot. For "x.srd" that is 5 - 1 - 1 = 3; "x.srdx"
  // gives 4 and is taken as an entry name.
  const bool source =
      dot != std::wstring::npos && name.size() - dot - 1 == 3 && _wcsicmp(name.c_str() + dot + 1, L"srd") == 0;
  if (source) {
    if (context->sourceFile) KcPoolFree(context->pool, context->sourceFile);
    context->sourceFile = KcPoolStrDup(context->pool, name.c_str(), context->subPool);
  } else {
    // A name with a parenthesis already says its library. A bare one gets the first library of the
    // list that is not a style library: "d_emp" becomes "c:\app\main.kxl(d_emp)". Whether that
    // library holds the entry is not looked up here.
    if (name.find(L'(') == std::wstring::npos) {
      int count = 0;
      RtSession* session = context->ide ? context->ide->session : nullptr;
      // Without a session `count` stays 0, the loop does not run and the name stays bare.
      wchar_t** libraries = session ? RtGetLibraryList(session, &count) : nullptr;
      for (int i = 0; i < count; ++i) {
        if (IsStyleLibrary(libraries[i])) continue;
        name = std::wstring(libraries[i]).substr(0, 256) + L"(" + name + L")";
        break;
      }
      // The library list belongs to the session that made it and goes back to it. A list that is
      // not null implies a session, so the test of the list covers both.
      if (libraries) RtSessionFree(session, libraries);
    }
    if (context->entryName) KcPoolFree(context->pool, context->entryName);
    context->entryName = KcPoolStrDup(context->pool, name.c_str(), context->subPool);
  }
  // wcsncpy writes no terminator when the name fills the room, hence the explicit one in the last
  // place.
  wcsncpy(context->displayName, name.c_str(), GV_DISPLAY_NAME - 1);
  context->displayName[GV_DISPLAY_NAME - 1] = L'\0';
  return 1;
}

namespace {

// The view's window class. Its life hangs on context_: OnCreate makes it, WM_DESTROY frees it, and
// outside that span it is null. Commands and canvas notifications pass through OnCommand, which
// tests it once for CanvasNotify, ViewCommand and the helpers they call; notifications and
// messages arrive by other ways and need tests of their own.
class CKXWS_GridvaleLayoutView final : public CKXWS_DropView {
 public:
  // The painter may be missing. ide_ and frame_ then stay null, and the opening in InitialOpen is
  // skipped.
  CKXWS_GridvaleLayoutView(IKcServiceSite* site, IVS_View* host) : CKXWS_DropView(site, host) {
    painter_ = PainterOfSite(site);
    if (painter_) {
      ide_ = painter_->ide();
      frame_ = painter_->frame();
    }
    // The reference taken here is given back in the destructor. When the service is not there
    // dragDrop_ stays null, so its uses test it.
    if (site) site->QueryService(IID_IKX_DragDrop, IID_IKX_DragDrop, reinterpret_cast<void**>(&dragDrop_));
    SetId(L"GVLO");
    active_ = 1;
    current_ = 1;
  }
  ~CKXWS_GridvaleLayoutView() override {
    if (dragDrop_) dragDrop_->Release();
  }

  // Every table answers as the view base does.
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return CKXWS_View::QueryInterface(iid, object); }
  STDMETHODIMP_(ULONG) AddRef() override { return CKXWS_View::AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return CKXWS_View::Release(); }

  // CanClose: refused before a report is loaded; otherwise the report as it stands is
  // handed to the painter for the view that replaces this one.
  STDMETHODIMP QueryClose() override {
    // Refusing with E_FAIL and a status text keeps the view, since there is no report yet that the
    // next view could take.
    if (!context_ || !context_->reportLoaded) {
      SyStatusText(ide_, kxgvd::Module(), 3232, 0x20000000);
      return E_FAIL;
    }
    if (!painter_) return S_OK;
    // The order matters: the painter lets go of the context, the selection group is dissolved, and
    // only then is the report built, so it is built from ungrouped controls.
    painter_->SetContext(nullptr);
    pgvDissolveSelectionGroup(context_);
    // With its OLE controls' objects, which the next view's sites take again.
    painter_->SetHandedOver(pgvBuildSavedReport(context_));
    // This one flag travels beside the report, because OnCreate of the next view puts it back into
    // a new context.
    painter_->SetSavedEntryFlag(context_->flags & GVF_NOT_ENTRY);
    // Sent last, so that listeners find the report and the flag already in the painter.
    Publish(PGVN_HAND_OVER, painter_);
    return S_OK;
  }

  // IKX_DropTarget: a column of the column view (GVCS, kind 222).
  STDMETHODIMP Drop(uint32_t kind, void* data, uint32_t, int32_t x, int32_t y, uint32_t, uint32_t* result) override {
    // Zero is set first, so the early returns report a drop that was not taken. The method itself
    // answers S_OK either way; `result` carries the outcome.
    if (result) *result = 0;
    if (kind != GV_DRAG_COLUMN || !data || !context_) return S_OK;
    KXDrawGob* made = nullptr;
    // The dragged data is read as one 16-bit value, so it has to point to at least that much.
    // `made` receives the new control and is announced as the selection.
    if (!pgvDropColumn(context_, *static_cast<const uint16_t*>(data), x, y, &made)) return S_OK;
    Publish(PGVN_DESIGN_CHANGED, nullptr);
    Publish(PGVN_SELECTED_CHANGED, made);
    ::SetFocus(window());
    // The same value DropEffect gives for this kind while the column is dragged; the two go
    // together.
    if (result) *result = 4;
    return S_OK;
  }

  // Builds the view in a fixed order: context, start argument, the report handed over or
  // requested, drop target, title. The start argument comes before the opening because it sets
  // names and the flag in the context, and the title comes last because it is made from what the
  // opening left there.
  LRESULT OnCreate(CREATESTRUCTW* creation) override {
    CKXWS_View::OnCreate(creation);
    // A copy is changed, not the caller's structure: the context's creation gets ide_ as its
    // creation parameter.
    CREATESTRUCTW copy = creation ? *creation : CREATESTRUCTW{};
    copy.lpCreateParams = ide_;
    context_ = pgvCreateLayoutContext(window(), frame_, &copy);
    if (context_) {
      context_->site = site_;
      // The undo history is the painter's, so the context of a view that replaces another goes on
      // with the same one.
      if (painter_) context_->undo = painter_->undo();
    }
    IKXWS_StartArgument* argument = nullptr;
    if (context_ && site_ &&
        SUCCEEDED(site_->QueryService(IID_IKXWS_StartArgument, IID_IKXWS_StartArgument,
                                      reinterpret_cast<void**>(&argument))) &&
        argument) {
      // `chars` points into `text`, so `text` is released only after pgvTakeStartArgument has
      // copied what it needs. If no text can be had, `chars` stays null and counts as an empty
      // argument.
      IKcString* text = nullptr;
      const wchar_t* chars = nullptr;
      if (SUCCEEDED(argument->GetArgumentText(&text)) && text) text->GetText(&chars);
      // The argument is marked used only when a report name was found in it; one holding just the
      // option is not.
      if (pgvTakeStartArgument(context_, chars)) argument->ArgumentUsed(IID_IKXWS_StartArgument);
      if (text) text->Release();
    }
    // Taken before InitialOpen, since a handed-over report decides which way that goes. Without a
    // painter it is null.
    GveObject* handed = painter_ ? painter_->TakeHandedOver() : nullptr;
    InitialOpen(handed);
    if (dragDrop_) dragDrop_->RegisterTarget(window(), static_cast<IKX_DropTarget*>(this));
    // Done after the reload in InitialOpen, so the saved name and flag replace whatever the reload
    // put into the context.
    if (handed && context_ && painter_) {
      painter_->SetContext(context_);
      if (const wchar_t* saved = painter_->savedName()) {
        wcsncpy(context_->displayName, saved, GV_DISPLAY_NAME - 1);
        context_->displayName[GV_DISPLAY_NAME - 1] = L'\0';
      }
      // Clears the one bit and then puts in the saved state, so a flag that was off before is off
      // again and the other flags are kept.
      context_->flags = (context_->flags & ~static_cast<uint32_t>(GVF_NOT_ENTRY)) | painter_->savedEntryFlag();
      Publish(PGVN_NEW_CONTEXT, nullptr);
    }
    SetTitle(context_ ? context_->displayName : nullptr);
    if (argument) argument->Release();
    return 0;
  }

  void OnDestroy() override {
    // RemovePropW both detaches and returns the handle, so the block is freed once. The request it
    // points to lies in the context's pool and is not freed here.
    if (HGLOBAL block = static_cast<HGLOBAL>(RemovePropW(window(), kSyntaxProperty))) GlobalFree(block);
    if (dragDrop_) dragDrop_->RevokeTarget(window());
    CKXWS_View::OnDestroy();
  }

  // Takes the painter's notifications. Those that leave the switch go on to the base class as
  // well; the context request, an edit command that was taken and the command update return here
  // and do not reach it.
  STDMETHODIMP OnNotify(uint32_t code, void* data, int32_t* answer) override {
    if (code == PGVN_CONTEXT) {
      // `data` is the address of a context pointer to fill. Before the context exists nothing is
      // written and the answer stays as it was, so the sender can see that nobody replied.
      if (data && context_) {
        *static_cast<GvPainterContext**>(data) = context_;
        if (answer) *answer = 1;
      }
      return S_OK;
    }
    switch (code) {
      case 256:
        if (const auto* record = static_cast<const PainterCommandRecord*>(data)) {
          // The edit commands get the first try. A record they do not take goes to OnCommand with
          // the same id, control and code, as if the window had received it.
          if (pgvLayoutEditCommand(context_, site(), record->id, answer)) {
            // When the deletion command reports that it did something, the control whose
            // properties were on show may be gone, so the report's own are shown.
            if (record->id == 1266 && answer && *answer) pgvShowReportProperties(context_);
            if (record->id == 1260 || record->id == 1266) pgvUpdatePositionStatus(context_);
            return S_OK;
          }
          OnCommand(record->id, record->control, record->code);
        }
        break;
      case PGVN_MAY_CLOSE:
        MayClose(answer);
        break;
      case PGVN_TITLE_MADE:
        TitleMade(static_cast<const TitleRecord*>(data));
        break;
      case 35021:
        // The answer is the painter context, as for 35010 (pointers are 32-bit here).
        ReloadFromPreview(static_cast<GveObject*>(data));
        if (context_ && answer) *answer = static_cast<int32_t>(reinterpret_cast<intptr_t>(context_));
        break;
      case 35019:
        if (context_) pgvClearSelection(context_);
        break;
      case 35011:
        // Style 7 is the rich-text report: its font goes to the rich-text control, while other
        // styles change the selected controls below.
        if (context_ && data && context_->style == 7) {
          const auto* chosen = static_cast<const KX_StyleFontNotify*>(data);
          pgvRichTextFont(context_, chosen->face, chosen->size, chosen->apply);
        }
        if (context_ && data && context_->style != 7) {
          const auto* chosen = static_cast<const KX_StyleFontNotify*>(data);
          wchar_t face[32];
          // At most 31 characters are copied, the 32nd is the terminator, so a longer face name is
          // cut.
          wcsncpy(face, chosen->face, 31);
          face[31] = L'\0';
          const GvFontRequest request{face, chosen->size, chosen->given, chosen->apply};
          pgvApplyFontRequest(context_, &request);
        }
        break;
      case 35012:
      case 35013:
        // Control 700 shows the selection's text (or pen) colour, 702 its background (or fill).
        if (context_ && data && context_->style == 7) {
          // The top bit is cleared from the incoming colour because below it is used as a marker
          // of our own.
          const uint32_t color = static_cast<const KX_StyleColorNotify*>(data)->color & ~0x80000000u;
          if (code == 35012) pgvRichTextBackColor(context_, color);
          else pgvRichTextTextColor(context_, color);
        }
        if (context_ && data && context_->style != 7) {
          const uint32_t color = static_cast<const KX_StyleColorNotify*>(data)->color & ~0x80000000u;
          // The marker tells pgvColorSelection which colour is meant: 35013 with 0x0000FF passes
          // 0x800000FF for the text, 35012 passes 0x0000FF for the background.
          pgvColorSelection(context_, code == 35013 ? color | 0x80000000u : color);
          // With no control selected the background meant is the report's, so the change is
          // announced for the report and not for a control.
          if (code == 35012 && !context_->currentControl) pgvNotifyReportChanged(context_, L"Color");
        }
        break;
      case 35022:
        if (context_) {
          Activate();
          PublishCommandStates();
        }
        break;
      case 35023:
        PublishFormatStates();
        break;
      case PGVN_FRAME_CLOSING:
        // Once set it stays set: PublishFormatStates and PublishCommandStates then do nothing, so
        // a closing frame gets no more of their states.
        closing_ = true;
        break;
      case KXN_ACTIVE_VIEW_CLOSED:
        if (!closing_) PublishCommandStates();
        break;
      case KXN_VIEW_ACTIVATED:
        if (active() && context_) {
          // Tab-order editing is ended first, through the painter's own command, so the mode does
          // not outlast the change of view.
          if (context_->tabOrderEditing && painter_) painter_->OnCommand(1468, nullptr, 0);
          KX_CommandStates list{};
          // Starts from disabled for the find commands and the zoom command that ViewCommand knows
          // under these ids.
          for (int id : {20001, 20002, 20003, 20008, 20012}) pgvAddCommandState(&list, id, KX_COMMAND_DISABLED);
          Publish(KXN_COMMAND_STATES, &list);
        }
        break;
      case KXN_UPDATE_COMMANDS:
        if (active() && !closing_) PublishCommandStates();
        return S_OK;
      default:
        break;
    }
    return CKXWS_View::OnNotify(code, data, answer);
  }

  // Handles the window's messages. Cases that break go on to the base class; those that return
  // answer the message here.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    switch (message) {
      case WM_DESTROY: {
        GvPainterContext* context = context_;
        if (context) {
          // The file is deleted on disk before its name is freed, since the name is the only way
          // to it.
          if (context->tempFile) {
            KcFileDelete(context->tempFile);
            KcPoolFree(context->pool, context->tempFile);
            context->tempFile = nullptr;
          }
          if (context->undo && context->reportLoaded) {
            // The frame menu's group entries and the report's kept properties go with the report.
            pgvRemoveGroupMenus(context);
            if (context->style != 7) {
              // Six numbers: the report's type first, 2 last. ReloadFromPreview sends the same
              // record when it throws away the old report's property objects.
              const int32_t request[6] = {pgvReportTypeId(context->style), 0, 0, 0, 0, 2};
              pgvNotifyReportRefresh(context, request);
            }
          }
          // The records of a selection's members are freed with the other controls'.
          pgvDissolveSelectionGroup(context);
          // The painter's clipboard block and its floating tool window go with it.
          pgvReleaseClipboardControls(context);
          if (context->toolWindow) {
            // The tool window may already have been closed by other means, so the handle is tested
            // before it is destroyed.
            if (IsWindow(context->toolWindow)) DestroyWindow(context->toolWindow);
            context->toolWindow = nullptr;
          }
          // A rich-text report's rich-text control goes with its canvas.
          if (context->style == 7 && context->canvas) {
            // The control is known only through the canvas's "RTC" property, and the canvas only
            // through the context, so this has to come before the context is freed.
            HWND rich = static_cast<HWND>(RemovePropW(context->canvas, L"RTC"));
            if (rich && IsWindow(rich)) DestroyWindow(rich);
          }
          // A pending new SELECT goes with the view (the SQL painter window is its child).
          pgvForgetSelectContext(context);
          // Last of the releases: the steps above read the canvas, pool, undo history and tool
          // window out of the context.
          pgvFreeLayoutContext(context);
          Publish(PGVN_CONTEXT_GONE, context);
        }
        // From here on messages still arriving, the base class's handling of this one included,
        // find no context.
        context_ = nullptr;
        break;
      }
      case WM_SIZE:
        pgvPositionCanvas(context_, lparam, static_cast<int>(wparam));
        break;
      case WM_PAINT:
        Paint();
        // Does not go on to the base class: Paint has already validated the update area through
        // BeginPaint.
        return 0;
      case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(window(), &client);
        // The message carries the device context in wparam. There is no update area to go by, so
        // the whole client area is passed for both rectangles.
        pgvPaintLayoutView(context_, reinterpret_cast<HDC>(wparam), client, client);
        return 0;
      }
      case WM_SETFOCUS:
        Activate();
        if (context_ && context_->style == 7) {
          // A rich-text report is edited in the rich-text control.
          HWND rich = context_->canvas ? static_cast<HWND>(GetPropW(context_->canvas, L"RTC")) : nullptr;
          if (!rich || !IsWindow(rich)) return 0;
          ::SetFocus(rich);
        }
        break;
      case WM_QUERYENDSESSION:
        if (context_) {
          if (context_->tabOrderEditing) {
            if (context_->canvas) kxDrawStopTab(context_->canvas);
            context_->tabOrderEditing = 0;
          }
          pgvDissolveSelectionGroup(context_);
          if (pgvQuerySave(context_)) return 1;
        }
        break;
      case WM_QUERYOPEN:
        if (context_ && context_->toolWindow) ShowWindow(context_->toolWindow, SW_SHOWNA);
        break;
      case WM_SYSCOMMAND:
        // The floating tool window is hidden with the painter and comes back with it.
        if (context_ && context_->toolWindow) {
          // The system uses the low four bits of the command for itself, so they are masked off:
          // 0xF022 & 0xFFF0 gives 0xF020, SC_MINIMIZE. SW_SHOWNA brings the window back without
          // taking the activation.
          if ((wparam & 0xFFF0) == SC_MINIMIZE) ShowWindow(context_->toolWindow, SW_HIDE);
          else if ((wparam & 0xFFF0) == SC_RESTORE) ShowWindow(context_->toolWindow, SW_SHOWNA);
        }
        break;
      case PGV_MSG_OBJECT_NAME:
        return ObjectName(reinterpret_cast<wchar_t*>(lparam));
      case WM_KEYDOWN:
      case WM_CHAR:
      case WM_QUERYNEWPALETTE:
      case WM_PALETTECHANGED:
        // The keys and palette messages are the canvas's business, and its answer is returned as
        // the view's own. Without a canvas they go to the base class.
        if (context_ && context_->canvas) return SendMessageW(context_->canvas, message, wparam, lparam);
        break;
      case SQ_MSG_HANDBACK: {
        // The SQL painter handed its statement back: merged, the design changed.
        const int merged = context_ ? pgvSqlPainterDone(context_, reinterpret_cast<const wchar_t*>(wparam),
                                                        reinterpret_cast<void*>(lparam))
                                    : 0;
        // DesignChanged uses the context untested; a nonzero `merged` implies that there is one.
        if (merged) DesignChanged(PGVN_DESIGN_CHANGED);
        if (context_ && context_->canvas) ::SetFocus(context_->canvas);
        return merged;
      }
      case PGV_MSG_TEST_DUMP:
        pgvDissolveSelectionGroup(context_);
        if (context_) pgvTestDump(context_, static_cast<int>(wparam));
        return 0;
      default:
        break;
    }
    return CKXWS_View::WindowProc(message, wparam, lparam);
  }

  GvPainterContext* context() const { return context_; }

  // The canvas's notifications (control id 1) go to their handlers and answer at once; the
  // painter's commands reach the view through notification 256.
  LRESULT OnCommand(UINT command, HWND control, UINT code) override {
    // An inactive view ignores commands, so of several views the one in front acts. This is also
    // where the context is tested for the private handlers below.
    if (!context_ || !active()) return 0;
    if (control && control == context_->canvas) return CanvasNotify(code);
    // Without a control handle the ids 13 and 14 are not the rulers' and fall through to
    // ViewCommand.
    if (control && (command == 13 || command == 14)) {
      if (code == 1) AlignByRuler(command);
      return 0;
    }
    // ViewCommand touches this only to clear it, for an id it does not know, so it has to start
    // out true.
    bool handled = true;
    const LRESULT answer = ViewCommand(command, code, &handled);
    if (!handled) return CKXWS_View::OnCommand(command, control, code);
    // Reached by known commands, whatever they answered: the toolbar and menu states are brought
    // up to date, and a lasso left on the canvas is removed.
    if (ide_) SyRefreshCommandUI(ide_, frame_);
    if (context_->canvas) kxDrawLasso(context_->canvas, 0);
    return answer;
  }
  // Messages reflected to the view are taken and answered 0.
  int OnReflectedMessage(UINT, WPARAM, LPARAM, LRESULT* result) override {
    if (result) *result = 0;
    return 1;
  }

 private:
  // The record of notification 256: a painter command for the views.
  struct PainterCommandRecord {
    // OnNotify casts the notification's data straight to this record, so order and width of the
    // fields must match what the sender fills in.
    uint32_t id;
    HWND control;
    uint32_t code;
  };

  void PublishFormatStates() {
    if (!context_ || closing_) return;
    KX_CommandStates list{};
    pgvFormatCommandStates(context_, &list);
    Publish(KXN_COMMAND_STATES, &list);
  }

  // The format and insert list first, then the edit list.
  void PublishCommandStates() {
    if (!context_ || closing_) return;
    PublishFormatStates();
    KX_CommandStates list{};
    // Whether controls can be pasted is asked anew at each publication, not remembered here.
    pgvEditCommandStates(context_, &list, pgvCanPasteControls(context_));
    Publish(KXN_COMMAND_STATES, &list);
  }

  void FocusCanvas() {
    // Expects a context; its callers are reached through OnCommand, which has tested it.
    if (context_->canvas) ::SetFocus(context_->canvas);
  }

  // Commands 13 and 14 of the rulers: the members' top (13) or left (14) edges aligned to
  // the first member, laid out with the counter's gap while it is 0 or more.
  void AlignByRuler(UINT command) {
    // A reference, so the increment below reaches the field. After a canvas click the counter is
    // -1: the first ruler command passes -1 and only aligns, the second passes 0, the third 1, so
    // repeating the command widens the gap.
    int16_t& counter = command == 13 ? rulerCounters_[0] : rulerCounters_[1];
    pgvAlignSelection(context_, command == 13 ? 4 : 1, counter);
    ++counter;
  }

  // Answers the canvas's notifications by code. OnCommand returns this answer directly, without
  // the refresh and the lasso removal it does for other commands.
  LRESULT CanvasNotify(UINT code) {
    HWND canvas = context_->canvas;
    switch (code) {
      case KXDRAWN_RTE_CLICK:
        return pgvRichTextClick(context_);
      case KXDRAWN_RTE_ACTIVATE:
        return pgvRichTextNotify(context_);
      case KXDRAWN_CLICK:
        return CanvasClick();
      case KXDRAWN_HIT: {
        // A click taken by the insert tool (made, refused or repeated) selects nothing more:
        // a refused insertion leaves the selection as it was.
        if (toolClick_) {
          // The flag is set in CanvasClick for the same click and used up here, so the next hit
          // selects again.
          toolClick_ = false;
          return 0;
        }
        const int answer = pgvSelectHitControl(context_, kxDrawGetGob(canvas));
        Publish(PGVN_SELECTED_CHANGED, nullptr);
        pgvUpdatePositionStatus(context_);
        FocusCanvas();
        return answer;
      }
      case KXDRAWN_LASSO: {
        if (toolClick_) {
          toolClick_ = false;
          kxDrawLasso(canvas, 0);
          return 0;
        }
        RECT lasso{};
        int answer = 0;
        // Without a rectangle the answer stays 0, but the state below is still published. The
        // rectangle is read before the lasso is removed, because it comes from the canvas.
        if (kxDrawLassoRect(canvas, &lasso)) {
          kxDrawLasso(canvas, 0);
          answer = pgvSelectLassoControls(context_, &lasso);
        }
        Publish(PGVN_SELECTED_CHANGED, nullptr);
        if (ide_) SyRefreshCommandUI(ide_, frame_);
        pgvUpdatePositionStatus(context_);
        FocusCanvas();
        return answer;
      }
      case KXDRAWN_DBLCLK:
        if (context_->reportLoaded) {
          // The current control goes first; when there is none, the control the canvas itself
          // names is taken. Kinds other than OLE do nothing on a double click.
          auto* gob = static_cast<KXDrawGob*>(context_->currentControl);
          if (!gob) gob = kxDrawGetGob(canvas);
          const auto* record = gob ? static_cast<const GvControlRecord*>(kxDrawGetUserData(canvas, gob)) : nullptr;
          if (record && record->kind == GV_KIND_OLE) pgvOpenOleObject(context_, gob, 0);
        }
        return 0;
      case KXDRAWN_ENTER:
        return pgvActivateControl(context_, 0);
      case KXDRAWN_BAND_RESIZED:
        BandResized();
        return 0;
      case KXDRAWN_MOVE_PROPOSED: {
        int32_t refuse = 0;
        // Listeners get the address of `refuse` and may set it to stop the move; 1 is then
        // answered without asking for the drag status.
        Publish(35043, &refuse);
        const int answer = refuse ? 1 : pgvShowDragStatus(context_);
        // The controls stay in place until the move ends: their places now are the ones
        // an undo of the move gives back.
        if (answer == 0) movedFrom_ = pgvControlPlaces(context_, static_cast<KXDrawGob*>(context_->currentControl));
        return answer;
      }
      case KXDRAWN_MOVED: {
        // The move is one undo step of its own: the coordinates the placement check applies
        // file nothing besides it.
        int32_t locked = 1;
        // `locked` starts at 1, so without a history, or when the question fails, the history is
        // left alone. Only if it was found unlocked is it locked here and unlocked again below.
        if (context_->undo && SUCCEEDED(context_->undo->IsLocked(&locked)) && !locked) context_->undo->SetLocked(1);
        const int changed = pgvCheckControlPlacement(context_);
        if (!locked) context_->undo->SetLocked(0);
        // Comes after the unlocking, since a locked history would not take this step. The places
        // remembered at KXDRAWN_MOVE_PROPOSED are used once and then emptied.
        pgvRecordControlMove(site(), context_, movedFrom_);
        movedFrom_.clear();
        if (changed) DesignChanged(PGVN_DESIGN_CHANGED);
        return 0;
      }
      case KXDRAWN_BAND:
        pgvClearSelection(context_);
        Publish(35025, nullptr);
        context_->bandSelected = 1;
        // The band and its height are remembered for BandResized, which compares the height after
        // the drag with this one.
        resizedBand_ = kxDrawGetSectionCurrent(canvas);
        resizedHeight_ = resizedBand_ ? kxDrawGetSectionHeight(canvas, resizedBand_) : 0;
        if (resizedBand_) pgvNotifyBandSelected(context_, resizedBand_);
        return 0;
      case KXDRAWN_TAB:
      case KXDRAWN_BACKTAB:
        return pgvSelectAdjacentControl(context_, static_cast<int>(code));
      case KXDRAWN_DELETE: {
        // The Delete key deletes as the Delete command does, keeping the chosen insert tool.
        const int16_t tool = context_->insertTool;
        int answer = 0;
        pgvLayoutEditCommand(context_, site(), 1266, &answer);
        context_->insertTool = tool;
        if (answer) pgvShowReportProperties(context_);
        pgvUpdatePositionStatus(context_);
        return answer;
      }
      case KXDRAWN_COLUMN:
        return pgvClearSelection(context_);
      case KXDRAWN_COLUMNS_LAID_OUT:
        // Grid styles answer to a new column layout, except style 9 while the context's flag 0x4
        // is set. The current control is then selected again, so that what is shown of it follows
        // its new place.
        if (pgvIsGridStyle(context_->style) && !(context_->style == 9 && (context_->flags & 0x4))) {
          DesignChanged(PGVN_DESIGN_CHANGED2);
          kxDrawSetGob(canvas, static_cast<KXDrawGob*>(context_->currentControl));
          pgvOnSelectionChanged(context_, static_cast<KXDrawGob*>(context_->currentControl));
        }
        return 0;
      case KXDRAWN_RBUTTON: {
        const int answer = pgvControlContextMenu(context_, 1);
        FocusCanvas();
        return answer;
      }
      case KXDRAWN_VSCROLL:
      case KXDRAWN_HSCROLL:
        // One flag for each direction, so only the ruler that follows the scrolled direction is
        // drawn again.
        if (context_->rulersShown) pgvInvalidateRulers(context_, code == KXDRAWN_VSCROLL, code == KXDRAWN_HSCROLL);
        return 0;
      case KXDRAWN_EMPTY_CLICK:
        return pgvEmptyClickAnswer(context_);
      case KXDRAWN_CHAR:
        TypedCharacter();
        return 0;
      case KXDRAWN_OLE_OUTSIDE:
        pgvOleMenuCommand(context_, 0, 0);
        return 0;
      case KXDRAWN_SNAP_X:
        return pgvSnapXAnswer(context_);
      default:
        return 0;
    }
  }

  // Code 1: a lasso starting clears the selection (unless Ctrl adds to it); any other
  // left click goes to the insert tool. Shift with the pointer after an insertion repeats
  // the last kind, even though the canvas starts a lasso for it.
  LRESULT CanvasClick() {
    HWND canvas = context_->canvas;
    // GetKeyState gives a signed value whose top bit means pressed, so a negative one is a key
    // held down.
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const int tool = context_->insertTool;
    // Values up to 1 mean no insert tool is chosen. With insertTool 0, insertKind 5 and Shift held
    // without Ctrl, the click counts as a repeat and goes to pgvOnCanvasClick.
    const bool repeat = tool <= 1 && shift && !control && context_->insertKind > 1;
    // Written at each click, so a mark no later hit or lasso used up does not carry over to the
    // next click.
    toolClick_ = tool > 1 || repeat;
    LRESULT answer = 0;
    if (kxDrawLassoState(canvas) && !toolClick_) {
      if (!control) {
        KXDrawBackground background{};
        kxDrawGetCanvasBackground(canvas, &background);
        // The canvas's own background is shown in the toolbar, as nothing stays selected; the
        // first colour of the pair is passed back unchanged.
        pgvSetToolbarColors(context_, 4, context_->bar.colours[4][0], background.color);
        if (!context_->tree || !kxDrawGetSectionCurrent(canvas)) pgvShowReportProperties(context_);
        pgvClearSelection(context_);
      }
    } else {
      // A new click may change the selection, so both ruler commands begin again with plain
      // alignment.
      rulerCounters_[0] = rulerCounters_[1] = -1;
      answer = pgvOnCanvasClick(context_);
      pgvUpdatePositionStatus(context_);
    }
    FocusCanvas();
    return answer;
  }

  void DesignChanged(uint32_t code) {
    // Dropped before the notification goes out, so no listener works with a request made for the
    // old design.
    context_->runRequest = nullptr;
    Publish(code, nullptr);
  }

  // The end of a band resize: the property list hears of the band's new height; a crosstab
  // whose band changed height rebuilds its preview.
  void BandResized() {
    context_->bandSelected = 0;
    if (context_->rulersShown) pgvInvalidateRulers(context_, 1, 0);
    KXDrawBand* band = resizedBand_;
    // Cleared before the notifications, so a remembered band serves one resize. A resize without a
    // band selected first ends at the test below.
    resizedBand_ = nullptr;
    if (!band) return;
    pgvNotifyBandChanged(context_, band, L"Height");
    // Remembered 40 and still 40 now: nothing more happens. 55 now: a crosstab is announced as
    // changed. Other styles get the "Height" notice alone.
    if (context_->style == 4 && kxDrawGetSectionHeight(context_->canvas, band) != resizedHeight_)
      DesignChanged(PGVN_DESIGN_CHANGED);
  }

  // A character typed on the canvas goes into the frame's edit pane, which takes the focus.
  void TypedCharacter() {
    const int typed = kxDrawGetChar(context_->canvas);
    // Backspace, tab, line feed and return are left out: they are control keys, not text for the
    // pane.
    if (!typed || typed == 8 || typed == 9 || typed == 10 || typed == 13) return;
    if (!ide_ || !SyPainterQuery(ide_, frame_)) return;
    const wchar_t text[2] = {static_cast<wchar_t>(typed), L'\0'};
    SySetPaneText(context_, frame_, text, 1);
    // Posted, not sent, so the command runs after the canvas's notification has been answered.
    PostMessageW(window(), WM_COMMAND, 3080, 0);
  }

  // The view's own commands; `handled` false for an id it does not know.
  LRESULT ViewCommand(UINT command, UINT code, bool* handled) {
    // Both may come out without a control selected; the cases below that need one test for it or
    // leave that to the function they call.
    auto* current = static_cast<KXDrawGob*>(context_->currentControl);
    const GvControlRecord* record = pgvRecordOf(context_, current);
    switch (command) {
      case 602:
      case 604:
        if (record) context_->modified = 1;
        return 0;
      case 728:
        pgvSetBorder(context_, current, static_cast<int>(code));
        if (ide_) SyRefreshCommandUI(ide_, frame_);
        pgvSetSlideUp(context_, current, static_cast<int>(code));
        return 0;
      case 734:
        pgvSetSlideUp(context_, current, static_cast<int>(code));
        return 0;
      case 606:
        return pgvColorSelection(context_, 0);
      case 1438:
      case 3122:
        return pgvPrintCommand(context_, window());
      case 1450:
      case 2304:
      case 20012:
        return pgvZoomCommand(context_, window());
      case 2300:
      case 2306:
        return ChooseReport();
      case 3229:
        return pgvRunWizardRequest(context_, WizardRequest());
      case 3094:
        if (pgvDataRetainedDialog(context_)) DesignChanged(PGVN_DESIGN_CHANGED);
        return 0;
      case 3097:
        if (pgvColumnSpecsDialog(context_)) DesignChanged(PGVN_DESIGN_CHANGED);
        return 0;
      case 3098:
        // The crosstab definition hangs on the layout, so without a layout the dialog is not
        // opened.
        if (context_->layout && pgvCrosstabDialog(context_, context_->layout->crosstab, 0))
          DesignChanged(PGVN_DESIGN_CHANGED);
        return 0;
      case 3130:
      case 3131:
        return pgvRichTextCaptionCommand(context_);
      case 3478:
        return pgvMakeColorTransparent(context_, current);
      case 3141:
        return pgvOpenNestedReport(context_, record);
      case 20001:
      case 20002:
      case 20003:
      case 20008:
        return pgvRichTextFindCommand(context_, static_cast<int>(command));
      case 20025:
        return pgvRichTextFileCommand(context_, window());
      case 3124:
      case 3125:
      case 3126:
        return pgvRichTextInsertFile(context_, static_cast<int>(command), window());
      case 3055:
      case 3056:
      case 3057:
      case 3058:
      case 3059:
      case 3060:
      case 3061:
        // The fill command is kept for new shapes and given to the selected ones.
        context_->menuState.second = static_cast<int16_t>(command);
        return pgvFillSelection(context_, current);
      case 3001: {
        // Flipped first, so the check mark below is taken from the new state: a second command
        // clears both again. Without a painter or a menu the flag still changes.
        context_->flags ^= kOption3001;
        if (HMENU menu = painter_ ? SyGetFrameMenu(painter_, frame_) : nullptr)
          CheckMenuItem(menu, 3001, MF_BYCOMMAND | ((context_->flags & kOption3001) ? MF_CHECKED : MF_UNCHECKED));
        return 0;
      }
      case 3017:
      case 3018:
        if (current) (command == 3017 ? kxDrawGobTop : kxDrawGobBottom)(context_->canvas, current);
        return 0;
      case 3065:
      case 3066:
      case 3067:
        if (context_->style != 7) {
          // The commands do not follow the button ids in order: 3065 presses 1092, 3066 presses
          // 1096 and 3067 presses 1094. A rich-text report ignores all three.
          context_->bar.alignment = command == 3065 ? 1092 : command == 3066 ? 1096 : 1094;
          pgvUpdateAlignButtons(context_, context_->bar.alignment);
          return pgvApplyAlignmentToSelection(context_);
        }
        return 0;
      case 3080:
        // Known but with no work of its own; as a handled command it still has OnCommand refresh
        // the command states and remove a lasso.
        return 0;
      case 3081:
        FocusCanvas();
        return 0;
      case 3123:
        DeleteObjectDialog();
        return 0;
      case 3207:
        OriginalSize(current);
        return 0;
      default:
        *handled = false;
        return 0;
    }
  }

  // 35004: tab-order mode ended and the report's close question asked; 1 keeps it open.
  void MayClose(int32_t* answer) {
    if (!context_) return;
    if (context_->tabOrderEditing && painter_) painter_->OnCommand(1468, nullptr, 0);
    // Nonzero here means the report stays open. The answer is written in that case alone, so a
    // refusal another listener has given is not overwritten.
    if (pgvReportMayClose(context_, window()) && answer) *answer = 1;
  }

  // 35001: the painter's title record {name, context}; one of this view's context retitles it.
  struct TitleRecord {
    wchar_t* name;
    GvPainterContext* context;
  };
  void TitleMade(const TitleRecord* record) {
    // The notification reaches views of other contexts too, so the pointers are compared before
    // the title is changed.
    if (record && context_ && record->context == context_) SetTitle(record->name);
  }

  // 35021: the report the preview holds becomes the design; the undo history and the
  // report's property objects go, the report's name stays.
  void ReloadFromPreview(GveObject* report) {
    if (!context_ || !report) return;
    if (context_->undo) context_->undo->Clear();
    const int32_t request[6] = {pgvReportTypeId(context_->style), 0, 0, 0, 0, 2};
    pgvNotifyReportRefresh(context_, request);
    // Held on the stack across the reload and written back afterwards, so whatever the reload puts
    // into displayName does not last.
    wchar_t name[GV_DISPLAY_NAME];
    wcsncpy(name, context_->displayName, GV_DISPLAY_NAME - 1);
    name[GV_DISPLAY_NAME - 1] = L'\0';
    pgvReloadReport(context_, report, GV_RELOAD_OBJECT);
    wcsncpy(context_->displayName, name, GV_DISPLAY_NAME - 1);
    context_->displayName[GV_DISPLAY_NAME - 1] = L'\0';
    pgvShowReportProperties(context_);
    Publish(35025, nullptr);
  }

  // 2300, 2306: another report chosen (the open one first offered for saving) and loaded;
  // without a choice a view that holds no report closes its painter. 4 when the save
  // question refused, else the reload's answer (0 loaded).
  LRESULT ChooseReport() {
    if (context_->tabOrderEditing && painter_) painter_->OnCommand(1468, nullptr, 0);
    if (pgvQuerySave(context_)) return 4;
    // One character more than the room passed on, which keeps a place for the terminator.
    wchar_t name[GV_CHOSEN_NAME_ROOM + 1] = L"";
    if (!pgvChooseReport(context_, window(), name, GV_CHOSEN_NAME_ROOM)) {
      // Posted, so that this command can finish before the window it runs in is closed. A view
      // that still shows a report simply keeps it.
      if (!context_->reportLoaded && frame_) PostMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
      return 0;
    }
    // File mode 1 means the chosen name is a file; otherwise it is an entry in a library. The
    // titles change only after a load that worked, so a failed one keeps the old title.
    const int failed = pgvReloadReport(context_, name, context_->fileMode == 1 ? GV_RELOAD_FILE : GV_RELOAD_ENTRY);
    if (!failed) {
      SetTitle(context_->displayName);
      if (painter_) painter_->RefreshTitle(context_->displayName);
    }
    return failed;
  }

  // The library painter's delete-object dialog for reports.
  void DeleteObjectDialog() {
    using DeleteFn = int (*)(void*, int, HWND);
    // A static, so the library is loaded at the first use and stays loaded. If that load fails,
    // the null is kept too and later calls do nothing.
    static HMODULE library = LoadLibraryW(L"kxlibrary.dll");
    auto fn = library
                  ? reinterpret_cast<DeleteFn>(reinterpret_cast<void*>(GetProcAddress(library, "PL_DeleteObjectDlg")))
                  : nullptr;
    if (fn) fn(ide_, 25, window());
  }

  // A text's or picture's own size back, inside one "Size/Move" undo group.
  void OriginalSize(KXDrawGob* gob) {
    const GvControlRecord* record = pgvRecordOf(context_, gob);
    if (!record) return;
    if (record->kind == GV_KIND_TEXT) kxDrawSetTextString(context_->canvas, gob, nullptr, 1);
    else if (record->kind == GV_KIND_PICTURE) kxDrawSetPicture(context_->canvas, gob, nullptr, 1, 1);
    else return;
    IKcString* name = nullptr;
    KcStringCreate(pgvFormatString(4150).c_str(), &name);
    // The two notifications below run between BeginComposite and EndComposite, so whatever they
    // file is undone in one step. The undo history may be missing, hence the same test at both
    // ends.
    if (context_->undo) context_->undo->BeginComposite(name);
    if (name) name->Release();
    HWND window = frame_ ? frame_ : this->window();
    // Drawing is held back while the notifications run. Turning it on again repaints nothing by
    // itself, so RedrawWindow follows with the child windows included.
    SendMessageW(window, WM_SETREDRAW, FALSE, 0);
    pgvNotifyControlChanged(context_, record, gob, L"Width");
    pgvNotifyControlChanged(context_, record, gob, L"Height");
    SendMessageW(window, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    if (context_->undo) context_->undo->EndComposite();
  }

  // Message 1079: the entry (inside the last parentheses of the display name) at the start
  // of the buffer, the library (before them) at character 260, the record kind at 523.
  LRESULT ObjectName(wchar_t* buffer) {
    // Fills a buffer of at least 524 characters. "c:\app\main.kxl(d_emp)" puts "d_emp" at 0 and
    // "c:\app\main.kxl" at 260. On a 0 answer the buffer has not been touched.
    if (!buffer || !context_) return 0;
    const std::wstring name = context_->displayName;
    // Searching from the end keeps a library path with parentheses whole: in "c:\app
    // (x86)\main.kxl(d_emp)" the entry is still "d_emp".
    const size_t open = name.find_last_of(L'(');
    const size_t close = name.find_last_of(L')');
    if (open == std::wstring::npos || close == std::wstring::npos || close < open) return 0;
    // Cut to 259 characters, which with the terminator fills the 260 places before the library;
    // the library is cut the same way and ends before the kind.
    const std::wstring entry = name.substr(open + 1, close - open - 1).substr(0, 259);
    const std::wstring library = name.substr(0, open).substr(0, 259);
    wmemcpy(buffer, entry.c_str(), entry.size() + 1);
    wmemcpy(buffer + 260, library.c_str(), library.size() + 1);
    buffer[523] = static_cast<wchar_t>(GV_RECORD_KIND);
    return 1;
  }

  // The update drawn off screen, then copied (straight into the window when no bitmap can
  // be made).
  void Paint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window(), &paint);
    RECT client{};
    GetClientRect(window(), &client);
    HDC memory = CreateCompatibleDC(dc);
    // Made to match the window's device context, not the memory one, whose initial bitmap is
    // monochrome and would give a monochrome copy.
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, client.right, client.bottom) : nullptr;
    if (bitmap) {
      HGDIOBJ old = SelectObject(memory, bitmap);
      pgvPaintLayoutView(context_, memory, client, paint.rcPaint);
      BitBlt(dc, paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right - paint.rcPaint.left,
             paint.rcPaint.bottom - paint.rcPaint.top, memory, paint.rcPaint.left, paint.rcPaint.top, SRCCOPY);
      // A bitmap cannot be deleted while it is selected, so the old one goes back first.
      SelectObject(memory, old);
      DeleteObject(bitmap);
    } else {
      pgvPaintLayoutView(context_, dc, client, paint.rcPaint);
    }
    // Stands outside the branches because the memory context can exist even when the bitmap could
    // not be made.
    if (memory) DeleteDC(memory);
    EndPaint(window(), &paint);
  }

  uint32_t DropEffect(uint32_t kind) const override { return kind == GV_DRAG_COLUMN ? 4u : 0u; }

  // Sent, so the command has finished on return. No control is passed, so OnCommand treats it as a
  // plain command; 3229 with code 1 is packed as 65536 + 3229 = 68765.
  void Command(UINT command, UINT code) { SendMessageW(window(), WM_COMMAND, MAKEWPARAM(command, code), 0); }
  // The copy of the wizard's request the view keeps, or null.
  GvNewReportRequest* WizardRequest() {
    // The block holds just the pointer, so it can be unlocked before returning. The request stays
    // valid as long as the context's pool does. Without the property the answer is null.
    HGLOBAL block = static_cast<HGLOBAL>(GetPropW(window(), kSyntaxProperty));
    auto* slot = block ? static_cast<GvNewReportRequest**>(GlobalLock(block)) : nullptr;
    GvNewReportRequest* request = slot ? *slot : nullptr;
    if (slot) GlobalUnlock(block);
    return request;
  }

  // The engine's temporary file for the view's life.
  void TakeTempFile() {
    IUnknown* made = nullptr;
    IGveTempFileService* service = nullptr;
    if (FAILED(GveCreateService(GVE_SERVICE_TEMP_FILE, &made)) || !made) return;
    made->QueryInterface(IID_IGveTempFileService, reinterpret_cast<void**>(&service));
    // `service` holds a reference of its own, so the first interface can go at once, whether or
    // not the query succeeded.
    made->Release();
    if (!service) return;
    wchar_t* name = nullptr;
    if (SUCCEEDED(service->GetFileName(&name)) && name) {
      // The name is copied into the pool and the engine's string given back to the COM allocator.
      // The WM_DESTROY case deletes the file by this copy.
      context_->tempFile = KcPoolStrDup(context_->pool, name, context_->subPool);
      CoTaskMemFree(name);
    }
    service->Finish(0);
    service->Release();
  }

  // Decides how the new view gets its first report: handed over, made by the wizard, named in the
  // painter's request, or chosen by the user. OnCreate calls it once, and without a context or
  // painter nothing is opened.
  void InitialOpen(GveObject* handed) {
    if (!context_ || !painter_) return;
    // A handed-over report goes in as an object and ends the matter: no temporary file is taken
    // and the painter's open request is not looked at.
    if (handed) {
      VariantCaptions(context_);
      pgvReloadReport(context_, handed, GV_RELOAD_OBJECT);
      return;
    }
    TakeTempFile();
    const uint32_t mode = painter_->openMode();
    GvOpenRequest* request = painter_->openRequest();
    if (mode == GV_OPEN_VARIANT) {
      VariantCaptions(context_);
      // Values outside 0 to 2 count as 0. Modes 0 and 1 then lose two menu entries, mode 2 keeps
      // them; outside the variant the mode is 0.
      if (context_->fileMode < 0 || context_->fileMode > 2) context_->fileMode = 0;
      if (context_->fileMode == 0 || context_->fileMode == 1)
        if (HMENU menu = SyGetFrameMenu(painter_, frame_)) {
          DeleteMenu(menu, 3139, MF_BYCOMMAND);
          DeleteMenu(menu, 3140, MF_BYCOMMAND);
        }
    } else {
      context_->fileMode = 0;
    }
    context_->flags &= ~static_cast<uint32_t>(GVF_IN_OLE);
    if (mode == GV_OPEN_WIZARD) {
      // In wizard mode the painter's request pointer leads to a GvNewReportRequest, hence the
      // cast. It is copied because the painter's pointer is cleared below, before the wizard
      // command runs.
      GvNewReportRequest* copy = CopyNewReportRequest(context_, reinterpret_cast<const GvNewReportRequest*>(request));
      if (HGLOBAL block = copy ? GlobalAlloc(GMEM_MOVEABLE, sizeof(void*)) : nullptr) {
        if (auto* slot = static_cast<GvNewReportRequest**>(GlobalLock(block))) {
          *slot = copy;
          GlobalUnlock(block);
        }
        // Once the property is set the window keeps the block until OnDestroy. If it cannot be set
        // the block is freed here, and WizardRequest later answers null.
        if (!SetPropW(window(), kSyntaxProperty, block)) GlobalFree(block);
      }
      VariantCaptions(context_);
      painter_->SetOpenRequest(nullptr);
      Command(3229, 1);
      return;
    }
    // Nothing was asked for, so a command is run in its place: 3139 when working with files,
    // otherwise the choice of a report, 2306 in the variant and 2300 elsewhere.
    if (!request) {
      if (context_->fileMode == 1 || (context_->flags & GVF_NOT_ENTRY)) Command(3139, 1);
      else Command(mode == GV_OPEN_VARIANT ? 2306 : 2300, 1);
      return;
    }
    const wchar_t* rest = nullptr;
    if (TakeNsa(request->optionText, &rest)) context_->flags |= GVF_NSA;
    else context_->flags &= ~static_cast<uint32_t>(GVF_NSA);
    // Two marks, because opening nothing is no failure: the zoom and OLE requests leave both unset
    // and skip the message as well as the repainting.
    int failed = 0;
    bool opened = false;
    switch (request->requestKind) {
      case GV_REQUEST_ZOOM:
        Command(mode == GV_OPEN_VARIANT ? 2304 : 1450, 0);
        break;
      case GV_REQUEST_OLE:
        // Sets the flag SetTitle looks at first and gives menu entry 2308 another text; no report
        // is loaded in this case.
        context_->flags |= GVF_IN_OLE;
        if (HMENU menu = SyGetFrameMenu(painter_, frame_))
          ModifyMenuW(menu, 2308, MF_BYCOMMAND | MF_STRING, 2308, pgvFormatString(3967).c_str());
        break;
      case GV_REQUEST_FILE:
        // Drawing is off during the load, so half-built stages are not shown; the InvalidateRect
        // below then repaints the whole window.
        SendMessageW(window(), WM_SETREDRAW, 0, 0);
        failed = pgvReloadReport(context_, request->path, GV_RELOAD_FILE);
        SendMessageW(window(), WM_SETREDRAW, 1, 0);
        opened = true;
        break;
      default: {
        // Library and entry put together in the form the loader takes: "c:\app\main.kxl" and
        // "d_emp.srd" give "c:\app\main.kxl(d_emp)".
        std::wstring name = std::wstring(request->path) + L"(" + WithoutExtension(request->entry) + L")";
        if (request->requestKind == GV_REQUEST_ENTRY) SendMessageW(window(), WM_SETREDRAW, 0, 0);
        failed = pgvReloadReport(context_, name.c_str(), GV_RELOAD_ENTRY);
        if (request->requestKind == GV_REQUEST_ENTRY) SendMessageW(window(), WM_SETREDRAW, 1, 0);
        opened = true;
        break;
      }
    }
    if (failed) {
      SyMessageBox(ide_, window(), context_->painterName ? context_->painterName : L"", MB_ICONEXCLAMATION,
                   kxgvd::Module(), 3238);
      // Posted, since this runs inside OnCreate: the window is closed after its creation is over.
      if (frame_) PostMessageW(GetParent(frame_), WM_CLOSE, 0, 0);
    } else if (opened) {
      InvalidateRect(window(), nullptr, TRUE);
      PostMessageW(window(), WM_COMMAND, 1814, 0);
    }
    // The request is used up, also after a failure, so it is not opened a second time.
    painter_->SetOpenRequest(nullptr);
  }

  // Makes the title from the first form that fits: the OLE text, the prefix with the full name for
  // files, or the prefix with the bare entry name. It does nothing without a host or a context,
  // which lets OnCreate pass null.
  void SetTitle(const wchar_t* name) {
    if (!host_ || !context_) return;
    const std::wstring prefix = pgvFormatString(4069);
    std::wstring title;
    if (context_->flags & GVF_IN_OLE) {
      title = pgvFormatString(3968, context_->displayName);
    } else if (context_->fileMode == 1 || (context_->flags & GVF_NOT_ENTRY)) {
      title = prefix + L" - " + (name && name[0] ? name : context_->displayName);
    } else {
      std::wstring shown;
      wchar_t* library = nullptr;
      wchar_t* entry = nullptr;
      // "c:\app\main.kxl(D_Emp)" is shown as "d_emp". The library part is split off too but is
      // needed only to be freed. A name that cannot be split falls back to entryName, then to
      // objectName.
      if (name && name[0] && pgvSplitEntryName(context_->pool, context_->subPool, name, &library, &entry, nullptr)) {
        shown = WithoutExtension(entry);
        KcPoolFree(context_->pool, library);
        KcPoolFree(context_->pool, entry);
      } else if (context_->entryName && context_->entryName[0]) {
        shown = std::wstring(context_->entryName).substr(0, 256);
      } else if (context_->objectName) {
        shown = std::wstring(context_->objectName).substr(0, 100);
      }
      for (wchar_t& c : shown) c = static_cast<wchar_t>(towlower(c));
      title = prefix + L" - " + shown;
    }
    IKcString* text = nullptr;
    KcStringCreate(title.c_str(), &text);
    // If the string could not be made, the title stays as it was.
    if (text) {
      host_->SetTitle(text);
      text->Release();
    }
  }

  CKXWS_GridvalePainter* painter_ = nullptr;
  SyIdeContext* ide_ = nullptr;
  HWND frame_ = nullptr;
  GvPainterContext* context_ = nullptr;
  IKX_DragDrop* dragDrop_ = nullptr;
  bool closing_ = false;
  // Index 0 belongs to command 13, index 1 to command 14; -1 means the next command aligns without
  // a gap.
  int16_t rulerCounters_[2] = {-1, -1};
  // True from a click the insert tool took until the hit or lasso notification that follows it.
  bool toolClick_ = false;
  // Set when a band is selected and given up in BandResized; resizedHeight_ has a meaning only
  // while this is not null.
  KXDrawBand* resizedBand_ = nullptr;
  int32_t resizedHeight_ = 0;
  // Filled when a move is proposed and allowed, emptied when it ends.
  std::vector<GvControlPlace> movedFrom_;
  // The bit in the context's flags that command 3001 switches, not a command id.
  static constexpr uint32_t kOption3001 = 0x1000000;
};

}  // namespace

}  // namespace gvd

extern "C" HRESULT __stdcall KXWS_CreateGridvaleLayoutView(IKcServiceSite* site, IVS_View* host, HWND parent,
                                                           IVS_ViewWindow** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  // The nothrow form turns a lack of memory into an error code, as an exception must not cross
  // this C interface.
  auto* view = new (std::nothrow) gvd::CKXWS_GridvaleLayoutView(site, host);
  if (!view) return E_OUTOFMEMORY;
  view->Create(parent);
  const HRESULT result = view->QueryInterface(IID_IVS_ViewWindow, reinterpret_cast<void**>(out));
  // Gives up the creator's own reference. After a successful query the caller's reference keeps
  // the view; after a failed one nothing here holds it any longer.
  view->Release();
  return result;
}
