// An object's source blocks compiled as the development core hands them over: the class
// block, then one function block per routine, each copied into the session's pool.
#pragma once

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

#include "context/cm_context.h"
#include "kxcommon/kc_pool.h"
#include "kxruntime/rt_session.h"

namespace kxbench {

// cm_src_block_compile's result (1 compiled), or 0 when a copy could not be made.
inline int CompileObjectBlocks(RtSession* session, cm_context* context, uint32_t group, const wchar_t* classText,
                               const std::vector<std::wstring>& routines) {
  KCPOOL pool = RtSessionPool(session);
  std::vector<wchar_t*> texts;
  std::vector<int32_t> kinds;
  const auto add = [&](const std::wstring& text, int kind) {
    auto* copy =
        static_cast<wchar_t*>(KcPoolAlloc(pool, (text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
    if (!copy) return false;
    std::wmemcpy(copy, text.c_str(), text.size() + 1);
    texts.push_back(copy);
    kinds.push_back(kind);
    return true;
  };
  bool ok = add(classText, CM_BLOCK_CLASS);
  for (size_t i = 0; ok && i < routines.size(); ++i) ok = add(routines[i], CM_BLOCK_FUNCTION);
  const int result =
      ok ? cm_src_block_compile(context, group, texts.data(), kinds.data(), static_cast<int>(texts.size()), CM_PASS_ALL)
         : 0;
  for (wchar_t* text : texts) KcPoolFree(pool, text);  // null once a class entry took it
  return result;
}

}  // namespace kxbench
