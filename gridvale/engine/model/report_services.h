// The services a report object works with: the paint and edit services (control/), the
// print service, the scroll manager and the grid painter (layout/), the rich-text host
// (control/) and the output facade. The report object only names them; each is defined
// in its own folder, with the report's operations that use it. The instance set-up of the
// control (control/instance.cpp) puts them together: it installs the maker, which the
// report object asks for its services and hands them back to when it goes. The maker is
// asked once per report object, never on the paint or retrieve path.
#pragma once

class GVGridvale;
class GVPaintService;
class IGVPaintService;
class GVPrintService;
class GVEditService;
class GVScrollManager;
class IGVGridvaleRenderer;
class GVRichTextHost;
class GVGridPainter;

// The services of one report object; null where it has none.
struct GVReportServices {
  // The output facade under its interface (model/output_facade.h).
  IGVGridvaleRenderer* output = nullptr;
  GVPaintService* paint = nullptr;
  // The paint service under its interface (model/paint_interface.h): the same object.
  IGVPaintService* paintApi = nullptr;
  GVPrintService* print = nullptr;
  GVScrollManager* scroll = nullptr;
  GVEditService* edit = nullptr;
  // Made on first use by their folders; ended here.
  GVRichTextHost* richText = nullptr;
  GVGridPainter* gridPainter = nullptr;
};

class GVReportServiceMaker {
 public:
  // The output facade, made with the report object; null when memory ran out.
  virtual IGVGridvaleRenderer* MakeOutput(GVGridvale* report) = 0;
  // Makes the paint, scroll, edit and print services that are null in `services`;
  // existing ones stay. A member stays null when memory ran out.
  virtual void MakeServices(GVGridvale* report, GVReportServices* services) = 0;
  // Ends every service of the record, in its order (the output facade first), and
  // leaves the record empty.
  virtual void EndServices(GVReportServices* services) = 0;

 protected:
  ~GVReportServiceMaker() = default;
};

// The maker every report object of the process asks (the control's instance set-up
// installs it); null until installed, when report objects have no services.
void gvSetReportServiceMaker(GVReportServiceMaker* maker);
GVReportServiceMaker* gvReportServiceMaker();
