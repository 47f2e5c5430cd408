// The XHTML template parser: a user's XHTML template, whose elements name the report's
// generated controls by their "name", "src", "id" or "class", loaded into a document of
// kxcommon's XML service. While the element writer writes a control it asks the parser for
// the template element of the control, the style properties the template gives it, the
// extra attributes to add, and merges the template's form-input settings into the
// generated element.
//
// A template is outside input: one with a document type declaration (and so any entity
// beyond the predefined five) is refused, and the service's parser bounds the rest.
#pragma once

#include <stdint.h>

#include <map>
#include <string>

#include "xhtml/xhtml_writer.h"

struct GVInstance;

// The status of a merge that restructured the generated element.
constexpr int32_t GV_XHTML_MERGED = 269412;

// Match kinds of FindElement and GetExtraAttributes.
enum : int {
  GV_TEMPLATE_ANY = 0,
  GV_TEMPLATE_NAME = 1,
  GV_TEMPLATE_SRC = 2,
  GV_TEMPLATE_ID = 3,  // "class" when the element has no "id"
};

class GVXHTMLTemplateParser {
 public:
  GVXHTMLTemplateParser(GVInstance* report, IKcXmlService* xmlService);
  virtual ~GVXHTMLTemplateParser();
  GVXHTMLTemplateParser(const GVXHTMLTemplateParser&) = delete;
  GVXHTMLTemplateParser& operator=(const GVXHTMLTemplateParser&) = delete;

  // Parses the template's XHTML text: 0, or a negative status with ErrorText() saying why.
  virtual int32_t Load(const wchar_t* xhtml);
  // The text before "_dataForm" in the root's "name", or null.
  virtual const wchar_t* GetNamePrefix() const;
  virtual void SetCurrent(const wchar_t* name, int styleEnabled, int32_t styleCount);
  // The current element's "style" cut into properties (StyleBag()); nothing with a
  // positive style count and style enabled.
  virtual int32_t ReadStyle();
  // True when the current element has an "id", or both a "name" and a "class".
  virtual bool HasIdentity();
  // A shallow copy of the element of `kind` without its identifying attributes, or none
  // (S_FALSE) when no attribute remains.
  virtual int32_t GetExtraAttributes(GVXmlRef<IKcXmlElement>* copy, int kind);
  // The template copy's attributes and input settings merged into a generated element:
  // 0, GV_XHTML_MERGED when the element was restructured, or a negative status.
  virtual int32_t MergeElement(IKcXmlElement* generated, IKcXmlElement* templateAttributes);
  // The merge for every element of a generated tree that names the current control.
  virtual int32_t ApplyToTree(IKcXmlNode* node);
  virtual int32_t ReadNamePrefix();
  // Depth first from `node`: the first element whose attribute of `kind` is the current
  // name.
  virtual int32_t FindElement(IKcXmlNode* node, GVXmlRef<IKcXmlElement>* element, int kind);
  virtual void ReportError(int32_t message);
  virtual int32_t CollectErrors();

  const std::wstring& CurrentName() const { return currentName_; }
  std::map<std::wstring, std::wstring>& StyleBag() { return styleBag_; }
  const std::wstring& ErrorText() const { return errorText_; }
  int32_t LastMessage() const { return lastMessage_; }
  IKcXmlDocument* Document() const { return document_.get(); }

 private:
  // The element the current name finds in the template (any kind), or none.
  GVXmlRef<IKcXmlElement> Matched();
  int32_t Walk(IKcXmlNode* node, GVXmlRef<IKcXmlElement>* element, int kind, int depth);
  int32_t ApplyWalk(IKcXmlNode* node, int depth);

  std::wstring currentName_;
  std::map<std::wstring, std::wstring> styleBag_;
  GVInstance* report_;
  IKcXmlService* service_;
  GVXmlRef<IKcXmlDocument> document_;
  GVXmlRef<IKcXmlElement> matched_;
  std::wstring namePrefix_;
  std::wstring errorText_;
  int styleEnabled_ = 1;
  int32_t styleCount_ = 0;
  int32_t lastMessage_ = 0;
};
