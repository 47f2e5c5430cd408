// What the XHTML pages' tests share: a report's page through the facade, its client name,
// a buffer's text, a folder of their own for published documents and an XML service.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "core/module_init.h"
#include "kxcommon/kc_pool.h"
#include "kxcommon/kc_xml.h"
#include "kxcommon/kc_textbuf.h"
#include "kxsupport/temp.h"
#include "model/gridvale.h"
#include "model/output_facade.h"
#include "model/settings/settings_records.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_writer.h"

namespace xhtmltest {

// The engine's module settings as the loaded engine has them (its switches read, the text
// clipping, thin borders and enhanced grid on), whichever test of the program runs first.
inline const bool kModuleReady = (gvModuleInit(GetModuleHandleW(nullptr)), true);

// The report's XHTML page in `mode` (0 plain, 1 XSLT) through the facade.
inline std::wstring PageOf(GVInstance* instance, int mode = 0) {
  wchar_t* text = nullptr;
  uint32_t length = 0, room = 0;
  instance->report->Renderer()->GenerateXHTMLText(mode, instance->pool, instance->subPool, nullptr, nullptr, nullptr,
                                                  &text, &length, &room);
  std::wstring page(text ? text : L"", length);
  if (text) KcPoolFree(instance->pool, text);
  return page;
}

// The client name of the report's last page ("webGV" and its serial base).
inline std::wstring ClientOf(GVInstance* instance) {
  return L"webGV" + std::to_wstring(gvXHTMLGenState(instance)->serialBase);
}

// A buffer's text; the buffer is freed.
inline std::wstring BufferText(GVTextBuffer* buffer) {
  std::wstring text(buffer->text ? buffer->text : L"", static_cast<size_t>(buffer->length));
  KcTextBufFree(buffer);
  return text;
}

// A fresh folder of its own, emptied and removed afterwards.
class TempFolder {
 public:
  explicit TempFolder(const wchar_t* name) : path_(kxsupport::FreshTempPath(L"gvxhtml", name)) {
    CreateDirectoryW(path_.c_str(), nullptr);
  }
  ~TempFolder() {
    for (const std::wstring& name : Files(L"*")) DeleteFileW((path_ + L"\\" + name).c_str());
    RemoveDirectoryW(path_.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::wstring& Path() const { return path_; }
  // The names of the folder's files matching `pattern`.
  std::vector<std::wstring> Files(const wchar_t* pattern) const {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((path_ + L"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
  }

 private:
  std::wstring path_;
};

struct Service {
  Service() { KcXmlServiceCreate(service.out()); }
  GVXmlRef<IKcXmlService> service;
};

}  // namespace xhtmltest
