// `CreateSourceControlInterface` and the user-interface object the Git and SVN module
// calls back.
#include "front_end.h"

#include "sourcecontrol/library_module.h"
#include "menus.h"
#include "dialogs.h"
#include "kxsystem.h"

#include <new>

#include <cstdint>

namespace SourceControlNS {

// Gives the Git and SVN module its callback object and turns each untyped callback into a typed
// call to this library's menus and dialogs. CreateSourceControlInterface picks an object by kind,
// and kind 0 leads through NewUserUI to CSourceControlUserUI. The dialog methods first pass their
// host pointer to ContextOf, and the record it finds becomes the dialog's owner. Cached menus
// belong to the library, not to one object, yet Release drops them together with the object it is
// called on.
HMODULE ThisModule() { return PL_LibraryModule(); }

namespace {

// The IDE context record the host hands out, or null.
SyIdeContext* ContextOf(void* host) {
  // A null host and a failed query both end as null, so callers need to test only the result.
  if (!host) return nullptr;
  void* context = nullptr;
  if (FAILED(static_cast<ISyServiceProvider*>(host)->QueryService(IID_ISyIdeContext, &context))) return nullptr;
  return static_cast<SyIdeContext*>(context);
}

// Holds no fields. NewUserUI makes the object on the heap and Release deletes it, so it must not
// live on the stack.
class CSourceControlUserUI final : public ISourceControlUserUI {
 public:
  long EnumPublicActions(void* item, void** actions) override {
    return EnumMenuActions(MenuSystem::Public, item, actions);
  }
  long EnumGitActions(void* item, void** actions) override { return EnumMenuActions(MenuSystem::Git, item, actions); }
  long EnumSvnActions(void* item, void** actions) override { return EnumMenuActions(MenuSystem::Svn, item, actions); }
  // Each dialog runs with the host's IDE context record as its owner.
  long SelectSystemType(int* type, int* upload, void* host) override {
    if (!host) return 0;
    // Set before the dialog runs, so the caller reads 0 unless ShowSystemChoice stores something
    // else; `upload` gets no such preset here.
    if (type) *type = 0;
    return static_cast<long>(ShowSystemChoice(ContextOf(host), type, upload));
  }
  long ShowAddWorkspaceDialog(void* host, int type, void* logons, const wchar_t* title) override {
    SyIdeContext* owner = ContextOf(host);
    // The 1 is what sets this call apart from ShowConnectWorkspaceDialog, which passes 2 to the
    // same function. A null title becomes an empty string.
    return owner ? static_cast<long>(ShowWorkspaceLogon(owner, type, 1, static_cast<SourceControlLogonList*>(logons),
                                                        title ? title : L""))
                 : 0;
  }
  long ShowConnectWorkspaceDialog(void* host, int type, void* logons, const wchar_t* title) override {
    SyIdeContext* owner = ContextOf(host);
    return owner ? static_cast<long>(ShowWorkspaceLogon(owner, type, 2, static_cast<SourceControlLogonList*>(logons),
                                                        title ? title : L""))
                 : 0;
  }
  long ShowCommitDialog(wchar_t* comment, long capacity, int* keepLocks, void* host, void* loader, const wchar_t* title,
                        const wchar_t* repository, long operation) override {
    SyIdeContext* owner = ContextOf(host);
    // The order changes on the way: the comment buffer, its capacity and `keepLocks` come first in
    // the slot but last in this call. Title and repository go on unchanged, null included.
    return owner ? static_cast<long>(ShowCommitConfirm(owner, static_cast<CommitItemLoader*>(loader), title, repository,
                                                       operation, comment, capacity, keepLocks))
                 : 0;
  }
  long ShowConfirmDialog(void* host, void* loader, const wchar_t* title, const wchar_t* repository,
                         long operation) override {
    SyIdeContext* owner = ContextOf(host);
    return owner ? static_cast<long>(ShowConfirmWithoutComment(owner, static_cast<CommitItemLoader*>(loader), title,
                                                               repository, operation))
                 : 0;
  }
  long ShowSettingsDialog(void* host, int type, long, const wchar_t* title) override {
    SyIdeContext* owner = ContextOf(host);
    return owner ? static_cast<long>(ShowSourceControlSettings(owner, title, type)) : 0;
  }
  long ShowAuthorInfoDialog(void* host, wchar_t* author, long a, wchar_t* email, long b, long c) override {
    SyIdeContext* owner = ContextOf(host);
    return owner ? static_cast<long>(ShowAuthorInfo(owner, author, a, email, b, c)) : 0;
  }
  long LoadResourceString(wchar_t* buffer, long capacity, unsigned id) override {
    // With a size of 0 LoadStringW stores a pointer to the resource instead of copying text, so a
    // zero capacity must not reach it.
    if (!buffer || capacity <= 0) return 0;
    // Ended beforehand, so an id that is not found leaves an empty text beside the result 0.
    buffer[0] = L'\0';
    return LoadStringW(ThisModule(), id, buffer, static_cast<int>(capacity)) > 0 ? 1 : 0;
  }
  // The cached menus go with the object; another object makes them again.
  void Release() override {
    ReleaseMenus();
    // Nothing may touch the object after this, so the menus are released first.
    delete this;
  }
};

}  // namespace

// Null when memory runs out; no exception may leave through the extern "C" entry point that hands
// this pointer on.
ISourceControlUserUI* NewUserUI() { return new (std::nothrow) CSourceControlUserUI(); }

}  // namespace SourceControlNS

// Kind 0 the user-interface object, 1 the settings file, 2 the importer; only the low
// 16 bits of the kind count.
extern "C" void* CreateSourceControlInterface(int kind) {
  // Kind 0x10001 is masked to 1 and gives the settings file; 0xFFFF becomes -1 and falls to the
  // default, null.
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
