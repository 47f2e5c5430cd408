// Operations of posted web pages: the context key of the instance and a posted page
// (action word and context text) applied to the report.
#include "session.h"

namespace gvtool {
namespace {

// CONTEXT itself, or with "@" the UTF-8 (or UTF-16 with its mark) text of a file.
std::optional<std::wstring> ContextArgument(const std::wstring& argument) {
  if (argument.empty() || argument[0] != L'@') return argument;
  const std::optional<std::string> bytes = ReadAll(argument.substr(1));
  if (!bytes) return std::nullopt;
  const auto at = [&](size_t i) { return static_cast<unsigned char>((*bytes)[i]); };
  if (bytes->size() >= 2 && at(0) == 0xFF && at(1) == 0xFE) {
    std::wstring text;
    for (size_t i = 2; i + 1 < bytes->size(); i += 2) text.push_back(static_cast<wchar_t>(at(i) | (at(i + 1) << 8)));
    return text;
  }
  std::string_view utf8(*bytes);
  if (utf8.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) utf8.remove_prefix(3);
  return kxsupport::FromUtf8(utf8);
}

// --web-context ACTION CONTEXT: the result of applying the posted page.
void WebContext(Session& session, const std::vector<std::wstring>& args) {
  auto apply = g_engine->Export<GV_PFN_gvApplyWebContextText>("gvApplyWebContextText");
  if (!apply) return Print(L"! the engine has no gvApplyWebContextText");
  session.EnsureData();
  const std::optional<std::wstring> context = ContextArgument(args[1]);
  if (!context) return Print(L"! cannot read " + args[1].substr(1));
  Print(Number(apply(session.instance(), args[0].c_str(), context->c_str())));
}

// --web-secret KEY: the key of the context tag (its UTF-8 bytes; empty clears it).
void WebSecret(Session& session, const std::vector<std::wstring>& args) {
  auto set = g_engine->Export<GV_PFN_gvSetWebContextSecret>("gvSetWebContextSecret");
  if (!set) return Print(L"! the engine has no gvSetWebContextSecret");
  const std::string key = kxsupport::ToUtf8(args[0]);
  if (set(session.instance(), key.data(), static_cast<int32_t>(key.size())) != 1) Print(L"! no key set");
}

const ToolOperation kOperations[] = {
    {L"--web-context", 2, 0, WebContext,
     "--web-context ACTION CONTEXT  applies a posted page (CONTEXT or @FILE) and prints the result"},
    {L"--web-secret", 1, 0, WebSecret, "--web-secret KEY       the key of the page context's tag"},
};
const ToolOperationTable kTable(kOperations, std::size(kOperations));

}  // namespace
}  // namespace gvtool
