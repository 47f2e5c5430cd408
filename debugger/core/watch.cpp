// Watch expressions: variable paths (names, members after ".", elements in brackets,
// class qualification with "::"), the "For" form of a shared header, and the run-time's
// evaluation of any other text.
#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"
#include "core.h"

namespace kxdbg {

namespace {

constexpr int kUnresolved = 10221, kBadCharacter = 10239, kNameMissing = 10240, kOpenSubscripts = 10241;
constexpr size_t kMostSubscripts = 250;

std::wstring Trim(const std::wstring& text) { return TrimBlanks(text); }

bool IdentifierChar(wchar_t c) {
  return std::iswalpha(c) || std::iswdigit(c) || c == L'-' || c == L'_' || c == L'$' || c == L'#' || c == L'%';
}

bool OperatorChar(wchar_t c) { return std::wcschr(L"+-*/^`=<>:", c) != nullptr && c != 0; }

bool NoClass(uint32_t handle) { return (handle >> 16) == 0xC000; }

// The lookups in the run-time of this process.
struct Resolver final : PathLookup {
  explicit Resolver(RtSession* session) : rt(session) {}
  RtSession* rt;

  bool Take(RtDebugVariable* record) {
    if (!record) return false;
    out.record = *record;
    RtSessionFree(rt, record);
    return true;
  }

  bool Shared(const std::wstring& name) {
    uint32_t classId = 0xFFFF;
    if (!className.empty()) {
      if (kind) {
        classId = RtFindClassId(rt, 0, className.c_str(), kind);
      } else {
        static const uint32_t kKinds[] = {16518, 16522, 16564, 16517};
        for (uint32_t k : kKinds) {
          classId = RtFindClassId(rt, 0, className.c_str(), k);
          if (classId != 0xFFFF) break;
        }
      }
      if (classId == 0xFFFF) return false;
    } else {
      const uint32_t object = RtCurrentObject(rt);
      if (!object) return false;
      const uint32_t handle = RtObjectClass(rt, object);
      if (NoClass(handle)) return false;
      classId = RT_HANDLE_CLASS(handle);
    }
    return Take(RtFindSharedVariable(rt, classId, name.c_str()));
  }

  bool ByScope(int scope, const std::wstring& name) {
    switch (scope) {
      case KXX_SCOPE_GLOBAL:
        return Take(RtFindGlobalVariable(rt, name.c_str()));
      case KXX_SCOPE_SHARED:
        return Shared(name);
      case KXX_SCOPE_LOCAL:
        return Take(RtFindLocalVariable(rt, name.c_str()));
      case KXX_SCOPE_THIS: {
        const uint32_t object = RtCurrentObject(rt);
        if (!object || !Take(RtResolveDebugSymbol(rt, object, name.c_str()))) return false;
        out.owner = object;
        return true;
      }
      case KXX_SCOPE_PARENT: {
        const uint32_t object = RtCurrentObject(rt);
        const uint32_t parent = object ? RtParentObject(rt, object) : 0;
        if (!parent || !Take(RtResolveDebugSymbol(rt, parent, name.c_str()))) return false;
        out.owner = parent;
        return true;
      }
      default:
        return false;
    }
  }

  bool First(const std::wstring& name) override {
    if (name == L"this" || name == L"parent") {
      if (!Take(RtFindSpecialVariable(rt, name.c_str()))) return false;
      out.scope = name == L"this" ? KXX_SCOPE_THIS : KXX_SCOPE_PARENT;
      out.owner = out.record.container;
      out.origin = KXX_ORIGIN_SPECIAL;
      return true;
    }
    if (hint && ByScope(hint, name)) {
      out.scope = hint;
      return true;
    }
    static const int kOrder[] = {KXX_SCOPE_LOCAL, KXX_SCOPE_SHARED, KXX_SCOPE_GLOBAL, KXX_SCOPE_THIS, KXX_SCOPE_PARENT};
    for (int scope : kOrder)
      if (ByScope(scope, name)) {
        out.scope = scope;
        return true;
      }
    return false;
  }

  bool Member(const std::wstring& name) override {
    const RtValueItem& item = out.record.item;
    if ((item.info & (RT_VI_NULL | RT_VI_ARRAY)) || !item.value || !RtIsObjectValue(rt, &item)) return false;
    const uint32_t owner = item.value;
    if (!Take(RtResolveDebugSymbol(rt, owner, name.c_str()))) return false;
    out.owner = owner;
    return true;
  }

  bool Element(const std::vector<int32_t>& subscripts) override {
    const RtValueItem item = out.record.item;
    if (!(item.info & RT_VI_ARRAY) || (item.info & RT_VI_NULL)) return false;
    RtBoundsRecord* bounds = RtArrayBounds(rt, &item);
    if (!bounds) return false;
    const int32_t dims = bounds->dims;
    bool ok = dims > 0 && static_cast<int32_t>(subscripts.size()) >= dims;
    for (int32_t d = 0; ok && d < dims; ++d)
      ok = subscripts[d] >= bounds->pairs[d * 2 + 1] && subscripts[d] <= bounds->pairs[d * 2];
    if (!ok) {
      RtSessionFree(rt, bounds);
      return false;
    }
    const int32_t index = RtArrayElementIndex(rt, dims, bounds->pairs, subscripts.data());
    const RtValueItem* element = RtDebugElementAt(rt, bounds->elements, static_cast<uint32_t>(index) + 1);
    if (!element) {
      RtSessionFree(rt, bounds);
      return false;
    }
    out.record.elementIndex = static_cast<uint32_t>(index) + 1;
    out.record.item = *element;
    out.record.element = 1;
    std::wstring label = L" [";
    for (int32_t d = 0; d < dims; ++d) label += (d ? L", " : L"") + std::to_wstring(subscripts[d]);
    label += L"]";
    out.record.name = PoolCopy(rt, label.c_str());  // kept by the variable made from it
    labels.push_back(out.record.name);
    RtSessionFree(rt, bounds);
    return true;
  }

  std::vector<const wchar_t*> labels;
  ~Resolver() {
    for (const wchar_t* label : labels) PoolFree(rt, label);
  }
};

enum State { kExpectName, kInName, kAfterName, kExpectSubscript, kAfterSign, kInNumber, kAfterNumber, kAfterTerm };

int Parse(PathLookup& resolver, const std::wstring& text) {
  State state = kExpectName;
  size_t start = 0, mark = 0;
  bool first = true;
  std::vector<int32_t> subscripts;
  for (size_t i = 0; i <= text.size(); ++i) {
    const bool end = i == text.size();
    const wchar_t c = end ? 0 : text[i];
    switch (state) {
      case kExpectName:
        if (end) return kNameMissing;
        if (std::iswalpha(c)) {
          start = i;
          state = kInName;
        } else if (c != L' ') {
          return kBadCharacter;
        }
        break;
      case kInName:
        if (!end && IdentifierChar(c)) break;
        {
          const std::wstring name = text.substr(start, i - start);
          if (!(first ? resolver.First(name) : resolver.Member(name))) return kUnresolved;
          first = false;
        }
        state = kAfterName;
        --i;  // read again
        if (end) return 0;
        break;
      case kAfterName:
        if (end) return 0;
        if (c == L'[') {
          subscripts.clear();
          state = kExpectSubscript;
        } else if (c != L' ') {
          state = kAfterTerm;
          --i;
        }
        break;
      case kExpectSubscript:
        if (end) return kOpenSubscripts;
        if (c == L'+' || c == L'-') {
          mark = i;
          state = kAfterSign;
        } else if (std::iswdigit(c)) {
          mark = i;
          state = kInNumber;
        } else if (c != L' ') {
          return kBadCharacter;
        }
        break;
      case kAfterSign:
        if (end) return kOpenSubscripts;
        if (std::iswdigit(c)) state = kInNumber;
        else if (c != L' ') return kBadCharacter;
        break;
      case kInNumber:
        if (!end && std::iswdigit(c)) break;
        if (subscripts.size() >= kMostSubscripts) return kOpenSubscripts;
        {
          std::wstring number;
          for (size_t k = mark; k < i; ++k)
            if (text[k] != L' ') number += text[k];
          subscripts.push_back(static_cast<int32_t>(std::wcstol(number.c_str(), nullptr, 10)));
        }
        state = kAfterNumber;
        if (end) return kOpenSubscripts;
        --i;
        break;
      case kAfterNumber:
        if (end) return kOpenSubscripts;
        if (c == L',') {
          state = kExpectSubscript;
        } else if (c == L']') {
          if (!resolver.Element(subscripts)) return kUnresolved;
          resolver.out.origin = KXX_ORIGIN_ELEMENT;
          state = kAfterTerm;
        } else if (c != L' ') {
          return kBadCharacter;
        }
        break;
      case kAfterTerm:
        if (end) return 0;
        if (c == L'.') {
          resolver.out.origin = KXX_ORIGIN_MEMBER;
          state = kExpectName;
        } else if (c != L' ') {
          return kBadCharacter;
        }
        break;
    }
  }
  return 0;
}

}  // namespace

std::wstring TrimBlanks(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && text[first] == L' ') ++first;
  while (last > first && text[last - 1] == L' ') --last;
  return text.substr(first, last - first);
}

std::wstring WatchCandidate(const std::wstring& text) {
  const size_t blank = text.find(L' ');
  if (blank == std::wstring::npos || blank == 0 || OperatorChar(text[blank - 1])) return text;
  size_t next = blank;
  while (next < text.size() && text[next] == L' ') ++next;
  return text.substr(next);
}

std::wstring WatchText(RtSession* session, const wchar_t* source) {
  wchar_t* copy = source ? PoolCopy(session, source) : nullptr;
  if (!copy) return std::wstring();
  const std::wstring trimmed = Trim(copy);
  PoolFree(session, copy);
  return trimmed;
}

bool SharedHeaderForm(RtSession* session, const std::wstring& text, size_t limit, std::wstring* word,
                      uint32_t* handle) {
  if (text.compare(0, 4, L"For ") != 0) return false;
  const size_t second = text.find(L' ', 4);
  if (second == std::wstring::npos) return false;
  wchar_t buffer[128] = L"";
  *handle = RtFindClassFromText(session, text.c_str() + second + 1, buffer);
  if (NoClass(*handle)) return false;
  *word = text.substr(4, std::min(second - 4, limit));
  return true;
}

int ParsePath(PathLookup& lookup, const wchar_t* source, int hint) {
  lookup.out = PathResult{};
  lookup.hint = hint;
  if (!source) return kNameMissing;
  std::wstring text = source;
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  const size_t qualifier = text.find(L"::");
  if (qualifier != std::wstring::npos) {
    std::wstring part = text.substr(0, qualifier);
    uint32_t kind = 0;
    const size_t open = part.find(L'(');
    if (open != std::wstring::npos && part.size() > open + 1 && part.back() == L')') {
      const std::wstring word = part.substr(open + 1, part.size() - open - 2);
      if (word == L"app") kind = 16518;
      else if (word == L"win") kind = 16522;
      else if (word == L"men") kind = 16564;
      else if (word == L"udo") kind = 16517;
      part = part.substr(0, open);
    }
    part = Trim(part);
    bool accepted = false;
    if (part.empty() && (hint == 0 || hint == KXX_SCOPE_GLOBAL)) {
      lookup.hint = KXX_SCOPE_GLOBAL;
      lookup.kind = 16518;
      accepted = true;
    } else if (!part.empty() && (hint == 0 || hint == KXX_SCOPE_SHARED)) {
      lookup.hint = KXX_SCOPE_SHARED;
      lookup.className = part;
      lookup.kind = kind;
      accepted = true;
    }
    if (accepted) text = text.substr(qualifier + 2);
  }
  return Parse(lookup, text);
}

int ResolvePath(CKXX_DebugSession* session, const wchar_t* source, int hint, PathResult& result) {
  Resolver resolver(session->Rt());
  const int error = ParsePath(resolver, source, hint);
  result = resolver.out;
  if (error == 0 && result.record.name) {
    // The element label belongs to the resolver; the caller copies what it keeps.
    static thread_local std::wstring kept;
    kept = result.record.name;
    result.record.name = kept.c_str();
  }
  return error;
}

IKXX_Variable* CKXX_DebugSession::CreateWatch(const wchar_t* source, int32_t hint) {
  if (!source) return nullptr;
  try {
    RtSession* rt = Rt();
    const std::wstring trimmed = WatchText(rt, source);
    if (trimmed.empty()) return nullptr;
    // "For TYPE CLASS": a shared header.
    std::wstring word;
    uint32_t handle = 0;
    if (SharedHeaderForm(rt, trimmed, 128, &word, &handle))
      return Make<CKXX_SharedHeader>(this, FindType(word.c_str()), TypeOf(handle));
    std::wstring text = trimmed;
    if (text.compare(0, 9, L"constant ") == 0) text = Trim(text.substr(9));
    const std::wstring candidate = WatchCandidate(text);
    PathResult path;
    std::wstring resolved = candidate;
    int error = ResolvePath(this, candidate.c_str(), hint, path);
    if (error && candidate != text) {
      resolved = text;
      error = ResolvePath(this, text.c_str(), hint, path);
    }
    if (!error) {
      return MakeVariable(this, path.record, path.owner, path.scope, path.origin, resolved.c_str());
    }
    wchar_t value[128] = L"";
    RtValueItem item{};
    const bool evaluated = RtEvaluationAllowed(rt) && RtEvaluateExpression(rt, trimmed.c_str(), &item) &&
                           RtFormatValue(rt, &item, value, 128);
    return Make<CKXX_Expression>(this, trimmed.c_str(), evaluated ? value : nullptr);
  } catch (...) {
    return nullptr;
  }
}

void CKXX_DebugSession::ReleaseWatch(IKXX_Variable* watch) {
  for (size_t i = 0; i < watches_.size(); ++i)
    if (watches_[i] == watch) {
      watches_.erase(watches_.begin() + static_cast<std::ptrdiff_t>(i));
      watch->Destroy(1);
      return;
    }
}

int32_t CKXX_DebugSession::CreateWatches(const wchar_t* const* texts, const int32_t* hints, int32_t count,
                                         IKXX_Variable** out) {
  if (!texts || !out || count <= 0) return 0;
  for (int32_t i = 0; i < count; ++i) out[i] = nullptr;
  int32_t tried = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (!texts[i]) continue;
    out[i] = CreateWatch(texts[i], hints ? hints[i] : 0);
    ++tried;
  }
  return tried;
}

}  // namespace kxdbg
