// The XHTML 1.0 element writer over kxcommon's XML service: page elements, the style
// document with its class and position rules, style keys, colours and lengths.
#include "xhtml/xhtml_writer.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>
#include <wchar.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <new>

#include "core/instance.h"
#include "core/instance_api.h"
#include "core/messages.h"
#include "core/units.h"
#include "html/element_writer.h"
#include "html/text_style.h"
#include "kxcommon/kc_base.h"
#include "kxcommon/kc_serial.h"
#include "layout/colours.h"
#include "model/gridvale.h"
#include "xhtml/kept_room.h"
#include "xhtml/template_parser.h"

namespace {

// Upper bound, in characters, of the CSS text put into one style element. StylePieceLength cuts
// longer text into pieces of at most this size, and StyleText holds text back until more than this
// much waits, so whole and piecewise delivery cut a style sheet at the same places.
constexpr size_t kStylePiece = 150000;
// Characters kept in front of the page text for a pool's bookkeeping, so that the text
// becomes the caller's block where it lies.
constexpr int32_t kHandOverRoom = 64;

// Null and empty count alike as missing. Optional ids, names and targets are tested with this
// before they are set, so that an empty text does not leave an empty attribute behind.
bool Given(const wchar_t* text) { return text && *text; }

// The place of the text's first zero, or its size: a style sheet's text is searched
// eight units at a time.
size_t ZeroAt(std::wstring_view text) {
  size_t at = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  // The block loop runs only while eight whole units still fit, so a load does not read past the
  // end of the view. The plain loop below takes the last units, up to seven of them, or the whole
  // text where SSE2 is not built in.
  for (; at + 8 <= text.size(); at += 8) {
    const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    // The mask holds one bit per byte, so two bits per 16-bit unit, and the lowest set bit is
    // halved to get the unit. A zero in the third unit sets bits 4 and 5: the count of trailing
    // zeros is 4 and the unit is at + 2. This relies on a wchar_t of 16 bits.
    if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, zero)))
      return at + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)) / 2);
  }
#endif
  while (at < text.size() && text[at]) ++at;
  return at;
}

// A call may succeed and still hand back no object. Its status would then read as success to the
// caller, so any status that is not a failure becomes E_FAIL here, while a real failure keeps its
// own code.
HRESULT Failed(HRESULT status) { return status < 0 ? status : E_FAIL; }

using BorrowedText = GVXmlBorrowedText;

// The room of a finished page's waiting position rules, kept for the next page's (up to
// 16M characters).
GVKeptRoom& RuleRoom() {
  // Allocated once and not deleted, so a writer destroyed late, while the process is shutting
  // down, can still hand its room back here.
  static auto* const room = new GVKeptRoom(size_t{16} << 20);  // lives as long as the process
  return *room;
}

// Guards the list that KeptSelectorRooms returns. Both functions that touch the list take this
// lock first; any new user of the list must do the same, since writers on other threads share it.
std::mutex& KeptSelectorRoomsLock() {
  static std::mutex lock;
  return lock;
}

// The rooms of a finished page's waiting selectors, largest first, kept for the next
// page's rules: a rule of a page of many rows names thousands of elements. Rooms of up
// to kKeptSelectorRoom characters in all are kept.
constexpr size_t kKeptSelectorRoom = size_t{4} << 20;
// Rule of this list: largest capacity first. TakeKeptSelectorRoom depends on it, because it hands
// out the front entry without looking at the others. The caller must hold KeptSelectorRoomsLock.
std::vector<std::wstring>& KeptSelectorRooms() {
  static auto* const rooms = new std::vector<std::wstring>;  // lives as long as the process
  return *rooms;
}
// The largest room kept, into an empty text.
void TakeKeptSelectorRoom(std::wstring* into) {
  // The front room is swapped out and its entry erased, which leaves the rest in order. The text
  // is cleared last: clear keeps the capacity, which is the point of the exchange. With no room
  // kept, the caller's text stays as it is and grows by itself.
  const std::lock_guard<std::mutex> held(KeptSelectorRoomsLock());
  std::vector<std::wstring>& rooms = KeptSelectorRooms();
  if (rooms.empty()) return;
  into->swap(rooms.front());
  rooms.erase(rooms.begin());
  into->clear();
}
// Offers the rooms of a finished page back to the list. The rooms already kept are counted first,
// by capacity and not by length, because capacity is what the memory limit is about. The map's
// texts are moved from, so the caller must be done with them.
void KeepSelectorRooms(std::unordered_map<const void*, std::wstring>* waiting) {
  const std::lock_guard<std::mutex> held(KeptSelectorRoomsLock());
  std::vector<std::wstring>& rooms = KeptSelectorRooms();
  size_t kept = 0;
  for (const std::wstring& room : rooms) kept += room.capacity();
  for (auto& [rule, room] : *waiting) {
    // Rooms under 256 characters cost little to allocate anew and are dropped. A room that would
    // break the limit is passed over and the loop goes on, since a smaller one after it may still
    // fit. With 4,000,000 characters kept, a room of 200,000 goes past 4,194,304 and is skipped,
    // while one of 100,000 is taken.
    if (room.capacity() < 256 || kept + room.capacity() > kKeptSelectorRoom) continue;
    kept += room.capacity();
    room.clear();
    rooms.push_back(std::move(room));
  }
  // New rooms were pushed at the end, so the largest-first order must be restored before the lock
  // is released.
  std::sort(rooms.begin(), rooms.end(),
            [](const std::wstring& a, const std::wstring& b) { return a.capacity() > b.capacity(); });
}
}  // namespace

// Digits are made in a local buffer of the size gvHtmlDecimalText needs, and its returned length
// is used, so the text need not end with a zero.
std::wstring gvXHTMLDecimalOf(long long value) {
  wchar_t digits[kDecimalTextSize];
  const int length = gvHtmlDecimalText(digits, value);
  return std::wstring(digits, static_cast<size_t>(length));
}

// A null text makes no string object, and the destructor then has nothing to release. The object
// lives as long as this wrapper, so a pointer from get() must not outlive it.
GVXmlText::GVXmlText(const wchar_t* text) {
  if (text) KcStringCreate(text, &object_);
}

GVXmlText::~GVXmlText() {
  if (object_) object_->Release();
}

// Takes over the caller's reference: the object is released here on success and on a failed read
// alike. A caller that wants to go on using the object must AddRef it first, as BeginStyleSheet
// does with strings held by a GVXmlRef. A null object gives an empty text.
std::wstring gvXmlTakeText(IKcString* object) {
  std::wstring text;
  if (!object) return text;
  const wchar_t* chars = nullptr;
  int length = 0;
  // The length counts the terminating zero.
  if (object->GetText(&chars) >= 0 && chars && object->GetLength(&length) >= 0 && length > 0)
    text.assign(chars, static_cast<size_t>(chars[length - 1] == 0 ? length - 1 : length));
  object->Release();
  return text;
}

// Styles are shared only when both a style document and a class table are given. With just one of
// them the writer works as a page of its own: it makes its own table, and BeginStyleSheet later
// makes its own document. sharedStyles_ is fixed here, and much of the rule handling branches on
// it.
GVXHTML10::GVXHTML10(GVInstance* instance, IKcXmlService* xmlService, const wchar_t* objectName, int stylesSuppressed,
                     const wchar_t* clientName, int isExplorer, int isNetscape, int gridLike,
                     IKcXmlDocument* cssDocument, GVXHTMLClassTable* classTable)
    : instance_(instance),
      service_(xmlService),
      objectName_(objectName ? objectName : L""),
      stylesSuppressed_(stylesSuppressed),
      clientName_(clientName ? clientName : L""),
      isExplorer_(isExplorer),
      isNetscape_(isNetscape),
      gridLike_(gridLike),
      sharedStyles_(cssDocument != nullptr && classTable != nullptr),
      classes_(classTable),
      ownsClasses_(false) {
  if (sharedStyles_) {
    // Reset takes over a reference instead of adding one, so the writer's own reference is added
    // first. The caller keeps the one it came with.
    cssDocument->AddRef();
    css_.Reset(cssDocument);
  } else {
    classes_ = new GVXHTMLClassTable;
    ownsClasses_ = true;
    // Only a page with its own styles lets position rules wait as text. A sharing page writes them
    // into the parent's document at once and would have no use for the room.
    RuleRoom().Take(&pendingRules_);
  }
  // Attributes evaluated for another output are evaluated again for the page.
  if (instance_ && instance_->report) gvInvalidateObjectAttrs(instance_->report);
}

// The markup writers go first, while the nodes they were begun on are still held, and then the
// node references before the documents. The class table is deleted only if the constructor made
// it; a shared one belongs to the parent.
GVXHTML10::~GVXHTML10() {
  KcXmlMarkupFree(markup_);
  KcXmlMarkupFree(markupSpare_);
  cssCurrent_.Reset();
  gridRule_.Reset();
  current_.Reset();
  deferred_.Reset();
  css_.Reset();
  page_.Reset();
  if (ownsClasses_) delete classes_;
  // The counterpart of the constructor's Take. What still waits in these texts is dropped with the
  // page: whoever needed it as nodes has asked CssDocument before now.
  if (!sharedStyles_) {
    RuleRoom().Keep(&pendingRules_);
    KeepSelectorRooms(&waitingSelectors_);
  }
  if (instance_ && instance_->report) gvInvalidateObjectAttrs(instance_->report);
}

int32_t GVXHTML10::ReportError(int32_t message, int32_t status) { return ReportError(message, status, std::wstring()); }

// Central failure path of the writer. It records the message number and a text, shows a box at
// most once, and its return value is a failure whatever status came in, so callers can write
// "return ReportError(...)" even after a call that ended with S_FALSE or handed back a null
// object.
int32_t GVXHTML10::ReportError(int32_t message, int32_t status, const std::wstring& argument) {
  lastMessage_ = message;
  // The service's own account of the failure, when it kept one, tells more than the
  // message.
  lastErrorText_.clear();
  // The page can be missing here, for instance when CreatePageDocument could not make it. Then the
  // text comes from the message template alone.
  if (page_) {
    IKcString* failure = nullptr;
    if (page_->GetFailureText(&failure) == S_OK) lastErrorText_ = gvXmlTakeText(failure);
    else if (failure) failure->Release();
    // The service answers with this fixed text when it has no failure to tell of. It is thrown
    // away, so that the message template is used instead.
    if (lastErrorText_ == GV_XHTML_NO_EXCEPTION) lastErrorText_.clear();
  }
  // Building the texts allocates, and this path also runs after memory has run out. A failed
  // allocation is swallowed here, so the function still returns the status it was called for.
  try {
    if (lastErrorText_.empty()) {
      lastErrorText_ = gvMessageTemplate(static_cast<uint16_t>(message));
      if (const size_t at = lastErrorText_.find(L"%s"); at != std::wstring::npos)
        lastErrorText_.replace(at, 2, argument);
    }
    // A failing page fails at many elements: its first failure is the one shown.
    if (!errorShown_ && !KcIsQuiet() && gvDialogsAllowed(instance_)) {
      // Set before the box is opened, and not cleared by any method here, so one writer opens one
      // box even when many elements fail after this one.
      errorShown_ = true;
      const std::wstring caption = gvMessageTemplate(GV_XHTML_MSG_CAPTION);
      gvMessageBox(instance_, lastErrorText_.c_str(), caption.c_str(), MB_OK | MB_ICONERROR | MB_TASKMODAL, IDOK);
    }
  } catch (const std::bad_alloc&) {
    // Out of memory: the failure stays recorded by its number.
  }
  return status < 0 ? status : E_FAIL;
}

// --- documents ------------------------------------------------------------------------

int32_t GVXHTML10::CreatePageDocument(const wchar_t* formName, int asDiv) {
  // Puts the cursor, the deferred fragment and the grid-line counters back to their start, then
  // makes the document with a div or form root. current_ is set only on the last lines: after a
  // failure before that it stays null, and Create, Append and End then report an error instead of
  // writing into a half-made page.
  current_.Reset();
  deferred_.Reset();
  rulesBegun_ = 0;
  rulesHeightGiven_ = false;
  page_.Reset();
  if (!service_ || service_->CreateDocument(page_.out()) < 0 || !page_)
    return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
  // A form root needs a name and a caller that did not ask for a div. An empty name gives a div
  // even when a form was wanted.
  const bool form = Given(formName) && !asDiv;
  GVXmlText root(form ? L"form" : L"div");
  HRESULT status = page_->CreateNewDocument(nullptr, root.get(), nullptr, nullptr, nullptr);
  if (status < 0) return ReportError(GV_XHTML_MSG_SERVICE, status);
  GVXmlRef<IKcXmlNode> element;
  if (page_->GetDocumentElement(element.out()) != S_OK) return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
  if (form) {
    GVXmlRef<IKcXmlElement> root_element;
    element->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(root_element.out()));
    if (!root_element) return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
    // The root is a real node, so Set reaches it directly although current_ is not set yet. The
    // submit handler returns false, which keeps the browser from posting the form by itself.
    if (Set(root_element.get(), L"name", formName) < 0 || Set(root_element.get(), L"action", L"") < 0 ||
        Set(root_element.get(), L"onsubmit", L"{return false;}") < 0)
      return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  }
  // A tree grid's grid lines stand after its rows: they wait in a fragment of their own.
  if (instance_ && instance_->presentationStyle == GV_PRESENTATION_GRID_TREE &&
      (page_->CreateDocumentFragment(deferred_.out()) < 0 || !deferred_))
    return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
  current_ = element;
  return S_OK;
}

GVXmlRef<IKcXmlElement> GVXHTML10::RootElement() const {
  GVXmlRef<IKcXmlElement> element;
  if (!page_) return element;
  GVXmlRef<IKcXmlNode> node;
  if (page_->GetDocumentElement(node.out()) == S_OK && node)
    node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
  return element;
}

// Points cssCurrent_ at the root of the style document. A page of its own gets a new document; a
// sharing page uses the parent's. For a grid-like object the grid-line rule must exist afterwards,
// because BeginVerticalRule adds its selectors to it.
int32_t GVXHTML10::BeginStyleSheet() {
  gridRule_.Reset();
  // With styles suppressed a page of its own is left without a style document. StyleAttributes
  // tests css_ as well as the flag before it writes rules.
  if (stylesSuppressed_) return S_OK;
  if (!sharedStyles_) {
    css_.Reset();
    if (!service_ || service_->CreateDocument(css_.out()) < 0 || !css_)
      return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
    GVXmlText root(L"Stylesheet");
    if (css_->CreateNewDocument(nullptr, root.get(), nullptr, nullptr, nullptr) < 0)
      return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
  }
  if (!css_ || css_->GetDocumentElement(cssCurrent_.out()) != S_OK) return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
  if (!gridLike_) return S_OK;
  if (sharedStyles_) {
    // The parent's grid-line rule is its first rule.
    GVXmlRef<IKcXmlNode> first;
    // The parent's rule is known by its shape: AddGridLineRule puts it first and writes "width:
    // 1px" as its last declaration, so the last child of the rule's last child must be a width
    // with that text. Once VerticalRuleStyle has added a height behind the width, the test no
    // longer matches and a new rule is made below.
    if (cssCurrent_->GetFirstChild(first.out()) == S_OK && first) {
      GVXmlRef<IKcXmlNode> last;
      if (first->GetLastChild(last.out()) == S_OK && last) {
        GVXmlRef<IKcXmlNode> width;
        if (last->GetLastChild(width.out()) == S_OK && width) {
          GVXmlRef<IKcString> name;
          std::wstring text;
          if (width->GetNodeName(name.out()) == S_OK) {
            IKcString* held = name.get();
            // gvXmlTakeText releases what it is given, and the GVXmlRef releases the same string
            // again at the end of the block. The extra reference keeps the two in balance.
            held->AddRef();
            text = gvXmlTakeText(held);
          }
          GVXmlRef<IKcString> value;
          std::wstring content;
          if (width->GetTextContent(value.out()) == S_OK) {
            IKcString* held = value.get();
            held->AddRef();
            content = gvXmlTakeText(held);
          }
          if (text == L"width" && content == L"1px") {
            gridRule_ = first;
            return S_OK;
          }
        }
      }
    }
  }
  return AddGridLineRule();
}

// Writes the finished page behind whatever the buffer holds. E_INVALIDARG from the direct copy is
// the one status that leads to the second way, which asks the document for a string and appends
// that; any other failure is reported at once.
int32_t GVXHTML10::Finish(GVTextBuffer* out) {
  if (!out || !page_) return E_FAIL;
  // The page goes from the serializer to the buffer in one copy, with room in front of an
  // empty buffer's text for the pool block the page is handed over as.
  HRESULT status = KcXmlWriteToTextBuffer(page_.get(), 1, kHandOverRoom, out);
  if (status != E_INVALIDARG) return status < 0 ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
  GVXmlRef<IKcString> text;
  status = page_->WriteToString(1, nullptr, text.out());
  if (status < 0) return ReportError(GV_XHTML_MSG_ELEMENT, status);
  const wchar_t* chars = nullptr;
  int length = 0;
  // A string that is missing or cannot be read is treated as an empty page text. The reported
  // length counts the closing zero, which is taken off below so that it does not end up inside the
  // buffer.
  if (!text || text->GetText(&chars) < 0 || !chars || text->GetLength(&length) < 0 || length < 0) {
    chars = L"";
    length = 0;
  } else if (length > 0 && chars[length - 1] == 0) {
    --length;
  }
  return KcTextBufAppend(out, chars, length) < 0 ? E_OUTOFMEMORY : S_OK;
}

// Hands out raw_, the text gathered by StyleSheetLink, StyleElement, MoveToRawText and
// WriteRawLine, and not the node page.
int32_t GVXHTML10::FinishRaw(GVTextBuffer* out) {
  if (!out) return E_FAIL;
  // Room in front can only be made while the buffer is empty; text already there would have to
  // move. The later Reserve asks for the whole length at once, so the append does not grow the
  // buffer step by step.
  if (out->length == 0 && KcTextBufReserveFront(out, kHandOverRoom) < 0) return E_OUTOFMEMORY;
  if (raw_.size() > static_cast<size_t>(INT32_MAX / 2) ||
      KcTextBufReserve(out, out->length + static_cast<int32_t>(raw_.size())) < 0)
    return E_OUTOFMEMORY;
  return KcTextBufAppend(out, raw_.c_str(), static_cast<int>(raw_.size())) < 0 ? E_OUTOFMEMORY : S_OK;
}

// --- element plumbing -------------------------------------------------------------------

IKcString* GVXHTML10::NameText(const wchar_t* name) {
  // Gives the string object for an element or attribute name, made once per name. The pointer is
  // borrowed from names_, which holds the reference: callers must not release it.
  if (!name) return nullptr;
  // Names are mostly literals, which keep their address, so the address picks a slot of a small
  // cache in front of the map. Two names that share a slot push each other out, which costs a map
  // search and nothing else.
  RecentName& recent = recentNames_[(reinterpret_cast<uintptr_t>(name) / sizeof(wchar_t)) % std::size(recentNames_)];
  // The same address can hold another name later, for example in a reused string such as
  // parsedName_. The characters are therefore compared too, against the map's copy and not against
  // the caller's text.
  if (recent.asked == name && wcscmp(recent.name, name) == 0) return recent.text;
  const std::wstring_view key(name);
  auto found = names_.find(key);
  if (found == names_.end()) {
    GVXmlRef<IKcString> text;
    if (KcStringCreate(name, text.out()) < 0 || !text) return nullptr;
    found = names_.emplace(std::wstring(key), text).first;
  }
  recent = {name, found->first.c_str(), found->second.get()};
  return found->second.get();
}

// Starts an element without attaching it: the page is unchanged until Append. Attributes are set
// in between, so an element that fails halfway leaves no trace as a node. In a markup region the
// start tag is already in the text, which is why Appended has to cancel it.
int32_t GVXHTML10::Create(const wchar_t* name, GVXmlRef<IKcXmlElement>* element) {
  if (!page_ || !current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  if (markup_) {
    // Inside a region written as markup the element is its text: *element stays null and
    // Set, Append and End write it.
    element->Reset();
    const HRESULT started = KcXmlMarkupStart(markup_, name);
    // E_FAIL means a text the markup cannot hold. It is let through here as in Set, Append and
    // End: the region goes on and the failure comes out when the page is written. Other failures
    // stop at once.
    if (started < 0 && started != E_FAIL) return ReportError(GV_XHTML_MSG_ELEMENT, started);
    // Counts the element as open from its start tag on. Append takes it off again for an element
    // without content, Appended for one that failed, and End for one that was begun.
    ++markupOpen_;
    markupPending_ = true;
    markupName_ = name;
    return S_OK;
  }
  GVXmlRef<IKcXmlNode> node;
  HRESULT status = page_->CreateElement(NameText(name), node.out());
  if (status < 0 || !node) return ReportError(GV_XHTML_MSG_ELEMENT, Failed(status));
  status = node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element->out()));
  return status < 0 ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
}

// Has three targets. With a null element the value goes into the markup's open start tag or into
// the gathered attributes of a text element, whichever state is set; otherwise the element is a
// node. A null element without either state is not allowed here, so ParseAttributeText,
// LayoutAttributes and StyleAttributes test for it first.
int32_t GVXHTML10::Set(IKcXmlElement* element, const wchar_t* name, const wchar_t* value) {
  if (!element && markupPending_) {
    // A value that cannot be written fails the page's write as the element's would.
    const HRESULT status = KcXmlMarkupAttribute(markup_, name, value);
    return status < 0 && status != E_FAIL ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
  }
  if (!element && textElement_) {
    // As the element would: a name set again keeps its place and takes the new value.
    if (!KcXmlIsName(name)) return ReportError(GV_XHTML_MSG_ELEMENT, E_INVALIDARG);
    const std::wstring_view key(name);
    for (size_t i = 0; i < textAttributeCount_; ++i)
      if (textAttributes_[i].first == key) {
        textAttributes_[i].second.assign(value ? value : L"");
        return S_OK;
      }
    // textAttributeCount_ and not the vector's size says how many entries are in use. Entries
    // behind it are left from earlier elements, and their strings are written over to reuse their
    // memory.
    if (textAttributeCount_ == textAttributes_.size()) textAttributes_.emplace_back();
    auto& [attributeName, attributeValue] = textAttributes_[textAttributeCount_++];
    attributeName.assign(key);
    attributeValue.assign(value ? value : L"");
    return S_OK;
  }
  BorrowedText text(value);
  const HRESULT status = element->SetAttribute(NameText(name), text.get());
  return status < 0 ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
}

// The element methods end with this call, whatever their status. On success it appends the
// element, and with begin set the cursor moves into it. On failure a node simply goes away with
// its reference, but a pending markup tag must be taken back, or the next element would be written
// inside a broken one.
int32_t GVXHTML10::Appended(IKcXmlElement* element, int32_t status, bool begin) {
  if (status >= 0) return Append(element, begin);
  if (!element && markupPending_) {
    // The element that failed is left out, as an element node would not be appended.
    KcXmlMarkupCancel(markup_);
    --markupOpen_;
    markupPending_ = false;
  }
  return status;
}

// Adds a finished node at the cursor. Inside an open markup region there is no node to hang it on,
// so the service writes the node's markup into the region's text instead.
int32_t GVXHTML10::AppendNode(IKcXmlNode* node) {
  if (markup_ && markupOpen_ > 0) {
    const HRESULT status = KcXmlMarkupNode(markup_, node);
    return status < 0 && status != E_FAIL ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
  }
  const HRESULT status = current_->AppendChild(node, nullptr);
  return status < 0 ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
}

// Attaches the element made by Create. With begin set it becomes the cursor and must be closed by
// End; otherwise it is complete. last_ is the node added last, and is null when the element was
// written as text.
int32_t GVXHTML10::Append(IKcXmlElement* element, bool begin) {
  if (!current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  if (!element && markupPending_) {
    markupPending_ = false;
    last_.Reset();
    if (begin) return S_OK;
    --markupOpen_;
    // The second argument is 0 here and 1 in End: an element without content, such as br or input,
    // may use the short form, while one that was begun gets an end tag even when nothing was put
    // into it.
    const HRESULT status = KcXmlMarkupEnd(markup_, 0);
    return status < 0 && status != E_FAIL ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
  }
  const HRESULT status = current_->AppendChild(reinterpret_cast<IKcXmlNode*>(element), nullptr);
  if (status < 0) return ReportError(GV_XHTML_MSG_ELEMENT, status);
  // Reset takes over a reference, and the caller keeps its own. So one reference is added for
  // last_ and, when the element is begun, a second one for current_.
  element->AddRef();
  last_.Reset(reinterpret_cast<IKcXmlNode*>(element));
  if (begin) {
    element->AddRef();
    current_.Reset(reinterpret_cast<IKcXmlNode*>(element));
  }
  return S_OK;
}

// Opens the third way of making an element: until AppendTextElement runs, Set calls with a null
// element gather names and values in textAttributes_. Only one such element can be under way at a
// time.
int32_t GVXHTML10::BeginTextElement() {
  if (!page_ || !current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  textElement_ = true;
  textAttributeCount_ = 0;
  return S_OK;
}

// Writes the gathered attributes as one empty element at the cursor. textElement_ is cleared
// first, so that neither a failure here nor the way over nodes below leaves later Set calls
// gathering for an element that is gone.
int32_t GVXHTML10::AppendTextElement(const wchar_t* name) {
  textElement_ = false;
  if (!current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  std::vector<const wchar_t*>& texts = textPointers_;
  texts.clear();
  // The pointers are collected only now. While attributes were still coming in, the vector could
  // grow and move its strings, and pointers taken earlier would have gone stale.
  for (size_t i = 0; i < textAttributeCount_; ++i) {
    texts.push_back(textAttributes_[i].first.c_str());
    texts.push_back(textAttributes_[i].second.c_str());
  }
  HRESULT status = KcXmlAppendEmptyElement(current_.get(), name, texts.data(), static_cast<int>(textAttributeCount_));
  if (status >= 0) {
    last_.Reset();
    return S_OK;
  }
  if (status != E_FAIL) return ReportError(GV_XHTML_MSG_ELEMENT, status);
  // A value the markup cannot hold: the element stands as nodes, and the page's write
  // reports it.
  GVXmlRef<IKcXmlElement> element;
  int32_t made = Create(name, &element);
  for (size_t i = 0; made >= 0 && i < textAttributeCount_; ++i)
    made = Set(element.get(), textAttributes_[i].first.c_str(), textAttributes_[i].second.c_str());
  return made < 0 ? made : Append(element.get(), false);
}

// Closes the element at the cursor and moves to its parent. It must be called once for each
// element that was appended with begin set; inside a markup region it writes an end tag and
// current_ stays on the node the region belongs to.
int32_t GVXHTML10::End() {
  if (!current_) return ReportError(GV_XHTML_MSG_ASCEND, E_FAIL);
  if (markup_ && markupOpen_ > 0) {
    // An element that stays empty is still written with an end tag (see below).
    --markupOpen_;
    const HRESULT status = KcXmlMarkupEnd(markup_, 1);
    return status < 0 && status != E_FAIL ? ReportError(GV_XHTML_MSG_ASCEND, status) : S_OK;
  }
  // An element that stays empty is still written with an end tag: browsers take
  // "<div/>" or "<script/>" as a start tag only.
  int children = 0;
  current_->HasChildNodes(&children);
  // An empty text node is enough to make the serializer write a separate end tag, while the
  // browser shows nothing for it.
  if (!children && page_) {
    BorrowedText empty(L"");
    GVXmlRef<IKcXmlNode> text;
    if (page_->CreateTextNode(empty.get(), text.out()) >= 0 && text) current_->AppendChild(text.get(), nullptr);
  }
  GVXmlRef<IKcXmlNode> parent;
  if (current_->GetParentNode(parent.out()) != S_OK || !parent) return ReportError(GV_XHTML_MSG_ASCEND, E_FAIL);
  int type = 0;
  parent->GetNodeType(&type);
  // The parent of the root is the document itself. The cursor must not go there, so one End too
  // many is reported and leaves current_ on the root.
  if (type == KC_XML_DOCUMENT) return ReportError(GV_XHTML_MSG_ASCEND, E_FAIL);
  current_ = parent;
  return S_OK;
}

// Closes what BeginBandDiv opened and settles how the region is stored. The band's node is kept
// beforehand because End moves the cursor away from it.
int32_t GVXHTML10::EndBandDiv() {
  GVXmlRef<IKcXmlNode> band = current_;
  if (bandsInPlace_ > 0) --bandsInPlace_;
  const int32_t status = End();
  if (markup_) {
    // Nested regions, or elements still open, belong to the outer region's text, so nothing goes
    // into the page yet.
    if (markupOpen_ > 0 || bandsInPlace_ > 0) return status;
    // The outermost region is complete: its markup goes into the page as one node.
    const HRESULT appended = KcXmlMarkupAppend(markup_);
    // After the swap markup_ is null again, which sends the following elements to nodes. The
    // writer waits in markupSpare_, where the next outermost BeginBandDiv restarts it.
    std::swap(markup_, markupSpare_);
    return appended < 0 ? ReportError(GV_XHTML_MSG_ELEMENT, appended) : status;
  }
  if (status < 0 || !rowsInPlace_ || !band) return status;
  // A region the service cannot write stays as it is: the page's own write reports it.
  GVXmlRef<IKcXmlElement> element;
  if (band->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out())) >= 0 && element)
    KcXmlWriteInPlace(element.get(), 1);
  return status;
}

// Puts a node in front of the cursor's first child. When the cursor has no children nothing is
// inserted and S_FALSE comes back, which callers testing for a negative status take as success.
int32_t GVXHTML10::InsertFirst(IKcXmlNode* node) {
  if (!current_) return E_FAIL;
  GVXmlRef<IKcXmlNode> first;
  if (current_->GetFirstChild(first.out()) != S_OK || !first) return S_FALSE;
  const HRESULT status = current_->InsertBefore(node, first.get(), nullptr);
  return status < 0 ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
}

namespace {

bool attributeSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\n'; }

// One name=value item of an attribute text.
struct AttributeItem {
  const wchar_t* name = nullptr;
  const wchar_t* nameEnd = nullptr;
  const wchar_t* value = nullptr;  // null: the item has no value
  const wchar_t* valueEnd = nullptr;
  wchar_t quote = 0;    // the value's quote; 0 for a value up to white space
  bool closed = false;  // the quoted value ends with its quote
};

// The next item of the text from `p` on, `p` left after it; false at the text's end. An
// item without a name is skipped with the character after it.
bool nextAttributeItem(const wchar_t*& p, AttributeItem* item) {
  // Reads a text such as: a = "x y" b. The first item is a with the value x y, the second is b
  // without a value. White space around the equals sign is allowed. The text must end with a zero,
  // and a quote that is not closed takes everything up to that zero.
  for (;;) {
    while (attributeSpace(*p)) ++p;
    if (!*p) return false;
    *item = AttributeItem();
    item->name = p;
    while (*p && *p != L'=' && !attributeSpace(*p)) ++p;
    item->nameEnd = p;
    // Looks past white space for the equals sign without giving up the name's end. When there is
    // none, the scan goes on from the next name.
    const wchar_t* after = p;
    while (attributeSpace(*after)) ++after;
    if (*after != L'=') {
      p = after;
    } else {
      p = after + 1;
      while (attributeSpace(*p)) ++p;
      item->value = p;
      if (*p == L'"' || *p == L'\'') {
        item->quote = *p++;
        item->value = p;
        while (*p && *p != item->quote) ++p;
        item->valueEnd = p;
        item->closed = *p != 0;
        if (*p) ++p;
      } else {
        while (*p && !attributeSpace(*p)) ++p;
        item->valueEnd = p;
      }
    }
    // With ="x";id=1 the first item has no name: its value x is read, the semicolon after it is
    // skipped, and id comes next. Skipping one character guarantees that the loop moves on.
    if (item->name != item->nameEnd) return true;
    if (*p) ++p;
  }
}

void lowerAttributeName(std::wstring* name) {
  // The letters A to Z are shifted by 32, so A (65) becomes a (97), and other characters below
  // 0x80 stay as they are. Only names beyond that range need the slower library call.
  for (wchar_t& c : *name) c = c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c < 0x80 ? c : towlower(c);
}

}  // namespace

bool GVXHTMLAttributeLayout::Parse(std::wstring_view text, const std::pair<size_t, size_t>* holes, size_t count) {
  // Splits an attribute text once, so that it can be used many times with different texts in its
  // holes. Holes are given as position and length in ascending order. The text is copied and the
  // pieces are offsets into that copy. On false, valid_ stays false and the lists may be half
  // filled.
  valid_ = false;
  attributes_.clear();
  pieces_.clear();
  holeQuotes_.assign(count, L'"');
  text_.assign(text);
  const wchar_t* const start = text_.c_str();
  const wchar_t* p = start;
  size_t hole = 0;
  bool ended = true;            // the text so far ends after a whole attribute
  const wchar_t* last = start;  // the end of the last attribute
  AttributeItem item;
  while (nextAttributeItem(p, &item)) {
    Attribute attribute;
    attribute.name.assign(item.name, item.nameEnd);
    lowerAttributeName(&attribute.name);
    attribute.first = pieces_.size();
    ended = item.closed;
    last = p;
    if (!item.value) {
      attribute.nameIsValue = true;
      attributes_.push_back(std::move(attribute));
      continue;
    }
    const size_t from = static_cast<size_t>(item.value - start), to = static_cast<size_t>(item.valueEnd - start);
    size_t done = from;
    // Takes the holes that lie wholly inside this value. For onclick="go(@@)" with a hole at 12 of
    // length 2 the value runs from 9 to 15: the pieces are three characters from 9, the hole, and
    // one character from 14. A hole the loop leaves behind makes the checks further down refuse
    // the text.
    for (; hole < count && holes[hole].first >= from && holes[hole].first + holes[hole].second <= to; ++hole) {
      // A hole's text stands in a quoted value: its quote is all it must not hold.
      if (!item.quote) return false;
      if (holes[hole].first > done) pieces_.push_back({done, holes[hole].first - done, SIZE_MAX});
      pieces_.push_back({0, 0, hole});
      holeQuotes_[hole] = item.quote;
      done = holes[hole].first + holes[hole].second;
    }
    if (to > done) pieces_.push_back({done, to - done, SIZE_MAX});
    attribute.count = pieces_.size() - attribute.first;
    attributes_.push_back(std::move(attribute));
    // A hole met before a value ends stands across its end, or outside every value.
    if (hole < count && holes[hole].first < to) return false;
  }
  // An item without a name after the last attribute (it takes the character after it) and
  // characters the scan stopped at (a zero) stand outside every value as well.
  while (attributeSpace(*last)) ++last;
  // Four conditions: the last attribute ended with its closing quote, every hole found a value,
  // the scan reached the text's end and not a zero inside it, and nothing but white space follows
  // the last attribute. A text ending in a bare name or an unquoted value is refused, while an
  // empty text without holes passes.
  valid_ = ended && hole == count && static_cast<size_t>(p - start) == text_.size() && !*last;
  // The service makes the markup of the attributes once: each use writes only the holes'
  // texts. A layout it refuses sets its attributes one by one.
  leading_.clear();
  markup_ = valid_ ? MakeMarkup(nullptr, 0) : nullptr;
  return valid_;
}

GVXHTMLAttributeLayout::Markup GVXHTMLAttributeLayout::MakeMarkup(const wchar_t* const* leading, size_t count) const {
  // Builds one prepared markup from the leading names and the layout's attributes. Value slots are
  // numbered in one row: the leading names take 0 to count - 1, and the layout's holes follow.
  // With five leading names, the layout's hole 0 is slot 5. Callers must hand over their spans in
  // this order.
  std::vector<KcXmlValuePiece> pieces;
  pieces.reserve(count + pieces_.size() + attributes_.size());
  std::vector<KcXmlAttributeForm> forms;
  forms.reserve(count + attributes_.size());
  for (size_t i = 0; i < count; ++i) {
    pieces.push_back({{nullptr, 0}, static_cast<int32_t>(i)});
    forms.push_back({{leading[i], static_cast<int32_t>(wcslen(leading[i]))}, nullptr, 1});
  }
  for (const Attribute& attribute : attributes_) {
    const size_t first = pieces.size();
    if (attribute.nameIsValue)
      pieces.push_back({{attribute.name.data(), static_cast<int32_t>(attribute.name.size())}, -1});
    for (size_t i = 0; !attribute.nameIsValue && i < attribute.count; ++i) {
      const Piece& piece = pieces_[attribute.first + i];
      if (piece.hole == SIZE_MAX) pieces.push_back({{text_.data() + piece.at, static_cast<int32_t>(piece.length)}, -1});
      else pieces.push_back({{nullptr, 0}, static_cast<int32_t>(count + piece.hole)});
    }
    forms.push_back({{attribute.name.data(), static_cast<int32_t>(attribute.name.size())},
                     nullptr,
                     static_cast<int32_t>(pieces.size() - first)});
  }
  // The forms point into the pieces vector, so the pointers are set after its last push_back; a
  // growing vector would leave earlier ones stale. Walking the forms in order and adding up their
  // piece counts finds where each one starts.
  for (size_t i = 0, at = 0; i < forms.size(); at += static_cast<size_t>(forms[i++].pieceCount))
    forms[i].pieces = pieces.data() + at;
  KcXmlAttributeMarkup* made = nullptr;
  if (KcXmlAttributeMarkupCreate(forms.data(), static_cast<int32_t>(forms.size()),
                                 static_cast<int32_t>(count + HoleCount()), &made) < 0)
    return nullptr;
  return Markup(made);
}

const KcXmlAttributeMarkup* GVXHTMLAttributeLayout::Leading(uint32_t mask, const wchar_t* const* names,
                                                            size_t count) const {
  // The prepared markups are kept by their mask alone. Calls on one layout must therefore pass the
  // same list of names each time, since a second list with the same mask would get the first one's
  // markup.
  for (const auto& [kept, markup] : leading_)
    if (kept == mask) return markup.get();
  const wchar_t* chosen[32];
  size_t chosenCount = 0;
  // Bit i stands for names[i], so the mask 5 picks the names 0 and 2, in ascending order. The mask
  // has 32 bits, which is the size of the array.
  for (size_t i = 0; i < count && i < std::size(chosen); ++i)
    if (mask & (1u << i)) chosen[chosenCount++] = names[i];
  // A null result is kept as well, so a combination the service refuses is not built again for
  // each element.
  leading_.emplace_back(mask, MakeMarkup(chosen, chosenCount));
  return leading_.back().second.get();
}

// Sets the attributes written in a text, such as the events of a control, on whatever element is
// under way. Without a target or a text there is nothing to do, and that counts as success. The
// names are made lower case, as XHTML wants them.
int32_t GVXHTML10::ParseAttributeText(IKcXmlElement* element, const wchar_t* text) {
  if ((!element && !textElement_ && !markupPending_) || !text) return S_OK;
  const wchar_t* p = text;
  // The writer's own two strings: every input parses its events, and fresh strings for
  // each name and value cost two heap blocks an attribute. Into markup a value goes from
  // where it stands in the text.
  const bool asMarkup = !element && markupPending_;
  std::wstring& name = parsedName_;
  std::wstring& value = parsedValue_;
  AttributeItem item;
  while (nextAttributeItem(p, &item)) {
    name.assign(item.name, item.nameEnd);
    lowerAttributeName(&name);
    // An attribute without a value has its name as its value.
    const wchar_t* valueStart = item.value ? item.value : name.data();
    const wchar_t* valueEnd = item.value ? item.valueEnd : name.data() + name.size();
    if (asMarkup) {
      const HRESULT status = KcXmlMarkupAttributeN(markup_, name.data(), static_cast<int32_t>(name.size()), valueStart,
                                                   static_cast<int32_t>(valueEnd - valueStart));
      if (status < 0 && status != E_FAIL) return ReportError(GV_XHTML_MSG_ELEMENT, status);
      continue;
    }
    value.assign(valueStart, valueEnd);
    const int32_t status = Set(element, name.c_str(), value.c_str());
    if (status < 0) return status;
  }
  return S_OK;
}

// Sets the attributes of a parsed layout, with the holes' texts put in. The array must hold one
// text for each hole of the layout. With prepared markup this is a single call; otherwise each
// value is put together and set by itself.
int32_t GVXHTML10::LayoutAttributes(IKcXmlElement* element, const GVXHTMLAttributeLayout& layout,
                                    const std::wstring_view* holes) {
  if (!element && !textElement_ && !markupPending_) return S_OK;
  const bool asMarkup = !element && markupPending_;
  if (asMarkup && layout.markup_) {
    // One call writes every attribute: only the holes' texts are escaped.
    std::vector<KcXmlSpan>& spans = holeSpans_;
    // InputMarkup uses the same vector for more spans than this. Here the size must be the number
    // of holes exactly, because the loop below reads one hole's text for each span.
    spans.resize(layout.HoleCount());
    for (size_t i = 0; i < spans.size(); ++i) spans[i] = {holes[i].data(), static_cast<int32_t>(holes[i].size())};
    const HRESULT status = KcXmlMarkupAttributes(markup_, layout.markup_.get(), spans.data());
    return status < 0 && status != E_FAIL ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
  }
  std::wstring& value = parsedValue_;
  for (const GVXHTMLAttributeLayout::Attribute& attribute : layout.attributes_) {
    // An attribute without a value has its name as its value.
    std::wstring_view whole;
    const GVXHTMLAttributeLayout::Piece* piece = layout.pieces_.data() + attribute.first;
    if (attribute.nameIsValue) {
      whole = attribute.name;
    } else if (attribute.count == 1 && piece->hole == SIZE_MAX) {
      whole = std::wstring_view(layout.text_).substr(piece->at, piece->length);
    } else {
      // The value is written over the string's room, which only grows: the pieces are
      // short, and most are copied unit by unit.
      size_t length = 0;
      for (size_t i = 0; i < attribute.count; ++i)
        length += piece[i].hole == SIZE_MAX ? piece[i].length : holes[piece[i].hole].size();
      // parsedValue_ may now be longer than the value, with old characters behind it. The value is
      // therefore the view of the counted length and not the string itself.
      if (value.size() < length) value.resize(length);
      wchar_t* out = value.data();
      for (size_t i = 0; i < attribute.count; ++i, ++piece) {
        const wchar_t* from = piece->hole == SIZE_MAX ? layout.text_.data() + piece->at : holes[piece->hole].data();
        const size_t size = piece->hole == SIZE_MAX ? piece->length : holes[piece->hole].size();
        if (size > 16) memcpy(out, from, size * sizeof(wchar_t));
        else
          for (size_t k = 0; k < size; ++k) out[k] = from[k];
        out += size;
      }
      whole = std::wstring_view(value.data(), length);
    }
    if (asMarkup) {
      const HRESULT status =
          KcXmlMarkupAttributeN(markup_, attribute.name.data(), static_cast<int32_t>(attribute.name.size()),
                                whole.data(), static_cast<int32_t>(whole.size()));
      if (status < 0 && status != E_FAIL) return ReportError(GV_XHTML_MSG_ELEMENT, status);
      continue;
    }
    // Set needs a text that ends with a zero. When the view already covers the whole string there
    // is one, and the copy is left out; a shorter view, or one into the layout's text, is assigned
    // first.
    if (whole.data() != value.data() || whole.size() != value.size()) value.assign(whole);
    const int32_t status = Set(element, attribute.name.c_str(), value.c_str());
    if (status < 0) return status;
  }
  return S_OK;
}

// --- elements ---------------------------------------------------------------------------

int32_t GVXHTML10::BeginDiv(const wchar_t* name, const wchar_t* attributes1, GVTextStyle* style,
                            const wchar_t* attributes2, const wchar_t* id) {
  // The pattern of the element methods: each step runs only while the status is good, and Appended
  // gets the result in any case. Do not return early between Create and Appended: in a markup
  // region that would leave the start tag pending.
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"div", &element);
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, name, 0);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes1);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes2);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginBandDiv(uint32_t row, const wchar_t* attributes, GVTextStyle* style, const wchar_t* bandName,
                                const wchar_t* id, uint32_t group) {
  // Every row's region names itself: the name and the marker are made in the writer's own
  // strings.
  const std::wstring_view band = Given(bandName) ? bandName : L"band";
  wchar_t digits[kDecimalTextSize];
  std::wstring& name = bandDivName_;
  // A user template names regions with its own prefix, and the region is the element it
  // shapes next.
  const wchar_t* prefix = template_ && !sharedStyles_ ? template_->GetNamePrefix() : nullptr;
  name.assign(Given(prefix) ? prefix : clientName_.c_str());
  name += L'_';
  if (sharedStyles_) {
    name.append(digits, static_cast<size_t>(gvHtmlDecimalText(digits, group)));
    name += L'_';
  }
  name += band;
  name += L'_';
  name.append(digits, static_cast<size_t>(gvHtmlDecimalText(digits, row)));
  // Must come before BeginDiv: StyleAttributes asks the template about its current element while
  // it writes the class and the id.
  if (template_ && !sharedStyles_) template_->SetCurrent(name.c_str(), 1, 0);
  else if (!sharedStyles_ && style && style->useOwnClassName) {
    // A style with a class name of its own gets one without the row number, such as g1_detail, so
    // the rows of a band can name the same class. lstrcpynW cuts it to the style's room and closes
    // it with a zero.
    const std::wstring own = clientName_ + L"_" + std::wstring(band);
    lstrcpynW(style->className, own.c_str(), GVTextStyle::kClassNameCapacity);
  }
  // Code 9 has no entry in the border table; ClassDeclarations gives it a groove of one pixel.
  if (style && gridLike_) style->borderStyle = 9;
  std::wstring& marker = bandMarker_;
  marker.clear();
  if (Given(bandName)) {
    marker += L"__kxband=\"";
    marker += band;
    marker += L'"';
  }
  // The outermost region of a page written in place is written as its markup, without
  // nodes (as nodes written in place when the service has no markup for it).
  // One writer serves every region: its room stays for the next.
  bool asMarkup = false;
  if (rowsInPlace_ && bandsInPlace_ == 0 && !markup_ && current_) {
    // The spare writer is restarted at the cursor if there is one, otherwise a new one is begun.
    // If either fails, markup_ stays null and the region is built from nodes, so the page still
    // comes out.
    if (markupSpare_ && KcXmlMarkupRestart(markupSpare_, current_.get(), 1) >= 0) std::swap(markup_, markupSpare_);
    else if (!markupSpare_) KcXmlMarkupBegin(current_.get(), 1, &markup_);
    asMarkup = markup_ != nullptr;
  }
  const int32_t status = BeginDiv(name.c_str(), attributes, style, marker.empty() ? nullptr : marker.c_str(), id);
  if (status >= 0 && rowsInPlace_) ++bandsInPlace_;
  // Undoes the start of the region. Without this markup_ would stay set, and the elements that
  // follow would be written into a region that nobody closes.
  if (status < 0 && asMarkup) {
    std::swap(markup_, markupSpare_);
    markupOpen_ = 0;
    markupPending_ = false;
  }
  return status;
}

int32_t GVXHTML10::BeginSpan(const wchar_t* attributes1, GVTextStyle* style, const wchar_t* attributes2,
                             const wchar_t* id) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"span", &element);
  // There is no name to use as class, so StyleAttributes takes the style's own class name or, when
  // that is empty, one made from the number of the style's key.
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, nullptr, 0);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes1);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes2);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginForm(const wchar_t* name, const wchar_t* method, const wchar_t* action,
                             const wchar_t* attributes) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"form", &element);
  // A method must be get or post: an empty one is left out.
  if (status >= 0) status = Set(element.get(), L"name", name);
  if (status >= 0 && Given(method)) status = Set(element.get(), L"method", method);
  if (status >= 0) status = Set(element.get(), L"action", action ? action : L"");
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginAnchor(const wchar_t* name, const wchar_t* href, const wchar_t* target,
                               const wchar_t* attributes1, const wchar_t* attributes2) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"a", &element);
  if (status >= 0) status = Set(element.get(), L"href", href);
  // The style sheet of an XSLT page finds the anchor's data by its name; the id is the same.
  if (status >= 0 && Given(name)) {
    const std::wstring anchorName = std::wstring(name) + L"_a";
    status = Set(element.get(), L"name", anchorName.c_str());
    if (status >= 0) status = Set(element.get(), L"id", anchorName.c_str());
  }
  if (status >= 0 && Given(target)) status = Set(element.get(), L"target", target);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes1);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes2);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::LineBreak() {
  GVXmlRef<IKcXmlElement> element;
  const int32_t status = Create(L"br", &element);
  return Appended(element.get(), status, false);
}

// Common path of text and password fields, in three forms. In a region of nodes written in place
// the element is gathered as text. In a markup region with a prepared layout InputMarkup writes
// nearly everything in one call. Otherwise the attributes are set one by one, in the same order.
int32_t GVXHTML10::InputElement(const wchar_t* type, const wchar_t* name, int32_t size, int32_t maxLength,
                                const wchar_t* value, GVTextStyle* style, const wchar_t* events,
                                const wchar_t* attributes, const GVXHTMLAttributeLayout* layout,
                                const std::wstring_view* holes) {
  // Inside a region written in place the input is kept as text: nothing reads it again.
  const bool asText = bandsInPlace_ > 0 && !markup_;
  GVXmlRef<IKcXmlElement> element;
  int32_t status = asText ? BeginTextElement() : Create(L"input", &element);
  // The quick way needs a pending start tag and a layout the service has accepted. An element with
  // the template's identity is left to the slow way, where StyleAttributes sets the template's id
  // by itself.
  if (status >= 0 && !element && markupPending_ && layout && layout->markup_ && !UsesTemplateIdentity()) {
    status = InputMarkup(type, name, size, maxLength, value, style, *layout, holes);
    if (status >= 0) status = ParseAttributeText(nullptr, events);
    if (status >= 0) status = ParseAttributeText(nullptr, attributes);
    return Appended(nullptr, status, false);
  }
  if (status >= 0) status = Set(element.get(), L"type", type);
  if (status >= 0 && Given(name)) status = Set(element.get(), L"id", name);
  if (status >= 0) status = Set(element.get(), L"name", name);
  if (status >= 0 && size > 0) status = Set(element.get(), L"size", gvXHTMLDecimal(size).c_str());
  if (status >= 0 && maxLength > 0) status = Set(element.get(), L"maxlength", gvXHTMLDecimal(maxLength).c_str());
  if (status >= 0 && value) status = Set(element.get(), L"value", value);
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, name, 1);
  if (status >= 0 && layout) status = LayoutAttributes(element.get(), *layout, holes);
  if (status >= 0) status = ParseAttributeText(element.get(), events);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  if (asText) {
    if (status < 0) {
      // AppendTextElement is not reached after a failure, so the gathering state has to be ended
      // here. Otherwise the next Set with a null element would go on filling this input.
      textElement_ = false;
      return status;
    }
    return AppendTextElement(L"input");
  }
  return Appended(element.get(), status, false);
}

int32_t GVXHTML10::InputMarkup(const wchar_t* type, const wchar_t* name, int32_t size, int32_t maxLength,
                               const wchar_t* value, GVTextStyle* style, const GVXHTMLAttributeLayout& layout,
                               const std::wstring_view* holes) {
  // The attributes InputElement sets one by one, in its order, then the events'.
  static const wchar_t* const kNames[] = {L"type",  L"id",  L"name",  L"size",     L"maxlength",
                                          L"value", L"dir", L"class", L"tabindex", L"readonly"};
  // StyleAttributes fills this record instead of setting attributes. Its class name points into
  // the writer's className_, so the record must be used before the next styled element is made.
  StyleTexts texts;
  if (style) {
    const int32_t status = StyleAttributes(nullptr, style, name, 1, &texts);
    if (status < 0) return status;
  }
  wchar_t sizeDigits[kDecimalTextSize], lengthDigits[kDecimalTextSize];
  // The spans go into the writer's room, which only grows.
  std::vector<KcXmlSpan>& spans = holeSpans_;
  if (spans.size() < std::size(kNames) + layout.HoleCount()) spans.resize(std::size(kNames) + layout.HoleCount());
  KcXmlSpan* const first = spans.data();
  KcXmlSpan* next = first;
  uint32_t mask = 0;
  // Calls must come in ascending order of their bits. The spans are matched to the names by
  // position, and Leading picks the names by ascending bit; a call out of order would put a value
  // under the wrong attribute.
  const auto add = [&](uint32_t bit, const wchar_t* text, size_t length) {
    mask |= 1u << bit;
    *next++ = {text, static_cast<int32_t>(length)};
  };
  const auto whole = [](const wchar_t* text) { return text ? wcslen(text) : 0; };
  const size_t nameLength = whole(name);
  add(0, type, whole(type));
  if (nameLength) add(1, name, nameLength);
  add(2, name, nameLength);
  if (size > 0) add(3, sizeDigits, static_cast<size_t>(gvHtmlDecimalText(sizeDigits, size)));
  if (maxLength > 0) add(4, lengthDigits, static_cast<size_t>(gvHtmlDecimalText(lengthDigits, maxLength)));
  if (value) add(5, value, whole(value));
  if (texts.rtl) add(6, L"rtl", 3);
  if (texts.className) add(7, texts.className, texts.classNameLength);
  if (texts.tabIndexLength) add(8, texts.tabIndex, texts.tabIndexLength);
  if (texts.readOnly) add(9, L"readonly", 8);
  // A field with a name, a size of 10, no maximum length, a value and no style gives the bits 0,
  // 1, 2, 3 and 5, so the mask is 47. Fields with the same set of attributes share one prepared
  // markup, and the layout's first hole is then span 5.
  const KcXmlAttributeMarkup* made = layout.Leading(mask, kNames, std::size(kNames));
  if (!made) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  for (size_t i = 0; i < layout.HoleCount(); ++i) *next++ = {holes[i].data(), static_cast<int32_t>(holes[i].size())};
  // A value that cannot be written fails the page's write as the element's would.
  const HRESULT status = KcXmlMarkupAttributes(markup_, made, first);
  return status < 0 && status != E_FAIL ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
}

int32_t GVXHTML10::TextField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value,
                             GVTextStyle* style, const wchar_t* events, const wchar_t* attributes) {
  return InputElement(L"text", name, size, maxLength, value, style, events, attributes);
}

int32_t GVXHTML10::PasswordField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value,
                                 GVTextStyle* style, const wchar_t* events, const wchar_t* attributes) {
  return InputElement(L"password", name, size, maxLength, value, style, events, attributes);
}

int32_t GVXHTML10::TextField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value,
                             GVTextStyle* style, const GVXHTMLAttributeLayout& events, const std::wstring_view* holes,
                             const wchar_t* more) {
  // The layout's attributes are written first, and the text in more takes the place of the event
  // text after them.
  return InputElement(L"text", name, size, maxLength, value, style, more, nullptr, &events, holes);
}

int32_t GVXHTML10::PasswordField(const wchar_t* name, int32_t size, int32_t maxLength, const wchar_t* value,
                                 GVTextStyle* style, const GVXHTMLAttributeLayout& events,
                                 const std::wstring_view* holes, const wchar_t* more) {
  return InputElement(L"password", name, size, maxLength, value, style, more, nullptr, &events, holes);
}

int32_t GVXHTML10::HiddenField(const wchar_t* name, const wchar_t* value, const wchar_t* attributes,
                               GVTextStyle* style) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"input", &element);
  if (status >= 0) status = Set(element.get(), L"type", L"hidden");
  if (status >= 0 && Given(name)) status = Set(element.get(), L"id", name);
  if (status >= 0) status = Set(element.get(), L"name", name);
  if (status >= 0) status = Set(element.get(), L"value", value);
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, name, 0);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, false);
}

// Common path of check boxes and radio buttons. className is the name used for the rules and name
// the one sent with the form, since the buttons of a radio group share a name but stand at
// different places.
int32_t GVXHTML10::ChoiceElement(const wchar_t* type, const wchar_t* name, const wchar_t* value, int checked,
                                 const wchar_t* events, int32_t tabIndex, int readOnly, const wchar_t* attributes,
                                 GVTextStyle* style, const wchar_t* className, const wchar_t* readOnlyGroup) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"input", &element);
  if (status >= 0 && style) {
    // The tab index is the caller's; the style's is not written a second time.
    const int16_t saved = style->tabIndex;
    // -1 is the value for "no tab index". The style belongs to the caller, so its value is put
    // back right after the call.
    style->tabIndex = -1;
    status = StyleAttributes(element.get(), style, className, 0);
    style->tabIndex = saved;
  }
  if (status >= 0) status = Set(element.get(), L"type", type);
  if (status >= 0) status = Set(element.get(), L"name", name);
  if (status >= 0 && checked) status = Set(element.get(), L"checked", L"checked");
  if (status >= 0) status = Set(element.get(), L"value", value);
  if (status >= 0 && tabIndex != -1) status = Set(element.get(), L"tabindex", gvXHTMLDecimal(tabIndex).c_str());
  // A click handler that returns false keeps the browser from changing the state. The caller's
  // events are left out for a read-only control, so they cannot bring a second onclick.
  if (status >= 0 && readOnly) status = Set(element.get(), L"onclick", L"{return false;}");
  if (status >= 0 && !readOnly) status = ParseAttributeText(element.get(), events);
  if (status >= 0 && readOnly && Given(readOnlyGroup))
    status = Set(element.get(), L"KXReadOnlyRadioBtnName", readOnlyGroup);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, false);
}

int32_t GVXHTML10::CheckBox(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events,
                            int32_t tabIndex, int readOnly, const wchar_t* attributes, GVTextStyle* style,
                            const wchar_t* className) {
  return ChoiceElement(L"checkbox", name, value, checked, events, tabIndex, readOnly, attributes, style, className,
                       nullptr);
}

int32_t GVXHTML10::RadioButton(const wchar_t* name, const wchar_t* value, int checked, const wchar_t* events,
                               int32_t tabIndex, int readOnly, const wchar_t* attributes, GVTextStyle* style,
                               const wchar_t* className, const wchar_t* readOnlyGroup) {
  return ChoiceElement(L"radio", name, value, checked, events, tabIndex, readOnly, attributes, style, className,
                       readOnlyGroup);
}

namespace {

// A button's face colour is the browser's own: a background of that colour is left out.
void DropButtonFace(GVTextStyle* style) {
  // Both sides are compared as resolved colours, so a system colour word and a plain colour of the
  // same value match. The caller's style stays changed: -1 means no background from here on.
  if (!style->transparent &&
      GVXHTML10::ResolveColour(static_cast<uint32_t>(style->backColor)) == GetSysColor(COLOR_BTNFACE))
    style->backColor = -1;
}

}  // namespace

int32_t GVXHTML10::Button(const wchar_t* name, const wchar_t* value, const wchar_t* attributes, GVTextStyle* style) {
  return FormButton(L"button", name, value, attributes, style);
}

int32_t GVXHTML10::FormButton(const wchar_t* type, const wchar_t* name, const wchar_t* value, const wchar_t* attributes,
                              GVTextStyle* style) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"input", &element);
  if (status >= 0) status = Set(element.get(), L"type", type);
  if (status >= 0 && Given(name)) status = Set(element.get(), L"id", name);
  if (status >= 0) status = Set(element.get(), L"name", name);
  if (status >= 0) status = Set(element.get(), L"value", value);
  if (status >= 0 && style) {
    // Told by the first letter: of button, reset and submit only the first starts with b. Only
    // that type loses a background in the button's face colour and gets the disabled attribute.
    const bool push = type[0] == L'b';
    if (push) DropButtonFace(style);
    status = StyleAttributes(element.get(), style, name, 1);
    if (status >= 0 && push && !style->enabled) status = Set(element.get(), L"disabled", L"disabled");
  }
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, false);
}

int32_t GVXHTML10::ResetButton(const wchar_t* name, const wchar_t* value, const wchar_t* attributes,
                               GVTextStyle* style) {
  return FormButton(L"reset", name, value, attributes, style);
}

int32_t GVXHTML10::SubmitButton(const wchar_t* name, const wchar_t* value, const wchar_t* attributes,
                                GVTextStyle* style) {
  return FormButton(L"submit", name, value, attributes, style);
}

// -1 stands for "not given" in the size parameters. The table stays open for rows until End is
// called.
int32_t GVXHTML10::BeginTable(int borderFlag, GVTextStyle* style, int32_t border, int32_t cellSpacing,
                              int32_t cellPadding, int32_t width, const wchar_t* id) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"table", &element);
  if (status >= 0 && style) {
    // Must be set before the style is written. ClassDeclarations adds a width of 100% behind a
    // background colour unless this flag says that a width is given elsewhere.
    if (width != -1) style->widthGiven = 1;
    status = StyleAttributes(element.get(), style, nullptr, 0);
  }
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0 && cellSpacing != -1)
    status = Set(element.get(), L"cellspacing", gvXHTMLDecimal(cellSpacing).c_str());
  if (status >= 0 && cellPadding != -1)
    status = Set(element.get(), L"cellpadding", gvXHTMLDecimal(cellPadding).c_str());
  // With borderFlag set, a border of 0 or -1 gives border="border" and one of 3 gives border="3".
  // Without the flag 0 gives border="0", 3 gives border="3", and -1 writes nothing.
  if (status >= 0 && border != -1 && (border != 0 || !borderFlag))
    status = Set(element.get(), L"border", gvXHTMLDecimal(border).c_str());
  else if (status >= 0 && borderFlag && (border == 0 || border == -1))
    status = Set(element.get(), L"border", L"border");
  if (status >= 0 && width != -1) status = Set(element.get(), L"width", gvXHTMLDecimal(width).c_str());
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginRow(const wchar_t* id, GVTextStyle* style, const wchar_t* attributes) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"tr", &element);
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, nullptr, 0);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, true);
}

// Common path of td and th. Spans of 1 are the browser's default and are left out. As in
// BeginTable, a width given here is noted in the style before the style's rule is written. The
// cell stays open until End.
int32_t GVXHTML10::TableCell(const wchar_t* tag, const wchar_t* attributes, GVTextStyle* style, int32_t columnSpan,
                             int32_t rowSpan, int noWrap, int32_t widthPercent) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(tag, &element);
  if (status >= 0 && noWrap) status = Set(element.get(), L"nowrap", L"nowrap");
  if (status >= 0 && style) {
    if (widthPercent > 0) style->widthGiven = 1;
    status = StyleAttributes(element.get(), style, nullptr, 0);
  }
  if (status >= 0 && columnSpan > 1) status = Set(element.get(), L"colspan", gvXHTMLDecimal(columnSpan).c_str());
  if (status >= 0 && rowSpan > 1) status = Set(element.get(), L"rowspan", gvXHTMLDecimal(rowSpan).c_str());
  if (status >= 0 && widthPercent > 0)
    status = Set(element.get(), L"width", (gvXHTMLDecimal(widthPercent) + L"%").c_str());
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginCell(const wchar_t* attributes, GVTextStyle* style, int32_t columnSpan, int32_t rowSpan,
                             int noWrap, int32_t widthPercent) {
  return TableCell(L"td", attributes, style, columnSpan, rowSpan, noWrap, widthPercent);
}

int32_t GVXHTML10::BeginHeaderCell(const wchar_t* attributes, GVTextStyle* style, int32_t columnSpan, int32_t rowSpan,
                                   int32_t widthPercent) {
  return TableCell(L"th", attributes, style, columnSpan, rowSpan, 0, widthPercent);
}

int32_t GVXHTML10::Image(const wchar_t* name, const wchar_t* src, const wchar_t* alt, int32_t height, int32_t width,
                         const wchar_t* attributes, GVTextStyle* style) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"img", &element);
  if (status >= 0) status = Set(element.get(), L"src", src);
  // XHTML requires an alt text.
  if (status >= 0) status = Set(element.get(), L"alt", alt ? alt : L"");
  if (status >= 0 && height != -1) status = Set(element.get(), L"height", gvXHTMLDecimal(height).c_str());
  // The width goes into an attribute, so the style is told of it before its rule is made. The
  // height has no such flag.
  if (status >= 0 && width != -1) {
    status = Set(element.get(), L"width", gvXHTMLDecimal(width).c_str());
    if (style) style->widthGiven = 1;
  }
  // An image declares no tab index and no read-only state.
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, name, 0);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, false);
}

// Brings the root element of another document, a nested page, to the cursor. Nodes belong to one
// document, so a deep copy is imported first. The copy is changed before it is appended: in a
// markup region it is turned into text, and later changes would be lost.
int32_t GVXHTML10::ImportPositionedElement(IKcXmlDocument* document, const GVTextStyle* style, int detail) {
  if (!document || !page_ || !current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_POINTER);
  GVXmlRef<IKcXmlNode> root, copy;
  HRESULT status = document->GetDocumentElement(root.out());
  if (status != S_OK || !root) return ReportError(GV_XHTML_MSG_ELEMENT, status < 0 ? status : E_FAIL);
  if ((status = page_->ImportNode(root.get(), 1, copy.out())) < 0 || !copy)
    return ReportError(GV_XHTML_MSG_ELEMENT, status < 0 ? status : E_FAIL);
  GVXmlRef<IKcXmlElement> element;
  copy->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
  if (!element) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  GVXmlText styleName(L"style");
  IKcString* value = nullptr;
  std::wstring text = element->GetAttribute(styleName.get(), &value) == S_OK ? gvXmlTakeText(value) : L"";
  // Only a root that already has a style text is placed. With x = 1500 and y = 250 in thousandths
  // of an inch, " left:1.500in; top:0.250in;" is added; a right-to-left style counts from the
  // right edge instead.
  if (!text.empty() && style) {
    // The nested page stands at its control's place.
    text += (style->rtl ? L" right:" : L" left:") + FormatLength(style->x) + L"; top:" + FormatLength(style->y) + L";";
    if ((status = Set(element.get(), L"style", text.c_str())) < 0) return status;
  }
  if (detail && (status = Set(element.get(), L"__kxband", L"detail")) < 0) return status;
  if ((status = AppendNode(copy.get())) < 0) return status;
  last_ = copy;
  return S_OK;
}

// --- picture and push buttons -----------------------------------------------------------

int32_t GVXHTML10::ImageButton(const wchar_t* name, const wchar_t* src, const wchar_t* alt, const wchar_t* attributes,
                               GVTextStyle* style) {
  const bool enabled = !style || style->enabled;
  // For this browser the button is a frame with an anchor and a picture inside. A disabled button
  // has no anchor, so there is nothing to click. The other browsers get an input of type image
  // further down.
  if (isNetscape_) {
    GVXmlRef<IKcXmlElement> frame;
    int32_t status = Create(L"div", &frame);
    if (status >= 0)
      status = Set(frame.get(), L"style", L"display:block;visibility:visible;border-width:3px;border-style:outset;");
    if ((status = Appended(frame.get(), status, true)) < 0) return status;
    // Counts the elements that were really begun: 1 for the frame, 2 with the anchor. The loop at
    // the end closes just that many, so a failed anchor does not make it climb too far.
    int32_t open = 1;
    if (enabled) {
      GVXmlRef<IKcXmlElement> anchor;
      status = Create(L"a", &anchor);
      if (status >= 0) status = Set(anchor.get(), L"href", L"#");
      if (status >= 0) status = ParseAttributeText(anchor.get(), attributes);
      if ((status = Appended(anchor.get(), status, true)) >= 0) ++open;
    }
    if (status >= 0) {
      GVXmlRef<IKcXmlElement> image;
      status = Create(L"img", &image);
      if (status >= 0) status = Set(image.get(), L"name", name ? name : L"");
      if (status >= 0) status = Set(image.get(), L"src", src ? src : L"");
      // XHTML requires an alt text.
      if (status >= 0) status = Set(image.get(), L"alt", alt ? alt : L"");
      // The picture's size in pixels, which the attributes count in.
      const auto pixels = [this](int32_t length) {
        // Sizes are kept in pixels or in thousandths of an inch, depending on the instance's
        // units. The attributes want pixels, so the second kind is converted by way of the
        // object's units.
        if (!instance_ || instance_->units == GV_UNITS_PIXELS) return length;
        return gvUnitsToPixelsX(instance_, gvThousandthsToUnitsX(instance_, length));
      };
      if (status >= 0 && style && style->width >= 0)
        status = Set(image.get(), L"width", gvXHTMLDecimal(pixels(style->width)).c_str());
      if (status >= 0 && style && style->height >= 0)
        status = Set(image.get(), L"height", gvXHTMLDecimal(pixels(style->height)).c_str());
      status = Appended(image.get(), status, false);
    }
    // The frame and the anchor are closed also when the picture failed.
    while (open-- > 0) {
      const int32_t ended = End();
      // The elements are closed in any case, but the first failure is the one returned; a later
      // success must not hide it.
      if (status >= 0) status = ended;
    }
    return status;
  }
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"input", &element);
  if (status >= 0) status = Set(element.get(), L"type", L"image");
  if (status >= 0) status = Set(element.get(), L"name", name ? name : L"");
  if (status >= 0) status = Set(element.get(), L"src", src ? src : L"");
  if (status >= 0 && alt) status = Set(element.get(), L"alt", alt);
  if (status >= 0 && style) {
    if (style->borderStyle == -1) style->borderStyle = 7;  // a picture button's border
    status = StyleAttributes(element.get(), style, name, 1);
  }
  if (status >= 0 && !enabled) status = Set(element.get(), L"disabled", L"disabled");
  // Greys out the picture of a disabled button. It is set before the caller's attributes are
  // parsed, so a style among those comes after it.
  if (status >= 0 && !enabled) status = Set(element.get(), L"style", L"filter:gray");
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, false);
}

int32_t GVXHTML10::PushButton(const wchar_t* className, const wchar_t* picture, const wchar_t* text,
                              const wchar_t* attributes, GVTextStyle* style) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"button", &element);
  if (status >= 0) status = Set(element.get(), L"type", L"button");
  // The id the page's other controls carry: the client and the template find it by it.
  if (status >= 0 && Given(className)) status = Set(element.get(), L"id", className);
  if (status >= 0) status = Set(element.get(), L"value", text ? text : L"");
  if (status >= 0 && style) {
    DropButtonFace(style);
    status = StyleAttributes(element.get(), style, className, 1);
    if (status >= 0 && !style->enabled) status = Set(element.get(), L"disabled", L"disabled");
  }
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  // From here on the button is open, and each way through the rest of the method reaches the End
  // at its close. A failure before this point leaves nothing to close.
  if ((status = Appended(element.get(), status, true)) < 0) return status;
  // The content is placed inside the button, at its corner and five pixels smaller.
  GVTextStyle content;
  if (style) content = *style;
  else content.Reset();
  // The content differs from the button in size and background, so it needs a class of its own.
  // Names made by MakeClassName come from this number; a fresh one keeps them apart from the
  // button's.
  content.styleId = static_cast<int32_t>(KcNextSerial());
  if (content.className[0] && (content.useOwnClassName || content.noCss)) {
    const size_t length = wcslen(content.className);
    // Two characters are added, and the test leaves room for the closing zero. A name such as g1_b
    // becomes g1_b_1; one too long for that stays as it is.
    if (length + 2 < static_cast<size_t>(GVTextStyle::kClassNameCapacity)) wcscpy(content.className + length, L"_1");
  }
  content.x = 0;
  content.y = 0;
  const int32_t five = !instance_ || instance_->units == GV_UNITS_PIXELS
                           ? 5
                           : gvUnitsToThousandthsY(instance_, gvPixelsToUnitsY(instance_, 5));
  // A size of -1 means "not given" and must stay so. Others shrink by five pixels, or the same
  // length in thousandths, and stop at 0: a width of 3 pixels would otherwise become -2.
  if (content.width != -1) content.width = std::max(content.width - five, 0);
  if (content.height != -1) content.height = std::max(content.height - five, 0);
  content.cursor = 4;  // the default pointer
  content.transparent = 1;
  // A picture is the whole face: the text, which the button's value holds, is not laid
  // over it.
  if (Given(picture)) status = Image(nullptr, picture, nullptr, -1, -1, nullptr, &content);
  else if (Given(text) && (status = BeginDiv(nullptr, nullptr, &content, nullptr, nullptr)) >= 0) {
    status = AppendText(text);
    const int32_t ended = End();
    if (status >= 0) status = ended;
  }
  const int32_t ended = End();
  // The button has been closed even if its content failed. The content's failure goes first, since
  // it came first.
  return status >= 0 ? ended : status;
}

int32_t GVXHTML10::CalendarFrame(const std::wstring& id) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"iframe", &element);
  const wchar_t* const attributes[][2] = {
      {L"src", L"javascript:false;"},
      {L"style", L"display:none;position:absolute;width:172px;height:182px;z-index:32767;"},
      {L"id", id.c_str()},
      {L"marginheight", L"0"},
      {L"marginwidth", L"0"},
      {L"noresize", L"noresize"},
      {L"frameborder", L"0"},
      {L"scrolling", L"no"}};
  // The attributes are set in the order of the table, and the first failure stops the rest. The
  // frame starts hidden, with a fixed size and a high z-index, so once it is shown it lies above
  // the page.
  for (const auto& attribute : attributes)
    if (status >= 0) status = Set(element.get(), attribute[0], attribute[1]);
  return Appended(element.get(), status, false);
}

int32_t GVXHTML10::HorizontalRule(GVTextStyle* style, uint32_t group) {
  // Counts the rules of this writer, so that each gets a name of its own: the first is g1_hr1, or
  // g1_2_hr1 for group 2 on a page that shares styles.
  ++ruleCounter_;
  const wchar_t* prefix = template_ && !sharedStyles_ ? template_->GetNamePrefix() : nullptr;
  const std::wstring name =
      sharedStyles_
          ? clientName_ + L"_" + gvXHTMLDecimal(group) + L"_hr" + gvXHTMLDecimal(ruleCounter_)
          : std::wstring(Given(prefix) ? prefix : clientName_.c_str()) + L"_hr" + gvXHTMLDecimal(ruleCounter_);
  if (template_ && !sharedStyles_) template_->SetCurrent(name.c_str(), 1, 0);
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"hr", &element);
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, name.c_str(), 1);
  // Browsers give a rule a margin of half a line: the line stands where its rule puts it.
  if (status >= 0) status = Set(element.get(), L"style", L"margin:0");
  return Appended(element.get(), status, false);
}

int32_t GVXHTML10::BeginSelect(const wchar_t* name, const wchar_t* events, GVTextStyle* style,
                               const wchar_t* attributes) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"select", &element);
  if (status >= 0 && Given(name)) status = Set(element.get(), L"id", name);
  if (status >= 0) status = Set(element.get(), L"name", name);
  if (status >= 0 && style) {
    const int32_t readOnly = style->readOnly;
    // Hidden from StyleAttributes for one call, which would write a readonly attribute otherwise,
    // and then put back for the caller.
    style->readOnly = 0;  // a select declares no read-only state
    status = StyleAttributes(element.get(), style, name, 1);
    style->readOnly = readOnly;
  }
  if (status >= 0) status = ParseAttributeText(element.get(), events);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  if (status >= 0 && style && !style->enabled) status = Set(element.get(), L"disabled", L"disabled");
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::Option(const wchar_t* value, int selected, int notInList) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"option", &element);
  if (status >= 0) status = Set(element.get(), L"value", value);
  if (status >= 0 && selected) status = Set(element.get(), L"selected", L"selected");
  if (status >= 0 && notInList) status = Set(element.get(), L"notinoption", L"true");
  // The option is left open: the caller adds the visible text with AppendText and closes it with
  // End.
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginTextArea(const wchar_t* name, int32_t rows, int32_t columns, int softWrap,
                                 const wchar_t* events, GVTextStyle* style, const wchar_t* attributes) {
  // ClassDeclarations knows the overflow codes 1 to 3 and writes nothing for others. Code 6 is
  // changed to 3, which it writes as "auto".
  if (style && style->overflow == 6) style->overflow = 3;
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"textarea", &element);
  if (status >= 0 && Given(name)) status = Set(element.get(), L"id", name);
  if (status >= 0) status = Set(element.get(), L"name", name);
  // XHTML requires both sizes.
  if (status >= 0) status = Set(element.get(), L"rows", gvXHTMLDecimal(rows > 0 ? rows : 1).c_str());
  if (status >= 0) status = Set(element.get(), L"cols", gvXHTMLDecimal(columns > 0 ? columns : 1).c_str());
  if (status >= 0) status = Set(element.get(), L"wrap", softWrap ? L"soft" : L"off");
  if (status >= 0 && style) {
    // An inset border around the window's own colour is how browsers draw a text area anyway, so
    // the background is left out. For Explorer the border width goes too: kinds 0 to 2 are written
    // as words, and 3 writes none.
    if (style->borderStyle == 5 && !style->transparent &&
        ResolveColour(static_cast<uint32_t>(style->backColor)) == GetSysColor(COLOR_WINDOW)) {
      style->backColor = -1;
      if (isExplorer_) {
        style->borderWidthKind = 3;
        style->width = -1;
      }
    }
    status = StyleAttributes(element.get(), style, name, 1);
  }
  if (status >= 0) status = ParseAttributeText(element.get(), events);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginFieldSet(const wchar_t* name, const wchar_t* attributes, GVTextStyle* style,
                                 const wchar_t* id) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"fieldset", &element);
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, name, 0);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::BeginLegend(const wchar_t* name, const wchar_t* attributes, GVTextStyle* style, const wchar_t* id) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"legend", &element);
  if (status >= 0 && style) status = StyleAttributes(element.get(), style, name, 0);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = ParseAttributeText(element.get(), attributes);
  return Appended(element.get(), status, true);
}

int32_t GVXHTML10::StyleSheetLink(const wchar_t* href, const wchar_t* id) {
  // The link is written twice, as text into raw_ for FinishRaw and as a node into the page for
  // Finish. The node goes in front of the cursor's first child, so a link added later stands
  // before an earlier one. With no child yet, only the text is written.
  raw_ += L"\r\n";
  raw_ += Given(id) ? L"<link id=\"" + std::wstring(id) + L"\" rel=\"Stylesheet\" href=\""
                    : L"<link rel=\"Stylesheet\" href=\"";
  GVTextBuffer escaped = {};
  // The address is escaped by hand for the raw text. The node below takes it as it is, because the
  // serializer escapes attribute values itself.
  EscapeMarkup(&escaped, href ? href : L"");
  raw_.append(escaped.text ? escaped.text : L"", static_cast<size_t>(escaped.length));
  KcTextBufFree(&escaped);
  raw_ += L"\" type=\"text/css\" media=\"all\" />";
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"link", &element);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = Set(element.get(), L"rel", L"Stylesheet");
  if (status >= 0) status = Set(element.get(), L"href", href);
  if (status >= 0) status = Set(element.get(), L"type", L"text/css");
  if (status >= 0) status = Set(element.get(), L"media", L"all");
  return status < 0 ? status : InsertFirst(element.node());
}

size_t GVXHTML10::StylePieceLength(std::wstring_view rest) {
  // The end of the last line among the first 150000 characters is the place to cut, so a line is
  // not split over two style elements. A line feed at index 149990 gives a length of 149991.
  // Without any line feed the cut falls at the limit. The result is above 0 for a non-empty text.
  if (rest.size() <= kStylePiece) return rest.size();
  const size_t feed = rest.rfind(L'\n', kStylePiece - 1);
  return feed != std::wstring_view::npos ? feed + 1 : kStylePiece;
}

int32_t GVXHTML10::StylePiece(std::wstring_view piece, const wchar_t* id, IKcXmlNode* first) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"style", &element);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = Set(element.get(), L"type", L"text/css");
  // The rules stand in a CDATA section behind CSS comments: an XML parser reads them
  // there (a comment node would hide them from it), and an HTML parser skips the
  // markers as comments. Our CSS text holds no "]]>".
  GVXmlText open(L"/*"), close(L"*/");
  GVXmlRef<IKcXmlNode> node;
  if (status >= 0 &&
      (page_->CreateTextNode(open.get(), node.out()) < 0 || element->AppendChild(node.get(), nullptr) < 0))
    status = ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  if (status >= 0 && AppendCDATA(element.node(), {L"*/\r\n", piece, L"\r\n/*"}) < 0)
    status = ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  if (status >= 0 &&
      (page_->CreateTextNode(close.get(), node.out()) < 0 || element->AppendChild(node.get(), nullptr) < 0))
    status = ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  if (status >= 0 && current_->InsertBefore(element.node(), first, nullptr) < 0)
    status = ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  return status;
}

// Writes a whole style sheet, cut into pieces, either as text into raw_ or as nodes at the front
// of the cursor's children. When the cursor has no child, nothing is added as nodes and the call
// still succeeds. The sink gets the full text in one go.
int32_t GVXHTML10::StyleElement(const wchar_t* css, const wchar_t* id, int asText) {
  if (!css) return S_OK;
  GVXmlRef<IKcXmlNode> first;
  if (!asText && current_) current_->GetFirstChild(first.out());
  const std::wstring_view text(css);
  size_t at = 0;
  int32_t status = S_OK;
  while (at < text.size() && status >= 0) {
    const size_t length = StylePieceLength(text.substr(at));
    const std::wstring_view piece = text.substr(at, length);
    at += length;
    if (asText) {
      raw_ += Given(id) ? L"<style id=\"" + std::wstring(id) + L"\" type=\"text/css\">\r\n<!--\r\n"
                        : L"<style type=\"text/css\">\r\n<!--\r\n";
      raw_ += piece;
      raw_ += L"-->\r\n</style>\r\n";
      continue;
    }
    // Only the first piece carries the id: ids are unique on a page.
    if (first) status = StylePiece(piece, at == length ? id : nullptr, first.get());
  }
  if (scriptSink) scriptSink(nullptr, GV_SCRIPT_SINK_STYLES, css);
  return status;
}

// Starts a style sheet that comes in parts through StyleText. The node in front of which the
// styles go is held here: looked up again later, the first child would be the first style piece,
// and the pieces would end up in reverse order.
void GVXHTML10::BeginStyleText(const wchar_t* id) {
  styleFirst_.Reset();
  if (current_) current_->GetFirstChild(styleFirst_.out());
  styleId_.assign(id ? id : L"");
  stylePieces_ = 0;
  styleEnded_ = false;
}

// Takes the text gathered so far, writes what is ready and erases it from the caller's string. The
// caller adds more behind the remainder and calls again, with end set for the last part.
int32_t GVXHTML10::StyleText(std::wstring* text, bool end) {
  if (!text) return E_POINTER;
  // A zero ended the text in an earlier call. What comes after it is thrown away, so that the
  // result is the one StyleElement gives for the same characters.
  if (styleEnded_) {
    text->clear();
    return S_OK;
  }
  // As StyleElement, which reads its CSS text up to a zero.
  std::wstring_view rest(*text);
  if (const size_t zero = ZeroAt(rest); zero != rest.size()) {
    rest = rest.substr(0, zero);
    end = true;
    styleEnded_ = true;
  }
  size_t at = 0;
  int32_t status = S_OK;
  // Before the end, a piece is written only while more than kStylePiece characters wait, since the
  // cut must see a full stretch to fall where it would in the whole text. Of 400000 characters
  // without a line feed two pieces of 150000 go out and 100000 stay.
  while (at < rest.size() && status >= 0 && (end || rest.size() - at > kStylePiece)) {
    const size_t length = StylePieceLength(rest.substr(at));
    if (styleFirst_)
      status = StylePiece(rest.substr(at, length), stylePieces_ == 0 ? styleId_.c_str() : nullptr, styleFirst_.get());
    // Counted also when no node was found to put the piece before; the text is used up in both
    // cases.
    ++stylePieces_;
    at += length;
  }
  // The sink takes the whole text once it has all come.
  if (scriptSink) {
    sinkStyleText_.append(rest.substr(0, at));
    if (end) {
      scriptSink(nullptr, GV_SCRIPT_SINK_STYLES, sinkStyleText_.c_str());
      sinkStyleText_.clear();
    }
  }
  text->erase(0, styleEnded_ ? text->size() : at);
  return status;
}

// Adds one CDATA section made of up to four parts, which saves joining a long body with its short
// lead and tail. The return value is a plain status: callers report the error under their own
// message.
int32_t GVXHTML10::AppendCDATA(IKcXmlNode* parent, std::initializer_list<std::wstring_view> parts) {
  if (!parent || !page_ || parts.size() > 4) return E_FAIL;
  const wchar_t* texts[4] = {};
  int lengths[4] = {};
  int count = 0;
  for (const std::wstring_view part : parts) {
    // A quarter of the int range for each of at most four parts: their sum still fits a 32-bit
    // count.
    if (part.size() > static_cast<size_t>(INT32_MAX / 4)) return E_FAIL;
    texts[count] = part.data();
    lengths[count++] = static_cast<int>(part.size());
  }
  const HRESULT status = KcXmlInsertCDATAMarkup(parent, nullptr, texts, lengths, count);
  if (status != E_FAIL) return status < 0 ? status : S_OK;
  // A character XML cannot hold: the section stands as its node, on which the page's
  // write fails.
  std::wstring text;
  for (const std::wstring_view part : parts) text += part;
  BorrowedText section(text.c_str());
  GVXmlRef<IKcXmlNode> node;
  if (page_->CreateCDATASection(section.get(), node.out()) < 0 || parent->AppendChild(node.get(), nullptr) < 0)
    return E_FAIL;
  return S_OK;
}

int32_t GVXHTML10::BeginScript(const wchar_t* type, const wchar_t* src, const wchar_t* id) {
  GVXmlRef<IKcXmlElement> element;
  int32_t status = Create(L"script", &element);
  if (status >= 0 && Given(id)) status = Set(element.get(), L"id", id);
  if (status >= 0) status = Set(element.get(), L"type", type ? type : L"text/javascript");
  if (status >= 0 && Given(src)) status = Set(element.get(), L"src", src);
  return Appended(element.get(), status, true);
}

// Closes the element opened by BeginScript, with or without a body. A body is led by a script
// comment, so that the CDATA marker behind it is hidden from a script engine; the comment at the
// end does the same for the closing marker.
int32_t GVXHTML10::EndScript(const wchar_t* body) {
  if (Given(body) && page_ && current_) {
    // The body stands in CDATA sections behind a script comment; "]]>" inside it is split
    // over two sections.
    GVXmlText lead(L"//");
    GVXmlRef<IKcXmlNode> node;
    if (page_->CreateTextNode(lead.get(), node.out()) < 0 || AppendNode(node.get()) < 0)
      return ReportError(GV_XHTML_MSG_CDATA, E_FAIL);
    // Outside a region written as markup the sections are written at once, as the
    // document's writer writes them.
    if (!markup_ || markupOpen_ == 0) {
      if (AppendCDATA(current_.get(), {L"\r\n", body, L"\r\n//"}) < 0) return ReportError(GV_XHTML_MSG_CDATA, E_FAIL);
      SinkBody(body);
      return End();
    }
    std::wstring text = L"\r\n";
    text += body;
    text += L"\r\n//";
    size_t at = 0;
    while (at <= text.size()) {
      const size_t end = text.find(L"]]>", at);
      // The cut falls after the two brackets, so neither section holds the full marker. For
      // a[b[0]]>1 the first section ends with a[b[0]] and the next begins with >1, and a parser
      // joins them to the old text.
      const size_t cut = end == std::wstring::npos ? text.size() : end + 2;
      GVXmlText piece(text.substr(at, cut - at));
      if (page_->CreateCDATASection(piece.get(), node.out()) < 0 || AppendNode(node.get()) < 0)
        return ReportError(GV_XHTML_MSG_CDATA, E_FAIL);
      if (end == std::wstring::npos) break;
      at = cut;
    }
    SinkBody(body);
  }
  return End();
}

void GVXHTML10::SinkBody(const wchar_t* body) {
  if (!scriptSink) return;
  // A body that closes the script comment in front of it goes to the sink without the
  // closer.
  scriptSink(nullptr, GV_SCRIPT_SINK_BODIES, wcsncmp(body, L" */", 3) == 0 ? body + 3 : body);
}

// Turns one of the listed template sections into a single script statement for the sink. Any other
// section is ignored. The markup around the script is cut away first, then the rest becomes the
// string argument of a timer call.
void GVXHTML10::SinkTransform(const wchar_t* section, const wchar_t* expanded) {
  static const wchar_t* const kTransforms[] = {L"TransformInlineMozilla", L"TransformMozilla", L"TransformMSXML25",
                                               L"TransformMSXML40", L"TransformInlineMSXML40"};
  if (!section || !expanded) return;
  if (std::none_of(std::begin(kTransforms), std::end(kTransforms),
                   [section](const wchar_t* name) { return _wcsicmp(name, section) == 0; }))
    return;
  std::wstring text(expanded);
  // The placeholder div the transform fills.
  if (const size_t div = text.find(L"<div"); div != std::wstring::npos) {
    const size_t end = text.find(L"</div>", div);
    // Everything from the div's start to its first end tag goes; 6 is the length of that tag.
    // Without an end tag the rest of the text is dropped.
    text.erase(div, end == std::wstring::npos ? std::wstring::npos : end + 6 - div);
  }
  // The script tags, whatever their attributes.
  for (size_t tag = text.find(L"<script"); tag != std::wstring::npos; tag = text.find(L"<script", tag)) {
    const size_t close = text.find(L'>', tag);
    // After the erase the following text has moved to this place, so the search goes on from the
    // same position. The same holds for the end tags, which are nine characters long.
    text.erase(tag, close == std::wstring::npos ? std::wstring::npos : close + 1 - tag);
  }
  for (size_t tag = text.find(L"</script>"); tag != std::wstring::npos; tag = text.find(L"</script>", tag))
    text.erase(tag, 9);
  std::wstring statement = L"window.setTimeout(\"KX_ShowMask();";
  for (const wchar_t c : text) {
    if (c == L'\r' || c == L'\n') continue;
    // The script stands inside a double-quoted string, so its own double quotes become single ones
    // and line breaks are left out. The text x="a"; gives
    // window.setTimeout("KX_ShowMask();x='a';;KX_HideMask();", 200);
    statement += c == L'"' ? L'\'' : c;
  }
  statement += L";KX_HideMask();\", 200);";
  sinkText += statement;
}

int32_t GVXHTML10::AppendText(const wchar_t* text) {
  // Adds plain text at the cursor; the serializer or the markup writer escapes it. A null text
  // adds nothing and is no error.
  if (!text) return S_OK;
  if (!page_ || !current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  if (markup_ && markupOpen_ > 0) {
    const HRESULT status = KcXmlMarkupText(markup_, text);
    return status < 0 && status != E_FAIL ? ReportError(GV_XHTML_MSG_ELEMENT, status) : S_OK;
  }
  BorrowedText value(text);
  GVXmlRef<IKcXmlNode> node;
  if (page_->CreateTextNode(value.get(), node.out()) < 0 || current_->AppendChild(node.get(), nullptr) < 0)
    return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  return S_OK;
}

namespace {

// The root element of `text` parsed as a document of its own: null when it does not parse,
// the parse reports an error, or the text declares a document type (whose entities could
// swell the page).
GVXmlRef<IKcXmlNode> ParsedMarkupRoot(IKcXmlService* service, const wchar_t* text) {
  GVXmlRef<IKcXmlNode> root;
  GVXmlRef<IKcXmlDocument> document;
  if (!service || wcsstr(text, L"<!DOCTYPE") || service->CreateDocument(document.out()) < 0 || !document) return root;
  // The mark in front tells the parser that the text is UTF-16, since there is no declaration to
  // say so.
  const std::wstring source = std::wstring(1, L'\xFEFF') + text;
  GVXmlText body(source);
  if (document->ParseText(body.get()) < 0) return root;
  GVXmlRef<IKcXmlErrorList> errors;
  int count = 0;
  if (document->GetErrors(errors.out()) >= 0 && errors) errors->GetCount(&count);
  for (int i = 0; i < count; ++i) {
    GVXmlRef<IKcXmlError> error;
    int kind = 0;
    // A parse can finish and still have entries in its error list. Kinds below KC_XML_ERROR are
    // let pass; from there on the text counts as not parsed.
    if (errors->GetItem(i, error.out()) >= 0 && error) error->GetKind(&kind);
    if (kind >= KC_XML_ERROR) return root;
  }
  if (document->GetDocumentElement(root.out()) != S_OK) root.Reset();
  return root;
}

}  // namespace

// Adds a text that may be markup. If it parses as a document, its root is copied into the page;
// otherwise it appears as plain text, so a value with a stray "<" is still shown. With mark set,
// the cursor's element is marked in both cases.
int32_t GVXHTML10::AppendMarkup(const wchar_t* text, int mark) {
  if (!text || !page_ || !current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  int32_t status = S_OK;
  if (GVXmlRef<IKcXmlNode> root = ParsedMarkupRoot(service_, text)) {
    GVXmlRef<IKcXmlNode> copy;
    const HRESULT imported = page_->ImportNode(root.get(), 1, copy.out());
    if (imported < 0 || !copy) return ReportError(GV_XHTML_MSG_ELEMENT, imported < 0 ? imported : E_FAIL);
    status = AppendNode(copy.get());
  } else {
    // Markup that does not parse is shown as the text it is.
    status = AppendText(text);
  }
  if (status < 0 || !mark) return status;
  // A region written as markup has no element to mark: only the walked (XSLT) page reads it.
  if (markup_ && markupOpen_ > 0) return S_OK;
  GVXmlRef<IKcXmlElement> element;
  current_->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
  return element ? Set(element.get(), L"valueishtml", L"1") : S_OK;
}

int32_t GVXHTML10::AppendComment(const wchar_t* text) {
  if (!page_ || !current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  GVXmlText value(text ? text : L"");
  GVXmlRef<IKcXmlNode> node;
  if (page_->CreateComment(value.get(), node.out()) < 0 || AppendNode(node.get()) < 0)
    return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  return S_OK;
}

// Takes an element out of the page and adds its markup to raw_. It is copied into a document of
// its own, because the service writes whole documents. Nothing is removed before the writing has
// succeeded, so a failure leaves the page as it was.
int32_t GVXHTML10::MoveToRawText(IKcXmlNode* element) {
  if (!element || !service_) return E_POINTER;
  GVXmlRef<IKcXmlDocument> alone;
  if (service_->CreateDocument(alone.out()) < 0 || !alone) return ReportError(GV_XHTML_MSG_SERVICE, E_FAIL);
  GVXmlRef<IKcXmlNode> copy;
  HRESULT status = alone->ImportNode(element, 1, copy.out());
  if (status >= 0 && copy) status = alone->AppendChild(copy.get(), nullptr);
  // A script keeps its end tag: browsers read "<script/>" as an open element.
  IKcString* tag = nullptr;
  // gvXmlTakeText releases the name, which is why tag is not released separately. A status other
  // than S_OK leaves script false.
  const bool script = element->GetNodeName(&tag) == S_OK && gvXmlTakeText(tag) == L"script";
  if (status >= 0 && script) status = alone->SetOptions(KC_XML_EXPAND_EMPTY_TAGS);
  // A script written as text tells the sink its source.
  if (status >= 0 && script && scriptSink) {
    GVXmlRef<IKcXmlElement> scriptElement;
    element->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(scriptElement.out()));
    IKcString* src = nullptr;
    GVXmlText srcName(L"src");
    if (scriptElement && scriptElement->GetAttribute(srcName.get(), &src) == S_OK) {
      const std::wstring source = gvXmlTakeText(src);
      if (!source.empty()) scriptSink(nullptr, GV_SCRIPT_SINK_SOURCES, source.c_str());
    } else if (src) {
      src->Release();
    }
  }
  IKcString* text = nullptr;
  if (status >= 0) status = alone->WriteToString(0, nullptr, &text);
  std::wstring written = gvXmlTakeText(text);
  if (status < 0) return ReportError(GV_XHTML_MSG_ELEMENT, status);
  // The document may be written with an XML declaration in front. It is cut off up to its end
  // marker, together with the line breaks behind it, since the text goes into the middle of a
  // page.
  if (written.rfind(L"<?xml", 0) == 0) {
    const size_t end = written.find(L"?>");
    written = end == std::wstring::npos ? std::wstring() : written.substr(end + 2);
    while (!written.empty() && (written[0] == L'\r' || written[0] == L'\n')) written.erase(0, 1);
  }
  GVXmlRef<IKcXmlNode> parent;
  if (element->GetParentNode(parent.out()) == S_OK && parent) {
    // The cursor never stays inside what leaves the page.
    if (current_.get() == element) current_ = parent;
    parent->RemoveChild(element, nullptr);
  }
  WriteRawLine(written.c_str());
  return S_OK;
}

void GVXHTML10::WriteRawLine(const wchar_t* text) {
  // The break stands before the text, so each entry starts on a line of its own. A null text
  // leaves just the break.
  raw_ += L"\r\n";
  if (text) raw_ += text;
}

// --- texts ------------------------------------------------------------------------------

void GVXHTML10::EscapeMarkup(GVTextBuffer* out, const wchar_t* text) {
  if (!out || !text) return;
  for (const wchar_t* p = text; *p; ++p) {
    switch (*p) {
      case L'&': {
        // An entity already written stands as it is.
        bool entity = false;
        // These five entities are recognised. The text a&amp;b stays as it is, a&b becomes
        // a&amp;b, and a numeric reference such as &#160; is not on the list and becomes
        // &amp;#160;.
        for (const wchar_t* name : {L"&amp;", L"&lt;", L"&gt;", L"&quot;", L"&nbsp;"})
          entity = entity || wcsncmp(p, name, wcslen(name)) == 0;
        // For an entity only the ampersand is added here. Its remaining characters are plain ones
        // and are copied by the next turns of the loop.
        KcTextBufAppend(out, entity ? L"&" : L"&amp;", -1);
        break;
      }
      // Dropped, so a line end of two characters comes out as a line feed alone.
      case L'\r':
        break;
      case L'<':
        KcTextBufAppend(out, L"&lt;", -1);
        break;
      case L'>':
        KcTextBufAppend(out, L"&gt;", -1);
        break;
      case L'"':
        KcTextBufAppend(out, L"&quot;", -1);
        break;
      default:
        KcTextBufAppendChar(out, *p);
    }
  }
}

void GVXHTML10::AppendUrlEncoded(GVTextBuffer* out, const wchar_t* text) {
  if (!out || !text) return;
  for (const wchar_t* p = text; *p; ++p) {
    const wchar_t c = *p;
    // Characters from 128 up go through unchanged, so only codes below 128 are written as percent
    // codes and two digits are enough. A space becomes %20. The buffer holds the three characters
    // and the closing zero.
    if (c >= 128 || iswalnum(c) || wcschr(L"-_.!~*'()", c)) {
      KcTextBufAppendChar(out, c);
      continue;
    }
    wchar_t code[4];
    swprintf(code, 4, L"%%%02X", static_cast<unsigned>(c));
    KcTextBufAppend(out, code, 3);
  }
}

void GVXHTML10::AppendScriptEscaped(GVTextBuffer* out, const wchar_t* text) {
  // Prepares a text for a quoted script string. A run of plain characters is copied when the next
  // special one, or the end, is met. Of a<b the run a goes first, then \x3C, then the run b.
  if (!out || !text) return;
  // Runs of characters that stand as they are go in at once.
  const wchar_t* run = text;
  for (const wchar_t* p = text;; ++p) {
    const wchar_t c = *p;
    const bool plain = c >= 0x20 && c < 0x7F && c != L'\\' && c != L'"' && c != L'\'' && c != L'<';
    if (plain) continue;
    if (p > run) KcTextBufAppend(out, run, static_cast<int>(p - run));
    run = p + 1;
    switch (c) {
      case 0:
        return;
      case L'\\':
        KcTextBufAppend(out, L"\\\\", 2);
        continue;
      case L'"':
        KcTextBufAppend(out, L"\\\"", 2);
        continue;
      case L'\'':
        KcTextBufAppend(out, L"\\'", 2);
        continue;
      case L'\r':
        KcTextBufAppend(out, L"\\r", 2);
        continue;
      case L'\n':
        KcTextBufAppend(out, L"\\n", 2);
        continue;
      // Written as a code so that a closing script tag inside the text cannot end the script
      // element. The \x form takes exactly two digits, so a digit that follows is not drawn into
      // it.
      case L'<':
        KcTextBufAppend(out, L"\\x3C", 4);
        continue;
      default:
        break;
    }
    wchar_t code[8];
    swprintf(code, 8, L"\\u%04X", static_cast<unsigned>(c));
    KcTextBufAppend(out, code, 6);
  }
}

// --- style keys, colours and lengths ---------------------------------------------------------

std::wstring GVXHTML10::MakeStyleKey(const GVTextStyle* style) const {
  std::wstring key;
  AppendStyleKey(&key, style);
  return key;
}

// Appends a text that is equal for two styles just when their compared fields are equal.
// Everything behind the font has a fixed length of 39 characters, so no separator is needed. A new
// field must be added here, in the resize below and in VisitKeyValues.
void GVXHTML10::AppendStyleKey(std::wstring* out, const GVTextStyle* style) const {
  if (!style) return;
  // Every styled element asks for its key: it is written straight into its room, the
  // font, eleven letters and digits, 28 hexadecimal digits and the cursor's.
  size_t fontLength = 0;
  while (fontLength < std::size(style->font) && style->font[fontLength]) ++fontLength;
  const size_t start = out->size();
  // The room is sized exactly: one letter, the font, five flags and five code characters, four
  // digits of weight, three numbers of eight digits, and the cursor. The writes below go through a
  // bare pointer and must add up to the same count.
  out->resize(start + 1 + fontLength + 10 + 4 + 24 + 1);
  wchar_t* at = out->data() + start;
  // A colour without a font (a line's, a box's) is a style of its own: it never shares a
  // control's class.
  *at++ = style->colorWithoutFont ? (gridLike_ ? L'g' : L'n') : (gridLike_ ? L'G' : L'N');
  for (size_t i = 0; i < fontLength; ++i) *at++ = style->font[i];
  *at++ = style->italic ? L'I' : L'N';
  *at++ = style->underline ? L'U' : L'N';
  *at++ = style->strikeout ? L'S' : L'N';
  *at++ = style->transparent ? L'T' : L'O';
  *at++ = style->hidden ? L'H' : L'V';
  // Each code becomes one character from '0' on. A value of -1 becomes 65535, and 48 more wraps in
  // 16 bits to 47, the character '/', which the codes from 0 up do not produce.
  for (const int32_t value : {static_cast<int32_t>(style->alignment), static_cast<int32_t>(style->borderStyle),
                              style->borderWidthKind, style->overflow, style->wordBreak})
    *at++ = static_cast<wchar_t>(48 + static_cast<uint16_t>(value));
  // Fixed-width upper-case hexadecimal, as "%04X" and "%08X" write it.
  const auto hex = [&](uint32_t value, int digits) {
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) *at++ = L"0123456789ABCDEF"[(value >> shift) & 0xF];
  };
  hex(static_cast<uint16_t>(style->fontWeight), 4);
  for (const int32_t value : {style->textColor, style->backColor, style->borderWidth})
    hex(static_cast<uint32_t>(value), 8);
  *at++ = static_cast<wchar_t>(48 + style->cursor);
}

namespace {

// The key's fields of a style other than its font, each handed to `visit` with its place
// in StyleKeyFields' values.
template <typename Visit>
void VisitKeyValues(const GVTextStyle* style, int gridLike, Visit visit) {
  // These must be at least the fields AppendStyleKey writes. If one were missing,
  // StyleKeyFields::Same would find two styles equal whose keys differ, and the second would get
  // the first one's class.
  const int32_t all[17] = {gridLike,
                           style->italic,
                           style->underline,
                           style->strikeout,
                           style->transparent,
                           style->hidden,
                           style->alignment,
                           style->borderStyle,
                           style->fontWeight,
                           style->borderWidthKind,
                           style->overflow,
                           style->wordBreak,
                           style->textColor,
                           style->backColor,
                           style->borderWidth,
                           style->cursor,
                           style->colorWithoutFont != 0};
  for (size_t i = 0; i < std::size(all); ++i) visit(i, all[i]);
}

}  // namespace

// The key holds the font up to its zero: the fields keep as much of it.
void GVXHTML10::StyleKeyFields::Take(const GVTextStyle* style, int gridLike) {
  static_assert(std::size(decltype(font){}) == GVTextStyle::kFontCapacity);
  for (size_t i = 0; i < std::size(font); ++i) {
    // A font that fills the array has no closing zero, so the array's size bounds the loop as
    // well. Characters behind the zero are left from an earlier style and are not compared.
    font[i] = style->font[i];
    if (!font[i]) break;
  }
  VisitKeyValues(style, gridLike, [this](size_t i, int32_t value) { values[i] = value; });
}

// Stands in for making and comparing the key text. The numbers are compared first; the font is
// walked only when they all agree.
bool GVXHTML10::StyleKeyFields::Same(const GVTextStyle* style, int gridLike) const {
  bool same = true;
  VisitKeyValues(style, gridLike, [&](size_t i, int32_t value) { same = same && values[i] == value; });
  if (!same) return false;
  // Fonts are a few characters: compared up to the zero, without a call.
  for (size_t i = 0; i < std::size(font); ++i) {
    if (font[i] != style->font[i]) return false;
    if (!font[i]) break;
  }
  return true;
}

std::wstring GVXHTML10::MakeClassName(int32_t keyNumber) const {
  wchar_t number[16];
  // The number is written as unsigned hexadecimal: 26 gives 1A, and a negative number eight
  // digits.
  swprintf(number, 16, L"%lX", static_cast<unsigned long>(static_cast<uint32_t>(keyNumber)));
  std::wstring name = clientName_ + number;
  // A name made here holds no underscore, while names of regions and lines do, such as g1_vr1_0.
  // The two kinds therefore cannot meet.
  for (wchar_t& c : name)
    if (c == L'_') c = L'-';
  return name;
}

// Turns a colour word into a plain colour with red in the lowest byte, as GetSysColor gives it.
// The flag bits are tested in this order and the first match wins. The value -1 has every bit set
// and comes out as the window colour, so where it means "no colour" it must be tested before.
uint32_t GVXHTML10::ResolveColour(uint32_t word) {
  auto rgb = [](COLORREF colour) { return static_cast<uint32_t>(colour); };
  if (word & 0x40000000u) return rgb(GetSysColor(COLOR_WINDOW));
  if (word & 0x2000000u) return rgb(GetSysColor(COLOR_WINDOWTEXT));
  if (word & 0x10000000u) return rgb(GetSysColor(COLOR_APPWORKSPACE));
  if (word & 0x4000000u) return rgb(GetSysColor(COLOR_BTNFACE));
  if (word & 0x8000000u) {
    // The low bits are an index of a system colour. Four indexes from 128 on are taken out first
    // and have fixed colours; the others go to GetSysColor.
    const uint32_t index = word & 0xFFFFFFu;
    if (index == 128) return 0xFF0000u;
    if (index == 129) return 0x0000FFu;
    if (index == 130 || index == 131) return 0x800080u;
    return rgb(GetSysColor(static_cast<int>(index)));
  }
  return word & 0xFFFFFFu;
}

std::wstring GVXHTML10::ColorText(int32_t colour) const {
  const uint32_t word = static_cast<uint32_t>(colour);
  // Explorer gets the name of a system colour, so the page follows the colours of the reader's
  // machine. A word without a name in the table, and any word for another browser, is resolved to
  // a number on this machine.
  if (word >= 0x1000000u && isExplorer_) {
    static const struct {
      uint32_t word;
      const wchar_t* name;
    } kKeywords[] = {
        {0x2000000u, L"windowtext"},      {0x4000000u, L"buttonface"},
        {0x8000000u, L"scrollbar"},       {0x8000004u, L"menu"},
        {0x8000006u, L"windowframe"},     {0x8000007u, L"menutext"},
        {0x800000Au, L"activeborder"},    {0x800000Bu, L"inactiveborder"},
        {0x800000Du, L"highlight"},       {0x800000Eu, L"highlighttext"},
        {0x8000010u, L"buttonshadow"},    {0x8000012u, L"buttontext"},
        {0x8000014u, L"buttonhighlight"}, {0x10000000u, L"appworkspace"},
        {0x40000000u, L"window"},
    };
    for (const auto& keyword : kKeywords)
      if (keyword.word == word) return keyword.name;
  }
  const uint32_t rgb = word < 0x1000000u ? word : ResolveColour(word);
  wchar_t text[16];
  // The lowest byte is red, while CSS wants red first: the word 0x0080FF is written as #ff8000.
  swprintf(text, 16, L"#%02lx%02lx%02lx", static_cast<unsigned long>(rgb & 0xFF),
           static_cast<unsigned long>((rgb >> 8) & 0xFF), static_cast<unsigned long>((rgb >> 16) & 0xFF));
  return text;
}

std::wstring GVXHTML10::FormatLength(int32_t value) const {
  std::wstring text;
  AppendLength(&text, value);
  return text;
}

void GVXHTML10::AppendLength(std::wstring* out, int32_t value) const {
  wchar_t text[kLengthTextSize];
  out->append(text, LengthText(text, value));
}

// Writes the length without a closing zero and returns its size, so callers can write on behind
// it. The room must hold kLengthTextSize characters. In inches -1250 gives -1.250in and 0 gives
// 0.000in; in pixels 96 gives 96px. Without an instance the value counts as thousandths of an
// inch.
size_t GVXHTML10::LengthText(wchar_t* out, int32_t value) const {
  // Every position rule has a few lengths: the digits go straight into `out`. Pixels are
  // whole; thousandths of an inch are inches with three decimals ("%04ld" with a point
  // before the last three digits).
  const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  const bool pixels = instance_ && instance_->units == GV_UNITS_PIXELS;
  uint32_t whole = pixels ? magnitude : magnitude / 1000;
  wchar_t reversed[16];
  size_t count = 0;
  // The digits come out lowest first and are turned round below. The test stands at the end of the
  // loop so that 0 still gives one digit.
  do {
    reversed[count++] = static_cast<wchar_t>(L'0' + whole % 10);
    whole /= 10;
  } while (whole);
  size_t at = 0;
  if (value < 0) out[at++] = L'-';
  while (count) out[at++] = reversed[--count];
  if (pixels) {
    out[at++] = L'p';
    out[at++] = L'x';
    return at;
  }
  const uint32_t thousandths = magnitude % 1000;
  out[at++] = L'.';
  out[at++] = static_cast<wchar_t>(L'0' + thousandths / 100);
  out[at++] = static_cast<wchar_t>(L'0' + thousandths / 10 % 10);
  out[at++] = static_cast<wchar_t>(L'0' + thousandths % 10);
  out[at++] = L'i';
  out[at++] = L'n';
  return at;
}

// --- the style document ----------------------------------------------------------------------

int32_t GVXHTML10::AddCssDeclaration(const wchar_t* name, const wchar_t* value) {
  // Builds the rule tree by moving cssCurrent_. A name alone adds an element and steps into it, as
  // for "rule" and "declarations". A name with a value adds the element and its text and steps
  // back out, so the next declaration lands beside it.
  if (!css_ || !cssCurrent_) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  if (name) {
    GVXmlRef<IKcXmlNode> element;
    if (css_->CreateElement(NameText(name), element.out()) < 0 || cssCurrent_->AppendChild(element.get(), nullptr) < 0)
      return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    cssCurrent_ = element;
  }
  if (value) {
    BorrowedText text(value);
    GVXmlRef<IKcXmlNode> node;
    if (css_->CreateTextNode(text.get(), node.out()) < 0 || cssCurrent_->AppendChild(node.get(), nullptr) < 0)
      return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    GVXmlRef<IKcXmlNode> parent;
    if (cssCurrent_->GetParentNode(parent.out()) != S_OK) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    cssCurrent_ = parent;
  }
  return S_OK;
}

// Walks the rules one by one for the one with this key. It is needed only when the class table
// knows the key but not the rule's node. The result is null when there is none.
GVXmlRef<IKcXmlElement> GVXHTML10::FindRuleByKey(const std::wstring& key) {
  GVXmlRef<IKcXmlElement> found;
  GVXmlRef<IKcXmlNode> root;
  if (!css_ || css_->GetDocumentElement(root.out()) != S_OK) return found;
  GVXmlRef<IKcXmlNode> child;
  root->GetFirstChild(child.out());
  GVXmlText name(L"key");
  while (child) {
    GVXmlRef<IKcXmlElement> element;
    if (child->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out())) >= 0 && element) {
      IKcString* value = nullptr;
      if (element->GetAttribute(name.get(), &value) == S_OK && gvXmlTakeText(value) == key) return element;
    }
    GVXmlRef<IKcXmlNode> next;
    child->GetNextSibling(next.out());
    child = next;
  }
  return found;
}

int32_t GVXHTML10::ClassDeclarations(IKcXmlElement* element, const GVTextStyle* style) {
  int32_t status = S_OK;
  // The template's style properties take the place of the generated ones.
  std::map<std::wstring, std::wstring> bag;
  // Declarations found in the template win over those made from the style. What is left in the map
  // at the end is written as well.
  if (template_ && template_->ReadStyle() == S_OK) bag = template_->StyleBag();
  // Writes one property, or the template's value in its place. An empty value in the template
  // leaves the property out. The entry is erased when it is used, so the loop at the end does not
  // write it a second time; the value is copied before that.
  auto add = [&](const wchar_t* name, const std::wstring& value) {
    if (status < 0) return;
    const auto own = bag.find(name);
    if (own == bag.end()) {
      status = AddCssDeclaration(name, value.c_str());
      return;
    }
    const std::wstring given = own->second;
    bag.erase(own);
    if (!given.empty()) status = AddCssDeclaration(name, given.c_str());
  };
  // Background. A browser draws a rule (a line, the one style of a colour without a
  // font) by its background and border, never by its text colour: they take the pen's.
  const uint32_t reportBack = instance_ ? ResolveColour(instance_->background.color) : 0xFFFFFFu;
  const bool penRule = style->colorWithoutFont && style->font[0] == 0 && style->textColor != -1;
  if (penRule) {
    add(L"background-color", ColorText(style->textColor));
  } else if (style->backColor != -1) {
    // A background equal to the report's own is written as transparent, so that what lies behind
    // the element shows through, unless the style insists on its colour.
    const bool sameAsReport =
        ResolveColour(static_cast<uint32_t>(style->backColor)) == reportBack && !style->ownBackground;
    if (style->transparent || style->backColor == 0 || sameAsReport) {
      add(L"background-color", L"transparent");
    } else {
      add(L"background-color", ColorText(style->backColor));
      const bool white = style->backColor == 0xFFFFFF;
      // A coloured element without a width would colour only the space its text takes. In a grid
      // the height is filled too. A white background of a grid-like object on a page that shares
      // styles gets neither.
      if (!style->widthGiven && !(sharedStyles_ && gridLike_ && white)) add(L"width", L"100%");
      if (gridLike_ && !(sharedStyles_ && white)) add(L"height", L"100%");
    }
  }
  if (style->overflow >= 1 && style->overflow <= 3)
    add(L"overflow", style->overflow == 1 ? L"scroll" : style->overflow == 2 ? L"hidden" : L"auto");
  const bool font = style->font[0] != 0;
  if (font) {
    if (style->textColor != -1) add(L"color", ColorText(style->textColor));
    const std::wstring text = style->font;
    // This browser gets size and family as two properties, split at the first blank: "9pt Arial"
    // becomes a font-size of 9pt and a font-family of Arial.
    if (isNetscape_) {
      const size_t blank = text.find(L' ');
      add(L"font-size", text.substr(0, blank));
      if (blank != std::wstring::npos) add(L"font-family", text.substr(blank + 1));
    } else {
      add(L"font", text);
    }
    // These must follow the font property: the shorthand sets style and weight back to normal, so
    // anything written before it would be lost.
    add(L"font-style", style->italic ? L"italic" : L"normal");
    add(L"font-weight", style->fontWeight >= 501 ? L"bold" : L"normal");
    if (style->underline) add(L"text-decoration", L"underline");
    if (style->strikeout) add(L"text-decoration", L"line-through");
    if (!style->underline && !style->strikeout) add(L"text-decoration", L"none");
    // Left and right are meant in reading direction. Code 1 is right in a left-to-right style and
    // left in a right-to-left one, and other codes than 1 and 2 are the opposite side; code 2 is
    // the centre either way.
    const wchar_t* align = style->alignment == 1   ? (style->rtl ? L"left" : L"right")
                           : style->alignment == 2 ? L"center"
                                                   : (style->rtl ? L"right" : L"left");
    add(L"text-align", align);
    if (style->wordBreak == 1 || style->wordBreak == 2)
      add(L"word-break", style->wordBreak == 1 ? L"break-all" : L"keep-all");
    if (text == L"DUMMY") {
      add(L"font-size", L"0");
      add(L"line-height", L"0");
    }
  } else if (penRule) {
    const std::wstring colour = ColorText(style->textColor);
    add(L"color", colour);
    add(L"border-color", colour);
  }
  // Borders.
  bool image = false;
  // A picture has no font but may still have a border, so the tag is asked for. In a markup region
  // there is no node, and the name kept by Create answers instead.
  if (element) {
    IKcString* tag = nullptr;
    image = element->GetTagName(&tag) == S_OK && gvXmlTakeText(tag) == L"img";
  } else if (markupPending_) {
    image = markupName_ == L"img";
  }
  const int kind = style->borderStyle;
  if ((font || image) && kind >= 0 && kind <= 8) {
    static const wchar_t* const kBorders[] = {L"none",  L"groove", L"solid",  L"double", L"none none solid",
                                              L"inset", L"outset", L"outset", L"inset"};
    // The border code is the index into the table. In a grid the two outset kinds write no style,
    // but the widths below are still written.
    if (!(gridLike_ && (kind == 6 || kind == 7))) add(L"border-style", kBorders[kind]);
    if (kind >= 1) {
      if (style->borderWidth >= 0) add(L"border-width", gvXHTMLDecimal(style->borderWidth) + L"px");
      else if (style->borderWidthKind >= 0 && style->borderWidthKind <= 2)
        add(L"border-width", style->borderWidthKind == 0   ? L"medium"
                             : style->borderWidthKind == 1 ? L"thin"
                                                           : L"thick");
      if (style->borderColor >= 0) add(L"border-color", ColorText(style->borderColor));
    }
    // Comes after the width above on purpose: of two declarations of one property in a rule the
    // later one counts.
    if (((gridLike_ && font && kind != 0) || kind == 2) && style->borderWidth < 1) add(L"border-width", L"0.01in");
  }
  if (kind == 9) {
    add(L"border-style", L"groove");
    add(L"border-width", L"1px");
  }
  if (status >= 0) status = CursorStyle(style->cursor);
  if (style->hidden) add(L"visibility", L"hidden");
  // What the template adds besides.
  for (const auto& [name, value] : bag)
    if (status >= 0 && KcXmlIsName(name.c_str()) && !value.empty())
      status = AddCssDeclaration(name.c_str(), value.c_str());
  return status;
}

// Makes sure that the element's class or id is a selector of the rule for its style. Elements of
// the same look share one rule, found by its key in the class table. An unknown key gets a new
// rule; otherwise just the selector is added. *existing is set to 1 when the selector was already
// there.
int32_t GVXHTML10::AddClassRule(IKcXmlElement* element, GVTextStyle* style, const wchar_t* className, int* existing) {
  if (existing) *existing = 0;
  if (!css_) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  // The rules found last, for the same styles of the next row's elements, with neither
  // the table nor the rule's node asked again. Elements of a row often share a style, and
  // a row's elements come in the order of the previous row's: the search starts at the
  // rule found last, then goes on after it. Their keys differ: at most one is found.
  // An element the template names has a rule of its own: the template styles it.
  const bool named = selectorMark_ == L'#' && template_;
  ClassLookup* lookup = nullptr;
  const auto find = [&](auto same) {
    // The slots are tried in a ring from lastLookup_ on. When a row repeats the styles of the row
    // before, the match is found at the first or second slot.
    for (size_t i = 0; i < lookups_.size() && !lookup; ++i) {
      ClassLookup& recent = lookups_[(lastLookup_ + i) % lookups_.size()];
      if (recent.entry && same(recent)) {
        lookup = &recent;
        lastLookup_ = static_cast<size_t>(&recent - lookups_.data());
      }
    }
  };
  // A style whose key's fields are those of a lookup's last style has its key.
  if (!named)
    find([&](const ClassLookup& recent) { return recent.fieldsKept && recent.fields.Same(style, gridLike_); });
  // The key is made in the writer's own string: every styled element asks for its rule.
  std::wstring& key = styleKey_;
  if (!lookup) {
    key.clear();
    if (named) {
      // The mark keeps such a key apart from those of styles, which begin with g, n, G or N.
      key += L'#';
      key += template_->CurrentName();
    } else {
      AppendStyleKey(&key, style);
    }
    find([&](const ClassLookup& recent) { return recent.key == key; });
    if (lookup) {
      lookup->fieldsKept = !named;
      if (!named) lookup->fields.Take(style, gridLike_);
    }
  } else if (sharedStyles_ || !lookup->entry->rule) {
    // Found by its fields, so the key text has not been made in this call. It is needed only where
    // the rule's node must be searched for, which is the case this branch tests.
    key = lookup->key;  // the rule is looked for by its key
  }
  const auto found = lookup ? classes_->keys.end() : classes_->keys.find(key);
  if (!lookup && found == classes_->keys.end()) {
    GVXmlRef<IKcXmlNode> root;
    if (css_->GetDocumentElement(root.out()) != S_OK) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    // The new rule comes after every position rule made before it.
    if (const int32_t flushed = FlushPendingRules(); flushed < 0) return flushed;
    GVXHTMLClassEntry& entry = classes_->keys[key];
    // The number of the first style with this key names the class for all styles that share it.
    // StyleAttributes reads it back through the table.
    entry.number = style->styleId;
    const std::wstring name = Given(className) ? std::wstring(className) : MakeClassName(style->styleId);
    cssCurrent_ = root;
    GVXmlRef<IKcXmlNode> rule;
    GVXmlText tag(L"rule");
    if (css_->CreateElement(tag.get(), rule.out()) < 0 || root->AppendChild(rule.get(), nullptr) < 0)
      return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    GVXmlRef<IKcXmlElement> ruleElement;
    rule->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(ruleElement.out()));
    GVXmlText keyName(L"key"), keyValue(key);
    if (!ruleElement || ruleElement->SetAttribute(keyName.get(), keyValue.get()) < 0)
      return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    entry.rule = ruleElement;
    cssCurrent_ = rule;
    entry.NoteSelector(selectorMark_ + name);
    int32_t status = AddCssDeclaration(L"selector", (selectorMark_ + name).c_str());
    if (status >= 0) status = AddCssDeclaration(L"declarations", nullptr);
    if (status >= 0) status = ClassDeclarations(element, style);
    // Goes back to the root also when a declaration failed, so the next rule does not land inside
    // this one.
    cssCurrent_ = root;
    return status;
  }
  GVXHTMLClassEntry& entry = lookup ? *lookup->entry : found->second;
  std::wstring& selector = selector_;
  selector.assign(1, selectorMark_);
  if (Given(className)) selector += className;
  else selector += MakeClassName(entry.number);
  // Every writing of declarations sets its own place: the style document's is left as it is.
  if (!sharedStyles_ && entry.rule) {
    // The page's own rule: its first two selectors are known, and a new one goes before
    // the declarations, the rule's last child.
    for (int i = 0; i < entry.selectorCount && i < 2; ++i)
      if (entry.firstSelectors[i] == selector) {
        if (existing) *existing = 1;
        return S_OK;
      }
    // It waits as text after the rule's selector elements: a page names most of its
    // elements in the rules of their styles.
    if (!lookup || lookup->generation != waitingGeneration_) {
      GVXmlRef<IKcXmlNode> ruleNode;
      if (entry.rule->QueryInterface(IID_IKcXmlNode, reinterpret_cast<void**>(ruleNode.out())) < 0 || !ruleNode)
        return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
      // The node's address is the key, and waitingRules_ holds a reference to the node, so the
      // address cannot be used for another node while the text waits. The list also keeps the
      // rules in the order in which they were first used.
      auto [waiting, added] = waitingSelectors_.try_emplace(ruleNode.get());
      if (added) {
        TakeKeptSelectorRoom(&waiting->second);
        waitingRules_.push_back(ruleNode);
      }
      if (!lookup) {
        // No slot holds this key, so the oldest filled one is taken over, in turn. lastLookup_
        // points at it, as the next element of the row is searched from there.
        lastLookup_ = nextLookup_;
        lookup = &lookups_[nextLookup_];
        nextLookup_ = (nextLookup_ + 1) % lookups_.size();
        lookup->key = key;
        lookup->entry = &entry;
        lookup->fieldsKept = !named;
        if (!named) lookup->fields.Take(style, gridLike_);
      }
      // A pointer into an unordered_map stays good when other entries are added, so it can be kept
      // from one element to the next until the map is swapped out.
      lookup->waiting = &waiting->second;
      lookup->generation = waitingGeneration_;
    }
    lookup->waiting->append(selector.c_str(), selector.size() + 1);  // with its zero
    entry.NoteSelector(selector);
    return S_OK;
  }
  GVXmlRef<IKcXmlElement> rule = entry.rule ? entry.rule : FindRuleByKey(key);
  if (!rule) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  GVXmlRef<IKcXmlNode> child;
  rule->GetFirstChild(child.out());
  int compared = 0;
  // A sharing page compares all selectors, because another page on the same document may have
  // added this one. Without sharing, only the first two are looked at. The loop stops at the first
  // child that is no selector, and the new one goes before it.
  while (child && (sharedStyles_ || !entry.rule)) {
    IKcString* tag = nullptr;
    if (child->GetNodeName(&tag) != S_OK || gvXmlTakeText(tag) != L"selector") break;
    if (!sharedStyles_ && compared == 2) {
      // Past the first two selectors the new one goes before the declarations.
      child.Reset();
      rule->GetLastChild(child.out());
      break;
    }
    IKcString* text = nullptr;
    if (child->GetTextContent(&text) == S_OK && gvXmlTakeText(text) == selector) {
      if (existing) *existing = 1;
      return S_OK;
    }
    ++compared;
    GVXmlRef<IKcXmlNode> next;
    child->GetNextSibling(next.out());
    child = next;
  }
  if (InsertSelector(rule.get(), child.get(), selector) < 0) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  entry.NoteSelector(selector);
  return S_OK;
}

int32_t GVXHTML10::AddPositionRule(const GVTextStyle* style, const wchar_t* name) {
  if (!css_) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  // A record: the number of declarations, the selector, then each name and value, every
  // text ended by a zero. A page's own rule is written straight after the waiting ones.
  // Every element with a style has one: it is made in the writer's own room after the
  // ones made before it, and they go into the waiting text together, in one copy of many
  // records in place of one copy of each.
  // Room for the number, the mark, the name and its zero, and at most six declarations of
  // a name of up to eight characters and a value of up to a length's.
  constexpr size_t kMadeRulesRoom = 16384;
  std::wstring& made = positionRecord_;
  // The bound must cover the longest record, since nothing below checks for space. Whoever adds a
  // seventh declaration or a longer property name has to raise it.
  const size_t room = wcslen(name) + 3 + 6 * (8 + 1 + kLengthTextSize + 1);
  if (madeRules_ + room > made.size()) {
    // The records made so far are moved out before the string is resized, so madeRules_ is 0
    // afterwards and the new record starts at the front. The pointer into the string is taken only
    // after this.
    MoveMadeRules();
    if (made.size() < room) made.resize(std::max(room, kMadeRulesRoom));
  }
  wchar_t* const first = made.data() + madeRules_;
  wchar_t* at = first + 1;
  *first = L'\0';
  // The texts are short: each is copied with its zero by a loop of its own.
  auto text = [&](const wchar_t* part) {
    do *at++ = *part;
    while (*part++);
  };
  auto add = [&](const wchar_t* property, const wchar_t* value) {
    // The first character of the record is the number of declarations, counted up as they are
    // written. FlushPendingRules finds the record's end from it.
    ++*first;
    text(property);
    text(value);
  };
  auto addLength = [&](const wchar_t* property, int32_t value) {
    ++*first;
    text(property);
    at += LengthText(at, value);
    *at++ = L'\0';
  };
  auto addDecimal = [&](const wchar_t* property, int32_t value, bool percent) {
    ++*first;
    text(property);
    at += gvHtmlDecimalText(at, value);
    if (percent) *at++ = L'%';
    *at++ = L'\0';
  };
  *at++ = selectorMark_;
  text(name);
  add(L"position", style->absolute ? L"absolute" : L"relative");
  // -1 means "not given" and leaves the property out. A real position of -1 can therefore not be
  // written.
  if (style->x != -1) addLength(style->rtl ? L"right" : L"left", style->x);
  if (style->y != -1) addLength(L"top", style->y);
  if (style->width != -1 && style->widthInPercent) addDecimal(L"width", style->width, true);
  else if (style->width != -1) addLength(L"width", style->width);
  if (style->height != -1) addLength(L"height", style->height);
  if (style->zIndex != 0) addDecimal(L"z-index", style->zIndex, false);
  const std::wstring_view record(first, static_cast<size_t>(at - first));
  // A page's own position rules wait as text after the document's rules: the CSS writer
  // formats them from there, and they become nodes only when the document is handed out.
  // A page sharing its parent's document adds its rules to it at once.
  if (sharedStyles_) return AddRuleNodes(record);
  // Only this step makes the record count. On a sharing page the record was turned into nodes
  // above, and its room is used again by the next one.
  madeRules_ += record.size();
  return S_OK;
}

void GVXHTML10::MoveMadeRules() {
  if (!madeRules_) return;
  pendingRules_.append(positionRecord_.data(), madeRules_);  // whole or not at all
  madeRules_ = 0;
}

// Turns one record of AddPositionRule into a rule with its selector and declarations. cssCurrent_
// is back at the root afterwards, with or without a failure.
int32_t GVXHTML10::AddRuleNodes(std::wstring_view record) {
  GVXmlRef<IKcXmlNode> root;
  if (!css_ || css_->GetDocumentElement(root.out()) != S_OK) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  cssCurrent_ = root;
  const int count = record.empty() ? 0 : record[0];
  size_t at = 1;
  // Reads the text up to the next zero and steps past it. Behind the record's end it gives empty
  // texts and does not read on.
  auto next = [&]() {
    if (at >= record.size()) return std::wstring();
    const size_t end = std::min(record.find(L'\0', at), record.size());
    const std::wstring part(record.substr(at, end - at));
    at = end + 1;
    return part;
  };
  int32_t status = AddCssDeclaration(L"rule", nullptr);
  if (status >= 0) status = AddCssDeclaration(L"selector", next().c_str());
  if (status >= 0) status = AddCssDeclaration(L"declarations", nullptr);
  for (int i = 0; i < count && status >= 0; ++i) {
    // Read in a statement of its own: C++ does not fix the order in which the arguments of a call
    // are evaluated, so two calls of next() inside one argument list could swap name and value.
    const std::wstring property = next();
    status = AddCssDeclaration(property.c_str(), next().c_str());
  }
  cssCurrent_ = root;
  return status;
}

// Makes nodes of the position rules that wait as text, in the order they were made. Records still
// in positionRecord_ are moved behind the others first.
int32_t GVXHTML10::FlushPendingRules() {
  MoveMadeRules();
  if (pendingRules_.empty()) return S_OK;
  std::wstring pending;
  pending.swap(pendingRules_);
  const std::wstring_view rules(pending);
  int32_t status = S_OK;
  for (size_t at = 0; at < rules.size() && status >= 0;) {
    // The record's end: past its selector and twice its count of texts.
    size_t end = at + 1;
    // A record holds the selector and two texts for each declaration, so a count of 3 means 7
    // texts. The zeros are counted off, and end stands behind the last. A record without enough
    // zeros leaves end past the text and stops the loop.
    for (int texts = 1 + 2 * rules[at]; texts > 0 && end <= rules.size(); --texts) {
      const size_t zero = rules.find(L'\0', end);
      end = zero == std::wstring_view::npos ? rules.size() + 1 : zero + 1;
    }
    if (end > rules.size()) break;
    status = AddRuleNodes(rules.substr(at, end - at));
    at = end;
  }
  pending.clear();  // its room serves the rules that come next
  // Gives the emptied string, with its memory, back for the next rules, unless new ones have come
  // in meanwhile.
  if (pendingRules_.empty()) pendingRules_.swap(pending);
  return status;
}

// Makes nodes of the selectors that wait for their rules. Map and list are swapped out first, so
// the writer's own are empty and new selectors start afresh.
int32_t GVXHTML10::FlushWaitingSelectors() {
  std::unordered_map<const void*, std::wstring> waiting;
  std::vector<GVXmlRef<IKcXmlNode>> rules;
  waiting.swap(waitingSelectors_);
  rules.swap(waitingRules_);
  ++waitingGeneration_;  // the lookups' waiting texts are gone
  for (const GVXmlRef<IKcXmlNode>& rule : rules) {
    const std::wstring_view selectors(waiting[rule.get()]);
    GVXmlRef<IKcXmlNode> declarations;
    // The declarations are the last child of a rule. Each selector is put right before them, which
    // keeps the selectors in the order in which they came.
    rule->GetLastChild(declarations.out());
    for (size_t at = 0; at < selectors.size();) {
      const size_t end = std::min(selectors.find(L'\0', at), selectors.size());
      const std::wstring selector(selectors.substr(at, end - at));
      at = end + 1;
      if (InsertSelector(rule.get(), declarations.get(), selector) < 0)
        return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    }
  }
  return S_OK;
}

// The way to ask for the complete style document: selectors and position rules wait as text, and
// css_ alone would lack them. The pointer is borrowed, the writer keeps its reference.
IKcXmlDocument* GVXHTML10::CssDocument() {
  FlushWaitingSelectors();
  FlushPendingRules();
  return css_.get();
}

// Makes a selector element with its text and puts it before the given child of the rule. It
// returns a bare status; the callers report the failure.
int32_t GVXHTML10::InsertSelector(IKcXmlNode* rule, IKcXmlNode* before, const std::wstring& selector) {
  BorrowedText text(selector.c_str());
  GVXmlRef<IKcXmlNode> node, value;
  if (!css_ || !rule || css_->CreateElement(NameText(L"selector"), node.out()) < 0 ||
      css_->CreateTextNode(text.get(), value.out()) < 0 || node->AppendChild(value.get(), nullptr) < 0)
    return E_FAIL;
  return rule->InsertBefore(node.get(), before, nullptr);
}

// The rule for the lines between the columns. It is put first and its last declaration is the
// width, and the search in BeginStyleSheet depends on both. It has no selector at first:
// BeginVerticalRule adds one for each line.
int32_t GVXHTML10::AddGridLineRule() {
  GVXmlRef<IKcXmlNode> root;
  if (!css_ || css_->GetDocumentElement(root.out()) != S_OK) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  GVXmlText tag(L"rule");
  GVXmlRef<IKcXmlNode> rule, first;
  root->GetFirstChild(first.out());
  if (css_->CreateElement(tag.get(), rule.out()) < 0 || root->InsertBefore(rule.get(), first.get(), nullptr) < 0)
    return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  gridRule_ = rule;
  cssCurrent_ = rule;
  int32_t status = AddCssDeclaration(L"declarations", nullptr);
  for (const auto& [name, value] :
       {std::pair{L"background-color", L"transparent"}, std::pair{L"border-style", L"groove"},
        std::pair{L"border-width", L"1px"}, std::pair{L"width", L"1px"}})
    if (status >= 0) status = AddCssDeclaration(name, value);
  cssCurrent_ = root;
  return status;
}

// Writes one vertical grid line: a selector in the shared grid-line rule, a position rule of its
// own, and an empty div. The style passed in is changed. The height comes later, from
// VerticalRuleStyle.
int32_t GVXHTML10::BeginVerticalRule(uint32_t line, GVTextStyle* style, uint32_t group) {
  if (!page_ || !current_) return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  // "%s_%u_vr%u_0" of the client name, the group and the line on a page sharing its
  // parent's styles, "%s_vr%u_0" of the template's name prefix (or the client name).
  const wchar_t* prefix = template_ && !sharedStyles_ ? template_->GetNamePrefix() : nullptr;
  std::wstring& name = verticalRuleName_;
  name.assign(Given(prefix) ? prefix : clientName_.c_str());
  name += L'_';
  if (sharedStyles_) {
    name += gvXHTMLDecimal(group);
    name += L'_';
  }
  name += L"vr";
  name += gvXHTMLDecimal(line);
  name += L"_0";
  // The highest line number seen so far. VerticalRuleStyle uses it when a region counts fewer
  // lines than were written.
  rulesBegun_ = std::max(rulesBegun_, line);
  const bool withTemplate = template_ && !sharedStyles_;
  if (withTemplate) template_->SetCurrent(name.c_str(), 1, 0);
  const bool byId = withTemplate && UsesTemplateIdentity();
  int32_t status = S_OK;
  if (!stylesSuppressed_) {
    if (!byId) {
      // A selector of the grid-line rule, after those it has: before its declarations.
      GVXmlRef<IKcXmlNode> declarations;
      if (!css_ || !gridRule_ || gridRule_->GetLastChild(declarations.out()) != S_OK ||
          InsertSelector(gridRule_.get(), declarations.get(), L"." + name) < 0)
        status = ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    }
    if (status >= 0 && style) {
      // The line stands a pixel left of the control's edge, from the region's top down.
      style->width = style->height = -1;
      style->y = 0;
      const bool pixels = instance_ && instance_->units == GV_UNITS_PIXELS;
      if (pixels && style->x > 0) style->x -= 1;
      else if (!pixels && style->x >= 20) style->x -= 20;
      selectorMark_ = byId ? L'#' : L'.';
      status = AddPositionRule(style, name.c_str());
      selectorMark_ = L'.';
    }
  }
  if (status >= 0) {
    if (deferred_) {
      status = AppendDeferredRule(name, byId);
    } else {
      GVXmlRef<IKcXmlElement> element;
      status = Create(L"div", &element);
      if (status >= 0) status = Set(element.get(), byId ? L"id" : L"class", name.c_str());
      // Normally the div is begun and closed, since End gives an empty element its separate end
      // tag. On a walked page it is appended without that and stays without a child node.
      status = Appended(element.get(), status, !pageWalked_);
      if (status >= 0 && !pageWalked_) status = End();
    }
  }
  // The template must not go on taking the next element for this line, so the current name is
  // taken back, after a failure too.
  if (withTemplate) template_->SetCurrent(nullptr, 1, 0);
  return status;
}

int32_t GVXHTML10::AppendDeferredRule(const std::wstring& name, bool byId) {
  // Made as nodes, outside any region written as markup; an empty text keeps its end tag.
  GVXmlRef<IKcXmlNode> node, empty;
  GVXmlRef<IKcXmlElement> element;
  BorrowedText value(name.c_str()), none(L"");
  if (page_->CreateElement(NameText(L"div"), node.out()) < 0 || !node ||
      node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out())) < 0 || !element ||
      element->SetAttribute(NameText(byId ? L"id" : L"class"), value.get()) < 0 ||
      page_->CreateTextNode(none.get(), empty.out()) < 0 || node->AppendChild(empty.get(), nullptr) < 0 ||
      deferred_->AppendChild(node.get(), nullptr) < 0)
    return ReportError(GV_XHTML_MSG_ELEMENT, E_FAIL);
  return S_OK;
}

// Gives the grid lines their height once the region's height is known. A sharing page writes a new
// rule that lists the lines of its group; a page of its own adds the height to the grid-line rule
// it already has.
int32_t GVXHTML10::VerticalRuleStyle(int32_t bandHeight, uint32_t lineCount, uint32_t group) {
  GVXmlRef<IKcXmlNode> root;
  if (!css_ || css_->GetDocumentElement(root.out()) != S_OK) return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
  int32_t status = S_OK;
  if (sharedStyles_) {
    // Every line begun has its selector, should its region have counted fewer.
    const uint32_t lines = std::max(lineCount, rulesBegun_);
    cssCurrent_ = root;
    status = AddCssDeclaration(L"rule", nullptr);
    for (uint32_t line = 1; line <= lines && status >= 0; ++line)
      status = AddCssDeclaration(
          L"selector",
          (L"." + clientName_ + L"_" + gvXHTMLDecimal(group) + L"_vr" + gvXHTMLDecimal(line) + L"_0").c_str());
    if (status >= 0) status = AddCssDeclaration(L"declarations", nullptr);
  } else {
    GVXmlRef<IKcXmlNode> declarations;
    if (!gridRule_ || gridRule_->GetLastChild(declarations.out()) != S_OK) {
      cssCurrent_ = root;
      return ReportError(GV_XHTML_MSG_STYLE_RULE, E_FAIL);
    }
    cssCurrent_ = declarations;
  }
  const bool pixels = instance_ && instance_->units == GV_UNITS_PIXELS;
  // The lines end a little above the region's lower edge: one pixel, or 30 thousandths of an inch.
  // A height of 250 thousandths gives 0.220in.
  if (status >= 0) status = AddCssDeclaration(L"height", FormatLength(bandHeight - (pixels ? 1 : 30)).c_str());
  if (status >= 0) rulesHeightGiven_ = true;
  cssCurrent_ = root;
  return status;
}

// Puts the grid lines kept aside for a tree grid behind its rows. Without such a fragment the call
// fails, so it is meant for tree grids alone.
int32_t GVXHTML10::AppendDeferredFragment() {
  if (!deferred_) return E_FAIL;
  return AppendNode(deferred_.get());
}

int32_t GVXHTML10::CursorStyle(int32_t code) {
  static const wchar_t* const kCursors[] = {
      nullptr,      L"all-scroll",    L"col-resize",  L"crosshair", L"default",   L"hand",       L"help",
      L"move",      L"no-drop",       L"not-allowed", L"pointer",   L"progress",  L"row-resize", L"text",
      L"url",       L"vertical-text", L"wait",        L"n-resize",  L"ne-resize", L"nw-resize",  L"s-resize",
      L"se-resize", L"sw-resize",     L"e-resize",    L"w-resize"};
  // The code is the index into the table, whose last entry is 24. Code 0 and codes outside the
  // table write no cursor, and the browser chooses one.
  if (code < 1 || code > 24) return S_OK;
  return AddCssDeclaration(L"cursor", kCursors[code]);
}

bool GVXHTML10::UsesTemplateIdentity() const { return template_ && template_->HasIdentity(); }

int32_t GVXHTML10::StyleAttributes(IKcXmlElement* element, GVTextStyle* style, const wchar_t* name, int withTabIndex,
                                   StyleTexts* texts) {
  // Gives an element its look: the class rule, the class or id attribute, the direction, the tab
  // index, the position rule and the read-only state. With texts given, these attributes are
  // stored there for InputMarkup and not set. A missing element or style is no error.
  if ((!element && !textElement_ && !markupPending_) || !style) return S_OK;
  if (style->width != -1) style->widthGiven = 1;
  const wchar_t* ruleName = style->useOwnClassName ? style->className : name;
  int existing = 0;
  int32_t status = S_OK;
  const bool rules = !stylesSuppressed_ && !style->noCss && css_;
  // Every element with a style carries a class, and every class has its rule.
  std::wstring& className = className_;
  className.assign(Given(name) ? name : style->className);
  if (className.empty() && rules) {
    // The element has no name of its own. If its style is already in the table, the class named by
    // the stored number is used; otherwise the style's own number will name the new rule.
    const auto found = classes_->keys.find(MakeStyleKey(style));
    className = MakeClassName(found != classes_->keys.end() ? found->second.number : style->styleId);
  }
  // An element the template names keeps the template's id: its rules select by id.
  const bool templated = UsesTemplateIdentity();
  // Both rule methods read this mark, and it also decides whether AddClassRule uses the template's
  // name as key. It is put back to the class mark before the method ends.
  selectorMark_ = templated ? L'#' : L'.';
  if (rules) status = AddClassRule(element, style, Given(ruleName) ? ruleName : className.c_str(), &existing);
  if (texts) {
    texts->rtl = style->rtl != 0;
    texts->className = !className.empty() && !templated ? className.c_str() : nullptr;
    texts->classNameLength = className.size();
  } else {
    if (status >= 0 && style->rtl) status = Set(element, L"dir", L"rtl");
    if (status >= 0 && !className.empty() && !templated) status = Set(element, L"class", className.c_str());
  }
  if (status >= 0 && withTabIndex && style->tabIndex != -1) {
    // These two values stand for tab indexes of -32765 and -32766 and are written with the minus
    // sign. Other values are written as they are, and -1 writes none.
    const int32_t index = style->tabIndex == 32765 || style->tabIndex == 32766 ? -style->tabIndex : style->tabIndex;
    static_assert(sizeof(StyleTexts::tabIndex) / sizeof(wchar_t) >= kDecimalTextSize);
    wchar_t digits[kDecimalTextSize];
    const int length = gvHtmlDecimalText(texts ? texts->tabIndex : digits, index);
    if (texts) texts->tabIndexLength = static_cast<size_t>(length);
    else status = Set(element, L"tabindex", digits);
  }
  // Follows the class rule, so that place and size come later in the style sheet. On a shared
  // document a selector that was already there has its position rule from before, and a second one
  // would only repeat it.
  if (status >= 0 && rules && !className.empty() && !(sharedStyles_ && existing))
    status = AddPositionRule(style, Given(ruleName) ? ruleName : className.c_str());
  selectorMark_ = L'.';
  if (status >= 0 && templated && !className.empty()) status = Set(element, L"id", className.c_str());
  if (texts) texts->readOnly = withTabIndex && style->readOnly;
  else if (status >= 0 && withTabIndex && style->readOnly) status = Set(element, L"readonly", L"readonly");
  return status < 0 ? ReportError(GV_XHTML_MSG_STYLE_RULE, status) : S_OK;
}
