// The COM class parser and the iterator over the selected objects' class declarations.
#include "model/com_class_parser.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "model/com_decls.h"
#include "model/com_model_util.h"

namespace {

using kxcom::Held;
using kxcom::NameOf;

// A line on standard output in UTF-8.
void Line(const std::wstring& text) {
  // The first call only measures. The length is passed without the terminator, so the result is
  // the exact size of the text. Empty text gives 0 bytes, and just the line end is written.
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(bytes > 0 ? bytes : 0, '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), bytes, nullptr,
                        nullptr);
  std::fputs(narrow.c_str(), stdout);
  std::fputc('\n', stdout);
}

const wchar_t kMarks[] = L"****************************************";

}  // namespace

// Classes, enumerations and types keep the standard parser's walk. What this parser changes is the
// declaration objects, which it supplies through the Create methods below.
HRESULT KXCOMClassParser::ParseClass(int32_t depth, KXIClassDef* classDef) {
  return KXGStandardClassParser::ParseClass(depth, classDef);
}

HRESULT KXCOMClassParser::ParseEnumeration(int32_t depth, KXITypeDef* typeDef) {
  return KXGStandardClassParser::ParseEnumeration(depth, typeDef);
}

HRESULT KXCOMClassParser::ParseType(int32_t depth, KXITypeDef* typeDef) {
  return KXGStandardClassParser::ParseType(depth, typeDef);
}

// Simple types are passed over: the answer is success, and nothing is recorded for them.
HRESULT KXCOMClassParser::ParseSimpleType(int32_t, KXITypeDef*) { return 0; }

HRESULT KXCOMClassParser::CreateScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef, KXGScriptDecl** decl) {
  return KXGNewDecl<KXCOMScriptDecl>(decl, scriptDef, classDef);
}

HRESULT KXCOMClassParser::CreateVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef,
                                             KXGVariableDecl** decl) {
  return KXGNewDecl<KXCOMVariableDecl>(decl, variableDef, classDef);
}

// Class declarations are made as KXCOMClassDecl, and SelectedClassIterator relies on that when it
// casts the list's entries back.
HRESULT KXCOMClassParser::CreateClassDecl(KXIClassDef* classDef, int32_t depth, KXGClassDecl** decl) {
  return KXGNewDecl<KXCOMClassDecl>(decl, classDef, depth);
}

HRESULT KXCOMClassParser::CreateEnumerationDecl(KXITypeDef* typeDef, int32_t depth, KXGEnumerationDecl** decl) {
  return KXGNewDecl<KXCOMEnumerationDecl>(decl, typeDef, depth);
}

// Success with a null declaration means there is nothing to add, so a caller has to test the
// pointer as well as the result.
HRESULT KXCOMClassParser::CreateSimpleTypeDecl(KXITypeDef*, int32_t, KXGSimpleTypeDecl** decl) {
  if (decl) *decl = nullptr;
  return 0;
}

namespace {

// The class name and the error text are both optional, and a line is left out when its value is
// missing or cannot be read. The flush makes the banner appear at once instead of staying in the
// output buffer.
void Banner(const wchar_t* title, KXIClassDef* classDef, KXIString* lastError) {
  Line(kMarks);
  Line(title);
  std::wstring name;
  if (classDef && SUCCEEDED(NameOf(classDef, &name))) Line(L"Class name : " + name);
  const wchar_t* error = nullptr;
  if (lastError && SUCCEEDED(lastError->GetText(&error)) && error) Line(std::wstring(L"Error message : ") + error);
  Line(kMarks);
  std::fflush(stdout);
}

}  // namespace

void KXCOMClassParser::ReportError(KXIClassDef* classDef) { Banner(L"COM GENERATOR ERROR", classDef, lastError_); }

void KXCOMClassParser::ReportParseFailure(KXIClassDef* classDef) {
  Banner(L"COM GENERATOR PARSE FAILURE", classDef, lastError_);
}

// Accepts a class declaration at exactly depth_ that is not a system type and whose name is among
// the selected ones. Case is ignored, so a selected "Order" matches a class "ORDER". The category
// test comes first, as the callers cast whatever passes to KXCOMClassDecl.
bool SelectedClassIterator::Matches(void* data) const {
  auto* decl = static_cast<KXGTypeDecl*>(data);
  if (!decl || decl->GetCategory() != KXG_CATEGORY_CLASS || decl->GetDepth() != depth_) return false;
  KXITypeDef* type = decl->GetTypeDef();
  int system = 0;
  // A type that cannot say whether it is a system type is left out, like one that is.
  if (!type || FAILED(type->GetIsSystemType(&system)) || system) return false;
  std::wstring name;
  if (FAILED(NameOf(type, &name)) || !selectedNames_) return false;
  uint32_t count = 0;
  if (FAILED(selectedNames_->GetCount(&count))) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Held<KXIString> selected;
    // An entry that cannot be read is skipped, and the search goes on with the next name.
    if (FAILED(selectedNames_->GetAt(i, selected.Out())) || !selected) continue;
    if (_wcsicmp(kxcom::TextOf(selected.Get()).c_str(), name.c_str()) == 0) return true;
  }
  return false;
}

// The position is kept by the list itself, not by this iterator. Next and Previous go on from
// wherever the list stands, so other code that walks the same list in between moves this iterator
// too.
KXCOMClassDecl* SelectedClassIterator::First() {
  if (!decls_) return nullptr;
  for (void* data = decls_->First(); data; data = decls_->Next())
    if (Matches(data)) return static_cast<KXCOMClassDecl*>(data);
  return nullptr;
}

// Steps on before testing, so the match returned last is not found again. Null means that no
// further entry matches.
KXCOMClassDecl* SelectedClassIterator::Next() {
  if (!decls_) return nullptr;
  for (void* data = decls_->Next(); data; data = decls_->Next())
    if (Matches(data)) return static_cast<KXCOMClassDecl*>(data);
  return nullptr;
}

// Searches backwards from the end, so the result is the last entry that matches and not simply the
// last one in the list.
KXCOMClassDecl* SelectedClassIterator::Last() {
  if (!decls_) return nullptr;
  for (void* data = decls_->Last(); data; data = decls_->Prev())
    if (Matches(data)) return static_cast<KXCOMClassDecl*>(data);
  return nullptr;
}

KXCOMClassDecl* SelectedClassIterator::Previous() {
  if (!decls_) return nullptr;
  for (void* data = decls_->Prev(); data; data = decls_->Prev())
    if (Matches(data)) return static_cast<KXCOMClassDecl*>(data);
  return nullptr;
}
