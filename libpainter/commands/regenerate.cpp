// Regenerate (1620): every selected library entry is compiled again from its stored source
// and its compiled entry written anew; a report entry through the compiler's regenerate of
// reports. After an object, the objects of the library list that inherit from it are
// regenerated too, every one after its ancestor; an object whose ancestry leads back to
// itself is not compiled (a warning). Failures are collected as compiler errors 765-767
// (with "BatchCompileMessages" outside the workspace mode), shown in the IDE's build output
// (workspace mode), or asked about one by one ("Continue?").
#include <windows.h>

#include <cwchar>
#include <cwctype>
#include <map>
#include <string>

#include "browser/item_url.h"
#include "browser/provider_item.h"
#include "entry_utilities.h"
#include "gitsvn/front_end.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_session.h"
#include "systemtree/library_utilities.h"
#include "view/command_table.h"
#include "view/library_view.h"

namespace {

constexpr uint32_t kWarningsIssued = 0x1000;

int ErrorCount(cm_context* compiler) {
  KCLIST list = compiler ? cm_get_error_list(compiler) : nullptr;
  return list ? KcListCount(list) : 0;
}

uint32_t CompilerFlags(cm_context* compiler) { return compiler ? cm_set_context_flags(compiler, 0, 0) : 0; }

// The output pane of the workspace mode: a run begun (and ended) by the command unless the
// pane is in use already.
class OutputPane {
 public:
  explicit OutputPane(SyIdeContext* context) {
    ISyOutput* output = nullptr;
    if (!context || !context->services ||
        FAILED(context->services->QueryService(IID_ISyOutput, reinterpret_cast<void**>(&output))) || !output)
      return;
    const std::wstring name = PL_LoadText(30770, 33);
    if (FAILED(output->GetTab(name.c_str(), 0, &m_tab))) m_tab = nullptr;
    output->Release();
    if (!m_tab) return;
    int32_t inUse = 1;
    if (FAILED(m_tab->InUse(&inUse))) inUse = 1;
    m_began = inUse == 0;
    if (m_began) m_tab->BeginSection(PL_LoadText(30634, 81).c_str(), L"");
  }
  ~OutputPane() {
    if (!m_tab) return;
    if (m_began) m_tab->EndRun();
    m_tab->Release();
  }
  OutputPane(const OutputPane&) = delete;
  OutputPane& operator=(const OutputPane&) = delete;
  void Line(const std::wstring& text) {
    if (!m_tab) return;
    IKcString* line = nullptr;
    if (SUCCEEDED(KcStringCreate(text.c_str(), &line)) && line) {
      m_tab->AppendLine(line);
      line->Release();
    }
  }

 private:
  ISyOutputTab* m_tab = nullptr;
  bool m_began = false;
};

struct Run {
  CPL_View& view;
  PL_PainterContext* record;
  SyIdeContext* context;
  cm_context* compiler;
  HWND owner;
  bool workspaceMode;
  bool collect;
  bool failed = false;
  bool warned = false;
  bool stop = false;
  IKcString* buildOutput = nullptr;
  OutputPane* pane = nullptr;
  // The objects regenerated in this run ("library|entry", lower-cased) with the number of
  // their turn: a descendant is regenerated again only when an ancestor's turn follows its own.
  std::map<std::wstring, unsigned> done;
  unsigned turns = 0;

  void Collect() {
    IKcString* result = SyCollectBuildResult(context);
    if (buildOutput) buildOutput->Release();
    buildOutput = result;
  }
  void Error(int id, const wchar_t* library, const wchar_t* entry) {
    if (compiler) _cm_compiler_error(compiler, id, library, entry);
  }
  void Ask(UINT message) {
    if (PL_MessageBox(owner, message, MB_YESNO | MB_ICONQUESTION) == IDNO) stop = true;
  }
};

// The item's "URL" bag with a reference, or null.
IKX_PropertySet* ItemURL(IUnknown* item) {
  IKX_PropertySet* set = nullptr;
  if (!item || FAILED(item->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&set))) || !set)
    return nullptr;
  IKcString* name = nullptr;
  IKcString* value = nullptr;
  IKX_PropertySet* url = nullptr;
  if (SUCCEEDED(KcStringCreate(L"URL", &name)) && SUCCEEDED(set->GetPropertyAsString(name, &value)) && value &&
      FAILED(reinterpret_cast<IUnknown*>(value)->QueryInterface(IID_IKX_PropertySet, reinterpret_cast<void**>(&url))))
    url = nullptr;
  if (value) value->Release();
  if (name) name->Release();
  set->Release();
  return url;
}

std::wstring RunKey(const wchar_t* library, const std::wstring& entry) {
  std::wstring key = std::wstring(library) + L"|" + entry;
  for (wchar_t& c : key) c = static_cast<wchar_t>(towlower(c));
  return key;
}

// A menu with items whose ancestor items its ancestor menu lost: asked (30728, the entry's
// name before its first "."), OK takes the items out of its source before it is compiled.
// False when the developer cancelled.
bool RepairMenu(Run& run, const wchar_t* library, const std::wstring& entry) {
  std::wstring text = PL_LoadText(30728, 513);
  const size_t at = text.find(L"%s");
  if (at != std::wstring::npos) text.replace(at, 2, entry.substr(0, entry.find(L'.')));
  if (SyMessageBoxText(run.context, run.context->mainWindow ? run.context->mainWindow : run.owner, L"Warning",
                       text.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
    return false;
  // A repair that fails leaves the source as it was: its compile reports the items.
  RtRepairMenuInheritance(run.context->session, library, entry.c_str());
  return true;
}

// One entry (its item, or null for an object regenerated as the descendant of another):
// the outcome (1 success or nothing to do). `compiled` is set when the object was compiled
// and its compiled entry written.
int RegenerateEntry(Run& run, IUnknown* item, const wchar_t* library, const std::wstring& entry, bool& compiled) {
  const size_t dot = entry.rfind(L'.');
  const std::wstring extension = dot == std::wstring::npos ? std::wstring() : entry.substr(dot + 1);
  RtSession* session = run.context->session;
  UINT message = 30254;
  int outcome = 0;
  compiled = false;
  run.done[RunKey(library, entry)] = ++run.turns;
  const uint32_t classId = RtFindClassInLibrary(session, library, entry.c_str());
  int inheritance = 0;
  if (_wcsicmp(extension.c_str(), L"gvo") == 0) {
    outcome = PL_DlgRegenGV(run.record->pool, session, library, entry.c_str());
  } else if (_wcsicmp(extension.c_str(), L"jjj") == 0 || _wcsicmp(extension.c_str(), L"pip") == 0 ||
             _wcsicmp(extension.c_str(), L"qry") == 0) {
    return 1;
  } else if ((item && run.view.IsItemOpenInPainter(item)) ||
             (classId != RT_NO_CLASS_ID && RtCheckClassRemovable(session, classId))) {
    // A painter holds the object: it is not replaced under it.
    if (run.collect) {
      run.failed = true;
      run.Error(767, library, entry.c_str());
      return 1;
    }
    if (run.workspaceMode) {
      run.Error(767, library, entry.c_str());
      SyShowBuildErrors(run.context);
      run.Collect();
      if (run.compiler) cm_free_error_list(run.compiler);
      return 1;
    }
    run.Ask(30269);
    return 0;
  } else if (!PL_IsInLibraryList(run.context, library)) {
    if (run.collect) {
      run.failed = true;
      run.Error(766, library, entry.c_str());
      return 1;
    }
    if (run.workspaceMode) return 1;
    run.Ask(30259);
    return 0;
  } else if ((inheritance = RtCheckInheritance(session, library, entry.c_str(), 1)) == RT_INHERITANCE_CIRCULAR ||
             inheritance == RT_INHERITANCE_ANCESTOR_LOST_ITEMS) {
    // An object that would inherit from itself, or a menu whose ancestor menu still holds
    // items its own ancestor lost, is left as it is; the run goes on.
    const std::wstring text = PL_LoadText(inheritance == RT_INHERITANCE_CIRCULAR ? 30733 : 30729, 513);
    SyMessageBoxText(run.context, run.context->mainWindow ? run.context->mainWindow : run.owner, L"Warning",
                     text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return 1;
  } else if (inheritance == RT_INHERITANCE_ITEMS_LOST && !RepairMenu(run, library, entry)) {
    // The developer keeps the menu as it is (to copy it first).
    return 1;
  } else {
    const int before = run.collect ? ErrorCount(run.compiler) : 0;
    // The object compiled from its source, its compiled entry written anew.
    outcome = RtCheckEntry(session, library, entry.c_str()) ? 1 : 0;
    compiled = outcome == 1;
    if (run.collect) {
      if (!outcome) run.failed = true;
      if (CompilerFlags(run.compiler) & kWarningsIssued) run.warned = true;
      if (!outcome && ErrorCount(run.compiler) <= before) run.Error(765, library, entry.c_str());
      return 1;
    }
    if (!outcome) {
      if (ErrorCount(run.compiler) == 0) message = 30263;
      else SyShowBuildErrors(run.context);
    } else if ((CompilerFlags(run.compiler) & kWarningsIssued) && ErrorCount(run.compiler) > 0) {
      SyEndBuildOutput(run.context);
    }
    run.Collect();
    if (run.compiler) cm_free_error_list(run.compiler);
    if (run.workspaceMode) return 1;
  }
  if (outcome != 1) run.Ask(message);
  return outcome;
}

// The objects of the library list that inherit from the object just regenerated, each
// after its ancestor, but for those regenerated after it in the run already: the outcome
// of the last one (1 when none).
int RegenerateDescendants(Run& run, const wchar_t* library, const std::wstring& entry) {
  RtGroupList* list = RtGetDescendants(run.context->session, library, entry.c_str());
  if (!list) return 1;
  const unsigned turn = run.done[RunKey(library, entry)];
  int last = 1;
  for (uint32_t i = 0; i < list->count && !run.stop; ++i) {
    const RtReferenceEntry& object = list->list[i];
    if (!object.library || !object.entry) continue;
    const auto regenerated = run.done.find(RunKey(object.library, object.entry));
    if (regenerated != run.done.end() && regenerated->second > turn) continue;
    std::wstring name = object.entry;
    name = name.substr(0, name.rfind(L'.'));
    PL_ShowEntryStatus(run.context, nullptr, 30091, (std::wstring(object.library) + L"(" + name + L")").c_str());
    if (run.workspaceMode && run.pane) run.pane->Line(PL_LoadText(30635, 81) + name);
    SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    bool compiled = false;
    last = RegenerateEntry(run, nullptr, object.library, object.entry, compiled);
  }
  RtFreeDescendants(run.context->session, list);
  return last;
}

void OnRegenerate(CPL_View& view, UINT) {
  PL_PainterContext* record = view.Context();
  SyIdeContext* context = view.IdeContext();
  if (!record || !context) return;
  IKX_PropertySet* savedURL = nullptr;
  ISyTarget* target = nullptr;
  ISyWorkspace* workspace = nullptr;
  IUB_ProviderItem* first = nullptr;
  if (SUCCEEDED(view.GetWorkspace(&workspace)) && workspace && SUCCEEDED(view.GetFirstSelectedItem(&first)) && first) {
    const std::wstring title = PL_LoadText(30533, 81);
    int cancelled = 0;
    target = view.ResolveItemTarget(first, title.c_str(), nullptr, &cancelled);
    if (!target && !cancelled) {
      const std::wstring label = CPL_View::ItemLabel(first);
      PL_ReportLibraryNotInList(record->painterWindow, label.c_str(), context);
    }
    savedURL = ItemURL(first);
    if (!target) context = nullptr;
  }
  if (first) first->Release();
  if (workspace) workspace->Release();
  if (target) target->Release();
  if (!context) {
    if (savedURL) savedURL->Release();
    return;
  }
  const bool workspaceMode = (context->mode & SY_MODE_WORKSPACE) != 0;
  if (!context->session) {
    if (workspaceMode || (context->mode & SY_MODE_REPORT_PROJECT))
      SyMessageBox(context, record->painterWindow, PL_LoadText(30079, 81).c_str(), MB_ICONEXCLAMATION,
                   SourceControlNS::ThisModule(), workspaceMode ? 30518 : 30708);
    if (savedURL) savedURL->Release();
    return;
  }
  if (workspaceMode) SyBeginMigration(context, 1);
  OutputPane pane(workspaceMode ? context : nullptr);
  HCURSOR cursor = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
  const int mode = RtSetSessionMode(context->session, RT_MODE_COMPILE);
  auto* compiler = static_cast<cm_context*>(context->compiler);
  // The run starts with no error listed and no warning issued.
  if (compiler) {
    cm_free_error_list(compiler);
    cm_set_context_flags(compiler, kWarningsIssued, 0);
  }
  Run run{view,
          record,
          context,
          compiler,
          record->painterWindow ? record->painterWindow : view.Window(),
          workspaceMode,
          record->batchCompileMessages != 0 && !workspaceMode};
  run.pane = &pane;
  int handled = 0, last = 1;
  // The selected items seen since the session's classes were last refreshed.
  int counted = 0;
  IKcEnumUnknown* items = view.GetSelection();
  if (items) {
    items->Reset();
    IUnknown* item = nullptr;
    while (!run.stop && items->Next(1, &item, nullptr) == S_OK && item) {
      if (CUB_IsLibraryEntryItem(item)) {
        PL_EntryRecord* entry = PL_NewEntryRecord(record->pool);
        if (entry && view.RefreshEntryChain(item, entry) && entry->name) {
          PL_ShowEntryStatus(context, entry, 30091, nullptr);
          std::wstring name(entry->name, wcsnlen(entry->name, 259));
          const size_t dot = name.rfind(L'.');
          if (dot != std::wstring::npos && name.size() > dot + 4) name.resize(dot + 4);
          if (workspaceMode) pane.Line(PL_LoadText(30635, 81) + name.substr(0, name.rfind(L'.')));
          const wchar_t* library = entry->type == PL_ENTRY_OWN_LIBRARY || !entry->parent || !entry->parent->path
                                       ? entry->path
                                       : entry->parent->path;
          SetCursor(LoadCursorW(nullptr, IDC_WAIT));
          if (counted > 25) {
            counted = 0;
            RtRefreshClasses(context->session);
          }
          const wchar_t* in = library ? library : L"";
          if (run.done.count(RunKey(in, name))) {
            // Regenerated already as the descendant of an object selected before it.
            last = 1;
          } else {
            bool compiled = false;
            last = RegenerateEntry(run, item, in, name, compiled);
            if (compiled && !run.stop) last = RegenerateDescendants(run, in, name);
          }
          ++handled;
        }
        if (entry) PL_FreeEntryRecords(record->pool, entry);
      }
      item->Release();
      item = nullptr;
      ++counted;
    }
    items->Release();
  }
  if (run.collect && (run.failed || run.warned)) {
    SyStatusText(context, nullptr, 150, 0);
    if (run.failed) SyShowBuildErrors(context);
    else SyEndBuildOutput(context);
    if (compiler) cm_free_error_list(compiler);
  }
  if (mode >= 0) RtSetSessionMode(context->session, mode);
  RtRefreshClasses(context->session);
  SetCursor(cursor);
  SyStatusText(context, nullptr, 150, 0);
  if (record->painterWindow) SyRefreshCommandUI(context, record->painterWindow);
  view.MakeOwningTargetCurrent(nullptr);
  if (handled > 0 && last == 1) view.Publish(nullptr, PL_NOTIFY_REFRESH, reinterpret_cast<void*>(3));
  if (savedURL) {
    if (!UB_UrlToText(savedURL).empty() && view.Browser()) view.Browser()->SelectItem(savedURL, 0);
    savedURL->Release();
  }
  if (run.buildOutput) {
    pane.Line(UB_Text(run.buildOutput));
    run.buildOutput->Release();
  }
}

constexpr PL_ViewCommand kCommands[] = {
    {1620, 1620, OnRegenerate},
};
const PL_ViewCommandTable kTable(kCommands, sizeof kCommands / sizeof kCommands[0]);

}  // namespace
