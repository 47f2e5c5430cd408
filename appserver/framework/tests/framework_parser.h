// A standard class parser that makes the framework's own declarations, for tests that look
// at what the parser collects.
#pragma once

#include "kxframework/kxg_class_parser.h"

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

}  // namespace framework_tests
