/*
 * Turns a "CLASS.ROUTINE" text into a class handle and script id, and turns such a pair back into
 * the names of a stack frame. Parsing finds the class by name, then walks its routines through the
 * runtime's reflection calls. The two name functions go through the class group and the breakpoint
 * lookup instead, and share one request counter that parsing leaves alone.
 */
#include "kxscript/sc_debug.h"

#include <cwctype>
#include <string>

#include "kxruntime/rt_debug.h"
#include "kxruntime/rt_group.h"
#include "kxruntime/rt_model.h"
#include "kxruntime/rt_session.h"

namespace {

uint32_t g_requests = 0;

std::wstring Trim(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::iswspace(text[first])) ++first;
  while (last > first && std::iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

bool SameName(const wchar_t* a, const std::wstring& b) {
  if (!a) return false;
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i)
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  // Both texts must end together, so "open" does not match "opened".
  return !a[i] && i == b.size();
}

const wchar_t* Keep(RtSession* session, const std::wstring& text, wchar_t** cache) {
  wchar_t* copy = KcPoolStrDup(RtSessionPool(session), text.c_str(), RtSessionSubPool(session));
  if (cache) *cache = copy;
  return copy;
}

}  // namespace

SCAPI void ScParseLocation(const wchar_t* text, uint32_t* classHandle, uint32_t* scriptId, int* error,
                           RtSession* session) {
  // The outputs start as the failure result, so each early return below needs no cleanup.
  if (classHandle) *classHandle = 0;
  if (scriptId) *scriptId = 0;
  if (error) *error = 1;
  if (!text || !session) return;
  const std::wstring location = text;
  // The first dot splits the text: " a . b.c " gives class "a" and routine "b.c".
  const size_t dot = location.find(L'.');
  if (dot == std::wstring::npos) return;
  const std::wstring className = Trim(location.substr(0, dot)), routine = Trim(location.substr(dot + 1));
  if (className.empty() || routine.empty()) return;
  uint32_t handle = RT_NO_CLASS_HANDLE;
  RtFindClassByName(session, className.c_str(), &handle);
  // Only the upper 16 bits decide that no class was found; the lower bits are ignored.
  if ((handle >> 16) == (RT_NO_CLASS_HANDLE >> 16)) return;
  RtClassGroup* group = RtGetClassGroup(session, RT_HANDLE_GROUP(handle));
  const uint32_t cls = RT_HANDLE_CLASS(handle);
  if (!group) return;
  for (uint32_t r = RtReflectFirstRoutine(session, group, cls); r != RT_NO_INDEX;
       r = RtReflectNextRoutine(session, group, cls, r)) {
    RtRoutineInfo info{};
    // A routine without a body is passed over and the walk goes on, so the first match with a body
    // wins.
    if (RtReflectRoutine(session, group, cls, r, &info) && info.has_body && SameName(info.name, routine)) {
      if (classHandle) *classHandle = handle;
      if (scriptId) *scriptId = r;
      if (error) *error = 0;
      return;
    }
  }
}

SCAPI const wchar_t* ScFrameObjectName(uint32_t classHandle, uint32_t, int32_t, wchar_t** cache, RtSession* session) {
  if (!session) return nullptr;
  // Counted before the lookup, so a request that finds no name counts too.
  ++g_requests;
  RtClassGroup* group = RtGetClassGroup(session, RT_HANDLE_GROUP(classHandle));
  const wchar_t* name = group ? RtClassNameInGroup(session, group, RT_HANDLE_CLASS(classHandle)) : nullptr;
  return name ? Keep(session, name, cache) : nullptr;
}

SCAPI const wchar_t* ScFrameScriptName(uint32_t classHandle, uint32_t scriptId, wchar_t** cache, RtSession* session) {
  if (!session) return nullptr;
  ++g_requests;
  RtStopRecord place{};
  place.classHandle = classHandle;
  place.scriptId = static_cast<uint16_t>(scriptId);
  wchar_t* name = nullptr;
  // Zero means the place was found; the null arguments are results not wanted here.
  if (RtGetBreakpointLocation(session, &place, nullptr, &name, nullptr, nullptr, nullptr) != 0) return nullptr;
  if (cache) *cache = name;
  return name;
}

SCAPI uint32_t ScNameRequests(void) { return g_requests; }
