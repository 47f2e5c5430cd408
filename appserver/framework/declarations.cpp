// The declarations of types, classes, variables and scripts, and the emitter base.
#include "kxframework/kxg_decl.h"

#include "kxruntime/rt_reflection.h"

namespace {

template <class T>
void Hold(T* object) {
  if (object) object->AddRef();
}

template <class T>
void Drop(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Removes and deletes every member declaration of a list.
void DeleteMembers(KXGLinkedList& list) {
  while (void* data = list.First()) {
    list.Remove(data);
    static_cast<KXGDecl*>(data)->Destroy(1);
  }
}

}  // namespace

void KXGDecl::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

HRESULT KXGDecl::GetEmitter(KXIString*, KXGEmitter** emitter) {
  (void)emitter;
  return KXG_FAIL;
}

KXGTypeDecl::KXGTypeDecl(KXITypeDef* typeDef, int32_t depth, int32_t category) {
  KXGTypeDecl::Init(typeDef, depth, category);
}

KXGTypeDecl::~KXGTypeDecl() { ReleaseHeld(); }

void KXGTypeDecl::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

void KXGTypeDecl::ReleaseHeld() {
  Drop(typeDef_);
  Drop(name_);
  Drop(outputName_);
}

KXITypeDef* KXGTypeDecl::GetTypeDef() { return typeDef_; }
int32_t KXGTypeDecl::GetDepth() { return depth_; }
int32_t KXGTypeDecl::GetCategory() { return category_; }
KXIString* KXGTypeDecl::GetName() { return name_; }
KXIString* KXGTypeDecl::GetOutputName() { return outputName_; }
KXITypeDef* KXGTypeDecl::GetDefinition() { return typeDef_; }

HRESULT KXGTypeDecl::SetName(KXIString* name) {
  Hold(name);
  Drop(name_);
  name_ = name;
  return 0;
}

HRESULT KXGTypeDecl::SetOutputName(KXIString* name) {
  Hold(name);
  Drop(outputName_);
  outputName_ = name;
  return 0;
}

void KXGTypeDecl::Init(KXITypeDef* typeDef, int32_t depth, int32_t category) {
  Hold(typeDef);
  ReleaseHeld();
  typeDef_ = typeDef;
  depth_ = depth;
  category_ = category;
  if (!typeDef) return;
  KXIString* name = nullptr;
  if (SUCCEEDED(typeDef->GetName(&name))) name_ = name;
  name = nullptr;
  if (SUCCEEDED(typeDef->GetName(&name))) outputName_ = name;
}

KXGSimpleTypeDecl::KXGSimpleTypeDecl(KXITypeDef* typeDef, int32_t depth)
    : KXGTypeDecl(typeDef, depth, KXG_CATEGORY_SIMPLE) {
  KXGSimpleTypeDecl::OnConstruct(typeDef, depth);
}

void KXGSimpleTypeDecl::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }
void KXGSimpleTypeDecl::OnConstruct(KXITypeDef*, int32_t) {}

KXGEnumerationDecl::KXGEnumerationDecl(KXITypeDef* typeDef, int32_t depth)
    : KXGTypeDecl(typeDef, depth, KXG_CATEGORY_ENUMERATION) {
  KXGEnumerationDecl::OnConstruct(typeDef, depth);
}

void KXGEnumerationDecl::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }
void KXGEnumerationDecl::OnConstruct(KXITypeDef*, int32_t) {}

KXGClassDecl::KXGClassDecl(KXITypeDef* typeDef, int32_t depth) : KXGTypeDecl(typeDef, depth, KXG_CATEGORY_CLASS) {
  KXGClassDecl::OnConstruct(typeDef, depth);
}

KXGClassDecl::~KXGClassDecl() {
  DeleteMembers(variables_);
  DeleteMembers(scripts_);
  DeleteMembers(extraMembers_);
}

void KXGClassDecl::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }
HRESULT KXGClassDecl::AddVariable(KXGDecl* decl) { return variables_.Add(decl); }
HRESULT KXGClassDecl::AddScript(KXGDecl* decl) { return scripts_.Add(decl); }
HRESULT KXGClassDecl::AddExtraMember(KXGDecl* decl) { return extraMembers_.Add(decl); }
void KXGClassDecl::OnConstruct(KXITypeDef*, int32_t) {}

KXGVariableDecl::KXGVariableDecl(KXIVariableDef* variableDef, KXIClassDef* classDef) {
  KXGVariableDecl::Init(variableDef, classDef);
}

KXGVariableDecl::~KXGVariableDecl() {
  Drop(variableDef_);
  Drop(classDef_);
}

void KXGVariableDecl::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }
KXIVariableDef* KXGVariableDecl::GetVariableDef() { return variableDef_; }
KXIClassDef* KXGVariableDecl::GetClassDef() { return classDef_; }

void KXGVariableDecl::Init(KXIVariableDef* variableDef, KXIClassDef* classDef) {
  Hold(variableDef);
  Hold(classDef);
  Drop(variableDef_);
  Drop(classDef_);
  variableDef_ = variableDef;
  classDef_ = classDef;
}

KXGScriptDecl::KXGScriptDecl(KXIScriptDef* scriptDef, KXIClassDef* classDef) {
  KXGScriptDecl::Init(scriptDef, classDef);
}

KXGScriptDecl::~KXGScriptDecl() {
  Drop(scriptDef_);
  Drop(classDef_);
}

void KXGScriptDecl::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }
KXIScriptDef* KXGScriptDecl::GetScriptDef() { return scriptDef_; }
KXIClassDef* KXGScriptDecl::GetClassDef() { return classDef_; }

void KXGScriptDecl::Init(KXIScriptDef* scriptDef, KXIClassDef* classDef) {
  Hold(scriptDef);
  Hold(classDef);
  Drop(scriptDef_);
  Drop(classDef_);
  scriptDef_ = scriptDef;
  classDef_ = classDef;
}

void KXGEmitter::Destroy(int freeSelf) { KXGDestroy(this, freeSelf); }

HRESULT KXGEmitter::Emit(std::wostream*, void*) { return KXG_FAIL; }
