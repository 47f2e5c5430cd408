#include "html/web_gen_args.h"

#include "html/element_writer.h"

// Neutral bodies until the arguments land.
GVWebGenArgs::GVWebGenArgs(GVInstance* instance_) : instance(instance_) {}
GVWebGenArgs::~GVWebGenArgs() = default;
int32_t GVWebGenArgs::ResolveCommonJSFile() { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::ResolveDateJSFile() { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::ResolveNumberJSFile() { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::ResolveStringJSFile() { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::ResolveUserJSFile() { return GV_WEB_EMPTY_REFERENCE; }
void GVWebGenArgs::SniffInternetExplorer(const wchar_t*) {}
void GVWebGenArgs::SniffNetscape(const wchar_t*) {}
void GVWebGenArgs::SniffOpera(const wchar_t*) {}
int32_t GVWebGenArgs::ResolveResource(const wchar_t*, wchar_t*, int) { return E_FAIL; }
void GVWebGenArgs::SniffBrowser() {}
int32_t GVWebGenArgs::IncludeCommonJSFile(int) { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::IncludeDateJSFile(int) { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::IncludeNumberJSFile(int) { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::IncludeStringJSFile(int) { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::IncludeUserJSFile(int) { return GV_WEB_EMPTY_REFERENCE; }
void GVWebGenArgs::HyphensToUnderscores(wchar_t*) {}
int32_t GVWebGenArgs::Resolve(const wchar_t*) { return GV_WEB_EMPTY_REFERENCE; }
int32_t GVWebGenArgs::IncludeScriptFile(const wchar_t*, int) { return GV_WEB_EMPTY_REFERENCE; }

GVHTMLGenArgs::GVHTMLGenArgs(GVInstance* instance_) : GVWebGenArgs(instance_) {
  writer = new GVHTML32(0, 0, 0);
}
GVHTMLGenArgs::~GVHTMLGenArgs() { delete writer; }
void GVHTMLGenArgs::SniffInternetExplorer(const wchar_t*) {}
void GVHTMLGenArgs::SniffNetscape(const wchar_t*) {}
void GVHTMLGenArgs::SniffOpera(const wchar_t*) {}
