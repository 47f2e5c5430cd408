// The scripted ORB: requests are logged, replies come from the script file.
#include "oclorb/oclorb.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// Answers ORB client calls from a table of replies parsed out of a text file and logs the requests
// made. OclORB_init loads the table into `g_script`; scripted calls then take their next reply by
// operation name, under `g_lock`. A stream collects its in arguments as log text until
// OclStream_invoke writes the line and copies the reply's values into the stream. The get
// functions consume those values in order, and a mismatch sets a status that blocks further reads.
// Strings and byte blocks are handed out as ORB memory, which carries a hidden header and is freed
// by the caller or with a parent stream.
struct OclORB {
  int handle;
};

// The name is all a reference consists of: the URL it came from, a scripted name, or the operation
// whose reply produced it. Narrowing reference A to id B gives a new one named "A#B".
struct OclObjectRef {
  std::string name;
};

namespace {

// The text is already unescaped, and numbers stay text until a get function converts them.
struct Value {
  std::string type;
  std::string text;
};

// One scripted reply.
struct Reply {
  int status = 0;        // status=N
  int streamStatus = 0;  // stream=N
  // Tells a reply without a result from one whose result is "0".
  bool hasResult = false;
  std::string result;  // the long result, or the answer of an ORB call
  std::vector<Value> values;
};

// `used` counts the replies taken for an operation and may run past the number scripted. Both maps
// are replaced together on a reload, so the counts start over with the new text.
struct Script {
  std::map<std::string, std::vector<Reply>> replies;
  std::map<std::string, size_t> used;
};

// Guards the script and its counts, the handle counter and the appends to the log. DllMain creates
// it, so it exists before an exported function can be called.
CRITICAL_SECTION g_lock;
Script g_script;
int g_orbHandles = 0;

struct Lock {
  Lock() { EnterCriticalSection(&g_lock); }
  ~Lock() { LeaveCriticalSection(&g_lock); }
};

// An escaped character without a meaning of its own stands for itself, which is how "\\\\" gives
// one backslash. A lone backslash at the very end is kept.
std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char c = text[++i];
      out += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Blanks separate the arguments in a log line and a line end closes it, so neither may appear raw
// in a text: "a b" is written as a\sb. Null is written as an empty text.
std::string Escape(const char* text) {
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case ' ':
        out += "\\s";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += *p;
    }
  }
  return out;
}

// When the buffer is too small the call returns the size it needs, which is not below `sizeof
// buffer`. An unset, empty or too long variable therefore gives an empty string.
std::string Environment(const char* name) {
  char buffer[1024] = {};
  const DWORD n = GetEnvironmentVariableA(name, buffer, sizeof buffer);
  return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

// The script file's name and text when it was last read.
std::string g_loadedPath;
std::string g_loadedText;

// An empty path or a file that can't be opened gives an empty text, so running without a script is
// the same as running with an empty one. Carriage returns stay in and are trimmed by LoadScript.
std::string ReadFile(const std::string& path) {
  std::string text;
  FILE* file = path.empty() ? nullptr : fopen(path.c_str(), "rb");
  if (!file) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  fclose(file);
  return text;
}

// Reads the script again when its name or its text changed since it was last read.
void LoadScript() {
  const std::string path = Environment("KX_OCLORB_SCRIPT");
  const std::string text = ReadFile(path);
  // An unchanged script keeps its counts: a second OclORB_init goes on with the next line instead
  // of starting again.
  if (path == g_loadedPath && text == g_loadedText) return;
  g_loadedPath = path;
  g_loadedText = text;
  g_script = Script{};
  std::string line;
  // Parses the collected line into one reply. `getName=0 string:a\sb` becomes operation "getName",
  // result "0" and one value of type "string" with the text "a b".
  auto take = [&] {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    // Only the first '=' splits the line, so `new_OclORB=status=2` gives the operation
    // "new_OclORB" and the head "status=2".
    const size_t equal = line.find('=');
    if (line.empty() || line[0] == '#' || equal == std::string::npos) return;
    Reply reply;
    std::vector<std::string> tokens;
    size_t at = equal + 1;
    while (at < line.size()) {
      size_t end = line.find(' ', at);
      if (end == std::string::npos) end = line.size();
      // Drops the empty pieces between repeated blanks.
      if (end > at) tokens.push_back(line.substr(at, end - at));
      at = end + 1;
    }
    size_t first = 0;
    if (!tokens.empty()) {
      const std::string& head = tokens[0];
      // `rfind` from position 0 tests for a prefix. "status=" and "stream=" are both 7 characters
      // long, hence the + 7 in both branches.
      if (head.rfind("status=", 0) == 0) {
        reply.status = atoi(head.c_str() + 7);
        first = 1;
      } else if (head.rfind("stream=", 0) == 0) {
        reply.streamStatus = atoi(head.c_str() + 7);
        first = 1;
      } else if (head.find(':') == std::string::npos) {
        // A first token with a colon is a value, not a result, and stays for the loop below:
        // `op=string:a` has one value and no result.
        reply.hasResult = true;
        reply.result = head;
        first = 1;
      }
    }
    for (size_t i = first; i < tokens.size(); ++i) {
      // Splits at the first colon only, because a block of bytes has a second one: `octets:2:0aff`
      // gives type "octets" and text "2:0aff".
      const size_t colon = tokens[i].find(':');
      if (colon == std::string::npos) {
        reply.values.push_back({tokens[i], std::string()});
      } else {
        reply.values.push_back({tokens[i].substr(0, colon), Unescape(tokens[i].substr(colon + 1))});
      }
    }
    // Lines for the same operation queue up in file order.
    g_script.replies[line.substr(0, equal)].push_back(std::move(reply));
  };
  for (char c : text) {
    if (c == '\n') {
      take();
      line.clear();
    } else {
      line += c;
    }
  }
  // Takes a last line that has no line end.
  take();
}

// The next reply of an operation, or null when the script has none.
const Reply* NextReply(const std::string& operation) {
  auto found = g_script.replies.find(operation);
  if (found == g_script.replies.end() || found->second.empty()) return nullptr;
  size_t& used = g_script.used[operation];
  // With two replies, uses 0 and 1 take the first and second, and use 2 and later take the second
  // again. The pointer leads into `g_script` and a reload invalidates it, so callers hold `g_lock`
  // for as long as they use it.
  const Reply* reply = &found->second[used < found->second.size() ? used : found->second.size() - 1];
  ++used;
  return reply;
}

// Opening and closing the file for each line means the line has left the process's buffers when
// the call returns. The variable is read each time, so the log can be switched between calls.
// Without a usable file the line is dropped. Callers hold `g_lock`.
void AppendLog(const std::string& line) {
  const std::string path = Environment("KX_OCLORB_LOG");
  if (path.empty()) return;
  FILE* file = fopen(path.c_str(), "ab");
  if (!file) return;
  fwrite(line.data(), 1, line.size(), file);
  fputc('\n', file);
  fclose(file);
}

// OclStream_invoke adds these sizes up and the reads subtract them again, so a value must give the
// same size both times. The string "abc" counts 4 + 3 + 1 = 8.
uint32_t ValueSize(const Value& value) {
  const std::string& t = value.type;
  if (t == "boolean" || t == "char" || t == "octet") return 1;
  if (t == "short" || t == "ushort") return 2;
  if (t == "longlong" || t == "double") return 8;
  if (t == "string") return 4 + static_cast<uint32_t>(value.text.size()) + 1;
  if (t == "object") return 4 + static_cast<uint32_t>(value.text.size());
  if (t == "octets") {
    // N:HEX: the length word and the N bytes (as many as the digits give at most).
    const size_t colon = value.text.find(':');
    // For "2:0aff" the colon is at 1 and the text has 6 characters, so there are 4 digits and the
    // size is 4 + 2 = 6.
    const size_t digits = colon == std::string::npos ? 0 : value.text.size() - colon - 1;
    return 4 + static_cast<uint32_t>(digits / 2);
  }
  // Covers long, ulong, float and type names not listed above.
  return 4;
}

// Sits directly in front of the memory a caller sees. Only the pointer to the record is kept, so a
// record must outlive the blocks made with it.
struct Block {
  size_t size;
  const OclAllocRecord* record;
};

// KX_OCLORB_TRACE as OclORB_init (or the library's loading) last read it.
bool g_tracing = false;
bool Tracing() { return g_tracing; }

// "orb FUNCTION ARGUMENT" when the ORB's own calls are traced.
void Trace(const char* function, const std::string& argument) {
  if (!Tracing()) return;
  AppendLog(std::string("orb ") + function + " " + Escape(argument.c_str()));
}

// Steps back one Block to reach the header, so the pointer must come from OclMemory__alloc. "-"
// stands for a block without a record or type.
std::string BlockType(const void* block) {
  const OclAllocRecord* record = block ? (static_cast<const Block*>(block) - 1)->record : nullptr;
  return record && record->type ? record->type : "-";
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const OclAllocRecord kStringRecord = {"CORBA_Char*", "oclorb.h", 0};
const OclAllocRecord kOctetsRecord = {"CORBA_Octet*", "oclorb.h", 0};

}  // namespace

// Has two phases: before the invocation only Put has an effect, afterwards only Get does. A
// non-zero status stops both.
struct OclStream {
  std::string operation;
  std::string request;
  bool invoked = false;
  bool scripted = false;
  int status = 0;
  std::vector<Value> values;
  size_t next = 0;
  // The marshalled bytes of the values from `next` on.
  uint32_t remaining = 0;
  // Blocks freed with the stream.
  std::vector<void*> children;

  // The text goes into the line as it is, so callers escape it first. A long of 5 adds " long:5".
  void Put(const char* type, const std::string& text) {
    if (status || invoked) return;
    request += ' ';
    request += type;
    request += ':';
    request += text;
  }
  // The next reply value of a type, or null (with the status set when the reply is
  // scripted and does not hold it).
  const Value* Get(const char* type) {
    // Nothing is read while the status is set (a user exception's id is read after the
    // status is set back to 0).
    if (status || !invoked) return nullptr;
    // Without a scripted reply, reading on is no error and the getters fall back to zero or an
    // empty text. A scripted reply that runs out is a MARSHAL failure.
    if (next >= values.size()) {
      if (scripted) status = OCL_STATUS_MARSHAL;
      return nullptr;
    }
    const Value& value = values[next];
    // The mismatched value is not consumed: once the status is set back to 0 it can still be read
    // with its own type.
    if (value.type != type) {
      status = OCL_STATUS_MARSHAL;
      return nullptr;
    }
    ++next;
    remaining -= ValueSize(value);
    return &value;
  }
};

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  // Tracing is read here as well, so calls made before OclORB_init can be traced.
  if (reason == DLL_PROCESS_ATTACH) {
    InitializeCriticalSection(&g_lock);
    g_tracing = Environment("KX_OCLORB_TRACE") == "1";
  }
  if (reason == DLL_PROCESS_DETACH) DeleteCriticalSection(&g_lock);
  return TRUE;
}

// The trace switch comes first so that this very call follows it, and the script is loaded before
// the lookup so that a changed file already decides this answer. A non-zero answer leaves the
// holder as it was.
OCLAPI int OclORB_init(OclORBHolder* holder) {
  Lock lock;
  g_tracing = Environment("KX_OCLORB_TRACE") == "1";
  LoadScript();
  const Reply* reply = NextReply("OclORB_init");
  const int answer = reply && reply->hasResult ? atoi(reply->result.c_str()) : 0;
  Trace("OclORB_init", std::to_string(answer));
  if (holder && answer == 0) holder->started = 1;
  return answer;
}

// `argc` and `argv` are ignored. Null comes back for a scripted status or for lack of memory, and
// `env`, when given, tells which.
OCLAPI OclORB* new_OclORB(OclEnvironment* env, int*, char**) {
  Lock lock;
  const Reply* reply = NextReply("new_OclORB");
  if (env) env->status = reply ? reply->status : 0;
  Trace("new_OclORB", std::to_string(reply ? reply->status : 0));
  if (reply && reply->status) return nullptr;
  OclORB* orb = new (std::nothrow) OclORB{++g_orbHandles};
  if (!orb && env) env->status = OCL_STATUS_NO_MEMORY;
  return orb;
}

OCLAPI void delete_OclORB(OclORB* orb) { delete orb; }

OCLAPI OclObjectRef* OclORB_string_to_object(OclORB*, OclEnvironment* env, const char* url) {
  Lock lock;
  const Reply* reply = NextReply("OclORB_string_to_object");
  if (env) env->status = reply ? reply->status : 0;
  Trace("OclORB_string_to_object", url ? url : "");
  if (reply && reply->status) return nullptr;
  return new (std::nothrow) OclObjectRef{url ? url : ""};
}

// A reply is used up even when `ref` is null. Null with a status of 0 means that the reference
// does not narrow, as scripted by the result "0". The original reference is left alone and the
// caller owns the new one.
OCLAPI OclObjectRef* OclObjectRef_narrow(OclEnvironment* env, OclObjectRef* ref, const char* repositoryId) {
  Lock lock;
  const Reply* reply = NextReply("OclObjectRef_narrow");
  if (env) env->status = reply ? reply->status : 0;
  Trace("OclObjectRef_narrow", repositoryId ? repositoryId : "");
  if (!ref || (reply && (reply->status || (reply->hasResult && reply->result == "0")))) return nullptr;
  return new (std::nothrow) OclObjectRef{ref->name + "#" + (repositoryId ? repositoryId : "")};
}

// An unscripted reference supports everything: the answer is 1 unless `ref` is null or the script
// says otherwise. The `!= 0` reduces a scripted number to 0 or 1.
OCLAPI int OclObjectRef_isa(OclEnvironment* env, OclObjectRef* ref, const char*) {
  Lock lock;
  const Reply* reply = NextReply("OclObjectRef_isa");
  if (env) env->status = reply ? reply->status : 0;
  if (!ref || (reply && reply->status)) return 0;
  return reply && reply->hasResult ? atoi(reply->result.c_str()) != 0 : 1;
}

OCLAPI OclObjectRef* OclObjectRef_dup(OclObjectRef* ref) {
  return ref ? new (std::nothrow) OclObjectRef{ref->name} : nullptr;
}

// The name is traced before the delete, and the lock is only needed for that log line.
OCLAPI void delete_OclObjectRef(OclObjectRef* ref) {
  if (ref && Tracing()) {
    Lock lock;
    Trace("delete_OclObjectRef", ref->name);
  }
  delete ref;
}

OCLAPI OclStream* new_OclStream(OclEnvironment* env, OclObjectRef* target, int, const char* operation) {
  if (env) env->status = 0;
  if (!target || !operation) {
    if (env) env->status = 17;  // INV_OBJREF
    return nullptr;
  }
  Lock lock;
  // A request that cannot be opened takes its scripted reply.
  auto found = g_script.replies.find(operation);
  if (found != g_script.replies.end() && !found->second.empty()) {
    // Looks at the coming reply without counting it, since OclStream_invoke has to take the same
    // one. Only a `stream=` reply is used up here: with `op=stream=3` followed by `op=5`, the
    // first open fails with 3, and the second succeeds and its invocation reads 5.
    const size_t used = g_script.used[operation];
    const Reply& reply = found->second[used < found->second.size() ? used : found->second.size() - 1];
    if (reply.streamStatus) {
      ++g_script.used[operation];
      if (env) env->status = reply.streamStatus;
      return nullptr;
    }
  }
  OclStream* stream = new (std::nothrow) OclStream;
  if (!stream) {
    if (env) env->status = OCL_STATUS_NO_MEMORY;
    return nullptr;
  }
  stream->operation = operation;
  stream->request = operation;
  Trace("new_OclStream", operation);
  return stream;
}

OCLAPI void delete_OclStream(OclStream* stream) {
  if (!stream) return;
  {
    Lock lock;
    Trace("delete_OclStream", stream->operation);
  }
  // Frees the blocks given to OclMemory_setParent, so a caller must not free those itself. This
  // comes before the delete because the list belongs to the stream.
  for (void* child : stream->children) OclMemory__free(child, 1);
  delete stream;
}

OCLAPI int OclStream_status(const OclStream* stream) { return stream ? stream->status : OCL_STATUS_MARSHAL; }

OCLAPI void OclStream_setStatus(OclStream* stream, int status) {
  if (!stream) return;
  Lock lock;
  Trace("OclStream_setStatus", std::to_string(status));
  stream->status = status;
}

// Stays 0 before the invocation, and also for an unscripted reply, although that one still answers
// reads with zeros.
OCLAPI uint32_t OclStream_available(const OclStream* stream) {
  return stream && stream->invoked ? stream->remaining : 0;
}

// This and the other put functions need a non-null stream.
OCLAPI void OclStream_putLong(OclStream* s, int32_t v) { s->Put("long", std::to_string(v)); }
OCLAPI void OclStream_putULong(OclStream* s, uint32_t v) { s->Put("ulong", std::to_string(v)); }
OCLAPI void OclStream_putShort(OclStream* s, int16_t v) { s->Put("short", std::to_string(v)); }
OCLAPI void OclStream_putUShort(OclStream* s, uint16_t v) { s->Put("ushort", std::to_string(v)); }
OCLAPI void OclStream_putLongLong(OclStream* s, int64_t v) { s->Put("longlong", std::to_string(v)); }
OCLAPI void OclStream_putFloat(OclStream* s, float v) {
  char text[32];
  // Nine significant digits are enough to tell any two floats apart: 0.1f is logged as
  // 0.100000001. A double needs the 17 used below.
  snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  s->Put("float", text);
}
OCLAPI void OclStream_putDouble(OclStream* s, double v) {
  char text[40];
  snprintf(text, sizeof text, "%.17g", v);
  s->Put("double", text);
}
OCLAPI void OclStream_putBoolean(OclStream* s, int v) { s->Put("boolean", v ? "1" : "0"); }
OCLAPI void OclStream_putChar(OclStream* s, char v) {
  const char text[2] = {v, 0};
  s->Put("char", Escape(text));
}
OCLAPI void OclStream_putOctet(OclStream* s, uint8_t v) { s->Put("octet", std::to_string(v)); }
OCLAPI void OclStream_putString(OclStream* s, const char* v) { s->Put("string", Escape(v)); }
// The value is never looked at, so it can't reach the log.
OCLAPI void OclStream_putSecretString(OclStream* s, const char*) { s->Put("string", "***"); }
OCLAPI void OclStream_putObjectRef(OclStream* s, const OclObjectRef* ref) {
  s->Put("object", ref ? Escape(ref->name.c_str()) : std::string("nil"));
}
// The bytes 0x0a and 0xff are logged as "octets:2:0aff". A null buffer gives the length without
// digits.
OCLAPI void OclStream_putOctets(OclStream* s, const uint8_t* buffer, uint32_t length) {
  static const char digits[] = "0123456789abcdef";
  std::string text = std::to_string(length) + ":";
  text.reserve(text.size() + 2 * static_cast<size_t>(length));
  for (uint32_t i = 0; buffer && i < length; ++i) {
    text += digits[buffer[i] >> 4];
    text += digits[buffer[i] & 15];
  }
  s->Put("octets", text);
}

OCLAPI void OclStream_invoke(OclStream* stream) {
  // A request goes out once; a repeated call neither logs nor takes another reply.
  if (!stream || stream->invoked) return;
  Lock lock;
  AppendLog(stream->request);
  stream->invoked = true;
  const Reply* reply = NextReply(stream->operation);
  // `scripted` stays false here, which is what lets later reads answer zeros without setting a
  // status.
  if (!reply) return;
  stream->scripted = true;
  stream->status = reply->status;
  // The result goes in front as a long, so OclStream_getLong reads it before the other values.
  // `op=7 string:a` holds long 7 and string "a", and `remaining` becomes 4 + 6 = 10. The values
  // are copied, so a later reload of the script doesn't touch an open stream.
  if (reply->hasResult) stream->values.push_back({"long", reply->result});
  stream->values.insert(stream->values.end(), reply->values.begin(), reply->values.end());
  for (const Value& value : stream->values) stream->remaining += ValueSize(value);
}

namespace {

template <typename T>
T Number(OclStream* stream, const char* type) {
  const Value* value = stream->Get(type);
  // Get has set the status if one is due; the caller just sees zero.
  if (!value) return T{};
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(strtod(value->text.c_str(), nullptr));
  } else if constexpr (std::is_signed_v<T>) {
    // Base 0 lets the script write hexadecimal and octal: "0x1f" is 31 and "010" is 8. The cast
    // then narrows the number to the width asked for.
    return static_cast<T>(strtoll(value->text.c_str(), nullptr, 0));
  } else {
    // Negative numbers wrap, as -1 stands for 0xff... of an unsigned value.
    const char* text = value->text.c_str();
    // A ushort scripted as "-1" therefore reads as 65535.
    return static_cast<T>(text[0] == '-' ? static_cast<uint64_t>(strtoll(text, nullptr, 0))
                                         : strtoull(text, nullptr, 0));
  }
}

}  // namespace

OCLAPI int32_t OclStream_getLong(OclStream* s) { return Number<int32_t>(s, "long"); }
OCLAPI uint32_t OclStream_getULong(OclStream* s) { return Number<uint32_t>(s, "ulong"); }
OCLAPI int16_t OclStream_getShort(OclStream* s) { return Number<int16_t>(s, "short"); }
OCLAPI uint16_t OclStream_getUShort(OclStream* s) { return Number<uint16_t>(s, "ushort"); }
OCLAPI int64_t OclStream_getLongLong(OclStream* s) { return Number<int64_t>(s, "longlong"); }
OCLAPI float OclStream_getFloat(OclStream* s) { return Number<float>(s, "float"); }
OCLAPI double OclStream_getDouble(OclStream* s) { return Number<double>(s, "double"); }
OCLAPI int OclStream_getBoolean(OclStream* s) { return Number<int32_t>(s, "boolean") != 0; }
OCLAPI uint8_t OclStream_getOctet(OclStream* s) { return Number<uint8_t>(s, "octet"); }
OCLAPI char OclStream_getChar(OclStream* s) {
  const Value* value = s->Get("char");
  return value && !value->text.empty() ? value->text[0] : 0;
}

OCLAPI char* OclStream_getString(OclStream* s) {
  const Value* value = s->Get("string");
  // A failed read still returns an allocated empty string, so callers can tell failure only by the
  // status and must free the result either way.
  const std::string text = value ? value->text : std::string();
  char* copy = static_cast<char*>(OclMemory__alloc(text.size() + 1, &kStringRecord));
  if (!copy) {
    // Null rather than a text the caller could not free.
    if (!s->status) s->status = OCL_STATUS_NO_MEMORY;
    return nullptr;
  }
  memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

OCLAPI void OclStream_getOctets(OclStream* s, uint8_t** buffer, uint32_t* length) {
  const Value* value = s->Get("octets");
  if (!value) return;
  // N:HEX; the digits must give exactly N bytes, so that no length is trusted before the
  // bytes are there.
  const std::string& text = value->text;
  const size_t colon = text.find(':');
  char* end = nullptr;
  const unsigned long long n = colon == std::string::npos ? 0 : strtoull(text.c_str(), &end, 10);
  // "2:0aff" passes: the number ends right at the colon and 6 - 1 - 1 = 4 digits match 2 * 2.
  // "3:0aff" fails, as 4 is not 6, and so does "2x:0aff", where the number stops short of the
  // colon.
  if (colon == std::string::npos || end != text.c_str() + colon || text.size() - colon - 1 != 2 * n) {
    // Get has already stepped past this value, so after the status is reset the next read takes
    // the one behind it.
    s->status = OCL_STATUS_MARSHAL;
    return;
  }
  uint8_t* bytes = static_cast<uint8_t*>(OclMemory__alloc(static_cast<size_t>(n), &kOctetsRecord));
  if (!bytes) {
    s->status = OCL_STATUS_NO_MEMORY;
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    // Byte i has its digits at colon + 1 + 2i and colon + 2 + 2i. In "2:0aff" byte 1 comes from
    // positions 4 and 5, which gives 0xff.
    const int high = HexDigit(text[colon + 1 + 2 * i]), low = HexDigit(text[colon + 2 + 2 * i]);
    if (high < 0 || low < 0) {
      OclMemory__free(bytes, 1);
      s->status = OCL_STATUS_MARSHAL;
      return;
    }
    bytes[i] = static_cast<uint8_t>(high * 16 + low);
  }
  // Written only after all digits were decoded, so a bad digit leaves the caller's variables
  // unchanged. The caller then owns the block.
  if (buffer) *buffer = bytes;
  if (length) *length = static_cast<uint32_t>(n);
}

// Does not go through Get, because running out of values is no failure here, even for a scripted
// reply: it yields a new reference named after the operation.
OCLAPI OclObjectRef* OclStream_getObjectRef(OclStream* s) {
  if (s->status || !s->invoked) return nullptr;
  if (s->next < s->values.size()) {
    // A scripted value of another type where a reference stands.
    if (s->values[s->next].type != "object") {
      s->status = OCL_STATUS_MARSHAL;
      return nullptr;
    }
    s->remaining -= ValueSize(s->values[s->next]);
    const std::string name = s->values[s->next++].text;
    // A nil reference is consumed and leaves the status at 0, so null alone does not mean that the
    // read failed.
    if (name == "nil") return nullptr;
    return new (std::nothrow) OclObjectRef{name};
  }
  return new (std::nothrow) OclObjectRef{s->operation};
}

OCLAPI void OclORB_log(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer texts are cut to 1023 characters plus the terminator. The text is logged without
  // escaping.
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Lock lock;
  AppendLog(std::string("log ") + text);
}

OCLAPI void* OclMemory__alloc(size_t size, const OclAllocRecord* record) {
  if (Tracing()) {
    Lock lock;
    Trace("OclMemory__alloc", record && record->type ? record->type : "-");
  }
  // The comparison keeps the sum of header and size from wrapping round to a small allocation. A
  // size of 0 still gives a valid pointer, since the header is always there.
  Block* block = size <= SIZE_MAX - sizeof(Block) ? static_cast<Block*>(calloc(1, sizeof(Block) + size)) : nullptr;
  if (!block) return nullptr;
  block->size = size;
  block->record = record;
  return block + 1;
}

OCLAPI void OclMemory__free(void* block, int flag) {
  // Only the lowest bit of `flag` counts; without it the block stays allocated.
  if (!block || !(flag & 1)) return;
  if (Tracing()) {
    Lock lock;
    // The type is read from the header, so this has to come before the free.
    Trace("OclMemory__free", BlockType(block));
  }
  free(static_cast<Block*>(block) - 1);
}

// From here on the stream owns the block. It must be registered only once, because
// delete_OclStream frees each entry in the list.
OCLAPI void OclMemory_setParent(void* block, OclStream* stream) {
  if (!block || !stream) return;
  Lock lock;
  Trace("OclMemory_setParent", BlockType(block));
  stream->children.push_back(block);
}

OCLAPI char* OclString_dup(const char* text) {
  if (!text) return nullptr;
  if (Tracing()) {
    Lock lock;
    Trace("OclString_dup", text);
  }
  const size_t n = strlen(text) + 1;
  char* copy = static_cast<char*>(OclMemory__alloc(n, &kStringRecord));
  if (copy) memcpy(copy, text, n);
  return copy;
}

// The size that was asked for, without the header. For a copied text it includes the terminator:
// "abc" gives 4.
OCLAPI size_t OclMemory_size(const void* block) { return block ? (static_cast<const Block*>(block) - 1)->size : 0; }
