// The .NET core library (mono's 4.5 mscorlib.dll) read into an assembly entry by kxnetmeta
// (KX_CreateDNTargetDNAEntry: the file's metadata read, every public type with its routines,
// inherited ones included, variables, constants and nested types made into objects, each
// routine with its display text "Name( type name, ... ) returns type"), against the plain
// making of the texts the entry rests on from the same file's rows: the file read and its
// tables opened, each TypeDef row's namespace and name taken as text, and the display text of
// every public routine of every public class, structure and enumeration made from its
// MethodDef row (its name, its signature's parameter and return types decoded to the
// runtime's names, its Param rows' names), each type's name made once. The baseline leaves out
// what only the entry does: bases' members, hiding, fields and properties, the Korlang names
// and the objects (aim: under 3).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "dna_metadata.h"
#include "kxnetmeta/kxnetmeta.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "bench_netmeta: %s\n", what);
  std::exit(1);
}

std::wstring CorePath() {
  wchar_t path[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"KX_BENCH_MSCORLIB", path, MAX_PATH)) return path;
  return L"Z:\\usr\\lib\\mono\\4.5\\mscorlib.dll";
}

// A target with a register of entries (and itself as its IDE context).
class Target final : public IKX_Target, public IKX_DNTarget {
 public:
  ~Target() {
    if (entries_) entries_->Release();
  }
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    *object = nullptr;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IKX_DNTarget)) *object = static_cast<IKX_DNTarget*>(this);
    if (IsEqualIID(iid, IID_IKX_Target)) *object = static_cast<IKX_Target*>(this);
    if (!*object) return E_NOINTERFACE;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP GetContext(IUnknown** context) override {
    *context = static_cast<IKX_DNTarget*>(this);
    return S_OK;
  }
  STDMETHODIMP GetDNAEntries(IKcObjectList** entries) override {
    if (!entries_) KcObjectListCreate(&entries_);
    *entries = entries_;
    entries_->AddRef();
    return S_OK;
  }
  STDMETHODIMP SetDNAEntries(IKcObjectList* entries) override {
    entries->AddRef();
    if (entries_) entries_->Release();
    entries_ = entries;
    return S_OK;
  }

 private:
  IKcObjectList* entries_ = nullptr;
};

struct Fixture {
  KX_CreateDNTargetDNAEntryFn create = nullptr;
  IKcString* name = nullptr;
  IKcString* file = nullptr;
  std::wstring path;
};

Fixture& Setup() {
  static Fixture f = [] {
    Fixture made;
    HMODULE module = LoadLibraryW(L"kxnetmeta.dll");
    if (!module) Fail("no kxnetmeta.dll");
    made.create = reinterpret_cast<KX_CreateDNTargetDNAEntryFn>(
        reinterpret_cast<void*>(GetProcAddress(module, "KX_CreateDNTargetDNAEntry")));
    if (!made.create) Fail("no KX_CreateDNTargetDNAEntry");
    made.path = CorePath();
    KcStringCreate(L"mscorlib", &made.name);
    KcStringCreate(made.path.c_str(), &made.file);
    return made;
  }();
  return f;
}

// The entry's top-level types.
size_t Entry(Fixture& f) {
  Target target;
  IKX_DNTargetDNAEntry* entry = nullptr;
  if (FAILED(f.create(static_cast<IKX_DNTarget*>(&target), f.name, f.file, &entry)) || !entry) Fail("no entry");
  IEnumUnknown* types = nullptr;
  size_t count = 0;
  if (SUCCEEDED(entry->Enumerate(1, &types)) && types) {
    IUnknown* type = nullptr;
    ULONG fetched = 0;
    while (types->Next(1, &type, &fetched) == S_OK && fetched == 1) {
      ++count;
      type->Release();
    }
    types->Release();
  }
  entry->Release();
  return count;
}

std::wstring Wide(std::string_view text) {
  std::wstring out(text.size(), L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                         static_cast<int>(out.size()));
  out.resize(length > 0 ? length : 0);
  return out;
}

// The texts of the types a signature names, each type's made once: the runtime's names of the
// primitives, a type of the file or a reference by its namespace and name (a nested one after
// its declaring type and a "+"), arrays, pointers and references after their element, a
// generic instance after its definition with its arguments in brackets, a generic parameter
// as !n (!!n for a routine's).
class SignatureTexts {
 public:
  explicit SignatureTexts(const kxdna::Metadata& md)
      : md_(md),
        enclosing_(md.Rows(kxdna::kTypeDef) + 1, 0),
        defined_(md.Rows(kxdna::kTypeDef) + 1),
        referenced_(md.Rows(kxdna::kTypeRef) + 1) {
    for (uint32_t row = 1; row <= md.Rows(kxdna::kNestedClass); ++row) {
      const uint32_t inner = md.Cell(kxdna::kNestedClass, row, 0);
      if (md.Valid(kxdna::kTypeDef, inner)) enclosing_[inner] = md.Cell(kxdna::kNestedClass, row, 1);
    }
  }

  // The text of the next type of the signature.
  void Append(kxdna::BlobReader& blob, std::wstring* out, int depth = 0) {
    static const wchar_t* const kPrimitives[] = {L"",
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
                                                 L"System.String"};
    if (depth > 64) {
      blob.bad = true;
      return;
    }
    const uint8_t element = blob.Byte();
    switch (element) {
      case 0x0F:
      case 0x10:
      case 0x1D:
        Append(blob, out, depth + 1);
        *out += element == 0x0F ? L"*" : element == 0x10 ? L"&" : L"[]";
        break;
      case 0x11:
      case 0x12:
        Named(blob.TypeToken(), out, depth);
        break;
      case 0x13:
      case 0x1E:
        *out += element == 0x13 ? L"!" : L"!!";
        *out += std::to_wstring(blob.Compressed());
        break;
      case 0x14: {
        Append(blob, out, depth + 1);
        const uint32_t rank = blob.Compressed();
        for (uint32_t i = 0, sizes = blob.Compressed(); i < sizes && !blob.bad; ++i) blob.Compressed();
        for (uint32_t i = 0, bounds = blob.Compressed(); i < bounds && !blob.bad; ++i) blob.Compressed();
        *out += rank <= 1 ? std::wstring(L"[*]") : L"[" + std::wstring(rank - 1, L',') + L"]";
        break;
      }
      case 0x15: {
        blob.Byte();
        Named(blob.TypeToken(), out, depth);
        *out += L"[";
        for (uint32_t i = 0, count = blob.Compressed(); i < count && !blob.bad; ++i) {
          if (i) *out += L",";
          Append(blob, out, depth + 1);
        }
        *out += L"]";
        break;
      }
      case 0x16:
        *out += L"System.TypedReference";
        break;
      case 0x18:
      case 0x1B:
        if (element == 0x1B) {
          // A function pointer: its signature is passed over.
          if (blob.Byte() & 0x10) blob.Compressed();
          for (uint32_t i = 0, count = blob.Compressed(); i <= count && !blob.bad; ++i) {
            std::wstring unused;
            Append(blob, &unused, depth + 1);
          }
        }
        *out += L"System.IntPtr";
        break;
      case 0x19:
        *out += L"System.UIntPtr";
        break;
      case 0x1C:
        *out += L"System.Object";
        break;
      case 0x1F:
      case 0x20:
        blob.TypeToken();
        Append(blob, out, depth + 1);
        break;
      case 0x41:
      case 0x45:
        Append(blob, out, depth + 1);
        break;
      default:
        if (element >= 0x01 && element <= 0x0E) *out += kPrimitives[element];
        else blob.bad = true;
    }
  }

 private:
  void Named(kxdna::Token token, std::wstring* out, int depth) {
    if (token.table == kxdna::kTypeDef && md_.Valid(token)) {
      *out += Defined(token.row, depth);
    } else if (token.table == kxdna::kTypeRef && md_.Valid(token)) {
      *out += Referenced(token.row, depth);
    } else if (token.table == kxdna::kTypeSpec && md_.Valid(token)) {
      kxdna::BlobReader typeSignature = md_.Blob(md_.Cell(kxdna::kTypeSpec, token.row, 0));
      Append(typeSignature, out, depth + 1);
    }
  }
  const std::wstring& Defined(uint32_t row, int depth) {
    std::wstring& text = defined_[row];
    if (text.empty()) {
      const std::wstring name = Wide(md_.String(md_.Cell(kxdna::kTypeDef, row, 1)));
      const uint32_t outer = enclosing_[row];
      if (outer && outer != row && md_.Valid(kxdna::kTypeDef, outer) && depth < 64)
        text = Defined(outer, depth + 1) + L"+" + name;
      else text = Wide(md_.String(md_.Cell(kxdna::kTypeDef, row, 2))) + L"." + name;
    }
    return text;
  }
  const std::wstring& Referenced(uint32_t row, int depth) {
    std::wstring& text = referenced_[row];
    if (text.empty()) {
      const std::wstring name = Wide(md_.String(md_.Cell(kxdna::kTypeRef, row, 1)));
      const kxdna::Token scope = md_.CodedCell(kxdna::kTypeRef, row, 0);
      if (scope.table == kxdna::kTypeRef && md_.Valid(scope) && scope.row != row && depth < 64)
        text = Referenced(scope.row, depth + 1) + L"+" + name;
      else text = Wide(md_.String(md_.Cell(kxdna::kTypeRef, row, 2))) + L"." + name;
    }
    return text;
  }

  const kxdna::Metadata& md_;
  std::vector<uint32_t> enclosing_;
  std::vector<std::wstring> defined_, referenced_;
};

// The texts of the rows, made the plain way: each type's namespace and name, and each public
// routine's display text; the number of texts made.
size_t Raw(Fixture& f) {
  HANDLE file = CreateFileW(f.path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("the core library cannot be read");
  std::vector<uint8_t> bytes(GetFileSize(file, nullptr));
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  kxdna::Metadata md;
  if (!md.Open(std::move(bytes))) Fail("the core library's metadata cannot be read");
  size_t seen = 0;
  for (uint32_t row = 1; row <= md.Rows(kxdna::kTypeDef); ++row) {
    const std::wstring name =
        Wide(md.String(md.Cell(kxdna::kTypeDef, row, 2))) + L"." + Wide(md.String(md.Cell(kxdna::kTypeDef, row, 1)));
    seen += !name.empty();
  }
  SignatureTexts types(md);
  std::vector<std::wstring> names;
  for (uint32_t type = 1; type <= md.Rows(kxdna::kTypeDef); ++type) {
    const uint32_t visibility = md.Cell(kxdna::kTypeDef, type, 0) & 0x27;  // and the interface bit
    if (visibility != 1 && visibility != 2) continue;
    const auto [firstMethod, lastMethod] = md.ListRange(kxdna::kTypeDef, type, 5, kxdna::kMethodDef);
    for (uint32_t row = firstMethod; row < lastMethod; ++row) {
      if ((md.Cell(kxdna::kMethodDef, row, 2) & 7) != 6) continue;  // not public
      kxdna::BlobReader signature = md.Blob(md.Cell(kxdna::kMethodDef, row, 4));
      if (signature.Byte() & 0x10) signature.Compressed();
      const uint32_t count = signature.Compressed();
      if (signature.bad || count > static_cast<uint32_t>(signature.end - signature.at)) continue;
      std::wstring returns;
      types.Append(signature, &returns);
      names.assign(count, std::wstring());
      const auto [first, last] = md.ListRange(kxdna::kMethodDef, row, 5, kxdna::kParam);
      for (uint32_t param = first; param < last; ++param) {
        const uint32_t sequence = md.Cell(kxdna::kParam, param, 1);
        if (sequence >= 1 && sequence <= count) names[sequence - 1] = Wide(md.String(md.Cell(kxdna::kParam, param, 2)));
      }
      std::wstring text = Wide(md.String(md.Cell(kxdna::kMethodDef, row, 3))) + L"( ";
      for (uint32_t i = 0; i < count && !signature.bad; ++i) {
        if (i) text += L", ";
        types.Append(signature, &text);
        text += L' ';
        text += names[i];
      }
      text += count ? L" ) returns " : L") returns ";
      text += returns;
      seen += !text.empty();
    }
  }
  return seen;
}

void Ours(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Entry(f));
}

void Baseline(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(Raw(f));
}

}  // namespace

int main(int argc, char** argv) {
  Fixture& f = Setup();
  const size_t types = Entry(f), rows = Raw(f);
  std::printf("mscorlib: %u top-level types in the entry, %u texts from its rows\n", static_cast<unsigned>(types),
              static_cast<unsigned>(rows));
  if (types < 500 || rows < 10000) Fail("the core library was not read");
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("netmeta/entry", Ours, 1)->Unit(benchmark::kMillisecond);
    table.Add("netmeta/raw_rows", Baseline, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv,
                   {{"mscorlib entry over its rows' texts (aim < 3)", "netmeta/entry", "netmeta/raw_rows"}});
}
