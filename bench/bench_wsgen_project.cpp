// A web-service project text of 4,000 functions (200 objects of 20 functions, each with two
// argument bindings) loaded into the generator (LoadProject over the project entry's bytes,
// each saved object merged into the model) and saved again (SaveProject), against splitting
// the same text at its CR LFs and joining the lines again (aim: under 3).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "generator/ws_generator.h"
#include "model/ws_model.h"

namespace {

// Loads and saves one project text over and over and compares the time with a bare line split.
// Setup() gives Model() to a generator and keeps what SaveProject writes as the shared input;
// LoadAndSave() and SplitAndJoin() must both turn that text into itself, which main checks before
// timing. Stream carries the text in memory in both directions. One generator serves all passes,
// so a load meets a model that already holds the objects.
constexpr int kObjects = 200;
constexpr int kFunctions = 20;

// The project entry's stream over a text in memory.
struct Stream : KXIGeneratorPersist {
  std::wstring text;
  // Counted in characters, while the methods' parameters count bytes; Write appends to the text
  // and leaves this position alone.
  size_t readAt = 0;
  HRESULT __stdcall QueryInterface(const GUID&, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Streams are local variables of their users, so the count is constant and Release frees
  // nothing.
  ULONG __stdcall AddRef() override { return 1; }
  ULONG __stdcall Release() override { return 1; }
  HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    // A request is cut to what is left: with 4 characters remaining, asking for 10 bytes gives
    // take = 8 and moves readAt by 4. At the end it reports 0 bytes and still S_OK.
    const size_t available = (text.size() - readAt) * sizeof(wchar_t);
    const size_t take = bytes < available ? bytes : available;
    memcpy(buffer, reinterpret_cast<const char*>(text.data()) + readAt * sizeof(wchar_t), take);
    readAt += take / sizeof(wchar_t);
    *read = static_cast<uint32_t>(take);
    return S_OK;
  }
  HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) override {
    text.append(static_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
    *written = bytes;
    return S_OK;
  }
  HRESULT __stdcall Seek(int32_t, uint32_t, uint32_t*) override { return E_NOTIMPL; }
  // Gives what is left to read, not the whole length: 10 characters with 3 already read give 14
  // bytes.
  HRESULT __stdcall GetSize(uint32_t* size) override {
    *size = static_cast<uint32_t>((text.size() - readAt) * sizeof(wchar_t));
    return S_OK;
  }
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(L"bench", name); }
};

NVOsInfo* Model() {
  auto* model = new NVOsInfo;
  // Sized before references and pointers are taken: nvo.kxl points at the element, so a later
  // resize of kxls could leave it dangling.
  model->kxls.resize(1);
  KXLInfo& library = model->kxls[0];
  library.libraryName = CKX_String(L"c:\\bench\\lib\\services.kxl");
  library.nvos.resize(kObjects);
  for (int o = 0; o < kObjects; ++o) {
    NVOInfo& nvo = library.nvos[o];
    nvo.name = CKX_String((L"n_service_" + std::to_wstring(o)).c_str());
    nvo.webServiceName = CKX_String((L"Service" + std::to_wstring(o)).c_str());
    nvo.targetNamespace = CKX_String(WS_DEFAULT_NAMESPACE);
    nvo.libraryName = library.libraryName;
    nvo.kxl = &library;
    nvo.funcs.resize(kFunctions);
    for (int f = 0; f < kFunctions; ++f) {
      FuncInfo& function = nvo.funcs[f];
      const std::wstring name = L"of_function_" + std::to_wstring(f);
      function.name = CKX_String(name.c_str());
      function.signature = CKX_String((L"LSL" + std::to_wstring(f)).c_str());
      function.messageName = CKX_String((L"Function" + std::to_wstring(f)).c_str());
      function.selected = f % 2;
      function.argCount = 2;
      function.args.resize(2);
      function.args[0].binding = CKX_String(L"string");
      function.args[1].binding = CKX_String(L"long");
    }
    // The counts are stored apart from the vectors and must match their sizes.
    nvo.funcCount = kFunctions;
  }
  library.nvoCount = kObjects;
  model->kxlCount = 1;
  return model;
}

struct Fixture {
  KXINVOWebGeneratorImpl* generator = nullptr;
  std::wstring text;
};

Fixture& Setup() {
  static Fixture fixture;
  // A set generator marks the fixture as ready; a failed step below ends the process, so a
  // half-made one is not returned.
  if (fixture.generator) return fixture;
  KXIGeneratorFactory* factory = nullptr;
  KXIUnknown* made = nullptr;
  if (KxWsCreateFactory(&factory) != 0 || factory->CreateGenerator(&made) != 0) {
    std::fprintf(stderr, "bench_wsgen_project: no generator\n");
    std::exit(1);
  }
  factory->Release();
  fixture.generator = static_cast<KXINVOWebGeneratorImpl*>(reinterpret_cast<KXIGenerator*>(made));
  fixture.generator->SetTempFolder(L"c:\\bench\\");
  fixture.generator->m_settings.SetModel(Model());
  Stream saved;
  // The input comes from the generator's own save, so that loading and saving it can give back
  // exactly the same text.
  if (fixture.generator->SaveProject(&saved) != 0) {
    std::fprintf(stderr, "bench_wsgen_project: the project does not save\n");
    std::exit(1);
  }
  fixture.text = saved.text;
  return fixture;
}

// Ours: the text loaded into the generator and saved again.
std::wstring LoadAndSave(Fixture& f) {
  Stream in;
  in.text = f.text;
  f.generator->LoadProject(&in);
  Stream out;
  f.generator->SaveProject(&out);
  return out.text;
}

// The baseline: the text cut into its lines and the lines joined again.
std::wstring SplitAndJoin(const std::wstring& text) {
  std::vector<std::wstring> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find(L"\r\n", at);
    // A tail without CR LF is dropped, so the round trip holds only for text that ends in one:
    // "a\r\nbc\r\n" gives the lines a and bc and comes back whole, while "a\r\nbc" would lose bc.
    if (end == std::wstring::npos) break;
    lines.emplace_back(text, at, end - at);
    at = end + 2;
  }
  std::wstring joined;
  joined.reserve(text.size());
  for (const std::wstring& line : lines) {
    joined += line;
    joined += L"\r\n";
  }
  return joined;
}

void Ours(benchmark::State& state) {
  Fixture& f = Setup();
  // The copy of the text into the input stream and the one handed back both count towards this
  // time.
  for (auto _ : state) benchmark::DoNotOptimize(LoadAndSave(f).size());
}

void Baseline(benchmark::State& state) {
  Fixture& f = Setup();
  for (auto _ : state) benchmark::DoNotOptimize(SplitAndJoin(f.text).size());
}

}  // namespace

int main(int argc, char** argv) {
  // Both sides give back the same text.
  Fixture& f = Setup();
  if (LoadAndSave(f) != f.text || SplitAndJoin(f.text) != f.text) {
    std::fprintf(stderr, "bench_wsgen_project: the sides give different texts\n");
    return 1;
  }
  kxbench::RatioTable table;
  for (int run = 0; run < 5; ++run) {
    table.Add("wsproject/load_save", Ours, 1)->Unit(benchmark::kMillisecond);
    table.Add("wsproject/split_join", Baseline, 1)->Unit(benchmark::kMillisecond);
  }
  return table.Run(
      argc, argv,
      {{"4,000-function project over a CR LF split (aim < 3)", "wsproject/load_save", "wsproject/split_join"}});
}
