// `CreateSourceControlInterface` and the user-interface object the Git and SVN module
// calls back.
#include "front_end.h"

#include "../module/library_module.h"
#include "menus.h"

#include <new>

#include <cstdint>

namespace SourceControlNS {

HMODULE ThisModule() { return PL_LibraryModule(); }

namespace {

class CSourceControlUserUI final : public ISourceControlUserUI {
 public:
  long EnumPublicActions(void* item, void** actions) override {
    return EnumMenuActions(MenuSystem::Public, item, actions);
  }
  long EnumGitActions(void* item, void** actions) override { return EnumMenuActions(MenuSystem::Git, item, actions); }
  long EnumSvnActions(void* item, void** actions) override { return EnumMenuActions(MenuSystem::Svn, item, actions); }
  // The dialogs answer Cancel: this library has no dialog templates for them.
  long SelectSystemType(int* type, int*, void*) override {
    if (type) *type = 0;
    return 0;
  }
  long ShowAddWorkspaceDialog(void*, int, void*, const wchar_t*) override { return 0; }
  long ShowConnectWorkspaceDialog(void*, int, void*, const wchar_t*) override { return 0; }
  long ShowCommitDialog(wchar_t*, long, int*, void*, void*, const wchar_t*, const wchar_t*, long) override { return 0; }
  long ShowConfirmDialog(void*, void*, const wchar_t*, const wchar_t*, long) override { return 0; }
  long ShowSettingsDialog(void*, int, long, const wchar_t*) override { return 0; }
  long ShowAuthorInfoDialog(void*, wchar_t*, long, wchar_t*, long, long) override { return 0; }
  long LoadResourceString(wchar_t* buffer, long capacity, unsigned id) override {
    if (!buffer || capacity <= 0) return 0;
    buffer[0] = L'\0';
    return LoadStringW(ThisModule(), id, buffer, static_cast<int>(capacity)) > 0 ? 1 : 0;
  }
  // The cached menus go with the object; another object makes them again.
  void Release() override {
    ReleaseMenus();
    delete this;
  }
};

}  // namespace

ISourceControlUserUI* NewUserUI() { return new (std::nothrow) CSourceControlUserUI(); }

}  // namespace SourceControlNS

// Kind 0 the user-interface object, 1 the settings file, 2 the importer; only the low
// 16 bits of the kind count.
extern "C" void* CreateSourceControlInterface(int kind) {
  switch (static_cast<int16_t>(kind & 0xFFFF)) {
    case 0:
      return SourceControlNS::NewUserUI();
    case 1:
      return SourceControlNS::NewSourceControlFile();
    case 2:
      return SourceControlNS::NewSourceControlCompiler();
    default:
      return nullptr;
  }
}
