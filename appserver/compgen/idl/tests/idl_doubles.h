// Small stand-ins of the run-time's type and variable definitions for the cases a compiled
// class cannot give: names the language does not spell (a leading U+0001, result-set
// names, unknown simple types, over-long names), odd categories and failing queries.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "kxruntime/rt_generator.h"
#include "kxruntime/rt_reflection.h"

namespace idl_tests {

// Reference counting for doubles that live on the test's stack. The count starts at 1 for the test
// itself and Release never deletes, so a count back at 1 after a call shows that the code under
// test released every reference it took.
template <typename I>
class Counted : public I {
 public:
  // No other interface is offered; the out value is nulled so that the caller has nothing to
  // release.
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return KX_GEN_FAIL;
  }
  ULONG __stdcall AddRef() override { return ++refs_; }
  ULONG __stdcall Release() override { return --refs_; }  // the test owns the doubles
  ULONG refs() const { return refs_; }

 private:
  ULONG refs_ = 1;
};

inline HRESULT NewString(const std::wstring& text, KXIString** out) { return CreateKXIString(text.c_str(), out); }

// One double stands for every kind of type: the tests use category 0 for simple types, 1 for
// enumerations and 2 for classes, and other numbers for odd cases. `ancestor` and the enclosing
// type are borrowed pointers, so those doubles must outlive this one.
class TypeDouble final : public Counted<KXIClassDef> {
 public:
  TypeDouble(std::wstring name, int category, int system = 0, TypeDouble* enclosing = nullptr)
      : name_(std::move(name)), category_(category), system_(system), enclosing_(enclosing) {}
  HRESULT failure = S_OK;          // answered by GetCategory and GetName when set
  TypeDouble* ancestor = nullptr;  // what GetAncestor hands out
  HRESULT ancestorFailure = S_OK;  // answered by GetAncestor when set
  int ancestorQueries = 0;         // GetAncestor calls

  // On failure the out value is left untouched, so a caller that must answer null has to null its
  // own result. The tests rely on this by starting from a non-null pointer.
  HRESULT __stdcall GetName(KXIString** name) override {
    if (failure != S_OK) return failure;
    return NewString(name_, name);
  }
  // The name as given, with any leading mark, read without the `failure` status getting in the
  // way.
  const std::wstring& name() const { return name_; }
  HRESULT __stdcall GetLibrary(KXIString** library) override { return NewString(L"", library); }
  HRESULT __stdcall GetTypeId(uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetCategory(int* category) override {
    if (failure != S_OK) return failure;
    *category = category_;
    return S_OK;
  }
  // The comma expression stores the answer first and then returns S_OK; the other one-line getters
  // work the same way.
  HRESULT __stdcall GetIsStructure(int* s) override { return *s = 0, S_OK; }
  HRESULT __stdcall GetIsSystemType(int* s) override { return *s = system_, S_OK; }
  HRESULT __stdcall GetIsVisualType(int* v) override { return *v = 0, S_OK; }
  HRESULT __stdcall GetIsAutoInstantiate(int* a) override { return *a = 0, S_OK; }
  HRESULT __stdcall GetAncestor(KXIClassDef** a) override {
    // Counted before the failure test, so a failed query counts too. Tests compare this number
    // before and after a call to see whether the ancestry was asked for again.
    ++ancestorQueries;
    *a = nullptr;
    if (ancestorFailure != S_OK) return ancestorFailure;
    // The assignment is the condition: a type without an ancestor answers null with S_OK, while a
    // found ancestor carries a reference that the caller must release.
    if ((*a = ancestor)) ancestor->AddRef();
    return S_OK;
  }
  // Null with S_OK means the type is not nested, which ends a walk outwards through the enclosing
  // types. Otherwise the caller owns one reference.
  HRESULT __stdcall GetEnclosingType(KXITypeDef** e) override {
    *e = enclosing_;
    if (enclosing_) enclosing_->AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetEnumValueCount(uint32_t* c) override { return *c = 0, S_OK; }
  HRESULT __stdcall GetEnumValue(uint32_t, KXIString**, int32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetIsGlobal(int* g) override { return *g = 1, S_OK; }
  HRESULT __stdcall Reserved16() override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetVariableList(KXIVariableDefList** l) override { return CreateKXIVariableDefList(l); }
  HRESULT __stdcall GetVariableCount(uint32_t* c) override { return *c = 0, S_OK; }
  HRESULT __stdcall GetScriptList(KXIScriptDefList** l) override { return CreateKXIScriptDefList(l); }
  HRESULT __stdcall GetScriptCount(uint32_t* c) override { return *c = 0, S_OK; }
  // Identity decides, not the name: two doubles with the same name are different types.
  HRESULT __stdcall IsSameType(KXITypeDef* o, int* s) override { return *s = o == this, S_OK; }
  HRESULT __stdcall IsDescendantOf(KXITypeDef*, int* d) override { return *d = 0, S_OK; }

 private:
  std::wstring name_;
  int category_;
  int system_;
  TypeDouble* enclosing_;
};

// Holds one (lower, upper) pair per dimension. The interface counts dimensions from 1 and the
// vector from 0, so with {{1, 3}, {0, 4}} the upper bound of dimension 2 is read from pairs_[1]
// and is 4.
class ArrayDouble final : public Counted<KXIArrayInfo> {
 public:
  explicit ArrayDouble(std::vector<std::pair<int32_t, int32_t>> pairs) : pairs_(std::move(pairs)) {}
  HRESULT __stdcall GetArrayKind(int* k) override { return *k = KXI_ARRAY_BOUNDED, S_OK; }
  HRESULT __stdcall GetLowerBound(uint32_t d, int32_t* l) override {
    // Dimension 0 needs its own test because d - 1 would wrap around for an unsigned value.
    if (d == 0 || d > pairs_.size()) return KX_GEN_FAIL;
    return *l = pairs_[d - 1].first, S_OK;
  }
  HRESULT __stdcall GetUpperBound(uint32_t d, int32_t* u) override {
    if (d == 0 || d > pairs_.size()) return KX_GEN_FAIL;
    return *u = pairs_[d - 1].second, S_OK;
  }
  HRESULT __stdcall GetDimensionCount(uint32_t* c) override { return *c = static_cast<uint32_t>(pairs_.size()), S_OK; }

 private:
  std::vector<std::pair<int32_t, int32_t>> pairs_;
};

// The array kind and the bounds are set independently, so a variable can claim to be a bounded
// array and still fail GetArrayInfo. The type and the bounds are borrowed and must outlive the
// variable.
class VariableDouble final : public Counted<KXIVariableDef> {
 public:
  VariableDouble(TypeDouble* type, int arrayKind = KXI_ARRAY_NONE, ArrayDouble* bounds = nullptr)
      : type_(type), kind_(arrayKind), bounds_(bounds) {}
  HRESULT __stdcall GetName(KXIString** n) override { return NewString(L"v", n); }
  // The type is used without a null test, so a variable must be built with one.
  HRESULT __stdcall GetTypeInfo(KXITypeDef** t) override {
    *t = type_;
    type_->AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetArrayKind(int* k) override { return *k = kind_, S_OK; }
  HRESULT __stdcall GetArrayInfo(KXIArrayInfo** i) override {
    *i = bounds_;
    if (!bounds_) return KX_GEN_FAIL;
    bounds_->AddRef();
    return S_OK;
  }
  HRESULT __stdcall GetPassingMode(int* m) override { return *m = 0, S_OK; }
  HRESULT __stdcall GetIsArgument(int* a) override { return *a = 0, S_OK; }
  HRESULT __stdcall GetReadAccess(int* a) override { return *a = KXI_ACCESS_PUBLIC, S_OK; }
  HRESULT __stdcall GetWriteAccess(int* a) override { return *a = KXI_ACCESS_PUBLIC, S_OK; }
  HRESULT __stdcall GetIsConstant(int* c) override { return *c = 0, S_OK; }
  HRESULT __stdcall GetDeclaringClass(KXIClassDef** o) override { return *o = nullptr, KX_GEN_FAIL; }

 private:
  TypeDouble* type_;
  int kind_;
  ArrayDouble* bounds_;
};

// The text of a string, released; "<null>" for none.
inline std::wstring Take(KXIString* s) {
  // A missing string gets a text of its own, which keeps it apart from an empty one in the
  // comparisons.
  if (!s) return L"<null>";
  const wchar_t* text = nullptr;
  s->GetText(&text);
  // Copied before Release, since the text belongs to the string object and may go with it.
  std::wstring copy = text ? text : L"";
  s->Release();
  return copy;
}

}  // namespace idl_tests
