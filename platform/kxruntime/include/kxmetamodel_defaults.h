// A type, a variable (kxmetamodel.h) and a property set whose every slot answers
// E_NOTIMPL, for a model to derive from and override what it answers: the run-time's
// meta model and the report engine's building blocks share them. Header only.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "kxmetamodel.h"

namespace kxmeta {

// IMT_TypeQuery with every slot E_NOTIMPL; slot 38 deletes nothing (lifetimes are the
// model's own).
class TypeDefaults : public IMT_TypeQuery {
 public:
  STDMETHODIMP GetName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetQualifiedName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetAncestorType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeclaringType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP FindNestedType(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetNestedTypes(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetOrderedNestedTypes(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindImplementedInterface(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetImplementedInterfaces(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP FindVariable(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP FindClassVariable(IKcString*, REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetVariables(REFIID, IEnumUnknown**) override { return E_NOTIMPL; }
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
  STDMETHODIMP GetSystemTypeID(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExtraTypeInfo(void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyValue(int32_t, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyValue(int32_t, IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyExpression(int32_t, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyExpression(int32_t, IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP AttachPropertyList(IKX_PropertyList*, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList*, IKX_Property*, intptr_t, intptr_t, int32_t) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }
  STDMETHODIMP_(void) Destroy(uint32_t) override {}
};

// IMT_VariableQuery with every slot E_NOTIMPL.
class VariableDefaults : public IMT_VariableQuery {
 public:
  STDMETHODIMP GetName(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetVariableScope(int32_t*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetInitialValueAsString(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetInitialValueAsInt(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetInitialValueAsBool(int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP GetExpression(IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeclaringType(REFIID, void**) override { return E_NOTIMPL; }
  STDMETHODIMP GetDeclaringMethod(REFIID, void**) override { return E_NOTIMPL; }
  // 12, after the variable table: destroys the object (its own Release calls it).
  virtual STDMETHODIMP_(void) Destroy(uint32_t) {}
};

// IKX_PropertySet with every operation E_NOTIMPL.
class PropertySetDefaults : public IKX_PropertySet {
 public:
  STDMETHODIMP GetPropertyAsString(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyAsString(IKcString*, IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP DeleteProperty(IKcString*) override { return E_NOTIMPL; }
  STDMETHODIMP Enumerate(IEnumUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyAsLong(IKcString*, int32_t*) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyAsLong(IKcString*, int32_t) override { return E_NOTIMPL; }
  STDMETHODIMP GetPropertyEditFormat(IKcString*, IKcString**) override { return E_NOTIMPL; }
  STDMETHODIMP SetPropertyEditFormat(IKcString*, IKcString*) override { return E_NOTIMPL; }
};

}  // namespace kxmeta
