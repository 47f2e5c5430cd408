// The .NET core library (mono's 4.5 mscorlib.dll) read into an assembly entry by kxnetmeta
// (KX_CreateDNTargetDNAEntry: the file's metadata read, every public type with its routines,
// inherited ones included, variables, constants and nested types made into objects), against
// a raw pass over the same file's TypeDef and MethodDef rows (the file read and its tables
// opened, each type's namespace and name and each routine's name taken as text and its
// signature's parameter count read) (aim: under 3).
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

// The rows: types and routines seen.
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
  for (uint32_t row = 1; row <= md.Rows(kxdna::kMethodDef); ++row) {
    const std::wstring name = Wide(md.String(md.Cell(kxdna::kMethodDef, row, 3)));
    kxdna::BlobReader signature = md.Blob(md.Cell(kxdna::kMethodDef, row, 4));
    if (signature.Byte() & 0x10) signature.Compressed();
    seen += !name.empty() + (signature.Compressed() > 1000);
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
  std::printf("mscorlib: %u top-level types in the entry, %u rows\n", static_cast<unsigned>(types),
              static_cast<unsigned>(rows));
  if (types < 500 || rows < 10000) Fail("the core library was not read");
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("netmeta/entry", Ours, 1)->Unit(benchmark::kMillisecond);
    table.Add("netmeta/raw_rows", Baseline, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(argc, argv, {{"mscorlib entry over its rows (aim < 3)", "netmeta/entry", "netmeta/raw_rows"}});
}
