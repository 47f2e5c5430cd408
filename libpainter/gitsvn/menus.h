// The context menus of browser items: for the Git and SVN module nine menu classes, and the
// library painter's own menus of the system tree's items (workspace, target, library,
// object; the MSSCCI group where it belongs, no Git or SVN group), one object of each kept
// in a process-wide cache.
#pragma once

namespace SourceControlNS {

enum class MenuSystem { Public, Git, Svn, Painter };

class ISourceControlMenu {
 public:
  virtual long BuildActions(void* item, void** actions) = 0;  // 0
  virtual void Destroy() = 0;                                 // 1
};

// The menu for the item's type text under the system; E_FAIL for a null item, a type
// without a menu there, or an exception while the menu is built.
long EnumMenuActions(MenuSystem system, void* item, void** actions);
// Destroys the cached menu objects.
void ReleaseMenus();

}  // namespace SourceControlNS
