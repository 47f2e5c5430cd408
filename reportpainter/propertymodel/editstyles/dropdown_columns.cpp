// The drop-down report's column choices through the engine's element walk.
#include "propertymodel/editstyles/dropdown_columns.h"

#include <cwchar>
#include <set>

#include "gvengine/gve_object.h"
#include "gvengine/gve_walk.h"
#include "kxruntime/rt_session.h"

namespace gvprop {

namespace {

// Libraries are tried in list order and the first one that yields the report wins, so a report of
// the same name further down is not reached. A null session counts as an empty list.
GveObject* LoadFromLibraries(RtSession* session, const wchar_t* name) {
  int count = 0;
  wchar_t** libraries = session ? RtGetLibraryList(session, &count) : nullptr;
  GveObject* report = nullptr;
  for (int i = 0; i < count && !report; ++i)
    if (libraries[i] && *libraries[i]) report = GveLoadObject(libraries[i], name);
  if (libraries) RtSessionFree(session, libraries);
  return report;
}

}  // namespace

std::vector<std::wstring> DropDownColumnChoices(RtSession* session, const wchar_t* name) {
  std::vector<std::wstring> names;
  if (!name || !*name || std::wcslen(name) > kDropDownNameMax) return names;
  GveObject* report = LoadFromLibraries(session, name);
  if (!report) return names;
  std::set<std::wstring> seen;
  auto add = [&](const wchar_t* text) {
    if (!text || !*text) return;
    std::wstring candidate(text);
    // The cut comes before the duplicate test, so two names that differ only after the 389th
    // character become one choice.
    if (candidate.size() > kDropDownNameMax) candidate.resize(kDropDownNameMax);
    // The set only tells whether a name is new; the vector keeps the walk order, which a set alone
    // would lose.
    if (seen.insert(candidate).second) names.push_back(candidate);
  };
  if (GveWalk* walk = GveWalkOpen(report)) {
    GveWalkBand band{};
    for (int more = GveWalkFirstGroup(walk, &band); more; more = GveWalkNextGroup(walk, &band)) {
      for (int item = GveWalkFirstItem(walk); item; item = GveWalkNextItem(walk)) {
        const int kind = GveWalkItemKind(walk, item);
        if (kind == GVE_ITEM_COLUMN || kind == GVE_ITEM_COMPUTE) add(GveWalkItemName(walk, item));
      }
    }
    GveWalkColumn column{};
    for (int more = GveWalkFirstName(walk, &column); more; more = GveWalkNextName(walk, &column)) add(column.name);
    // The walk was opened on the report, so it is closed before the report is destroyed. The
    // report is destroyed even when no walk could be opened.
    GveWalkClose(walk);
  }
  GveDestroyObject(report);
  return names;
}

}  // namespace gvprop
