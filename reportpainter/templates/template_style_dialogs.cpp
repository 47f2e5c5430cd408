// The XHTML editor's Style Declarations and JavaScript Event Handlers dialogs: what the
// engine generates for an element (its partner in the report's XHTML rendering) beside the
// template element's own "style" declarations and "on..." handlers, which the dialogs edit.
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "gvengine/gve_control.h"
#include "gvnetengine/gvnetengine.h"
#include "templates/template_dialog_common.h"
#include "templates/template_dialogs.h"
#include "templates/template_strings.h"

using namespace template_dialogs;

namespace {

// Trims by iswspace, so line breaks and tabs go as well as blanks. Selectors cut from a style
// sheet need this: the text after one rule's "}" normally begins with a line break, and the
// comparison in RuleFromStyleSheet is exact. Text that is all white space gives an empty string.
std::wstring TrimmedSpace(const std::wstring& text) {
  size_t first = 0, last = text.size();
  while (first < last && iswspace(text[first])) ++first;
  while (last > first && iswspace(text[last - 1])) --last;
  return text.substr(first, last - first);
}

std::wstring TextOf(IKcXmlNode* node) {
  IKcString* text = nullptr;
  if (node) node->GetTextContent(&text);
  return Taken(text);
}

// The element children of a node in order (each with one reference).
std::vector<IKcXmlNode*> ElementChildren(IKcXmlNode* node) {
  // The caller owns one reference to each node in the result and must give them back, which is
  // what ReleaseAll is for.
  std::vector<IKcXmlNode*> out;
  IKcXmlNode* child = nullptr;
  if (node) node->GetFirstChild(&child);
  while (child) {
    int type = 0;
    child->GetNodeType(&type);
    // The next sibling is fetched before the child may be released, because the child must not be
    // used after its reference is gone.
    IKcXmlNode* next = nullptr;
    child->GetNextSibling(&next);
    if (type == KC_XML_ELEMENT) out.push_back(child);
    else child->Release();
    child = next;
  }
  return out;
}

// The vector is emptied after the releases, so no pointer stays behind to be used or released a
// second time.
void ReleaseAll(std::vector<IKcXmlNode*>& nodes) {
  for (IKcXmlNode* node : nodes) node->Release();
  nodes.clear();
}

// The declarations of the first rule for `selector` in a style document: its element holds
// one element a rule, which starts with "selector" children and whose next child holds one
// element a declaration, named after the property, with the value as its text.
bool RuleFromStyleDocument(IUnknown* extra, const std::wstring& selector,
                           std::vector<std::pair<std::wstring, std::wstring>>* declarations) {
  // The result tells whether there was a style document to look in, not whether the rule was
  // found. False means `extra` is null or no XML node, and makes FillStyles turn to the style
  // sheets; a document without the rule, or without any element, gives true and no declarations.
  IKcXmlNode* node = nullptr;
  if (!extra || FAILED(extra->QueryInterface(IID_IKcXmlNode, reinterpret_cast<void**>(&node))) || !node) return false;
  int type = 0;
  node->GetNodeType(&type);
  IKcXmlNode* top = node;
  if (type == KC_XML_DOCUMENT) {
    std::vector<IKcXmlNode*> elements = ElementChildren(node);
    top = elements.empty() ? nullptr : elements.front();
    // The first element needs its own reference here, since ReleaseAll drops the one the vector
    // holds. After this block `top` carries exactly one reference whether the node was a document
    // or already an element, and the Release at the end matches it.
    if (top) top->AddRef();
    ReleaseAll(elements);
    node->Release();
  }
  if (!top) return true;
  bool found = false;
  std::vector<IKcXmlNode*> rules = ElementChildren(top);
  for (IKcXmlNode* rule : rules) {
    if (found) break;
    std::vector<IKcXmlNode*> parts = ElementChildren(rule);
    size_t at = 0;
    bool matches = false;
    // The loop stops at the first child that is not a "selector", so `at` then points to the
    // element holding the declarations. A rule made up of selectors alone leaves `at` at the end
    // and is passed over.
    for (; at < parts.size() && NodeName(parts[at]) == L"selector"; ++at)
      matches = matches || TextOf(parts[at]) == selector;
    if (matches && at < parts.size()) {
      found = true;
      std::vector<IKcXmlNode*> items = ElementChildren(parts[at]);
      for (IKcXmlNode* item : items) declarations->emplace_back(NodeName(item).substr(0, 100), TextOf(item));
      ReleaseAll(items);
    }
    ReleaseAll(parts);
  }
  ReleaseAll(rules);
  top->Release();
  return true;
}

// The style sheets of the rendering: the text of its "style" elements.
void CollectStyleText(IKcXmlNode* node, std::wstring* css, int depth) {
  // The depth limit bounds the recursion: elements nested more than 200 levels below the starting
  // node are not searched.
  if (!node || depth > 200) return;
  std::vector<IKcXmlNode*> children = ElementChildren(node);
  for (IKcXmlNode* child : children) {
    // The line break keeps the end of one sheet apart from the start of the next. A "style"
    // element is not descended into; its whole text is taken at once.
    if (_wcsicmp(NodeName(child).c_str(), L"style") == 0) *css += TextOf(child) + L"\n";
    else CollectStyleText(child, css, depth + 1);
  }
  ReleaseAll(children);
}

// The declarations of the first CSS rule one of whose selectors is `selector`.
void RuleFromStyleSheet(const std::wstring& sheet, const std::wstring& selector,
                        std::vector<std::pair<std::wstring, std::wstring>>* declarations) {
  // Comments are cut out first, because a brace, comma or semicolon inside one would mislead the
  // searches below. A comment that is never closed swallows the rest of the sheet.
  std::wstring css;
  for (size_t at = 0; at < sheet.size();) {
    const size_t open = sheet.find(L"/*", at);
    if (open == std::wstring::npos) {
      css += sheet.substr(at);
      break;
    }
    css += sheet.substr(at, open - at);
    const size_t close = sheet.find(L"*/", open + 2);
    at = close == std::wstring::npos ? sheet.size() : close + 2;
  }
  // Each pass takes one rule: the selectors up to "{", the body up to the next "}". A rule lacking
  // either brace ends the search with nothing added.
  for (size_t at = 0; at < css.size();) {
    const size_t brace = css.find(L'{', at);
    if (brace == std::wstring::npos) return;
    const size_t end = css.find(L'}', brace);
    if (end == std::wstring::npos) return;
    std::wstring selectors = css.substr(at, brace - at);
    // "<!--" and "-->" around a sheet are HTML's, not the selector's.
    for (const wchar_t* marker : {L"<!--", L"-->"})
      for (size_t found; (found = selectors.find(marker)) != std::wstring::npos;)
        selectors.erase(found, wcslen(marker));
    bool matches = false;
    // The list is split at commas and each piece must equal the selector in full: ".a, .b" matches
    // ".b", while "div.b" does not. At the last piece `comma` becomes the size, so `from` ends one
    // past it and the loop stops.
    for (size_t from = 0; from <= selectors.size();) {
      size_t comma = selectors.find(L',', from);
      if (comma == std::wstring::npos) comma = selectors.size();
      matches = matches || TrimmedSpace(selectors.substr(from, comma - from)) == selector;
      from = comma + 1;
    }
    if (matches) {
      const std::wstring body = css.substr(brace + 1, end - brace - 1);
      for (size_t from = 0; from < body.size();) {
        size_t semi = body.find(L';', from);
        if (semi == std::wstring::npos) semi = body.size();
        const std::wstring declaration = body.substr(from, semi - from);
        // Only the first colon divides, so "a:b:c" gives the property "a" and the value "b:c". A
        // piece without a colon, such as the blank rest after the last semicolon, is dropped.
        const size_t colon = declaration.find(L':');
        if (colon != std::wstring::npos)
          declarations->emplace_back(TrimmedSpace(declaration.substr(0, colon)).substr(0, 100),
                                     TrimmedSpace(declaration.substr(colon + 1)));
        from = semi + 1;
      }
      // Later rules for the same selector are not merged in; the first match is final.
      return;
    }
    at = end + 1;
  }
}

void AddRow(HWND grid, const std::wstring& text) {
  const int row = AppendRow(grid);
  if (row > 0) GveSetItemString(grid, row, 1, text.c_str());
}

// Both dialogs: their grids, the attribute family they edit, filling and writing.
struct FamilyKind : DialogKind {
  // Control ids of the two grids: `generated` shows what the engine produces and is never read
  // back, `custom` holds the element's own rows, which FamilyOk collects.
  int generated, custom;
  void (*fill)(GvTemplateDialogHost* host, IKcXmlNode* element, HWND generated, HWND custom);
  // The custom rows written into the element: false with lastError set on a failure.
  bool (*write)(GvTemplateDialogHost* host, IKcXmlNode* element, const std::vector<std::wstring>& rows);
};

void FillStyles(GvTemplateDialogHost* host, IKcXmlNode* element, HWND generated, HWND custom) {
  GvTemplateDocument* document = host->document;
  // The partner comes with a reference that is released below. Without a partner the generated
  // grid stays empty, and the element's own declarations are still listed.
  if (IKcXmlNode* partner = PartnerOf(document, element)) {
    const std::wstring className = Attribute(partner, L"class");
    if (!className.empty()) {
      // The class attribute is used whole: class "c1" looks for the rule ".c1".
      const std::wstring selector = L"." + className;
      std::vector<std::pair<std::wstring, std::wstring>> declarations;
      if (!RuleFromStyleDocument(document->referenceExtra, selector, &declarations)) {
        // The engine hands its rules over in the rendering's style sheets.
        std::wstring sheet;
        CollectStyleText(document->referenceDocument, &sheet, 0);
        RuleFromStyleSheet(sheet, selector, &declarations);
      }
      for (const auto& [property, value] : declarations)
        if (!value.empty()) AddRow(generated, property + L":" + value + L";");
    }
    partner->Release();
  }
  for (const std::wstring& row : pgvSplitStyleDeclarations(Attribute(element, L"style"))) AddRow(custom, row);
}

bool WriteStyles(GvTemplateDialogHost*, IKcXmlNode* element, const std::vector<std::wstring>& rows) {
  const std::wstring style = pgvJoinStyleDeclarations(rows);
  // With no declarations left the attribute is removed, so the element does not keep an empty
  // style="".
  if (style.empty()) {
    RemoveAttribute(element, L"style");
    return true;
  }
  return SUCCEEDED(SetAttribute(element, L"style", style));
}

void FillEvents(GvTemplateDialogHost* host, IKcXmlNode* element, HWND generated, HWND custom) {
  if (IKcXmlNode* partner = PartnerOf(host->document, element)) {
    for (const auto& [name, value] : AttributesOf(partner))
      if (StartsOn(name) && !value.empty()) AddRow(generated, pgvEventHandlerRow(name, value));
    partner->Release();
  }
  for (const auto& [name, value] : AttributesOf(element))
    if (StartsOn(name)) AddRow(custom, pgvEventHandlerRow(name, value));
}

bool WriteEvents(GvTemplateDialogHost* host, IKcXmlNode* element, const std::vector<std::wstring>& rows) {
  // Names are checked before the element changes: a refused OK leaves it as it was.
  for (const std::wstring& row : rows) {
    std::wstring name, value;
    // Rows that do not parse are ignored here and again when writing, so a half-typed row without
    // "=" neither blocks OK nor reaches the element.
    if (pgvParseEventHandlerRow(row, &name, &value) && !KcXmlIsName(name.c_str())) {
      host->document->lastError = InvalidNameText(name);
      return false;
    }
  }
  // All old handlers go before the rows are written; otherwise a handler whose row was deleted or
  // renamed in the grid would survive.
  for (const auto& attribute : AttributesOf(element))
    if (StartsOn(attribute.first)) RemoveAttribute(element, attribute.first);
  for (const std::wstring& row : rows) {
    std::wstring name, value;
    if (!pgvParseEventHandlerRow(row, &name, &value)) continue;
    if (FAILED(SetAttribute(element, name, value))) return false;
  }
  return true;
}

INT_PTR FamilyInit(const DialogKind& dialogKind, HWND dialog, GvTemplateDialogHost* host) {
  const auto& kind = static_cast<const FamilyKind&>(dialogKind);
  TemplateItem* item = host->document->editItem;
  // Without an element to edit the dialog closes at once with 0, the result that stands for no
  // change; FamilyOk ends it with 1.
  if (!item || !item->node || !IsElementKind(item->kind)) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  HWND generated = GetDlgItem(dialog, kind.generated), custom = GetDlgItem(dialog, kind.custom);
  Redraw(generated, false);
  Redraw(custom, false);
  GveSendMessage(generated, GV_MSG_RESET, 0, 0);
  GveSendMessage(custom, GV_MSG_RESET, 0, 0);
  kind.fill(host, item->node, generated, custom);
  // An element with no entries of its own still gets one empty row to type into. FamilyOk skips
  // empty rows, so it leaves no trace if unused.
  if (Rows(custom) <= 0) AppendRow(custom);
  Redraw(generated, true);
  Redraw(custom, true);
  SetFocus(custom);
  // FALSE tells Windows that the focus has already been set; TRUE would let it move to the default
  // control.
  return FALSE;
}

// A row appended to the element's own grid from the keyboard.
bool FamilyCommand(const DialogKind& dialogKind, HWND dialog, GvTemplateDialogHost*, int id, WORD code) {
  const auto& kind = static_cast<const FamilyKind&>(dialogKind);
  if (id != kind.custom || (code != GV_NOTIFY_TAB_OUT && code != GV_NOTIFY_ROW_AFTER_LAST)) return false;
  AppendRowFromKeyboard(GetDlgItem(dialog, kind.custom));
  return true;
}

INT_PTR FamilyOk(const DialogKind& dialogKind, HWND dialog, GvTemplateDialogHost* host) {
  const auto& kind = static_cast<const FamilyKind&>(dialogKind);
  HWND custom = GetDlgItem(dialog, kind.custom);
  GvTemplateDocument* document = host->document;
  TemplateItem* item = document->editItem;
  if (!item || !item->node) return TRUE;
  // Sent before the cells are read, so that text still being edited in the grid is counted.
  GveSendMessage(custom, GV_MSG_ACCEPT_TEXT, 0, 0);
  std::vector<std::wstring> rows;
  const int count = Rows(custom);
  for (int row = 1; row <= count; ++row) {
    const std::wstring text = Cell(custom, row, 1);
    if (!text.empty()) rows.push_back(text);
  }
  // Cleared first, so that a text found after a failed write must come from that write.
  // WriteEvents sets one for a bad name; a failed SetAttribute may leave it empty, and then the
  // XML document's own failure text is used, or the general element message. In each case the
  // dialog stays open.
  document->lastError.clear();
  if (!kind.write(host, item->node, rows)) {
    if (!document->lastError.empty()) {
      ShowLastError(dialog, host, kind.custom);
      return TRUE;
    }
    IKcString* failure = nullptr;
    document->lastError = document->Document() && document->Document()->GetFailureText(&failure) == S_OK
                              ? Taken(failure)
                              : std::wstring(pgvTemplateMessage(GV_TEMPLATE_ERROR_ELEMENT));
    if (document->lastError.empty()) document->lastError = pgvTemplateMessage(GV_TEMPLATE_ERROR_ELEMENT);
    ShowLastError(dialog, host, kind.custom);
    return TRUE;
  }
  document->Relabel(item);
  // Set again after Relabel, so the element just edited is the document's edit item when the
  // dialog closes.
  document->editItem = item;
  EndDialog(dialog, 1);
  return TRUE;
}

// The values follow the field order: the DialogKind part, the generated grid, the custom grid,
// fill, write. Swapping the two grid ids would make OK write the engine's rows into the element.
const FamilyKind kStyles = {{L"PXHTMLSTYLES_DLG170", nullptr, 4121, 677, FamilyInit, FamilyOk, FamilyCommand},
                            4112,
                            4113,
                            FillStyles,
                            WriteStyles};
const FamilyKind kEvents = {{L"PXHTMLEVENTS_DLG170", nullptr, 4122, 678, FamilyInit, FamilyOk, FamilyCommand},
                            4115,
                            4116,
                            FillEvents,
                            WriteEvents};

INT_PTR CALLBACK StylesProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return DialogProc(kStyles, dialog, message, wparam, lparam);
}
INT_PTR CALLBACK EventsProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return DialogProc(kEvents, dialog, message, wparam, lparam);
}

}  // namespace

// Each row keeps its semicolon, and a last one without it gets one: "color:red;top:0" becomes
// "color:red;" and "top:0;". An empty text gives no rows.
std::vector<std::wstring> pgvSplitStyleDeclarations(const std::wstring& style) {
  std::vector<std::wstring> rows;
  size_t from = 0;
  while (from < style.size()) {
    const size_t semi = style.find(L';', from);
    if (semi == std::wstring::npos) {
      rows.push_back(style.substr(from) + L";");
      break;
    }
    rows.push_back(style.substr(from, semi - from + 1));
    from = semi + 1;
  }
  return rows;
}

std::wstring pgvJoinStyleDeclarations(const std::vector<std::wstring>& rows) {
  std::wstring style;
  for (const std::wstring& row : rows) {
    std::wstring piece = Trimmed(row.substr(0, 511));
    if (piece.empty()) continue;
    // Without the added semicolon a row typed without one would run into the next: "color:red" and
    // "top:0" must become "color:red;top:0;". Only the first 511 characters of a row are used.
    if (piece.back() != L';') piece += L';';
    style += piece;
  }
  return style;
}

// The value is put between the quotes as it is, without escaping. pgvParseEventHandlerRow removes
// just the outer pair, so quotes inside survive: onclick="go("x")" reads back as go("x").
std::wstring pgvEventHandlerRow(const std::wstring& name, const std::wstring& value) {
  return name + L"=\"" + value + L"\"";
}

bool pgvParseEventHandlerRow(const std::wstring& row, std::wstring* name, std::wstring* value) {
  const std::wstring text = Trimmed(row.substr(0, 511));
  // The first "=" ends the name, so the value may contain more of them, as in onclick=a=b with the
  // value a=b.
  const size_t equals = text.find(L'=');
  if (equals == std::wstring::npos) return false;
  *name = Trimmed(text.substr(0, equals));
  size_t at = equals + 1;
  while (at < text.size() && iswspace(text[at])) ++at;
  std::wstring rest = text.substr(at);
  // A value in quotes loses them; an unquoted value is taken whole.
  if (!rest.empty() && (rest[0] == L'"' || rest[0] == L'\'')) {
    const wchar_t quote = rest[0];
    rest.erase(0, 1);
    // The closing quote is dropped only if it is the same character as the opening one; a row that
    // lacks it is still accepted.
    if (!rest.empty() && rest.back() == quote) rest.pop_back();
  }
  *value = rest;
  // A row such as "=x" is refused for its empty name, though both outputs have been written by
  // then, so callers must go by the result. An empty value is accepted.
  return !name->empty();
}

INT_PTR pgvStyleDeclarationsDialog(GvTemplateDialogHost* host) {
  // Only an XHTML template has these dialogs; otherwise -1 is returned and nothing is shown.
  if (!host || !host->document || !host->document->Xhtml()) return -1;
  return Run(host, GV_TEMPLATE_DLG_STYLES, StylesProc);
}

INT_PTR pgvEventHandlersDialog(GvTemplateDialogHost* host) {
  if (!host || !host->document || !host->document->Xhtml()) return -1;
  return Run(host, GV_TEMPLATE_DLG_EVENTS, EventsProc);
}
