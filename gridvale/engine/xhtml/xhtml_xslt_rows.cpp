// The rows of an XSLT page after the first rows per detail: the style sheet is made from
// the first rows, and of a later row it takes the row's data and per-row tests only, so
// such a row's text inputs are made with what the style sheet reads of them.
#include "xhtml/xhtml_renderer.h"

#include "core/gob_record.h"
#include "xhtml/xhtml_gen_args.h"
#include "xhtml/xhtml_writer.h"

bool GVXHTMLRenderer::WriteUnreadEdit(GVGobRecord* control, GVTextStyle* style, const wchar_t* name,
                                      const wchar_t* value, const wchar_t* events, bool password) {
  GVXHTML10* writer = args_ ? args_->writer : nullptr;
  // A user template shapes every element it names: those are written as on other pages.
  if (!writer || !style || writer->TemplateParser() || !EventsUnread(control)) return false;
  IKcXmlDocument* page = writer->PageDocument();
  IKcXmlNode* parent = writer->CurrentNode();
  if (!page || !parent) return false;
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
