// The XML Schema generator and what it shares with the DTD generator.
#include "files/xml/xml_schema_internal.h"

#include "core/instance.h"
#include "expr/expr_parser.h"
#include "files/xml/export_lookups.h"
#include "files/xml/xml_renderers.h"
#include "files/xml/xml_service.h"
#include "gobs/gob_embedded.h"
#include "core/gob_record.h"
#include "expr/syntax_context.h"
#include "core/text.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

namespace {}  // namespace

// --- shared -------------------------------------------------------------------------------

GVXMLSchema::GVXMLSchema(GVInstance* instance, GVXMLExportOptions* options)
    : output_(options->document), instance_(instance), options_(options) {
  GVXMLNames::Init();
}

GVXMLSchema::~GVXMLSchema() = default;

// The name and the value are judged together, attribute by attribute; one that cannot be read is
// skipped and does not end the search.
bool GVXMLSchema::HasBandMarker(IKcXmlNode* element) {
  int count = 0;
  element->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    GVXMLNodeRef attribute;
    if (FAILED(element->GetAttributeItem(i, attribute.Out())) || !attribute) continue;
    const CKX_String name = GVXMLMake(GVXMLNodeName(attribute.Get()));
    const CKX_String value = GVXMLMake(GVXMLNodeValue(attribute.Get()));
    if (GVXMLIsBandMarker(name.GetObject(), value.GetObject())) return true;
  }
  return false;
}

// Band markers steer the export and are not part of the data, so leaving them out here keeps them
// out of the schema's attribute lists as well.
std::vector<std::wstring> GVXMLSchema::OrdinaryAttributes(IKcXmlNode* element) {
  std::vector<std::wstring> names;
  int count = 0;
  element->GetAttributeCount(&count);
  for (int i = 0; i < count; ++i) {
    GVXMLNodeRef attribute;
    if (FAILED(element->GetAttributeItem(i, attribute.Out())) || !attribute) continue;
    const std::wstring name = GVXMLNodeName(attribute.Get());
    const CKX_String nameText = GVXMLMake(name);
    const CKX_String value = GVXMLMake(GVXMLNodeValue(attribute.Get()));
    if (!GVXMLIsBandMarker(nameText.GetObject(), value.GetObject())) names.push_back(name);
  }
  return names;
}

int GVXMLSchema::CountOrdinaryAttributes(IKcXmlNode* element) {
  return static_cast<int>(OrdinaryAttributes(element).size());
}

// The result points into the `infos_` vector, so it is good only until the next entry is added.
const GVXMLSchemaInfo* GVXMLSchema::FindInfo(const std::wstring& name) const {
  for (const GVXMLSchemaInfo& info : infos_)
    if (info.name == name) return &info;
  return nullptr;
}

void GVXMLSchema::CollectSimpleElement(IKcXmlNode* element) {
  GVXMLSchemaInfo info;
  info.name = GVXMLNodeName(element);
  // The first element of a name wins, and a later one is ignored even if its text differs. XML
  // Schema allows only one top-level declaration per name.
  if (FindInfo(info.name)) return;
  bool simple = true, haveText = false;
  GVXMLForEachChild(element, [&](IKcXmlNode* child) {
    const int type = GVXMLNodeType(child);
    if (type == KC_XML_ELEMENT) simple = false;
    // Only the first text node counts; it is what names the control or column whose type the
    // element takes.
    if (type == KC_XML_TEXT && !haveText) {
      info.text = GVXMLNodeValue(child);
      haveText = true;
    }
  });
  // An element with child elements is not recorded, as it needs a complex type, which
  // ProcessElement writes.
  if (!simple) return;
  // The lookup may find no control. The entry is kept all the same, and TypeOfInfo then works from
  // the text.
  info.control = GVXMLFindControl(instance_, info.text.c_str());
  info.attributes = OrdinaryAttributes(element);
  infos_.push_back(std::move(info));
}

// The comparison is by name and not by node, so `templateRoot_` must be set before this is asked.
bool GVXMLSchema::IsTemplateRoot(IKcXmlNode* element) const { return GVXMLNodeName(element) == templateRoot_; }

// With head groups on, the root's child elements come once per first-level group, so
// ProcessElement must allow them any number of times.
bool GVXMLSchema::RepeatsRootChildren(IKcXmlNode* element) const {
  return IsTemplateRoot(element) && instance_ && instance_->groups && options_->headGroups;
}

// --- XML Schema ----------------------------------------------------------------------

GVXMLSchema2001::GVXMLSchema2001(GVInstance* instance, GVXMLExportOptions* options) : GVXMLSchema(instance, options) {}

GVXMLSchema2001::~GVXMLSchema2001() = default;

// The values are only stored here. CreateRoot and AddSchemaLocation read them, so this has to be
// called before either of them.
HRESULT GVXMLSchema2001::SetNamespace(IKcString* prefix, IKcString* uri) {
  prefix_.Set(prefix);
  uri_.Set(uri);
  return S_OK;
}

HRESULT GVXMLSchema2001::Set(IKcXmlNode* element, IKcString* name, IKcString* value) {
  const HRESULT status = output_->SetAttribute(element, name, value);
  // A failure is thrown as its status. That is why the building steps below call Set and
  // NewElement without checking, and why their entry points CreateRoot, AddSchemaLocation and
  // Generate end in a catch that returns E_FAIL.
  if (FAILED(status)) throw status;
  return status;
}

HRESULT GVXMLSchema2001::Set(IKcXmlNode* element, IKcString* name, const std::wstring& value) {
  const CKX_String text(value.c_str());
  return Set(element, name, text.GetObject());
}

// On return the element exists and is already attached to its parent; every other outcome throws,
// so callers may use `out` at once.
HRESULT GVXMLSchema2001::NewElement(IKcString* name, IKcXmlNode* parent, GVXMLNodeRef* out) {
  HRESULT status = output_->CreateElement(name, out->Out());
  if (FAILED(status) || !*out) throw FAILED(status) ? status : E_FAIL;
  status = GVXMLAppend(parent, out->Get());
  if (FAILED(status)) throw status;
  return status;
}

HRESULT GVXMLSchema2001::SetNamespaceAttributes(IKcXmlNode* schema) {
  Set(schema, GVXMLNames::xmlnsXs, GVXMLNames::xsdNamespace);
  // Without a URI the schema describes elements in no namespace, and the declaration of the `xs`
  // prefix is all it needs.
  if (!uri_.HasText()) return S_OK;
  Set(schema, GVXMLNames::targetNamespace, uri_.GetObject());
  CKX_String xmlns;
  GVXMLQualifiedName(GVXMLNames::xmlns, prefix_.GetObject(), &xmlns);
  Set(schema, xmlns.GetObject(), uri_.GetObject());
  // Elements declared inside a type then belong to the target namespace as the top-level ones do,
  // while attributes are written without a prefix.
  Set(schema, GVXMLNames::elementFormDefault, GVXMLNames::qualified);
  Set(schema, GVXMLNames::attributeFormDefault, GVXMLNames::unqualified);
  return S_OK;
}

// Mode 1 uses a node that already is the schema's root: the parent's for a nested report, else the
// output's document element. Any other mode puts a new schema element inside the data document. In
// each case the caller receives a reference that it must release.
HRESULT GVXMLSchema2001::CreateRoot(int mode, IKcXmlNode** root) {
  *root = nullptr;
  try {
    if (mode == 1 && options_->parentOptions && options_->parentSchemaNode) {
      // The parent options do not give up their node, so a reference is added to match the one
      // Detach hands over in the other branches.
      options_->parentSchemaNode->AddRef();
      *root = options_->parentSchemaNode;
      return S_OK;
    }
    GVXMLNodeRef top;
    if (FAILED(output_->GetDocumentElement(top.Out())) || !top) return E_FAIL;
    if (mode == 1) {
      SetNamespaceAttributes(top.Get());
      *root = top.Detach();
      return S_OK;
    }
    GVXMLNodeRef schema, first;
    if (FAILED(output_->CreateElement(GVXMLNames::xsSchema, schema.Out())) || !schema) return E_FAIL;
    SetNamespaceAttributes(schema.Get());
    // The schema goes ahead of the root's existing content, so the declarations come before the
    // data they describe.
    top->GetFirstChild(first.Out());
    if (FAILED(top->InsertBefore(schema.Get(), first.Get(), nullptr))) return E_FAIL;
    *root = schema.Detach();
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GVXMLSchema2001::AddSchemaLocation(IKcXmlNode* element, IKcString* location) {
  if (!element) return E_POINTER;
  try {
    Set(element, GVXMLNames::xmlnsXsi, GVXMLNames::xsiNamespace);
    if (uri_.HasText()) {
      CKX_String xmlns;
      GVXMLQualifiedName(GVXMLNames::xmlns, prefix_.GetObject(), &xmlns);
      Set(element, xmlns.GetObject(), uri_.GetObject());
      // This attribute holds pairs of namespace and location parted by a space: `urn:a` and
      // `a.xsd` give `urn:a a.xsd`. Without a URI the attribute below takes the location alone.
      Set(element, GVXMLNames::xsiSchemaLocation, GVXMLTextOf(uri_.GetObject()) + L" " + GVXMLTextOf(location));
    } else if (location && *GVXMLText(location)) {
      Set(element, GVXMLNames::xsiNoNamespaceSchemaLocation, location);
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

// Null means that this number has no mapping, not that something failed; TypeOfInfo then goes on
// to its next source.
IKcString* GVXMLSchema2001::TypeOfResultColumn(int type) {
  switch (type) {
    case 1:
    case 2:
      return GVXMLNames::xsString;
    case 3:
      return GVXMLNames::xsDouble;
    case 4:
    case 17:
      return GVXMLNames::xsDecimal;
    case 5:
    case 22:
      return GVXMLNames::xsInt;
    case 6:
      return GVXMLNames::xsShort;
    case 7:
      return GVXMLNames::xsDate;
    case 8:
      return GVXMLNames::xsTime;
    case 9:
      return GVXMLNames::xsDateTime;
    case 11:
    case 16:
      return GVXMLNames::xsByte;
    // Our database layer hands binary columns out as 14.
    case 14:
    case 15:
      return GVXMLNames::xsHexBinary;
    case 19:
      return GVXMLNames::xsUnsignedShort;
    case 20:
      return GVXMLNames::xsUnsignedInt;
    case 21:
      return GVXMLNames::xsFloat;
    case 23:
      return GVXMLNames::xsLong;
    default:
      return nullptr;
  }
}

// These are the type numbers of the row store, not those of the result set. 9 gives xs:boolean
// here but xs:dateTime in TypeOfResultColumn, so a number must go to the function for its own
// source.
IKcString* GVXMLSchema2001::TypeOfColumnType(int type) {
  switch (type) {
    case GV_COL_CHAR:
    case GV_COL_BLOB2:
      return GVXMLNames::xsString;
    case GV_COL_NUMBER:
      return GVXMLNames::xsDouble;
    case GV_COL_DATETIME:
      return GVXMLNames::xsDateTime;
    case GV_COL_DATE:
      return GVXMLNames::xsDate;
    case GV_COL_TIME:
      return GVXMLNames::xsTime;
    case GV_COL_BLOB:
      return GVXMLNames::xsHexBinary;
    case 9:
      return GVXMLNames::xsBoolean;
    case GV_COL_DECIMAL:
      return GVXMLNames::xsDecimal;
    case GV_COL_REAL:
      return GVXMLNames::xsFloat;
    case GV_COL_LONG:
      return GVXMLNames::xsInt;
    case GV_COL_ULONG:
      return GVXMLNames::xsUnsignedInt;
    default:
      return nullptr;
  }
}

// The argument is the code of an expression tree's top node, a third set of numbers apart from
// both column type sets above.
IKcString* GVXMLSchema2001::TypeOfExpression(int token) {
  switch (token) {
    case 34:
    case 37:
    case 42:
      return GVXMLNames::xsString;
    case 35:
    case 36:
      return GVXMLNames::xsDouble;
    case 39:
      return GVXMLNames::xsDate;
    case 40:
      return GVXMLNames::xsTime;
    case 41:
      return GVXMLNames::xsDateTime;
    case 299:
      return GVXMLNames::xsDecimal;
    default:
      return nullptr;
  }
}

IKcString* GVXMLSchema2001::TypeOfControl(GVGobRecord* control) const {
  if (!control) return nullptr;
  if (control->kind == GV_GOB_COMPUTE) {
    // A computed control has no column; the top node of its expression decides the type, and
    // without an expression the type stays unknown.
    const GVExprNode* tree = reinterpret_cast<GVComputeGobRecord*>(control)->expression;
    return tree ? TypeOfExpression(tree->code) : nullptr;
  }
  if ((control->kind == GV_GOB_COLUMN || gvBlobGobColumn(control)) && instance_->rowData) {
    const int column = control->kind == GV_GOB_COLUMN ? reinterpret_cast<GVColumnGobRecord*>(control)->columnNumber
                                                      : gvBlobGobColumn(control);
    // Column numbers start at 1, and the range test keeps a number that the current row data does
    // not have from indexing past its columns.
    if (column >= 1 && column <= instance_->rowData->ColumnCount())
      return TypeOfColumnType(instance_->rowData->columns[column].type);
  }
  return nullptr;
}

bool GVXMLSchema2001::ControlNillable(GVGobRecord* control) const {
  const GVSelectColumn* column = GVXMLResultColumnOf(instance_, resultSet_.get(), control);
  // A control that matches no result column counts as nillable, because nothing is known that
  // rules out nulls.
  return !column || column->nullableMark == GV_XML_NULLABLE;
}

// The sources are tried in order: the result set's column, the control, a table column of that
// name, the text parsed as an expression, and last xs:string. The result is therefore never null,
// and Generate uses it unchecked.
IKcString* GVXMLSchema2001::TypeOfInfo(const GVXMLSchemaInfo& info, bool* nillable) {
  const CKX_String text(info.text.c_str());
  const GVSelectColumn* column = GVXMLResultColumnOf(instance_, resultSet_.get(), info.control);
  // The second lookup goes by the element's text and serves elements that have no control, or
  // whose control leads to no result column.
  if (!column) column = GVXMLFindResultColumn(instance_, resultSet_.get(), text.GetObject());
  *nillable = !column || column->nullableMark == GV_XML_NULLABLE;
  // A column whose type number has no mapping does not end the search, though `nillable` keeps the
  // answer taken from that column.
  if (column)
    if (IKcString* type = TypeOfResultColumn(column->type)) return type;
  if (IKcString* type = TypeOfControl(info.control)) return type;
  GVTableData* data = instance_->rowData;
  // Blanks around the template's text are dropped before the comparison, which is otherwise exact,
  // case included.
  const std::wstring name = GVXMLTrim(info.text.c_str());
  if (data)
    for (int c = 1; c <= data->ColumnCount(); ++c)
      if (data->columns[c].name && name == data->columns[c].name)
        if (IKcString* type = TypeOfColumnType(data->columns[c].type)) return type;
  GVExprContext* context = instance_->exprContext ? instance_->exprContext : gvExprContextInit(instance_);
  if (context && !info.text.empty()) {
    wchar_t error[GV_EXPR_ERROR_SIZE] = {};
    // The parser takes its input from the shared context. The old pointer is put back right after
    // the parse, so the context does not go on pointing at this entry's text.
    const wchar_t* saved = context->text;
    context->text = info.text.c_str();
    GVExprNode* tree = gvExprParse(context, GV_ATTR_ANY, 0, error);
    context->text = saved;
    if (tree) {
      // The type is chosen before the tree is freed, since the node's code cannot be read
      // afterwards. The type itself is a shared name and outlives the tree.
      IKcString* type = tree->code == GV_EXPR_COLUMN_DATE ? GVXMLNames::xsDate : TypeOfExpression(tree->code);
      gvExprFreeTree(instance_->pool, tree);
      if (type) return type;
    }
  }
  return GVXMLNames::xsString;
}

HRESULT GVXMLSchema2001::Generate(GVXML* templateDocument, IKcXmlNode* schemaParent, int, CKX_String*) {
  try {
    GVXMLNodeRef root;
    if (FAILED(templateDocument->GetDocumentElement(root.Out())) || !root || !schemaParent) return E_FAIL;
    // RepeatsRootChildren compares against this name during ProcessElement, so it has to be set
    // first.
    templateRoot_ = GVXMLNodeName(root.Get());
    // The description is fetched once and kept for the whole run. It must be there before
    // ProcessElement, which asks for nullability through AddElement, and it is used again for each
    // entry in the loop below.
    resultSet_.reset(GVXMLDescribeResultSet(instance_));
    // The walk writes the declarations of elements with children and gathers the simple ones in
    // `infos_`. The loop can start only when the walk is complete.
    ProcessElement(root.Get(), schemaParent);
    for (const GVXMLSchemaInfo& info : infos_) {
      bool nillable = false;
      IKcString* type = TypeOfInfo(info, &nillable);
      // An element with attributes is declared where it is used, by AddElement, under the type
      // name `price_type` for `price`. Only that type is written here, and AddElement sets
      // nillable on the element itself.
      if (!info.attributes.empty()) {
        AddSimpleContentType(schemaParent, info.name + L"_type", type, info);
        continue;
      }
      GVXMLNodeRef element;
      NewElement(GVXMLNames::xsElement, schemaParent, &element);
      Set(element.Get(), GVXMLNames::name, info.name);
      Set(element.Get(), GVXMLNames::type, type);
      if (nillable) Set(element.Get(), GVXMLNames::nillable, GVXMLNames::trueValue);
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

HRESULT GVXMLSchema2001::ProcessElement(IKcXmlNode* element, IKcXmlNode* schemaParent) {
  std::vector<GVXMLNodeRef> elements;
  bool text = false;
  int band = 0;
  GVXMLForEachChild(element, [&](IKcXmlNode* child) {
    const int type = GVXMLNodeType(child);
    if (type == KC_XML_ELEMENT) {
      elements.push_back(GVXMLNodeRef::Borrow(child));
      // `band` is the position, counted from 1, of the first child that carries a band marker; 0
      // means there is none. Children `a`, `b` and a marked `c` give 3.
      if (!band && HasBandMarker(child)) band = static_cast<int>(elements.size());
    } else if (type == KC_XML_TEXT && !gvIsBlank(GVXMLNodeValue(child))) {
      text = true;
    }
  });
  if (elements.empty()) {
    // An empty element is declared too, so that every reference to it resolves.
    CollectSimpleElement(element);
    return S_OK;
  }
  GVXMLNodeRef declaration, complexType, sequence;
  // The declaration goes to the top level of the schema however deep the element stands, because
  // AddElement refers to it by name.
  NewElement(GVXMLNames::xsElement, schemaParent, &declaration);
  Set(declaration.Get(), GVXMLNames::name, GVXMLNodeName(element));
  NewElement(GVXMLNames::xsComplexType, declaration.Get(), &complexType);
  if (text) Set(complexType.Get(), GVXMLNames::mixed, GVXMLNames::trueValue);
  NewElement(GVXMLNames::xsSequence, complexType.Get(), &sequence);
  const int count = static_cast<int>(elements.size());
  const int repeated = RepeatsRootChildren(element) ? 2 : 0;
  GVXMLNodeRef nested;
  for (int i = 1; i <= count; ++i) {
    IKcXmlNode* child = elements[i - 1].Get();
    const std::wstring name = GVXMLNodeName(child);
    // Children ahead of the band stand once per parent, except under the root of a grouped report,
    // where `repeated` lets them occur any number of times.
    if (!band || i < band) {
      AddElement(child, sequence.Get(), name, repeated);
    } else if (band == count) {
      // When the band is the last child, it is the only thing that repeats, so the occurrence
      // limits go on its own element.
      AddElement(child, sequence.Get(), name, 2);
    } else {
      // Elements after the band repeat together with it. For `a`, a marked `b`, and `c`, the
      // schema has `a` and then an inner sequence of `b` and `c` that may occur any number of
      // times, so `a b c b c` is valid.
      if (i == band) {
        NewElement(GVXMLNames::xsSequence, sequence.Get(), &nested);
        Set(nested.Get(), GVXMLNames::minOccurs, L"0");
        Set(nested.Get(), GVXMLNames::maxOccurs, GVXMLNames::unbounded);
      }
      AddElement(child, nested.Get(), name, 0);
    }
    // The child is passed on with the schema's top level as parent, not the sequence, which now
    // holds only a reference or a local element for it.
    ProcessElement(child, schemaParent);
  }
  // XML Schema wants the attributes of a complex type after its content model, so this call must
  // follow the sequence.
  AddAttributes(element, complexType.Get());
  return S_OK;
}

// The child takes one of three forms: with attributes and no content, a local type of its own;
// with child elements or without attributes, a reference to the top-level declaration; with text
// and attributes, a local element of type `name_type`.
HRESULT GVXMLSchema2001::AddElement(IKcXmlNode* child, IKcXmlNode* sequence, const std::wstring& name, int mode) {
  bool hasChildren = false, hasElements = false;
  std::wstring firstText;
  bool haveText = false;
  GVXMLForEachChild(child, [&](IKcXmlNode* node) {
    hasChildren = true;
    const int type = GVXMLNodeType(node);
    if (type == KC_XML_ELEMENT) hasElements = true;
    if (type == KC_XML_TEXT && !haveText) {
      firstText = GVXMLNodeValue(node);
      haveText = true;
    }
  });
  const int attributes = CountOrdinaryAttributes(child);
  GVXMLNodeRef element;
  NewElement(GVXMLNames::xsElement, sequence, &element);
  if (!hasChildren && attributes) {
    Set(element.Get(), GVXMLNames::name, name);
    GVXMLNodeRef complexType;
    NewElement(GVXMLNames::xsComplexType, element.Get(), &complexType);
    AddAttributes(child, complexType.Get());
  } else if (hasElements || !attributes) {
    // A reference may not carry a name, a type or nillable; these stand on the declaration that it
    // points to.
    Set(element.Get(), GVXMLNames::ref, name);
  } else {
    Set(element.Get(), GVXMLNames::name, name);
    Set(element.Get(), GVXMLNames::type, name + L"_type");
    // The first text node names the control, as in CollectSimpleElement. Nullability is set here
    // because the named type cannot express it.
    if (ControlNillable(GVXMLFindControl(instance_, firstText.c_str())))
      Set(element.Get(), GVXMLNames::nillable, GVXMLNames::trueValue);
  }
  // Mode 0 writes no limits, which in XML Schema means exactly once. Mode 2 allows any number
  // including none, and mode 3 asks for at least one.
  if (mode == 2) Set(element.Get(), GVXMLNames::minOccurs, L"0");
  if (mode == 3) Set(element.Get(), GVXMLNames::minOccurs, L"1");
  if (mode == 2 || mode == 3) Set(element.Get(), GVXMLNames::maxOccurs, GVXMLNames::unbounded);
  return S_OK;
}

// No `use` is written, so by the rules of XML Schema the attributes are optional.
HRESULT GVXMLSchema2001::AddAttributes(IKcXmlNode* element, IKcXmlNode* complexType) {
  for (const std::wstring& name : OrdinaryAttributes(element)) {
    GVXMLNodeRef attribute;
    NewElement(GVXMLNames::xsAttribute, complexType, &attribute);
    Set(attribute.Get(), GVXMLNames::name, name);
    Set(attribute.Get(), GVXMLNames::type, GVXMLNames::xsString);
  }
  return S_OK;
}

HRESULT GVXMLSchema2001::AddSimpleContentType(IKcXmlNode* schemaParent, const std::wstring& typeName, IKcString* base,
                                              const GVXMLSchemaInfo& info) {
  GVXMLNodeRef complexType, content, extension;
  NewElement(GVXMLNames::xsComplexType, schemaParent, &complexType);
  Set(complexType.Get(), GVXMLNames::name, typeName);
  NewElement(GVXMLNames::xsSimpleContent, complexType.Get(), &content);
  NewElement(GVXMLNames::xsExtension, content.Get(), &extension);
  // The extension keeps the text's type and adds the attributes to it: a `price` of xs:double with
  // an attribute `unit` becomes `price_type` with base xs:double and one string attribute.
  Set(extension.Get(), GVXMLNames::base, base);
  for (const std::wstring& name : info.attributes) {
    GVXMLNodeRef attribute;
    NewElement(GVXMLNames::xsAttribute, extension.Get(), &attribute);
    Set(attribute.Get(), GVXMLNames::name, name);
    Set(attribute.Get(), GVXMLNames::type, GVXMLNames::xsString);
  }
  return S_OK;
}
