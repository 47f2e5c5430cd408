// The tree definition in the binary object image: one 44-byte block in the record's
// own layout (links and the mouse settings as block references), one 32-byte block per
// level, and the mouse settings as a plain 32-byte block.
#include <vector>

#include "expr/expr_image.h"
#include "model/object_image.h"
#include "styles/tree.h"

namespace {

// Blocks are added under this kind and looked up under it again, so a change here must hold for
// writing and reading alike.
constexpr GVImageKind kKind = GVImageKind::Settings;
// Both AddBlock and Lookup get these sizes, and they exceed the fields used: the definition's last
// field is 16 bits at offset 40, a level uses its first 24 bytes and the mouse settings their
// first 8.
constexpr uint32_t kDefinitionBytes = 44;
constexpr uint32_t kLevelBytes = 32;
constexpr uint32_t kMouseBytes = 32;

// Gives the reference of the definition's block, or 0 when there is nothing to write. A definition
// that already has a block yields that block's reference and is not filled a second time.
uint32_t writeDefinition(GVImageWriter* writer, const GVTreeDef* definition) {
  if (!writer || !definition) return 0;
  const GVImageBlock block = writer->AddBlock(definition, kKind, kDefinitionBytes);
  if (block.existing) return block.ref;
  // Every level's block first, so that each next link points forward.
  std::vector<GVImageBlock> levels;
  for (const GVTreeLevel* level = definition->firstLevel; level; level = level->next) {
    const GVImageBlock levelBlock = writer->AddBlock(level, kKind, kLevelBytes);
    if (levelBlock.existing) break;  // a cycle: the chain ends here
    levels.push_back(levelBlock);
  }
  uint32_t mouse = 0;
  // The mouse settings may already have a block; then only its reference is stored and the two
  // flags are not written again.
  if (definition->mouse) {
    const GVImageBlock mouseBlock = writer->AddBlock(definition->mouse, kKind, kMouseBytes);
    mouse = mouseBlock.ref;
    if (!mouseBlock.existing) {
      writer->Put32(mouseBlock, 0, static_cast<uint32_t>(definition->mouse->selectNodeByMouse));
      writer->Put32(mouseBlock, 4, static_cast<uint32_t>(definition->mouse->rightToLeft));
    }
  }
  // The count comes from the blocks collected above, not from levelCount, so it agrees with the
  // chain written even where the walk stopped at a repeated level.
  writer->Put32(block, 0, static_cast<uint32_t>(levels.size()));
  writer->Put32(block, 4, static_cast<uint32_t>(definition->showConnectLines));
  writer->Put32(block, 8, static_cast<uint32_t>(definition->showLeafConnectLines));
  writer->Put32(block, 12, static_cast<uint32_t>(definition->indent));
  writer->Put32(block, 16, static_cast<uint32_t>(definition->showNodeIcon));
  // First and last level, both 0 for a definition without levels. On reading, only the first is
  // followed; the last comes out of the walk.
  writer->Put32(block, 20, levels.empty() ? 0 : levels.front().ref);
  writer->Put32(block, 24, levels.empty() ? 0 : levels.back().ref);
  writer->Put32(block, 28, static_cast<uint32_t>(definition->type));
  writer->Put32(block, 32, mouse);
  writer->Put32(block, 36, static_cast<uint32_t>(definition->expandToLevel));
  writer->Put16(block, 40, definition->stateIconAlign);
  const GVTreeLevel* level = definition->firstLevel;
  // Bounded by the collected blocks and not by a null next, so a cyclic chain ends here at the
  // same level as in the first walk, and level i stays matched with block i.
  for (size_t i = 0; i < levels.size(); ++i, level = level->next) {
    const GVImageBlock& at = levels[i];
    writer->Put32(at, 0, gvObjectImageWriteExpr(writer, level->expandedIcon));
    writer->Put32(at, 4, gvObjectImageWriteExpr(writer, level->collapsedIcon));
    writer->Put32(at, 8, gvObjectImageWriteExpr(writer, level->expandedTransparent));
    writer->Put32(at, 12, gvObjectImageWriteExpr(writer, level->collapsedTransparent));
    // With three levels, block 0 points to block 1, block 1 to block 2, and block 2 gets 0, which
    // is what ends the loop in readLevels. The backward links at 20 mirror this.
    writer->Put32(at, 16, i + 1 < levels.size() ? levels[i + 1].ref : 0);
    writer->Put32(at, 20, i > 0 ? levels[i - 1].ref : 0);
  }
  return block.ref;
}

// True only when Lookup answers Fresh for a block of this kind and length. The callers take each
// other answer as damage.
bool fresh(GVImageReader* reader, uint32_t ref, uint32_t length) {
  return reader->Lookup(ref, kKind, length, false, nullptr) == GVImageReader::Look::Fresh;
}

// A null result has two meanings: reference 0 is a definition without mouse settings, while a
// damaged block also marks the reader as failed. The caller therefore has to ask Failed() and not
// test the pointer.
GVTreeMouseSettings* readMouse(GVImageReader* reader, uint32_t ref) {
  if (!ref) return nullptr;
  if (!fresh(reader, ref, kMouseBytes)) {
    reader->Fail(L"The tree settings of the image are damaged.");
    return nullptr;
  }
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  auto* mouse = static_cast<GVTreeMouseSettings*>(reader->Alloc(sizeof(GVTreeMouseSettings)));
  if (!mouse) return nullptr;
  // Flags are brought to 0 or 1 on reading, so a stored 5 becomes 1.
  mouse->selectNodeByMouse = view.U32(0) ? 1 : 0;
  mouse->rightToLeft = view.U32(4) ? 1 : 0;
  build.Done(mouse);
  return mouse;
}

// The level chain from its first block; the links are made again from the walk, so a
// stored previous link or count cannot disagree with it.
bool readLevels(GVImageReader* reader, uint32_t ref, GVTreeDef* definition) {
  // Reference 0 ends the chain, so a definition without levels succeeds at once. The first and
  // last links and the count are used without being set here, which relies on Alloc handing out
  // zeroed records.
  while (ref) {
    if (!fresh(reader, ref, kLevelBytes)) return reader->Fail(L"The tree levels of the image are damaged.");
    GVImageBuild build(*reader, ref);
    const GVImageView view = build.View();
    auto* level = static_cast<GVTreeLevel*>(reader->Alloc(sizeof(GVTreeLevel)));
    if (!level) return false;
    level->expandedIcon = gvObjectImageReadExpr(reader, view.Ref(0));
    level->collapsedIcon = gvObjectImageReadExpr(reader, view.Ref(4));
    level->expandedTransparent = gvObjectImageReadExpr(reader, view.Ref(8));
    level->collapsedTransparent = gvObjectImageReadExpr(reader, view.Ref(12));
    // One check covers the four expressions, and it comes before the linking, so a level whose
    // expressions failed never enters the definition's chain.
    if (reader->Failed()) return false;
    level->previous = definition->lastLevel;
    if (definition->lastLevel) definition->lastLevel->next = level;
    else definition->firstLevel = level;
    definition->lastLevel = level;
    ++definition->levelCount;
    ref = view.Ref(16);
    build.Done(level);
  }
  return true;
}

// Null without a failure for reference 0, null with the reader failed for a damaged block. The
// stored count at 0 and last link at 24 are passed over, since readLevels makes both again.
GVTreeDef* readDefinition(GVImageReader* reader, uint32_t ref) {
  if (!reader || !ref) return nullptr;
  if (!fresh(reader, ref, kDefinitionBytes)) {
    reader->Fail(L"The tree settings of the image are damaged.");
    return nullptr;
  }
  GVImageBuild build(*reader, ref);
  const GVImageView view = build.View();
  auto* definition = static_cast<GVTreeDef*>(reader->Alloc(sizeof(GVTreeDef)));
  if (!definition) return nullptr;
  definition->showConnectLines = view.U32(4) ? 1 : 0;
  definition->showLeafConnectLines = view.U32(8) ? 1 : 0;
  definition->indent = view.I32(12);
  definition->showNodeIcon = view.U32(16) ? 1 : 0;
  definition->type = view.I32(28);
  // A negative depth becomes 0, so -3 reads as 0 and 2 stays 2. With 0, AddNode creates every
  // group node collapsed.
  const int32_t expand = view.I32(36);
  definition->expandToLevel = expand > 0 ? expand : 0;
  definition->stateIconAlign = view.U16(40);
  if (!readLevels(reader, view.Ref(20), definition)) return nullptr;
  definition->mouse = readMouse(reader, view.Ref(32));
  // Needed because readMouse returns null both for absent and for damaged settings; Done is
  // reached only by a complete definition.
  if (reader->Failed()) return nullptr;
  build.Done(definition);
  return definition;
}

}  // namespace

// Records pass through the hooks as untyped pointers, so whatever is written under GV_IMAGE_TREE
// must be a GVTreeDef.
void gvInstallTreeImageHooks() {
  gvObjectImageSetRecordHooks(
      GV_IMAGE_TREE, {[](GVImageWriter* writer, const void* record) {
                        return writeDefinition(writer, static_cast<const GVTreeDef*>(record));
                      },
                      [](GVImageReader* reader, uint32_t ref) -> void* { return readDefinition(reader, ref); }});
}
