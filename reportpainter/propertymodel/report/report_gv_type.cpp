// The report property type and its kinds: construction, the fixed order of the report's
// properties, the dispatch of values to the property groups, the kept list items, the
// deferred page-state changes and the factories.
#include "propertymodel/report/report_gv_type.h"

#include <cwchar>
#include <new>
#include <type_traits>

#include "canvas/canvas_module.h"
#include "layout/control_record.h"
#include "layout/data_definition.h"
#include "propertymodel/property_dialogs.h"
#include "propertymodel/property_names.h"
#include "propertymodel/report/report_graph_only.h"
#include "propertymodel/report/report_tree_props.h"
#include "propertymodel/type_factory.h"
#include "propertymodel/value_text.h"

using gvprop::TextOf;

namespace {

// The string ids of the six argument type words: string, number, decimal, date, time,
// datetime.
const UINT kArgumentWordIds[6] = {3650, 3651, 8398, 3652, 3653, 3654};

// Runs `step` for every group the report type takes part in, in the order the kind's own
// group, web, export, viewport; stops at the first that answers true.
template <typename Step>
bool EachGroup(const GvReportGroup* kind, Step step) {
  // The callers below pass null for `kind`: a kind asks its own group in its override before it
  // reaches the shared ones here. The null entry is then skipped.
  const GvReportGroup* const groups[] = {kind, &gvReportWebGroup, &gvReportExportGroup, &gvReportViewportGroup};
  for (const GvReportGroup* group : groups)
    if (group && step(*group)) return true;
  return false;
}

// Holds the handler that was installed before RunReportStep, so that deferred steps can be passed
// on to it. It is null until RegisterReportSteps has run, and stays null if no handler was there.
GvDeferredStepHandler& PreviousHandler() {
  static GvDeferredStepHandler previous = nullptr;
  return previous;
}

// Carries out the format changes that ReportPropertyChanged posts. The object arrives as the
// IMT_TypeQuery pointer posted there, so it is cast back to that interface first, and the
// dynamic_cast then lets type objects of other classes fall through to the previous handler. The
// argument is the changed list item.
void RunReportStep(UINT message, IUnknown* object, LPARAM argument) {
  auto* item = reinterpret_cast<IKX_Property*>(argument);
  if (auto* type = dynamic_cast<CMT_GV_TYPE_gv*>(static_cast<IMT_TypeQuery*>(object))) {
    switch (message) {
      case 4080:
        type->OnWebFormatChanged(item);
        break;
      case 4081:
        type->OnScriptFormatChanged(item);
        break;
      case 3252:
        type->OnExportFormatChanged(item);
        break;
      case 3253:
        type->OnImportFormatChanged(item);
        break;
      case 3335:
        type->OnPdfMethodChanged(item);
        type->OnImportFormatChanged(item);
        break;
      default:
        break;
    }
  }
  // Steps handled above are passed on as well. The comparison with RunReportStep keeps the handler
  // from calling itself without end.
  if (PreviousHandler() && PreviousHandler() != &RunReportStep) PreviousHandler()(message, object, argument);
}

void RegisterReportSteps() {
  // The static initializer runs once, however many report types are built. A second installation
  // would get RunReportStep back as the previous handler and lose the real one.
  static const bool registered = [] {
    PreviousHandler() = pgvSetDeferredStepHandler(&RunReportStep);
    return true;
  }();
  (void)registered;
}

// The session's report type: graph reports as the graph-only kind.
HRESULT MakeSessionReportType(GvPainterContext* context, const GV_ReportPropertyPages* pages, IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  // Graph reports must be caught here, because pgvCreateReportPropertyType has no case for them
  // and would build the plain report type without the graph control's half.
  if (context && context->style == GV_PROCESSING_GRAPH) return pgvCreateGraphOnlyType(context, 0, pages, type);
  return pgvCreateReportPropertyType(context, nullptr, pages, type);
}

// Registers the report factory with the editable session when the module loads.
const int kRegistered = (pgvSetReportTypeFactory(&MakeSessionReportType), 1);

// The factory and pgvReportTypeClass both ask this, so a tree style whose context holds no tree
// falls back to the kind beneath it instead of a tree type.
bool HasTree(const GvPainterContext* context) { return context && context->tree; }

}  // namespace

// ---- Construction

CMT_GV_TYPE_gv::CMT_GV_TYPE_gv(GvPainterContext* context, GvControlRecord* record, const GV_ReportPropertyPages* pages)
    : CMT_GV_TYPE(context, record, nullptr) {
  (void)kRegistered;
  // Done before any item can be attached, so the handler is in place by the time a format change
  // is posted.
  RegisterReportSteps();
  SetHelpTopic(L"Gridvale_gv");
  // The page choices come in from outside so that they outlast a rebuild: ChangePage hands an
  // edited copy to the session, which publishes a type for it.
  if (pages) pages_ = *pages;
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(L"Gridvale", &name)) && name) {
    SetTypeName(name);
    name->Release();
  }
  if (context) LoadArgumentWords();
  const int32_t processing = Processing();
  // Graph gives 104, composite 105 and the rest 100. The constructors of the kinds run afterwards
  // and overwrite this, so a tree over the grid kind goes from 100 to 101 and ends at 106.
  systemTypeId_ = processing == GV_PROCESSING_GRAPH ? 104 : processing == GV_PROCESSING_COMPOSITE ? 105 : 100;
  // Runs before the body of a kind's constructor, which puts the kind's own properties behind all
  // of the report's.
  RegisterProperties();
}

// Builds the type for a control window instead of a painter. No context is handed to the base, so
// the argument words are not loaded and the system type id is fixed at 100 instead of being
// derived from the processing style.
CMT_GV_TYPE_gv::CMT_GV_TYPE_gv(IKcServiceSite* services, HWND control, IKcString*) : CMT_GV_TYPE(services, control) {
  IKcString* name = nullptr;
  if (SUCCEEDED(KcStringCreate(L"Gridvale", &name)) && name) {
    SetTypeName(name);
    name->Release();
  }
  SetHelpTopic(L"Gridvale_gv");
  systemTypeId_ = 100;
  RegisterProperties();
}

// The release hooks run first, while the kept items and the group states still exist. The own
// group of a kind has been released by then, since derived destructors run before this one.
CMT_GV_TYPE_gv::~CMT_GV_TYPE_gv() {
  for (const GvReportGroup* group : {&gvReportWebGroup, &gvReportExportGroup, &gvReportViewportGroup})
    if (group->release) group->release(this);
  ReleaseItems();
  for (GvReportGroupState*& state : groupState_) {
    delete state;
    state = nullptr;
  }
}

void CMT_GV_TYPE_gv::SetHelpTopic(const wchar_t* topic) {
  if (helpTopic_) helpTopic_->Release();
  // Cleared before the new string is made, so a failed KcStringCreate leaves null and not a
  // pointer to the released topic.
  helpTopic_ = nullptr;
  KcStringCreate(topic, &helpTopic_);
}

void CMT_GV_TYPE_gv::LoadArgumentWords() {
  // The 25 counts the terminator, so LoadStringW cuts a longer word to 24 characters.
  for (int n = 0; n < 6; ++n) LoadStringW(kxgvd::Module(), kArgumentWordIds[n], words_[n], 25);
}

// An index outside 0 to 5 gives an empty string, so callers need no null test.
const wchar_t* CMT_GV_TYPE_gv::ArgumentWord(int index) const { return index >= 0 && index < 6 ? words_[index] : L""; }

int32_t CMT_GV_TYPE_gv::Processing() const { return context() ? context()->style : 0; }

// Without a context or its `ide` record no option bit is set, which also keeps OnPropertyCommand
// from opening the arguments dialog.
uint32_t CMT_GV_TYPE_gv::IdeOptions() const { return context() && context()->ide ? context()->ide->mode : 0; }

// ---- Registration

void CMT_GV_TYPE_gv::RegisterProperties() {
  const int32_t processing = Processing();
  // Without a context steps 2, 4, 5 and 6 drop out, leaving the general, print, ShowBackcolorOnXp
  // and viewport properties.
  const bool painter = context() != nullptr;
  RegisterGeneral();                                                                   // step 1
  if (painter && processing == GV_PROCESSING_COMPOSITE) RegisterCompositeArguments();  // step 2
  RegisterPrint();                                                                     // step 3
  if (painter && processing != GV_PROCESSING_LABEL) RegisterNewspaperColumns();        // step 4
  // AttachReportItems tests the same styles before it attaches the web group, and leaves out graph
  // reports as well. A change to the styles here has to be weighed against that list.
  if (painter && processing != GV_PROCESSING_COMPOSITE && processing != GV_PROCESSING_OLE &&
      processing != GV_PROCESSING_TREE && processing != GV_PROCESSING_TREEGRID && gvReportWebGroup.registerProperties)
    gvReportWebGroup.registerProperties(this);  // step 5
  if (painter && processing != GV_PROCESSING_OLE && gvReportExportGroup.registerProperties)
    gvReportExportGroup.registerProperties(this);                                                // step 6
  Add(L"ShowBackcolorOnXp", 364, 8491);                                                          // step 7
  if (gvReportViewportGroup.registerProperties) gvReportViewportGroup.registerProperties(this);  // step 8
}

// ---- Kept items

IKX_Property* CMT_GV_TYPE_gv::KeepItem(IKX_PropertyList* list, const wchar_t* name) {
  if (!name) return nullptr;
  // The old item goes first, even when the new lookup fails, so that KeptItem cannot return an
  // item of an earlier list under this name.
  ReleaseItem(name);
  if (!list) return nullptr;
  // pgvPropertyName may have no string for the name; one is then made from the name itself. Either
  // way this method owns one reference, given back right after the lookup.
  IKcString* text = pgvPropertyName(name);
  if (!text && FAILED(KcStringCreate(name, &text))) return nullptr;
  IKX_Property* item = nullptr;
  if (FAILED(list->FindProperty(text, &item))) item = nullptr;
  text->Release();
  if (!item) return nullptr;
  try {
    // The map takes over the reference that FindProperty returned, and callers get a borrowed
    // pointer. Inserting can throw for lack of memory; the item is then released here, since
    // nothing else would own it.
    items_[name] = item;
  } catch (...) {
    item->Release();
    return nullptr;
  }
  return item;
}

// The pointer is borrowed: it holds until the name is kept again or the items are released. As an
// absent name gives null, code that compares an item with the result must rule out a null item
// first.
IKX_Property* CMT_GV_TYPE_gv::KeptItem(const wchar_t* name) const {
  if (!name) return nullptr;
  auto at = items_.find(name);
  return at == items_.end() ? nullptr : at->second;
}

void CMT_GV_TYPE_gv::ReleaseItem(const wchar_t* name) {
  if (!name) return;
  auto at = items_.find(name);
  if (at == items_.end()) return;
  IKX_Property* item = at->second;
  // Erased before the release, so that code run by Release cannot find the item in the map any
  // more.
  items_.erase(at);
  if (item) item->Release();
}

void CMT_GV_TYPE_gv::ReleaseItems() {
  std::map<std::wstring, IKX_Property*> items;
  // Swapped out first, so the map is already empty while the items are released and a nested call
  // sees no half-released entries.
  items.swap(items_);
  for (auto& entry : items)
    if (entry.second) entry.second->Release();
}

// ---- Slots 30-33

STDMETHODIMP CMT_GV_TYPE_gv::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  // The general properties are asked first, then the web, export and viewport groups. An id that
  // none of them takes yields a null string with S_OK, not an error.
  if (GetGeneralValue(id, value, &result)) return result;
  if (EachGroup(nullptr, [&](const GvReportGroup& g) { return g.getValue && g.getValue(this, id, value, &result); }))
    return result;
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_gv::SetPropertyValue(int32_t id, IKcString* value) {
  HRESULT result = S_OK;
  // Follows the same order as GetPropertyValue. An id that nobody takes is ignored with S_OK.
  if (SetGeneralValue(id, value, &result)) return result;
  if (EachGroup(nullptr, [&](const GvReportGroup& g) { return g.setValue && g.setValue(this, id, value, &result); }))
    return result;
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_gv::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  // The default is refusal: an id has an expression just when one of the shared groups claims it.
  HRESULT result = E_ACCESSDENIED;
  if (EachGroup(nullptr, [&](const GvReportGroup& g) {
        return g.getExpression && g.getExpression(this, id, expression, &result);
      }))
    return result;
  return E_ACCESSDENIED;
}

STDMETHODIMP CMT_GV_TYPE_gv::SetPropertyExpression(int32_t id, IKcString* expression) {
  // Background and switch properties without an expression that take one silently.
  switch (id) {
    case 261:
    case 262:
    case 263:
    case 265:
    case 267:
    case 363:
    case 364:
      return S_OK;
    default:
      break;
  }
  HRESULT result = E_ACCESSDENIED;
  if (EachGroup(nullptr, [&](const GvReportGroup& g) {
        return g.setExpression && g.setExpression(this, id, expression, &result);
      }))
    return result;
  // Reached for ids that no group claimed. For example 300 is refused, 261 was already accepted by
  // the switch above, and 400 is accepted here without effect.
  return id >= 256 && id <= 393 ? E_ACCESSDENIED : S_OK;
}

// ---- Slot 34

void CMT_GV_TYPE_gv::AttachReportItems(IKX_PropertyList* list, int32_t multiple) {
  // 1. Every item kept before belongs to the list attached before.
  ReleaseItems();
  list_ = list;
  const int32_t processing = Processing();
  // 2. The gray-line switch only means something when the report has groups.
  if (processing != GV_PROCESSING_GRAPH)
    if (IKX_Property* item = KeepItem(list, L"HideGrayLine")) {
      const GvLayoutRecord* layout = context() ? context()->layout : nullptr;
      // A missing context, layout or data definition counts as having no groups, so the switch is
      // greyed then too.
      const bool groups = layout && layout->data && layout->data->levelCount > 0;
      if (!groups) item->SetEnabled(0);
    }
  // 3.
  for (const wchar_t* name : {L"ShowBackcolorOnXp", L"Print.Paper.Size", L"Print.Margin.Left", L"Print.Margin.Right",
                              L"Print.Margin.Top", L"Print.Margin.Bottom", L"Print.Columns.Width", L"Print.Columns"})
    KeepItem(list, name);
  FillPaperSizes();
  // 4. and 5.
  if (context() && processing != GV_PROCESSING_GRAPH && processing != GV_PROCESSING_COMPOSITE &&
      processing != GV_PROCESSING_OLE && processing != GV_PROCESSING_TREE && processing != GV_PROCESSING_TREEGRID &&
      gvReportWebGroup.attach)
    gvReportWebGroup.attach(this, list, multiple);
  // The same condition as in registration step 6, so the group is attached for the reports that
  // registered its properties.
  if (context() && processing != GV_PROCESSING_OLE && gvReportExportGroup.attach)
    gvReportExportGroup.attach(this, list, multiple);
  if (gvReportViewportGroup.attach) gvReportViewportGroup.attach(this, list, multiple);
}

STDMETHODIMP CMT_GV_TYPE_gv::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  // The work sits in AttachReportItems so that the kinds can run it and then keep their own items,
  // all within one override.
  AttachReportItems(list, multiple);
  return S_OK;
}

// ---- Slots 35 and 36

HRESULT CMT_GV_TYPE_gv::ReportPropertyChanged(IKX_PropertyList*, IKX_Property* item, bool backcolor) {
  // A null item must stop here: KeptItem is null for names the list lacks, and the comparisons
  // below would take the two nulls for a match.
  if (!item) return S_OK;
  static const struct {
    const wchar_t* name;
    UINT message;
  } kPosted[] = {
      {L"WebGV", 4080}, {L"JSGEN", 4081}, {L"Export", 3252}, {L"Import", 3253}, {L"Export.PDF.Method", 3335}};
  for (const auto& posted : kPosted)
    if (item == KeptItem(posted.name)) {
      // Posted and not called directly, because ChangePage makes the session drop this very type,
      // which must not happen inside the property list's call on it. The numbers match the cases
      // in RunReportStep. Without a frame window nothing is posted and the page set stays as it
      // was.
      if (context() && context()->frame)
        PostMessageW(context()->frame, posted.message, reinterpret_cast<WPARAM>(static_cast<IMT_TypeQuery*>(this)),
                     reinterpret_cast<LPARAM>(item));
      return S_OK;
    }
  // `backcolor` is true when the call comes from the base OnPropertyChanged; the cross-grid and
  // label kinds pass false and so skip this repaint.
  if (backcolor && item == KeptItem(L"ShowBackcolorOnXp") && context()) {
    HWND view = context()->viewWindow;
    if (view) {
      // Drawing is switched on first, because a window with redraw off would not show the repaint.
      // RDW_UPDATENOW then paints the view and its children before the call returns.
      SendMessageW(view, WM_SETREDRAW, 1, 0);
      RedrawWindow(view, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    }
  }
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_gv::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t multiple) {
  HRESULT result = S_OK;
  // A group that takes the change ends it here, so neither the posting of a format change nor the
  // repaint below happens for that item.
  if (EachGroup(nullptr,
                [&](const GvReportGroup& g) { return g.changed && g.changed(this, list, item, multiple, &result); }))
    return result;
  return ReportPropertyChanged(list, item, true);
}

STDMETHODIMP CMT_GV_TYPE_gv::OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first,
                                               intptr_t second, int32_t multiple) {
  if (!item) return S_OK;
  HRESULT result = S_OK;
  if (EachGroup(nullptr, [&](const GvReportGroup& g) {
        return g.command && g.command(this, list, item, first, second, multiple, &result);
      }))
    return result;
  // Past this test the context is known to exist, since IdeOptions is 0 without one. The pool
  // access further down relies on that.
  if (!(IdeOptions() & 0x10000)) return S_OK;
  IKcString* name = nullptr;
  item->GetName(&name);
  // Compared before the name is released, as TextOf points into that string. The result is false
  // when the item gave no name.
  const bool arguments = name && _wcsicmp(TextOf(name), L"Nest_Arguments") == 0;
  if (name) name->Release();
  if (!arguments) return S_OK;
  IKcString* value = nullptr;
  item->GetValueAsString(&value);
  wchar_t* edited = nullptr;
  // The dialog hands back its text through `edited`, which belongs to the context's pool. When it
  // is cancelled or gives no text, both the item and the report's arguments stay untouched.
  if (pgvRetrievalArgumentsDialog(context(), value ? TextOf(value) : L"", &edited) && edited) {
    IKcString* text = nullptr;
    if (SUCCEEDED(KcStringCreate(edited, &text)) && text) {
      item->SetValueAsString(text);
      text->Release();
    }
    // Parses the edited text itself, so the report's arguments are updated even if the string for
    // the list item could not be made. It has to come before the text goes back to the pool.
    ParseArguments(edited);
    KcPoolFree(context()->pool, edited);
  }
  if (value) value->Release();
  return S_OK;
}

// ---- The page-state handlers

void CMT_GV_TYPE_gv::ChangePage(IKX_Property* item, const wchar_t* keptName, int32_t GV_ReportPropertyPages::*field) {
  // Shared by the five format handlers. It switches one page choice by having the session drop
  // this type and publish a new one, because the registered properties of an existing type are not
  // changed in place. The undo list is cleared even when the item turns out not to be the kept
  // one.
  GvPainterContext* painter = context();
  // 1. No undo step spans a rebuilt property set.
  if (painter && painter->undo) painter->undo->Clear();
  // 2.
  if (!item || item != KeptItem(keptName)) return;
  // 3. The type stays alive while the session lets go of it.
  IKcString* value = nullptr;
  // Read before the drop, while the item is still in use by the attached list.
  item->GetValueAsString(&value);
  // The session may hold the last reference. Without this one the object could be destroyed inside
  // pgvDropReportType, with this method still running on it.
  AddRef();
  // Works on a copy that does not depend on this object, so the other page choices carry over to
  // the new type.
  GV_ReportPropertyPages pages = pages_;
  // 4.-6.
  pgvDropReportType(painter, &pages);
  // Written after the drop, which receives a pointer to the same copy, so the new choice stands
  // whatever the drop did to it. A missing value is read as empty text.
  pages.*field = gvprop::LeadingNumber(value ? TextOf(value) : L"");
  pgvPublishReportType(painter, 0, &pages);
  // 7.
  if (value) value->Release();
  // This may destroy the object, so no member may be used after it.
  Release();
}

// This handler and the four below pair the name of a kept item with the page field it sets; an
// item that is not the one kept under that name changes no page.
void CMT_GV_TYPE_gv::OnWebFormatChanged(IKX_Property* item) {
  ChangePage(item, L"WebGV", &GV_ReportPropertyPages::webFormat);
}
void CMT_GV_TYPE_gv::OnScriptFormatChanged(IKX_Property* item) {
  ChangePage(item, L"JSGEN", &GV_ReportPropertyPages::scriptFormat);
}
void CMT_GV_TYPE_gv::OnExportFormatChanged(IKX_Property* item) {
  ChangePage(item, L"Export", &GV_ReportPropertyPages::exportFormat);
}
void CMT_GV_TYPE_gv::OnPdfMethodChanged(IKX_Property* item) {
  ChangePage(item, L"Export.PDF.Method", &GV_ReportPropertyPages::pdfMethod);
}
void CMT_GV_TYPE_gv::OnImportFormatChanged(IKX_Property* item) {
  ChangePage(item, L"Import", &GV_ReportPropertyPages::importFormat);
}

// ---- The kinds

#define GV_KIND_VALUE_SLOTS(Kind, Group)                                                                            \
  STDMETHODIMP Kind::GetPropertyValue(int32_t id, IKcString** value) {                                              \
    if (!value) return E_POINTER;                                                                                   \
    *value = nullptr;                                                                                               \
    HRESULT result = S_OK;                                                                                          \
    if (Group.getValue && Group.getValue(this, id, value, &result)) return result;                                  \
    return CMT_GV_TYPE_gv::GetPropertyValue(id, value);                                                             \
  }                                                                                                                 \
  STDMETHODIMP Kind::SetPropertyValue(int32_t id, IKcString* value) {                                               \
    HRESULT result = S_OK;                                                                                          \
    if (Group.setValue && Group.setValue(this, id, value, &result)) return result;                                  \
    return CMT_GV_TYPE_gv::SetPropertyValue(id, value);                                                             \
  }                                                                                                                 \
  STDMETHODIMP Kind::GetPropertyExpression(int32_t id, IKcString** expression) {                                    \
    if (!expression) return E_POINTER;                                                                              \
    *expression = nullptr;                                                                                          \
    HRESULT result = E_ACCESSDENIED;                                                                                \
    if (Group.getExpression && Group.getExpression(this, id, expression, &result)) return result;                   \
    return CMT_GV_TYPE_gv::GetPropertyExpression(id, expression);                                                   \
  }                                                                                                                 \
  STDMETHODIMP Kind::SetPropertyExpression(int32_t id, IKcString* expression) {                                     \
    HRESULT result = E_ACCESSDENIED;                                                                                \
    if (Group.setExpression && Group.setExpression(this, id, expression, &result)) return result;                   \
    return CMT_GV_TYPE_gv::SetPropertyExpression(id, expression);                                                   \
  }                                                                                                                 \
  STDMETHODIMP Kind::OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second, \
                                       int32_t multiple) {                                                          \
    HRESULT result = S_OK;                                                                                          \
    if (item && Group.command && Group.command(this, list, item, first, second, multiple, &result)) return result;  \
    return CMT_GV_TYPE_gv::OnPropertyCommand(list, item, first, second, multiple);                                  \
  }

// In these overrides a kind's own group is asked before the base. The order matters for ids 394 to
// 397: the grid group refuses an expression for them with E_ACCESSDENIED, while the base setter
// would accept it with S_OK.
GV_KIND_VALUE_SLOTS(CMT_GV_TYPE_gvCrossGrid, gvReportGridGroup)
GV_KIND_VALUE_SLOTS(CMT_GV_TYPE_gvLabel, gvReportLabelGroup)
GV_KIND_VALUE_SLOTS(CMT_GV_TYPE_gvOle, gvReportOleGroup)
#undef GV_KIND_VALUE_SLOTS

CMT_GV_TYPE_gvCrossGrid::CMT_GV_TYPE_gvCrossGrid(GvPainterContext* context, GvControlRecord* record,
                                                 const GV_ReportPropertyPages* pages)
    : CMT_GV_TYPE_gv(context, record, pages) {
  // Set in the body, after the base constructor has stored its own id.
  systemTypeId_ = 101;
  RegisterGridProperties();
}

CMT_GV_TYPE_gvCrossGrid::~CMT_GV_TYPE_gvCrossGrid() {
  // Called here and not in the base destructor, which does not know the kind's group. The kept
  // items and group states are still there, because the base part is destroyed later.
  if (gvReportGridGroup.release) gvReportGridGroup.release(this);
}

void CMT_GV_TYPE_gvCrossGrid::RegisterGridProperties() {
  if (gvReportGridGroup.registerProperties) gvReportGridGroup.registerProperties(this);
}

STDMETHODIMP CMT_GV_TYPE_gvCrossGrid::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  // The grid's items are kept after the report's release of the items kept before.
  ReleaseItems();
  AttachReportItems(list, multiple);
  if (gvReportGridGroup.attach) gvReportGridGroup.attach(this, list, multiple);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_gvCrossGrid::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t multiple) {
  HRESULT result = S_OK;
  // The grid group takes a change of the kept Grid.Lines item and updates the other three; any
  // other item goes on below.
  if (item && gvReportGridGroup.changed && gvReportGridGroup.changed(this, list, item, multiple, &result))
    return result;
  // Goes straight to ReportPropertyChanged and not to the base OnPropertyChanged, so the changed
  // hooks of the web, export and viewport groups are not asked for this kind.
  return ReportPropertyChanged(list, item, false);
}

CMT_GV_TYPE_gvLabel::CMT_GV_TYPE_gvLabel(GvPainterContext* context, GvControlRecord* record,
                                         const GV_ReportPropertyPages* pages)
    : CMT_GV_TYPE_gv(context, record, pages) {
  systemTypeId_ = 102;
  if (gvReportLabelGroup.registerProperties) gvReportLabelGroup.registerProperties(this);
}

CMT_GV_TYPE_gvLabel::~CMT_GV_TYPE_gvLabel() {
  if (gvReportLabelGroup.release) gvReportLabelGroup.release(this);
}

STDMETHODIMP CMT_GV_TYPE_gvLabel::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  AttachReportItems(list, multiple);
  // Has to follow AttachReportItems, which begins by releasing all kept items and would drop those
  // the label group had just kept.
  if (gvReportLabelGroup.attach) gvReportLabelGroup.attach(this, list, multiple);
  return S_OK;
}

STDMETHODIMP CMT_GV_TYPE_gvLabel::OnPropertyChanged(IKX_PropertyList* list, IKX_Property* item, int32_t multiple) {
  HRESULT result = S_OK;
  if (item && gvReportLabelGroup.changed && gvReportLabelGroup.changed(this, list, item, multiple, &result))
    return result;
  return ReportPropertyChanged(list, item, false);
}

STDMETHODIMP CMT_GV_TYPE_gvLabel::OnPropertyEdit(IKX_Property* item) {
  // Starts as E_NOTIMPL, so a hook that takes the item without setting a result still reports
  // that. A null item or one the group leaves alone gets the same answer.
  HRESULT result = E_NOTIMPL;
  if (item && gvReportLabelGroup.edit && gvReportLabelGroup.edit(this, item, &result)) return result;
  return E_NOTIMPL;
}

CMT_GV_TYPE_gvOle::CMT_GV_TYPE_gvOle(GvPainterContext* context, GvControlRecord* record,
                                     const GV_ReportPropertyPages* pages)
    : CMT_GV_TYPE_gv(context, record, pages) {
  systemTypeId_ = 103;
  if (gvReportOleGroup.registerProperties) gvReportOleGroup.registerProperties(this);
}

CMT_GV_TYPE_gvOle::~CMT_GV_TYPE_gvOle() {
  if (gvReportOleGroup.release) gvReportOleGroup.release(this);
}

STDMETHODIMP CMT_GV_TYPE_gvOle::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  ReleaseItems();
  AttachReportItems(list, multiple);
  // Comes last for the same reason as in the label kind: items kept earlier would be released by
  // AttachReportItems.
  if (gvReportOleGroup.attach) gvReportOleGroup.attach(this, list, multiple);
  return S_OK;
}

// ---- Tree kinds

namespace {

// The tree's first id over the kind.
template <typename Base>
constexpr int32_t TreeFirstId() {
  // Over the cross-grid kind ids 394 to 397 are already in use, so the tree's ids start at another
  // number there. The tree functions take this first id as an argument and so serve both kinds.
  return std::is_same<Base, CMT_GV_TYPE_gv>::value ? kGvTreeFirstId : kGvTreeGridFirstId;
}

}  // namespace

template <typename Base>
CMT_GV_TYPE_gvTree<Base>::CMT_GV_TYPE_gvTree(GvPainterContext* context, GvControlRecord* record,
                                             const GV_ReportPropertyPages* pages)
    : Base(context, record, pages) {
  // The base is complete here, so the tree's properties follow the report's and, over the grid
  // kind, the four grid ones.
  pgvRegisterTreeProperties(this, TreeFirstId<Base>());
  this->systemTypeId_ = 106;
}

template <typename Base>
STDMETHODIMP CMT_GV_TYPE_gvTree<Base>::GetPropertyValue(int32_t id, IKcString** value) {
  if (!value) return E_POINTER;
  *value = nullptr;
  HRESULT result = S_OK;
  // The tree is asked before the base, so its ids never reach the grid or the shared groups.
  if (pgvGetTreeValue(this, TreeFirstId<Base>(), id, value, &result)) return result;
  return Base::GetPropertyValue(id, value);
}

template <typename Base>
STDMETHODIMP CMT_GV_TYPE_gvTree<Base>::SetPropertyValue(int32_t id, IKcString* value) {
  HRESULT result = S_OK;
  if (pgvSetTreeValue(this, TreeFirstId<Base>(), id, value, &result)) return result;
  return Base::SetPropertyValue(id, value);
}

// The tree's settings and, over the grid kind, the grid's own ones take no expression.
template <typename Base>
STDMETHODIMP CMT_GV_TYPE_gvTree<Base>::GetPropertyExpression(int32_t id, IKcString** expression) {
  if (!expression) return E_POINTER;
  *expression = nullptr;
  // The range starts at kGvTreeFirstId for both bases and ends at the last tree id of the actual
  // base. Over the grid kind it therefore takes in the grid's own ids as well.
  if (id >= kGvTreeFirstId && id <= TreeFirstId<Base>() + kGvTreeLastOffset) return E_ACCESSDENIED;
  return Base::GetPropertyExpression(id, expression);
}

template <typename Base>
STDMETHODIMP CMT_GV_TYPE_gvTree<Base>::SetPropertyExpression(int32_t id, IKcString* expression) {
  if (id >= kGvTreeFirstId && id <= TreeFirstId<Base>() + kGvTreeLastOffset) return E_ACCESSDENIED;
  return Base::SetPropertyExpression(id, expression);
}

template <typename Base>
STDMETHODIMP CMT_GV_TYPE_gvTree<Base>::AttachPropertyList(IKX_PropertyList* list, int32_t multiple) {
  // The base goes first because it releases the items kept before; tree items attached earlier
  // would be lost.
  Base::AttachPropertyList(list, multiple);
  pgvAttachTreeItems(this, list);
  return S_OK;
}

// The member functions are defined in this source file, so these two instantiations are what other
// files can link against. A tree over a further base needs its own line here and a first id in
// TreeFirstId.
template class CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gv>;
template class CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gvCrossGrid>;

// ---- Factories

namespace {

// Gives the caller one reference. On a failed allocation `type` is left alone;
// pgvCreateReportPropertyType has already set it to null.
template <typename Kind>
HRESULT Make(GvPainterContext* context, GvControlRecord* record, const GV_ReportPropertyPages* pages,
             IMT_TypeQuery** type) {
  Kind* made = new (std::nothrow) Kind(context, record, pages);
  if (!made) return E_OUTOFMEMORY;
  made->AddRef();
  *type = made;
  return S_OK;
}

}  // namespace

// Names the class that pgvCreateReportPropertyType builds for the same context. The two switches
// must be changed together. A null context counts as style 0 in both.
const wchar_t* pgvReportTypeClass(const GvPainterContext* context) {
  switch (context ? context->style : 0) {
    case GV_PROCESSING_LABEL:
      return L"CMT_GV_TYPE_gvLabel";
    case GV_PROCESSING_OLE:
      return L"CMT_GV_TYPE_gvOle";
    case GV_PROCESSING_TREE:
      return HasTree(context) ? L"CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gv>" : L"CMT_GV_TYPE_gv";
    case GV_PROCESSING_TREEGRID:
      return HasTree(context) ? L"CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gvCrossGrid>" : L"CMT_GV_TYPE_gvCrossGrid";
    case GV_PROCESSING_GRID:
    case GV_PROCESSING_CROSSTAB:
      return L"CMT_GV_TYPE_gvCrossGrid";
    default:
      return L"CMT_GV_TYPE_gv";
  }
}

HRESULT pgvCreateReportPropertyType(GvPainterContext* context, GvControlRecord* record,
                                    const GV_ReportPropertyPages* pages, IMT_TypeQuery** type) {
  if (!type) return E_POINTER;
  *type = nullptr;
  // Graph and composite reports have no case and become the plain type, whose constructor tells
  // them apart with ids 104 and 105.
  switch (context ? context->style : 0) {
    case GV_PROCESSING_LABEL:
      return Make<CMT_GV_TYPE_gvLabel>(context, record, pages, type);
    case GV_PROCESSING_OLE:
      return Make<CMT_GV_TYPE_gvOle>(context, record, pages, type);
    case GV_PROCESSING_TREE:
      return HasTree(context) ? Make<CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gv>>(context, record, pages, type)
                              : Make<CMT_GV_TYPE_gv>(context, record, pages, type);
    case GV_PROCESSING_TREEGRID:
      return HasTree(context) ? Make<CMT_GV_TYPE_gvTree<CMT_GV_TYPE_gvCrossGrid>>(context, record, pages, type)
                              : Make<CMT_GV_TYPE_gvCrossGrid>(context, record, pages, type);
    case GV_PROCESSING_GRID:
    case GV_PROCESSING_CROSSTAB:
      return Make<CMT_GV_TYPE_gvCrossGrid>(context, record, pages, type);
    default:
      return Make<CMT_GV_TYPE_gv>(context, record, pages, type);
  }
}

extern "C" HRESULT __stdcall PGV_MTCreateGV(IKcServiceSite* services, HWND control, IKcString* ignored,
                                            IMT_TypeQuery** type) {
  // Builds the plain report type for a control window, whatever the window shows, because no
  // painter context is at hand to choose a kind from.
  return pgvMakeWindowType<CMT_GV_TYPE_gv>(services, control, ignored, type);
}
