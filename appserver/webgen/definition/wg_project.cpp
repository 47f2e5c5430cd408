// The web report container generator's project definition lines, its run settings, the
// object selection and the project status text.
#include "definition/wg_project.h"

#include <cwchar>

#include "base/ocg_module.h"
#include "base/ocg_stored_forms.h"
#include "kxsystem.h"

namespace kxwg {

namespace {

using kxocg::LineFields;
using kxocg::LineWriter;

enum Tag {
  kVersion,
  kPackage,
  kComponent,
  kServerInfo,
  kServiceObjects,
  kConsolidated,
  kLibs,
  kResource,
  kMisc,
  kAppLibList,
  kServerProfile,
  kTagCount
};
const wchar_t* const kTags[kTagCount] = {L"PROJVERS:",    L"PACKAGE:",         L"COMPONENT:",    L"SERVERINFO:",
                                         L"SERVICEOBJS:", L"CONSOLIDATEDKXD:", L"LIBS:",         L"KXR:",
                                         L"MISC:",        L"APPLIBLIST:",      L"SERVERPROFILE:"};

constexpr int32_t kVersionWritten = 1;

bool SameText(const std::wstring& a, const std::wstring& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

// Every non-blank item of a ";" list made absolute or relative, joined again.
std::wstring ConvertList(const KXGVGGeneratorState& g, const std::wstring& list, bool absolute) {
  return kxocg::ConvertPathList(
      list, [&](const std::wstring& item) { return absolute ? g.Absolute(item) : g.Relative(item); });
}

// The index of the library a stored path names (-1 when none).
int MatchLibrary(const KXGVGGeneratorState& g, const std::wstring& stored) {
  if (g.TargetFolder().empty()) return kxocg::MatchStoredLibrary(g.libraries, stored, nullptr);
  const std::wstring absolute = g.Absolute(stored);
  return kxocg::MatchStoredLibrary(g.libraries, stored, &absolute);
}

using kxocg::ScrambledPassword;
using kxocg::UnscrambledPassword;

std::wstring StreamName(KXIGeneratorPersist* stream) {
  KXIString* name = nullptr;
  if (!stream || stream->GetName(&name) != 0) name = nullptr;
  const std::wstring text = Text(name);
  if (name) name->Release();
  return text;
}

void ReadServerInfo(KXGVGGeneratorState& g, const LineFields& fields) {
  KXGGVGServerInfo& s = *g.settings;
  if (fields.Is(0, L"0")) {
    SetText(&s.hostName, kxocg::LoopbackHostName());
    SetText(&s.loginId, L"vdghmbvy");
    s.port = kDefaultPort;
    return;
  }
  if (fields.Has(0)) SetText(&s.hostName, fields.Text(0));
  if (fields.Has(1)) s.port = fields.Number(1);
  if (fields.Has(2)) SetText(&s.loginId, fields.Text(2));
  if (fields.Has(3)) s.saveLogin = fields.Is(3, L"0") ? 0 : 1;
  std::wstring password;
  if (fields.Has(4) && UnscrambledPassword(fields.Raw(4), &password)) SetText(&s.password, password);
}

void ReadServiceObjects(KXGVGGeneratorState& g, const LineFields& fields) {
  KXIStringList* list = nullptr;
  if (CreateKXIStringList(&list) != 0 || !list) return;
  const int32_t count = fields.Number(0);
  for (int32_t i = 0; i < count && fields.Has(1 + static_cast<size_t>(i)); ++i) {
    KXIString* name = nullptr;
    if (CreateKXIString(fields.Text(1 + static_cast<size_t>(i)).c_str(), &name) == 0 && name) {
      list->Add(name);
      name->Release();
    }
  }
  if (g.settings->serviceClasses) g.settings->serviceClasses->Release();
  g.settings->serviceClasses = list;
}

void ReadLibs(KXGVGGeneratorState& g, const LineFields& fields) {
  const int32_t count = fields.Number(0);
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = 1 + 2 * static_cast<size_t>(i);
    if (!fields.Has(at + 1)) return;
    const int index = MatchLibrary(g, fields.Text(at));
    if (index < 0 || static_cast<size_t>(index) >= g.libraryFlags.size()) continue;
    g.libraryFlags[static_cast<size_t>(index)] = fields.Flag(at + 1);
  }
}

}  // namespace

std::wstring ProjectText(const KXGVGGeneratorState& g) {
  if (!g.settings) return {};
  const KXGGVGServerInfo& s = *g.settings;
  std::wstring text;
  text += LineWriter(kTags[kVersion]).Number(kVersionWritten).Line();
  text += LineWriter(kTags[kPackage]).Text(Text(s.packageName)).Comment(Text(s.packageComments)).Line();
  text += LineWriter(kTags[kComponent])
              .Text(Text(s.componentName))
              .Flag(s.instancePooling)
              .Flag(s.trace)
              .Number(s.timeout)
              .Number(s.version)
              .Flag(s.threadSafe)
              .Line();
  LineWriter server(kTags[kServerInfo]);
  server.Text(Text(s.hostName)).Number(s.port).Text(Text(s.loginId)).Flag(s.saveLogin).Tab();
  if (s.saveLogin) server.Raw(ScrambledPassword(s.password));
  text += server.Line();
  const std::vector<std::wstring> classes = Names(s.serviceClasses);
  LineWriter objects(kTags[kServiceObjects]);
  objects.Number(static_cast<int32_t>(classes.size()));
  for (const std::wstring& name : classes) objects.Text(name);
  text += objects.Line();
  text +=
      LineWriter(kTags[kConsolidated]).Flag(g.consolidateNewLibraries).Text(g.Relative(g.consolidatedLibrary)).Line();
  LineWriter libs(kTags[kLibs]);
  libs.Number(static_cast<int32_t>(g.libraries.size()));
  for (size_t i = 0; i < g.libraries.size(); ++i)
    libs.Text(g.Relative(g.libraries[i])).Flag(i < g.libraryFlags.size() ? g.libraryFlags[i] : 0);
  text += libs.Line();
  text += LineWriter(kTags[kResource]).Text(g.Relative(g.resourceFile)).Line();
  text += LineWriter(kTags[kMisc]).Flag(s.liveEditing).Flag(g.includeUnreferenced).Text(g.databaseProfile).Line();
  text += LineWriter(kTags[kAppLibList]).Text(ConvertList(g, g.liveEditLibraryList, false)).Line();
  text += LineWriter(kTags[kServerProfile]).Text(Text(s.profileName)).Line();
  return text;
}

HRESULT ApplyProjectText(KXGVGGeneratorState& g, std::wstring_view source, bool* profileMissing) {
  if (profileMissing) *profileMissing = false;
  if (!g.settings) return KXG_FAIL;
  KXGGVGServerInfo& s = *g.settings;
  std::wstring text(source);
  for (wchar_t& c : text)
    if (c == L'\f') c = L'\t';
  for (std::wstring_view line : kxocg::SplitLines(text)) {
    const int tag = kxocg::FindTag(line, kTags);
    if (tag < 0) continue;
    const LineFields fields(line, wcslen(kTags[tag]));
    switch (tag) {
      case kVersion:
        break;
      case kPackage:
        if (fields.Has(0)) SetText(&s.packageName, fields.Text(0));
        if (fields.Has(1)) SetText(&s.packageComments, kxocg::CommentFromField(fields.Rest(1)));
        break;
      case kComponent: {
        int32_t* numbers[] = {&s.instancePooling, &s.trace, &s.timeout, &s.version, &s.threadSafe};
        if (fields.Has(0)) SetText(&s.componentName, fields.Text(0));
        for (size_t i = 0; i < 5; ++i) {
          if (!fields.Has(i + 1)) break;
          const int32_t value = fields.Number(i + 1);
          *numbers[i] = (i == 2 || i == 3) ? value : (value != 0);
        }
        break;
      }
      case kServerInfo:
        ReadServerInfo(g, fields);
        break;
      case kServiceObjects:
        ReadServiceObjects(g, fields);
        break;
      case kConsolidated:
        if (fields.Has(0)) g.consolidateNewLibraries = fields.Flag(0);
        g.consolidatedLibrary = g.Absolute(fields.Rest(1));
        break;
      case kLibs:
        ReadLibs(g, fields);
        break;
      case kResource:
        g.resourceFile = g.Absolute(fields.Text(0));
        break;
      case kMisc:
        if (fields.Has(0)) s.liveEditing = fields.Flag(0);
        if (fields.Has(1)) g.includeUnreferenced = fields.Flag(1);
        g.databaseProfile = fields.Text(2);
        break;
      case kAppLibList:
        g.liveEditLibraryList = ConvertList(g, fields.Text(0), true);
        g.hasLiveEditLibraryList = 1;
        break;
      case kServerProfile:
        SetText(&s.profileName, fields.Text(0));
        // An empty name looks no profile up; a named one that does not exist is dropped.
        if (!Text(s.profileName).empty() && ReadServerProfile(&s) != 0) {
          SetText(&s.profileName, L"");
          g.modified = 1;
          if (profileMissing) *profileMissing = true;
        }
        break;
      default:
        break;
    }
  }
  return 0;
}

bool ReadRunSettings(KXGVGGeneratorState& g, KXIGeneratorPersist* stream) {
  const std::wstring name = StreamName(stream);
  if (g.targetPath.empty() || name.empty()) return false;
  return ProjectRunInfoLoad(&g.runSettings, g.targetPath.c_str(), name.c_str()) != 0;
}

bool WriteRunSettings(KXGVGGeneratorState& g, KXIGeneratorPersist* stream) {
  const std::wstring name = StreamName(stream);
  if (g.targetPath.empty() || name.empty()) return false;
  return ProjectRunInfoSave(&g.runSettings, g.targetPath.c_str(), name.c_str()) != 0;
}

HRESULT LoadProject(KXGVGGeneratorState& g, KXIGeneratorPersist* stream) {
  if (!stream || !g.settings) return KXG_FAIL;
  std::wstring text;
  if (kxocg::ReadSectionText(stream, &text) != 0) return KXG_FAIL;
  bool profileMissing = false;
  HRESULT status = ApplyProjectText(g, text, &profileMissing);
  if (status != 0) return status;
  ReadRunSettings(g, stream);
  if (g.sheet) status = g.RefillPages();
  if (profileMissing) {
    const std::wstring message = kxocg::LoadText(10019);
    const std::wstring caption = kxocg::LoadText(10020);
    SyMessageBoxText(SyGetIdeContext(), GetActiveWindow(), caption.c_str(), message.c_str(), MB_OK | MB_ICONWARNING);
  }
  return status;
}

HRESULT SaveProject(KXGVGGeneratorState& g, KXIGeneratorPersist* stream) {
  if (!stream || !g.settings) return KXG_FAIL;
  const std::wstring text = ProjectText(g);
  for (std::wstring_view line : kxocg::SplitLines(text)) {
    std::wstring whole(line);
    whole += L"\r\n";
    if (kxocg::WriteText(stream, whole) != 0) return KXG_FAIL;  // the project stays modified
  }
  if (!WriteRunSettings(g, stream)) return KXG_FAIL;
  g.modified = 0;
  return 0;
}

std::wstring ProjectStatusText(const KXGVGGeneratorState& g) {
  std::wstring text = kxocg::LoadText(1138);
  auto add = [&](UINT id, const std::wstring& value) {
    text += kxocg::LoadText(id);
    text += value;
  };
  const KXGGVGServerInfo* s = g.settings;
  add(1139, s ? Text(s->packageName) : L"");
  add(1140, s ? Text(s->packageComments) : L"");
  add(1147, s ? Text(s->componentName) : L"");
  add(1161, s ? Text(s->profileName) : L"");
  add(1142, s ? Text(s->hostName) : L"");
  add(1143, s ? std::to_wstring(s->port) : L"");
  add(1144, s ? Text(s->loginId) : L"");
  add(1145, kxocg::LoadText(s && s->saveLogin ? 1148 : 1149));
  for (const std::wstring& name : g.ServiceClassNames()) text += L"\r\r\n  " + name;
  if (g.generationMessages.GetCount() > 0) {
    text += kxocg::LoadText(1151);
    for (int i = 0; i < g.generationMessages.GetCount(); ++i) {
      text += L"\r\r\n  ";
      text += g.generationMessages.GetAt(i);
    }
  }
  return text;
}

HRESULT SetObjects(KXGVGGeneratorState& g, KXIClassDef** definitions, uint32_t count) {
  if (!g.settings) return KXG_FAIL;
  if (!definitions || count == 0) {
    if (g.settings->serviceClasses) g.settings->serviceClasses->Release();
    g.settings->serviceClasses = nullptr;
    return 0;
  }
  KXIStringList* list = nullptr;
  if (CreateKXIStringList(&list) != 0 || !list) return KXG_FAIL;
  std::vector<std::wstring> names;
  for (uint32_t i = 0; i < count; ++i) {
    KXIString* name = nullptr;
    if (!definitions[i] || definitions[i]->GetName(&name) != 0 || !name) continue;
    names.push_back(Text(name));
    list->Add(name);
    name->Release();
  }
  const std::vector<std::wstring> current = Names(g.settings->serviceClasses);
  bool changed = names.size() != current.size();
  for (size_t i = 0; !changed && i < names.size(); ++i) {
    bool found = false;
    for (const std::wstring& old : current)
      if (old == names[i]) found = true;
    if (!found) changed = true;
  }
  if (g.settings->serviceClasses) g.settings->serviceClasses->Release();
  g.settings->serviceClasses = list;
  if (g.ignoreNextObjectChange) g.ignoreNextObjectChange = 0;
  else if (changed) g.modified = 1;
  return 0;
}

std::wstring MissingSelectionLibraries(const KXGVGGeneratorState& g, const std::vector<std::wstring>& libraries) {
  std::vector<std::wstring> sessionList;
  int count = 0;
  wchar_t** list = g.session ? RtGetLibraryList(g.session, &count) : nullptr;
  for (int i = 0; list && i < count; ++i)
    if (list[i]) sessionList.push_back(list[i]);
  if (list) RtSessionFree(g.session, list);
  wchar_t current[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, current);
  std::wstring missing;
  for (const std::wstring& library : libraries) {
    const std::wstring absolute = g.Absolute(library);
    const std::wstring inCurrent = std::wstring(current) + L"\\" + library;
    bool found = false;
    for (const std::wstring& entry : sessionList)
      if (SameText(entry, absolute) || SameText(entry, inCurrent)) found = true;
    if (!found) missing += L"\t" + library + L"\r\n";
  }
  return missing;
}

}  // namespace kxwg
