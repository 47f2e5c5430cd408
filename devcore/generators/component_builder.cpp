// The component builder: a project entry (".srj") loaded without the project painter,
// its generator made through the run-time's generator registry and driven to build, run
// or debug the project; with the IDE's side of the generator (the host) and the stream
// over the entry.
//
// The entry: "GeneratorID:" and the generator's braced class id (100 bytes), then the
// build list block ("GENBC", eight decimal digits N, "\r\n", N characters of "L\t..." and
// "O\t..." lines; the older "GENUI" has one separator character), then the generator's
// data. An entry beginning "EXE:" is all data of the executable-application generator.
#include <windows.h>

#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <vector>

#include "gen_objects.h"
#include "kxcommon/kc_lib.h"
#include "kxcommon/kc_path.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_shared_object.h"
#include "kxdevcore/kxdevcore_component.h"
#include "kxdevcore/kxgenerator.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_genobject.h"
#include "kxruntime/rt_session.h"
#include "module/dv_module.h"

namespace {

using kxdv::Ref;
using kxdv::StringHandle;

// Used for entries that begin "EXE:", which carry no class id of their own.
constexpr GUID kExecutableGenerator = {0x70E5D400, 0x94BA, 0x11D0, {0x98, 0xA8, 0x00, 0x80, 0x5F, 0x8A, 0x0D, 0xA5}};
// An entry with this id is accepted whatever id the caller expects.
constexpr wchar_t kAnyExpectedId[] = L"{2AB2376B-D545-43d5-8373-0F9B4D90C771}";
// The generators whose projects are not checked against the library list.
constexpr const wchar_t* kUncheckedGenerators[] = {
    L"{1B1DCEE1-E514-11D1-B30A-006008925BD4}", L"{1B1DCEE2-E514-11D1-B30A-006008925BD4}",
    L"{93E9FD66-138B-11D3-BF8D-00C04F7947C2}", L"{B2862E0E-86F1-493E-85A0-173B0DE22A37}",
    L"{BC707035-5C76-4FF9-A7CF-A30D600FED21}", L"{8008E5F2-833D-4D59-8B89-923ADF14D4CE}",
    L"{3DB3D5BD-3352-4EE9-BD0A-1C510AB3F431}"};
constexpr IID kWorkspaceCapable = KXS_IDE_GUID(C6);
constexpr UINT kStatusFormat = 50093;  // "%s"
// The mode bit under which the message interface's messages replace the collected ones.
constexpr uint32_t kCollectMessages = 0x2000;
constexpr UINT kDone = 50097;  // "Done."
// One less than MAX_PATH, which leaves room for the terminator.
constexpr size_t kLibraryPathMax = 259;

using kxgen::TextOf;

const wchar_t* TextOf(IKcString* text) {
  const wchar_t* value = nullptr;
  // A null object and a failed call both give null, so callers need a single test.
  return text && SUCCEEDED(text->GetText(&value)) ? value : nullptr;
}

// A run-time string object of the text, released by the holder.
class GenText {
 public:
  // If no string could be made the holder stays empty, and get() then returns null.
  explicit GenText(const wchar_t* text) { CreateKXIString(text, &object_); }
  ~GenText() {
    if (object_) object_->Release();
  }
  // Two holders of one pointer would release it twice, so copying is ruled out.
  GenText(const GenText&) = delete;
  GenText& operator=(const GenText&) = delete;
  KXIString* get() const { return object_; }

 private:
  KXIString* object_ = nullptr;
};

template <class T>
bool Query(KXIUnknown* object, const GUID& iid, Ref<T>* out) {
  // A null object is simply "no", and success needs S_OK as well as a pointer. This lets optional
  // interfaces be tried within one condition.
  return object && object->QueryInterface(iid, out->out()) == S_OK && out->get();
}

bool Workspace(const SyIdeContext* context) { return context && (context->mode & SY_MODE_WORKSPACE); }

// ---- The stream over the project entry.

class CCA_GeneratorPersist final : public KxGenObject<KXIGeneratorPersist> {
 public:
  // Mode 0 read, 1 read and write, 2 write.
  CCA_GeneratorPersist(KCPOOL pool, const wchar_t* library, const wchar_t* project, IKcString* projectName, int mode)
      : KxGenObject(IID_KXIGeneratorPersist),
        pool_(pool),
        library_(library),
        entry_(std::wstring(project) + L".srj"),
        mode_(mode),
        name_(projectName) {
    // Nothing is opened here. The first call that needs the entry opens it, so a missing library
    // or entry shows up there.
    if (name_) name_->AddRef();
  }
  ~CCA_GeneratorPersist() {
    Close();
    if (name_) name_->Release();
  }

  // Load calls this after the header and again after the build list, so that the generator's
  // Seek(0, 0) lands on its own data and not on the header.
  void SetOrigin() { origin_ = position_; }
  uint32_t Position() const { return position_; }

  HRESULT __stdcall Read(void* buffer, uint32_t bytes, uint32_t* read) override {
    if (!buffer || !read || mode_ == 2 || !Open()) return KX_GEN_FAIL;
    *read = 0;
    // At position 100 of 130 bytes, a request for 64 is cut to 30. At the end nothing is wanted,
    // and the answer is S_OK with zero bytes read.
    const uint32_t wanted = position_ < size_ ? std::min(bytes, size_ - position_) : 0;
    auto* at = static_cast<char*>(buffer);
    // The library may deliver fewer bytes than asked for, so reading goes on until the request is
    // filled or nothing more comes.
    while (*read < wanted) {
      const int got = KcLibEntryRead(library_handle_, at + *read, wanted - *read);
      if (got < 0) return KX_GEN_FAIL;
      if (got == 0) break;
      *read += static_cast<uint32_t>(got);
    }
    position_ += *read;
    return S_OK;
  }
  HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) override {
    if (!data || !written || mode_ == 0 || !Open()) return KX_GEN_FAIL;
    const int put = KcLibEntryWrite(library_handle_, data, bytes);
    if (put < 0) return KX_GEN_FAIL;
    *written = static_cast<uint32_t>(put);
    position_ += *written;
    KcLibEntryInfoRecord info{};
    // The size is kept from falling behind the position, because Seek refuses to work when the
    // position lies beyond the size.
    if (KcLibEntryInfo(library_handle_, entry_.c_str(), &info) == 0) size_ = std::max(info.size, position_);
    return S_OK;
  }
  // Every position counts from the start of the entry; origin 0 moves to the stream's
  // origin plus the (non-negative) offset, 1 from the current position, 2 from the end.
  HRESULT __stdcall Seek(int32_t offset, uint32_t origin, uint32_t* position) override {
    if (!Open()) return KX_GEN_FAIL;
    int64_t target = 0;
    switch (origin) {
      case 0:
        target = static_cast<int64_t>(origin_) + std::max<int32_t>(offset, 0);
        break;
      case 1:
        target = static_cast<int64_t>(position_) + offset;
        break;
      case 2:
        target = offset >= 0 ? static_cast<int64_t>(position_) + offset : static_cast<int64_t>(size_) + offset;
        break;
      default:
        return KX_GEN_FAIL;
    }
    if (position_ > size_) return KX_GEN_FAIL;
    // A target outside the entry is moved to its start or end and is not an error.
    target = std::clamp<int64_t>(target, 0, size_);
    // The entry is only ever read forward here, so going back means reopening it: from 500 to 100,
    // Open resets the position to 0 and the loop below reads 100 bytes.
    if (target < position_) {
      Close();
      if (!Open()) return KX_GEN_FAIL;
    }
    char discard[512];
    // Skipping is done by reading in pieces: from 0 to 1300 the steps are 512, 512 and 276 bytes.
    // A short piece is fine, since the position counts what really came; an empty one is a
    // failure.
    while (position_ < target) {
      uint32_t read = 0;
      const uint32_t step = static_cast<uint32_t>(std::min<int64_t>(sizeof discard, target - position_));
      if (Read(discard, step, &read) != S_OK || read == 0) return KX_GEN_FAIL;
    }
    if (position) *position = position_;
    return S_OK;
  }
  // The size is that of the whole entry, header included, and does not count from the origin.
  HRESULT __stdcall GetSize(uint32_t* size) override {
    if (!size || !Open()) return KX_GEN_FAIL;
    *size = size_;
    return S_OK;
  }
  HRESULT __stdcall GetName(KXIString** name) override {
    if (!name) return KX_GEN_FAIL;
    return CreateKXIString(TextOf(name_), name);
  }

 private:
  bool Open() {
    if (library_handle_) return true;
    const int libraryMode = mode_ == 0 ? KC_LIB_READ : mode_ == 1 ? KC_LIB_WRITE : KC_LIB_READWRITE;
    library_handle_ = KcLibOpen(pool_, library_.c_str(), libraryMode, 0);
    if (!library_handle_) return false;
    KcLibEntryInfoRecord info{};
    // A stream that only writes does not need the entry to exist, so the lookup is skipped and the
    // size starts at 0.
    const bool reading = mode_ != 2;
    if ((reading && KcLibEntryInfo(library_handle_, entry_.c_str(), &info) != 0) ||
        KcLibEntryOpen(library_handle_, entry_.c_str(), reading ? KC_LIB_READ : KC_LIB_READWRITE, nullptr) != 0) {
      KcLibClose(library_handle_);
      // The library handle also serves as the "is open" mark, so it must be null again after a
      // failure or the next call would take the entry for open.
      library_handle_ = nullptr;
      return false;
    }
    size_ = info.size;
    // The origin is left alone on purpose of Seek, which reopens the entry to go back and still
    // needs it.
    position_ = 0;
    return true;
  }
  void Close() {
    if (!library_handle_) return;
    // The entry is closed while the library handle it belongs to is still valid.
    KcLibEntryClose(library_handle_);
    KcLibClose(library_handle_);
    library_handle_ = nullptr;
  }

  KCPOOL pool_;
  std::wstring library_, entry_;
  int mode_;
  IKcString* name_;
  KCLIB library_handle_ = nullptr;
  uint32_t position_ = 0, size_ = 0, origin_ = 0;
};

// ---- The IDE's side of the generator.

class CCA_GeneratorHost final : public KXIGeneratorHost {
 public:
  CCA_GeneratorHost(SyIdeContext* context, RtSession* session) : context_(context), session_(session) {
    CreateKXIString(L"ObjectEditor", &name_);
  }
  ~CCA_GeneratorHost() {
    ReleaseOutput();
    for (KXIString* s : {name_, progress_, status_})
      if (s) s->Release();
  }

  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return E_NOTIMPL;
    *object = nullptr;
    // The four interface ids share one pointer; any other id leaves the result null.
    for (const GUID* own : {&IID_KXIUnknown, &IID_KXIGeneratorHost, &IID_KXIGeneratorHost2, &IID_KXIGeneratorHost3})
      if (IsEqualGUID(iid, *own)) {
        AddRef();
        *object = static_cast<KXIGeneratorHost*>(this);
        return S_OK;
      }
    return E_NOTIMPL;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT __stdcall EndBuild() override {
    current_ = nullptr;
    // A tab exists only after a BeginBuild in workspace mode that found the output service, so the
    // closing line appears only there.
    if (tab_) {
      StringHandle done(kxdv::String(kDone));
      if (done.get()) tab_->AppendLine(done.get());
    }
    ReleaseOutput();
    return S_OK;
  }
  HRESULT __stdcall BeginBuild(KXIUnknown* generator) override {
    if (!generator) return KX_GEN_FAIL;
    current_ = generator;
    // Drops the tab of an earlier build that never reached EndBuild.
    ReleaseOutput();
    if (Workspace(context_) && kxdv::QueryService(context_, IID_ISyOutput, &output_))
      output_->GetTab(L"Default", 0, tab_.typed());
    return S_OK;
  }
  HRESULT __stdcall ShowGeneratorStatus(KXIUnknown* generator) override {
    Ref<KXIGenerator> main;
    KXIString* text = nullptr;
    // A generator without the interface or without a status text is no error; nothing is shown and
    // the answer is still S_OK.
    if (!Query(generator, IID_KXIGenerator, &main) || main->GetStatusText(&text) != S_OK || !text) return S_OK;
    // Keep makes a copy, so the generator's string can be released before the kept one is shown.
    Keep(&progress_, TextOf(text));
    text->Release();
    Show(TextOf(progress_));
    return S_OK;
  }
  HRESULT __stdcall ShowStatus(KXIString* text) override {
    const wchar_t* value = TextOf(text);
    // Unlike the generator's status above, a missing text is a failure here.
    if (!value) return KX_GEN_FAIL;
    Keep(&status_, value);
    Show(TextOf(status_));
    return S_OK;
  }
  HRESULT __stdcall IsCancelled(int* cancelled) override {
    // The answer is a constant zero: this host offers no way to cancel a build.
    if (cancelled) *cancelled = 0;
    return S_OK;
  }
  HRESULT __stdcall GetClassLookup(KXIClassLookup** lookup) override {
    if (!lookup) return KX_GEN_FAIL;
    *lookup = nullptr;
    KXIUnknown* model = nullptr;
    if (RtGetClassModel(session_, &model) != S_OK || !model) return KX_GEN_FAIL;
    const HRESULT hr = model->QueryInterface(IID_KXIClassLookup, reinterpret_cast<void**>(lookup));
    // The model is needed only for the query; the lookup it returned carries its own reference.
    model->Release();
    return hr;
  }
  HRESULT __stdcall GetHostName(KXIString** name) override {
    if (!name) return E_FAIL;
    // The reference added here belongs to the caller.
    if (name_) name_->AddRef();
    *name = name_;
    return S_OK;
  }
  HRESULT __stdcall WriteOutput(KXIString* text) override {
    Line(TextOf(text));
    return S_OK;
  }
  // The output tab has no navigable lines of its own: the text is written as a line.
  HRESULT __stdcall WriteNavigableOutput(KXIString* text, KXIString*) override {
    Line(TextOf(text));
    return S_OK;
  }

 private:
  static void Keep(KXIString** slot, const wchar_t* text) {
    KXIString* copy = nullptr;
    // The copy is made before the old string is released, so the text may come from the slot
    // itself. If no copy can be made the slot becomes null, and Show then does nothing.
    CreateKXIString(text, &copy);
    if (*slot) (*slot)->Release();
    *slot = copy;
  }
  void Line(const wchar_t* text) {
    // Outside a build there is no tab, and the text is dropped without an error.
    if (!text || !Workspace(context_) || !tab_) return;
    StringHandle line(text);
    if (line.get()) tab_->AppendLine(line.get());
  }
  void Show(const wchar_t* text) {
    if (!text) return;
    // In workspace mode a status goes to the output tab as a line; otherwise it goes to the status
    // text.
    if (Workspace(context_)) Line(text);
    else SyStatusText(context_, kxdv::Module(), kStatusFormat, 0, text);
  }
  void ReleaseOutput() {
    tab_.reset();
    output_.reset();
  }

  // The first reference belongs to the builder, which gives it back in Unload.
  ULONG references_ = 1;
  SyIdeContext* context_;
  RtSession* session_;
  KXIUnknown* current_ = nullptr;
  KXIString* name_ = nullptr;
  KXIString* progress_ = nullptr;
  KXIString* status_ = nullptr;
  Ref<ISyOutput> output_;
  Ref<ISyOutputTab> tab_;
};

// ---- The builder.

struct LoadFailure {
  // The CA_LOAD_ code that LoadProject hands to its caller. Throwing it lets the nested steps of
  // Load give up from any depth.
  int status;
};

class CCA_ComponentBuilder final : public KcSharedObject<ICA_ComponentBuilder, IID_ICA_ComponentBuilder> {
 public:
  explicit CCA_ComponentBuilder(ISyServiceProvider* services) : services_(services) {
    services_->AddRef();
    void* context = nullptr;
    if (SUCCEEDED(services_->QueryService(IID_ISyIdeContext, &context))) context_ = static_cast<SyIdeContext*>(context);
    // Without the IDE's context the builder falls back to the current run-time session; Load
    // refuses to work if that is null too.
    session_ = context_ ? context_->session : RtGetCurrentSession();
  }
  ~CCA_ComponentBuilder() {
    services_->Release();
    Unload();
  }

  STDMETHODIMP LoadProject(IKcString* library, IKcString* project, IKcString* expectedId, IKcString* object,
                           IKX_PropertySet* overrides, int* status) override {
    try {
      return Load(TextOf(library), TextOf(project), TextOf(expectedId), TextOf(object), overrides);
    } catch (const LoadFailure& failure) {
      // A load that was broken off leaves no half-made generator behind, so the other methods
      // answer E_FAIL until a later load succeeds. Only this branch sets the status.
      Unload();
      if (status) *status = failure.status;
      return E_FAIL;
    } catch (...) {
      Unload();
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP Build(int maximum, IKcString** messages, int* count) override {
    if (!generator_) return E_FAIL;
    try {
      const HRESULT result = generator_->Build();
      // Remembers which of the caller's slots were filled first, so that the second source of
      // messages can release them before it writes its own.
      std::vector<int> handed;
      // The collected messages are fetched only for a failed build, while the message interface
      // below is asked either way.
      if (result < 0) GatherCollected(maximum, messages, count, handed);
      MessageInterface(maximum, messages, count, handed);
      return result;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP Run() override {
    if (!generator_) return E_FAIL;
    Ref<ISyOutput> output;
    Ref<ISyOutputTab> tab;
    if (kxdv::QueryService(context_, IID_ISyOutput, &output)) output->GetTab(L"Default", 0, tab.typed());
    if (tab) {
      // A std::wstring must not be built from a null pointer, so a missing name becomes an empty
      // text.
      const std::wstring title =
          L"Run of " + std::wstring(TextOf(projectName_.get()) ? TextOf(projectName_.get()) : L"");
      tab->BeginSection(L"Run", title.c_str());
      tab->SetSectionTitle(L"", nullptr);
    }
    Ref<KXIGeneratorRunProject> run;
    const HRESULT hr = generator_->QueryInterface(IID_KXIGeneratorRunProject, run.out());
    // The returned result tells whether the run interface was found, not how the run itself went.
    if (hr == S_OK && run) run->Run();
    if (tab) {
      int32_t flag = 0;
      if (SUCCEEDED(tab->InUse(&flag)) && flag) tab->EndIdleRun();
      // The flag is cleared again so that the answer to the first question cannot pass for one to
      // the second.
      flag = 0;
      if (SUCCEEDED(tab->TitleKept(&flag)) && flag) tab->EndRun();
    }
    return hr;
  }
  STDMETHODIMP Debug() override {
    if (!generator_) return E_FAIL;
    Ref<KXIGeneratorRunProject> run;
    const HRESULT hr = generator_->QueryInterface(IID_KXIGeneratorRunProject, run.out());
    if (hr == S_OK && run) run->Debug();
    return hr;
  }
  STDMETHODIMP RunThird(int maximum, IKcString** messages, int* count) override {
    if (!generator_) return E_FAIL;
    try {
      Ref<KXIGeneratorRunProject> run;
      const HRESULT hr = generator_->QueryInterface(IID_KXIGeneratorRunProject, run.out());
      std::vector<int> handed;
      if (hr == S_OK && run) run->RunThird();
      else GatherCollected(maximum, messages, count, handed);
      MessageInterface(maximum, messages, count, handed);
      return hr;
    } catch (...) {
      return E_OUTOFMEMORY;
    }
  }
  STDMETHODIMP GetRunFlag(int* flag) override {
    if (!generator_) return E_FAIL;
    Ref<KXIGeneratorRunProject> run;
    // Without the interface the result is still S_OK and the flag is not written, so the caller
    // should set it beforehand.
    if (flag && Query(generator_, IID_KXIGeneratorRunProject, &run)) {
      uint8_t value = 0;
      run->GetRunFlag(&value);
      *flag = value ? 1 : 0;
    }
    return S_OK;
  }

 private:
  HRESULT Load(const wchar_t* library, const wchar_t* project, const wchar_t* expected, const wchar_t* object,
               IKX_PropertySet* overrides) {
    // The previous project goes first, so one builder can load several projects in turn.
    Unload();
    if (!library || !project || !session_) throw LoadFailure{CA_LOAD_ENTRY};
    projectName_.reset();
    KcStringCreate(project, projectName_.out());
    // The stream is released on every way out.
    struct StreamHolder {
      CCA_GeneratorPersist* stream;
      ~StreamHolder() { stream->Release(); }
    } holder{new CCA_GeneratorPersist(RtSessionPool(session_), library, project, projectName_.get(), 0)};
    CCA_GeneratorPersist* stream = holder.stream;

    uint32_t size = 0;
    // This is the call that first opens the entry, so a missing library, a missing entry and an
    // empty one all end in the same status.
    if (stream->GetSize(&size) != S_OK || size == 0) throw LoadFailure{CA_LOAD_ENTRY};
    wchar_t head[13] = {};
    // Twelve characters of two bytes are read; the thirteenth stays zero and ends the text. An
    // entry shorter than 24 bytes is refused, even one that begins "EXE:".
    ReadExactly(stream, head, 24);
    bool header = false;
    std::wstring idText;
    GUID clsid = kExecutableGenerator;
    if (wcsncmp(head, L"EXE:", 4) == 0) {
      // Here the mark is part of the generator's data, so the stream goes back to the start.
      if (stream->Seek(0, 0, nullptr) != S_OK) throw LoadFailure{CA_LOAD_ENTRY};
    } else {
      if (wcsncmp(head, L"GeneratorID:", 12) != 0) throw LoadFailure{CA_LOAD_GENERATOR_ID};
      wchar_t id[39] = {};
      // A braced id has 38 characters, or 76 bytes, which with the 24 before them makes the 100
      // bytes of the header. The last element of the array stays zero.
      ReadExactly(stream, id, 76);
      idText = id;
      header = true;
      // Case does not matter in the comparison, and without an expected id every generator is
      // accepted.
      if (expected && _wcsicmp(expected, id) != 0 && _wcsicmp(id, kAnyExpectedId) != 0)
        throw LoadFailure{CA_LOAD_GENERATOR_ID};
      GenText text(id);
      if (!RtGuidFromString(TextOf(text.get()), &clsid)) throw LoadFailure{CA_LOAD_CREATE};
    }
    CreateGenerator(clsid);
    // Only a project with a header can be checked, since an "EXE:" entry has no library list. One
    // match in the table below turns the check off.
    bool checked = header;
    for (const wchar_t* unchecked : kUncheckedGenerators) checked = checked && _wcsicmp(idText.c_str(), unchecked) != 0;

    host_ = new CCA_GeneratorHost(context_, session_);
    // The generator gets its host before NewProject, so it can already call back during that step.
    generator_->SetHost(host_);
    const HRESULT reset = generator_->NewProject();
    if (reset < 0) return reset;

    if (header) {
      // The origin is now 100, just behind the header.
      stream->SetOrigin();
      if (!ReadBuildList(stream)) throw LoadFailure{CA_LOAD_ENTRY};
      // A single object may be built only if the project's own "O" lines name it.
      if (object && !HoldsObject(object)) throw LoadFailure{CA_LOAD_OBJECT};
      if (checked && !LibrariesListed()) throw LoadFailure{CA_LOAD_LIBRARY};
    }
    // A failure here does not stop the load: the project data is still handed over, and this
    // result is returned at the end.
    const HRESULT result = HandObjects(object);

    Ref<KXIGenerator3> third;
    if (Query(generator_, IID_KXIGenerator3, &third)) third->SetClassID(clsid);
    // The generator's data begins here. With 100 bytes of header, 10 of tag, 16 of digits, 4 of
    // separator and 50 characters of list, the origin becomes 230; the older tag makes it 228.
    stream->SetOrigin();
    generator_->LoadProject(stream);
    // The overrides come last, so that the values loaded from the entry do not replace them.
    if (overrides) ApplyOverrides(overrides);
    return result;
  }

  static void ReadExactly(CCA_GeneratorPersist* stream, void* buffer, uint32_t bytes) {
    uint32_t read = 0;
    // A short read counts as a failure even when the stream reports S_OK, as it does at the end of
    // the entry.
    if (stream->Read(buffer, bytes, &read) != S_OK || read != bytes) throw LoadFailure{CA_LOAD_ENTRY};
  }

  void CreateGenerator(const GUID& clsid) {
    using Factory = HRESULT (*)(KXIGeneratorRegistry**);
    // GetModuleHandleW does not load the library, so the run-time must already be in the process.
    // The function is then found by its ordinal and not by a name.
    HMODULE runtime = GetModuleHandleW(L"kxruntime.dll");
    auto create =
        runtime ? reinterpret_cast<Factory>(reinterpret_cast<void*>(GetProcAddress(runtime, MAKEINTRESOURCEA(2212))))
                : nullptr;
    KXIGeneratorRegistry* registry = nullptr;
    if (!create || create(&registry) != S_OK || !registry) throw LoadFailure{CA_LOAD_CREATE};
    KXIUnknown* made = nullptr;
    const HRESULT hr = registry->CreateGenerator(clsid, &made);
    // The registry is released before the result is tested, so no way out can miss it; the same
    // holds for the made object below.
    registry->Release();
    if (hr != S_OK || !made) throw LoadFailure{CA_LOAD_CREATE};
    const HRESULT query = made->QueryInterface(IID_KXIGenerator, reinterpret_cast<void**>(&generator_));
    made->Release();
    if (query != S_OK || !generator_) {
      // Cleared so that Unload does not release a pointer from a query that failed.
      generator_ = nullptr;
      throw LoadFailure{CA_LOAD_CREATE};
    }
    Ref<KXIGeneratorDef> def;
    KXIString* name = nullptr;
    // The short name is optional, and a generator that gives none still loads.
    if (Query(generator_, IID_KXIGeneratorDef, &def) && def->GetShortName(&name) == S_OK && name) {
      CreateKXIString(TextOf(name), &shortName_);
      name->Release();
    }
  }

  // The block after the header; false for a damaged block: an unknown tag, a count that
  // is negative or reaches past the entry, or a short read.
  bool ReadBuildList(CCA_GeneratorPersist* stream) {
    try {
      wchar_t tag[6] = {};
      wchar_t digits[9] = {};
      // Five characters make 10 bytes and eight digits make 16; the extra element of each array
      // keeps the text terminated.
      ReadExactly(stream, tag, 10);
      const bool older = wcscmp(tag, L"GENUI") == 0;
      if (!older && wcscmp(tag, L"GENBC") != 0) return false;
      ReadExactly(stream, digits, 16);
      // "00000050" gives 50, and text that does not begin with a number gives 0, which is read as
      // an empty list.
      const long count = wcstol(digits, nullptr, 10);
      wchar_t separator[2];
      // The separator is read only to move past it; its characters are not checked.
      ReadExactly(stream, separator, older ? 2 : 4);
      uint32_t size = 0;
      stream->GetSize(&size);
      // The count is in characters and the rest of the entry in bytes: with 100 bytes left, 50
      // passes and 51 needs 102 and is refused. The min keeps the unsigned difference from
      // wrapping, and the test comes before the allocation so a damaged count cannot ask for a
      // huge block.
      if (count < 0 || static_cast<uint64_t>(count) * 2 > size - std::min(size, stream->Position())) return false;
      libraries_.clear();
      objects_.clear();
      if (count > 0) {
        std::vector<wchar_t> text(static_cast<size_t>(count) + 1, L'\0');
        ReadExactly(stream, text.data(), static_cast<uint32_t>(count) * 2);
        ParseBuildList(text.data(), static_cast<size_t>(count));
      }
      // Set only after the whole block was read. An empty list counts as read too, which
      // LibrariesListed relies on.
      listRead_ = true;
      return true;
    } catch (const LoadFailure&) {
      return false;
    }
  }

  void ParseBuildList(const wchar_t* text, size_t length) {
    const std::wstring base = TargetFolder();
    size_t start = 0;
    // Text after the last line feed is a line as well. If there is none, the final round sees an
    // empty line and skips it.
    while (start <= length) {
      size_t end = start;
      while (end < length && text[end] != L'\n') ++end;
      // A line's text ends at its line feed or at a terminator inside it.
      std::wstring line(text + start, std::find(text + start, text + end, L'\0') - (text + start));
      start = end + 1;
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      if (line.empty()) continue;
      // The first two characters, the letter and its tab, are cut off: "O\tw_main" gives "w_main".
      // A line with nothing behind them gives an empty value.
      const std::wstring value = line.size() > 2 ? line.substr(2) : std::wstring();
      if (line[0] == L'O') {
        objects_.push_back(value);
      } else if (line[0] == L'L') {
        std::wstring path = value;
        // Without a target folder the path stays as written, and LibrariesListed then compares it
        // by name or by its tail.
        if (!base.empty()) {
          if (wchar_t* absolute = KcPathMakeAbsolute(value.c_str(), base.c_str())) {
            path = absolute;
            KcDelete(absolute);
          }
        }
        // A longer path is cut, not refused.
        if (path.size() > kLibraryPathMax) path.resize(kLibraryPathMax);
        libraries_.push_back(path);
      }
    }
  }

  // The folder of the current target's file when the IDE works with targets, else "".
  std::wstring TargetFolder() {
    // An IDE without targets has no folder to offer, and neither has one whose current target or
    // path cannot be found; the result is empty in each case.
    if (!WorkspaceCapable()) return {};
    // The current target, as a service of its own or as the workspace's.
    Ref<ISyTarget> target;
    Ref<ISyWorkspace> workspace;
    if (!kxdv::QueryService(context_, IID_ISyCurrentTarget, &target) &&
        (!kxdv::QueryService(context_, IID_ISyWorkspace, &workspace) ||
         FAILED(workspace->GetCurrentTarget(target.typed())) || !target))
      return {};
    StringHandle path;
    if (FAILED(target->GetPath(path.out())) || !path.text()) return {};
    std::wstring folder;
    if (wchar_t* directory = KcPathDirectoryDup(path.text())) {
      folder = directory;
      KcDelete(directory);
    }
    return folder;
  }

  bool WorkspaceCapable() {
    Ref<IUnknown> store;
    // Only the presence of the service counts. The pointer is let go when the function returns.
    return kxdv::QueryService(context_, kWorkspaceCapable, &store);
  }

  bool HoldsObject(const wchar_t* object) const {
    for (const std::wstring& o : objects_)
      if (_wcsicmp(o.c_str(), object) == 0) return true;
    return false;
  }

  static bool EndsWith(const wchar_t* entry, const wchar_t* tail) {
    const size_t n = wcslen(entry), m = wcslen(tail);
    // The length test comes first, as a tail longer than the entry would move the pointer before
    // its start.
    return m <= n && _wcsicmp(entry + n - m, tail) == 0;
  }

  bool LibrariesListed() {
    if (!listRead_) return false;
    int count = 0;
    wchar_t** list = RtGetLibraryList(session_, &count);
    // With targets the paths were made absolute while parsing, so they are compared whole;
    // otherwise only names or path tails can be compared.
    const bool full = WorkspaceCapable();
    bool all = true;
    for (const std::wstring& library : libraries_) {
      bool found = false;
      for (int i = 0; list && i < count && !found; ++i) {
        const wchar_t* entry = list[i];
        if (full) {
          found = _wcsicmp(library.c_str(), entry) == 0;
          continue;
        }
        const wchar_t* slash = wcsrchr(entry, L'\\');
        // "main.kxl" matches the list entry "C:\app\main.kxl" by its file name.
        found = _wcsicmp(library.c_str(), slash ? slash + 1 : entry) == 0;
        if (!found && library.find(L'\\') != std::wstring::npos) {
          const wchar_t* rest = library.c_str();
          while (wcsncmp(rest, L"..\\", 3) == 0) rest += 3;
          found = EndsWith(entry, rest);
        }
      }
      // Every library has to be found; a project that names none passes.
      all = all && found;
    }
    // Freed only after the loop, because the entries are read through this block.
    if (list) RtSessionFree(session_, list);
    return all;
  }

  HRESULT HandObjects(const wchar_t* object) {
    KXIUnknown* model = nullptr;
    if (RtGetClassModel(session_, &model) != S_OK || !model) return E_FAIL;
    Ref<KXIClassLookup> lookup;
    const bool found = Query(model, IID_KXIClassLookup, &lookup);
    model->Release();
    if (!found) return E_FAIL;
    std::vector<std::wstring> names;
    // A requested object takes the place of the project's whole list.
    if (object) names.push_back(object);
    else names = objects_;
    // At least one element is asked for, so an empty list does not turn into a request for zero
    // bytes.
    auto** block = static_cast<KXIClassDef**>(KcNew(std::max<size_t>(names.size(), 1) * sizeof(KXIClassDef*)));
    if (!block) return E_OUTOFMEMORY;
    uint32_t count = 0;
    for (const std::wstring& name : names) {
      GenText text(name.c_str());
      KXIClassDef* definition = nullptr;
      // Classes that are not found are skipped and the block stays without gaps: of three names
      // with the second unknown, two definitions are passed on.
      if (lookup->FindClass(text.get(), &definition) == S_OK && definition) block[count++] = definition;
    }
    const HRESULT hr = generator_->SetObjects(count ? block : nullptr, count);
    // The references from FindClass are given back after the call, on success and on failure
    // alike.
    for (uint32_t i = 0; i < count; ++i) block[i]->Release();
    KcDelete(block);
    return hr;
  }

  void ApplyOverrides(IKX_PropertySet* overrides) {
    Ref<KXIGenerator2> second;
    Ref<IEnumUnknown> names;
    // Overrides are optional for a generator; without the interface or the list of names nothing
    // is set and no error is raised.
    if (!Query(generator_, IID_KXIGenerator2, &second) || FAILED(overrides->Enumerate(names.typed())) || !names) return;
    IUnknown* item = nullptr;
    while (names->Next(1, &item, nullptr) == S_OK && item) {
      Ref<IKcString> name;
      item->QueryInterface(IID_IKcString, name.out());
      // The query above holds its own reference to the name, so the item can go before any of the
      // tests that skip to the next one.
      item->Release();
      item = nullptr;
      StringHandle value;
      if (!name || FAILED(overrides->GetPropertyAsString(name.get(), value.out())) || !value.text()) continue;
      GenText key(TextOf(name.get()));
      GenText wanted(value.text());
      KXIString* current = nullptr;
      // A value that is already in force is not set again. Case is ignored, so "True" over "true"
      // counts as the same.
      const bool same = second->GetBuildOverride(key.get(), &current) == S_OK && TextOf(current) &&
                        _wcsicmp(TextOf(current), value.text()) == 0;
      if (current) current->Release();
      if (!same) second->SetBuildOverride(key.get(), wanted.get());
    }
  }

  // Copies the list's first min(maximum, length) texts into the caller's slots (new
  // string objects) and reports the full length; the copies handed out before are
  // released and their slots emptied.
  static void HandOut(KXIStringList* list, int maximum, IKcString** messages, int* count, std::vector<int>& handed) {
    for (int slot : handed) {
      if (messages[slot]) messages[slot]->Release();
      messages[slot] = nullptr;
    }
    handed.clear();
    uint32_t length = 0;
    if (list) list->GetCount(&length);
    // The count is the full length, not the number copied: 12 messages with a maximum of 5 fill
    // five slots and report 12, which shows the caller that more exist.
    if (count) *count = static_cast<int>(length);
    // A negative maximum counts as zero, and without an array only the count is given.
    const uint32_t slots = messages ? std::min<uint32_t>(length, static_cast<uint32_t>(std::max(maximum, 0))) : 0;
    for (uint32_t i = 0; i < slots; ++i) {
      KXIString* text = nullptr;
      // The slot is emptied first, so a text that cannot be fetched leaves null and not an old
      // pointer.
      messages[i] = nullptr;
      if (list->GetAt(i, &text) == S_OK && text) {
        KcStringCreate(TextOf(text), &messages[i]);
        text->Release();
      }
      if (messages[i]) handed.push_back(static_cast<int>(i));
    }
  }

  void GatherCollected(int maximum, IKcString** messages, int* count, std::vector<int>& handed) {
    Ref<KXIGenerator2> second;
    // Without the interface the caller's count and slots are left as they were.
    if (!Query(generator_, IID_KXIGenerator2, &second)) return;
    if (count) *count = 0;
    Ref<KXIStringList> list;
    second->GetMessages(list.typed());
    HandOut(list.get(), maximum, messages, count, handed);
  }

  void MessageInterface(int maximum, IKcString** messages, int* count, std::vector<int>& handed) {
    Ref<KXIGeneratorMessage> message;
    if (!Query(generator_, IID_KXIGeneratorMessage, &message)) return;
    if (context_ && (context_->mode & kCollectMessages)) {
      if (count) *count = 0;
      Ref<KXIStringList> list;
      message->GetMessages(list.typed());
      // Passing the slots filled earlier makes HandOut release them first, so the caller never
      // gets a mix of both lists.
      HandOut(list.get(), maximum, messages, count, handed);
    } else {
      // Without the mode bit the generator shows its messages itself, and those gathered before
      // stay with the caller.
      message->ShowMessages();
    }
  }

  void Unload() {
    if (host_) host_->Release();
    if (generator_) generator_->Release();
    if (shortName_) shortName_->Release();
    // With the pointers cleared a second call does nothing, which matters because Load, the
    // failure paths and the destructor all come here.
    generator_ = nullptr;
    host_ = nullptr;
    shortName_ = nullptr;
    libraries_.clear();
    objects_.clear();
    listRead_ = false;
  }

  ISyServiceProvider* services_;
  SyIdeContext* context_ = nullptr;
  RtSession* session_ = nullptr;
  CCA_GeneratorHost* host_ = nullptr;
  KXIGenerator* generator_ = nullptr;
  KXIString* shortName_ = nullptr;
  std::vector<std::wstring> libraries_;
  std::vector<std::wstring> objects_;
  bool listRead_ = false;
  StringHandle projectName_;
};

}  // namespace

KXDVAPI HRESULT KX_CreateComponentBuilder(ISyServiceProvider* services, REFIID iid, void** out) {
  if (!services || !out) return E_INVALIDARG;
  *out = nullptr;
  auto* builder = KcMakeShared<CCA_ComponentBuilder>(services);
  if (!builder) return E_OUTOFMEMORY;
  const HRESULT hr = builder->QueryInterface(iid, out);
  // The creation reference is given back after the query, so a refused interface destroys the
  // builder and a granted one leaves the caller as its only owner.
  builder->Release();
  return hr;
}
