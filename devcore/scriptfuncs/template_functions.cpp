// Template libraries: the copier that copies template entries with their placeholders
// ("KX$$$..." and "kx$$$...") replaced in names, comments and source texts, then exports
// the copied object or rebuilds the new application; the script functions that make or
// fill a library from a template, and the host's generation of an application from the
// generic template that kxgeneric.dll carries.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

#include "kxcommon/kc_lib.h"
#include "kxcompiler/kxcompiler.h"
#include "kxdevcore/kxdevcore.h"
#include "kxruntime/rt_class.h"
#include "kxruntime/rt_session.h"
#include "module/dv_module.h"
#include "scriptfuncs/script_frame.h"

namespace {

using kxdv::ReturnInt;

constexpr UINT kLibrariesChanged = 0x0409;
constexpr size_t kMaxPairs = 64;
constexpr size_t kMaxName = 260;
constexpr size_t kMaxComment = 255;
constexpr wchar_t kDefaultApplication[] = L"__kx_default_application";

bool BeginsWithPlaceholder(const std::wstring& text) { return _wcsnicmp(text.c_str(), L"KX$$$", 5) == 0; }

std::wstring Extension(const std::wstring& name) {
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? std::wstring() : name.substr(dot);
}

// Copies template entries into a library with the replacement pairs applied; lives for
// one call.
class CKX_TemplateCopier {
 public:
  CKX_TemplateCopier(RtSession* session, const std::wstring& prefix, const std::wstring& application,
                     std::vector<std::wstring> libraries)
      : session_(session), prefix_(prefix), application_(application), libraries_(std::move(libraries)) {}

  // False when the copier holds its 64 pairs already.
  bool AddPair(const std::wstring& from, const std::wstring& to) {
    if (pairs_.size() >= kMaxPairs) return false;
    pairs_.push_back({from, to});
    return true;
  }
  void SetSkipUnreplaced(bool skip) { skipUnreplaced_ = skip; }
  const std::vector<std::wstring>& SourceNames() const { return sources_; }

  int CopyLibrary(const std::wstring& library, const std::wstring& templ, bool append) {
    Templates templates(templ);
    if (!templates.walker || !templates.reader) return 2;
    if (!append) {
      KcLibDelete(nullptr, library.c_str());
      const int created = KcLibCreate(nullptr, library.c_str(), nullptr);
      if (created != 0) return created;
    }
    writer_ = KcLibOpen(nullptr, library.c_str(), KC_LIB_READWRITE, 0);
    if (!writer_) return -3;
    Walk(templates);
    KcLibClose(writer_);
    writer_ = nullptr;
    templates.Close();
    if (append && ExportObject(library) == 0) return 0;
    return Rebuild(library);
  }

  int CopyInto(const std::wstring& target, const std::wstring& templ) {
    Templates templates(templ);
    writer_ = KcLibOpen(nullptr, target.c_str(), KC_LIB_READWRITE, 0);
    if (!templates.walker || !templates.reader || !writer_) {
      if (writer_) KcLibClose(writer_);
      writer_ = nullptr;
      return 2;
    }
    const int walked = Walk(templates);
    KcLibClose(writer_);
    writer_ = nullptr;
    templates.Close();
    if (walked < 0) return walked;
    return ExportObject(target);
  }

  // Replaces the placeholders of the text: the first "KX$$$" (else the first "kx$$$")
  // by the to text of the first pair whose from text it begins (without regard to case);
  // ends when no placeholder is left, the one found is where the last pass stood, or the
  // text has had as many replacements as it could hold placeholders at the start (a to
  // text that brings its own placeholder back cannot make the text grow without end).
  void Apply(std::wstring& text) const {
    size_t last = std::wstring::npos;
    size_t passes = text.size() / 5 + 1;
    while (passes-- > 0) {
      size_t at = text.find(L"KX$$$");
      if (at == std::wstring::npos) at = text.find(L"kx$$$");
      if (at == std::wstring::npos || at == last) return;
      for (const Pair& pair : pairs_) {
        if (pair.from.empty() || text.size() - at < pair.from.size() ||
            _wcsnicmp(text.c_str() + at, pair.from.c_str(), pair.from.size()) != 0)
          continue;
        text.replace(at, pair.from.size(), pair.to);
        break;
      }
      last = at;
    }
  }

  int ExportObject(const std::wstring& library) {
    if (object_.empty()) return 5;
    Session made(libraries_, application_, library);
    if (!made.session) return 3;
    RtSetSessionMode(made.session, RT_MODE_COMPILE);
    const int code = RtLoadClass(made.session, library.c_str(), object_.c_str(), 1) == 1 ? 0 : 4;
    if (code == 0) {
      HMODULE module = LoadLibraryW(L"kxsrcctl.dll");
      FARPROC found = module ? GetProcAddress(module, "_ExportObjectFile@12") : nullptr;
      if (module && !found) found = GetProcAddress(module, "ExportObjectFile@12");
      using ExportObjectFile = int32_t(WINAPI*)(const wchar_t*, const wchar_t*, BOOL);
      if (found)
        reinterpret_cast<ExportObjectFile>(reinterpret_cast<void*>(found))(library.c_str(), object_.c_str(), TRUE);
      if (module) FreeLibrary(module);
    }
    return code;
  }

  int Rebuild(const std::wstring& library) {
    Session made(libraries_, application_, library);
    if (!made.session) return 3;
    SyIdeContext* context = SyGetIdeContext();
    SySetBuildMode(context, 1);
    int status = 0;
    cm_rebuild_request request{};
    HMODULE compiler = GetModuleHandleW(L"kxcompiler.dll");
    auto rebuild = compiler ? reinterpret_cast<decltype(&cm_rebuild_application)>(
                                  reinterpret_cast<void*>(GetProcAddress(compiler, "cm_rebuild_application")))
                            : nullptr;
    if (rebuild) rebuild(made.session, 1, &request, &status);
    SySetBuildMode(context, 0);
    if (status == 2 && made.compiler) cm_get_error_list(made.compiler);
    return status == 2 ? 4 : 0;
  }

 private:
  struct Pair {
    std::wstring from, to;
  };

  // The template opened twice for reading: one handle walks, one reads.
  struct Templates {
    KCLIB walker, reader;
    explicit Templates(const std::wstring& path)
        : walker(KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0)),
          reader(KcLibOpen(nullptr, path.c_str(), KC_LIB_READ, 0)) {}
    Templates(const Templates&) = delete;
    Templates& operator=(const Templates&) = delete;
    ~Templates() { Close(); }
    void Close() {
      KcLibFree(walker);
      KcLibFree(reader);
      walker = reader = nullptr;
    }
  };

  // A design-time session over the library list with the library's application current
  // and a compiler context; both end with the scope. Null session when it cannot be made.
  struct Session {
    RtSession* session = nullptr;
    cm_context* compiler = nullptr;
    Session(const std::vector<std::wstring>& libraries, const std::wstring& application, const std::wstring& library) {
      std::vector<const wchar_t*> list;
      for (const std::wstring& item : libraries) list.push_back(item.c_str());
      session = RtSessionCreate(nullptr, nullptr, nullptr);  // current until it ends
      if (!session) return;
      RtSetLibraryList(session, list.data(), static_cast<int>(list.size()));
      RtSetSessionMode(session, RT_MODE_DEVELOP);
      if (application == kDefaultApplication) RtSetDefaultApplication(session, L"kxruntime.dll", kDefaultApplication);
      else RtSetDefaultApplication(session, library.c_str(), application.c_str());
      compiler = cm_init_script_compiler(session, RtSessionPool(session), nullptr, nullptr, nullptr, 0);
      if (compiler) cm_free_error_list(compiler);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
      if (compiler) cm_terminate(compiler);
      if (session) RtSessionDestroy(session);
      RtSetCurrentSession(previous_);
    }

   private:
    RtSession* previous_ = RtGetCurrentSession();
  };

  int Walk(Templates& templates) {
    reader_ = templates.reader;
    const int walked = KcLibEnumEntriesMatching(templates.walker, L".*", &CKX_TemplateCopier::CopyEntryProc, this);
    reader_ = nullptr;
    return walked;
  }

  static int CopyEntryProc(KcLibEntryRecord* record, void* copier) {
    static_cast<CKX_TemplateCopier*>(copier)->CopyEntry(*record);
    return 0;
  }

  void CopyEntry(const KcLibEntryRecord& record) {
    const std::wstring name = record.name ? record.name : L"";
    if (name.find(L'.') == std::wstring::npos || _wcsnicmp(name.c_str(), prefix_.c_str(), prefix_.size()) != 0) return;
    entry_.assign(record.size, 0);
    if (KcLibEntryOpen(reader_, name.c_str(), KC_LIB_READ, nullptr) != 0) return;
    uint32_t length = 0;
    while (length < entry_.size()) {
      const int n = KcLibEntryRead(reader_, entry_.data() + length, static_cast<uint32_t>(entry_.size() - length));
      if (n <= 0) break;
      length += static_cast<uint32_t>(n);
    }
    KcLibEntryClose(reader_);
    entry_.resize(length);
    std::wstring newName = name;
    Apply(newName);
    if (newName.size() > kMaxName) newName.resize(kMaxName);
    const std::wstring extension = Extension(newName);
    const bool source = _wcsnicmp(extension.c_str(), L".sr", 3) == 0;
    if (!source && object_.empty() && extension.size() == 4 &&
        std::wstring(L".apl.fun.men.str.udo.win.xxy").find(extension) != std::wstring::npos)
      object_ = newName;
    if (skipUnreplaced_ && BeginsWithPlaceholder(newName)) return;
    std::wstring comment(record.comment, wcsnlen(record.comment, kMaxComment));
    Apply(comment);
    KcLibEntryRecord description{};
    wcsncpy(description.comment, comment.c_str(), kMaxComment);
    const void* data = entry_.data();
    uint32_t bytes = static_cast<uint32_t>(entry_.size());
    std::wstring text;
    if (source || _wcsicmp(extension.c_str(), L".prj") == 0) {
      text.assign(reinterpret_cast<const wchar_t*>(entry_.data()), entry_.size() / sizeof(wchar_t));
      text.resize(wcsnlen(text.c_str(), text.size()));
      Apply(text);
      data = text.c_str();
      bytes = static_cast<uint32_t>(text.size() * sizeof(wchar_t));
    }
    if (KcLibEntryOpen(writer_, newName.c_str(), KC_LIB_READWRITE, &description) != 0) return;
    KcLibEntryWrite(writer_, data, bytes);
    KcLibEntryClose(writer_);
    if (source) sources_.push_back(newName);
  }

  RtSession* session_;
  KCLIB reader_ = nullptr;
  KCLIB writer_ = nullptr;
  std::wstring prefix_;
  std::wstring object_;  // the first copied object entry's new name, empty until then
  std::wstring application_;
  std::vector<std::wstring> libraries_;
  std::vector<Pair> pairs_;
  std::vector<unsigned char> entry_;
  std::vector<std::wstring> sources_;  // the new names of the copied ".sr" entries
  bool skipUnreplaced_ = false;
};

// Drops the IDE's stored settings of the application of the library: the subkey of
// "Application" in settings store 0 named by the library's key word.
void ForgetApplicationSettings(SyIdeContext* context, const std::wstring& application, const std::wstring& library) {
  if (!context) return;
  wchar_t* keyword = ProfileGetLibKeyWord(context, library.c_str(), application.c_str());
  if (!keyword) return;
  kxdv::DeleteSettingsSubkey(0, L"Application", 0x20019, keyword);
  KcPoolFree(context->pool, keyword);
}

void TellLibrariesChanged(SyIdeContext* context, LPARAM notice) {
  if (!context) return;
  if (context->mainWindow) SendMessageW(context->mainWindow, kLibrariesChanged, 2, notice);
  SyBroadcastMessage(context, kLibrariesChanged, 2);
}

// The pairs of the two arrays: false when they differ in length or exceed 64.
bool AddPairs(CKX_TemplateCopier& copier, const RtArray* from, const RtArray* to) {
  const std::vector<std::wstring> froms = kxdv::ArrayTexts(from), tos = kxdv::ArrayTexts(to);
  if (froms.size() != tos.size() || froms.size() > kMaxPairs) return false;
  for (size_t i = 0; i < froms.size(); ++i) copier.AddPair(froms[i], tos[i]);
  return true;
}

// The libraries argument, or the one library when it is missing or empty.
std::vector<std::wstring> LibraryList(const RtArray* libraries, const std::wstring& library) {
  std::vector<std::wstring> list = kxdv::ArrayTexts(libraries);
  if (list.empty()) list.push_back(library);
  return list;
}

// A target that is its own template is refused before anything is deleted.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  wchar_t fullA[MAX_PATH] = {}, fullB[MAX_PATH] = {};
  if (!GetFullPathNameW(a.c_str(), MAX_PATH, fullA, nullptr) || !GetFullPathNameW(b.c_str(), MAX_PATH, fullB, nullptr))
    return _wcsicmp(a.c_str(), b.c_str()) == 0;
  return _wcsicmp(fullA, fullB) == 0;
}

// The four strings and two arrays both script functions begin with; `isNull` when a
// string arrived null.
struct TemplateArguments {
  const wchar_t* library = nullptr;
  const wchar_t* templ = nullptr;
  const wchar_t* application = nullptr;
  const wchar_t* prefix = nullptr;
  const RtArray* from = nullptr;
  const RtArray* to = nullptr;
  bool isNull = false;
  TemplateArguments(RtCallContext* call, int count) {
    int nulls[4] = {};
    const wchar_t** texts[4] = {&library, &templ, &application, &prefix};
    for (int i = 0; i < 4 && i < count; ++i) *texts[i] = RtArgString(call, &nulls[i]);
    int ignored = 0;
    if (count > 4) from = RtArgArray(call, &ignored);
    if (count > 5) to = RtArgArray(call, &ignored);
    isNull = nulls[0] || nulls[1] || nulls[2] || nulls[3];
  }
};

}  // namespace

// kxdv_template_kxl_process(new library, template, application, prefix, from, to,
// append, libraries): the code of the copy, 1 for missing or unusable arguments.
KXDV_SCRIPT(kxdv_template_kxl_process) {
  const TemplateArguments a(call, count);
  int nulls[2] = {};
  const int append = count > 6 ? RtArgBoolean(call, &nulls[0]) : 0;
  const RtArray* libraries = count > 7 ? RtArgArray(call, &nulls[1]) : nullptr;
  const bool isNull = a.isNull || nulls[0];
  if (count < 8 || !a.library || !a.templ) {
    ReturnInt(call, 1, isNull);
    return 1;
  }
  std::wstring app = a.application ? a.application : L"";
  if (app.empty() || app == L".*apl$") app = kDefaultApplication;
  CKX_TemplateCopier copier(RtGetCurrentSession(), a.prefix ? a.prefix : L"", app, LibraryList(libraries, a.library));
  copier.SetSkipUnreplaced(true);
  int code = 1;
  if (SameFile(a.library, a.templ)) code = 2;
  else if (AddPairs(copier, a.from, a.to)) code = copier.CopyLibrary(a.library, a.templ, append != 0);
  SyIdeContext* context = SyGetIdeContext();
  TellLibrariesChanged(context, 0);
  ForgetApplicationSettings(context, app, a.library);
  ReturnInt(call, code, isNull);
  return 1;
}

// kxdv_template_object_copy(target, template, application, prefix, from, to, libraries):
// the code of the copy, 1 for missing or unusable arguments; the IDE hears of every
// copied user-object and project source.
KXDV_SCRIPT(kxdv_template_object_copy) {
  const TemplateArguments a(call, count);
  int ignored = 0;
  const RtArray* libraries = count > 6 ? RtArgArray(call, &ignored) : nullptr;
  const bool isNull = a.isNull;
  if (count < 7 || !a.library || !a.templ) {
    ReturnInt(call, 1, isNull);
    return 1;
  }
  CKX_TemplateCopier copier(RtGetCurrentSession(), a.prefix ? a.prefix : L"", a.application ? a.application : L"",
                            LibraryList(libraries, a.library));
  int code = 1;
  if (SameFile(a.library, a.templ)) code = 2;
  else if (AddPairs(copier, a.from, a.to)) code = copier.CopyInto(a.library, a.templ);
  SyIdeContext* context = SyGetIdeContext();
  for (const std::wstring& name : copier.SourceNames()) {
    const std::wstring extension = Extension(name);
    const wchar_t kind = _wcsicmp(extension.c_str(), L".srj") == 0   ? 1076
                         : _wcsicmp(extension.c_str(), L".sru") == 0 ? 1022
                                                                     : 0;
    if (!kind || !context) continue;
    std::vector<wchar_t> notice(SY_NOTICE_UNITS, 0);
    const std::wstring object = name.substr(0, name.size() - extension.size()).substr(0, 259);
    wcsncpy(notice.data(), object.c_str(), 259);
    wcsncpy(notice.data() + SY_NOTICE_LIBRARY, a.library, 259);
    notice[SY_NOTICE_KIND] = kind;
    SySetCurrentNotice(context, notice.data());
    TellLibrariesChanged(context, 1);
    SySetCurrentNotice(context, nullptr);
  }
  ReturnInt(call, code, isNull);
  return 1;
}

// The host's new application: the library made from kxgeneric.dll's template with the
// application's name in place of "kx$$$generic$app$". 1.
extern "C" KXDVAPI int kxdv_generate_app(const wchar_t* library, const wchar_t* application) {
  SyIdeContext* context = SyGetIdeContext();
  if (!context || !context->session || !library || !application) return 1;
  CKX_TemplateCopier copier(context->session, L"KX$$$GENERIC", application, {library});
  copier.AddPair(L"kx$$$generic$app$", application);
  copier.SetSkipUnreplaced(true);
  if (!SameFile(library, kxdv::ModuleFolder() + L"kxgeneric.dll"))
    copier.CopyLibrary(library, kxdv::ModuleFolder() + L"kxgeneric.dll", false);
  TellLibrariesChanged(context, 0);
  ForgetApplicationSettings(context, application, library);
  return 1;
}
