// The property types of the report painter: CMT_GV_TYPE lists an object's properties as
// CMT_GV_VARIABLE objects and reads and writes their values by numeric id; its kinds
// (CMT_GV_TYPE_gob < CMT_GV_TYPE_positionGob < the kind) supply the per-kind slots 30-37.
#pragma once

#include <windows.h>

#include <stdint.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kxcommon/kc_propset.h"
#include "kxcommon/kc_site.h"
#include "kxcommon/kc_string.h"
#include "kxdevcore/kxdevcore_props.h"
#include "kxdevcore/kxdevcore_undo.h"
#include "kxmetamodel.h"
#include "layout/control_record.h"
#include "layout/editable_session.h"
#include "layout/painter_context.h"

// IGV_AttributeChange: layout/editable_session.h.

class CMT_GV_VARIABLE;
class GvVariableBlock;
struct GvNameOrder;

// Bit 0 of a variable's flags: the value is a position or size in the painter's units.
#define GV_VARIABLE_UNIT_SCALED 0x1

class CMT_GV_TYPE : public IMT_TypeQuery {
 public:
  // Painter mode (a painter context) or control-window mode (services and a window).
  CMT_GV_TYPE(GvPainterContext* context, GvControlRecord* record, KXDrawGob* gob);
  CMT_GV_TYPE(IKcServiceSite* services, HWND control);
  CMT_GV_TYPE(const CMT_GV_TYPE&) = delete;
  CMT_GV_TYPE& operator=(const CMT_GV_TYPE&) = delete;

  // The live-type count (types constructed and still alive).
  static int LiveTypes();

  // IUnknown
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;
  // IMT_TypeQuery
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP GetQualifiedName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetAncestorType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeclaringType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP FindNestedType(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetNestedTypes(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetOrderedNestedTypes(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindImplementedInterface(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetImplementedInterfaces(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindVariable(IKcString* name, REFIID iid, void** variable) override;
  // The variable named `length` characters of `text` regardless of letter case (the first
  // registered of equal names), not referenced; null when there is none.
  CMT_GV_VARIABLE* FindVariableText(const wchar_t* text, int length);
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
  STDMETHODIMP_(void) Destroy(uint32_t flags) override;

  // Registration (the kinds' constructors).
  HRESULT AddProperty(const wchar_t* name, int32_t id, UINT descriptor);
  HRESULT AddPropertyEx(const wchar_t* name, int32_t id, UINT descriptor, uint32_t flags);
  HRESULT AddPropertyText(const wchar_t* name, int32_t id, const wchar_t* descriptor);
  HRESULT AddPropertyTextEx(const wchar_t* name, int32_t id, const wchar_t* descriptor, uint32_t flags);
  // The same with the name's shared string (from pgvPropertyName or pgvPropertyNameList).
  HRESULT AddNamedPropertyText(IKcString* name, int32_t id, const wchar_t* descriptor);
  HRESULT AppendVariable(CMT_GV_VARIABLE* variable);
  // Between these the variables registered are appended under one lock of the undo manager
  // (each is appended with it locked; a kind registering hundreds locks it once). They
  // nest; the last end unlocks it.
  void BeginRegistration();
  void EndRegistration();
  HRESULT SetTypeName(IKcString* name);
  static HRESULT LoadResourceText(UINT id, IKcString** text);
  // Sends the item's value to the report as "NAME.ITEM='VALUE'" (escaped, never cut).
  HRESULT ApplyItemValue(IKX_Property* item);
  // Forgets the control record and canvas object (about to be freed): later reads and
  // writes of the kind's properties find no object.
  void ForgetRecord() {
    record_ = nullptr;
    gob_ = nullptr;
  }

  // An empty string object the type's variables share, not referenced; null when none
  // can be made.
  IKcString* EmptyText();

  // The type name as text ("Untitled" without one).
  const wchar_t* TypeNameText() const;
  GvPainterContext* context() const { return context_; }
  GvControlRecord* record() const { return record_; }
  KXDrawGob* gob() const { return gob_; }
  IKcServiceSite* services() const { return services_; }
  HWND controlWindow() const { return controlWindow_; }
  const std::vector<CMT_GV_VARIABLE*>& variables() const { return variables_; }

 protected:
  virtual ~CMT_GV_TYPE();
  IKcString* helpTopic_ = nullptr;
  int32_t systemTypeId_ = 0;

 private:
  HRESULT Register(const wchar_t* name, int32_t id, IKcString* descriptor, uint32_t flags);
  HRESULT RegisterNamed(IKcString* name, int32_t id, IKcString* descriptor, uint32_t flags);

  LONG references_ = 0;
  IKcString* typeName_ = nullptr;
  std::vector<CMT_GV_VARIABLE*> variables_;
  // The lookup order of the variables' names (shared by types with the same names), made
  // at the first lookup and again once variables were added since.
  std::shared_ptr<const GvNameOrder> nameOrder_;
  // The undo manager locked for the registration going on (referenced), and its depth.
  IKX_UndoManager* registrationUndo_ = nullptr;
  int registering_ = 0;
  // The block the next variables are made in (referenced), or null.
  GvVariableBlock* block_ = nullptr;
  IKcString* emptyText_ = nullptr;
  // The descriptor text registered last: kinds register families of properties with one
  // descriptor in a row, which share its string object.
  IKcString* lastDescriptor_ = nullptr;
  GvPainterContext* context_ = nullptr;
  GvControlRecord* record_ = nullptr;
  KXDrawGob* gob_ = nullptr;
  IKcServiceSite* services_ = nullptr;
  HWND controlWindow_ = nullptr;
  // The second and third interface tables.
  struct PropertySetTable : IKX_PropertySet {
    CMT_GV_TYPE* owner;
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
  struct HolderTable : IGV_RecordHolder {
    CMT_GV_TYPE* owner;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
    STDMETHODIMP ForgetRecord() override {
      owner->ForgetRecord();
      return S_OK;
    }
  } holder_;
  struct HookTable : IGV_GV_GraphGV {
    CMT_GV_TYPE* owner;
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->Release(); }
    STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
    STDMETHODIMP OnPropertyEdit(IKX_Property* item) override;
    STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                   int32_t multiple) override;
  } hook_;
};

// An IEnumUnknown over another that converts every fetched element to one interface.
HRESULT pgvCreateQIEnum(REFIID iid, IEnumUnknown* inner, IEnumUnknown** out);

// Sends a report modify text to the painter window (message 3202 with its record, a
// GvModifyRecord); the error word the receivers set, 0 when it was taken.
int32_t pgvSendModifyText(GvPainterContext* context, const wchar_t* text, int32_t rebuild);
// Appends `text` with "~" before every "~", "'" and '"'.
void pgvAppendEscaped(std::wstring& out, const wchar_t* text);
