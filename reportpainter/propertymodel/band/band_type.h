// The property type of a band of the report layout (CMT_GV_TYPE_band): its name in the
// report's path syntax, its height, background, pointer, group options and tree level
// icons, read from and written to the canvas and the painter's group and tree records, and
// the Group and Sort edit buttons of a group header. The editable session makes it
// (GetBandType) through pgvCreateBandType.
#pragma once

#include "canvas/kxdraw.h"
#include "propertymodel/property_type.h"

class CMT_GV_TYPE_band final : public CMT_GV_TYPE {
 public:
  CMT_GV_TYPE_band(GvPainterContext* context, KXDrawBand* band);

  // Slots 30-37.
  STDMETHODIMP GetPropertyValue(int32_t id, IKcString** value) override;
  STDMETHODIMP SetPropertyValue(int32_t id, IKcString* value) override;
  STDMETHODIMP GetPropertyExpression(int32_t id, IKcString** expression) override;
  STDMETHODIMP SetPropertyExpression(int32_t id, IKcString* expression) override;
  STDMETHODIMP AttachPropertyList(IKX_PropertyList* list, int32_t multiple) override;
  STDMETHODIMP OnPropertyChanged(IKX_PropertyList*, IKX_Property*, int32_t) override { return S_OK; }
  // The edit button of the Group Definition and Group Sort rows: the Group or Sort dialog of
  // the band's group, then the row's text made again and the report-modified notice
  // published (a cancelled dialog changes nothing and publishes nothing).
  STDMETHODIMP OnPropertyCommand(IKX_PropertyList* list, IKX_Property* item, intptr_t first, intptr_t second,
                                 int32_t multiple) override;
  STDMETHODIMP OnPropertyEdit(IKX_Property*) override { return E_NOTIMPL; }

  // Sets the group-header flag and index when the band heads a group of the painter's list
  // (after a group was removed the headers below it move up).
  void RefreshGroupIndex();

  KXDrawBand* band() const { return band_; }
  bool groupHeader() const { return groupHeader_; }
  int groupIndex() const { return groupIndex_; }
  // The band's name in the report's path syntax ("gridvale.header.1", "background", ...).
  static std::wstring PathOf(GvPainterContext* context, KXDrawBand* band, bool* header, int* index);

 protected:
  ~CMT_GV_TYPE_band() override;

 private:
  void ReleaseRows();
  struct GvBandRecord* BandRecord() const;
  struct GvGroupLevel* Group() const;
  // The tree level record of the band (the group's, the detail band's after the last
  // group's); null when it has none and `make` is false.
  struct GvTreeLevel* TreeLevel(bool make) const;
  void RegisterBandProperties();

  KXDrawBand* band_;
  bool groupHeader_ = false;
  int groupIndex_ = -1;
  IKX_Property* definitionRow_ = nullptr;
  IKX_Property* sortRow_ = nullptr;
};

// A new band type with one reference: S_OK, or E_OUTOFMEMORY with a null `type`.
HRESULT pgvCreateBandType(GvPainterContext* context, KXDrawBand* band, IMT_TypeQuery** type);

// A group's definition text from its columns text ("\"a\" , \"b\" "): the items split at
// commas outside parentheses and quotes, each quoted and followed by a blank, joined by
// ", ".
std::wstring pgvGroupDefinitionText(const wchar_t* columns);
// A sort list's text: per key its column, a blank, "D" or "A" and a blank.
std::wstring pgvGroupSortText(const struct GvSortList* sort);
