// kxdevhost --gen lists | messages for the managed generators: the project section's library
// and object lists as the generator writes them (KXIGeneratorUI::SaveUI over a stream in
// memory), and the build messages KXIGeneratorMessage::GetMessages collects.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "gen_driver.h"
#include "host_ops.h"

namespace kxdevhost {

namespace {

// A stream that keeps what is written.
class MemoryPersist final : public KXIGeneratorPersist {
 public:
  HRESULT __stdcall QueryInterface(const GUID& iid, void** object) override {
    if (!object) return KX_GEN_FAIL;
    *object = nullptr;
    if (!IsEqualGUID(iid, IID_KXIUnknown) && !IsEqualGUID(iid, IID_KXIGeneratorPersist)) return KX_GEN_FAIL;
    *object = static_cast<KXIGeneratorPersist*>(this);
    AddRef();
    return S_OK;
  }
  ULONG __stdcall AddRef() override { return ++references_; }
  ULONG __stdcall Release() override { return --references_; }  // on the caller's stack
  HRESULT __stdcall Read(void*, uint32_t, uint32_t* read) override {
    if (read) *read = 0;
    return KX_GEN_FAIL;  // opened for writing
  }
  HRESULT __stdcall Write(const void* data, uint32_t bytes, uint32_t* written) override {
    if (!data && bytes) return KX_GEN_FAIL;
    text_.append(static_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
    if (written) *written = bytes;
    return S_OK;
  }
  HRESULT __stdcall Seek(int32_t, uint32_t, uint32_t*) override { return KX_GEN_FAIL; }
  HRESULT __stdcall GetSize(uint32_t* size) override {
    if (!size) return KX_GEN_FAIL;
    *size = static_cast<uint32_t>(text_.size() * sizeof(wchar_t));
    return S_OK;
  }
  HRESULT __stdcall GetName(KXIString** name) override { return CreateKXIString(L"lists", name); }
  const std::wstring& Text() const { return text_; }

 private:
  ULONG references_ = 1;
  std::wstring text_;
};

void Code(HRESULT hr) { HostLine(HexCode(static_cast<uint32_t>(hr))); }

// "lists": SaveUI's body as "L PATH" and "O TEXT" lines, then the code.
void Lists() {
  KXIGeneratorUI* ui = DrivenPart<KXIGeneratorUI>(IID_KXIGeneratorUI);
  if (!ui) return Code(KX_GEN_FAIL);
  MemoryPersist persist;
  const HRESULT hr = ui->SaveUI(&persist);
  ui->Release();
  const std::wstring& text = persist.Text();
  // After the 15 characters of "GENBC" LENGTH CR LF, one "KIND TAB TEXT" line each.
  size_t start = text.size() >= 15 ? 15 : text.size();
  while (start < text.size()) {
    size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    const std::wstring line = text.substr(start, end - start);
    if (!line.empty()) HostLine(line.substr(0, 1) + L" " + ShownText(line.size() > 2 ? line.c_str() + 2 : L"", true));
    start = end + 2;
  }
  Code(hr);
}

// "messages" of a generator without KXIGenerator2: GetMessages' code, "count N" ("count -"
// for no list), then one line per message.
void Messages() {
  KXIGeneratorMessage* part = DrivenPart<KXIGeneratorMessage>(IID_KXIGeneratorMessage);
  if (!part) return Code(KX_GEN_FAIL);
  KXIStringList* list = nullptr;
  const HRESULT hr = part->GetMessages(&list);
  part->Release();
  Code(hr);
  uint32_t count = 0;
  if (list) list->GetCount(&count);
  HostLine(list ? L"count " + std::to_wstring(count) : std::wstring(L"count -"));
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* text = nullptr;
    list->GetAt(i, &text);
    const wchar_t* value = nullptr;
    if (text) text->GetText(&value);
    HostLine(ShownText(value ? value : L"", true));
    if (text) text->Release();
  }
  if (list) list->Release();
}

}  // namespace

bool ManagedListsOperation(const std::wstring& operation, const std::vector<std::wstring>&, size_t&) {
  if (operation == L"lists") {
    Lists();
    return true;
  }
  if (operation == L"messages") {
    // A generator of the older protocol keeps its own "messages".
    void* second = nullptr;
    if (DrivenGenerator()->QueryInterface(IID_KXIGenerator2, &second) == S_OK && second) {
      static_cast<KXIUnknown*>(second)->Release();
      return false;
    }
    Messages();
    return true;
  }
  return false;
}

}  // namespace kxdevhost
