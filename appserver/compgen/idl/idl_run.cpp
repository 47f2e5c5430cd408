// One IDL generation run: registering, emitting and ordering the class definitions.
#include "idl_run.h"

#include <cwchar>
#include <map>
#include <set>
#include <sstream>

namespace {

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

struct Lower {
  bool operator()(const std::wstring& a, const std::wstring& b) const { return _wcsicmp(a.c_str(), b.c_str()) < 0; }
};

// The class declarations to write, deepest first, each class once, system classes left out.
std::vector<KXGClassDecl*> ClassesInOrder(KXGLinkedList* decls) {
  std::vector<KXGClassDecl*> ordered;
  if (!decls) return ordered;
  int32_t deepest = 0;
  std::vector<KXGTypeDecl*> all;
  KXGLinkedListNode* node = decls->head;
  for (int32_t i = 0; node && i < decls->GetCount(); ++i, node = node->next) {
    auto* decl = static_cast<KXGTypeDecl*>(node->data);
    if (!decl || decl->GetCategory() != KXG_CATEGORY_CLASS) continue;
    all.push_back(decl);
    if (decl->GetDepth() > deepest) deepest = decl->GetDepth();
  }
  std::set<std::wstring, Lower> seen;
  for (int32_t depth = deepest; depth >= 0; --depth) {
    for (KXGTypeDecl* decl : all) {
      if (decl->GetDepth() != depth) continue;
      KXITypeDef* type = decl->GetTypeDef();
      int system = 0;
      if (!type || type->GetIsSystemType(&system) < 0 || system) continue;
      if (!seen.insert(TextOf(decl->GetName())).second) continue;
      ordered.push_back(static_cast<KXGClassDecl*>(decl));
    }
  }
  return ordered;
}

bool IsIdentifierChar(wchar_t c) {
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || c == L'_';
}

// The identifiers of a text that are not the second part of a scoped name.
std::vector<std::wstring> Identifiers(const std::wstring& text) {
  std::vector<std::wstring> found;
  for (size_t i = 0; i < text.size();) {
    if (!IsIdentifierChar(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsIdentifierChar(text[end])) ++end;
    const bool scoped = i >= 2 && text[i - 1] == L':' && text[i - 2] == L':';
    if (!scoped) found.push_back(text.substr(i, end - i));
    i = end;
  }
  return found;
}

// The interface a text defines ("\tinterface NAME"), or "".
std::wstring DefinedInterface(const std::wstring& text) {
  const std::wstring head = L"\tinterface ";
  if (text.compare(0, head.size(), head) != 0) return std::wstring();
  size_t end = head.size();
  while (end < text.size() && IsIdentifierChar(text[end])) ++end;
  return text.substr(head.size(), end - head.size());
}

// IDL identifiers compare ignoring case; an escape "_" is no part of the name.
std::wstring Unescaped(const std::wstring& name) { return !name.empty() && name[0] == L'_' ? name.substr(1) : name; }

}  // namespace

void KXOCGDeclareAhead(std::vector<KXOCGIdlText>& texts, const KXOCGTypedefTable& typedefs) {
  std::map<std::wstring, size_t, Lower> definedAt;
  std::map<std::wstring, std::wstring, Lower> spelled;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::wstring name = DefinedInterface(texts[i].text);
    if (!name.empty() && definedAt.emplace(Unescaped(name), i).second) spelled[Unescaped(name)] = name;
  }
  std::map<std::wstring, std::wstring, Lower> typedefElement;
  for (int t = 0; t < typedefs.GetCount(); ++t) {
    const wchar_t* name = nullptr;
    const wchar_t* element = nullptr;
    if (typedefs.Name(t, &name) >= 0 && typedefs.ElementType(t, &element) >= 0) typedefElement[name] = element;
  }
  std::set<std::wstring, Lower> declared;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Names the text uses itself, then those its typedefs use: a typedef stands ahead of the
    // first text using it, so the interface that text defines counts as defined after it.
    std::vector<std::wstring> used = Identifiers(texts[i].text);
    const size_t direct = used.size();
    for (size_t u = 0; u < direct; ++u) {
      auto typedefEntry = typedefElement.find(used[u]);
      if (typedefEntry == typedefElement.end()) continue;
      for (const std::wstring& inner : Identifiers(typedefEntry->second)) used.push_back(inner);
    }
    std::wstring ahead;
    for (size_t u = 0; u < used.size(); ++u) {
      const std::wstring name = Unescaped(used[u]);
      auto defined = definedAt.find(name);
      const size_t firstAfter = u < direct ? i + 1 : i;
      if (defined == definedAt.end() || defined->second < firstAfter || declared.count(name)) continue;
      declared.insert(name);
      ahead += L"\tinterface " + spelled[name] + L";\n";
    }
    if (!ahead.empty()) texts[i].text = ahead + texts[i].text;
  }
}

HRESULT KXOCGIdlRun::Generate(KXGLinkedList* decls, KXGOptions* options, KXGOCGCompNamelist* names,
                              const std::vector<std::wstring>& services) {
  const std::vector<KXGClassDecl*> classes = ClassesInOrder(decls);
  KXIString* key = KXOCGGetEmitterKey(KXOCG_KEY_INTERFACE_IDL);
  if (!key) return KXG_FAIL;
  HRESULT result = 0;
  // Every class's scripts first, so that each class sees the overloads of all of them.
  for (KXGClassDecl* decl : classes) {
    KXGEmitter* emitter = nullptr;
    if (decl->GetEmitter(key, &emitter) < 0 || !emitter) continue;
    const HRESULT hr = static_cast<KXOCGInterfaceEmitter*>(emitter)->RegisterScripts(&overloads);
    emitter->Destroy(1);
    if (hr < 0 && result >= 0) result = hr;
  }
  for (KXGClassDecl* decl : classes) {
    KXGEmitter* emitter = nullptr;
    if (decl->GetEmitter(key, &emitter) < 0 || !emitter) continue;
    const std::wstring className = TextOf(decl->GetName());
    bool service = false;
    for (const std::wstring& name : services) service |= _wcsicmp(name.c_str(), className.c_str()) == 0;
    KXIValue* flag = nullptr;
    if (options && options->FindByName(L"IsServiceComponent", &flag) >= 0 && flag) {
      flag->SetValueFromLong(service ? 1 : 0);
      options->SetByName(L"IsServiceComponent", flag);
      flag->Release();
    }
    std::wostringstream stream;
    const HRESULT hr = static_cast<KXOCGInterfaceEmitter*>(emitter)->EmitIDL(&stream, &typedefs, &messages, names,
                                                                             options, &overloads);
    emitter->Destroy(1);
    if (hr < 0) {
      if (result >= 0) result = hr;
      continue;
    }
    const std::wstring written = stream.str();
    const size_t lineEnd = written.find(L'\n');
    KXOCGIdlText entry;
    entry.name = written.substr(0, lineEnd);
    entry.text = lineEnd == std::wstring::npos ? std::wstring() : written.substr(lineEnd + 1);
    texts.push_back(std::move(entry));
  }
  key->Release();
  KXOCGDeclareAhead(texts, typedefs);
  return result;
}

std::vector<std::wstring> KXOCGTypedefLines(const KXOCGTypedefTable& table) {
  std::vector<std::wstring> lines;
  for (int i = 0; i < table.GetCount(); ++i) lines.push_back(table.TypedefLine(i));
  return lines;
}
