// Diagnostic tracing: the switches, the category set and the sink.
#include "kxcommon/kc_trace.h"

#include "kxcommon/kc_pool.h"

#include <windows.h>

#include <atomic>
#include <bitset>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "kxsupport/utf8.h"

namespace {

constexpr size_t kCategories = KC_TRACE_MAX_CATEGORY + 1;
constexpr int kLineCapacity = 4096;

void PublishCategories(const std::bitset<kCategories>& set);

struct ChannelData {
  std::wstring name;
};

struct TraceState {
  std::mutex lock;
  std::bitset<kCategories> categories;
  FILE* file = nullptr;  // null: stderr
  std::atomic<uint32_t> nextChannel{1};
  std::atomic<uint32_t> internalErrors{0};

  TraceState() {
    categories.set();
    wchar_t value[512] = {};
    DWORD n = GetEnvironmentVariableW(L"KX_TRACE", value, 512);
    if (n > 0 && n < 512) {
      std::wstring text(value);
      if (text != L"0") {
        std::bitset<kCategories> parsed;
        if (Parse(text.c_str(), parsed)) {
          categories = parsed;
          enabled.store(1, std::memory_order_relaxed);
        }
      }
    }
    wchar_t path[MAX_PATH] = {};
    n = GetEnvironmentVariableW(L"KX_TRACE_FILE", path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) file = _wfopen(path, L"ab");
    PublishCategories(categories);
  }
  ~TraceState() {
    if (file) fclose(file);
  }

  // "1", "all", "*" or a list of numbers and ranges.
  static bool Parse(const wchar_t* text, std::bitset<kCategories>& out) {
    out.reset();
    std::wstring t(text);
    if (t == L"1" || t == L"*" || _wcsicmp(t.c_str(), L"all") == 0) {
      out.set();
      return true;
    }
    const wchar_t* p = text;
    bool any = false;
    while (*p) {
      while (*p == L' ' || *p == L',') ++p;
      if (!*p) break;
      if (*p < L'0' || *p > L'9') return false;
      long from = 0;
      while (*p >= L'0' && *p <= L'9' && from <= KC_TRACE_MAX_CATEGORY) from = from * 10 + (*p++ - L'0');
      long to = from;
      if (*p == L'-') {
        ++p;
        if (*p < L'0' || *p > L'9') return false;
        to = 0;
        while (*p >= L'0' && *p <= L'9' && to <= KC_TRACE_MAX_CATEGORY) to = to * 10 + (*p++ - L'0');
      }
      if (*p >= L'0' && *p <= L'9') return false;  // number too large
      if (from > KC_TRACE_MAX_CATEGORY || to > KC_TRACE_MAX_CATEGORY || to < from) return false;
      for (long c = from; c <= to; ++c) out.set(static_cast<size_t>(c));
      any = true;
      if (*p && *p != L',' && *p != L' ') return false;
    }
    return any;
  }

  static std::atomic<int> enabled;
};

std::atomic<int> TraceState::enabled{0};

TraceState& State() {
  static TraceState state;
  return state;
}

thread_local KcTraceChannel* t_channel = nullptr;
thread_local int t_depth = 0;
thread_local bool t_lineStart = true;
// Each open scope with whether it wrote its "Begin" line (and so indented).
thread_local std::vector<std::pair<std::wstring, bool>> t_scopes;

bool SwitchOn() {
  if (TraceState::enabled.load(std::memory_order_relaxed)) return true;
  const KcTraceChannel* c = t_channel;
  return c && c->on;
}

// The category set is mirrored in words so that the test takes no lock.
constexpr size_t kCategoryWords = (kCategories + 31) / 32;
std::atomic<uint32_t> g_categoryWords[kCategoryWords];

void PublishCategories(const std::bitset<kCategories>& set) {
  uint32_t words[kCategoryWords] = {};
  for (size_t c = 0; c < kCategories; ++c)
    if (set.test(c)) words[c / 32] |= 1u << (c % 32);
  for (size_t w = 0; w < kCategoryWords; ++w) g_categoryWords[w].store(words[w], std::memory_order_relaxed);
}

bool CategoryOn(int category) {
  if (category < 0 || category > KC_TRACE_MAX_CATEGORY) return false;
  State();
  const uint32_t word = g_categoryWords[category / 32].load(std::memory_order_relaxed);
  return (word >> (category % 32)) & 1u;
}

// Writes text to the sink, indenting each line by the thread's depth.
void Emit(const wchar_t* text) {
  std::wstring out;
  for (const wchar_t* p = text; *p; ++p) {
    if (t_lineStart) {
      out.append(static_cast<size_t>(t_depth) * 2, L' ');
      t_lineStart = false;
    }
    out.push_back(*p);
    if (*p == L'\n') t_lineStart = true;
  }
  const std::string bytes = kxsupport::ToUtf8(out);
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  FILE* f = s.file ? s.file : stderr;
  fwrite(bytes.data(), 1, bytes.size(), f);
  fflush(f);
}

void FormatV(wchar_t* buffer, int capacity, const wchar_t* format, va_list arguments) {
  buffer[0] = 0;
  if (!format) return;
  // The Windows run-time's formatter: %s is a wide text in a wide format.
  const int n = _vsnwprintf(buffer, static_cast<size_t>(capacity - 1), format, arguments);
  if (n < 0 || n >= capacity - 1) buffer[capacity - 1] = 0;
}

}  // namespace

KCAPI int KcTraceEnabled(void) {
  State();
  return TraceState::enabled.load(std::memory_order_relaxed);
}

KCAPI void KcTraceSetEnabled(int on) {
  State();
  TraceState::enabled.store(on ? 1 : 0, std::memory_order_relaxed);
}

KCAPI int KcTraceCategoryEnabled(int category) { return CategoryOn(category) ? 1 : 0; }

KCAPI int KcTraceSetCategories(const wchar_t* categories) {
  std::bitset<kCategories> parsed;
  if (!categories) {
    parsed.set();
  } else if (!TraceState::Parse(categories, parsed)) {
    return 0;
  }
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  s.categories = parsed;
  PublishCategories(parsed);
  return 1;
}

KCAPI int KcTraceSetCategory(int category, int on) {
  if (category < 0 || category > KC_TRACE_MAX_CATEGORY) return 0;
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  const bool before = s.categories.test(static_cast<size_t>(category));
  s.categories.set(static_cast<size_t>(category), on != 0);
  PublishCategories(s.categories);
  return before ? 1 : 0;
}

KCAPI int KcTraceSetFile(const wchar_t* path) {
  FILE* f = nullptr;
  if (path && *path) f = _wfopen(path, L"ab");
  TraceState& s = State();
  std::lock_guard<std::mutex> guard(s.lock);
  if (s.file) fclose(s.file);
  s.file = f;
  return !path || f ? 1 : 0;
}

KCAPI KcTraceChannel* KcTraceChannelCreate(const wchar_t* name) {
  try {
    auto* data = new ChannelData{name ? name : L""};
    auto* channel = static_cast<KcTraceChannel*>(KcNew(sizeof(KcTraceChannel)));
    if (!channel) {
      delete data;
      return nullptr;
    }
    channel->id = State().nextChannel.fetch_add(1);
    channel->on = TraceState::enabled.load(std::memory_order_relaxed);
    channel->reserved = data;
    return channel;
  } catch (...) {
    return nullptr;
  }
}

KCAPI void KcTraceChannelDestroy(KcTraceChannel* channel) {
  if (!channel) return;
  if (t_channel == channel) t_channel = nullptr;
  delete static_cast<ChannelData*>(channel->reserved);
  KcDelete(channel);
}

KCAPI KcTraceChannel* KcTraceSelect(KcTraceChannel* channel) {
  KcTraceChannel* before = t_channel;
  t_channel = channel;
  return before;
}

KCAPI int KcTraceWanted(int category) { return SwitchOn() && CategoryOn(category) ? 1 : 0; }

KCAPI void KcTracePrintV(int category, const wchar_t* format, va_list arguments) {
  if (!SwitchOn() || !CategoryOn(category)) return;
  try {
    wchar_t line[kLineCapacity];
    FormatV(line, kLineCapacity, format, arguments);
    Emit(line);
  } catch (...) {
  }
}

KCAPI void KcTracePrint(int category, const wchar_t* format, ...) {
  if (!SwitchOn()) return;
  va_list arguments;
  va_start(arguments, format);
  KcTracePrintV(category, format, arguments);
  va_end(arguments);
}

KCAPI void KcTraceEnter(int category, const wchar_t* name) {
  if (!SwitchOn() || !CategoryOn(category)) return;
  KcTracePrint(category, L"Enter %s\n", name ? name : L"");
  ++t_depth;
}

KCAPI void KcTraceLeave(int category, const wchar_t* name) {
  if (!SwitchOn() || !CategoryOn(category)) return;
  if (t_depth > 0) --t_depth;
  KcTracePrint(category, L"Leave %s\n", name ? name : L"");
}

KCAPI void KcTraceBeginScope(const wchar_t* name) {
  try {
    const bool written = SwitchOn() && CategoryOn(0);
    t_scopes.emplace_back(name ? name : L"", written);
    if (!written) return;
    KcTracePrint(0, L"Begin %s\n", name ? name : L"");
    ++t_depth;
  } catch (...) {
  }
}

KCAPI void KcTraceEndScope(void) {
  try {
    if (t_scopes.empty()) return;
    const auto [name, written] = t_scopes.back();
    t_scopes.pop_back();
    if (!written) return;
    if (t_depth > 0) --t_depth;
    if (SwitchOn() && CategoryOn(0)) KcTracePrint(0, L"End %s\n", name.c_str());
  } catch (...) {
  }
}

KCAPI void KcInternalError(const wchar_t* text, const wchar_t* sourceName, int line) {
  State().internalErrors.fetch_add(1);
  try {
    wchar_t buffer[kLineCapacity];
    _snwprintf(buffer, kLineCapacity - 1, L"Internal error: %s (%s, line %d)\n", text ? text : L"",
               sourceName ? sourceName : L"?", line);
    buffer[kLineCapacity - 1] = 0;
    OutputDebugStringW(buffer);
    if (SwitchOn()) Emit(buffer);
  } catch (...) {
  }
}

KCAPI uint32_t KcInternalErrorCount(void) { return State().internalErrors.load(); }
