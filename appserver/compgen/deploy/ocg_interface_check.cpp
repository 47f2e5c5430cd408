// The existing-interface check: the IDL reader, the comparison and its message.
#include "deploy/ocg_interface_check.h"

#include <cwchar>
#include <cwctype>

#include "base/ocg_generator_base.h"
#include "base/ocg_module.h"
#include "kxoclclient/ocelin_clients.h"
#include "kxruntime/rt_generator.h"

namespace kxocg {

namespace {

constexpr UINT kMissingMembers = 1165;

using Ranges = std::vector<std::pair<size_t, size_t>>;

bool InComment(const Ranges& comments, size_t at) {
  for (const auto& [start, end] : comments)
    if (at >= start && at < end) return true;
  return false;
}

bool IsWordChar(wchar_t c) { return iswalnum(c) || c == L'_'; }

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n' || c == L'\f'; }

std::wstring Trim(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The text with its comments blanked out (positions kept).
std::wstring WithoutComments(const std::wstring& text, const Ranges& comments) {
  std::wstring out = text;
  for (const auto& [start, end] : comments)
    for (size_t i = start; i < end && i < out.size(); ++i) out[i] = out[i] == L'\n' ? L'\n' : L' ';
  return out;
}

// The whole-word occurrences of `word` outside comments.
std::vector<size_t> WordsAt(const std::wstring& text, const Ranges& comments, const std::wstring& word) {
  std::vector<size_t> found;
  for (size_t at = text.find(word); at != std::wstring::npos; at = text.find(word, at + 1)) {
    const bool before = at == 0 || !IsWordChar(text[at - 1]);
    const bool after = at + word.size() >= text.size() || !IsWordChar(text[at + word.size()]);
    if (before && after && !InComment(comments, at)) found.push_back(at);
  }
  return found;
}

// "TYPE NAME" (the type may have blanks: "unsigned long", "sequence < long >") split at the
// last blank; false when there is no name.
bool SplitTypeAndName(const std::wstring& declaration, std::wstring* type, std::wstring* name) {
  const std::wstring text = Trim(declaration);
  size_t end = text.size();
  size_t start = end;
  while (start > 0 && IsWordChar(text[start - 1])) --start;
  if (start == end || start == 0) return false;
  *name = text.substr(start, end - start);
  *type = Trim(text.substr(0, start));
  return !type->empty();
}

// The IDL's basic types, which are never resolved through typedefs.
bool IsBasicType(const std::wstring& type) {
  static const wchar_t* const kBasic[] = {
      L"short", L"long",   L"long long",   L"unsigned short", L"unsigned long", L"unsigned long long",
      L"float", L"double", L"long double", L"char",           L"wchar",         L"boolean",
      L"octet", L"any",    L"string",      L"wstring",        L"void",          L"Object"};
  for (const wchar_t* basic : kBasic)
    if (_wcsicmp(type.c_str(), basic) == 0) return true;
  return false;
}

// The line contains the word preceded by a blank and followed by a blank, the end, ";" or
// the "[" of an array typedef's bounds.
bool LineNames(const std::wstring& line, const std::wstring& word) {
  for (size_t at = line.find(word); at != std::wstring::npos; at = line.find(word, at + 1)) {
    const bool before = at > 0 && line[at - 1] == L' ';
    const size_t end = at + word.size();
    const bool after = end >= line.size() || line[end] == L' ' || line[end] == L';' || line[end] == L'[';
    if (before && after) return true;
  }
  return false;
}

std::wstring MethodText(KXGOCGMethod* method) {
  KXGOCGAttribute* result = method->GetReturn();
  std::wstring text = std::wstring(result && result->GetType() ? result->GetType() : L"void") + L" " +
                      (method->GetName() ? method->GetName() : L"") + L" (";
  for (int i = 0; i < method->GetArgumentCount(); ++i) {
    KXGOCGArgument* argument = method->GetArgument(i);
    if (i) text += L", ";
    text += std::wstring(argument->GetType() ? argument->GetType() : L"") + L" " +
            (argument->GetName() ? argument->GetName() : L"");
  }
  return text + L")";
}

}  // namespace

Ranges IdlCommentRanges(const std::wstring& text) {
  Ranges ranges;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != L'/') continue;
    if (text[i + 1] == L'*') {
      const size_t close = text.find(L"*/", i + 2);
      const size_t end = close == std::wstring::npos ? text.size() : close + 2;
      ranges.emplace_back(i, end);
      i = end - 1;
    } else if (text[i + 1] == L'/') {
      const size_t close = text.find(L'\n', i + 2);
      const size_t end = close == std::wstring::npos ? text.size() : close;
      ranges.emplace_back(i, end);
      i = end;
    }
  }
  return ranges;
}

void CollectTypedefLines(const std::wstring& moduleText, KXGStringList* lines) {
  if (!lines) return;
  const Ranges comments = IdlCommentRanges(moduleText);
  const std::wstring text = WithoutComments(moduleText, comments);
  for (size_t at : WordsAt(text, comments, L"typedef")) {
    const size_t end = text.find(L';', at);
    std::wstring line = text.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at);
    for (wchar_t& c : line)
      if (IsBlank(c)) c = L' ';
    lines->Add(Trim(line).c_str());
  }
}

ResolvedType ResolveIdlType(const std::wstring& type, const KXGStringList* typedefLines) {
  ResolvedType resolved;
  resolved.type = type;
  if (!typedefLines || IsBasicType(type)) return resolved;
  for (int i = 0; i < typedefLines->GetCount(); ++i) {
    const std::wstring line = typedefLines->GetAt(i) ? typedefLines->GetAt(i) : L"";
    if (!LineNames(line, type)) continue;
    resolved.fromTypedef = true;
    if (line.find(L" sequence ") != std::wstring::npos || line.find(L" sequence<") != std::wstring::npos) {
      const size_t open = line.find(L'<'), close = line.find(L'>');
      if (open != std::wstring::npos && close != std::wstring::npos && close > open)
        resolved.type = Trim(line.substr(open + 1, close - open - 1));
      return resolved;
    }
    const size_t head = line.find(L"typedef ");
    if (head != std::wstring::npos) {
      size_t start = head + 8;
      while (start < line.size() && line[start] == L' ') ++start;
      size_t end = start;
      while (end < line.size() && line[end] != L' ' && line[end] != L';' && line[end] != L'[') ++end;
      if (end > start) resolved.type = line.substr(start, end - start);
    }
    for (size_t open = line.find(L'['); open != std::wstring::npos; open = line.find(L'[', open + 1)) {
      const size_t close = line.find(L']', open);
      if (close == std::wstring::npos) break;
      if (!resolved.dimensions.empty()) resolved.dimensions += L",";
      resolved.dimensions += Trim(line.substr(open + 1, close - open - 1));
    }
    return resolved;
  }
  return resolved;
}

HRESULT ReadIdlInterface(const wchar_t* idl, const KXGStringList* typedefLines, KXGOCGInterfaceModel* model) {
  if (!idl || !model) return KX_GEN_FAIL;
  const std::wstring original = idl;
  const Ranges comments = IdlCommentRanges(original);
  const std::wstring text = WithoutComments(original, comments);
  // Attributes: "attribute TYPE NAME;" (a "readonly" ahead of the word is not part of it).
  for (size_t at : WordsAt(text, comments, L"attribute")) {
    const size_t start = at + 9;
    const size_t end = text.find(L';', start);
    if (end == std::wstring::npos) return KX_GEN_FAIL;
    std::wstring type, name;
    if (!SplitTypeAndName(text.substr(start, end - start), &type, &name)) return KX_GEN_FAIL;
    const ResolvedType resolved = ResolveIdlType(type, typedefLines);
    if (model->AddAttribute(resolved.type.c_str(), name.c_str(), resolved.fromTypedef ? 1 : 0,
                            resolved.dimensions.empty() ? nullptr : resolved.dimensions.c_str(), 0) < 0)
      return KX_GEN_FAIL;
  }
  // Methods: every "(" outside a comment, except the one of a "raises" or "context" clause.
  for (size_t open = text.find(L'('); open != std::wstring::npos; open = text.find(L'(', open + 1)) {
    if (InComment(comments, open)) continue;
    size_t nameEnd = open;
    while (nameEnd > 0 && IsBlank(text[nameEnd - 1])) --nameEnd;
    size_t nameStart = nameEnd;
    while (nameStart > 0 && IsWordChar(text[nameStart - 1])) --nameStart;
    const std::wstring name = text.substr(nameStart, nameEnd - nameStart);
    const size_t close = text.find(L')', open);
    if (close == std::wstring::npos) break;
    if (name.empty() || name == L"raises" || name == L"context") {
      open = close;
      continue;
    }
    // The return type: the words back to the previous ";", "{" or "}".
    size_t typeStart = nameStart;
    while (typeStart > 0 && text[typeStart - 1] != L';' && text[typeStart - 1] != L'{' && text[typeStart - 1] != L'}')
      --typeStart;
    std::wstring returnType = Trim(text.substr(typeStart, nameStart - typeStart));
    if (returnType.compare(0, 7, L"oneway ") == 0) returnType = Trim(returnType.substr(7));
    const int index = model->AddMethod(name.c_str());
    if (index < 0) return KX_GEN_FAIL;
    KXGOCGMethod* method = model->GetMethod(index - 1);
    if (!method) return KX_GEN_FAIL;
    const ResolvedType resolvedReturn = ResolveIdlType(returnType, typedefLines);
    method->SetReturn(resolvedReturn.type.c_str(), resolvedReturn.fromTypedef ? 1 : 0,
                      resolvedReturn.dimensions.empty() ? nullptr : resolvedReturn.dimensions.c_str(), 0);
    const std::wstring parameters = text.substr(open + 1, close - open - 1);
    size_t start = 0;
    while (start <= parameters.size()) {
      size_t comma = parameters.find(L',', start);
      if (comma == std::wstring::npos) comma = parameters.size();
      std::wstring parameter = Trim(parameters.substr(start, comma - start));
      start = comma + 1;
      if (parameter.empty()) continue;
      std::wstring mode;
      for (const wchar_t* candidate : {L"inout", L"in", L"out"}) {
        const size_t n = wcslen(candidate);
        if (parameter.compare(0, n, candidate) == 0 && parameter.size() > n && IsBlank(parameter[n])) {
          mode = candidate;
          parameter = Trim(parameter.substr(n));
          break;
        }
      }
      std::wstring type, argument;
      if (!SplitTypeAndName(parameter, &type, &argument)) continue;
      const ResolvedType resolved = ResolveIdlType(type, typedefLines);
      method->AddArgument(mode.empty() ? nullptr : mode.c_str(), resolved.type.c_str(), argument.c_str(),
                          resolved.fromTypedef ? 1 : 0,
                          resolved.dimensions.empty() ? nullptr : resolved.dimensions.c_str(), 0);
    }
    open = close;
  }
  return 0;
}

MissingMembers CompareInterfaces(const KXGOCGInterfaceModel& existing, const KXGOCGInterfaceModel& implementation) {
  MissingMembers missing;
  for (int i = 0; i < existing.attributeCount; ++i) {
    KXGOCGAttribute* attribute = existing.GetAttribute(i);
    if (!attribute) continue;
    bool found = false;
    for (int j = 0; j < implementation.attributeCount && !found; ++j) {
      KXGOCGAttribute* other = implementation.GetAttribute(j);
      found = other && attribute->MatchesWithName(other);
    }
    if (!found) missing.attributes.push_back(attribute->GetName() ? attribute->GetName() : L"");
  }
  for (int i = 0; i < existing.operationCount; ++i) {
    KXGOCGMethod* method = existing.GetMethod(i);
    if (!method) continue;
    int overloaded = 0;
    if (implementation.FindMethod(method, &overloaded) < 0) missing.methods.push_back(MethodText(method));
  }
  return missing;
}

std::wstring MissingMembersMessage(const std::wstring& module, const std::wstring& interfaceName,
                                   const MissingMembers& missing) {
  std::wstring format = LoadText(kMissingMembers);
  std::wstring text;
  // The format's two placeholders: module and interface.
  const std::wstring* args[] = {&module, &interfaceName};
  int next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's' && next < 2) {
      text += *args[next++];
      ++i;
    } else {
      text += format[i];
    }
  }
  if (!missing.attributes.empty()) {
    text += L"\r\n\tAttributes:";
    for (const std::wstring& name : missing.attributes) text += L"\r\n\t\t" + name;
  }
  if (!missing.methods.empty()) {
    text += L"\r\n\tMethods:";
    for (const std::wstring& method : missing.methods) text += L"\r\n\t\t" + method;
  }
  return text;
}

HRESULT CheckExistingInterface(OcelinRepositoryClient& client, const std::wstring& module,
                               const std::wstring& interfaceName, const std::wstring& generatedText,
                               const KXGStringList& generatedTypedefs, std::wstring* message) {
  if (message) message->clear();
  if (module.empty() || interfaceName.empty()) return KX_GEN_FAIL;
  if (!client.Connect()) return KX_GEN_FAIL;
  KXIString* interfaceIdl = nullptr;
  if (!client.GetIDL((module + L"::" + interfaceName).c_str(), &interfaceIdl) || !interfaceIdl) return KX_GEN_FAIL;
  const wchar_t* interfaceText = nullptr;
  interfaceIdl->GetText(&interfaceText);
  const std::wstring existingText = interfaceText ? interfaceText : L"";
  interfaceIdl->Release();
  KXGStringList moduleTypedefs;
  KXIString* moduleIdl = nullptr;
  if (client.GetIDL(module.c_str(), &moduleIdl) && moduleIdl) {
    const wchar_t* moduleText = nullptr;
    moduleIdl->GetText(&moduleText);
    CollectTypedefLines(moduleText ? moduleText : L"", &moduleTypedefs);
    moduleIdl->Release();
  }
  KXGOCGInterfaceModel existing, implementation;
  if (FAILED(ReadIdlInterface(existingText.c_str(), &moduleTypedefs, &existing))) return KX_GEN_FAIL;
  if (FAILED(ReadIdlInterface(generatedText.c_str(), &generatedTypedefs, &implementation))) return KX_GEN_FAIL;
  const MissingMembers missing = CompareInterfaces(existing, implementation);
  if (missing.empty()) return 0;
  if (message) *message = MissingMembersMessage(module, interfaceName, missing);
  return KX_GEN_FAIL;
}

}  // namespace kxocg
