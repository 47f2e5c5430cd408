/*
 * Turns an object's source text into typed blocks and hands them to the compiler. Splitting goes
 * line by line: a marker opens a block, the lines after it are added unchanged, and the first
 * problem ends the work with a numbered message. Compiling copies the block texts into the
 * session's pool and passes them with their kinds as parallel arrays in block order.
 */
#include "source_blocks.h"

#include <cwchar>
#include <cwctype>

#include "kxcommon/kc_pool.h"
#include "kxcompiler/kxcompiler.h"
#include "kxruntime/rt_session.h"

namespace {

const wchar_t kMarker[] = L"//$block";

struct KindName {
  const wchar_t* name;
  int32_t kind;
};
const KindName kKindNames[] = {
    {L"forward", CM_BLOCK_FORWARD},
    {L"variables", CM_BLOCK_VARIABLES},
    {L"objectvars", CM_BLOCK_OBJECT_VARIABLES},
    {L"class", CM_BLOCK_CLASS},
    {L"event", CM_BLOCK_EVENT},
    {L"function", CM_BLOCK_FUNCTION},
    {L"subroutine", CM_BLOCK_SUBROUTINE},
    {L"external", CM_BLOCK_EXTERNAL},
    {L"instance", CM_BLOCK_INSTANCE},
    {L"prototypes", CM_BLOCK_PROTOTYPES},
    {L"more", CM_BLOCK_MORE_DECLARATIONS},
};

std::wstring Trim(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && std::iswspace(text[first])) ++first;
  while (last > first && std::iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

// The kind a marker names, -1 for none.
int32_t KindOf(const std::wstring& word) {
  // One or two digits are the kind's number itself. Longer digit strings fall through to the names
  // and give -1, so stoi can't overflow.
  if (!word.empty() && word.size() <= 2 && std::iswdigit(word[0]) && (word.size() == 1 || std::iswdigit(word[1]))) {
    const int value = std::stoi(word);
    return value <= CM_BLOCK_MORE_DECLARATIONS ? value : -1;
  }
  for (const KindName& k : kKindNames)
    if (_wcsicmp(word.c_str(), k.name) == 0) return k.kind;
  return -1;
}

}  // namespace

std::wstring BlockKindName(int32_t kind) {
  for (const KindName& k : kKindNames)
    if (k.kind == kind) return k.name;
  return std::to_wstring(kind);
}

// Empty source succeeds with no blocks. On failure, the blocks opened before the faulty line
// remain in the vector.
bool SplitSourceBlocks(const std::wstring& source, std::vector<SourceBlock>& blocks, std::wstring& problem) {
  blocks.clear();
  size_t at = 0;
  int line = 0;
  while (at < source.size()) {
    size_t end = source.find(L'\n', at);
    const size_t next = end == std::wstring::npos ? source.size() : end + 1;
    std::wstring body = source.substr(at, (end == std::wstring::npos ? source.size() : end) - at);
    if (!body.empty() && body.back() == L'\r') body.pop_back();
    ++line;
    // A marker counts only at the very start of a line; an indented one is ordinary text.
    if (body.compare(0, wcslen(kMarker), kMarker) == 0) {
      const std::wstring word = Trim(body.substr(wcslen(kMarker)));
      const int32_t kind = KindOf(word);
      // The second test refuses "//$blockclass", whose remainder alone would name a kind. A bare
      // "//$block" already fails with -1, as its word is empty.
      if (kind < 0 || (body.size() > wcslen(kMarker) && !std::iswspace(body[wcslen(kMarker)]))) {
        problem = L"line " + std::to_wstring(line) + L": no block kind \"" + word + L"\"";
        return false;
      }
      blocks.push_back({kind, std::wstring(), line});
    } else if (blocks.empty()) {
      if (!Trim(body).empty()) {
        problem = L"line " + std::to_wstring(line) + L": text before the first //$block line";
        return false;
      }
    } else {
      // Taken from the source rather than from body, which has lost its line end.
      blocks.back().text.append(source, at, next - at);
    }
    at = next;
  }
  return true;
}

int CompileBlocks(RtSession* session, cm_context* context, uint32_t group, const std::vector<SourceBlock>& blocks,
                  int pass) {
  KCPOOL pool = RtSessionPool(session);
  std::vector<wchar_t*> texts;
  std::vector<int32_t> kinds;
  for (const SourceBlock& block : blocks) {
    auto* text =
        static_cast<wchar_t*>(KcPoolAlloc(pool, (block.text.size() + 1) * sizeof(wchar_t), RtSessionSubPool(session)));
    // A failed allocation leaves fewer texts than blocks, so the compile is skipped, the result
    // stays 0 and the copies made so far are freed.
    if (!text) break;
    std::wmemcpy(text, block.text.c_str(), block.text.size() + 1);
    texts.push_back(text);
    kinds.push_back(block.kind);
  }
  int result = 0;
  if (texts.size() == blocks.size())
    result = cm_src_block_compile(context, group, texts.data(), kinds.data(), static_cast<int>(texts.size()), pass);
  for (wchar_t* text : texts) KcPoolFree(pool, text);  // null once a class entry took it
  return result;
}
