// The XML service facade: the one object through which the export side builds, parses
// and writes XML documents, over the shared run-time's XML service (kc_xml.h); the
// process-wide table of XML names; and the encoding utilities of the renderers.
//
// A GVXML owns one service and one document for its lifetime; loading or building
// replaces that document's content. Strings and nodes cross as the run-time's
// reference-counted objects: arguments are borrowed, every out parameter carries one
// reference the caller releases and is null (or 0) after a failure. Statuses are
// COM's (negative = failure). One thread at a time uses a GVXML and its nodes.
#pragma once

#include <windows.h>

#include "kxcommon/kc_ckx_string.h"
#include "kxcommon/kc_xml.h"

class GVXML final {
 public:
  GVXML();
  ~GVXML();
  GVXML(const GVXML&) = delete;
  GVXML& operator=(const GVXML&) = delete;

  // The operations in slot order.
  // 0: a new document with its root element (and a document type when a name is
  // given); callers pass empty strings for the parts they do not need.
  virtual HRESULT CreateDocument(IKcString* nameSpace, IKcString* rootName, IKcString* docTypeName, IKcString* publicId,
                                 IKcString* systemId, IKcXmlNode** root);
  virtual HRESULT CreateElement(IKcString* name, IKcXmlNode** node);
  virtual HRESULT CreateAttribute(IKcString* name, IKcXmlNode** node);
  virtual HRESULT CreateTextNode(IKcString* text, IKcXmlNode** node);
  // 4: an XML declaration, which callers insert before the document's first child.
  virtual HRESULT CreateDeclaration(IKcString* version, IKcString* encoding, IKcString* standalone, IKcXmlNode** node);
  virtual HRESULT CreateEntityReference(IKcString* name, IKcXmlNode** node);
  virtual HRESULT CreateProcessingInstruction(IKcString* target, IKcString* data, IKcXmlNode** node);
  virtual HRESULT CreateCDATASection(IKcString* text, IKcXmlNode** node);
  virtual HRESULT CreateComment(IKcString* text, IKcXmlNode** node);
  virtual HRESULT CreateDocumentType(IKcString* name, IKcXmlNode** node);
  virtual HRESULT CreateDocumentFragment(IKcXmlNode** node);
  // 11-17: readers of kind-specific properties; a node of another kind gives the
  // status of the interface query.
  virtual HRESULT GetDeclarationInfo(IKcXmlNode* node, IKcString** version, IKcString** encoding,
                                     IKcString** standalone);
  virtual HRESULT GetDocumentTypeInfo(IKcXmlNode* node, IKcString** name, IKcString** publicId, IKcString** systemId,
                                      IKcString** internalSubset);
  virtual HRESULT GetProcessingInstructionInfo(IKcXmlNode* node, IKcString** target, IKcString** data);
  virtual HRESULT GetCDATAText(IKcXmlNode* node, IKcString** text);
  virtual HRESULT GetCommentText(IKcXmlNode* node, IKcString** text);
  virtual HRESULT GetEntityInfo(IKcXmlNode* node, IKcString** publicId, IKcString** systemId, IKcString** notationName);
  virtual HRESULT GetNotationInfo(IKcXmlNode* node, IKcString** publicId, IKcString** systemId);
  // 18: a new text node as the parent's last child.
  virtual HRESULT AppendText(IKcXmlNode* parent, IKcString* text);
  // 19: the value of the node's first text child; null when it has none.
  virtual HRESULT GetElementText(IKcXmlNode* node, IKcString** text);
  virtual HRESULT SetAttribute(IKcXmlNode* element, IKcString* name, IKcString* value);
  virtual HRESULT GetAttribute(IKcXmlNode* element, IKcString* name, IKcString** value);
  virtual HRESULT SetAttributeNode(IKcXmlNode* element, IKcXmlNode* attribute);
  virtual HRESULT RemoveAttributeNode(IKcXmlNode* element, IKcXmlNode* attribute);
  // 24: E_FAIL when the file parsed with errors (GetErrorText gives them).
  virtual HRESULT LoadFile(IKcString* path);
  // 25: with `expandEmptyTags` the document keeps bit 0x80 set afterwards.
  virtual HRESULT SaveFile(IKcString* path, IKcString* encoding, int includeWhitespace, int expandEmptyTags);
  virtual HRESULT GetDocumentElement(IKcXmlNode** node);
  // 27: E_FAIL when the text parsed with errors.
  virtual HRESULT LoadText(IKcString* text);
  virtual HRESULT SaveText(int includeWhitespace, IKcString* encoding, IKcString** text);
  // 29: the messages of the last parse joined by "\r\n", else the document's failure text.
  virtual HRESULT GetErrorText(IKcString** text);
  virtual HRESULT SetOutputOptions(unsigned int options);
  // 31: gives the document type node the text (with its "[" and "]") as internal
  // subset and hands the node out; nothing without a document type.
  virtual HRESULT SetInternalSubset(IKcString* text, IKcXmlDocumentType** docType);
  // 32: a ready text to a file in the encoding.
  virtual HRESULT WriteTextFile(IKcString* text, IKcString* path, IKcString* encoding);
  // 33: E_FAIL for a null encoding.
  virtual HRESULT IsEncodingAllowed(IKcString* encoding, int* flag);
  // 34: callers restore GVXMLNames::ansiLocale afterwards.
  virtual HRESULT SetLocale(int category, IKcString* locale);

  IKcXmlService* Service() const { return service_; }
  IKcXmlDocument* Document() const { return document_; }

 private:
  IKcXmlService* service_ = nullptr;
  IKcXmlDocument* document_ = nullptr;
};

// A holder of an out string, taking over its reference (null gives the empty holder).
inline CKX_String GVXMLTakeString(IKcString* object) {
  CKX_String holder = CKX_String::Attach(object);
  if (object) object->Release();
  return holder;
}

// The process-wide names and values of the renderers and schema generators: built
// once by Init, never freed. An entry whose creation failed is null.
struct GVXMLNames {
  static void Init();
  // Nothing: the table stays until the process ends.
  static void Release() {}

  static bool initialized;

  static IKcString* bandMarker;  // "__kxband"
  static IKcString* bandDetail;  // "detail"
  static IKcString* bandGroup;   // "group"
  static IKcString* empty;
  static IKcString* xsdNamespace;  // "http://www.w3.org/2001/XMLSchema"
  static IKcString* xsiNamespace;  // "http://www.w3.org/2001/XMLSchema-instance"
  static IKcString* xsiNoNamespaceSchemaLocation;
  static IKcString* xsiSchemaLocation;
  static IKcString* xsiNil;
  static IKcString* xmlns;
  static IKcString* xmlnsXs;
  static IKcString* xmlnsXsi;
  static IKcString* xsPrefix;  // "xs"
  // Schema types.
  static IKcString* xsString;
  static IKcString* xsDecimal;
  static IKcString* xsDouble;
  static IKcString* xsFloat;
  static IKcString* xsInteger;
  static IKcString* xsLong;
  static IKcString* xsInt;
  static IKcString* xsShort;
  static IKcString* xsByte;
  static IKcString* xsBoolean;
  static IKcString* xsUnsignedLong;
  static IKcString* xsUnsignedInt;
  static IKcString* xsUnsignedShort;
  static IKcString* xsUnsignedByte;
  static IKcString* xsDate;
  static IKcString* xsTime;
  static IKcString* xsDateTime;
  static IKcString* xsHexBinary;
  // Schema element names.
  static IKcString* xsSchema;
  static IKcString* xsElement;
  static IKcString* xsAttribute;
  static IKcString* xsComplexType;
  static IKcString* xsSequence;
  static IKcString* xsGroup;
  static IKcString* xsSimpleContent;
  static IKcString* xsExtension;
  // Attribute names and values.
  static IKcString* name;
  static IKcString* type;
  static IKcString* nillable;
  static IKcString* trueValue;
  static IKcString* falseValue;
  static IKcString* yes;
  static IKcString* no;
  static IKcString* ref;
  static IKcString* minOccurs;
  static IKcString* maxOccurs;
  static IKcString* unbounded;
  static IKcString* mixed;
  static IKcString* base;
  static IKcString* targetNamespace;
  static IKcString* elementFormDefault;
  static IKcString* attributeFormDefault;
  static IKcString* qualified;
  static IKcString* unqualified;
  static IKcString* pcdata;  // "#PCDATA"
  // "." and the ANSI code page number: the locale GVXML::SetLocale callers restore.
  static IKcString* ansiLocale;
};

// A new string "UTF-16LE", the encoding wherever a template or setting names none.
HRESULT GVXMLDefaultEncoding(CKX_String* out);
// 1 when the ANSI code page's characters take up to two bytes, else 0.
int GVIsDoubleByteCodePage();
// Nonzero when code page 1252 cannot hold the whole text; 0 for a null text.
int GVHasUnmappableCharacters(const wchar_t* text);
// The ANSI code page Windows gives for a font character set, 0 when it knows none.
UINT GVCodePageOfCharset(int charset);
