// The metafile snapshot of a report and the two picture save-as types.
#include "html/metafile_save.h"

#include <algorithm>
#include <vector>

#include "control/control_object.h"
#include "control/paint_service.h"
#include "control/report_ops.h"
#include "core/instance.h"
#include "core/instance_api.h"
#include "core/module_init.h"
#include "kxcommon/kc_file.h"
#include "layout/colours.h"
#include "layout/layout_visitor.h"
#include "layout/paint_entry.h"
#include "core/units.h"
#include "model/band_records.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/layout_state.h"
#include "expr/syntax_context.h"
#include "rowdata/visible_rows.h"
#include "rowstore/item_access.h"
#include "rowstore/table_data.h"

namespace {

constexpr int32_t kLargestPicture = 32767;
// The application name and an empty picture name, each ended by a NUL.
constexpr wchar_t kDescription[] = L"Korvexstudio Gridvale Enhanced Metafile\0";

// What a snapshot changes, put back when it ends: the preview, the scroll positions
// and first row, the resolutions and, for a control, its display size and the bands
// laid out for it again.
class ViewState {
 public:
  explicit ViewState(GVInstance* instance)
      : instance_(instance),
        stateFlags_(instance->stateFlags),
        topRow_(instance->topRow),
        evalRow_(instance->evalRow),
        vertical_(instance->verticalPosition),
        horizontal_{instance->horizontalPosition, instance->horizontalPosition2},
        client_{instance->clientWidth, instance->clientHeight},
        resolution_{instance->resolutionX, instance->resolutionY, instance->screenResolutionX,
                    instance->screenResolutionY} {
    if (const GVLayoutState* state = gvLayoutStateIfAny(instance))
      display_ = {state->displayWidth, state->displayHeight};
    instance->viewFlags |= GV_VIEW_METAFILE_DRAWING;
    instance->stateFlags &= ~GV_STATE_PRINT_PREVIEW;
    instance->topRow = 0;
    instance->verticalPosition = 0;
    instance->horizontalPosition = 0;
    instance->horizontalPosition2 = 0;
  }
  ~ViewState() {
    const uint32_t preview = stateFlags_ & GV_STATE_PRINT_PREVIEW;
    instance_->stateFlags = (instance_->stateFlags & ~GV_STATE_PRINT_PREVIEW) | preview;
    instance_->topRow = topRow_;
    instance_->evalRow = evalRow_;
    instance_->verticalPosition = vertical_;
    instance_->horizontalPosition = horizontal_[0];
    instance_->horizontalPosition2 = horizontal_[1];
    instance_->clientWidth = client_[0];
    instance_->clientHeight = client_[1];
    instance_->resolutionX = resolution_[0];
    instance_->resolutionY = resolution_[1];
    instance_->screenResolutionX = resolution_[2];
    instance_->screenResolutionY = resolution_[3];
    instance_->viewFlags &= ~GV_VIEW_METAFILE_DRAWING;
    if (!painted_ || !instance_->window || !gvIsLiveInstance(instance_, instance_->window)) return;
    GVGridvale* report = instance_->report;
    report->ReleasePaintObjects();
    report->SetDisplaySize(display_.cx, display_.cy);
    if (GVPaintService* service = report->PaintService()) service->LayoutBands(display_.cx, display_.cy);
    gvComputeVisibleRows(instance_, 1);
    InvalidateRect(instance_->window, nullptr, FALSE);
  }
  ViewState(const ViewState&) = delete;
  ViewState& operator=(const ViewState&) = delete;

  // The display changed for the picture: it is laid out for the window again.
  void Painted() { painted_ = true; }

 private:
  GVInstance* instance_;
  uint32_t stateFlags_;
  int32_t topRow_;
  int32_t evalRow_;
  int32_t vertical_;
  int32_t horizontal_[2];
  int16_t client_[2];
  int16_t resolution_[4];
  SIZE display_ = {0, 0};
  bool painted_ = false;
};

int32_t BandPixels(GVInstance* instance, const GVBandRecord* band) {
  return band ? gvUnitsToPixelsY(instance, band->height) : 0;
}

// The whole report's height in pixels: the rows as laid out, every header band, the
// footer, the summary when it shows anything, and the group trailers.
int32_t ReportHeight(GVInstance* instance, HDC screen) {
  GVGridvale* report = instance->report;
  int32_t height = gvRunLayout(report, screen, 1);
  height += report->HeaderHeight();
  height += BandPixels(instance, instance->footerBand);
  if (instance->summaryBand && instance->summaryBand->firstGob) height += BandPixels(instance, instance->summaryBand);
  for (const GVGroupRecord* group = instance->groups; group; group = group->next)
    height += BandPixels(instance, &group->trailer);
  return height;
}

// The report painted into the metafile as the screen paints it, at the picture's size
// and from its first row: the display is the picture while it is drawn. A report
// without a control gets its background.
void PaintReportInto(GVInstance* instance, ViewState* saved, HDC dc, int32_t width, int32_t height) {
  GVGridvale* report = instance->report;
  GVPaintService* service = report->PaintService();
  const RECT all = {0, 0, width, height};
  GVGridvaleCtrl::PaintBackground(instance, dc, &all, 1);
  if (!service || !instance->window || !IsWindow(instance->window)) return;
  saved->Painted();
  report->ReleasePaintObjects();
  instance->clientWidth = static_cast<int16_t>(width);
  instance->clientHeight = static_cast<int16_t>(height);
  report->SetDisplaySize(width, height);
  service->LayoutBands(width, height);
  gvComputeVisibleRows(instance, 1);
  gvSetTextMapMode(dc);
  HRGN region = CreateRectRgnIndirect(&all);
  if (!region) return;
  GVPaintContext context;
  context.dc = dc;
  context.updateRect = all;
  context.updateRegion = region;
  context.noPump = 1;
  gvPaintReport(report, &context);
  DeleteObject(region);
}

int WriteAll(const wchar_t* fileName, const void* first, uint32_t firstBytes, const void* second,
             uint32_t secondBytes) {
  KCFILE file = KcFileCreate(fileName);
  if (!file) return 0;
  const bool ok = KcFileWrite(file, first, firstBytes) == KC_FILE_OK &&
                  (!second || KcFileWrite(file, second, secondBytes) == KC_FILE_OK);
  KcFileClose(file);
  if (!ok) KcFileDelete(fileName);
  return ok ? 1 : 0;
}

// The hidden control a window-less report is snapshot through: a copy compiled from
// the report's source with its hooks, holding a copy of its shown and filtered rows and
// its zoom. The window takes the copy with it when it is destroyed, on every
// way out.
class HiddenCopy {
 public:
  explicit HiddenCopy(GVInstance* owner) {
    wchar_t* source = Get_Describe(owner, L"gridvale.syntax");
    if (!source) return;
    GVInstance* copy = nullptr;
    if (*source) {
      const GVHostHooks hooks{owner->externalFunction, owner->resourceLocator, owner->hostData};
      wchar_t error[GV_SYNTAX_ERROR_SIZE] = {};
      copy = gvCompile(source, error, &hooks, nullptr);
    }
    KcPoolFree(owner->pool, source);
    if (!copy) return;
    window_ =
        gvCreateControlEx(0, GV_WINDOW_CLASS_REPORT, L"", 0, 0, 0, 0, 0, nullptr, nullptr, gvModule().module, copy);
    if (!window_) {
      gvDestroyInstance(copy);
      return;
    }
    if (!CopyView(owner, copy)) Close();
  }
  ~HiddenCopy() { Close(); }
  HiddenCopy(const HiddenCopy&) = delete;
  HiddenCopy& operator=(const HiddenCopy&) = delete;

  HWND Window() const { return window_; }

 private:
  static bool CopyView(GVInstance* owner, GVInstance* copy) {
    GVGridvale* from = owner->report;
    GVGridvale* to = copy->report;
    const GVTableData* data = owner->rowData;
    if (!from || !to) return false;
    for (const int32_t buffer : {0, 2}) {
      const int32_t rows = data ? data->RowCount(buffer) : 0;
      if (rows > 0 && gvReportRowsTransfer(from, 1, rows, buffer, to, 0, buffer, 0) != 1) return false;
    }
    copy->zoom = owner->zoom;  // the source carries every other view setting
    return true;
  }
  void Close() {
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    window_ = nullptr;
  }

  HWND window_ = nullptr;
};

}  // namespace

GVPlaceableHeader gvPlaceableHeader(int16_t width, int16_t height) {
  GVPlaceableHeader header = {};
  header.key = 0x9AC6CDD7u;
  header.right = width;
  header.bottom = height;
  header.unitsPerInch = 1000;
  const auto* words = reinterpret_cast<const uint16_t*>(&header);
  for (int i = 0; i < 10; ++i) header.checksum ^= words[i];
  return header;
}

HENHMETAFILE GVMetafileSnapshot::Create(HWND window, int, int32_t width, int32_t height) {
  if (!IsWindow(window)) return nullptr;
  GVInstance* instance = gvInstanceFromWindow(window);
  return instance ? CreateFor(instance, width, height) : nullptr;
}

HENHMETAFILE GVMetafileSnapshot::CreateFor(GVInstance* instance, int32_t width, int32_t height) {
  if (!instance || !instance->report) return nullptr;
  HENHMETAFILE picture = nullptr;
  HDC screen = GetDC(nullptr);
  {
    ViewState saved(instance);
    if (width == 0 || height == 0) {
      gvComputeReportWidth(instance);
      width = gvUnitsToPixelsX(instance, instance->reportWidth) + 8;
      height = ReportHeight(instance, screen);
    }
    if (std::max(width, height) <= kLargestPicture && width > 0 && height > 0) {
      if (HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, kDescription)) {
        PaintReportInto(instance, &saved, dc, width, height);
        picture = CloseEnhMetaFile(dc);
      }
    }
  }
  if (screen) ReleaseDC(nullptr, screen);
  return picture;
}

int32_t gvSaveReportPicture(GVGridvale* report, const wchar_t* fileName, int type) {
  GVInstance* instance = report ? report->Instance() : nullptr;
  if (!instance || !fileName || !*fileName || (type != 13 && type != 21)) return -1;
  HENHMETAFILE picture = nullptr;
  if (instance->window && IsWindow(instance->window)) {
    picture = GVMetafileSnapshot::Create(instance->window, 0, 0, 0);
  } else {
    HiddenCopy hidden(instance);
    if (hidden.Window()) picture = GVMetafileSnapshot::Create(hidden.Window(), 0, 0, 0);
  }
  if (!picture) return -1;
  const int32_t rows = instance->rowData ? std::max(0, gvItemRowCount(instance->rowData, 0)) : 0;
  int written = 0;
  if (type == 21) {
    const UINT size = GetEnhMetaFileBits(picture, 0, nullptr);
    std::vector<BYTE> bits(size);
    if (size && GetEnhMetaFileBits(picture, size, bits.data()) == size)
      written = WriteAll(fileName, bits.data(), size, nullptr, 0);
  } else {
    ENHMETAHEADER info = {};
    GetEnhMetaFileHeader(picture, sizeof(info), &info);
    const LONG wide = info.rclBounds.right - info.rclBounds.left + 1;
    const LONG high = info.rclBounds.bottom - info.rclBounds.top + 1;
    const GVPlaceableHeader header = gvPlaceableHeader(static_cast<int16_t>(std::min<LONG>(wide, kLargestPicture)),
                                                       static_cast<int16_t>(std::min<LONG>(high, kLargestPicture)));
    HDC screen = GetDC(nullptr);
    const UINT size = GetWinMetaFileBits(picture, 0, nullptr, MM_ANISOTROPIC, screen);
    std::vector<BYTE> bits(size);
    if (size && GetWinMetaFileBits(picture, size, bits.data(), MM_ANISOTROPIC, screen) == size)
      written = WriteAll(fileName, &header, sizeof(header), bits.data(), size);
    if (screen) ReleaseDC(nullptr, screen);
  }
  DeleteEnhMetaFile(picture);
  return written ? rows : -1;
}
