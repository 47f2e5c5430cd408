// The types of an assembly as the assembly entry shows them: the public top-level classes,
// structures and enumerations, their routines, fields and properties (the bases' public
// instance members after the own ones, nearest base first, leaving out what a nearer level
// already has by name and signature), enumeration constants and nested types. Type texts
// are the Korlang names of the table below, else the runtime's full name.
#include "dna_reader.h"

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "dna_metadata.h"

namespace kxdna {

namespace {

// Nesting of declaring types, base chains and signatures deeper than this are taken as
// damage (a cycle), not followed further.
constexpr int kDeepest = 64;
constexpr uint64_t kLargestFile = 512ull << 20;

// Attribute bits (ECMA-335 II.23.1).
constexpr uint32_t kVisibilityMask = 0x7, kPublic = 0x1, kNestedPublic = 0x2, kInterface = 0x20;
constexpr uint32_t kAccessMask = 0x7, kMemberPublic = 0x6, kStatic = 0x10;
constexpr uint32_t kFieldSpecialName = 0x200, kMethodSpecialName = 0x800;
constexpr uint32_t kSemanticsSetter = 0x1, kSemanticsGetter = 0x2;

std::wstring Wide(std::string_view text) {
  std::wstring out;
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return std::wstring(text.begin(), text.end());
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return out;
  out.resize(length);
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), length);
  return out;
}

void AppendWide(std::string_view text, std::wstring* out) {
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) {
    // Unit by unit: an append of a range of another character type would build a string of
    // its own first.
    const size_t at = out->size();
    out->resize(at + text.size());
    wchar_t* into = out->data() + at;
    for (char c : text) *into++ = static_cast<unsigned char>(c);
  } else {
    *out += Wide(text);
  }
}

bool ReadWholeFile(const std::wstring& path, std::vector<uint8_t>* bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) <= kLargestFile;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    size_t done = 0;
    while (ok && done < bytes->size()) {
      DWORD read = 0;
      const DWORD want = static_cast<DWORD>(std::min<size_t>(bytes->size() - done, 1u << 30));
      ok = ReadFile(file, bytes->data() + done, want, &read, nullptr) && read > 0;
      done += read;
    }
  }
  CloseHandle(file);
  return ok;
}

// The Korlang names of .NET types; any other type shows its full name.
const wchar_t* KorlangName(const std::wstring& full) {
  static const std::unordered_map<std::wstring, const wchar_t*> kNames = {
      {L"System.Boolean", L"boolean"},   {L"System.Int16", L"int"},       {L"System.Int32", L"long"},
      {L"System.Int64", L"longlong"},    {L"System.UInt16", L"uint"},     {L"System.UInt32", L"ulong"},
      {L"System.UInt64", L"ulonglong"},  {L"System.Single", L"real"},     {L"System.Double", L"double"},
      {L"System.Char", L"char"},         {L"System.Byte", L"byte"},       {L"System.SByte", L"sbyte"},
      {L"System.IntPtr", L"long"},       {L"System.Decimal", L"decimal"}, {L"System.String", L"string"},
      {L"System.DateTime", L"datetime"}, {L"System.Void", L"void"},
  };
  const auto found = kNames.find(full);
  return found == kNames.end() ? nullptr : found->second;
}

struct Assembly;

// A type of a signature: the runtime's full name (none when it involves a generic
// parameter), a key that tells types apart for hiding (generic parameters as !n and !!n),
// and where its assembly-qualified form takes the assembly's name from.
const std::wstring kNoText;

struct TypeName {
  enum Origin : uint8_t { kDefined, kReferenced, kCore };
  bool open = false;
  // The type being read named by its own parameters: shown by its definition's name when it
  // is the whole type, but a generic parameter's part of any type made of it.
  bool ownDefinition = false;
  // Texts kept by the reading (interned), so that a type name is copied for nothing.
  const std::wstring* full = &kNoText;
  const std::wstring* key = &kNoText;
  Assembly* from = nullptr;
  Origin origin = kDefined;
  uint32_t typeRef = 0;
};

// A row by its namespace and name (the texts of the assembly's #Strings heap).
struct Named {
  std::string_view space, name;
  uint32_t row;
  bool operator<(const Named& other) const { return space != other.space ? space < other.space : name < other.name; }
};

// The row of that namespace and name in a sorted list, or 0.
uint32_t Find(const std::vector<Named>& list, std::string_view space, std::string_view name) {
  const Named wanted{space, name, 0};
  const auto at = std::lower_bound(list.begin(), list.end(), wanted);
  return at != list.end() && at->space == space && at->name == name ? at->row : 0;
}

struct Assembly {
  uint32_t index = 0;  // its place among the reading's assemblies
  Metadata metadata;
  // "Name, Version=..., Culture=..., PublicKeyToken=..." of the assembly and of each
  // AssemblyRef row (from 1), made when first asked for.
  std::wstring display;
  bool displayMade = false;
  std::vector<std::wstring> refDisplay;
  std::vector<uint8_t> refDisplayMade;
  std::vector<const std::wstring*> refNames;             // TypeRef row -> full name (interned), once made
  bool core = false;                                     // defines System.Object
  std::vector<Named> topLevel;                           // the top-level TypeDef rows, by namespace and name
  std::vector<Named> exported;                           // the ExportedType rows, by namespace and name
  std::vector<uint32_t> enclosing;                       // TypeDef row -> its declaring type's row
  std::vector<std::vector<uint32_t>> nested;             // TypeDef row -> its nested types' rows
  std::vector<uint32_t> propertyMap;                     // TypeDef row -> PropertyMap row
  std::vector<std::pair<uint32_t, uint32_t>> accessors;  // Property row -> getter, setter
  std::vector<uint32_t> constant;                        // Field row -> Constant row
  std::vector<const std::wstring*> fullNames;            // TypeDef row -> full name (interned), once made
  std::vector<std::pair<Assembly*, uint32_t>> resolved;  // TypeRef row -> its definition
  std::vector<uint8_t> resolveState;                     // 0 not tried, 1 resolved, 2 not found

  std::string_view String(Table table, uint32_t row, int column) const {
    return metadata.String(metadata.Cell(table, row, column));
  }
};

// FNV-1a over a member's name and the addresses of its signature's interned type texts.
struct KeyHash {
  uint64_t value = 14695981039346656037ull;
  void Bytes(const void* data, size_t size) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      value ^= bytes[i];
      value *= 1099511628211ull;
    }
  }
  void Add(std::string_view text) {
    Bytes(text.data(), text.size());
    Bytes("", 1);
  }
  void Add(uint32_t number) { Bytes(&number, sizeof number); }
  void Add(const std::wstring* text) { Bytes(&text, sizeof text); }
};

// A type's namespace and name (texts of an assembly's #Strings heap).
using SpaceName = std::pair<std::string_view, std::string_view>;

class Reader {
 public:
  Reader(std::wstring folder, std::wstring framework, TextStore* store)
      : folder_(std::move(folder)), framework_(std::move(framework)), store_(store) {}
  ~Reader() {
    if (provider_) BCryptCloseAlgorithmProvider(provider_, 0);
  }

  Assembly* Load(const std::wstring& path);
  void Read(Assembly* assembly, std::vector<TypeInfo>* types);

 private:
  std::wstring Display(Table table, Assembly* assembly, uint32_t row);
  Assembly* Referenced(Assembly* from, uint32_t reference);
  bool Resolve(Assembly* assembly, uint32_t typeRef, Assembly** out, uint32_t* row, int depth);
  bool FindTop(Assembly* assembly, std::string_view space, std::string_view name, Assembly** out, uint32_t* row,
               int depth);
  const std::wstring& FullName(Assembly* assembly, uint32_t row, int depth = 0);
  std::wstring RefFullName(Assembly* assembly, uint32_t row, int depth);
  TypeName Decode(Assembly* assembly, BlobReader& blob, const std::vector<TypeName>* generic, int depth);
  TypeName Named(Assembly* assembly, Token token, const std::vector<TypeName>* generic, int depth);
  TypeName Instance(Assembly* assembly, BlobReader& blob, const std::vector<TypeName>* generic, int depth);
  TypeName Core(Assembly* assembly, const std::wstring* full);
  const std::wstring& AssemblyOf(const TypeName& type);
  const std::wstring& DisplayOf(Assembly* assembly);
  const std::wstring& RefDisplayOf(Assembly* assembly, uint32_t row);
  const std::wstring* Intern(std::wstring text) { return &*pool_.insert(std::move(text)).first; }
  // An interned text with a suffix, made once for each text and suffix.
  const std::wstring* Suffixed(const std::wstring* text, const wchar_t* suffix) {
    const std::wstring*& made = suffixed_[{text, suffix}];
    if (!made) made = Intern(*text + suffix);
    return made;
  }
  // The key of generic parameter `number` of the type (!n) or of the routine (!!n).
  const std::wstring* ParameterKey(bool routine, uint32_t number) {
    std::vector<const std::wstring*>& keys = parameterKeys_[routine ? 1 : 0];
    if (number < keys.size() && keys[number]) return keys[number];
    const std::wstring* key = Intern((routine ? L"!!" : L"!") + std::to_wstring(number));
    if (number < 256) {
      if (keys.size() <= number) keys.resize(number + 1, nullptr);
      keys[number] = key;
    }
    return key;
  }
  // A part of a bigger type: the type being read by its own parameters has no name there.
  static void OpenIfOwn(TypeName* type) {
    if (!type->ownDefinition) return;
    type->ownDefinition = false;
    type->open = true;
    type->full = &kNoText;
  }
  // The type's text: its Korlang name, else its full name (looked up once for each text).
  void AppendText(const TypeName& type, std::wstring* out) {
    if (type.open) return;
    const auto known = korlang_.try_emplace(type.full, nullptr);
    if (known.second) known.first->second = KorlangName(*type.full);
    if (known.first->second) {
      *out += known.first->second;
    } else {
      *out += *type.full;
    }
  }
  SpaceName ExtendsName(Assembly* assembly, uint32_t row);
  bool Classify(Assembly* assembly, uint32_t row, TypeKind* kind);
  void Fill(Assembly* assembly, uint32_t row, TypeKind kind, TypeInfo* info, int depth);
  // A member: the hash of its name and signature (type texts are interned, so their
  // addresses stand for them), its text and, for a routine, its name.
  struct Member {
    uint64_t key = 0;
    const MemberText* texts = nullptr;
  };
  // A member whose texts are the text being built (`text_`), the first `nameLength` units of
  // it being its name.
  Member Made(uint64_t key, size_t nameLength) {
    MemberText* texts = store_->NewMember();
    texts->text = store_->Keep(text_);
    texts->name = texts->text.substr(0, nameLength);
    return {key, texts};
  }
  struct Level {
    std::vector<Member> methods, fields, properties;
  };
  void MakeLevel(Assembly* level, uint32_t at, const std::vector<TypeName>* generic, bool own, Level* out);
  void FillMembers(Assembly* assembly, uint32_t row, TypeInfo* info);
  void FillElements(Assembly* assembly, uint32_t row, TypeInfo* info);

  // The hashing provider, acquired when a public key is first hashed.
  BCRYPT_ALG_HANDLE Provider() {
    if (!provider_ && !providerTried_) {
      providerTried_ = true;
      if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&provider_, BCRYPT_SHA1_ALGORITHM, nullptr, 0)))
        provider_ = nullptr;
    }
    return provider_;
  }

  std::wstring folder_, framework_;
  TextStore* store_;
  // What one member's or type's reading uses and the next one reuses: the text being built,
  // a routine's parameters and their names, and the walk of a type's chain (the keys seen,
  // the properties kept for the end, the levels passed).
  std::wstring text_;
  std::vector<TypeName> parameters_;
  std::vector<std::string_view> parameterNames_;
  std::vector<uint64_t> methodKeys_, fieldKeys_, propertyKeys_;
  std::vector<MemberRef> properties_;
  std::vector<uint64_t> visited_;
  BCRYPT_ALG_HANDLE provider_ = nullptr;
  bool providerTried_ = false;
  // The type whose own members are being read (their signatures may name it by its
  // parameters).
  Assembly* ownAssembly_ = nullptr;
  uint32_t ownRow_ = 0;
  std::vector<std::unique_ptr<Assembly>> loaded_;
  std::unordered_map<std::wstring, Assembly*> byName_;  // lower-case simple name -> assembly (null: not found)
  // The members of plain bases (no generic arguments), by assembly and row, made once.
  std::unordered_map<uint64_t, std::unique_ptr<Level>> baseLevels_;
  std::vector<std::unique_ptr<Level>> levels_;  // those of one type's generic bases
  std::unordered_set<std::wstring> pool_;       // the type texts made while reading
  struct PlaceHash {
    size_t operator()(const std::pair<const uint8_t*, uint32_t>& place) const {
      return std::hash<const void*>()(place.first) * 31 + place.second;
    }
  };
  // Generic instances decoded without arguments in place, by their bytes (and the type being
  // read): the type and the end of its bytes.
  std::unordered_map<std::pair<const uint8_t*, uint32_t>, std::pair<TypeName, const uint8_t*>, PlaceHash> instances_;
  struct PairHash {
    size_t operator()(const std::pair<const std::wstring*, const wchar_t*>& pair) const {
      return std::hash<const void*>()(pair.first) * 31 + std::hash<const void*>()(pair.second);
    }
  };
  std::unordered_map<std::pair<const std::wstring*, const wchar_t*>, const std::wstring*, PairHash> suffixed_;
  std::vector<const std::wstring*> parameterKeys_[2];
  std::unordered_map<const std::wstring*, const wchar_t*> korlang_;  // interned text -> Korlang name
  const std::wstring* primitives_[19] = {};
};

Assembly* Reader::Load(const std::wstring& path) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, &bytes)) return nullptr;
  auto assembly = std::make_unique<Assembly>();
  Metadata& md = assembly->metadata;
  if (!md.Open(std::move(bytes)) || md.Rows(kAssembly) == 0) return nullptr;
  const uint32_t types = md.Rows(kTypeDef);
  assembly->enclosing.assign(types + 1, 0);
  assembly->nested.resize(types + 1);
  for (uint32_t i = 1; i <= md.Rows(kNestedClass); ++i) {
    const uint32_t inner = md.Cell(kNestedClass, i, 0), outer = md.Cell(kNestedClass, i, 1);
    if (!md.Valid(kTypeDef, inner) || !md.Valid(kTypeDef, outer) || inner == outer || assembly->enclosing[inner])
      continue;
    assembly->enclosing[inner] = outer;
    assembly->nested[outer].push_back(inner);
  }
  for (auto& list : assembly->nested) std::sort(list.begin(), list.end());
  for (uint32_t row = 1; row <= types; ++row) {
    if (assembly->enclosing[row]) continue;
    assembly->topLevel.push_back({assembly->String(kTypeDef, row, 2), assembly->String(kTypeDef, row, 1), row});
    if (assembly->String(kTypeDef, row, 2) == "System" && assembly->String(kTypeDef, row, 1) == "Object" &&
        md.CodedCell(kTypeDef, row, 3).row == 0)
      assembly->core = true;
  }
  // The first of equal names wins, as a lookup in metadata order finds it.
  std::stable_sort(assembly->topLevel.begin(), assembly->topLevel.end());
  for (uint32_t row = 1; row <= md.Rows(kExportedType); ++row)
    assembly->exported.push_back(
        {assembly->String(kExportedType, row, 3), assembly->String(kExportedType, row, 2), row});
  std::stable_sort(assembly->exported.begin(), assembly->exported.end());
  assembly->propertyMap.assign(types + 1, 0);
  for (uint32_t row = 1; row <= md.Rows(kPropertyMap); ++row) {
    const uint32_t parent = md.Cell(kPropertyMap, row, 0);
    if (md.Valid(kTypeDef, parent) && !assembly->propertyMap[parent]) assembly->propertyMap[parent] = row;
  }
  assembly->accessors.assign(md.Rows(kProperty) + 1, {0, 0});
  for (uint32_t row = 1; row <= md.Rows(kMethodSemantics); ++row) {
    const Token owner = md.CodedCell(kMethodSemantics, row, 2);
    const uint32_t semantics = md.Cell(kMethodSemantics, row, 0), method = md.Cell(kMethodSemantics, row, 1);
    if (owner.table != kProperty || !md.Valid(owner) || !md.Valid(kMethodDef, method)) continue;
    if (semantics & kSemanticsGetter) assembly->accessors[owner.row].first = method;
    if (semantics & kSemanticsSetter) assembly->accessors[owner.row].second = method;
  }
  assembly->constant.assign(md.Rows(kField) + 1, 0);
  for (uint32_t row = 1; row <= md.Rows(kConstant); ++row) {
    const Token parent = md.CodedCell(kConstant, row, 2);
    if (parent.table == kField && md.Valid(parent)) assembly->constant[parent.row] = row;
  }
  assembly->fullNames.assign(types + 1, nullptr);
  assembly->resolved.assign(md.Rows(kTypeRef) + 1, {nullptr, 0});
  assembly->resolveState.assign(md.Rows(kTypeRef) + 1, 0);
  assembly->refDisplay.resize(md.Rows(kAssemblyRef) + 1);
  assembly->refDisplayMade.assign(md.Rows(kAssemblyRef) + 1, 0);
  assembly->refNames.assign(md.Rows(kTypeRef) + 1, nullptr);
  std::wstring simple = Wide(assembly->String(kAssembly, 1, 7));
  CharLowerBuffW(simple.data(), static_cast<DWORD>(simple.size()));
  Assembly* kept = assembly.get();
  kept->index = static_cast<uint32_t>(loaded_.size());
  loaded_.push_back(std::move(assembly));
  byName_.emplace(simple, kept);
  return kept;
}

const std::wstring& Reader::DisplayOf(Assembly* assembly) {
  if (!assembly->displayMade) {
    assembly->display = Display(kAssembly, assembly, 1);
    assembly->displayMade = true;
  }
  return assembly->display;
}

const std::wstring& Reader::RefDisplayOf(Assembly* assembly, uint32_t row) {
  if (!assembly->metadata.Valid(kAssemblyRef, row)) return DisplayOf(assembly);
  if (!assembly->refDisplayMade[row]) {
    assembly->refDisplay[row] = Display(kAssemblyRef, assembly, row);
    assembly->refDisplayMade[row] = 1;
  }
  return assembly->refDisplay[row];
}

// The display name of an Assembly or AssemblyRef row.
std::wstring Reader::Display(Table table, Assembly* assembly, uint32_t row) {
  const Metadata& md = assembly->metadata;
  const bool ref = table == kAssemblyRef;
  const int first = ref ? 0 : 1;
  wchar_t version[64];
  swprintf(version, 64, L", Version=%u.%u.%u.%u", md.Cell(table, row, first), md.Cell(table, row, first + 1),
           md.Cell(table, row, first + 2), md.Cell(table, row, first + 3));
  const uint32_t flags = md.Cell(table, row, first + 4);
  std::wstring text = Wide(assembly->String(table, row, ref ? 6 : 7));
  text += version;
  const std::string_view culture = assembly->String(table, row, ref ? 7 : 8);
  text += L", Culture=";
  text += culture.empty() ? std::wstring(L"neutral") : Wide(culture);
  text += L", PublicKeyToken=";
  BlobReader key = md.Blob(md.Cell(table, row, ref ? 5 : 6));
  const size_t keySize = static_cast<size_t>(key.end - key.at);
  uint8_t token[8];
  bool haveToken = false;
  if (ref && !(flags & 1)) {
    if (keySize == 8) {
      memcpy(token, key.at, 8);
      haveToken = true;
    }
  } else if (keySize > 0 && Provider()) {
    // The token of a public key: the last eight bytes of its SHA-1 hash, reversed.
    BCRYPT_HASH_HANDLE hash = nullptr;
    UCHAR digest[20];
    if (BCRYPT_SUCCESS(BCryptCreateHash(provider_, &hash, nullptr, 0, nullptr, 0, 0))) {
      if (BCRYPT_SUCCESS(BCryptHashData(hash, const_cast<PUCHAR>(key.at), static_cast<ULONG>(keySize), 0)) &&
          BCRYPT_SUCCESS(BCryptFinishHash(hash, digest, sizeof digest, 0))) {
        for (int i = 0; i < 8; ++i) token[i] = digest[19 - i];
        haveToken = true;
      }
      BCryptDestroyHash(hash);
    }
  }
  if (!haveToken) return text + L"null";
  wchar_t hex[17];
  for (int i = 0; i < 8; ++i) swprintf(hex + 2 * i, 3, L"%02x", token[i]);
  return text + hex;
}

Assembly* Reader::Referenced(Assembly* from, uint32_t reference) {
  if (!from->metadata.Valid(kAssemblyRef, reference)) return nullptr;
  std::wstring name = Wide(from->String(kAssemblyRef, reference, 6));
  // A simple name only: never a path out of the folders searched.
  if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"\\/:") != std::wstring::npos)
    return nullptr;
  std::wstring lower = name;
  CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
  const auto known = byName_.find(lower);
  if (known != byName_.end()) return known->second;
  byName_.emplace(lower, nullptr);  // not found, unless a load below finds it
  Assembly* found = nullptr;
  for (const std::wstring* folder : {&folder_, &framework_}) {
    if (folder->empty()) continue;
    for (const wchar_t* extension : {L".dll", L".exe"}) {
      found = Load(*folder + name + extension);
      if (found) break;
    }
    if (found) break;
  }
  byName_[lower] = found;
  return found;
}

bool Reader::FindTop(Assembly* assembly, std::string_view space, std::string_view name, Assembly** out, uint32_t* row,
                     int depth) {
  if (!assembly || depth > kDeepest) return false;
  if (const uint32_t defined = Find(assembly->topLevel, space, name)) {
    *out = assembly;
    *row = defined;
    return true;
  }
  // A type forwarded to another assembly.
  const uint32_t forwarded = Find(assembly->exported, space, name);
  if (!forwarded) return false;
  const Token to = assembly->metadata.CodedCell(kExportedType, forwarded, 4);
  if (to.table != kAssemblyRef) return false;
  return FindTop(Referenced(assembly, to.row), space, name, out, row, depth + 1);
}

bool Reader::Resolve(Assembly* assembly, uint32_t typeRef, Assembly** out, uint32_t* row, int depth) {
  const Metadata& md = assembly->metadata;
  if (!md.Valid(kTypeRef, typeRef) || depth > kDeepest) return false;
  uint8_t& state = assembly->resolveState[typeRef];
  if (state == 1) {
    *out = assembly->resolved[typeRef].first;
    *row = assembly->resolved[typeRef].second;
    return true;
  }
  if (state == 2) return false;
  state = 2;  // also guards against a reference to itself
  const Token scope = md.CodedCell(kTypeRef, typeRef, 0);
  const std::string_view name = assembly->String(kTypeRef, typeRef, 1), space = assembly->String(kTypeRef, typeRef, 2);
  bool found = false;
  if (scope.table == kTypeRef && scope.row) {
    Assembly* outer = nullptr;
    uint32_t outerRow = 0;
    if (Resolve(assembly, scope.row, &outer, &outerRow, depth + 1)) {
      for (uint32_t inner : outer->nested[outerRow])
        if (outer->String(kTypeDef, inner, 1) == name) {
          *out = outer;
          *row = inner;
          found = true;
          break;
        }
    }
  } else if (scope.table == kModule) {
    found = FindTop(assembly, space, name, out, row, depth + 1);
  } else if (scope.table == kAssemblyRef && scope.row) {
    found = FindTop(Referenced(assembly, scope.row), space, name, out, row, depth + 1);
  }
  // The vectors of `assembly` stay where they are: loading others never touches them.
  assembly->resolveState[typeRef] = found ? 1 : 2;
  if (found) assembly->resolved[typeRef] = {*out, *row};
  return found;
}

const std::wstring& Reader::FullName(Assembly* assembly, uint32_t row, int depth) {
  static const std::wstring kNone;
  if (!assembly->metadata.Valid(kTypeDef, row)) return kNone;
  if (assembly->fullNames[row]) return *assembly->fullNames[row];
  std::wstring full;
  const std::wstring name = Wide(assembly->String(kTypeDef, row, 1));
  const uint32_t outer = assembly->enclosing[row];
  if (outer && depth < kDeepest) {
    full = FullName(assembly, outer, depth + 1) + L"+" + name;
  } else {
    const std::string_view space = assembly->String(kTypeDef, row, 2);
    full = space.empty() ? name : Wide(space) + L"." + name;
  }
  assembly->fullNames[row] = Intern(std::move(full));
  return *assembly->fullNames[row];
}

std::wstring Reader::RefFullName(Assembly* assembly, uint32_t row, int depth) {
  const Token scope = assembly->metadata.CodedCell(kTypeRef, row, 0);
  const std::wstring name = Wide(assembly->String(kTypeRef, row, 1));
  if (scope.table == kTypeRef && scope.row && scope.row != row && depth < kDeepest)
    return RefFullName(assembly, scope.row, depth + 1) + L"+" + name;
  const std::string_view space = assembly->String(kTypeRef, row, 2);
  return space.empty() ? name : Wide(space) + L"." + name;
}

TypeName Reader::Core(Assembly* assembly, const std::wstring* full) {
  TypeName type;
  type.full = type.key = full;
  type.from = assembly;
  type.origin = TypeName::kCore;
  return type;
}

TypeName Reader::Named(Assembly* assembly, Token token, const std::vector<TypeName>* generic, int depth) {
  TypeName type;
  const Metadata& md = assembly->metadata;
  if (!md.Valid(token)) {
    type.open = true;
    return type;
  }
  type.from = assembly;
  if (token.table == kTypeDef) {
    type.full = type.key = &FullName(assembly, token.row);
  } else if (token.table == kTypeRef) {
    if (!assembly->refNames[token.row]) assembly->refNames[token.row] = Intern(RefFullName(assembly, token.row, 0));
    type.full = type.key = assembly->refNames[token.row];
    type.origin = TypeName::kReferenced;
    type.typeRef = token.row;
  } else {
    BlobReader blob = md.Blob(md.Cell(kTypeSpec, token.row, 0));
    type = Decode(assembly, blob, generic, depth + 1);
  }
  return type;
}

// The name of the assembly a type's assembly-qualified form gives.
const std::wstring& Reader::AssemblyOf(const TypeName& type) {
  Assembly* from = type.from;
  if (!from) return kNoText;
  if (type.origin == TypeName::kDefined) return DisplayOf(from);
  if (type.origin == TypeName::kReferenced) {
    Assembly* definer = nullptr;
    uint32_t row = 0;
    if (Resolve(from, type.typeRef, &definer, &row, 0)) return DisplayOf(definer);
    // Not found: the name the reference gives (for a nested reference, its outermost one).
    uint32_t at = type.typeRef;
    for (int depth = 0; depth < kDeepest; ++depth) {
      const Token scope = from->metadata.CodedCell(kTypeRef, at, 0);
      if (scope.table == kTypeRef && scope.row && scope.row != at) {
        at = scope.row;
        continue;
      }
      if (scope.table == kAssemblyRef && from->metadata.Valid(scope)) return RefDisplayOf(from, scope.row);
      break;
    }
    return DisplayOf(from);
  }
  // A primitive: the core library, as the assembly reaches it.
  if (from->core) return DisplayOf(from);
  for (uint32_t row = 1; row <= from->metadata.Rows(kAssemblyRef); ++row) {
    if (from->String(kAssemblyRef, row, 6) != "mscorlib") continue;
    Assembly* core = Referenced(from, row);
    return core ? DisplayOf(core) : RefDisplayOf(from, row);
  }
  return DisplayOf(from);
}

TypeName Reader::Decode(Assembly* assembly, BlobReader& blob, const std::vector<TypeName>* generic, int depth) {
  TypeName type;
  type.open = true;
  if (depth > kDeepest) {
    blob.bad = true;
    return type;
  }
  const uint8_t element = blob.Byte();
  if (blob.bad) return type;
  static const wchar_t* const kPrimitives[] = {
      L"",
      L"System.Void",
      L"System.Boolean",
      L"System.Char",
      L"System.SByte",
      L"System.Byte",
      L"System.Int16",
      L"System.UInt16",
      L"System.Int32",
      L"System.UInt32",
      L"System.Int64",
      L"System.UInt64",
      L"System.Single",
      L"System.Double",
      L"System.String",
      L"System.TypedReference",
      L"System.IntPtr",
      L"System.UIntPtr",
      L"System.Object",
  };
  enum { kTypedReference = 15, kIntPtr, kUIntPtr, kObject, kPrimitiveCount };
  // Interned like every other name, so that equal texts are the same text.
  if (!primitives_[1])
    for (int i = 1; i < kPrimitiveCount; ++i) primitives_[i] = Intern(kPrimitives[i]);
  // The type with a suffix to its name (an array, pointer or reference of it).
  auto suffix = [&](TypeName inner, const wchar_t* text) {
    OpenIfOwn(&inner);
    const bool same = inner.key == inner.full;
    if (!inner.open) inner.full = Suffixed(inner.full, text);
    inner.key = same ? inner.full : Suffixed(inner.key, text);
    return inner;
  };
  switch (element) {
    case 0x01:
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x0E:
      return Core(assembly, primitives_[element]);
    case 0x16:
      return Core(assembly, primitives_[kTypedReference]);
    case 0x18:
      return Core(assembly, primitives_[kIntPtr]);
    case 0x19:
      return Core(assembly, primitives_[kUIntPtr]);
    case 0x1C:
      return Core(assembly, primitives_[kObject]);
    case 0x0F:
      return suffix(Decode(assembly, blob, generic, depth + 1), L"*");
    case 0x10:
      return suffix(Decode(assembly, blob, generic, depth + 1), L"&");
    case 0x1D:
      return suffix(Decode(assembly, blob, generic, depth + 1), L"[]");
    case 0x11:
    case 0x12: {
      const Token token = blob.TypeToken();
      if (blob.bad) return type;
      return Named(assembly, token, generic, depth);
    }
    case 0x13:
    case 0x1E: {
      const uint32_t number = blob.Compressed();
      if (blob.bad) return type;
      if (element == 0x13 && generic && number < generic->size()) return (*generic)[number];
      type.key = ParameterKey(element == 0x1E, number);
      return type;
    }
    case 0x14: {
      TypeName inner = Decode(assembly, blob, generic, depth + 1);
      const uint32_t rank = blob.Compressed();
      const uint32_t sizes = blob.Compressed();
      for (uint32_t i = 0; i < sizes && !blob.bad; ++i) blob.Compressed();
      const uint32_t bounds = blob.Compressed();
      for (uint32_t i = 0; i < bounds && !blob.bad; ++i) blob.Compressed();
      if (blob.bad || rank == 0 || rank > 32) {
        blob.bad = true;
        return type;
      }
      const std::wstring dimensions = rank == 1 ? std::wstring(L"[*]") : L"[" + std::wstring(rank - 1, L',') + L"]";
      OpenIfOwn(&inner);
      const bool same = inner.key == inner.full;
      if (!inner.open) inner.full = Intern(*inner.full + dimensions);
      inner.key = same ? inner.full : Intern(*inner.key + dimensions);
      return inner;
    }
    case 0x15: {
      // Without generic arguments in place the same bytes give the same type (the type being
      // read counts too): made once.
      const uint8_t* start = blob.at;
      const uint32_t self = assembly == ownAssembly_ ? ownRow_ : 0;
      if (!generic) {
        const auto known = instances_.find({start, self});
        if (known != instances_.end()) {
          blob.at = known->second.second;
          return known->second.first;
        }
      }
      TypeName made = Instance(assembly, blob, generic, depth);
      if (!generic && !blob.bad) instances_.emplace(std::make_pair(start, self), std::make_pair(made, blob.at));
      return made;
    }
    case 0x1B: {
      // A function pointer shows as the runtime shows it: System.IntPtr.
      const uint8_t convention = blob.Byte();
      if (convention & 0x10) blob.Compressed();
      const uint32_t count = blob.Compressed();
      if (count > static_cast<uint32_t>(blob.end - blob.at)) blob.bad = true;
      for (uint32_t i = 0; i <= count && !blob.bad; ++i) {
        if (blob.Peek() == 0x41) blob.Byte();
        Decode(assembly, blob, generic, depth + 1);
      }
      if (blob.bad) return type;
      return Core(assembly, primitives_[kIntPtr]);
    }
    case 0x1F:
    case 0x20:
      blob.TypeToken();  // a custom modifier: the runtime's name leaves it out
      if (blob.bad) return type;
      return Decode(assembly, blob, generic, depth + 1);
    case 0x45:
      return Decode(assembly, blob, generic, depth + 1);
    default:
      blob.bad = true;
      return type;
  }
}

// A generic type's instance (after ELEMENT_TYPE_GENERICINST): its definition's name with the
// arguments' assembly-qualified names; none when an argument is a generic parameter.
TypeName Reader::Instance(Assembly* assembly, BlobReader& blob, const std::vector<TypeName>* generic, int depth) {
  TypeName type;
  type.open = true;
  const uint8_t kind = blob.Byte();
  const Token token = blob.TypeToken();
  const uint32_t count = blob.Compressed();
  if (blob.bad || (kind != 0x11 && kind != 0x12) || token.table == kTypeSpec ||
      count > static_cast<uint32_t>(blob.end - blob.at)) {
    blob.bad = true;
    return type;
  }
  TypeName definition = Named(assembly, token, generic, depth);
  std::wstring full = *definition.full + L"[", key = *definition.key + L"[";
  bool open = definition.open;
  // The type being read made of its own parameters, in order, is its definition.
  bool itself = !generic && assembly == ownAssembly_ && token.table == kTypeDef && token.row == ownRow_;
  for (uint32_t i = 0; i < count && !blob.bad; ++i) {
    TypeName argument = Decode(assembly, blob, generic, depth + 1);
    OpenIfOwn(&argument);
    if (i) {
      full += L",";
      key += L",";
    }
    key += *argument.key;
    if (argument.open) open = true;
    if (!argument.open || argument.key != ParameterKey(false, i)) itself = false;
    if (!open) {
      full += L"[";
      full += *argument.full;
      full += L", ";
      full += AssemblyOf(argument);
      full += L"]";
    }
  }
  definition.key = Intern(key + L"]");
  if (itself && !blob.bad) {
    definition.ownDefinition = true;
    return definition;
  }
  definition.open = open || blob.bad;
  definition.full = definition.open ? &kNoText : Intern(full + L"]");
  return definition;
}

// The namespace and name of the type a TypeDef row extends (none for no base or a
// constructed one).
SpaceName Reader::ExtendsName(Assembly* assembly, uint32_t row) {
  const Token base = assembly->metadata.CodedCell(kTypeDef, row, 3);
  if (!assembly->metadata.Valid(base)) return {};
  if (base.table == kTypeDef && !assembly->enclosing[base.row])
    return {assembly->String(kTypeDef, base.row, 2), assembly->String(kTypeDef, base.row, 1)};
  if (base.table == kTypeRef) return {assembly->String(kTypeRef, base.row, 2), assembly->String(kTypeRef, base.row, 1)};
  return {};
}

// Classes (delegates among them), structures (value types that are not primitive) and
// enumerations; false for interfaces and primitive types.
bool Reader::Classify(Assembly* assembly, uint32_t row, TypeKind* kind) {
  if (assembly->metadata.Cell(kTypeDef, row, 0) & kInterface) return false;
  const SpaceName base = ExtendsName(assembly, row);
  const SpaceName self{assembly->String(kTypeDef, row, 2), assembly->String(kTypeDef, row, 1)};
  const SpaceName kEnum{"System", "Enum"}, kValueType{"System", "ValueType"};
  *kind = TypeKind::kClass;
  if (base == kEnum) {
    *kind = TypeKind::kEnum;
  } else if (base == kValueType && self != kEnum) {
    if (assembly->core && !assembly->enclosing[row]) {
      static const std::string_view kPrimitive[] = {"Boolean", "Char",   "SByte",  "Byte",   "Int16",
                                                    "UInt16",  "Int32",  "UInt32", "Int64",  "UInt64",
                                                    "Single",  "Double", "IntPtr", "UIntPtr"};
      if (self.first == "System" &&
          std::find(std::begin(kPrimitive), std::end(kPrimitive), self.second) != std::end(kPrimitive))
        return false;
    }
    *kind = TypeKind::kStruct;
  }
  return true;
}

void Reader::Fill(Assembly* assembly, uint32_t row, TypeKind kind, TypeInfo* info, int depth) {
  info->kind = kind;
  text_.clear();
  AppendWide(assembly->String(kTypeDef, row, 1), &text_);
  info->name = store_->Keep(text_);
  text_ = FullName(assembly, row);
  for (wchar_t& c : text_)
    if (c == L'+') c = L'.';
  info->qualified = store_->Keep(text_);
  if (kind == TypeKind::kEnum) {
    FillElements(assembly, row, info);
  } else {
    FillMembers(assembly, row, info);
  }
  if (kind == TypeKind::kEnum || depth >= kDeepest) return;
  for (uint32_t inner : assembly->nested[row]) {
    if ((assembly->metadata.Cell(kTypeDef, inner, 0) & kVisibilityMask) != kNestedPublic) continue;
    TypeKind innerKind;
    if (!Classify(assembly, inner, &innerKind)) continue;
    info->nested.emplace_back();
    Fill(assembly, inner, innerKind, &info->nested.back(), depth + 1);
  }
}

void Reader::FillElements(Assembly* assembly, uint32_t row, TypeInfo* info) {
  const Metadata& md = assembly->metadata;
  const auto [first, last] = md.ListRange(kTypeDef, row, 4, kField);
  for (uint32_t field = first; field < last; ++field) {
    const uint32_t flags = md.Cell(kField, field, 0);
    if ((flags & kAccessMask) != kMemberPublic || (flags & kFieldSpecialName)) continue;
    int32_t value = 0;
    if (const uint32_t constant = assembly->constant[field]) {
      BlobReader blob = md.Blob(md.Cell(kConstant, constant, 3));
      const uint8_t type = static_cast<uint8_t>(md.Cell(kConstant, constant, 0));
      uint64_t raw = 0;
      int size = 0;
      switch (type) {
        case 0x02:
        case 0x04:
        case 0x05:
          size = 1;
          break;
        case 0x03:
        case 0x06:
        case 0x07:
          size = 2;
          break;
        case 0x08:
        case 0x09:
          size = 4;
          break;
        case 0x0A:
        case 0x0B:
          size = 8;
          break;
        default:
          break;
      }
      if (size && blob.end - blob.at >= size) {
        for (int i = size - 1; i >= 0; --i) raw = (raw << 8) | blob.at[i];
        if (type == 0x04) raw = static_cast<uint64_t>(static_cast<int8_t>(raw));
        if (type == 0x06) raw = static_cast<uint64_t>(static_cast<int16_t>(raw));
        value = static_cast<int32_t>(static_cast<uint32_t>(raw));
      }
    }
    text_.clear();
    AppendWide(assembly->String(kField, field, 1), &text_);
    info->elements.emplace_back(store_->Keep(text_), value);
  }
}

// The members one level of a type's chain gives: routines (with their names), fields and
// properties, each with the key that a nearer level's member of the same name and signature
// hides it by.
void Reader::MakeLevel(Assembly* level, uint32_t at, const std::vector<TypeName>* generic, bool own, Level* out) {
  const Metadata& md = level->metadata;
  // Routines.
  const auto [firstMethod, lastMethod] = md.ListRange(kTypeDef, at, 5, kMethodDef);
  std::vector<TypeName>& parameters = parameters_;
  std::vector<std::string_view>& names = parameterNames_;
  out->methods.reserve(lastMethod - firstMethod);
  for (uint32_t method = firstMethod; method < lastMethod; ++method) {
    const uint32_t flags = md.Cell(kMethodDef, method, 2);
    if ((flags & kAccessMask) != kMemberPublic || (!own && (flags & kStatic))) continue;
    const std::string_view name = level->String(kMethodDef, method, 3);
    if (name == ".ctor" || name == ".cctor") continue;
    if ((flags & kMethodSpecialName) && (name.starts_with("get_") || name.starts_with("set_"))) continue;
    BlobReader blob = md.Blob(md.Cell(kMethodDef, method, 4));
    const uint8_t convention = blob.Byte();
    const uint32_t arity = (convention & 0x10) ? blob.Compressed() : 0;
    const uint32_t count = blob.Compressed();
    if (blob.bad || count > static_cast<uint32_t>(blob.end - blob.at)) continue;
    const TypeName returns = Decode(level, blob, generic, 0);
    parameters.clear();
    for (uint32_t i = 0; i < count && !blob.bad; ++i) {
      if (blob.Peek() == 0x41) blob.Byte();  // the sentinel before variable arguments
      parameters.push_back(Decode(level, blob, generic, 0));
    }
    if (blob.bad) continue;
    KeyHash key;
    key.Add(name);
    key.Add(arity);
    for (const TypeName& parameter : parameters) key.Add(parameter.key);
    names.assign(count, std::string_view());
    const auto [firstParam, lastParam] = md.ListRange(kMethodDef, method, 5, kParam);
    for (uint32_t param = firstParam; param < lastParam; ++param) {
      const uint32_t sequence = md.Cell(kParam, param, 1);
      if (sequence >= 1 && sequence <= count) names[sequence - 1] = level->String(kParam, param, 2);
    }
    std::wstring& signature = text_;
    signature.clear();
    AppendWide(name, &signature);
    const size_t nameLength = signature.size();
    if (count == 0) {
      signature += L"( ) returns ";
    } else {
      signature += L"( ";
      for (uint32_t i = 0; i < count; ++i) {
        if (i) signature += L", ";
        AppendText(parameters[i], &signature);
        signature += L' ';
        AppendWide(names[i], &signature);
      }
      signature += L" ) returns ";
    }
    AppendText(returns, &signature);
    out->methods.push_back(Made(key.value, nameLength));
  }
  // Fields.
  const auto [firstField, lastField] = md.ListRange(kTypeDef, at, 4, kField);
  for (uint32_t field = firstField; field < lastField; ++field) {
    const uint32_t flags = md.Cell(kField, field, 0);
    if ((flags & kAccessMask) != kMemberPublic || (!own && (flags & kStatic))) continue;
    BlobReader blob = md.Blob(md.Cell(kField, field, 2));
    if (blob.Byte() != 0x06) continue;
    const TypeName type = Decode(level, blob, generic, 0);
    if (blob.bad) continue;
    const std::string_view name = level->String(kField, field, 1);
    KeyHash key;
    key.Add(name);
    key.Add(type.key);
    text_.clear();
    AppendText(type, &text_);
    text_ += L"  ";
    AppendWide(name, &text_);
    out->fields.push_back(Made(key.value, 0));
  }
  // Properties: public when an accessor is; static as their getter (else setter) is.
  if (const uint32_t map = level->propertyMap[at]) {
    const auto [firstProperty, lastProperty] = md.ListRange(kPropertyMap, map, 1, kProperty);
    for (uint32_t property = firstProperty; property < lastProperty; ++property) {
      const auto [getter, setter] = level->accessors[property];
      const uint32_t getFlags = getter ? md.Cell(kMethodDef, getter, 2) : 0;
      const uint32_t setFlags = setter ? md.Cell(kMethodDef, setter, 2) : 0;
      const bool visible = (getter && (getFlags & kAccessMask) == kMemberPublic) ||
                           (setter && (setFlags & kAccessMask) == kMemberPublic);
      if (!visible) continue;
      const bool isStatic = ((getter ? getFlags : setFlags) & kStatic) != 0;
      if (!own && isStatic) continue;
      BlobReader blob = md.Blob(md.Cell(kProperty, property, 2));
      if (!(blob.Byte() & 0x08)) continue;
      const uint32_t count = blob.Compressed();
      if (blob.bad || count > static_cast<uint32_t>(blob.end - blob.at)) continue;
      const TypeName type = Decode(level, blob, generic, 0);
      const std::string_view name = level->String(kProperty, property, 1);
      KeyHash key;
      key.Add(name);
      for (uint32_t i = 0; i < count && !blob.bad; ++i) key.Add(Decode(level, blob, generic, 0).key);
      if (blob.bad) continue;
      text_.clear();
      AppendText(type, &text_);
      text_ += L"  ";
      AppendWide(name, &text_);
      out->properties.push_back(Made(key.value, 0));
    }
  }
}

namespace {

// The keys of the members of the levels walked so far: a member is left out when a nearer
// level has its key (members of one level never hide each other). The keys are kept in a
// vector the reader reuses, emptied here.
class Seen {
 public:
  explicit Seen(std::vector<uint64_t>& keys) : keys_(keys) { keys_.clear(); }
  bool Has(uint64_t key) const { return std::binary_search(keys_.begin(), keys_.begin() + closed_, key); }
  void Add(uint64_t key) { keys_.push_back(key); }
  // The level's keys join those of the nearer levels.
  void Close() {
    std::sort(keys_.begin() + closed_, keys_.end());
    std::inplace_merge(keys_.begin(), keys_.begin() + closed_, keys_.end());
    closed_ = keys_.size();
  }

 private:
  std::vector<uint64_t>& keys_;
  size_t closed_ = 0;
};

// Room for `more` items past the vector's size, growing it at least twofold.
template <class Item>
void MakeRoom(std::vector<Item>* items, size_t more) {
  const size_t wanted = items->size() + more;
  if (wanted > items->capacity()) items->reserve(std::max(wanted, 2 * items->capacity()));
}

}  // namespace

void Reader::FillMembers(Assembly* assembly, uint32_t row, TypeInfo* info) {
  Seen methodKeys(methodKeys_), fieldKeys(fieldKeys_), propertyKeys(propertyKeys_);
  std::vector<MemberRef>& properties = properties_;
  properties.clear();
  std::vector<std::unique_ptr<std::vector<TypeName>>> contexts;
  const std::vector<TypeName>* generic = nullptr;
  std::vector<uint64_t>& visited = visited_;
  visited.clear();
  Assembly* level = assembly;
  uint32_t at = row;
  Level own;
  for (int depth = 0; depth < kDeepest; ++depth) {
    const uint64_t place = (static_cast<uint64_t>(level->index) << 32) | at;
    if (std::find(visited.begin(), visited.end(), place) != visited.end()) break;
    visited.push_back(place);
    const Metadata& md = level->metadata;
    // The own level, and a base's under generic arguments, are read for this type; a plain
    // base's once for the whole reading.
    Level* members = nullptr;
    if (depth == 0 || generic) {
      Level& made = depth == 0 ? own : *levels_.emplace_back(std::make_unique<Level>());
      ownAssembly_ = depth == 0 ? assembly : nullptr;
      ownRow_ = depth == 0 ? row : 0;
      MakeLevel(level, at, generic, depth == 0, &made);
      ownAssembly_ = nullptr;
      ownRow_ = 0;
      members = &made;
    } else {
      std::unique_ptr<Level>& cached = baseLevels_[(static_cast<uint64_t>(level->index) << 32) | at];
      if (!cached) {
        cached = std::make_unique<Level>();
        MakeLevel(level, at, nullptr, false, cached.get());
      }
      members = cached.get();
    }
    MakeRoom(&info->methods, members->methods.size());
    MakeRoom(&info->variables, members->fields.size());
    MakeRoom(&properties, members->properties.size());
    for (const Member& method : members->methods) {
      if (methodKeys.Has(method.key)) continue;
      methodKeys.Add(method.key);
      info->methods.push_back(method.texts);
    }
    for (const Member& field : members->fields) {
      if (fieldKeys.Has(field.key)) continue;
      fieldKeys.Add(field.key);
      info->variables.push_back(field.texts);
    }
    for (const Member& property : members->properties) {
      if (propertyKeys.Has(property.key)) continue;
      propertyKeys.Add(property.key);
      properties.push_back(property.texts);
    }
    methodKeys.Close();
    fieldKeys.Close();
    propertyKeys.Close();
    // The base: its public instance members follow, with its generic arguments in place.
    const Token base = md.CodedCell(kTypeDef, at, 3);
    if (!md.Valid(base)) break;
    Assembly* next = nullptr;
    uint32_t nextRow = 0;
    const std::vector<TypeName>* nextGeneric = nullptr;
    Token definition = base;
    if (base.table == kTypeSpec) {
      BlobReader blob = md.Blob(md.Cell(kTypeSpec, base.row, 0));
      const uint8_t element = blob.Byte(), kind = blob.Byte();
      definition = blob.TypeToken();
      const uint32_t count = blob.Compressed();
      if (blob.bad || element != 0x15 || (kind != 0x11 && kind != 0x12) || definition.table == kTypeSpec ||
          count > static_cast<uint32_t>(blob.end - blob.at))
        break;
      auto arguments = std::make_unique<std::vector<TypeName>>();
      for (uint32_t i = 0; i < count && !blob.bad; ++i) arguments->push_back(Decode(level, blob, generic, 0));
      if (blob.bad) break;
      nextGeneric = arguments.get();
      contexts.push_back(std::move(arguments));
    }
    if (definition.table == kTypeDef && md.Valid(definition)) {
      next = level;
      nextRow = definition.row;
    } else if (definition.table != kTypeRef || !Resolve(level, definition.row, &next, &nextRow, 0)) {
      break;  // a base that is not found: the members so far
    }
    level = next;
    at = nextRow;
    generic = nextGeneric;
  }
  info->variables.insert(info->variables.end(), properties.begin(), properties.end());
  levels_.clear();
}

void Reader::Read(Assembly* assembly, std::vector<TypeInfo>* types) {
  const Metadata& md = assembly->metadata;
  types->reserve(md.Rows(kTypeDef));
  for (uint32_t row = 1; row <= md.Rows(kTypeDef); ++row) {
    if (assembly->enclosing[row] || (md.Cell(kTypeDef, row, 0) & kVisibilityMask) != kPublic) continue;
    TypeKind kind;
    if (!Classify(assembly, row, &kind)) continue;
    types->emplace_back();
    Fill(assembly, row, kind, &types->back(), 0);
  }
}

}  // namespace

std::wstring_view TextStore::Keep(std::wstring_view text) {
  if (text.empty()) return {};
  if (text.size() > textRoom_ - textUsed_) {
    const size_t room = std::max(kUnitsPerBlock, text.size());
    textBlocks_.push_back(std::make_unique<wchar_t[]>(room));
    textUsed_ = 0;
    textRoom_ = room;
  }
  wchar_t* kept = textBlocks_.back().get() + textUsed_;
  std::copy(text.begin(), text.end(), kept);
  textUsed_ += text.size();
  return std::wstring_view(kept, text.size());
}

MemberText* TextStore::NewMember() {
  if (members_ == memberBlocks_.size() * kMembersPerBlock)
    memberBlocks_.push_back(std::make_unique<MemberText[]>(kMembersPerBlock));
  MemberText* made = &memberBlocks_.back()[members_ % kMembersPerBlock];
  ++members_;
  return made;
}

bool ReadAssemblyTypes(const std::wstring& path, const std::wstring& framework, AssemblyTypes* read) {
  std::vector<TypeInfo>* types = &read->types;
  types->clear();
  // The folder: up to the last backslash, else (when none is found past the first
  // character) the last forward slash, the separator kept.
  size_t cut = path.rfind(L'\\');
  if (cut == std::wstring::npos || cut == 0) cut = path.rfind(L'/');
  const std::wstring folder = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
  Reader reader(folder, framework, &read->store);
  Assembly* assembly = reader.Load(path);
  if (!assembly) return false;
  reader.Read(assembly, types);
  return true;
}

std::wstring FrameworkFolder() {
  std::wstring root;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\.NETFramework", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof value - sizeof(wchar_t), type = 0;
    if (RegQueryValueExW(key, L"InstallRoot", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) == ERROR_SUCCESS &&
        (type == REG_SZ || type == REG_EXPAND_SZ))
      root = value;
    RegCloseKey(key);
  }
  if (root.empty()) {
    wchar_t windows[MAX_PATH] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::wstring();
    root = std::wstring(windows) + L"\\Microsoft.NET\\Framework\\";
  }
  if (root.back() != L'\\') root += L'\\';
  return root + L"v4.0.30319\\";
}

}  // namespace kxdna
