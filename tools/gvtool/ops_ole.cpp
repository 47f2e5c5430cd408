// A report's OLE objects as a host reaches them (named exports): an ole( gob given a new
// object of a class or the object a compound file holds, and what the gob holds.
#include <windows.h>

#include <stdint.h>

#include <cstring>
#include <string>
#include <vector>

#include "session.h"

namespace gvtool {
namespace {

template <class T>
T Need(const char* name) {
  T entry = g_engine->Export<T>(name);
  if (!entry) Print(L"! the engine has no " + std::wstring(name, name + strlen(name)));
  return entry;
}

// --ole-insert OBJECT CLASS: 0, or the container's negative code.
void OleInsert(Session& session, const std::vector<std::wstring>& args) {
  auto insert = Need<GV_PFN_gvOleInsertObject>("gvOleInsertObject");
  if (insert) Print(Number(insert(session.instance(), args[0].c_str(), args[1].c_str())));
}

// --ole-open OBJECT PATH: 0, or the container's negative code.
void OleOpen(Session& session, const std::vector<std::wstring>& args) {
  auto open = Need<GV_PFN_gvOleOpenObject>("gvOleOpenObject");
  if (open) Print(Number(open(session.instance(), args[0].c_str(), args[1].c_str())));
}

// --ole-verb OBJECT KIND [VERB]: 0, or the container's negative code.
void OleVerb(Session& session, const std::vector<std::wstring>& args) {
  auto run = Need<GV_PFN_gvOleObjectVerb>("gvOleObjectVerb");
  if (!run) return;
  long kind = -1, verb = 0;
  if (!WholeNumber(args[1], &kind)) kind = -1;
  if (args.size() > 2 && !WholeNumber(args[2], &verb)) verb = 0;
  Print(Number(run(session.instance(), args[0].c_str(), static_cast<int32_t>(kind), static_cast<int32_t>(verb))));
}

// --ole-info OBJECT: has object, is control, link kind and user type, tab-separated; "-"
// without a control.
void OleInfo(Session& session, const std::vector<std::wstring>& args) {
  auto info = Need<GV_PFN_gvOleObjectInfo>("gvOleObjectInfo");
  if (!info) return;
  wchar_t text[512] = {};
  const int32_t length = info(session.instance(), args[0].c_str(), text, 512);
  Print(length < 0 ? Number(length) : std::wstring(text));
}

const ToolOperation kOperations[] = {
    {L"--ole-insert", 2, 0, OleInsert,
     "--ole-insert OBJECT CLASS a new object of a ProgID or a braced class id in the ole( gob: 0, or the code"},
    {L"--ole-open", 2, 0, OleOpen,
     "--ole-open OBJECT PATH the object a compound file holds in the gob: 0, or the code"},
    {L"--ole-verb", 2, 1, OleVerb, "--ole-verb OBJECT KIND [VERB] runs a verb on the gob's object: 0, or the code"},
    {L"--ole-info", 1, 0, OleInfo,
     "--ole-info OBJECT has object, is control, link kind and user type, tab-separated; - without a control"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
