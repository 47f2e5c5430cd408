// The graph-only report type: the merged variable list of the graph control and the report,
// the forwarding hooks and the factory.
#include "propertymodel/report/report_graph_only.h"

#include <cwchar>
#include <iterator>
#include <new>

#include "canvas/kxdraw.h"
#include "kxcommon/kc_object_enum.h"
#include "layout/control_record.h"
#include "propertymodel/report/report_gv_type.h"
#include "propertymodel/gob_types.h"

// The variables taken from the graph's type. Merge looks each one up by name, and a name that the
// type does not know is left out.
const wchar_t* const CMT_GV_GRAPHONLY_TYPE::kGraphNames[14] = {
    L"Title",  L"backcolor",      L"Name",        L"Depth",    L"Elevation",  L"GraphType", L"Render3D",
    L"Legend", L"OverlapPercent", L"Perspective", L"Rotation", L"Shadecolor", L"Spacing",   L"PlotNullData"};

// The variables taken from the report's type; one that is not named here does not appear, such as
// Export.XML.HeadGroups. Items of several export formats stand side by side, because the report
// registers only those of its current format and Merge skips the rest.
const wchar_t* const CMT_GV_GRAPHONLY_TYPE::kReportNames[33] = {L"redoUnits",
                                                                L"Timer_interval",
                                                                L"Pointer",
                                                                L"Print.DocumentName",
                                                                L"Print.PrinterName",
                                                                L"Print.Margin.Left",
                                                                L"Print.Margin.Right",
                                                                L"Print.Margin.Top",
                                                                L"Print.Margin.Bottom",
                                                                L"Print.Orientation",
                                                                L"Print.Paper.Size",
                                                                L"Print.Paper.Source",
                                                                L"Print.Columns",
                                                                L"Print.Columns.Width",
                                                                L"Print.Default.Printer",
                                                                L"Print.Prompt",
                                                                L"Print.Preview.Buttons",
                                                                L"Print.Buttons",
                                                                L"Print.Preview.Outline",
                                                                L"Export",
                                                                L"Export.XML.UseTemplate",
                                                                L"Export.XML.IncludeWhitespace",
                                                                L"Export.XML.MetaDataType",
                                                                L"Export.XML.SaveMetaData",
                                                                L"Export.PDF.Method",
                                                                L"Export.PDF.Distill.CustomPostScript",
                                                                L"Export.PDF.NativePDF.PDFStandard",
                                                                L"Export.PDF.NativePDF.UsePrintSpec",
                                                                L"Export.PDF.NativePDF.CustomSize",
                                                                L"Export.PDF.NativePDF.CustomOrientation",
                                                                L"Import",
                                                                L"Import.XML.UseTemplate",
                                                                L"Import.XML.TraceFile"};

CMT_GV_GRAPHONLY_TYPE::CMT_GV_GRAPHONLY_TYPE(IMT_TypeQuery* report, IMT_TypeQuery* graph)
    : report_(report), graph_(graph) {
  // The property set and the hook are members with their own interfaces; they reach the two types
  // and the help topic through this pointer.
  propertySet_.owner = this;
  hook_.owner = this;
  // Own references, so that the factory can release its pointers once the object exists. Either
  // type may be null.
  if (report_) report_->AddRef();
  if (graph_) graph_->AddRef();
  // The result is not checked: the users of the help topic test it for null.
  KcStringCreate(L"Gridvale_gv", &helpTopic_);
}

CMT_GV_GRAPHONLY_TYPE::~CMT_GV_GRAPHONLY_TYPE() {
  // The variables go before the types they were taken from.
  for (IMT_VariableQuery* variable : variables_) variable->Release();
  if (helpTopic_) helpTopic_->Release();
  if (report_) report_->Release();
  if (graph_) graph_->Release();
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::QueryInterface(REFIID iid, void** object) {
  if (!object) return E_POINTER;
  // IUnknown and the type interface share one pointer, so that asking for IUnknown gives the same
  // identity each time, as COM requires.
  if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMT_TypeQuery)) *object = static_cast<IMT_TypeQuery*>(this);
  else if (IsEqualIID(iid, IID_IKX_PropertySet)) *object = static_cast<IKX_PropertySet*>(&propertySet_);
  else if (IsEqualIID(iid, IID_IGV_GV_GraphGV)) *object = static_cast<IGV_GV_GraphGV*>(&hook_);
  else {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The reference is counted on the whole object, also when the pointer handed out is that of a
  // member.
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CMT_GV_GRAPHONLY_TYPE::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

STDMETHODIMP_(ULONG) CMT_GV_GRAPHONLY_TYPE::Release() {
  // The count is kept in a local, because the object may be gone when it is returned.
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) Destroy(1);
  return static_cast<ULONG>(left);
}

STDMETHODIMP_(void) CMT_GV_GRAPHONLY_TYPE::Destroy(uint32_t flags) {
  // Bit 0 set frees the memory as well; without it only the destructor runs and the memory stays
  // with the caller.
  if (flags & 1) delete this;
  else this->~CMT_GV_GRAPHONLY_TYPE();
}

// Runs at the first request for variables rather than in the constructor, and keeps its result for
// the object's life.
void CMT_GV_GRAPHONLY_TYPE::Merge() {
  if (merged_) return;
  // Set before the work, so there is only one attempt: a variable missed now is not looked for
  // again later.
  merged_ = true;
  auto take = [this](IMT_TypeQuery* source, const wchar_t* const* names, size_t count) {
    if (!source) return;
    for (size_t n = 0; n < count; ++n) {
      IKcString* name = nullptr;
      if (FAILED(KcStringCreate(names[n], &name)) || !name) continue;
      IMT_VariableQuery* variable = nullptr;
      if (SUCCEEDED(source->FindVariable(name, IID_IMT_VariableQuery, reinterpret_cast<void**>(&variable))) &&
          variable) {
        try {
          // The reference from FindVariable passes to the vector and is released in the
          // destructor.
          variables_.push_back(variable);
        } catch (...) {
          // The vector did not take the variable, so its reference is dropped here. The exception
          // is swallowed, since it must not leave a COM method.
          variable->Release();
        }
      }
      name->Release();
    }
  };
  // Graph before report: this is the order in which GetVariables lists them.
  take(graph_, kGraphNames, std::size(kGraphNames));
  take(report_, kReportNames, std::size(kReportNames));
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::FindVariable(IKcString* name, REFIID iid, void** variable) {
  if (!variable) return E_POINTER;
  *variable = nullptr;
  const wchar_t* wanted = nullptr;
  if (!name || FAILED(name->GetText(&wanted)) || !wanted) return E_FAIL;
  // The list may not have been built yet, as either lookup method can be the first one called.
  Merge();
  for (IMT_VariableQuery* member : variables_) {
    IKcString* own = nullptr;
    const wchar_t* text = nullptr;
    // Compares the name the variable itself reports, ignoring letter case, so "TITLE" finds
    // "Title". A variable whose name cannot be read counts as different.
    const bool equal = SUCCEEDED(member->GetName(&own)) && own && SUCCEEDED(own->GetText(&text)) && text &&
                       _wcsicmp(text, wanted) == 0;
    // Released before the return below, so that a match does not leak the name.
    if (own) own->Release();
    // The caller gets a reference to the interface it asked for, or the error of a variable that
    // lacks it.
    if (equal) return member->QueryInterface(iid, variable);
  }
  return E_FAIL;
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::GetVariables(REFIID iid, IEnumUnknown** variables) {
  if (!variables) return E_POINTER;
  *variables = nullptr;
  Merge();
  std::vector<IUnknown*> items;
  try {
    // Reserving room for every variable here means that push_back below cannot throw while
    // references are held.
    items.reserve(variables_.size());
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  for (IMT_VariableQuery* member : variables_) {
    IUnknown* asked = nullptr;
    // A variable without the requested interface is left out, so the enumeration can be shorter
    // than the merged list.
    if (SUCCEEDED(member->QueryInterface(iid, reinterpret_cast<void**>(&asked))) && asked) items.push_back(asked);
  }
  // The references gathered above move on with the vector; this method does not release them.
  return KcObjectEnum::Hand(std::move(items), variables);
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::GetSystemTypeID(int32_t* id) {
  if (!id) return E_POINTER;
  *id = 104;
  return S_OK;
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) {
  // Both types hear of every change, whichever of them the item came from. Their results are
  // ignored, and a missing type is passed over.
  if (report_) report_->OnPropertyChanged(list, item, flag);
  if (graph_) graph_->OnPropertyChanged(list, item, flag);
  return S_OK;
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::PropertySetTable::GetPropertyAsString(IKcString* key, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  const wchar_t* text = nullptr;
  // Only the key "kx_help", in exactly this letter case, has an answer, and only if the help topic
  // could be created.
  if (!key || FAILED(key->GetText(&text)) || !text || wcscmp(text, L"kx_help") != 0 || !owner->helpTopic_)
    return E_FAIL;
  // The caller gets a reference of its own and has to release it.
  owner->helpTopic_->AddRef();
  *value = owner->helpTopic_;
  return S_OK;
}

namespace {

// Runs `step` on the hook of the report's type, then on the graph's.
template <typename Step>
void EachSource(CMT_GV_GRAPHONLY_TYPE* owner, Step step) {
  // The report comes first here, while Merge puts the graph first.
  for (IMT_TypeQuery* source : {owner->report(), owner->graph()}) {
    if (!source) continue;
    IGV_GV_GraphGV* hook = nullptr;
    // A type that does not offer the hook interface is passed over without an error.
    if (SUCCEEDED(source->QueryInterface(IID_IGV_GV_GraphGV, reinterpret_cast<void**>(&hook))) && hook) {
      step(hook);
      // The hook is borrowed for one step only and fetched again at the next call.
      hook->Release();
    }
  }
}

}  // namespace

// Like the other two hooks, it ignores what the sources return and reports S_OK, so a failure in
// one does not keep the call from the other.
STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::HookTable::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  EachSource(owner, [&](IGV_GV_GraphGV* hook) { hook->AttachPropertyList(list, multiple); });
  return S_OK;
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::HookTable::OnPropertyEdit(IKX_Property* item) {
  EachSource(owner, [&](IGV_GV_GraphGV* hook) { hook->OnPropertyEdit(item); });
  return S_OK;
}

STDMETHODIMP CMT_GV_GRAPHONLY_TYPE::HookTable::OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item,
                                                                 intptr_t first, intptr_t second, int32_t multiple) {
  EachSource(owner, [&](IGV_GV_GraphGV* hook) { hook->OnPropertyCommand(list, item, first, second, multiple); });
  return S_OK;
}

HRESULT pgvCreateGraphOnlyType(GvPainterContext* context, int32_t, const GV_ReportPropertyPages* pages,
                               IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  IMT_TypeQuery* report = nullptr;
  const HRESULT made = pgvCreateReportPropertyType(context, nullptr, pages, &report);
  // Any failure is reported as E_OUTOFMEMORY, whatever the code was. Without the report's type
  // there is no joined type.
  if (FAILED(made) || !report) return E_OUTOFMEMORY;
  IMT_TypeQuery* graph = nullptr;
  // The canvas is needed to read the control's record. Without a canvas or main control the graph
  // stays null, and the joined type offers the report's variables alone.
  auto* gob = context && context->canvas ? static_cast<KXDrawGob*>(context->mainControl) : nullptr;
  if (gob)
    if (auto* record = static_cast<GvControlRecord*>(kxDrawGetUserData(context->canvas, gob)))
      if (FAILED(pgvCreatePropertyType(context, record, gob, &graph))) graph = nullptr;
  auto* joined = new (std::nothrow) CMT_GV_GRAPHONLY_TYPE(report, graph);
  // The joined type holds references of its own by now. If it could not be allocated, these
  // releases give up the factory's hold on both types.
  report->Release();
  if (graph) graph->Release();
  if (!joined) return E_OUTOFMEMORY;
  // This is the reference that the caller receives.
  joined->AddRef();
  *type = joined;
  return S_OK;
}

HRESULT pgvGraphOnlyPropertyChanged(IMT_TypeQuery* type, IKX_PropertyList* list, IKX_Property* item, int32_t flag) {
  if (!type) return E_POINTER;
  return type->OnPropertyChanged(list, item, flag);
}
