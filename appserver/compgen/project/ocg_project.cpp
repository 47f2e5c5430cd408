// The component generator's project definition.
#include "project/ocg_project.h"

#include "kxruntime/rt_generator.h"

namespace kxocg {

const wchar_t* const kProjectTags[16] = {L"PROJVERS:",   L"PACKAGE:",           L"COMPONENT:",     L"PROPERTY:",
                                         L"SERVERINFO:", L"CONSOLIDATEDKXD:",   L"LIBS:",          L"KXR:",
                                         L"MISC:",       L"APPLIBLIST:",        L"INTERFACE:",     L"ADVANCED:",
                                         L"WEBSERVICE:", L"JAVA_PACKAGE_NAME:", L"SERVERPROFILE:", L"DEBUGSYMBOL:"};

HRESULT LoadProject(ProjectData&, ProjectSite&, KXIGeneratorPersist*) { return KX_GEN_FAIL; }
HRESULT LoadProjectText(ProjectData&, ProjectSite&, std::wstring_view) { return KX_GEN_FAIL; }
HRESULT SaveProject(ProjectData&, ProjectSite&, KXIGeneratorPersist*) { return KX_GEN_FAIL; }
std::wstring ProjectText(const ProjectData&) { return std::wstring(); }
HRESULT SaveSelection(ProjectData&, ProjectSite&, KXIGeneratorPersist*) { return KX_GEN_FAIL; }
HRESULT LoadSelection(ProjectData&, ProjectSite&, KXIGeneratorPersist*) { return KX_GEN_FAIL; }
bool ApplyServerProfile(KXGOCGServerInfo&) { return false; }
void ApplyConnectionDefaults(KXGOCGServerInfo&) {}
bool ReadRunInfo(ProjectData&, const wchar_t*) { return false; }
bool WriteRunInfo(const ProjectData&, const wchar_t*) { return false; }
std::wstring BaseFolder(const ProjectData&) { return std::wstring(); }
std::wstring AbsolutePath(const ProjectData&, const std::wstring& path) { return path; }
std::wstring RelativePath(const ProjectData&, const std::wstring& path) { return path; }
int MatchLibrary(const ProjectData&, const std::wstring&) { return -1; }

}  // namespace kxocg
