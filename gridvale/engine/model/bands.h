// Band and group objects: made with the report object over the band and group
// records, each band object holding one gob object per gob record of its band.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "model/band_records.h"
#include "core/object.h"

class GVGob;
class GVGridvale;
struct GVInstance;

// Band kind codes.
enum GVBandKind : int {
  GV_BAND_BACKGROUND = 0,
  GV_BAND_DETAIL = 1,
  GV_BAND_FOOTER = 2,
  GV_BAND_FOREGROUND = 3,
  GV_BAND_GROUP_HEADER = 4,
  GV_BAND_GROUP_TRAILER = 5,
  GV_BAND_HEADER = 6,
  GV_BAND_SUMMARY = 7,
};

class GVBand : public GVVisualObject {
 public:
  // Makes one gob object per gob record of the band, in list order (records of
  // unknown kinds are skipped), and copies the design height.
  explicit GVBand(GVBandRecord* record);
  ~GVBand() override;  // deletes every gob object and the background object

  // The base band answers both requests without doing anything (1).
  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
  int WriteSyntax(GVWriteContext* context) override;
  virtual const wchar_t* KindName() const = 0;  // slot 5
  virtual int KindCode() const = 0;
  int IsKind(int code) const { return code == KindCode() ? 1 : 0; }  // slot 6

  // A new gob object of the record's kind appended to the list; null for an unknown kind.
  GVGob* CreateGob(GVGobRecord* record);
  void DestroyGob(GVGob* gob);  // unlinks and deletes
  void UnlinkGob(GVGob* gob);
  void PrependGob(GVGob* gob);
  void AppendGob(GVGob* gob);
  // The gob object over `record`, or null.
  GVGob* FindGob(const GVGobRecord* record) const;
  void ResetGobCaches();

  // The band's clip regions for the instance's current view.
  void UpdateRegions(GVInstance* instance);
  void FreeRegions();

  GVBandRecord* Record() const { return record_; }
  GVGob* FirstGob() const { return firstGob_; }
  GVGob* LastGob() const { return lastGob_; }
  int32_t DesignHeight() const { return designHeight_; }
  GVObject* Background() const { return background_; }

 private:
  GVBandRecord* record_;
  uint32_t clearedWord_ = 0;
  GVGob* firstGob_ = nullptr;
  GVGob* lastGob_ = nullptr;
  int32_t designHeight_ = 0;
  GVObject* background_ = nullptr;  // the background attribute object, made by its owner
};

#define GV_DECLARE_BAND(Class, code, name, visit)              \
  class Class : public GVBand {                                \
   public:                                                     \
    using GVBand::GVBand;                                      \
    const wchar_t* KindName() const override { return name; }  \
    int KindCode() const override { return code; }             \
    int Accept(IGVVisitor* visitor) override { return visit; } \
  }

GV_DECLARE_BAND(GVBackgroundBand, GV_BAND_BACKGROUND, L"band", visitor->VisitBackgroundBand(this));
GV_DECLARE_BAND(GVDetailBand, GV_BAND_DETAIL, L"detail", visitor->VisitDetailBand(this));
GV_DECLARE_BAND(GVFooterBand, GV_BAND_FOOTER, L"footer", visitor->VisitFooterBand(this));
GV_DECLARE_BAND(GVForegroundBand, GV_BAND_FOREGROUND, L"band", visitor->VisitForegroundBand(this));
GV_DECLARE_BAND(GVSummaryBand, GV_BAND_SUMMARY, L"summary", visitor->VisitSummaryBand(this));
// The group's own visit covers its two bands.
GV_DECLARE_BAND(GVGroupHeaderBand, GV_BAND_GROUP_HEADER, L"band", ((void)visitor, 1));
GV_DECLARE_BAND(GVGroupTrailerBand, GV_BAND_GROUP_TRAILER, L"band", ((void)visitor, 1));

#undef GV_DECLARE_BAND

class GVHeaderBand : public GVBand {
 public:
  using GVBand::GVBand;
  const wchar_t* KindName() const override { return L"header"; }
  int KindCode() const override { return GV_BAND_HEADER; }
  int Accept(IGVVisitor* visitor) override { return visitor->VisitHeaderBand(this); }

  GVHeaderBand* next = nullptr;  // the report object's header list
};

class GVGroup : public GVVisualObject {
 public:
  explicit GVGroup(GVGroupRecord* record);
  ~GVGroup() override;

  int Describe(GVDescribeContext* context, const wchar_t* attribute) override;
  int Modify(GVModifyContext* context, const wchar_t* attribute) override;
  int WriteSyntax(GVWriteContext* context) override;
  int Accept(IGVVisitor* visitor) override { return visitor->VisitGroup(this); }

  int HeaderSuppressed() const { return record_ ? record_->headerSuppress : 0; }
  GVGroupRecord* Record() const { return record_; }
  GVGroupHeaderBand* Header() const { return header_; }
  GVGroupTrailerBand* Trailer() const { return trailer_; }
  // The background attribute objects of the group's header and trailer; the group owns
  // them once set.
  GVObject* HeaderBackground() const { return headerBackground_; }
  GVObject* TrailerBackground() const { return trailerBackground_; }
  void SetHeaderBackground(GVObject* background);
  void SetTrailerBackground(GVObject* background);
  // The group's number in the report's list, from 1.
  int Number() const;

  GVGroup* next = nullptr;
  GVGroup* previous = nullptr;

 private:
  GVGroupHeaderBand* header_ = nullptr;
  GVGroupTrailerBand* trailer_ = nullptr;
  GVGroupRecord* record_;
  GVObject* headerBackground_ = nullptr;
  GVObject* trailerBackground_ = nullptr;
};
