// The proxy generator's project lines, its empty object-selection section and the
// profile re-check.
#include "definition/pg_project.h"

#include <cwchar>
#include <vector>

#include "base/ocg_lines.h"
#include "base/ocg_module.h"
#include "base/ocg_stored_forms.h"
#include "kxsystem.h"

namespace kxpg {

const wchar_t* const kProjectTags[6] = {L"SERVERINFO:", L"COMPONENT:",  L"PACKAGE:",
                                        L"COMMENT:",    L"DEPLOYMENT:", L"SERVERPROFILE:"};

namespace {

enum Tag { kServerInfo, kComponent, kPackage, kComment, kDeployment, kServerProfile };

using kxocg::AbsoluteTo;
using kxocg::RelativeTo;
using kxocg::ScrambledPassword;
using kxocg::TextOf;
using kxocg::UnscrambledPassword;

bool BeginsWithOne(std::wstring_view field) { return !field.empty() && field[0] == L'1'; }

HRESULT Keep(HRESULT last, HRESULT status) { return status != 0 ? status : last; }

HRESULT ReadServerInfo(KXGOPGServerInfo& s, const kxocg::LineFields& fields) {
  HRESULT last = 0;
  if (!fields.Has(0)) return kxocg::ReplaceString(&s.password, L"");
  last = Keep(last, kxocg::ReplaceString(&s.host, fields.Text(0).c_str()));
  if (!fields.Has(1)) return Keep(last, kxocg::ReplaceString(&s.password, L""));
  s.port = fields.Number(1);
  if (!fields.Has(2)) return Keep(last, kxocg::ReplaceString(&s.password, L""));
  last = Keep(last, kxocg::ReplaceString(&s.user, fields.Text(2).c_str()));
  if (!fields.Has(3)) return Keep(last, kxocg::ReplaceString(&s.password, L""));
  s.saveLogin = BeginsWithOne(fields.Raw(3)) ? 1 : 0;
  std::wstring password;
  if (!fields.Has(4) || !UnscrambledPassword(fields.Text(4), &password)) password.clear();
  return Keep(last, kxocg::ReplaceString(&s.password, password.c_str()));
}

void ReadComponents(KXGOPGCompSelection& selection, const kxocg::LineFields& fields) {
  const int32_t count = fields.Number(0);
  for (int32_t i = 0; i < count && fields.Has(static_cast<size_t>(i) + 1); ++i) {
    const std::wstring entry = fields.Text(static_cast<size_t>(i) + 1);
    const size_t first = entry.find(L':');
    if (first == std::wstring::npos) break;
    const size_t second = entry.find(L':', first + 1);
    const std::wstring package = entry.substr(0, first);
    const std::wstring component = second == std::wstring::npos ? std::wstring() : entry.substr(second + 1);
    selection.Add(package.c_str(), component.c_str(), false);
  }
}

void ReadPackages(KXGOPGCompSelection& selection, const kxocg::LineFields& fields) {
  const int32_t count = fields.Number(0);
  for (int32_t i = 0; i < count && fields.Has(static_cast<size_t>(i) + 1); ++i)
    selection.AddPackage(fields.Text(static_cast<size_t>(i) + 1).c_str(), false);
}

HRESULT ReadDeployment(KXGOPGServerInfo& s, const kxocg::LineFields& fields, const std::wstring& folder) {
  if (!fields.Has(0)) return 0;
  const HRESULT last = kxocg::ReplaceString(&s.library, AbsoluteTo(fields.Text(0), folder).c_str());
  int32_t* options[4] = {&s.clearLibrary, &s.confirmClear, &s.prependPackage, &s.excludeExceptions};
  for (size_t i = 0; i < 4 && fields.Has(i + 1); ++i) *options[i] = BeginsWithOne(fields.Raw(i + 1)) ? 1 : 0;
  return last;
}

}  // namespace

std::wstring ProjectText(const KXOPGGeneratorState& generator, const std::wstring& targetFolder) {
  const KXGOPGServerInfo& s = *generator.settings;
  std::wstring text = L"\r\n";
  kxocg::LineWriter server(kProjectTags[kServerInfo]);
  server.Text(TextOf(s.host)).Number(s.port).Text(TextOf(s.user)).Flag(s.saveLogin);
  if (s.saveLogin) server.Text(ScrambledPassword(s.password));
  text += server.Line();

  auto& selection = const_cast<KXGOPGCompSelection&>(generator.selection);
  const int entries = selection.Count();
  const int packages = selection.CountPackages();
  kxocg::LineWriter components(kProjectTags[kComponent]);
  components.Number(entries - packages);
  for (int i = 0; i < entries; ++i)
    if (!selection.IsPackageAt(i))
      components.Text(std::wstring(selection.PackageAt(i)) + L"::" + selection.ComponentAt(i));
  text += components.Line();
  kxocg::LineWriter packageLine(kProjectTags[kPackage]);
  packageLine.Number(packages);
  for (int i = 0; i < entries; ++i)
    if (selection.IsPackageAt(i)) packageLine.Text(selection.PackageAt(i));
  text += packageLine.Line();

  text += kxocg::LineWriter(kProjectTags[kComment]).Text(TextOf(s.comments)).Line();
  kxocg::LineWriter deployment(kProjectTags[kDeployment]);
  deployment.Text(RelativeTo(TextOf(s.library), targetFolder))
      .Flag(s.clearLibrary)
      .Flag(s.confirmClear)
      .Flag(s.prependPackage)
      .Flag(s.excludeExceptions);
  text += deployment.Line();
  text += kxocg::LineWriter(kProjectTags[kServerProfile]).Text(TextOf(s.profile)).Line();
  return text;
}

HRESULT SaveProjectLines(KXOPGGeneratorState& generator, KXIGeneratorPersist* stream) {
  if (!stream || !generator.settings) return KX_GEN_FAIL;
  const std::wstring text = ProjectText(generator, generator.TargetFolder());
  // One write per line, as a reader of the stream sees them.
  size_t start = 0;
  HRESULT last = 0;
  while (start < text.size()) {
    const size_t end = text.find(L"\r\n", start);
    const size_t next = end == std::wstring::npos ? text.size() : end + 2;
    last = kxocg::WriteText(stream, std::wstring_view(text).substr(start, next - start));
    if (last != 0) return last;
    start = next;
  }
  generator.profileMissing = 0;
  return last;
}

HRESULT ApplyProjectText(KXOPGGeneratorState& generator, std::wstring_view text, const std::wstring& targetFolder) {
  if (!generator.settings) return KX_GEN_FAIL;
  KXGOPGServerInfo& s = *generator.settings;
  std::vector<std::wstring_view> lines = kxocg::SplitLines(text);
  size_t first = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (kxocg::FindTag(lines[i], kProjectTags) == kServerInfo) {
      first = i;
      break;
    }
  }
  HRESULT last = 0;
  for (size_t i = first; i < lines.size(); ++i) {
    const int tag = kxocg::FindTag(lines[i], kProjectTags);
    if (tag < 0) continue;
    const kxocg::LineFields fields(lines[i], wcslen(kProjectTags[tag]));
    switch (tag) {
      case kServerInfo:
        last = Keep(last, ReadServerInfo(s, fields));
        break;
      case kComponent:
        ReadComponents(generator.selection, fields);
        break;
      case kPackage:
        ReadPackages(generator.selection, fields);
        break;
      case kComment:
        if (fields.Has(0)) last = Keep(last, kxocg::ReplaceString(&s.comments, fields.Text(0).c_str()));
        break;
      case kDeployment:
        last = Keep(last, ReadDeployment(s, fields, targetFolder));
        break;
      case kServerProfile:
        if (!fields.Has(0)) break;
        last = Keep(last, kxocg::ReplaceString(&s.profile, fields.Text(0).c_str()));
        if (generator.LoadProfileValues() == KX_GEN_FAIL) {
          generator.profileMissing = 1;
          kxocg::ReplaceString(&s.profile, L"");
        }
        break;
      default:
        break;
    }
  }
  return last;
}

HRESULT LoadProjectLines(KXOPGGeneratorState& generator, KXIGeneratorPersist* stream) {
  if (!stream) return KX_GEN_FAIL;
  const std::wstring folder = generator.TargetFolder();
  generator.UpdateVariant();
  std::wstring text;
  if (kxocg::ReadSectionText(stream, &text) != 0) return KX_GEN_FAIL;
  HRESULT result = ApplyProjectText(generator, text, folder);
  if (generator.sheet) result = generator.RefillPages();
  if (generator.profileMissing) {
    generator.NotifyModified(1);
    SyIdeContext* context = SyGetIdeContext();
    if (!context || !(context->mode & 0x2000)) generator.ShowProfileMissing();
  }
  return result;
}

HRESULT RecheckProfile(KXOPGGeneratorState& generator) {
  if (!generator.settings) return 0;
  KXGOPGServerInfo& s = *generator.settings;
  const std::wstring host = TextOf(s.host), user = TextOf(s.user), password = TextOf(s.password);
  const int32_t port = s.port;
  bool changed = false;
  if (generator.LoadProfileValues() != 0) {
    if (!TextOf(s.profile).empty()) {
      kxocg::ReplaceString(&s.profile, L"");
      generator.ShowProfileMissing();
      generator.profileMissing = 1;
      changed = true;
    }
  } else {
    changed = user != TextOf(s.user) || host != TextOf(s.host) || (s.saveLogin && password != TextOf(s.password)) ||
              port != s.port;
  }
  if (changed && generator.sheet) generator.RefillServerPage();
  if (generator.profileMissing) generator.NotifyModified(1);
  if (generator.sheetWindow) {
    for (HWND child = GetWindow(generator.sheetWindow, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      wchar_t name[16] = {};
      GetClassNameW(child, name, 16);
      if (wcscmp(name, L"#32770") == 0) SendMessageW(child, WM_USER + 92, 0, 0);
    }
  }
  return 0;
}

}  // namespace kxpg
