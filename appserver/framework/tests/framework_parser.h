// A standard class parser that makes the framework's own declarations, for tests that look
// at what the parser collects, and the names of a collected class's members.
#pragma once

#include <string>
#include <vector>

#include "kxframework/kxg_class_parser.h"
#include "reflection_doubles.h"

namespace framework_tests {

class FrameworkParser : public KXGStandardClassParser {
 public:
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }
  HRESULT CreateScriptDecl(KXIScriptDef* script, KXIClassDef* owner, KXGScriptDecl** decl) override {
    *decl = new KXGScriptDecl(script, owner);
    return *decl ? 0 : KXG_FAIL;
  }
  HRESULT CreateVariableDecl(KXIVariableDef* variable, KXIClassDef* owner, KXGVariableDecl** decl) override {
    *decl = new KXGVariableDecl(variable, owner);
    return *decl ? 0 : KXG_FAIL;
  }
  HRESULT CreateClassDecl(KXIClassDef* type, int32_t depth, KXGClassDecl** decl) override {
    *decl = new KXGClassDecl(type, depth);
    return *decl ? 0 : KXG_FAIL;
  }
  HRESULT CreateEnumerationDecl(KXITypeDef* type, int32_t depth, KXGEnumerationDecl** decl) override {
    *decl = new KXGEnumerationDecl(type, depth);
    return *decl ? 0 : KXG_FAIL;
  }
  // With `declareSimpleTypes` false, a simple type gets no declaration (0, nothing added).
  HRESULT CreateSimpleTypeDecl(KXITypeDef* type, int32_t depth, KXGSimpleTypeDecl** decl) override {
    if (!declareSimpleTypes) return 0;
    *decl = new KXGSimpleTypeDecl(type, depth);
    return *decl ? 0 : KXG_FAIL;
  }
  bool declareSimpleTypes = true;
};

// The names of a class declaration's variables or scripts.
inline std::vector<std::wstring> MemberNames(KXGLinkedList* members, bool scripts) {
  std::vector<std::wstring> names;
  for (void* data = members->First(); data; data = members->Next()) {
    KXIString* name = nullptr;
    if (scripts) {
      static_cast<KXGScriptDecl*>(data)->GetScriptDef()->GetName(&name);
    } else {
      static_cast<KXGVariableDecl*>(data)->GetVariableDef()->GetName(&name);
    }
    names.push_back(doubles::TextOf(name));
    if (name) name->Release();
  }
  return names;
}

}  // namespace framework_tests
