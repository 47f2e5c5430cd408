// One IDL generation run: registering, emitting and ordering the class definitions.
#include "idl_run.h"

#include <cwchar>
#include <set>
#include <sstream>
#include <unordered_map>
#include <utility>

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

// Calls `visit(begin, length)` for each identifier of a text that is not the second part of
// a scoped name, in text order.
template <class F>
void EachIdentifier(const std::wstring& text, F&& visit) {
  const wchar_t* chars = text.data();
  const size_t size = text.size();
  for (size_t i = 0; i < size;) {
    if (!IsIdentifierChar(chars[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < size && IsIdentifierChar(chars[end])) ++end;
    const bool scoped = i >= 2 && chars[i - 1] == L':' && chars[i - 2] == L':';
    if (!scoped) visit(chars + i, end - i);
    i = end;
  }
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

// A name folded for look-ups ignoring case: identifiers are ASCII, so A to Z to lower case.
// False (and `out` unset) for a name with a character outside ASCII.
bool Folded(const wchar_t* name, size_t length, std::wstring* out) {
  out->resize(length);
  for (size_t i = 0; i < length; ++i) {
    const wchar_t c = name[i];
    if (c > 0x7F) return false;
    (*out)[i] = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c | 0x20) : c;
  }
  return true;
}

// Names compared ignoring case, looked up by their folded form; a name outside ASCII is
// compared with each looked-up name instead.
template <class V>
class NameTable {
 public:
  // The entry of a name, made when new (`made` tells which).
  V& Insert(const std::wstring& name, bool* made) {
    std::wstring key;
    if (Folded(name.data(), name.size(), &key)) {
      auto entry = folded_.try_emplace(std::move(key));
      *made = entry.second;
      return entry.first->second;
    }
    for (auto& entry : wide_) {
      if (_wcsicmp(entry.first.c_str(), name.c_str()) == 0) {
        *made = false;
        return entry.second;
      }
    }
    *made = true;
    wide_.emplace_back(name, V());
    return wide_.back().second;
  }
  // The entry of a name, null when none; `key` is scratch space.
  V* Find(const wchar_t* name, size_t length, std::wstring* key) {
    if (Folded(name, length, key)) {
      auto entry = folded_.find(*key);
      if (entry != folded_.end()) return &entry->second;
    }
    if (wide_.empty()) return nullptr;
    const std::wstring text(name, length);
    for (auto& entry : wide_) {
      if (_wcsicmp(entry.first.c_str(), text.c_str()) == 0) return &entry.second;
    }
    return nullptr;
  }

 private:
  std::unordered_map<std::wstring, V> folded_;
  std::vector<std::pair<std::wstring, V>> wide_;
};

struct Definition {
  size_t at = 0;         // the text defining the interface
  std::wstring spelled;  // its name as that text writes it
  bool declared = false;
};

}  // namespace

void KXOCGDeclareAhead(std::vector<KXOCGIdlText>& texts, const KXOCGTypedefTable& typedefs) {
  NameTable<Definition> defined;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::wstring name = DefinedInterface(texts[i].text);
    if (name.empty()) continue;
    bool made = false;
    Definition& definition = defined.Insert(Unescaped(name), &made);
    if (!made) continue;
    definition.at = i;
    definition.spelled = name;
  }
  NameTable<std::wstring> typedefElement;
  for (int t = 0; t < typedefs.GetCount(); ++t) {
    const wchar_t* name = nullptr;
    const wchar_t* element = nullptr;
    bool made = false;
    if (typedefs.Name(t, &name) >= 0 && typedefs.ElementType(t, &element) >= 0)
      typedefElement.Insert(name, &made) = element;
  }
  std::wstring key;
  for (size_t i = 0; i < texts.size(); ++i) {
    // Names the text uses itself, then those its typedefs use: a typedef stands ahead of the
    // first text using it, so the interface that text defines counts as defined after it.
    std::wstring ahead;
    auto use = [&](const wchar_t* name, size_t length, size_t firstAfter) {
      const bool escaped = length > 0 && name[0] == L'_';
      Definition* found = defined.Find(name + escaped, length - escaped, &key);
      if (!found || found->at < firstAfter || found->declared) return;
      found->declared = true;
      ahead += L"\tinterface " + found->spelled + L";\n";
    };
    std::vector<const std::wstring*> elements;
    EachIdentifier(texts[i].text, [&](const wchar_t* name, size_t length) {
      if (const std::wstring* element = typedefElement.Find(name, length, &key)) elements.push_back(element);
      use(name, length, i + 1);
    });
    for (const std::wstring* element : elements)
      EachIdentifier(*element, [&](const wchar_t* name, size_t length) { use(name, length, i); });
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
