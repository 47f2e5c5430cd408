// The rows of an XSLT page after the first rows per detail: the style sheet is made from
// the first rows, and of a later row it takes the row's data and per-row tests only, so
// such a row's text inputs are made with what the style sheet reads of them, or held as
// records where it holds the rows' data as text.
#include "xhtml/xhtml_renderer.h"

#include <wchar.h>

#include <algorithm>
#include <new>

#include "core/band_record.h"
#include "core/gob_record.h"
#include "core/instance.h"
#include "model/gridvale.h"
#include "model/settings/settings_records.h"
#include "xhtml/kept_room.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_writer.h"
#include "xhtml/xslt_generator.h"

namespace {

// The held inputs' room, kept for the next page's (up to 4M characters of texts, 256K
// records). Each lives as long as the process.
GVKeptRoom& HeldTextsRoom() {
  static auto* const room = new GVKeptRoom(size_t{4} << 20);
  return *room;
}
GVKeptRoomOf<std::vector<GVXSLTHeldEdits::Edit>>& HeldEditsRoom() {
  static auto* const room = new GVKeptRoomOf<std::vector<GVXSLTHeldEdits::Edit>>(size_t{256} << 10);
  return *room;
}

}  // namespace

GVXSLTHeldEdits::GVXSLTHeldEdits() {
  HeldTextsRoom().Take(&texts);
  HeldEditsRoom().Take(&edits);
}

GVXSLTHeldEdits::~GVXSLTHeldEdits() {
  HeldTextsRoom().Keep(&texts);
  HeldEditsRoom().Keep(&edits);
}

bool GVXHTMLRenderer::WriteUnreadEdit(GVGobRecord* control, GVTextStyle* style, const wchar_t* name,
                                      const wchar_t* value, const wchar_t* events, bool password) {
  GVXHTML10* writer = args_ ? args_->writer : nullptr;
  // A user template shapes every element it names: those are written as on other pages.
  if (!writer || !style || !name || writer->TemplateParser() || !EventsUnread(control)) return false;
  // The style sheet tells a later row's input by the row its name ends with: a name
  // without one (cut short) is written as on other pages.
  const wchar_t* mark = wcsrchr(name, L'_');
  if (!mark) return false;
  const int32_t row = static_cast<int32_t>(wcstol(mark + 1, nullptr, 10));
  const int32_t perDetail = instance_->rowsPerDetail > 0 ? instance_->rowsPerDetail : 1;
  if ((row == 0 && wcscmp(mark + 1, L"0") != 0) || row < perDetail) return false;
  IKcXmlDocument* page = writer->PageDocument();
  IKcXmlNode* parent = writer->CurrentNode();
  if (!page || !parent) return false;
  // Only an input standing in its detail region itself: the style sheet walks the region's
  // children, and copies none of a later row's.
  GVXmlRef<IKcXmlElement> region;
  const wchar_t* band = nullptr;
  int bandLength = 0;
  if (parent->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(region.out())) < 0 || !region ||
      KcXmlGetAttributeText(region.get(), L"__kxband", &band, &bandLength) != S_OK ||
      std::wstring_view(band, static_cast<size_t>(bandLength)) != L"detail")
    return false;
  const int presentation = instance_->presentationStyle;
  if (presentation != GV_PRESENTATION_TREE && presentation != GV_PRESENTATION_GRID_TREE &&
      args_->pagingMethod != GV_PAGING_XMLCLIENTSIDE)
    return HoldEdit(style, name, value, events);
  GVXmlBorrowedText tag(L"input");
  GVXmlRef<IKcXmlNode> node;
  GVXmlRef<IKcXmlElement> element;
  HRESULT status = page->CreateElement(tag.get(), node.out());
  if (status >= 0 && node) status = node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
  if (status < 0 || !element) {
    writer->ReportError(GV_XHTML_MSG_ELEMENT, status < 0 ? status : E_FAIL);
    return true;
  }
  const auto set = [&](const wchar_t* attribute, const wchar_t* text) {
    GVXmlBorrowedText key(attribute), body(text);
    if (status >= 0) status = element->SetAttribute(key.get(), body.get());
  };
  set(L"type", password ? L"password" : L"text");
  set(L"name", name);
  if (value) set(L"value", value);
  if (status < 0) {
    writer->ReportError(GV_XHTML_MSG_ELEMENT, status);
    return true;
  }
  // A failed step is reported where it fails, and the input is left out as on other pages.
  // The class and its rules, the tab index and the read-only mark, as for every input.
  if (writer->StyleAttributes(element.get(), style, name, 1) < 0) return true;
  if (writer->ParseAttributeText(element.get(), events) < 0) return true;
  if ((status = parent->AppendChild(node.get(), nullptr)) < 0) writer->ReportError(GV_XHTML_MSG_ELEMENT, status);
  return true;
}

bool GVXHTMLRenderer::HoldEdit(GVTextStyle* style, const wchar_t* name, const wchar_t* value, const wchar_t* events) {
  GVXHTML10* writer = args_->writer;
  IKcXmlDocument* page = writer->PageDocument();
  IKcXmlNode* parent = writer->CurrentNode();
  const auto failed = [&](HRESULT status) {
    writer->ReportError(GV_XHTML_MSG_ELEMENT, status < 0 ? status : E_FAIL);
    return true;
  };
  if (!heldEdits_) {
    heldEdits_.reset(new (std::nothrow) GVXSLTHeldEdits);
    if (!heldEdits_) return failed(E_OUTOFMEMORY);
    // Room for every later row's controls, with texts about as long as this one's: the
    // records are not copied again as they grow.
    size_t controls = 0;
    for (const GVGobRecord* gob = instance_->detailBand ? instance_->detailBand->firstGob : nullptr; gob;
         gob = gob->next)
      ++controls;
    const size_t edits = static_cast<size_t>(std::max(PageRows(), 0)) * controls;
    const size_t texts = wcslen(name) + (value ? wcslen(value) : 0) + 8;
    // A page too large for that takes its room as it grows.
    if (edits <= (1u << 18) && texts <= 64) {
      heldEdits_->edits.reserve(edits);
      heldEdits_->texts.reserve(edits * texts);
    }
  }
  // The styles make their rules, and tell the input's tab index without an element's
  // attributes; events of the input's own go on one input element kept aside, and a tab
  // index among them stands in place of the style's.
  if (!heldStyleElement_) {
    GVXmlBorrowedText tag(L"input");
    GVXmlRef<IKcXmlNode> node;
    HRESULT status = page->CreateElement(tag.get(), node.out());
    if (status >= 0 && node)
      status = node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(heldStyleElement_.out()));
    if (status < 0 || !heldStyleElement_) return failed(status);
  }
  GVXHTML10::StyleTexts texts;
  if (writer->StyleAttributes(heldStyleElement_.get(), style, name, 1, &texts) < 0) return true;
  const wchar_t* tab = texts.tabIndex;
  int tabLength = static_cast<int>(texts.tabIndexLength);
  if (events && *events) {
    GVXmlBorrowedText tabIndex(L"tabindex");
    heldStyleElement_->RemoveAttribute(tabIndex.get());
    if (writer->ParseAttributeText(heldStyleElement_.get(), events) < 0) return true;
    const wchar_t* own = nullptr;
    int ownLength = 0;
    if (KcXmlGetAttributeText(heldStyleElement_.get(), L"tabindex", &own, &ownLength) == S_OK) {
      tab = own;
      tabLength = ownLength;
    }
  }
  // The run goes on while its element is the last of the region.
  GVXSLTHeldEdits& held = *heldEdits_;
  GVXmlRef<IKcXmlNode> last;
  parent->GetLastChild(last.out());
  if (!heldRun_ || last.get() != heldRun_.get()) {
    GVXmlBorrowedText tag(GV_XSLT_HELD_EDITS), run(L"run");
    const std::wstring number = std::to_wstring(held.runs.size());
    GVXmlBorrowedText runText(number.c_str());
    GVXmlRef<IKcXmlNode> node;
    GVXmlRef<IKcXmlElement> element;
    HRESULT status = page->CreateElement(tag.get(), node.out());
    if (status >= 0 && node) status = node->QueryInterface(IID_IKcXmlElement, reinterpret_cast<void**>(element.out()));
    if (status >= 0 && element) status = element->SetAttribute(run.get(), runText.get());
    if (status >= 0 && element) status = parent->AppendChild(node.get(), nullptr);
    if (status < 0 || !element) return failed(status);
    heldRun_ = node;
    held.runs.push_back({held.edits.size(), 0});
  }
  GVXSLTHeldEdits::Edit edit;
  edit.name = held.Add(name);
  edit.value = held.Add(value ? value : L"");
  edit.tabIndex = held.Add(std::wstring_view(tab ? tab : L"", static_cast<size_t>(tabLength)));
  held.edits.push_back(edit);
  ++held.runs.back().count;
  return true;
}
