// Declarations hold the run-time objects they name and class declarations own their members.
#include <gtest/gtest.h>

#include "kxframework/kxg_decl.h"
#include "reflection_doubles.h"

namespace {

using doubles::Script;
using doubles::TextOf;
using doubles::Type;
using doubles::Variable;

// A member declaration that counts its destructions.
class CountedVariable : public KXGVariableDecl {
 public:
  CountedVariable(KXIVariableDef* variable, KXIClassDef* owner, int* destroyed)
      : KXGVariableDecl(variable, owner), destroyed_(destroyed) {}
  ~CountedVariable() { ++*destroyed_; }
  void Destroy(int freeSelf) override { KXGDestroy(this, freeSelf); }

 private:
  int* destroyed_;
};

TEST(Declarations, TypeDeclarationsHoldTheTypeAndItsNames) {
  Type type{L"n_order", KXI_CATEGORY_CLASS};
  {
    auto* decl = new KXGClassDecl(&type, 3);
    ASSERT_NE(decl, nullptr);
    EXPECT_EQ(type.refs, 1);
    EXPECT_EQ(decl->GetTypeDef(), &type);
    EXPECT_EQ(decl->GetDefinition(), &type);
    EXPECT_EQ(decl->GetDepth(), 3);
    EXPECT_EQ(decl->GetCategory(), KXG_CATEGORY_CLASS);
    EXPECT_EQ(TextOf(decl->GetName()), L"n_order");
    EXPECT_EQ(TextOf(decl->GetOutputName()), L"n_order");
    EXPECT_NE(decl->GetName(), decl->GetOutputName());  // asked twice
    KXIString* renamed = nullptr;
    CreateKXIString(L"Order", &renamed);
    EXPECT_EQ(decl->SetOutputName(renamed), 0);
    EXPECT_EQ(decl->SetName(nullptr), 0);
    renamed->Release();  // the declaration holds its own reference
    EXPECT_EQ(TextOf(decl->GetOutputName()), L"Order");
    EXPECT_EQ(decl->GetName(), nullptr);
    KXGEmitter* emitter = nullptr;
    EXPECT_EQ(decl->GetEmitter(renamed, &emitter), KXG_FAIL);
    EXPECT_EQ(emitter, nullptr);
    // Init with another kind keeps nothing of the first.
    Type other{L"colour", KXI_CATEGORY_ENUMERATION};
    decl->Init(&other, 1, KXG_CATEGORY_ENUMERATION);
    EXPECT_EQ(type.refs, 0);
    EXPECT_EQ(other.refs, 1);
    EXPECT_EQ(TextOf(decl->GetName()), L"colour");
    decl->Destroy(1);
    EXPECT_EQ(other.refs, 0);
  }
  KXGSimpleTypeDecl simple(nullptr, 2);
  EXPECT_EQ(simple.GetCategory(), KXG_CATEGORY_SIMPLE);
  EXPECT_EQ(simple.GetName(), nullptr);
  KXGEnumerationDecl enumeration(&type, 1);
  EXPECT_EQ(enumeration.GetCategory(), KXG_CATEGORY_ENUMERATION);
}

TEST(Declarations, AClassDeclarationDeletesItsMembersAndReleasesWhatTheyHold) {
  Type owner{L"n_owner", KXI_CATEGORY_CLASS};
  Variable variable;
  variable.name = L"total";
  Script script;
  script.name = L"of_run";
  int destroyed = 0;
  {
    auto* decl = new KXGClassDecl(&owner, 0);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(decl->AddVariable(new CountedVariable(&variable, &owner, &destroyed)), 0);
    EXPECT_EQ(decl->AddExtraMember(new CountedVariable(&variable, &owner, &destroyed)), 0);
    auto* scriptDecl = new KXGScriptDecl(&script, &owner);
    EXPECT_EQ(scriptDecl->GetScriptDef(), &script);
    EXPECT_EQ(scriptDecl->GetClassDef(), &owner);
    EXPECT_EQ(decl->AddScript(scriptDecl), 0);
    EXPECT_EQ(decl->GetVariables()->GetCount(), 2);
    EXPECT_EQ(decl->GetScripts()->GetCount(), 1);
    EXPECT_EQ(decl->GetExtraMembers()->GetCount(), 1);
    EXPECT_EQ(variable.refs, 3);
    EXPECT_EQ(owner.refs, 5);
    decl->Destroy(1);
  }
  EXPECT_EQ(destroyed, 3);
  EXPECT_EQ(variable.refs + script.refs + owner.refs, 0);
  // A member declaration with nothing to hold.
  KXGVariableDecl empty(nullptr, nullptr);
  EXPECT_EQ(empty.GetVariableDef(), nullptr);
  KXGEmitter emitter;
  EXPECT_EQ(emitter.Emit(nullptr, nullptr), KXG_FAIL);
}

}  // namespace
