// The component generator's class parser: exception classes and their variables, this
// generator's declarations, and the diagnostic banners.
#include "idl_class_parser.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "idl_emitter.h"

namespace {

// A reference released when it goes.
template <typename T>
class Ref {
 public:
  Ref() = default;
  // Copying is barred because nothing here adds a reference: two copies would each release the one
  // reference they share.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  // Gives the address for an out parameter. What was held is released first, so one Ref can serve
  // First and then each Next of a walk without keeping stale references.
  T** Out() {
    Reset();
    return &p_;
  }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* operator->() const { return p_; }
  // Hands the reference over to the caller, who has to release it; the destructor then finds null
  // and does nothing.
  T* Take() {
    T* p = p_;
    p_ = nullptr;
    return p;
  }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }

 private:
  T* p_ = nullptr;
};

// The class's name as a copy; false when it cannot be had.
bool NameOf(KXITypeDef* type, std::wstring& out) {
  Ref<KXIString> name;
  const wchar_t* text = nullptr;
  if (!type || FAILED(type->GetName(name.Out())) || !name || FAILED(name->GetText(&text)) || !text) return false;
  // The assignment can throw when memory runs out. That becomes false, so callers have a single
  // failure answer to test.
  try {
    out = text;
    return true;
  } catch (...) {
    return false;
  }
}

// Whether the variable list holds a variable whose name compares equal to `name`.
bool Holds(KXIVariableDefList* list, KXIString* name, bool& failed) {
  // A name that cannot be had or compared sets failed and also returns false, so the caller must
  // look at failed before it takes false as "not in the list".
  Ref<KXIVariableDef> v;
  for (HRESULT step = list->First(v.Out()); SUCCEEDED(step) && v; step = list->Next(v.Out())) {
    Ref<KXIString> other;
    int compared = 1;
    if (FAILED(v->GetName(other.Out())) || !other || FAILED(name->Compare(other.get(), &compared))) {
      failed = true;
      return false;
    }
    if (compared == 0) return true;
  }
  return false;
}

// Every variable of an exception class and its user-defined ancestors, ancestors first:
// each class adds those its own ancestor does not have. False when a query fails.
bool CollectVariables(KXIClassDef* classDef, KXIVariableDefList* list, int depth = 0) {
  // Bounds the recursion: an ancestry that loops, or is deeper than this, ends in false instead of
  // using up the stack.
  if (depth > 256) return false;
  Ref<KXIClassDef> ancestor;
  if (FAILED(classDef->GetAncestor(ancestor.Out()))) return false;
  if (ancestor) {
    int system = 0;
    if (FAILED(ancestor->GetIsSystemType(&system))) return false;
    // The ancestor's share goes into the list before this class adds its own, which gives the
    // order. A system ancestor is not entered, so nothing is added on its behalf.
    if (!system && !CollectVariables(ancestor.get(), list, depth + 1)) return false;
  }
  Ref<KXIVariableDefList> own, inherited;
  if (FAILED(classDef->GetVariableList(own.Out())) || !own) return false;
  // The inherited list is fetched for a system ancestor too, so that its variables count as known
  // and are passed over. If a system ancestor lists x, its child x and a, and the grandchild x, a
  // and b, the result is a, b.
  if (ancestor && (FAILED(ancestor->GetVariableList(inherited.Out())) || !inherited)) return false;
  Ref<KXIVariableDef> v;
  for (HRESULT step = own->First(v.Out()); SUCCEEDED(step) && v; step = own->Next(v.Out())) {
    Ref<KXIString> name;
    if (FAILED(v->GetName(name.Out())) || !name) return false;
    bool failed = false;
    const bool known = inherited && Holds(inherited.get(), name.get(), failed);
    if (failed) return false;
    if (!known && FAILED(list->Add(v.get()))) return false;
  }
  return true;
}

void Line(const std::wstring& text) {
  // The first call measures and the second fills the buffer. The length passed leaves out the
  // terminator, so bytes counts text alone. Text that is empty or cannot be converted still gives
  // a line end.
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), bytes, nullptr,
                        nullptr);
  std::fputs(narrow.c_str(), stdout);
  std::fputc('\n', stdout);
}

const wchar_t kMarks[] = L"!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!";  // 42

}  // namespace

KXOCGClassParser::KXOCGClassParser() {
  nonExceptions_.SetGrowStep(160);
  exceptions_.SetGrowStep(160);
}

KXOCGClassParser::~KXOCGClassParser() = default;

void KXOCGClassParser::Reset() {
  KXGStandardClassParser::Reset();
  // Classifications are kept by class name. Left in place, they would decide for a class of the
  // same name in the next parse.
  nonExceptions_.Clear();
  exceptions_.Clear();
}

int KXOCGClassParser::IsException(KXGStringList* nonExceptions, KXGStringList* exceptions, KXIClassDef* classDef) {
  if (!nonExceptions || !exceptions || !classDef) return 0;
  // Walked as a loop up the ancestry; the classes met are classified by the answer.
  std::wstring names[256];
  int met = 0;
  Ref<KXIClassDef> held;  // the ancestor being looked at
  KXIClassDef* at = classDef;
  int answer = 0;
  for (;;) {
    std::wstring name;
    if (!NameOf(at, name)) break;
    // A known exception class ends the walk early: the classes recorded so far descend from it, so
    // its answer holds for them as well.
    if (exceptions->Find(name.c_str()) >= 0 || _wcsicmp(name.c_str(), L"throwable") == 0) {
      answer = 1;
      break;
    }
    // A known non-exception ends the walk with 0. The count is tested here because names has 256
    // slots and the next step fills one.
    if (nonExceptions->Find(name.c_str()) >= 0 || met == 256) break;
    Ref<KXIClassDef> ancestor;
    if (FAILED(at->GetAncestor(ancestor.Out())) || !ancestor) break;
    // A name is recorded once its ancestor is at hand, so the class at which the walk ends is not
    // added by this call.
    names[met++] = name;
    // The order matters: at takes over the ancestor's reference, then held.Out() releases the
    // class just left and holds the new one. The caller's classDef is not released, since held
    // starts empty.
    at = ancestor.Take();
    *held.Out() = at;
  }
  // One answer settles the whole path: walking C, then B, then throwable puts C and B into
  // exceptions.
  for (int i = 0; i < met; ++i) (answer ? exceptions : nonExceptions)->Add(names[i].c_str());
  return answer;
}

HRESULT KXOCGClassParser::ParseClass(int32_t depth, KXIClassDef* classDef) {
  std::wstring name;
  if (classDef && NameOf(classDef, name) && nonExceptions_.Find(name.c_str()) < 0 &&
      exceptions_.Find(name.c_str()) < 0) {
    // A class whose ancestor cannot be had counts as no exception.
    Ref<KXIClassDef> ancestor;
    const int exception = SUCCEEDED(classDef->GetAncestor(ancestor.Out())) && ancestor
                              ? IsException(&nonExceptions_, &exceptions_, ancestor.get())
                              : 0;
    ancestor.Reset();
    (exception ? exceptions_ : nonExceptions_).Add(name.c_str());
  }
  // The class is classified before the base parses it, because GetVariableList decides by finding
  // the name in exceptions_.
  return KXGStandardClassParser::ParseClass(depth, classDef);
}

HRESULT KXOCGClassParser::ParseEnumeration(int32_t depth, KXITypeDef* typeDef) {
  return KXGStandardClassParser::ParseEnumeration(depth, typeDef);
}

HRESULT KXOCGClassParser::ParseType(int32_t depth, KXITypeDef* typeDef) {
  return KXGStandardClassParser::ParseType(depth, typeDef);
}

HRESULT KXOCGClassParser::ParseSimpleType(int32_t, KXITypeDef*) { return 0; }

HRESULT KXOCGClassParser::GetVariableList(KXIClassDef* classDef, KXIVariableDefList** list) {
  std::wstring name;
  // A class not yet classified as an exception gets the base's list, even if it descends from
  // throwable. A null class or list is also left to the base to answer.
  if (!classDef || !list || !NameOf(classDef, name) || exceptions_.Find(name.c_str()) < 0)
    return KXGStandardClassParser::GetVariableList(classDef, list);
  *list = nullptr;
  Ref<KXIVariableDefList> result;
  if (FAILED(CreateKXIVariableDefList(result.Out())) || !result) {
    SetLastErrorText(L"CreateKXIVariableDefList( ) failed");
    return KXG_FAIL;
  }
  // On failure result releases the partly filled list and the caller's pointer stays null.
  if (!CollectVariables(classDef, result.get())) {
    SetLastErrorText(L"GetVariables failed");
    return KXG_FAIL;
  }
  *list = result.Take();
  return 0;
}

HRESULT KXOCGClassParser::CreateScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef, KXGScriptDecl** decl) {
  return KXGNewDecl<KXOCGScriptDecl>(decl, scriptDef, classDef);
}

HRESULT KXOCGClassParser::CreateVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef,
                                             KXGVariableDecl** decl) {
  return KXGNewDecl<KXOCGVariableDecl>(decl, variableDef, classDef);
}

HRESULT KXOCGClassParser::CreateClassDecl(KXIClassDef* classDef, int32_t depth, KXGClassDecl** decl) {
  return KXGNewDecl<KXOCGClassDecl>(decl, classDef, depth);
}

HRESULT KXOCGClassParser::CreateEnumerationDecl(KXITypeDef* typeDef, int32_t depth, KXGEnumerationDecl** decl) {
  return KXGNewDecl<KXOCGEnumerationDecl>(decl, typeDef, depth);
}

HRESULT KXOCGClassParser::CreateSimpleTypeDecl(KXITypeDef*, int32_t, KXGSimpleTypeDecl** decl) {
  if (decl) *decl = nullptr;
  return 0;
}

void KXOCGClassParser::Details(KXIClassDef* classDef) {
  std::wstring name;
  if (classDef && NameOf(classDef, name)) Line(L"Class name : " + name);
  const wchar_t* error = nullptr;
  if (lastError_ && SUCCEEDED(lastError_->GetText(&error)) && error) Line(std::wstring(L"Error message : ") + error);
}

void KXOCGClassParser::ReportError(KXIClassDef* classDef) {
  Line(std::wstring(kMarks) + L"\n\n");
  Line(L"ERROR");
  Details(classDef);
  Line(std::wstring(kMarks) + L"\n\n");
  std::fflush(stdout);
  // Details prints the last error, so it can be released only after the banner is written.
  ReleaseLastError();
}

void KXOCGClassParser::ReportParsingFailed(KXIClassDef* classDef) {
  Line(std::wstring(L"\n\n") + kMarks);
  Line(L"PARSING FAILED");
  Details(classDef);
  Line(std::wstring(kMarks) + L"\n\n");
  std::fflush(stdout);
  ReleaseLastError();
}
