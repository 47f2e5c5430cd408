// The repository client that other code uses: UTF-16 in, the record's multibyte work, and
// the answers handed back as lists and string objects.
#include "client/client_impl.h"

#include <kxcommon/kc_pool.h>
#include <kxoclclient/ocelin_clients.h>

#include <cstdio>
#include <cwchar>
#include <new>

namespace {

// Multibyte copies of UTF-16 arguments, freed at the end of the call.
class Texts {
 public:
  // Every slot starts null, so the destructor can hand the whole array to KcDelete however many
  // were filled.
  Texts() = default;
  // A copy would hold the same pointers, and both destructors would free them.
  Texts(const Texts&) = delete;
  Texts& operator=(const Texts&) = delete;
  ~Texts() {
    for (char* text : texts_) KcDelete(text);
  }
  // The copy, or null for a null text (or no memory).
  const char* operator()(const wchar_t* text) {
    // A fifth conversion in one call gets null, which looks the same to the callee as a null
    // argument. A method that needs more than four texts has to raise kMax.
    if (used_ == kMax) return nullptr;
    DupAsMultiByte(&texts_[used_], text);
    // The slot is used up even when the conversion gave null. The pointer belongs to this object
    // and stays valid until the wrapper method has its answer and returns.
    return texts_[used_++];
  }

 private:
  static constexpr int kMax = 4;
  char* texts_[kMax] = {};
  int used_ = 0;
};

// A list pointer that is null counts as empty, so the count and name getters can be called before
// a listing.
int CountOf(const KXGMultiByteStringList* list) { return list ? list->GetCount() : 0; }
// Returns the list's own pointer, not a copy: the caller must not free it, and it dies when the
// list is cleared.
const char* NameOf(const KXGMultiByteStringList* list, int index) { return list ? list->GetAt(index) : nullptr; }

}  // namespace

// The nothrow new leaves impl_ null when memory runs out. The constructor cannot report that, so
// the methods below test impl_ and answer 0 or null.
OcelinRepositoryClient::OcelinRepositoryClient()
    : impl_(new (std::nothrow) OcelinRepositoryClientImpl), resultText_(nullptr) {}

// Delegates first, so impl_ and resultText_ are set before the server data is handed over.
OcelinRepositoryClient::OcelinRepositoryClient(const wchar_t* host, uint32_t port, const wchar_t* userName,
                                               const wchar_t* password)
    : OcelinRepositoryClient() {
  if (impl_) impl_->SetServer(host, port, userName, password);
}

OcelinRepositoryClient::~OcelinRepositoryClient() {
  KcDelete(resultText_);
  delete impl_;
}

// The 1 says that the data was handed to the implementation, not that a server was reached;
// Connect tells that.
int OcelinRepositoryClient::SetServer(const wchar_t* host, uint32_t port, const wchar_t* userName,
                                      const wchar_t* password) {
  if (!impl_) return 0;
  impl_->SetServer(host, port, userName, password);
  return 1;
}

int OcelinRepositoryClient::Connect() { return impl_ ? impl_->CheckConnection() : 0; }
int OcelinRepositoryClient::IsInitialized() { return impl_ ? impl_->orbReady : 0; }
// Null stands for two cases: no failure has been recorded yet, or the implementation could not be
// allocated.
const wchar_t* OcelinRepositoryClient::GetErrorText() { return impl_ ? impl_->GetErrorText() : nullptr; }

// Listing works in steps: this call fills impl_->packages, then GetPackageCount and GetPackageName
// read that list without asking the server. Components, interfaces and component interfaces follow
// the same pattern with lists of their own.
int OcelinRepositoryClient::ListPackages() { return impl_ ? impl_->ListPackages() : 0; }
int OcelinRepositoryClient::GetPackageCount() { return impl_ ? CountOf(impl_->packages) : 0; }
const char* OcelinRepositoryClient::GetPackageName(int index) {
  return impl_ ? NameOf(impl_->packages, index) : nullptr;
}

int OcelinRepositoryClient::ListComponents(const wchar_t* package) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->ListComponents(texts(package));
}
int OcelinRepositoryClient::GetComponentCount() { return impl_ ? CountOf(impl_->components) : 0; }
const char* OcelinRepositoryClient::GetComponentName(int index) {
  return impl_ ? NameOf(impl_->components, index) : nullptr;
}

int OcelinRepositoryClient::ListInterfaces(const wchar_t* module) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->ListInterfaces(texts(module));
}
int OcelinRepositoryClient::GetInterfaceCount() { return impl_ ? CountOf(impl_->interfaces) : 0; }
const char* OcelinRepositoryClient::GetInterfaceName(int index) {
  return impl_ ? NameOf(impl_->interfaces, index) : nullptr;
}

int OcelinRepositoryClient::ListComponentInterfaces(const wchar_t* path) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->ListComponentInterfaces(texts(path));
}
int OcelinRepositoryClient::GetComponentInterfaceCount() { return impl_ ? CountOf(impl_->componentInterfaces) : 0; }
const char* OcelinRepositoryClient::GetComponentInterfaceName(int index) {
  return impl_ ? NameOf(impl_->componentInterfaces, index) : nullptr;
}

int OcelinRepositoryClient::GetPackages(KXGStringList* list) { return impl_ ? impl_->AppendPackages(list) : 0; }
int OcelinRepositoryClient::GetModules(KXGStringList* list) { return impl_ ? impl_->AppendModules(list) : 0; }

// Shared body of the four public fetches. The kind is already a multibyte literal, so one
// conversion slot is enough, and the implementation's answer is passed through, including its -1
// for a failed fetch.
int OcelinRepositoryClient::FetchFiles(const char* kind, const wchar_t* name, KXGStringList& options,
                                       KXGStringList* output) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->FetchFiles(kind, texts(name), options, output);
}
// Taking the options by value lets callers pass a temporary list, while FetchFiles still gets an
// lvalue for its non-const reference.
int OcelinRepositoryClient::FetchComponentFiles(const wchar_t* name, KXGStringList options, KXGStringList* output) {
  return FetchFiles("Component", name, options, output);
}
int OcelinRepositoryClient::FetchPackageFiles(const wchar_t* name, KXGStringList options, KXGStringList* output) {
  return FetchFiles("Package", name, options, output);
}
int OcelinRepositoryClient::FetchModuleFiles(const wchar_t* name, KXGStringList options, KXGStringList* output) {
  return FetchFiles("Module", name, options, output);
}
int OcelinRepositoryClient::FetchInterfaceFiles(const wchar_t* name, KXGStringList options, KXGStringList* output) {
  return FetchFiles("Interface", name, options, output);
}

// Both texts live in one Texts object, in two of its four slots. The properties stay UTF-16 here
// and go to the implementation as they are.
int OcelinRepositoryClient::Define(const wchar_t* kind, const wchar_t* name, const KXGStringList* properties) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->Define(texts(kind), texts(name), properties);
}
int OcelinRepositoryClient::DefinePackage(const wchar_t* name, const KXGStringList* properties) {
  return Define(L"Package", name, properties);
}
int OcelinRepositoryClient::DefineComponent(const wchar_t* name, const KXGStringList* properties) {
  return Define(L"Component", name, properties);
}

int OcelinRepositoryClient::Remove(const wchar_t* kind, const wchar_t* name) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->Remove(texts(kind), texts(name));
}

int OcelinRepositoryClient::DefineIDL(const wchar_t* name, const wchar_t* idl) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->DefineIDL(texts(name), texts(idl));
}

// The casts drop const from the characters only because the implementation's parameter types lack
// it. The arrays go on as UTF-16, without the Texts copies used elsewhere.
int OcelinRepositoryClient::DefineIDLs(const wchar_t* const* names, const wchar_t* const* idls, int count) {
  if (!impl_) return 0;
  return impl_->DefineIDLs(const_cast<wchar_t* const*>(names), const_cast<wchar_t* const*>(idls), count);
}

// Builds the IDL text of an empty module and defines it under the module's name. The prefix lands
// directly before the word "module", so it must bring its own line end: "#include <a.idl>\n" with
// M gives that line followed by "module M {};".
int OcelinRepositoryClient::DefineModule(const wchar_t* module, const wchar_t* prefix) {
  if (!impl_ || !module) return 0;
  const wchar_t* format = L"%lsmodule %ls {};";
  if (!prefix) prefix = L"";
  // The two %ls in the format are counted although they are replaced, which leaves six characters
  // spare. For M without a prefix this is 17 + 1 + 0 + 1 = 19 characters, and the text needs 13
  // with its terminator.
  const size_t characters = wcslen(format) + wcslen(module) + wcslen(prefix) + 1;
  auto* text = static_cast<wchar_t*>(KcNew(characters * sizeof(wchar_t)));
  if (!text) return 0;
  swprintf(text, characters, format, prefix, module);
  // DefineIDL makes its own multibyte copy of the text, so the buffer can be freed right after it.
  const int answer = DefineIDL(module, text);
  KcDelete(text);
  return answer;
}

int OcelinRepositoryClient::HasProperties(const wchar_t* kind, const wchar_t* name) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->HasProperties(texts(kind), texts(name));
}

int OcelinRepositoryClient::GetProperties(const wchar_t* kind, const wchar_t* name, KXGStringList* list) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->GetProperties(texts(kind), texts(name), list);
}

int OcelinRepositoryClient::HasIDL(const wchar_t* name) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->HasIDL(texts(name));
}

// Without an implementation *idl is not written, so a caller should set it to null before the
// call.
int OcelinRepositoryClient::GetIDL(const wchar_t* name, KXIString** idl) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->GetIDL(texts(name), idl);
}

// The bytes are passed through untouched; the name alone is converted.
int OcelinRepositoryClient::PutData(const wchar_t* fileName, const uint8_t* bytes, uint32_t count) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->PutData(texts(fileName), bytes, count);
}

// Only the name on the server is converted. The local path stays UTF-16, so it is not narrowed to
// the ANSI code page here.
int OcelinRepositoryClient::PutFile(const wchar_t* fileName, const wchar_t* localPath) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->PutFile(texts(fileName), localPath);
}

int OcelinRepositoryClient::PutText(const wchar_t* fileName, KXIString* text) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->PutText(texts(fileName), text);
}

// The output comes first here, unlike in GetIDL. As there, it is left unwritten when there is no
// implementation.
int OcelinRepositoryClient::GetData(KXIString** text, const wchar_t* fileName) {
  if (!impl_) return 0;
  Texts texts;
  return impl_->GetData(text, texts(fileName));
}
