// placeholder so the core library has a source until the first subsystem lands
namespace gv {}
