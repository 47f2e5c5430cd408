// The XSLT generator's rows held as text. A page of many rows gives the data document a
// detail element per row with one element per control, and each row's tab index gives
// the control's template a test: as nodes, most of the generator's work. A detail row's
// data elements and the rows' tests of a template part are held as text instead, in a
// markup node standing where their nodes would stand, and the node's text is set just
// before its document is written, as the service writes those nodes with that write's
// indentation. Only printable ASCII is held so (the service writes it as it is, but for
// the markup characters it escapes); any other value goes in as nodes. A caller given the
// documents gets them with every row as nodes.
#include <wchar.h>

#include <algorithm>
#include <string_view>

#include "xhtml/kept_room.h"
#include "xhtml/xslt_generator.h"

using namespace gvxslt;
using namespace std::string_view_literals;

namespace {

// The marks between an entry's name (or condition) and its text, and after the text; and
// those after a whole row's "row" and after its entries.
constexpr wchar_t kTextMark = 1;
constexpr wchar_t kEndMark = 2;
constexpr wchar_t kRowMark = 3;
constexpr wchar_t kRowEndMark = 4;
// The held text of whole rows one markup node takes (in characters).
constexpr size_t kRowsTextSize = 8192;

// The rooms of the held texts and of the text their markup is written in, kept for the
// next page's: a page of many rows holds megabytes of them, grown anew for each page
// otherwise. The held texts of a page's data take up to 4096 rooms of 8M characters in
// all, those of its tests up to 256 of 4M; the markup's text one room of up to 1M.
// Each lives as long as the process.
GVKeptRoomsOf<std::wstring>& DataTextRooms() {
  static auto* const rooms = new GVKeptRoomsOf<std::wstring>(4096, 256, size_t{8} << 20);
  return *rooms;
}
GVKeptRoomsOf<std::wstring>& TestTextRooms() {
  static auto* const rooms = new GVKeptRoomsOf<std::wstring>(256, 256, size_t{4} << 20);
  return *rooms;
}
GVKeptRoom& MarkupRoom() {
  static auto* const room = new GVKeptRoom(size_t{1} << 20);
  return *room;
}
struct MarkupRoomKeeper {
  std::wstring* room;
  ~MarkupRoomKeeper() { MarkupRoom().Keep(room); }
};

bool Printable(std::wstring_view text) {
  for (wchar_t c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Text written unit by unit into a string that keeps its room: the held rows' texts are
// many short pieces, which appends to a string would each copy through a call of their own.
class UnitWriter {
 public:
  explicit UnitWriter(std::wstring* room) : room_(room) {}
  // Empty again, with the room kept.
  void Start() { used_ = 0; }
  void Put(wchar_t c) {
    Room(1);
    room_->data()[used_++] = c;
  }
  void Put(std::wstring_view text) {
    Room(text.size());
    wchar_t* to = room_->data() + used_;
    for (const wchar_t c : text) *to++ = c;
    used_ += text.size();
  }
  void Spaces(size_t count) {
    Room(count);
    wchar_t* to = room_->data() + used_;
    for (size_t i = 0; i < count; ++i) to[i] = L' ';
    used_ += count;
  }
  // Printable text as the service writes it in text (`attribute` false) or an attribute value.
  void Escaped(std::wstring_view text, bool attribute) {
    for (const wchar_t c : text) {
      if (c == L'&') Put(L"&amp;"sv);
      else if (c == L'<') Put(L"&lt;"sv);
      else if (c == L'>') Put(L"&gt;"sv);
      else if (c == L'"' && attribute) Put(L"&quot;"sv);
      else Put(c);
    }
  }
  // The text written, ended by a zero.
  const wchar_t* Text() {
    Room(1);
    room_->data()[used_] = 0;
    return room_->data();
  }

 private:
  void Room(size_t more) {
    if (room_->size() - used_ < more) room_->resize(std::max(room_->size() * 2, used_ + more + 4096));
  }
  std::wstring* room_;
  size_t used_ = 0;
};

// The number of elements above a node: the indentation depth the service writes it at.
int Depth(IKcXmlNode* node) {
  int depth = 0;
  for (GVXmlRef<IKcXmlNode> above = Parent(node); above && NodeType(above.get()) == KC_XML_ELEMENT;
       above = Parent(above.get()))
    ++depth;
  return depth;
}

// A markup node appended to the element `parent`: the service makes it as the markup of an
// empty element, and its text is set before each write.
HRESULT AppendMarkup(IKcXmlNode* parent, GVXmlRef<IKcXmlNode>* made) {
  HRESULT status = KcXmlAppendEmptyElement(parent, L"row", nullptr, 0);
  if (status < 0) return status;
  if ((status = parent->GetLastChild(made->out())) < 0) return status;
  return *made && NodeType(made->get()) == KC_XML_MARKUP ? S_OK : E_FAIL;
}

// Calls `each(name, text)` for the entries of a held text.
template <class Each>
void ForEachEntry(std::wstring_view entries, Each each) {
  size_t at = 0;
  while (at < entries.size()) {
    const size_t mark = entries.find(kTextMark, at);
    const size_t end = entries.find(kEndMark, mark);
    if (mark == std::wstring_view::npos || end == std::wstring_view::npos) return;
    each(entries.substr(at, mark - at), entries.substr(mark + 1, end - mark - 1));
    at = end + 1;
  }
}

// Calls `each(row, entries)` for the rows of a held text of whole rows.
template <class Each>
void ForEachRow(const std::wstring& rows, Each each) {
  size_t at = 0;
  while (at < rows.size()) {
    const size_t mark = rows.find(kRowMark, at);
    const size_t end = rows.find(kRowEndMark, mark);
    if (mark == std::wstring::npos || end == std::wstring::npos) return;
    each(std::wstring_view(rows).substr(at, mark - at), std::wstring_view(rows).substr(mark + 1, end - mark - 1));
    at = end + 1;
  }
}

}  // namespace

bool GVXSLTGenerator::OpenDataRow(const std::wstring& row) {
  if (rowOpen_ || !openDataText_.empty() || !currentData || currentData.get() != dataRoot_.node() || row.empty() ||
      !Printable(row))
    return false;
  rowOpen_ = true;
  openRow_ = row;
  return true;
}

HRESULT GVXSLTGenerator::MakeDataRowNode() {
  if (!rowOpen_) return S_OK;
  rowOpen_ = false;
  GVXmlText tag(L"detail");
  GVXmlRef<IKcXmlNode> detail;
  HRESULT status = dataDoc_->CreateElement(tag.get(), detail.out());
  if (status < 0) return status;
  if ((status = SetAttribute(ElementOf(detail.get()).get(), L"row", openRow_)) < 0) return status;
  if ((status = dataRoot_->AppendChild(detail.get(), nullptr)) < 0) return status;
  currentData = detail;
  textRow_ = detail;
  return S_OK;
}

bool GVXSLTGenerator::AppendDataText(const std::wstring& name, const std::wstring* value, bool isName) {
  const bool row = rowOpen_ ? currentData.get() == dataRoot_.node() : textRow_ && currentData.get() == textRow_.get();
  if (!row) return false;
  if (value && !Printable(*value)) return false;
  if (!isName && dataNames_.find(name) == dataNames_.end()) {
    if (!KcXmlIsName(name.c_str())) return false;
    dataNames_.insert(name);
  }
  openDataText_ += name;
  openDataText_ += kTextMark;
  if (value) openDataText_ += *value;
  openDataText_ += kEndMark;
  return true;
}

HRESULT GVXSLTGenerator::CloseDataText() {
  if (rowOpen_) {
    // A row right after the rows held last joins their markup node, up to a text of a size
    // the heap keeps among its small blocks.
    GVXmlRef<IKcXmlNode> last;
    dataRoot_->GetLastChild(last.out());
    RowText* held = !dataTexts_.empty() && dataTexts_.back().wholeRow &&
                            dataTexts_.back().entries.size() < kRowsTextSize && last &&
                            last.get() == dataTexts_.back().markup.get()
                        ? &dataTexts_.back()
                        : nullptr;
    if (!held) {
      RowText row;
      DataTextRooms().Take(&row.entries);
      if (AppendMarkup(dataRoot_.node(), &row.markup) < 0) {
        // No markup node here: the row goes in as nodes.
        const HRESULT status = MakeDataRowNode();
        return status < 0 ? status : CloseDataText();
      }
      row.wholeRow = true;
      dataTexts_.push_back(std::move(row));
      held = &dataTexts_.back();
    }
    rowOpen_ = false;
    held->entries += openRow_;
    held->entries += kRowMark;
    held->entries += openDataText_;
    held->entries += kRowEndMark;
    openDataText_.clear();
    return S_OK;
  }
  if (openDataText_.empty()) return S_OK;
  RowText row;
  row.entries.swap(openDataText_);
  HRESULT status = AppendMarkup(textRow_.get(), &row.markup);
  if (status < 0) {
    // No markup node here: the elements go in as nodes.
    ForEachEntry(row.entries, [&](std::wstring_view name, std::wstring_view text) {
      GVXmlRef<IKcXmlNode> element, body;
      if (status >= 0) status = NewElement(dataDoc_.get(), std::wstring(name).c_str(), &element);
      if (status >= 0 && !text.empty()) {
        GVXmlText value{std::wstring(text)};
        if ((status = dataDoc_->CreateTextNode(value.get(), body.out())) >= 0)
          status = element->AppendChild(body.get(), nullptr);
      }
      if (status >= 0) status = textRow_->AppendChild(element.get(), nullptr);
    });
    return status;
  }
  dataTexts_.push_back(std::move(row));
  return S_OK;
}

HRESULT GVXSLTGenerator::FindTabIndexPart(const std::wstring& name, GVXmlRef<IKcXmlNode>* part) {
  part->Reset();
  if (!currentParent) return E_POINTER;
  GVXmlRef<IKcXmlNode> last;
  currentParent->GetLastChild(last.out());
  const auto known = tabIndexParts_.find(name);
  if (known != tabIndexParts_.end() && known->second.parent.get() == currentParent.get() &&
      known->second.last.get() == last.get()) {
    *part = known->second.part;
    return S_OK;
  }
  GVXmlRef<IKcXmlElement> found;
  HRESULT status = FindTemplate(name.c_str(), &found);
  if (status < 0 || !found) return status;
  GVXmlRef<IKcXmlNode> editCopy;
  found->GetLastChild(editCopy.out());
  for (GVXmlRef<IKcXmlNode> c = FirstChild(editCopy.get()); c; c = NextSibling(c.get()))
    if (AttributeIs(ElementOf(c.get()).get(), L"name", L"tabindex")) {
      *part = c;
      break;
    }
  tabIndexParts_[name] = TabIndexPart{currentParent, last, *part};
  return S_OK;
}

HRESULT GVXSLTGenerator::AddRowTest(IKcXmlNode* parent, const wchar_t* text, int useTabRow) {
  const std::wstring_view value = text ? text : L"";
  if (!parent || !Printable(value) || !Printable(detailRowText)) return AddRowTestIf(parent, text, useTabRow);
  size_t at = 0;
  const auto open = openTests_.find(parent);
  if (open != openTests_.end()) {
    at = open->second;
  } else {
    RowText row;
    if (AppendMarkup(parent, &row.markup) < 0) return AddRowTestIf(parent, text, useTabRow);
    TestTextRooms().Take(&row.entries);
    at = testTexts_.size();
    testTexts_.push_back(std::move(row));
    openTests_[parent] = at;
  }
  std::wstring& entries = testTexts_[at].entries;
  entries += useTabRow ? L"$tabrow="sv : L"$pagerow="sv;
  entries += detailRowText;
  entries += kTextMark;
  entries += value;
  entries += kEndMark;
  return S_OK;
}

HRESULT GVXSLTGenerator::SetRowTexts(bool styleSheet, int indent, bool expandEmpty) {
  HRESULT status = styleSheet ? S_OK : CloseDataText();
  if (status < 0) return status;
  std::wstring room;
  MarkupRoom().Take(&room);
  const MarkupRoomKeeper keeper{&room};
  UnitWriter text(&room);
  // A data element with its text, as the service writes it.
  const auto element = [&](std::wstring_view name, std::wstring_view value) {
    text.Put(L'<');
    text.Put(name);
    if (value.empty()) {
      if (!expandEmpty) {
        text.Put(L"/>"sv);
        return;
      }
      text.Put(L"></"sv);
    } else {
      text.Put(L'>');
      text.Escaped(value, false);
      text.Put(L"</"sv);
    }
    text.Put(name);
    text.Put(L'>');
  };
  for (RowText& row : styleSheet ? testTexts_ : dataTexts_) {
    // The markup's entries stand at its depth, a whole row's one deeper, each after a
    // line break but the markup's first (the service writes that one).
    const int depth = indent ? Depth(row.markup.get()) + (row.wholeRow ? 1 : 0) : 0;
    const auto line = [&](int at) {
      if (!indent) return;
      text.Put(L"\r\n"sv);
      text.Spaces(static_cast<size_t>(at) * 2);
    };
    text.Start();
    if (row.wholeRow) {
      // Each row after the first on a line of its own, as the service writes siblings.
      bool firstRow = true;
      ForEachRow(row.entries, [&](std::wstring_view number, std::wstring_view entries) {
        if (!firstRow) line(depth - 1);
        firstRow = false;
        text.Put(L"<detail row=\""sv);
        text.Escaped(number, true);
        text.Put(entries.empty() ? (expandEmpty ? L"\"></detail>"sv : L"\"/>"sv) : L"\">"sv);
        ForEachEntry(entries, [&](std::wstring_view name, std::wstring_view value) {
          line(depth);
          element(name, value);
        });
        if (!entries.empty()) {
          line(depth - 1);
          text.Put(L"</detail>"sv);
        }
      });
    } else {
      bool first = true;
      ForEachEntry(row.entries, [&](std::wstring_view name, std::wstring_view value) {
        if (!first) line(depth);
        first = false;
        if (!styleSheet) return element(name, value);
        text.Put(L"<xsl:if test=\""sv);
        text.Escaped(name, true);
        text.Put(L"\">"sv);
        text.Escaped(value, false);
        text.Put(L"</xsl:if>"sv);
      });
    }
    GVXmlBorrowedText body(text.Text());
    if ((status = row.markup->SetNodeValue(body.get())) < 0) return status;
  }
  return S_OK;
}

void GVXSLTGenerator::KeepRowTextRooms() {
  for (RowText& row : dataTexts_) DataTextRooms().Keep(&row.entries);
  for (RowText& row : testTexts_) TestTextRooms().Keep(&row.entries);
}

void GVXSLTGenerator::MakeRowNodes() {
  if (CloseDataText() < 0) return;
  for (bool styleSheet : {false, true}) {
    std::vector<RowText>& rows = styleSheet ? testTexts_ : dataTexts_;
    for (RowText& row : rows) {
      GVXmlRef<IKcXmlNode> above = Parent(row.markup.get());
      if (!above) continue;
      HRESULT status = S_OK;
      // A whole row's entries go into its detail element, which stands in the markup's place.
      const auto makeEntries = [&](IKcXmlNode* parent, IKcXmlNode* before, std::wstring_view entries) {
        ForEachEntry(entries, [&](std::wstring_view name, std::wstring_view value) {
          GVXmlRef<IKcXmlNode> made, body;
          IKcXmlDocument* document = styleSheet ? styleSheet_.get() : dataDoc_.get();
          if (status >= 0) {
            GVXmlText tag(styleSheet ? std::wstring(L"xsl:if") : std::wstring(name));
            status = document->CreateElement(tag.get(), made.out());
          }
          if (status >= 0 && styleSheet)
            status = SetAttribute(ElementOf(made.get()).get(), L"test", std::wstring(name));
          if (status >= 0 && (styleSheet || !value.empty())) {
            GVXmlText content{std::wstring(value)};
            if ((status = document->CreateTextNode(content.get(), body.out())) >= 0)
              status = made->AppendChild(body.get(), nullptr);
          }
          if (status >= 0) status = parent->InsertBefore(made.get(), before, nullptr);
        });
      };
      if (row.wholeRow) {
        ForEachRow(row.entries, [&](std::wstring_view number, std::wstring_view entries) {
          GVXmlText tag(L"detail");
          GVXmlRef<IKcXmlNode> detail;
          if (status >= 0 && (status = dataDoc_->CreateElement(tag.get(), detail.out())) >= 0 &&
              (status = SetAttribute(ElementOf(detail.get()).get(), L"row", std::wstring(number))) >= 0)
            status = above->InsertBefore(detail.get(), row.markup.get(), nullptr);
          if (status >= 0) makeEntries(detail.get(), nullptr, entries);
        });
      } else {
        makeEntries(above.get(), row.markup.get(), row.entries);
      }
      above->RemoveChild(row.markup.get(), nullptr);
    }
    rows.clear();
  }
  openTests_.clear();
}
