// The COM declarations, the emitter keys and the script name list.
#include "model/com_decls.h"

#include <cwchar>
#include <string>

#include "model/com_model_util.h"

namespace {

using kxcom::Held;

const wchar_t* const kKeyTexts[KXCOM_KEY_COUNT] = {L"KXCOMInterfaceIDLEmitter",
                                                   L"KXCOMInterfaceHeaderEmitter",
                                                   L"KXCOMClassHeaderEmitter",
                                                   L"KXCOMClassSourceEmitter",
                                                   L"KXCOMEnumerationHeaderEmitter",
                                                   L"KXCOMVariableIDLEmitter",
                                                   L"KXCOMVariableInterfaceHeaderEmitter",
                                                   L"KXCOMVariableClassImplHeaderEmitter",
                                                   L"KXCOMVariableSourceEmitter",
                                                   L"KXCOMScriptIDLEmitter",
                                                   L"KXCOMScriptInterfaceHeaderEmitter",
                                                   L"KXCOMScriptClassImplHeaderEmitter",
                                                   L"KXCOMScriptSourceEmitter"};

// The first of the keys `first` to `last` that compares equal (exactly) to `key`: 0 and the
// key's number, 0 and -1 for none, or KXG_FAIL when a key cannot be made or compared.
HRESULT MatchKey(KXIString* key, KXCOMEmitterKey first, KXCOMEmitterKey last, int* match) {
  *match = -1;
  if (!key) return KXG_FAIL;
  for (int k = first; k <= last; ++k) {
    Held<KXIString> mine(KXCOMGetEmitterKey(static_cast<KXCOMEmitterKey>(k)));
    if (!mine) return KXG_FAIL;
    int compared = 1;
    if (FAILED(mine->Compare(key, &compared))) return KXG_FAIL;
    if (compared == 0) {
      *match = k;
      return 0;
    }
  }
  return 0;
}

// A made emitter into `out`: 0, or KXG_FAIL when it could not be allocated.
HRESULT Give(KXGEmitter* made, KXGEmitter** out) {
  *out = made;
  return made ? 0 : KXG_FAIL;
}

}  // namespace

const wchar_t* KXCOMEmitterKeyText(KXCOMEmitterKey key) {
  return key >= 0 && key < KXCOM_KEY_COUNT ? kKeyTexts[key] : nullptr;
}

KXIString* KXCOMGetEmitterKey(KXCOMEmitterKey key) {
  static KXIString* keys[KXCOM_KEY_COUNT] = {};
  if (key < 0 || key >= KXCOM_KEY_COUNT) return nullptr;
  if (!keys[key] && FAILED(CreateKXIString(kKeyTexts[key], &keys[key]))) keys[key] = nullptr;
  if (keys[key]) keys[key]->AddRef();
  return keys[key];
}

HRESULT KXCOMClassDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  auto* classDef = static_cast<KXIClassDef*>(typeDef_);
  if (!classDef) return KXG_FAIL;
  int match = -1;
  if (FAILED(MatchKey(key, KXCOM_KEY_INTERFACE_IDL, KXCOM_KEY_CLASS_SOURCE, &match))) return KXG_FAIL;
  switch (match) {
    case KXCOM_KEY_INTERFACE_IDL:
      return Give(new KXCOMInterfaceEmitter(KXCOM_INTERFACE_IDL, classDef, &variables_, &scripts_, &extraMembers_),
                  emitter);
    case KXCOM_KEY_INTERFACE_HEADER:
      return Give(new KXCOMInterfaceEmitter(KXCOM_INTERFACE_HEADER, classDef, &variables_, &scripts_, &extraMembers_),
                  emitter);
    case KXCOM_KEY_CLASS_HEADER:
      return Give(new KXCOMClassHeaderEmitter(classDef, &variables_, &scripts_, &extraMembers_), emitter);
    case KXCOM_KEY_CLASS_SOURCE:
      return Give(new KXCOMClassSourceEmitter(classDef, &variables_, &scripts_, &extraMembers_), emitter);
    default:
      return 0;  // no emitter of this key
  }
}

HRESULT KXCOMClassDecl::GetScriptDefList(KXIScriptDefList** list) {
  if (!list) return KXG_FAIL;
  *list = nullptr;
  Held<KXIScriptDefList> made;
  HRESULT hr = CreateKXIScriptDefList(made.Out());
  if (FAILED(hr) || !made) return FAILED(hr) ? hr : KXG_FAIL;
  for (void* data = scripts_.First(); data; data = scripts_.Next()) {
    KXIScriptDef* script = static_cast<KXGScriptDecl*>(data)->GetScriptDef();
    if (!script) break;
    if (FAILED(hr = made->Add(script))) return hr;
  }
  *list = made.Take();
  return 0;
}

HRESULT KXCOMEnumerationDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  if (!typeDef_) return KXG_FAIL;
  int match = -1;
  if (FAILED(MatchKey(key, KXCOM_KEY_ENUMERATION_HEADER, KXCOM_KEY_ENUMERATION_HEADER, &match)) || match < 0)
    return KXG_FAIL;
  return Give(new KXCOMEnumerationHeaderEmitter(typeDef_), emitter);
}

HRESULT KXCOMVariableDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  if (!variableDef_) return KXG_FAIL;
  int match = -1;
  if (FAILED(MatchKey(key, KXCOM_KEY_VARIABLE_IDL, KXCOM_KEY_VARIABLE_SOURCE, &match)) || match < 0) return KXG_FAIL;
  if (match == KXCOM_KEY_VARIABLE_SOURCE) return Give(new KXCOMVariableSourceEmitter(variableDef_, classDef_), emitter);
  return Give(new KXCOMVariableHeaderEmitter(match - KXCOM_KEY_VARIABLE_IDL, variableDef_, classDef_), emitter);
}

HRESULT KXCOMScriptDecl::GetEmitter(KXIString* key, KXGEmitter** emitter) {
  if (!emitter) return KXG_FAIL;
  *emitter = nullptr;
  if (!scriptDef_) return KXG_FAIL;
  int match = -1;
  if (FAILED(MatchKey(key, KXCOM_KEY_SCRIPT_IDL, KXCOM_KEY_SCRIPT_SOURCE, &match)) || match < 0) return KXG_FAIL;
  if (match == KXCOM_KEY_SCRIPT_SOURCE) return Give(new KXCOMScriptSourceEmitter(scriptDef_, classDef_), emitter);
  return Give(new KXCOMScriptHeaderEmitter(match - KXCOM_KEY_SCRIPT_IDL, scriptDef_, classDef_), emitter);
}

HRESULT KXCOMScriptNameList::AddScriptNames(KXIScriptDefList* scripts) {
  if (!scripts) return KXG_FAIL;
  Held<KXIScriptDef> s;
  for (HRESULT hr = scripts->First(s.Out()); s; hr = scripts->Next(s.Out())) {
    if (FAILED(hr)) return hr;
    std::wstring name;
    if (FAILED(hr = kxcom::NameOf(s.Get(), &name))) return hr;
    if (names_.Add(name.c_str()) < 0) return KXG_FAIL;
  }
  return 0;
}

bool KXCOMScriptNameList::IsOverloaded(KXIScriptDef* script) const {
  std::wstring name;
  if (FAILED(kxcom::NameOf(script, &name))) return false;
  int same = 0;
  for (int i = 0; i < names_.GetCount(); ++i)
    if (names_.GetAt(i) && _wcsicmp(names_.GetAt(i), name.c_str()) == 0) ++same;
  return same > 1;
}
