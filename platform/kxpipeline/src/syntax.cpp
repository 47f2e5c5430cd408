// The entry text of a pipeline definition: reading it into the definition, writing the
// definition as text, and releasing what a definition holds.
//
// The text is a tree of keys in the key-file form the workspace files use: a key is
// written as its children first, each "@begin NAME" ... "@end;", then its values
// `NAME "VALUE";`. In values "\" is doubled and `"`, CR and LF are `\"`, `\r`, `\n`.
// The top level holds the blocks
//   pipeline     option, commit, errors, keyname, extended, sourceprofile,
//                destinationprofile (and sourcedbms, destinationdbms when known)
//   source       one `column` block per column, then table, owner
//   destination  the same
//   retrieve     one `argument` block per retrieval argument (name, type, value), then
//                statement
//   blob         one block per large column moved by key
// Names are read in any case; a value the reader does not know is passed over, so a
// newer writer may add some. Every number is checked for its range and every text for
// the room its record has: a damaged text is refused with a message naming its line and
// leaves the definition as it was.
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kxpipeline/kxpipeline.h"
#include "pipeline_internal.h"

namespace {

// Counts open blocks: the ninth nested one is refused. This also bounds the recursion when the
// tree is destroyed, as each Node destroys its children.
constexpr size_t kMaxDepth = 8;
// The largest value the 16-bit columnCount and keyCount can hold.
constexpr int kMaxColumns = 32767;
constexpr size_t kMaxTableName = 128;
// One less than the 128 and 100 characters that PlWriteSyntax scans in a name and a value, which
// leaves room for the terminator.
constexpr size_t kMaxArgumentName = 127;
constexpr size_t kMaxArgumentValue = 99;
constexpr int kMaxArguments = 1000;

// One block of the text; the root stands for the top level and has no name. Entry i of valueLines
// is the line of values[i], so the two are filled together.
struct Node {
  std::wstring name;
  int line = 0;
  std::vector<std::pair<std::wstring, std::wstring>> values;
  std::vector<int> valueLines;
  std::vector<std::unique_ptr<Node>> children;

  // Ignores case and returns the first of several values with the same name. line is written only
  // on a hit, so callers preset it with the block's line. The pointer stays good only while the
  // node is unchanged.
  const std::wstring* Find(const wchar_t* key, int* line = nullptr) const {
    for (size_t i = 0; i < values.size(); ++i) {
      if (_wcsicmp(values[i].first.c_str(), key) == 0) {
        if (line) *line = valueLines[i];
        return &values[i].second;
      }
    }
    return nullptr;
  }
};

// ---- Reading the tree.

class Reader {
 public:
  // Keeps a pointer into the text, not a copy, so the text must outlive the reader.
  explicit Reader(const wchar_t* text) : text_(text), size_(wcslen(text)) {
    if (size_ && text_[0] == 0xFEFF) at_ = 1;  // a mark an editor may have put in front
  }

  // Keeps the open blocks on a stack with the root at the bottom; new blocks and values go to the
  // top one. From @begin a x "1"; @end; the root gets a child a that holds x = 1. On failure the
  // tree is left half filled.
  bool Read(Node* root, std::wstring* error) {
    std::vector<Node*> stack{root};
    while (true) {
      SkipBlanks();
      if (at_ >= size_) break;
      // The blank after the word is required, so a longer name that starts with @begin is read as
      // a value's name instead.
      if (Keyword(L"@begin") && (at_ + 6 >= size_ || iswspace(text_[at_ + 6]))) {
        at_ += 6;
        SkipBlanks();
        auto child = std::make_unique<Node>();
        child->line = line_;
        if (!Name(&child->name)) return Fail(error, L"a block without a name");
        if (stack.size() > kMaxDepth) return Fail(error, L"blocks nested too deep");
        // Stays valid while the parent's vector grows, since only the owning pointers move, not
        // the nodes.
        Node* made = child.get();
        stack.back()->children.push_back(std::move(child));
        stack.push_back(made);
      } else if (Keyword(L"@end;")) {
        // The semicolon belongs to the keyword: "@end ;" is taken for a value named @end and
        // refused for lacking a quoted text.
        if (stack.size() == 1) return Fail(error, L"an \"@end;\" without its \"@begin\"");
        at_ += 5;
        stack.pop_back();
      } else {
        std::wstring name, value;
        // Taken before the value is read, as a quoted text may run over several lines and messages
        // should name the first.
        const int line = line_;
        if (!Name(&name)) return Fail(error, L"a value without a name");
        SkipBlanks();
        if (at_ >= size_ || text_[at_] != L'"' || !Quoted(&value)) return Fail(error, L"a value that is not quoted");
        SkipBlanks();
        if (at_ >= size_ || text_[at_] != L';') return Fail(error, L"a value without its \";\"");
        ++at_;
        stack.back()->values.emplace_back(std::move(name), std::move(value));
        stack.back()->valueLines.push_back(line);
      }
    }
    if (stack.size() != 1) return Fail(error, L"a block without its \"@end;\"");
    return true;
  }

 private:
  bool Keyword(const wchar_t* word) const {
    const size_t n = wcslen(word);
    return at_ + n <= size_ && _wcsnicmp(text_ + at_, word, n) == 0;
  }
  // Counts line feeds only, so CR LF is one line. Bare names stop at blanks, which leaves this and
  // Quoted as the only places that have to count.
  void SkipBlanks() {
    while (at_ < size_ && iswspace(text_[at_])) {
      if (text_[at_] == L'\n') ++line_;
      ++at_;
    }
  }
  bool Fail(std::wstring* error, const wchar_t* what) {
    *error = L"line " + std::to_wstring(line_) + L": " + what;
    return false;
  }
  bool Quoted(std::wstring* out) {
    ++at_;
    while (at_ < size_) {
      const wchar_t c = text_[at_++];
      if (c == L'"') return true;
      if (c == L'\n') ++line_;
      if (c != L'\\') {
        *out += c;
        continue;
      }
      if (at_ >= size_) return false;
      const wchar_t e = text_[at_++];
      if (e == L'r') *out += L'\r';
      else if (e == L'n') *out += L'\n';
      else if (e == L'"' || e == L'\\') *out += e;
      else return false;
    }
    return false;
  }
  // Takes a name in quotes or a bare one. A bare name ends at a blank, a quote or a semicolon, so
  // name"x"; reads without a blank between. An empty name is refused in either form.
  bool Name(std::wstring* out) {
    if (at_ < size_ && text_[at_] == L'"') return Quoted(out) && !out->empty();
    const size_t start = at_;
    while (at_ < size_ && !iswspace(text_[at_]) && text_[at_] != L'"' && text_[at_] != L';') ++at_;
    out->assign(text_ + start, at_ - start);
    return !out->empty();
  }

  const wchar_t* text_;
  size_t size_;
  size_t at_ = 0;
  int line_ = 1;
};

// ---- Building the records from the tree. Everything is made in a Built set first and
// handed to the definition only when the whole text was sound.

struct Built {
  PipelineDefinition* pipeline;
  TableDescription* source = nullptr;
  TableDescription* destination = nullptr;
  KCLIST blobs = nullptr;
  wchar_t* sourceProfile = nullptr;
  wchar_t* destinationProfile = nullptr;
  wchar_t* sourceDbms = nullptr;
  wchar_t* destinationDbms = nullptr;
  int16_t option = 0;
  int32_t commit = 0;
  int32_t errors = 0;
  int16_t extended = 0;
  bool keyNamed = false;
  std::wstring keyName;
  std::wstring error;

  explicit Built(PipelineDefinition* p) : pipeline(p) {}
  Built(const Built&) = delete;
  Built& operator=(const Built&) = delete;
  // Frees what was not handed over, on a failed read and on an exception alike. After a success
  // PlReadSyntax has put null in the pointers, so nothing is freed here.
  ~Built() {
    if (source) PlReleaseRecord(pipeline, source);
    if (destination) PlReleaseRecord(pipeline, destination);
    if (blobs) PlReleaseBlobList(pipeline, blobs);
    for (wchar_t* t : {sourceProfile, destinationProfile, sourceDbms, destinationDbms}) PlFree(pipeline, t);
  }

  // Each call replaces the former message, so reading has to stop at the first failure.
  bool Fail(int line, const std::wstring& what) {
    error = L"line " + std::to_wstring(line) + L": " + what;
    return false;
  }
};

// A whole number of the range; false for anything else.
bool ParseNumber(const std::wstring& text, long long low, long long high, long long* out) {
  if (text.empty() || text.size() > 20) return false;
  size_t i = text[0] == L'-' ? 1 : 0;
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') return false;
    value = value * 10 + (text[i] - L'0');
    // Checked at each digit, so value cannot overflow before the range test. It also means low and
    // high must lie within 4294967296 of zero.
    if (value > 4294967296LL) return false;
  }
  if (text[0] == L'-') value = -value;
  if (value < low || value > high) return false;
  *out = value;
  return true;
}

// Reads a number value of a node when present: false (with the message) when it is not a
// number of the range.
template <typename T>
bool NumberValue(Built* built, const Node& node, const wchar_t* key, long long low, long long high, T* out,
                 bool* present = nullptr) {
  int line = node.line;
  const std::wstring* text = node.Find(key, &line);
  if (present) *present = text != nullptr;
  // An absent value is no failure and leaves out untouched, so what the caller put there is the
  // default.
  if (!text) return true;
  long long value = 0;
  if (!ParseNumber(*text, low, high, &value))
    return built->Fail(line, std::wstring(L"\"") + key + L"\" is not a number from " + std::to_wstring(low) + L" to " +
                                 std::to_wstring(high));
  *out = static_cast<T>(value);
  return true;
}

// A text value as a pool copy (null when absent); false when it is longer than `room`.
bool TextValue(Built* built, const Node& node, const wchar_t* key, size_t room, wchar_t** out) {
  int line = node.line;
  const std::wstring* text = node.Find(key, &line);
  if (!text) return true;
  if (text->size() > room)
    return built->Fail(line,
                       std::wstring(L"\"") + key + L"\" is longer than " + std::to_wstring(room) + L" characters");
  *out = PlDup(built->pipeline, text->c_str());
  // The text is not null here and PlReadSyntax has checked the pool, so a null copy means memory
  // ran out.
  return *out != nullptr || built->Fail(line, L"out of memory");
}

constexpr size_t kAnyText = 1u << 24;

// The chain stops at the first bad value and keeps its message. What was read by then stays in the
// column, to be released with the description.
bool ReadColumn(Built* built, const Node& node, ColumnDescription* column) {
  int line = node.line;
  const std::wstring* name = node.Find(L"name", &line);
  if (!name || name->empty()) return built->Fail(node.line, L"a column without a name");
  bool hasWidth = false, hasDecimals = false;
  const bool ok = TextValue(built, node, L"name", kAnyText, &column->name) &&
                  TextValue(built, node, L"table", kAnyText, &column->columnTable) &&
                  TextValue(built, node, L"tableowner", kAnyText, &column->columnOwner) &&
                  TextValue(built, node, L"type", kAnyText, &column->typeText) &&
                  TextValue(built, node, L"initial", kAnyText, &column->initialValue) &&
                  TextValue(built, node, L"dbvalue", kAnyText, &column->dbValue) &&
                  NumberValue(built, node, L"typeid", 0, 0x7FFFFFFF, &column->typeId) &&
                  NumberValue(built, node, L"dbtype", -0x7FFFFFFFLL, 0x7FFFFFFF, &column->dbTypeNumber) &&
                  NumberValue(built, node, L"width", 0, 0x7FFFFFFF, &column->width, &hasWidth) &&
                  NumberValue(built, node, L"decimals", 0, 0x7FFF, &column->decimals, &hasDecimals) &&
                  NumberValue(built, node, L"length", 0, 0x7FFFFFFF, &column->length) &&
                  NumberValue(built, node, L"class", 0, 0x7FFFFFFF, &column->columnClass) &&
                  NumberValue(built, node, L"key", 0, 1, &column->key) &&
                  NumberValue(built, node, L"sourcekey", 0, 1, &column->sourceKey) &&
                  NumberValue(built, node, L"keymark", 0, 1, &column->keyMark) &&
                  NumberValue(built, node, L"nullable", 0, 1, &column->nullable) &&
                  NumberValue(built, node, L"excluded", 0, 1, &column->excluded) &&
                  NumberValue(built, node, L"exclusionmark", 0, 1, &column->exclusionMark);
  // Keeps a width of 0 apart from no width at all; WriteColumn goes by the flag when it saves the
  // value.
  column->hasWidth = hasWidth ? 1 : 0;
  column->hasDecimals = hasDecimals ? 1 : 0;
  if (!column->columnClass) column->columnClass = PL_CLASS_OTHER;
  return ok;
}

// A description of `count` columns as the engine allocates it: zero-filled, the columns
// behind the 422-byte header.
TableDescription* NewDescription(PipelineDefinition* pipeline, int count) {
  // Header and columns are one block, so freeing the description's block frees both: three columns
  // take PL_TABLE_HEADER_BYTES + 3 * sizeof(ColumnDescription). A count of 0 is allowed.
  const size_t bytes = static_cast<size_t>(count) * sizeof(ColumnDescription) + PL_TABLE_HEADER_BYTES;
  auto* description = static_cast<TableDescription*>(KcPoolAlloc(pipeline->pool, bytes, pipeline->subPool));
  if (!description) return nullptr;
  std::memset(description, 0, bytes);
  // Has to follow the memset, which would wipe the pointer.
  description->columns =
      reinterpret_cast<ColumnDescription*>(reinterpret_cast<uint8_t*>(description) + PL_TABLE_HEADER_BYTES);
  return description;
}

// Goes over the children twice: the block is allocated in one piece, so the columns are counted
// before any is read. Children with other names are skipped in both passes, which keeps the index
// within count.
bool ReadTable(Built* built, const Node& node, bool isSource, TableDescription** out) {
  int count = 0;
  for (const auto& child : node.children) {
    if (_wcsicmp(child->name.c_str(), L"column") == 0) ++count;
    if (count > kMaxColumns) return built->Fail(child->line, L"more than 32767 columns");
  }
  TableDescription* description = NewDescription(built->pipeline, count);
  if (!description) return built->Fail(node.line, L"out of memory");
  *out = description;  // released with the Built set on a failure from here on
  description->side = isSource ? 1 : 0;
  if (!TextValue(built, node, L"table", kMaxTableName, &description->tableName) ||
      !TextValue(built, node, L"owner", kAnyText, &description->owner) ||
      !TextValue(built, node, L"database", kAnyText, &description->databaseName) ||
      !TextValue(built, node, L"typedname", kAnyText, &description->typedName) ||
      !NumberValue(built, node, L"tablevalue", -0x7FFFFFFFLL, 0x7FFFFFFF, &description->tableValue))
    return false;
  // Presence decides, not content: an empty typedname counts as set and is written out again.
  description->typedNameSet = description->typedName ? 1 : 0;
  int at = 0, keys = 0;
  for (const auto& child : node.children) {
    if (_wcsicmp(child->name.c_str(), L"column") != 0) continue;
    ColumnDescription* column = &description->columns[at++];
    // Raised before the column is read, so that a failure part way leaves a description that
    // counts the unfinished column and its texts.
    description->columnCount = static_cast<int16_t>(at);
    if (!ReadColumn(built, *child, column)) return false;
    if (column->key) ++keys;
    // A source column needs a type id or a type text; a typeid of 0 is the same as none.
    // Destination columns may lack both.
    if (isSource && column->typeId == 0 && !column->typeText)
      return built->Fail(child->line, L"a source column without a type");
  }
  description->keyCount = static_cast<int16_t>(keys);
  return true;
}

// Stores the statement and arguments in built->source, so the source block must have been read
// already; Build calls the two in that order.
bool ReadRetrieve(Built* built, const Node& node) {
  TableDescription* source = built->source;
  int line = node.line;
  const std::wstring* statement = node.Find(L"statement", &line);
  if (!statement || statement->empty()) return built->Fail(node.line, L"a retrieval without its statement");
  source->statement = PlDup(built->pipeline, statement->c_str());
  if (!source->statement) return built->Fail(line, L"out of memory");
  int count = 0;
  for (const auto& child : node.children)
    if (_wcsicmp(child->name.c_str(), L"argument") == 0) ++count;
  if (count > kMaxArguments) return built->Fail(node.line, L"more than 1000 retrieval arguments");
  // source->arguments stays null then, which PlWriteSyntax takes as no arguments.
  if (!count) return true;
  const size_t bytes = 4 + static_cast<size_t>(count) * sizeof(PipelineArgument);
  auto* arguments =
      static_cast<PipelineArguments*>(KcPoolAlloc(built->pipeline->pool, bytes, built->pipeline->subPool));
  if (!arguments) return built->Fail(node.line, L"out of memory");
  std::memset(arguments, 0, bytes);
  // Attached while still empty, so a failure below releases it with the source.
  source->arguments = arguments;
  arguments->capacity = static_cast<uint16_t>(count);
  for (const auto& child : node.children) {
    if (_wcsicmp(child->name.c_str(), L"argument") != 0) continue;
    PipelineArgument* entry = &arguments->entries[arguments->count];
    int nameLine = child->line, valueLine = child->line;
    const std::wstring* name = child->Find(L"name", &nameLine);
    const std::wstring* value = child->Find(L"value", &valueLine);
    if (!name || name->empty()) return built->Fail(child->line, L"an argument without a name");
    if (name->size() > kMaxArgumentName) return built->Fail(nameLine, L"an argument name longer than 127 characters");
    if (value && value->size() > kMaxArgumentValue)
      return built->Fail(valueLine, L"an argument value longer than 99 characters");
    uint8_t type = 3;
    if (!NumberValue(built, *child, L"type", 0, 255, &type)) return false;
    // The length check above and the zeroed block together provide the terminator, which wcsncpy
    // does not write for a text of exactly 127 characters.
    wcsncpy(entry->name, name->c_str(), kMaxArgumentName);
    if (value) wcsncpy(entry->value, value->c_str(), kMaxArgumentValue);
    entry->type = type;
    ++arguments->count;
  }
  return true;
}

bool ReadBlob(Built* built, const Node& node) {
  // Made with the first blob block, so a definition without any has a null list.
  if (!built->blobs) built->blobs = KcListCreate(built->pipeline->pool, built->pipeline->subPool);
  if (!built->blobs) return built->Fail(node.line, L"out of memory");
  auto* blob = static_cast<PipelineBlobColumn*>(
      KcPoolAlloc(built->pipeline->pool, sizeof(PipelineBlobColumn), built->pipeline->subPool));
  if (!blob) return built->Fail(node.line, L"out of memory");
  std::memset(blob, 0, sizeof(*blob));
  // Appended before it is filled: from here on a failure releases it with the list, and only a
  // failed append has to free it by hand.
  if (!KcListAppend(built->blobs, blob)) {
    PlFree(built->pipeline, blob);
    return built->Fail(node.line, L"out of memory");
  }
  blob->inList = 1;
  const std::wstring* column = node.Find(L"sourcecolumn");
  const std::wstring* name = node.Find(L"name");
  if (!column || column->empty() || !name || name->empty())
    return built->Fail(node.line, L"a large column without its source column or name");
  bool hasWidth = false, hasDecimals = false;
  ColumnDescription* destination = &blob->destination;
  const bool ok = TextValue(built, node, L"sourcetable", kAnyText, &blob->sourceTable) &&
                  TextValue(built, node, L"sourceowner", kAnyText, &blob->sourceOwner) &&
                  TextValue(built, node, L"keys", kAnyText, &blob->keyText) &&
                  TextValue(built, node, L"sourcecolumn", kAnyText, &blob->sourceColumn) &&
                  TextValue(built, node, L"sourcetype", kAnyText, &blob->sourceTypeText) &&
                  NumberValue(built, node, L"dbtype", -0x7FFFFFFFLL, 0x7FFFFFFF, &blob->dbTypeNumber) &&
                  NumberValue(built, node, L"typeid", 0, 0x7FFFFFFF, &blob->typeId) &&
                  NumberValue(built, node, L"new", 0, 1, &blob->newColumn) &&
                  TextValue(built, node, L"name", kAnyText, &destination->name) &&
                  TextValue(built, node, L"type", kAnyText, &destination->typeText) &&
                  NumberValue(built, node, L"width", 0, 0x7FFFFFFF, &destination->width, &hasWidth) &&
                  NumberValue(built, node, L"decimals", 0, 0x7FFF, &destination->decimals, &hasDecimals);
  destination->hasWidth = hasWidth ? 1 : 0;
  destination->hasDecimals = hasDecimals ? 1 : 0;
  // The single typeid of the block serves both the blob and its destination column. The class is
  // fixed, so the writer does not save it.
  destination->typeId = blob->typeId;
  destination->columnClass = PL_CLASS_LARGE;
  return ok;
}

bool ReadPipelineBlock(Built* built, const Node& node) {
  bool keyPresent = false;
  if (!NumberValue(built, node, L"option", PL_OPTION_CREATE, PL_OPTION_UPDATE, &built->option) ||
      !NumberValue(built, node, L"commit", 0, 0x7FFFFFFF, &built->commit) ||
      !NumberValue(built, node, L"errors", 0, 0x7FFFFFFF, &built->errors) ||
      !NumberValue(built, node, L"extended", 0, 1, &built->extended) ||
      !TextValue(built, node, L"sourceprofile", kAnyText, &built->sourceProfile) ||
      !TextValue(built, node, L"destinationprofile", kAnyText, &built->destinationProfile) ||
      !TextValue(built, node, L"sourcedbms", kAnyText, &built->sourceDbms) ||
      !TextValue(built, node, L"destinationdbms", kAnyText, &built->destinationDbms))
    return false;
  int line = node.line;
  if (const std::wstring* key = node.Find(L"keyname", &line)) {
    if (key->size() > PL_KEY_NAME_CHARS - 1) return built->Fail(line, L"\"keyname\" is longer than 128 characters");
    built->keyName = *key;
    keyPresent = true;
  }
  // The writer puts out keyname even when it is empty, so an empty one has to count as no name.
  built->keyNamed = keyPresent && !built->keyName.empty();
  return true;
}

const Node* OnlyChild(Built* built, const Node& root, const wchar_t* name, bool* ok) {
  const Node* found = nullptr;
  for (const auto& child : root.children) {
    if (_wcsicmp(child->name.c_str(), name) != 0) continue;
    if (found) {
      *ok = built->Fail(child->line, std::wstring(L"a second \"") + name + L"\" block");
      return nullptr;
    }
    found = child.get();
  }
  if (!found) *ok = built->Fail(1, std::wstring(L"no \"") + name + L"\" block");
  return found;
}

bool Build(Built* built, const Node& root) {
  bool ok = true;
  const Node* pipeline = OnlyChild(built, root, L"pipeline", &ok);
  // Skipping the later searches keeps the first message, which another failure would replace.
  const Node* source = ok ? OnlyChild(built, root, L"source", &ok) : nullptr;
  const Node* destination = ok ? OnlyChild(built, root, L"destination", &ok) : nullptr;
  const Node* retrieve = ok ? OnlyChild(built, root, L"retrieve", &ok) : nullptr;
  if (!ok) return false;
  if (!ReadPipelineBlock(built, *pipeline) || !ReadTable(built, *source, true, &built->source) ||
      !ReadTable(built, *destination, false, &built->destination) || !ReadRetrieve(built, *retrieve))
    return false;
  if (built->source->columnCount == 0) return built->Fail(source->line, L"a source without columns");
  // The key name is read from the pipeline block but kept in the destination, which did not exist
  // yet at that point. The zero-filled description supplies the terminator.
  wcsncpy(built->destination->keyName, built->keyName.c_str(), PL_KEY_NAME_CHARS - 1);
  // May occur any number of times, also none; the order in the text becomes the order of the list.
  for (const auto& child : root.children)
    if (_wcsicmp(child->name.c_str(), L"blob") == 0 && !ReadBlob(built, *child)) return false;
  return true;
}

// ---- Writing.

std::wstring Quoted(const wchar_t* text) {
  // The inverse of Reader::Quoted: the text C:\a is written as "C:\\a" with its quotes. The text
  // must not be null; Writer::Text checks that.
  std::wstring out = L"\"";
  for (const wchar_t* c = text; *c; ++c) {
    if (*c == L'\\') out += L"\\\\";
    else if (*c == L'"') out += L"\\\"";
    else if (*c == L'\r') out += L"\\r";
    else if (*c == L'\n') out += L"\\n";
    else out += *c;
  }
  return out + L"\"";
}

// Collects the text with two blanks of indentation per open block. Begin and End must pair up: an
// End too many would shrink an empty indentation.
class Writer {
 public:
  void Begin(const wchar_t* name) {
    out_ += indent_ + L"@begin " + name + L"\r\n";
    indent_ += L"  ";
  }
  void End() {
    indent_.resize(indent_.size() - 2);
    out_ += indent_ + L"@end;\r\n";
  }
  // Null writes nothing and is null again after reading, while an empty text is written as "" and
  // stays empty.
  void Text(const wchar_t* name, const wchar_t* value) {
    if (value) out_ += indent_ + name + L" " + Quoted(value) + L";\r\n";
  }
  void Number(const wchar_t* name, long long value) { Text(name, std::to_wstring(value).c_str()); }
  const std::wstring& Result() const { return out_; }

 private:
  std::wstring out_;
  std::wstring indent_;
};

// A dbtype of zero and unset marks are left out; the reader starts from a zeroed column, so they
// come back as zero.
void WriteColumn(Writer* w, const ColumnDescription& c) {
  w->Begin(L"column");
  w->Text(L"name", c.name);
  w->Text(L"table", c.columnTable);
  w->Text(L"tableowner", c.columnOwner);
  w->Text(L"type", c.typeText);
  w->Number(L"typeid", c.typeId);
  if (c.dbTypeNumber) w->Number(L"dbtype", c.dbTypeNumber);
  if (c.hasWidth) w->Number(L"width", c.width);
  if (c.hasDecimals) w->Number(L"decimals", c.decimals);
  w->Number(L"length", c.length);
  w->Number(L"class", c.columnClass);
  if (c.key) w->Number(L"key", 1);
  if (c.sourceKey) w->Number(L"sourcekey", 1);
  if (c.keyMark) w->Number(L"keymark", 1);
  if (c.nullable) w->Number(L"nullable", 1);
  if (c.excluded) w->Number(L"excluded", 1);
  if (c.exclusionMark) w->Number(L"exclusionmark", 1);
  w->Text(L"initial", c.initialValue);
  w->Text(L"dbvalue", c.dbValue);
  w->End();
}

void WriteTable(Writer* w, const wchar_t* block, const TableDescription& d) {
  w->Begin(block);
  for (int i = 0; i < d.columnCount; ++i) WriteColumn(w, d.columns[i]);
  w->Text(L"table", d.tableName);
  w->Text(L"owner", d.owner);
  w->Text(L"database", d.databaseName);
  if (d.typedNameSet) w->Text(L"typedname", d.typedName);
  if (d.tableValue) w->Number(L"tablevalue", d.tableValue);
  w->End();
}

}  // namespace

// Works in three steps: the text becomes a Node tree, the tree becomes records in a Built set, and
// only then do the definition's own fields change. A failure in the first two changes just its
// error, message and message source.
PLAPI int32_t PLCALL PlReadSyntax(PipelineDefinition* pipeline, const wchar_t* text, int32_t large) {
  (void)large;  // the text is read whole either way
  if (!pipeline) return PL_ERR_FAILED;
  if (!pipeline->pool) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The pipeline has no memory pool.");
  if (!text || !*text) return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The pipeline definition is empty.");
  // Strings and vectors throw when memory runs out; the exception is turned into an error code
  // here so that it does not reach the caller.
  try {
    Node root;
    std::wstring error;
    Built built(pipeline);
    if (!Reader(text).Read(&root, &error) || !Build(&built, root)) {
      if (error.empty()) error = built.error;
      return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', (L"The pipeline definition is damaged: " + error).c_str());
    }
    // Sound: the definition takes what was read; what it held before is released.
    for (TableDescription** held : {&pipeline->source, &pipeline->destination}) {
      if (*held) PlReleaseRecord(pipeline, *held);
      *held = nullptr;
    }
    if (pipeline->blobs) PlReleaseBlobList(pipeline, pipeline->blobs);
    for (wchar_t** held :
         {&pipeline->sourceProfile, &pipeline->destinationProfile, &pipeline->sourceDbms, &pipeline->destinationDbms}) {
      PlFree(pipeline, *held);
      *held = nullptr;
    }
    // exchange leaves null behind, so Built's destructor does not free what the definition now
    // owns.
    pipeline->source = std::exchange(built.source, nullptr);
    pipeline->destination = std::exchange(built.destination, nullptr);
    pipeline->blobs = std::exchange(built.blobs, nullptr);
    pipeline->sourceProfile = std::exchange(built.sourceProfile, nullptr);
    pipeline->destinationProfile = std::exchange(built.destinationProfile, nullptr);
    pipeline->sourceDbms = std::exchange(built.sourceDbms, nullptr);
    pipeline->destinationDbms = std::exchange(built.destinationDbms, nullptr);
    // Sets the pending values along with the current ones, so pending changes from before the read
    // are dropped.
    pipeline->option = pipeline->pendingOption = built.option;
    pipeline->commitFactor = pipeline->pendingCommit = built.commit;
    pipeline->maxErrors = pipeline->pendingMaxErrors = built.errors;
    pipeline->extendedAttributes = pipeline->pendingExtendedAttributes = built.extended;
    pipeline->keyFromSource = built.keyNamed ? 1 : 0;
    return PL_OK;
  } catch (...) {
    return PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory reading the pipeline definition.");
  }
}

// The result lives in the pipeline's pool and goes to the caller. Null means failure, with the
// reason in the pipeline's message if there is a pipeline.
PLAPI wchar_t* PLCALL PlWriteSyntax(PipelineDefinition* pipeline) {
  if (!pipeline) return nullptr;
  if (!pipeline->pool) {
    PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The pipeline has no memory pool.");
    return nullptr;
  }
  const TableDescription* source = pipeline->source;
  const TableDescription* destination = pipeline->destination;
  if (!source || !destination) {
    PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The pipeline has no source or no destination to save.");
    return nullptr;
  }
  // ReadRetrieve refuses a text without a statement, so none is written.
  if (!source->statement || !*source->statement) {
    PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"The pipeline's source has no statement to save.");
    return nullptr;
  }
  try {
    Writer w;
    w.Begin(L"pipeline");
    w.Number(L"option", pipeline->option);
    w.Number(L"commit", pipeline->commitFactor);
    w.Number(L"errors", pipeline->maxErrors);
    std::wstring key(destination->keyName, wcsnlen(destination->keyName, PL_KEY_NAME_CHARS - 1));
    w.Text(L"keyname", key.c_str());
    // Any nonzero value becomes 1, since the reader takes 0 or 1 only.
    w.Number(L"extended", pipeline->extendedAttributes ? 1 : 0);
    // A profile that is null comes back as an empty text, while a null DBMS name is left out and
    // stays null.
    w.Text(L"sourceprofile", pipeline->sourceProfile ? pipeline->sourceProfile : L"");
    w.Text(L"destinationprofile", pipeline->destinationProfile ? pipeline->destinationProfile : L"");
    w.Text(L"sourcedbms", pipeline->sourceDbms);
    w.Text(L"destinationdbms", pipeline->destinationDbms);
    w.End();
    WriteTable(&w, L"source", *source);
    WriteTable(&w, L"destination", *destination);
    w.Begin(L"retrieve");
    if (const PipelineArguments* arguments = source->arguments) {
      for (int i = 0; i < arguments->count; ++i) {
        const PipelineArgument& a = arguments->entries[i];
        // The limits keep the read inside the fields even if a terminator is missing.
        const std::wstring name(a.name, wcsnlen(a.name, 128)), value(a.value, wcsnlen(a.value, 100));
        w.Begin(L"argument");
        w.Text(L"name", name.c_str());
        w.Number(L"type", a.type);
        w.Text(L"value", value.c_str());
        w.End();
      }
    }
    w.Text(L"statement", source->statement);
    w.End();
    if (pipeline->blobs) {
      for (auto* blob = static_cast<PipelineBlobColumn*>(KcListFirst(pipeline->blobs)); blob;
           blob = static_cast<PipelineBlobColumn*>(KcListNext(pipeline->blobs))) {
        const ColumnDescription& d = blob->destination;
        w.Begin(L"blob");
        w.Text(L"sourcetable", blob->sourceTable);
        w.Text(L"sourceowner", blob->sourceOwner);
        w.Text(L"keys", blob->keyText);
        w.Text(L"sourcecolumn", blob->sourceColumn);
        w.Text(L"sourcetype", blob->sourceTypeText);
        if (blob->dbTypeNumber) w.Number(L"dbtype", blob->dbTypeNumber);
        // Only the blob's own type id is saved; reading copies it to the destination column.
        w.Number(L"typeid", blob->typeId);
        if (blob->newColumn) w.Number(L"new", 1);
        w.Text(L"name", d.name);
        w.Text(L"type", d.typeText);
        if (d.hasWidth) w.Number(L"width", d.width);
        if (d.hasDecimals) w.Number(L"decimals", d.decimals);
        w.End();
      }
    }
    wchar_t* text = PlDup(pipeline, w.Result().c_str());
    if (!text) PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory writing the pipeline definition.");
    return text;
  } catch (...) {
    PlSetMessage(pipeline, PL_ERR_FAILED, 'P', L"Out of memory writing the pipeline definition.");
    return nullptr;
  }
}

// Empties the record but does not free it; its pool, sub-pool, instance, meter and session stay,
// so it can be read into again.
PLAPI void PLCALL PlReleasePipeline(PipelineDefinition* pipeline) { PlReleaseDefinitionData(pipeline); }
