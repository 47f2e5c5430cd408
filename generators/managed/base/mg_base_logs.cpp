// KXIGeneratorBaseImpl's build-log, post-build and run-time library operations: the readers
// of mg_build_logs.h and mg_library_reader.h reporting into the base's three message lists,
// its host's Output and its message boxes.
#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "generator_base.h"
#include "kxruntime/rt_session.h"
#include "mg_build_logs.h"
#include "mg_library_reader.h"

namespace {

std::wstring TextOf(const wchar_t* text) { return text ? text : L""; }

std::wstring TextOf(KXIString* text) {
  const wchar_t* value = nullptr;
  return text && text->GetText(&value) >= 0 && value ? value : L"";
}

// The base as the readers' sink.
class BaseSink final : public kxmg::RuntimeLibrarySink {
 public:
  explicit BaseSink(KXIGeneratorBaseImpl& base) : base_(base) {}
  bool HasHost() override { return base_.m_host != nullptr; }
  void AddError(const std::wstring& text, const std::wstring& link) override {
    base_.AddError(text.c_str(), link.c_str());
  }
  void AddWarning(const std::wstring& text, const std::wstring& link) override {
    base_.AddWarning(text.c_str(), link.c_str());
  }
  void AddUnsupported(const std::wstring& text, const std::wstring& link) override {
    base_.AddUnsupported(text.c_str(), link.c_str());
  }
  void OutputText(const std::wstring& text) override { base_.OutputText(text.c_str()); }
  void ShowBox(const std::wstring& text, const std::wstring& caption, UINT style) override {
    SyMessageBoxText(base_.m_context, GetActiveWindow(), caption.c_str(), text.c_str(), style);
  }
  std::vector<std::pair<std::wstring, std::wstring>> Macros() override {
    std::vector<std::pair<std::wstring, std::wstring>> macros;
    int count = 0;
    KXMGMacro* array = base_.GetMacros(&count);
    for (int i = 0; array && i < count; ++i) macros.emplace_back(TextOf(array[i].name), TextOf(array[i].value));
    if (array) KXIGeneratorBaseImpl::FreeMacros(array);
    return macros;
  }
  std::wstring TargetFolder() override { return base_.m_targetFolder; }
  RtSession* Session() override { return base_.m_context ? base_.m_context->session : nullptr; }
  // The application's library search path: the session's library list, each made absolute.
  std::wstring LibrarySearchPath() override {
    std::wstring joined;
    RtSession* session = Session();
    if (!session) return joined;
    int count = 0;
    wchar_t** paths = RtGetLibraryList(session, &count);
    for (int i = 0; paths && i < count; ++i) {
      wchar_t full[MAX_PATH] = L"";
      const DWORD n = paths[i] ? GetFullPathNameW(paths[i], MAX_PATH, full, nullptr) : 0;
      if (i) joined += L';';
      joined += n > 0 && n < MAX_PATH ? full : TextOf(paths[i]);
    }
    if (paths) RtSessionFree(session, paths);
    return joined;
  }

 private:
  KXIGeneratorBaseImpl& base_;
};

std::vector<std::wstring> Texts(int count, const wchar_t* const* texts) {
  std::vector<std::wstring> list;
  for (int i = 0; texts && i < count; ++i) list.push_back(TextOf(texts[i]));
  return list;
}

}  // namespace

void KXIGeneratorBaseImpl::ParseBuildLog(const wchar_t* file, int echo) {
  BaseSink sink(*this);
  kxmg::ParseBuildLog(sink, file, echo != 0);
}

int KXIGeneratorBaseImpl::ReadUnsupportedReport(KXIString* report) {
  BaseSink sink(*this);
  return kxmg::ReadUnsupportedReport(sink, TextOf(report).c_str());
}

void KXIGeneratorBaseImpl::ShowCompileErrors(const wchar_t* file) {
  BaseSink sink(*this);
  kxmg::ShowCompileErrors(sink, file);
}

int KXIGeneratorBaseImpl::RunPostBuildCommands(int count, const CKX_String* commands, HANDLE cancel) {
  std::vector<std::wstring> lines;
  for (int i = 0; commands && i < count; ++i) lines.push_back(TextOf(commands[i].GetText()));
  BaseSink sink(*this);
  return kxmg::RunPostBuildCommands(sink, lines, cancel);
}

int KXIGeneratorBaseImpl::IsRuntimeLibraryOutdated(const wchar_t* library, const wchar_t* outputFolder) {
  return kxmg::IsRuntimeLibraryOutdated(TextOf(library), TextOf(outputFolder));
}

int KXIGeneratorBaseImpl::RegenerateRuntimeLibraries(int count, const wchar_t* const* libraries,
                                                     const wchar_t* outputFolder, int checkDates) {
  BaseSink sink(*this);
  return kxmg::RegenerateRuntimeLibraries(sink, Texts(count, libraries), TextOf(outputFolder), checkDates != 0);
}

int KXIGeneratorBaseImpl::BuildRuntimeLibraries(int count, const wchar_t* const* libraries,
                                                const wchar_t* runtimeLibrary) {
  BaseSink sink(*this);
  return kxmg::BuildRuntimeLibraries(sink, Texts(count, libraries), TextOf(runtimeLibrary));
}

int KXIGeneratorBaseImpl::CheckLibraryList(int count, const wchar_t* const* libraries, int interactive) {
  BaseSink sink(*this);
  return kxmg::CheckLibraryList(sink, Texts(count, libraries), interactive != 0);
}
