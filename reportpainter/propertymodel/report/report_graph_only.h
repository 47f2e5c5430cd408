// The graph-only report type: a graph report edited in graph-only mode shows, as its report
// object, one object that joins a selection of the graph control's properties and of the
// report's: CMT_GV_GRAPHONLY_TYPE holds both sources' types and lists their own variables.
#pragma once

#include <windows.h>

#include <vector>

#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_string.h"
#include "kxmetamodel.h"
#include "layout/editable_session.h"
#include "layout/painter_context.h"

class CMT_GV_GRAPHONLY_TYPE final : public IMT_TypeQuery {
 public:
  // Takes a reference to each source (either may be null); the object starts with none.
  CMT_GV_GRAPHONLY_TYPE(IMT_TypeQuery* report, IMT_TypeQuery* graph);
  CMT_GV_GRAPHONLY_TYPE(const CMT_GV_GRAPHONLY_TYPE&) = delete;
  CMT_GV_GRAPHONLY_TYPE& operator=(const CMT_GV_GRAPHONLY_TYPE&) = delete;

  // The graph control's and the report's names merged, in list order.
  static const wchar_t* const kGraphNames[14];
  static const wchar_t* const kReportNames[33];

  IMT_TypeQuery* report() const { return report_; }
  IMT_TypeQuery* graph() const { return graph_; }
  // Whether the merged list was made (by the first FindVariable or GetVariables).
  bool Merged() const { return merged_; }

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP GetName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetQualifiedName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetAncestorType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeclaringType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP FindNestedType(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetNestedTypes(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetOrderedNestedTypes(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindImplementedInterface(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetImplementedInterfaces(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindVariable(IKcString* name, REFIID iid, void** variable) override;
  STDMETHODIMP FindClassVariable(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetVariables(REFIID iid, IEnumUnknown** variables) override;
  STDMETHODIMP GetVariableDefSource(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP FindFunctionsByName(IKcString*, REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindMethodByDisplaySig(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP FindMethodByMangledSig(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP FindEvent(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP FindEventByID(int32_t, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP LookupMatchingMethod(IKcString*, IUnknown*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetMethods(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetNumEnumElements(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetEnumerations(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetNumArrayDims(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetArrayInfo(int32_t, int32_t*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetLibraryName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetSystemTypeID(int32_t* id) override;
  STDMETHODIMP GetExtraTypeInfo(void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyValue(int32_t, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyValue(int32_t, IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyExpression(int32_t, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyExpression(int32_t, IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP AttachPropertyList(IKX_PropertyList*, int32_t) override { return E_NOTIMPL; }
  // A committed row value: to the report's type first, then to the graph's.
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t flag) override;
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }
  STDMETHODIMP_(void) Destroy(uint32_t flags) override;

 private:
  ~CMT_GV_GRAPHONLY_TYPE();
  void Merge();

  LONG references_ = 0;
  IMT_TypeQuery* report_;
  IMT_TypeQuery* graph_;
  IKcString* helpTopic_ = nullptr;
  bool merged_ = false;
  std::vector<IMT_VariableQuery*> variables_;  // referenced

  struct PropertySetTable : IKX_PropertySet {
    CMT_GV_GRAPHONLY_TYPE* owner;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
    STDMETHODIMP GetPropertyAsString(IKcString* key, IKcString** value) override;
    STDMETHODIMP SetPropertyAsString(IKcString*, IKcString*) override { return E_NOTIMPL; }
    STDMETHODIMP DeleteProperty(IKcString*) override { return E_NOTIMPL; }
    STDMETHODIMP Enumerate(IEnumUnknown**) override { return E_NOTIMPL; }
    STDMETHODIMP GetPropertyAsLong(IKcString*, int32_t*) override { return E_NOTIMPL; }
    STDMETHODIMP SetPropertyAsLong(IKcString*, int32_t) override { return E_NOTIMPL; }
    STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
    STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }
  } propertySet_;
  // The list's hooks, each to the report's type first and then to the graph's.
  struct HookTable : IGV_GV_GraphGV {
    CMT_GV_GRAPHONLY_TYPE* owner;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
    STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
    STDMETHODIMP OnPropertyEdit(IKX_Property* item) override;
    STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                   int32_t multiple) override;
  } hook_;
};

// The graph-only object of the painter: the report's type (the report-kind factory) and the
// graph-only control's type (the control-kind factory) joined, with one reference for the
// caller: S_OK, or E_OUTOFMEMORY with a null `type`.
HRESULT pgvCreateGraphOnlyType(GvPainterContext* context, int32_t reserved, const GV_ReportPropertyPages* pages,
                               IMT_TypeQuery** type);

// A committed value of the property list: a graph-only object hands it to both sources
// (the report's first); any other type takes it itself. E_POINTER for a null type.
HRESULT pgvGraphOnlyPropertyChanged(IMT_TypeQuery* type, IKX_PropertyList* list, IKX_Property* item, int32_t flag);
