// The read-only editor of a procedure, function or trigger: owner, name, definition and
// the web services that call it.
#include <cwchar>
#include <initializer_list>
#include <new>

#include "procedures/procedure_nodes.h"
#include "procedures/procedure_support.h"

namespace kxdb {

using namespace procedures;

namespace {

// Fills a property list with the owner, name and definition of one procedure, function or trigger,
// and the web services that call it. Load passes its entry to FillProperties, which fetches the
// text, clears the old rows and builds new ones; GetTitle then draws on the name row and kind
// label left by that run. The services come from whichever subscriber answers a published notice.
constexpr const wchar_t* kLine = L"DataType=String\tGroup=%s\tStyle=EditText\tLabel=%s:\tReadOnly=true";
constexpr const wchar_t* kText =
    L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tLines=10\tLabel=%s:\tReadOnly=true";
constexpr const wchar_t* kDependents =
    L"DataType=String\tGroup=%s\tStyle=EditText\tMultiLine=true\tReadOnly=true\tLabel=%s:";

}  // namespace

// Releases the name row and empties the list; inside a destructor the call reaches this class's
// own Clear.
CKXDS_ProcEditor::~CKXDS_ProcEditor() { Clear(); }

STDMETHODIMP CKXDS_ProcEditor::GetTitle(IKcString** title) {
  if (title == nullptr) return E_INVALIDARG;
  *title = nullptr;
  if (name_ == nullptr) return E_FAIL;
  std::wstring label = filled_ ? kindLabel_ : L"Proc/Function/Trigger";
  if (label.size() > 199) label.resize(199);
  *title = NewString(EditorTitle(label, connection_, RowText(name_)));
  return *title != nullptr ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CKXDS_ProcEditor::Load(const KX_DBNotice* request) {
  if (request == nullptr) return E_INVALIDARG;
  WaitCursor wait;
  FillProperties(static_cast<KcDbProcedure*>(request->object));
  return S_OK;
}

STDMETHODIMP CKXDS_ProcEditor::Clear() {
  ReleaseRow(name_);
  if (list_ != nullptr) list_->Clear();
  modified_ = 0;
  return S_OK;
}

void CKXDS_ProcEditor::FillProperties(KcDbProcedure* entry) {
  KcDbTransaction* t = Transaction(connection_);
  wchar_t* text = nullptr;
  bool failed = false;
  // The text is fetched before the old rows go. A failure is remembered and reported after the
  // rows are built, with the definition left empty if no text came back.
  if (entry != nullptr && t != nullptr) failed = !KcDbGetProcedureText(t, entry, &text);
  Clear();
  if (list_ != nullptr) list_->SetRedraw(0);
  IKX_Property* owner = AddRow(list_, L"ProcOwner", kLine, 8257);
  if (entry != nullptr && entry->owner != nullptr) SetRowText(owner, entry->owner);
  ReleaseRow(owner);
  // Trigger is tested before function, and a null entry falls to 8272. The same text labels the
  // name row and opens the editor's title.
  const UINT kind = entry != nullptr && entry->trigger ? 8586 : entry != nullptr && entry->function ? 8588 : 8272;
  kindLabel_ = LoadText(kind).substr(0, 50);
  filled_ = true;
  name_ = AddRow(list_, L"ProcName", kLine, kind);
  if (entry != nullptr && entry->name != nullptr) SetRowText(name_, entry->name);
  IKX_Property* definition = AddRow(list_, L"ProcDefinition", kText, 8267);
  if (text != nullptr) {
    SetRowText(definition, text);
    // The text belongs to the caller and is freed once the row has been set. Since only the fetch
    // above sets it, t is not null here.
    KcPoolFree(t->pool, text);
  }
  ReleaseRow(definition);
  if (failed) ReportDbError(context_, connection_, context_ != nullptr ? context_->mainWindow : nullptr);
  // Bit 2 of driver item 348 has to be set: a value of 3 passes, a value of 1 does not.
  if (entry != nullptr && entry->name != nullptr && connection_ != nullptr && Hosted(context_) &&
      (DriverItem(connection_, 348) & 2) != 0) {
    KCLIST services = nullptr;
    // The notice carries the address of services for a subscriber to fill. It stays null if nobody
    // does, and a list received is only read here, not freed.
    KX_DBNotice notice{connection_, 0, 0, &services, nullptr, 0};
    IKX_Subscriber* sender = nullptr;
    Publish(publisher_, sender, KX_DBN_LIST_WEB_SERVICES, &notice);
    std::wstring names;
    if (services != nullptr) {
      for (void* item = KcListFirst(services); item != nullptr; item = KcListNext(services)) {
        const auto* service = static_cast<const KcDbWebService*>(item);
        // The comparison is exact and heeds case. Matching services a and b give two lines, each
        // ended by a line break.
        if (service->procedure != nullptr && wcscmp(service->procedure, entry->name) == 0)
          names += Inline(service->name, 129) + L"\r\n";
      }
    }
    if (!names.empty()) {
      // The cut counts characters, so the last name may be shown in part.
      if (names.size() > 500) names.resize(500);
      IKX_Property* dependents = AddRow(list_, L"DependWebService", kDependents, 8922);
      SetRowText(dependents, names);
      ReleaseRow(dependents);
    }
  }
  if (list_ != nullptr) list_->SetRedraw(1);
}

}  // namespace kxdb

KXDBAPI IKX_DBObjectEditor* __stdcall CreateProcEditor(KX_DBPainterContext* context, IKX_DBConnection* connection,
                                                       IKX_PropertyList* list, IKX_Publisher* publisher, HWND parent) {
  return new (std::nothrow) kxdb::CKXDS_ProcEditor(context, connection, list, publisher, parent);
}
