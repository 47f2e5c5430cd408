/*
 * Puts the XML library behind one class that owns a service object and the single document created
 * from it. Creation, load and save calls go to that document, while calls that read or change a
 * node first ask the node for the interface of its kind. A load leaves its messages in the
 * document, where GetErrorText picks them up afterwards. The static name strings are shared by the
 * whole process and stay null until GVXMLNames::Init has run. The free functions at the end answer
 * questions about code pages and encodings.
 */
#include "files/xml/xml_service.h"

#include <stdio.h>

#include "files/ckx_critsec.h"

namespace {

// Guards the one construction of the name table.
CKX_CritSec g_namesGuard;

// Run before anything can fail, so that a caller may test or release its pointer after a failure
// too. A null `out` is accepted.
template <class T>
void clearOut(T** out) {
  if (out) *out = nullptr;
}

// Takes the pointer by reference so that the caller's own variable becomes null; a second call on
// it then does nothing.
template <class T>
void release(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// `node` seen through the interface of one node kind; the query's status otherwise.
template <class T>
HRESULT viewAs(IKcXmlNode* node, REFIID iid, T** out) {
  *out = nullptr;
  if (!node) return E_POINTER;
  return node->QueryInterface(iid, reinterpret_cast<void**>(out));
}

// Runs `use` on the node's `T` view and releases the view: the view's failure, else
// what `use` gave.
template <typename T, typename F>
HRESULT withView(IKcXmlNode* node, REFIID iid, F use) {
  // The view carries a reference of its own, so releasing it below leaves the caller's reference
  // to `node` alone. `use` must not keep the view beyond its call.
  T* view = nullptr;
  HRESULT status = viewAs(node, iid, &view);
  if (FAILED(status)) return status;
  status = use(view);
  view->Release();
  return status;
}

}  // namespace

// A constructor has no status to return, so a failure here shows up later: methods that need the
// missing object give E_UNEXPECTED.
GVXML::GVXML() {
  KcXmlServiceCreate(&service_);
  if (service_) service_->CreateDocument(&document_);
}

// Released in the reverse order of creation, the document before the service that made it.
GVXML::~GVXML() {
  release(document_);
  release(service_);
}

// The root is asked for only once the new document exists, so a failed creation leaves `*root`
// null. On success the caller owns the reference it gets.
HRESULT GVXML::CreateDocument(IKcString* nameSpace, IKcString* rootName, IKcString* docTypeName, IKcString* publicId,
                              IKcString* systemId, IKcXmlNode** root) {
  clearOut(root);
  if (!document_) return E_UNEXPECTED;
  HRESULT status = document_->CreateNewDocument(nameSpace, rootName, docTypeName, publicId, systemId);
  if (FAILED(status)) return status;
  return document_->GetDocumentElement(root);
}

// The new node belongs to the document but has no place in the tree yet. The caller appends it and
// releases its own reference, as AppendText does.
HRESULT GVXML::CreateElement(IKcString* name, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateElement(name, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateAttribute(IKcString* name, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateAttribute(name, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateTextNode(IKcString* text, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateTextNode(text, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateDeclaration(IKcString* version, IKcString* encoding, IKcString* standalone, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateDeclaration(version, encoding, standalone, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateEntityReference(IKcString* name, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateEntityReference(name, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateProcessingInstruction(IKcString* target, IKcString* data, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateProcessingInstruction(target, data, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateCDATASection(IKcString* text, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateCDATASection(text, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateComment(IKcString* text, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateComment(text, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateDocumentType(IKcString* name, IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateDocumentType(name, node) : E_UNEXPECTED;
}

HRESULT GVXML::CreateDocumentFragment(IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->CreateDocumentFragment(node) : E_UNEXPECTED;
}

// The strings are read in order and the first failure ends the reading. Should the encoding fail,
// `version` may already hold a string the caller has to release, while `standalone` is still null.
HRESULT GVXML::GetDeclarationInfo(IKcXmlNode* node, IKcString** version, IKcString** encoding, IKcString** standalone) {
  clearOut(version);
  clearOut(encoding);
  clearOut(standalone);
  return withView<IKcXmlDeclaration>(node, IID_IKcXmlDeclaration, [&](IKcXmlDeclaration* view) {
    HRESULT status = view->GetVersion(version);
    if (SUCCEEDED(status)) status = view->GetEncoding(encoding);
    if (SUCCEEDED(status)) status = view->GetStandalone(standalone);
    return status;
  });
}

HRESULT GVXML::GetDocumentTypeInfo(IKcXmlNode* node, IKcString** name, IKcString** publicId, IKcString** systemId,
                                   IKcString** internalSubset) {
  clearOut(name);
  clearOut(publicId);
  clearOut(systemId);
  clearOut(internalSubset);
  return withView<IKcXmlDocumentType>(node, IID_IKcXmlDocumentType, [&](IKcXmlDocumentType* view) {
    HRESULT status = view->GetName(name);
    if (SUCCEEDED(status)) status = view->GetPublicId(publicId);
    if (SUCCEEDED(status)) status = view->GetSystemId(systemId);
    if (SUCCEEDED(status)) status = view->GetInternalSubset(internalSubset);
    return status;
  });
}

HRESULT GVXML::GetProcessingInstructionInfo(IKcXmlNode* node, IKcString** target, IKcString** data) {
  clearOut(target);
  clearOut(data);
  return withView<IKcXmlProcessingInstruction>(node, IID_IKcXmlProcessingInstruction,
                                               [&](IKcXmlProcessingInstruction* view) {
                                                 HRESULT status = view->GetTarget(target);
                                                 if (SUCCEEDED(status)) status = view->GetData(data);
                                                 return status;
                                               });
}

// Asks for the character data interface and not for one of CDATA sections alone, which is why
// GetCommentText can share it.
HRESULT GVXML::GetCDATAText(IKcXmlNode* node, IKcString** text) {
  clearOut(text);
  return withView<IKcXmlCharacterData>(node, IID_IKcXmlCharacterData,
                                       [&](IKcXmlCharacterData* view) { return view->GetData(text); });
}

HRESULT GVXML::GetCommentText(IKcXmlNode* node, IKcString** text) { return GetCDATAText(node, text); }

HRESULT GVXML::GetEntityInfo(IKcXmlNode* node, IKcString** publicId, IKcString** systemId, IKcString** notationName) {
  clearOut(publicId);
  clearOut(systemId);
  clearOut(notationName);
  return withView<IKcXmlEntity>(node, IID_IKcXmlEntity, [&](IKcXmlEntity* view) {
    HRESULT status = view->GetPublicId(publicId);
    if (SUCCEEDED(status)) status = view->GetSystemId(systemId);
    if (SUCCEEDED(status)) status = view->GetNotationName(notationName);
    return status;
  });
}

HRESULT GVXML::GetNotationInfo(IKcXmlNode* node, IKcString** publicId, IKcString** systemId) {
  clearOut(publicId);
  clearOut(systemId);
  return withView<IKcXmlNotation>(node, IID_IKcXmlNotation, [&](IKcXmlNotation* view) {
    HRESULT status = view->GetPublicId(publicId);
    if (SUCCEEDED(status)) status = view->GetSystemId(systemId);
    return status;
  });
}

// Creates the text node and appends it as the last child of `parent`. Text already there is kept,
// so two calls leave two text nodes.
HRESULT GVXML::AppendText(IKcXmlNode* parent, IKcString* text) {
  if (!parent) return E_POINTER;
  IKcXmlNode* node = nullptr;
  HRESULT status = CreateTextNode(text, &node);
  if (FAILED(status)) return status;
  status = parent->AppendChild(node, nullptr);
  // Dropped whether or not the append worked: on success the tree holds the node, on failure
  // nothing else needs it.
  node->Release();
  return status;
}

// Finds the first text node among the direct children and returns its value. For
// <a>one<b>two</b>three</a> the result is "one"; the text inside <b> and the later piece are not
// looked at. An element with no text child gives a success status and a null `*text`, so callers
// must test the pointer as well.
HRESULT GVXML::GetElementText(IKcXmlNode* node, IKcString** text) {
  clearOut(text);
  if (!node || !text) return E_POINTER;
  int hasChildren = 0;
  HRESULT status = node->HasChildNodes(&hasChildren);
  // One exit for two cases: the failed query, and the childless element, which is a success
  // without text.
  if (FAILED(status) || !hasChildren) return status;
  IKcXmlNode* child = nullptr;
  status = node->GetFirstChild(&child);
  while (SUCCEEDED(status) && child) {
    int type = 0;
    // A child whose type cannot be read is passed over like one of another kind; it does not end
    // the search.
    if (SUCCEEDED(child->GetNodeType(&type)) && type == KC_XML_TEXT) {
      status = child->GetNodeValue(text);
      child->Release();
      return status;
    }
    // The sibling has to be fetched while `child` is still held, since the release may free the
    // node.
    IKcXmlNode* next = nullptr;
    status = child->GetNextSibling(&next);
    child->Release();
    child = next;
  }
  // Null after a full walk; it can only be set when a failed status ended the loop.
  release(child);
  return status;
}

HRESULT GVXML::SetAttribute(IKcXmlNode* element, IKcString* name, IKcString* value) {
  return withView<IKcXmlElement>(element, IID_IKcXmlElement,
                                 [&](IKcXmlElement* view) { return view->SetAttribute(name, value); });
}

HRESULT GVXML::GetAttribute(IKcXmlNode* element, IKcString* name, IKcString** value) {
  clearOut(value);
  return withView<IKcXmlElement>(element, IID_IKcXmlElement,
                                 [&](IKcXmlElement* view) { return view->GetAttribute(name, value); });
}

HRESULT GVXML::SetAttributeNode(IKcXmlNode* element, IKcXmlNode* attribute) {
  return withView<IKcXmlElement>(element, IID_IKcXmlElement,
                                 [&](IKcXmlElement* view) { return view->SetAttributeNode(attribute, nullptr); });
}

HRESULT GVXML::RemoveAttributeNode(IKcXmlNode* element, IKcXmlNode* attribute) {
  return withView<IKcXmlElement>(element, IID_IKcXmlElement,
                                 [&](IKcXmlElement* view) { return view->RemoveAttributeNode(attribute, nullptr); });
}

namespace {

// A load's status: the parse's failure, else E_FAIL when it left messages.
HRESULT checkParse(IKcXmlDocument* document, HRESULT parsed) {
  if (FAILED(parsed)) return parsed;
  // A parse can return success and still leave messages. With two messages in the list a load
  // gives E_FAIL; with no list or an empty one it succeeds.
  IKcXmlErrorList* errors = nullptr;
  HRESULT status = document->GetErrors(&errors);
  if (FAILED(status)) return status;
  if (errors) {
    int count = 0;
    errors->GetCount(&count);
    errors->Release();
    if (count != 0) return E_FAIL;
  }
  return status;
}

}  // namespace

// The parse runs on the document this object already holds, so after a failure GetErrorText can
// still read the messages from it.
HRESULT GVXML::LoadFile(IKcString* path) {
  if (!document_) return E_UNEXPECTED;
  return checkParse(document_, document_->ParseFile(path));
}

HRESULT GVXML::SaveFile(IKcString* path, IKcString* encoding, int includeWhitespace, int expandEmptyTags) {
  if (!document_) return E_UNEXPECTED;
  unsigned int options = 0;
  HRESULT status = document_->GetOptions(&options);
  if (FAILED(status)) return status;
  if (expandEmptyTags) {
    // The flag is added to the options just read. Passing it alone would drop what
    // SetOutputOptions had set before.
    status = document_->SetOptions(options | KC_XML_EXPAND_EMPTY_TAGS);
    if (FAILED(status)) return status;
  }
  return document_->WriteToFile(path, encoding, includeWhitespace);
}

HRESULT GVXML::GetDocumentElement(IKcXmlNode** node) {
  clearOut(node);
  return document_ ? document_->GetDocumentElement(node) : E_UNEXPECTED;
}

HRESULT GVXML::LoadText(IKcString* text) {
  if (!document_) return E_UNEXPECTED;
  return checkParse(document_, document_->ParseText(text));
}

HRESULT GVXML::SaveText(int includeWhitespace, IKcString* encoding, IKcString** text) {
  clearOut(text);
  return document_ ? document_->WriteToString(includeWhitespace, encoding, text) : E_UNEXPECTED;
}

// Joins the messages of the last parse with line breaks, or falls back on the document's single
// failure text when there are none. Messages "A" and "B" come out as "A", CR LF, "B". The returned
// status tells whether the list could be read, not whether the document had errors.
HRESULT GVXML::GetErrorText(IKcString** text) {
  clearOut(text);
  if (!text) return E_POINTER;
  if (!document_) return E_UNEXPECTED;
  IKcXmlErrorList* errors = nullptr;
  HRESULT status = document_->GetErrors(&errors);
  if (FAILED(status)) return status;
  int count = 0;
  if (errors) errors->GetCount(&count);
  if (count > 0) {
    CKX_String joined;
    CKX_String lineEnd(L"\r\n");
    for (int i = 0; i < count; ++i) {
      IKcXmlError* error = nullptr;
      // Skipped before the separator is added, so an unreadable item leaves no blank line in the
      // result.
      if (FAILED(errors->GetItem(i, &error)) || !error) continue;
      IKcString* message = nullptr;
      error->GetMessageText(&message);
      error->Release();
      // The break goes in front of a message and only when text is already there, so the result
      // neither begins nor ends with a separator of its own.
      if (!joined.IsEmpty()) joined.ConcatInPlace(nullptr, lineEnd);
      joined.ConcatInPlace(nullptr, GVXMLTakeString(message));
    }
    *text = joined.GetObject();
    // `joined` gives up its reference at the end of this block, so the caller needs one of its
    // own. The object may be null if the text could not be built.
    if (*text) (*text)->AddRef();
  } else {
    document_->GetFailureText(text);
  }
  release(errors);
  return status;
}

HRESULT GVXML::SetOutputOptions(unsigned int options) {
  return document_ ? document_->SetOptions(options) : E_UNEXPECTED;
}

// Reaches the document type node by going from the root element up to its parent and along that
// parent's children. A document without a root or a document type gives a success status with
// `*docType` null and no subset written, so the pointer tells whether the text was placed.
HRESULT GVXML::SetInternalSubset(IKcString* text, IKcXmlDocumentType** docType) {
  clearOut(docType);
  if (!docType) return E_POINTER;
  IKcXmlNode* root = nullptr;
  HRESULT status = GetDocumentElement(&root);
  if (FAILED(status) || !root) return status;
  IKcXmlNode* owner = nullptr;
  // The parent of the root element is the document node, and the document type is a sibling of the
  // root below it.
  status = root->GetParentNode(&owner);
  root->Release();
  if (FAILED(status) || !owner) return status;
  IKcXmlNode* child = nullptr;
  status = owner->GetFirstChild(&child);
  owner->Release();
  while (SUCCEEDED(status) && child) {
    int type = 0;
    child->GetNodeType(&type);
    if (type == KC_XML_DOCUMENT_TYPE) {
      // The query gives the caller a separate reference, which stays valid after `child` is
      // released.
      status = child->QueryInterface(IID_IKcXmlDocumentType, reinterpret_cast<void**>(docType));
      child->Release();
      if (FAILED(status)) return status;
      // If this fails, `*docType` is set all the same and the caller still has to release it.
      return (*docType)->SetInternalSubset(text);
    }
    IKcXmlNode* next = nullptr;
    status = child->GetNextSibling(&next);
    child->Release();
    child = next;
  }
  release(child);
  return status;
}

// Needs only the service, so it also works when no document could be created.
HRESULT GVXML::WriteTextFile(IKcString* text, IKcString* path, IKcString* encoding) {
  return service_ ? service_->WriteTextFile(text, path, encoding) : E_UNEXPECTED;
}

// The return value is a status; the answer itself goes to `flag`. On a system with a double-byte
// ANSI code page only the three Unicode encodings below are allowed, otherwise the service
// decides.
HRESULT GVXML::IsEncodingAllowed(IKcString* encoding, int* flag) {
  if (!encoding) return E_FAIL;
  if (GVIsDoubleByteCodePage()) {
    const wchar_t* name = nullptr;
    encoding->GetText(&name);
    // Without a name `flag` keeps its old value, so callers should set it before the call.
    if (!name) return S_OK;
    // The comparison is exact and case-sensitive: "UTF-8" gives 1, "utf-8" gives 0.
    if (flag) *flag = wcscmp(name, L"UTF-8") == 0 || wcscmp(name, L"UTF-16LE") == 0 || wcscmp(name, L"UTF-16BE") == 0;
    return S_OK;
  }
  return service_ ? service_->IsEncodingSupported(encoding, flag) : E_UNEXPECTED;
}

HRESULT GVXML::SetLocale(int category, IKcString* locale) {
  return service_ ? service_->SetLocale(category, locale) : E_UNEXPECTED;
}

// The name table.
bool GVXMLNames::initialized = false;
// The list below is expanded twice, here to define the fields and in Init to create their strings,
// so a name and its text stand in one place. A new entry also needs its static member in the
// class.
#define GV_XML_NAME(field) IKcString* GVXMLNames::field = nullptr;
// clang-format off
#define GV_XML_NAMES(X)                                                                         \
  X(bandMarker, L"__kxband") X(bandDetail, L"detail") X(bandGroup, L"group") X(empty, L"")      \
  X(xsdNamespace, L"http://www.w3.org/2001/XMLSchema")                                           \
  X(xsiNamespace, L"http://www.w3.org/2001/XMLSchema-instance")                                  \
  X(xsiNoNamespaceSchemaLocation, L"xsi:noNamespaceSchemaLocation")                              \
  X(xsiSchemaLocation, L"xsi:schemaLocation") X(xsiNil, L"xsi:nil") X(xmlns, L"xmlns")           \
  X(xmlnsXs, L"xmlns:xs") X(xmlnsXsi, L"xmlns:xsi") X(xsPrefix, L"xs")                           \
  X(xsString, L"xs:string") X(xsDecimal, L"xs:decimal") X(xsDouble, L"xs:double")                \
  X(xsFloat, L"xs:float") X(xsInteger, L"xs:integer") X(xsLong, L"xs:long") X(xsInt, L"xs:int")  \
  X(xsShort, L"xs:short") X(xsByte, L"xs:byte") X(xsBoolean, L"xs:boolean")                      \
  X(xsUnsignedLong, L"xs:unsignedLong") X(xsUnsignedInt, L"xs:unsignedInt")                      \
  X(xsUnsignedShort, L"xs:unsignedShort") X(xsUnsignedByte, L"xs:unsignedByte")                  \
  X(xsDate, L"xs:date") X(xsTime, L"xs:time") X(xsDateTime, L"xs:dateTime")                      \
  X(xsHexBinary, L"xs:hexBinary") X(xsSchema, L"xs:schema") X(xsElement, L"xs:element")          \
  X(xsAttribute, L"xs:attribute") X(xsComplexType, L"xs:complexType")                            \
  X(xsSequence, L"xs:sequence") X(xsGroup, L"xs:group") X(xsSimpleContent, L"xs:simpleContent")  \
  X(xsExtension, L"xs:extension") X(name, L"name") X(type, L"type") X(nillable, L"nillable")     \
  X(trueValue, L"true") X(falseValue, L"false") X(yes, L"yes") X(no, L"no") X(ref, L"ref")       \
  X(minOccurs, L"minOccurs") X(maxOccurs, L"maxOccurs") X(unbounded, L"unbounded")               \
  X(mixed, L"mixed") X(base, L"base") X(targetNamespace, L"targetNamespace")                     \
  X(elementFormDefault, L"elementFormDefault") X(attributeFormDefault, L"attributeFormDefault")  \
  X(qualified, L"qualified") X(unqualified, L"unqualified") X(pcdata, L"#PCDATA")
// clang-format on
#define GV_XML_DEFINE(field, text) GV_XML_NAME(field)
// GV_XML_DEFINE drops the text of each entry and keeps the field. `ansiLocale` stands outside the
// list because its text is known only at run time.
GV_XML_NAMES(GV_XML_DEFINE)
GV_XML_NAME(ansiLocale)

void GVXMLNames::Init() {
  // The flag is tested inside the lock, so a second thread arriving during the construction waits
  // and then finds the table filled.
  g_namesGuard.Enter();
  if (!initialized) {
#define GV_XML_CREATE(field, text) \
  if (FAILED(KcStringCreate(text, &field))) field = nullptr;
    GV_XML_NAMES(GV_XML_CREATE)
#undef GV_XML_CREATE
    wchar_t locale[16];
    // The form ".codepage" is what the C runtime's setlocale takes for a code page alone: with
    // ANSI code page 1252 the string is ".1252".
    _snwprintf(locale, 16, L".%u", GetACP());
    // _snwprintf writes no terminator when the output fills the buffer, so the last place is set
    // by hand.
    locale[15] = L'\0';
    if (FAILED(KcStringCreate(locale, &ansiLocale))) ansiLocale = nullptr;
    // Set after the strings are made and before the lock is left. A string that failed stays null
    // and later calls do not try it again.
    initialized = true;
  }
  g_namesGuard.Leave();
}

// The assigned text is not empty, so an empty string afterwards means the assignment failed, which
// is reported as lack of memory.
HRESULT GVXMLDefaultEncoding(CKX_String* out) {
  if (!out) return E_POINTER;
  out->AssignText(nullptr, L"UTF-16LE");
  return out->IsEmpty() ? E_OUTOFMEMORY : S_OK;
}

// Code page 932 has characters of up to 2 bytes and gives 1; 1252 with 1 byte and UTF-8 with up to
// 4 both give 0. So does a failed query.
int GVIsDoubleByteCodePage() {
  CPINFO info{};
  return GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2 ? 1 : 0;
}

// Tells whether `text` has a character that Windows code page 1252 lacks. The euro sign is in that
// page and gives 0; a Cyrillic letter gives 1. Null counts as having none.
int GVHasUnmappableCharacters(const wchar_t* text) {
  if (!text) return 0;
  BOOL usedDefault = FALSE;
  // Nothing is written; the call only measures and reports whether the default character was
  // needed. Without WC_NO_BEST_FIT_CHARS a letter such as U+0100 would quietly become a plain A
  // and pass as mappable.
  int length = WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &usedDefault);
  // The length -1 above includes the terminator, so even an empty text measures 1. Zero therefore
  // means that the conversion failed, which is answered like an unmappable character.
  return length == 0 || usedDefault ? 1 : 0;
}

UINT GVCodePageOfCharset(int charset) {
  CHARSETINFO info{};
  // With TCI_SRCCHARSET the pointer argument carries the charset number itself and not an address,
  // hence the casts. Charset 128 gives code page 932 and 204 gives 1251; an unknown one gives 0,
  // which is also the value of CP_ACP.
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<uintptr_t>(charset)), &info, TCI_SRCCHARSET)) return 0;
  return info.ciACP;
}
