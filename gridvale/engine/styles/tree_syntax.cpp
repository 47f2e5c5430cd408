// The tree definition in report source: the tree( section's reader, the syntax writer,
// and describe and modify under gridvale.tree.
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <iterator>
#include <string>

#include "core/instance.h"
#include "model/bands.h"
#include "model/describe.h"
#include "model/gridvale.h"
#include "model/modify.h"
#include "expr/syntax_context.h"
#include "expr/syntax_writer.h"
#include "styles/tree.h"

namespace {

// Reads, writes, describes and modifies the tree definition that hangs off an instance, using two
// keyword tables: one for the tree's own settings and one for the icon properties of a level. The
// reader creates the definition on first use and fills it from source text, and the writer turns
// the same fields back into source. Describe and Modify look a path up as a tree setting first,
// then as a numbered level's icon property, and last as a property of the group header with that
// number. Levels form a linked list counted from 1, so their order in the source is their
// identity. The default expand level is stored one lower than it is written.
enum TreeToken : int16_t {
  kDefaultExpandToLevel,
  kIndent,
  kLevel,
  kRtolLayout,
  kSelectNodeByMouse,
  kShowConnectLines,
  kShowLeafConnectLines,
  kShowTreeNodeIcon,
  kStateIconAlignMode,
  kType,
};

// The entries are in alphabetical order and each token's value equals its entry's index. A new
// keyword put at the same place in the enum and in this table keeps both true.
const GVKeywordEntry kTreeKeywords[] = {
    {L"DEFAULTEXPANDTOLEVEL", kDefaultExpandToLevel, 1},
    {L"INDENT", kIndent, 1},
    {L"LEVEL", kLevel, 1},
    {L"RTOLLAYOUT", kRtolLayout, 1},
    {L"SELECTNODEBYMOUSE", kSelectNodeByMouse, 1},
    {L"SHOWCONNECTLINES", kShowConnectLines, 1},
    {L"SHOWLEAFNODECONNECTLINES", kShowLeafConnectLines, 1},
    {L"SHOWTREENODEICON", kShowTreeNodeIcon, 1},
    {L"STATEICONALIGNMODE", kStateIconAlignMode, 1},
    {L"TYPE", kType, 1},
};
constexpr int16_t kTreeKeywordCount = static_cast<int16_t>(std::size(kTreeKeywords));

// Names the four expressions a level holds. levelSlot and levelKind both switch on these tokens,
// so a new one needs a case in each.
enum LevelToken : int16_t { kCollapsedName, kCollapsedColor, kExpandedName, kExpandedColor };

const GVKeywordEntry kLevelKeywords[] = {
    {L"COLLAPSEDTREENODEICONNAME", kCollapsedName, 1},
    {L"COLLAPSEDTREENODEICONTRANSCOLOR", kCollapsedColor, 1},
    {L"EXPANDEDTREENODEICONNAME", kExpandedName, 1},
    {L"EXPANDEDTREENODEICONTRANSCOLOR", kExpandedColor, 1},
};
constexpr int16_t kLevelKeywordCount = static_cast<int16_t>(std::size(kLevelKeywords));

// Gives the address of the field, not its value, so that callers can test, free and replace the
// expression through one pointer. The last case is the default, so a negative token would land on
// expandedTransparent; callers rule those out first.
GVExprNode** levelSlot(GVTreeLevel* level, int16_t token) {
  switch (token) {
    case kCollapsedName:
      return &level->collapsedIcon;
    case kCollapsedColor:
      return &level->collapsedTransparent;
    case kExpandedName:
      return &level->expandedIcon;
    default:
      return &level->expandedTransparent;
  }
}

// Icon names are read as text and the two transparent colors as integers. The reader and Modify
// both ask here, so a property has the same type by either route.
uint16_t levelKind(int16_t token) {
  return token == kCollapsedName || token == kExpandedName ? GV_ATTR_TEXT : GV_ATTR_INTEGER;
}

// Creates the definition on first use and returns the existing one after that, so a second tree
// section adds to the first. No field is set here: later code tests mouse and the level pointers
// directly and so relies on the block arriving zeroed.
GVTreeDef* ensureDefinition(GVInstance* instance) {
  if (!instance) return nullptr;
  if (!instance->treeSettings) instance->treeSettings = gvInstanceAlloc(instance, sizeof(GVTreeDef));
  return static_cast<GVTreeDef*>(instance->treeSettings);
}

// The mouse settings are a separate block made only when one of them is set. A null pointer
// therefore means that neither was given, and readers of the block must allow for it.
GVTreeMouseSettings* ensureMouse(GVInstance* instance, GVTreeDef* definition) {
  if (!definition->mouse)
    definition->mouse = static_cast<GVTreeMouseSettings*>(gvInstanceAlloc(instance, sizeof(GVTreeMouseSettings)));
  return definition->mouse;
}

// Links the new level at the tail and keeps firstLevel, lastLevel and levelCount in step. Modify's
// loop that fills up missing levels depends on the count matching the list.
GVTreeLevel* appendLevel(GVInstance* instance, GVTreeDef* definition) {
  auto* level = static_cast<GVTreeLevel*>(gvInstanceAlloc(instance, sizeof(GVTreeLevel)));
  if (!level) return nullptr;
  level->previous = definition->lastLevel;
  if (definition->lastLevel) definition->lastLevel->next = level;
  else definition->firstLevel = level;
  definition->lastLevel = level;
  ++definition->levelCount;
  return level;
}

// Counts from 1 and gives null past the end: with two levels, n = 3 steps to the second, then to
// null, and stops. An n below 1 would give the first level, so callers reject such numbers
// beforehand.
GVTreeLevel* nthLevel(const GVTreeDef* definition, int32_t n) {
  GVTreeLevel* level = definition->firstLevel;
  for (int32_t i = 1; level && i < n; ++i) level = level->next;
  return level;
}

// One level=( entry after its "(": keyword = "expression" pairs up to the ")".
int parseLevel(GVCompileContext* context, GVTreeDef* definition) {
  // The level joins the list before its contents are read. An empty entry thus still takes up a
  // number, which keeps the levels after it in their places.
  GVTreeLevel* level = appendLevel(context->instance, definition);
  if (!level) return 1;
  for (;;) {
    const int16_t token = gvSyntaxTakeKeyword(context, kLevelKeywords, kLevelKeywordCount, nullptr);
    // -2 ends the list of keywords without an error, while other negative tokens are errors. The
    // closing parenthesis is taken after the loop.
    if (token == -2) break;
    if (token < 0 || !gvSyntaxTakeEquals(context)) return gvSyntaxSetErrorPosition(context);
    int16_t error = 0;
    GVExprNode* value = gvSyntaxTakeSharedValue(context, &error, levelKind(token), GV_AXIS_NONE);
    if (error || !value) return gvSyntaxSetErrorPosition(context);
    GVExprNode** slot = levelSlot(level, token);
    // A keyword given twice in one entry keeps the last value, and the earlier expression is freed
    // before its pointer is overwritten.
    if (*slot) gvFreeAttrExpr(context, *slot);
    *slot = value;
  }
  return gvSyntaxTakeToken(context, KC_LEX_CLOSE) ? 0 : gvSyntaxSetErrorPosition(context);
}

}  // namespace

// Loops over keyword = value pairs until the keyword reader answers -2, and returns 0 then and
// nonzero on failure. Settings are stored as they are read, so those before a syntax error stay in
// the definition.
int gvSyntaxParseTree(GVCompileContext* context) {
  if (!context) return 1;
  GVTreeDef* definition = ensureDefinition(context->instance);
  if (!definition) return 1;
  for (;;) {
    const int16_t token = gvSyntaxTakeKeyword(context, kTreeKeywords, kTreeKeywordCount, nullptr);
    if (token == -2) return 0;
    if (token < 0 || !gvSyntaxTakeEquals(context)) return gvSyntaxSetErrorPosition(context);
    int16_t error = 0;
    int32_t value = 0;
    switch (token) {
      case kLevel:
        if (!gvSyntaxTakeToken(context, KC_LEX_OPEN) || parseLevel(context, definition))
          return gvSyntaxSetErrorPosition(context);
        // A level has no scalar value to check, so this goes straight to the next keyword.
        continue;
      case kShowConnectLines:
        definition->showConnectLines = gvSyntaxTakeBoolean(context, &error);
        break;
      case kShowLeafConnectLines:
        definition->showLeafConnectLines = gvSyntaxTakeBoolean(context, &error);
        break;
      case kShowTreeNodeIcon:
        definition->showNodeIcon = gvSyntaxTakeBoolean(context, &error);
        break;
      case kSelectNodeByMouse:
      case kRtolLayout: {
        const int flag = gvSyntaxTakeBoolean(context, &error);
        // The block is made only after the flag was read without error. The single null test below
        // then covers both a bad value and a failed allocation.
        GVTreeMouseSettings* mouse = error ? nullptr : ensureMouse(context->instance, definition);
        if (!mouse) return gvSyntaxSetErrorPosition(context);
        (token == kSelectNodeByMouse ? mouse->selectNodeByMouse : mouse->rightToLeft) = flag;
        break;
      }
      default:
        if (gvSyntaxTakeInteger(context, &value)) return gvSyntaxSetErrorPosition(context);
        // The expand level is stored as the written number less one, and not below 0: 3 is kept as
        // 2, while 1 and 0 both become 0.
        if (token == kIndent) definition->indent = value;
        else if (token == kType) definition->type = value;
        else if (token == kDefaultExpandToLevel) definition->expandToLevel = value > 1 ? value - 1 : 0;
        else definition->stateIconAlign = static_cast<uint16_t>(value);
        break;
    }
    if (error) return gvSyntaxSetErrorPosition(context);
  }
}

// --- the writer ----------------------------------------------------------------------------------

int GVTree::WriteSyntax(GVWriteContext* context) {
  const GVTreeDef* definition = Definition();
  if (!context || !definition) return 0;
  auto yesNo = [](int32_t flag) { return flag ? L"yes" : L"no"; };
  gvWriteFormat(context,
                L"tree(type=%d showconnectlines=%ls showleafnodeconnectLines=%ls  indent=%d showtreenodeicon=%ls "
                L"defaultexpandtolevel=%d stateiconalignmode=%d ",
                static_cast<int>(definition->type), yesNo(definition->showConnectLines),
                yesNo(definition->showLeafConnectLines), static_cast<int>(definition->indent),
                yesNo(definition->showNodeIcon), static_cast<int>(definition->expandToLevel + 1),
                static_cast<int>(definition->stateIconAlign));
  // Written only when the block exists, so a tree that never set these two keywords does not gain
  // them when written out.
  if (const GVTreeMouseSettings* mouse = definition->mouse)
    gvWriteFormat(context, L" selectnodebymouse=%ls rtollayout=%ls ", yesNo(mouse->selectNodeByMouse),
                  yesNo(mouse->rightToLeft));
  // List order is the only record of a level's number, so levels must be written from first to
  // last for a reader to number them alike.
  for (const GVTreeLevel* level = definition->firstLevel; level; level = level->next) {
    gvWriteText(context, L"\r\nlevel=(");
    gvWriteAttribute(context, level->expandedIcon, L"expandedtreenodeiconname");
    gvWriteAttribute(context, level->collapsedIcon, L"collapsedtreenodeIconname");
    gvWriteAttribute(context, level->expandedTransparent, L"expandedtreenodeicontranscolor");
    gvWriteAttribute(context, level->collapsedTransparent, L"collapsedtreenodeicontranscolor");
    gvWriteText(context, L") ");
  }
  gvWriteText(context, L"\r\n) ");
  return 0;
}

// --- describe and modify -----------------------------------------------------------------------

namespace {

// Splits "level.N.rest" or "leaf.rest": the level number (from 1) and the rest, or -1.
int32_t levelOfPath(const GVTreeDef* definition, int groups, const std::wstring& path, std::wstring* rest) {
  // For "level.12.height" the first dot ends the head, the second ends the number, and the rest is
  // "height". A path without a dot names no level.
  const size_t dot = path.find(L'.');
  if (dot == std::wstring::npos) return -1;
  const std::wstring head = path.substr(0, dot);
  if (_wcsicmp(head.c_str(), L"leaf") == 0) {
    *rest = path.substr(dot + 1);
    // For type 1 the leaf level comes right after the groups: with 2 groups it is 3. For other
    // types it is the last level defined, which is 0 when there are none; callers refuse that.
    return definition->type == 1 ? groups + 1 : definition->levelCount;
  }
  if (_wcsicmp(head.c_str(), L"level") != 0) return -1;
  const size_t second = path.find(L'.', dot + 1);
  if (second == std::wstring::npos || second == dot + 1) return -1;
  int32_t number = 0;
  for (size_t i = dot + 1; i < second; ++i) {
    // The limit is tested before the next digit is added, so the number stays at or below 1000009
    // and cannot overflow.
    if (!iswdigit(path[i]) || number > 100000) return -1;
    number = number * 10 + (path[i] - L'0');
  }
  *rest = path.substr(second + 1);
  return number > 0 ? number : -1;
}

// Counts from 1 like nthLevel, and gives null for a missing report or a number past the last
// group.
GVGroup* nthGroup(GVGridvale* report, int32_t n) {
  GVGroup* group = report ? report->FirstGroup() : nullptr;
  for (int32_t i = 1; group && i < n; ++i) group = group->next;
  return group;
}

}  // namespace

// Answers 1 when a value was appended, 0 for the bare level keyword and -1 for bad arguments or a
// path that names nothing; a group's own answer is passed on as it is.
int GVTree::Describe(GVDescribeContext* context, const wchar_t* attribute) {
  const GVTreeDef* definition = Definition();
  if (!context || !attribute) return -1;
  if (!definition) {
    gvDescribeAppend(context, L"?");
    return 1;
  }
  // Reads at most 80 characters of the attribute, so a longer path is cut there.
  const std::wstring path(attribute, wcsnlen(attribute, 80));
  const int16_t token = gvLookupKeyword(path.c_str(), kTreeKeywords, kTreeKeywordCount);
  const GVTreeMouseSettings* mouse = definition->mouse;
  switch (token) {
    case kShowConnectLines:
      gvDescribeAppendBoolean(context, definition->showConnectLines);
      return 1;
    case kShowLeafConnectLines:
      gvDescribeAppendBoolean(context, definition->showLeafConnectLines);
      return 1;
    case kShowTreeNodeIcon:
      gvDescribeAppendBoolean(context, definition->showNodeIcon);
      return 1;
    case kIndent:
      gvDescribeAppendLong(context, definition->indent);
      return 1;
    case kType:
      gvDescribeAppendLong(context, definition->type);
      return 1;
    case kDefaultExpandToLevel:
      gvDescribeAppendLong(context, definition->expandToLevel + 1);
      return 1;
    case kStateIconAlignMode:
      gvDescribeAppendLong(context, definition->stateIconAlign);
      return 1;
    case kSelectNodeByMouse:
      // Without a mouse block both settings describe as off.
      gvDescribeAppendBoolean(context, mouse && mouse->selectNodeByMouse);
      return 1;
    case kRtolLayout:
      gvDescribeAppendLong(context, mouse && mouse->rightToLeft ? 1 : 0);
      return 1;
    case kLevel:
      return 0;
    default:
      break;
  }
  std::wstring rest;
  const int32_t number = levelOfPath(definition, LevelCount(), path, &rest);
  if (number <= 0) return -1;
  const int16_t levelToken = gvLookupKeyword(rest.c_str(), kLevelKeywords, kLevelKeywordCount);
  if (levelToken >= 0) {
    GVTreeLevel* level = nthLevel(definition, number);
    // A level that does not exist and a property that was never set both answer with an empty text
    // and count as success.
    if (!level || !*levelSlot(level, levelToken)) gvDescribeAppend(context, L"");
    else gvDescribeAppendValue(context, *levelSlot(level, levelToken), nullptr);
    return 1;
  }
  // A name that is no icon property belongs to the group's header: "level.2.height" asks group 2
  // for "header.height".
  GVGroup* group = nthGroup(instance_ ? instance_->report : nullptr, number);
  if (!group) return -1;
  return group->Describe(context, (L"header." + rest).c_str());
}

// Returns 1 when the change was made, 0 when it was refused or failed, and -1 for a path that
// names nothing or a tree without a definition.
int GVTree::Modify(GVModifyContext* context, const wchar_t* attribute) {
  GVTreeDef* definition = Definition();
  if (!context || !attribute || !definition) return -1;
  const std::wstring path(attribute, wcsnlen(attribute, 80));
  const int16_t token = gvLookupKeyword(path.c_str(), kTreeKeywords, kTreeKeywordCount);
  if (token == kLevel) return 0;
  if (token >= 0) {
    if (!gvModifyTakeEquals(context)) return 0;
    int16_t error = 0;
    int32_t value = 0;
    // The value is read in full by this switch and stored by the next, so a value that cannot be
    // read leaves the definition as it was.
    switch (token) {
      case kShowConnectLines:
      case kShowLeafConnectLines:
      case kShowTreeNodeIcon:
      case kSelectNodeByMouse:
      case kRtolLayout:
        value = gvModifyTakeBoolean(context, &error);
        break;
      default:
        if (!gvModifyTakeLong(context, &value)) error = 1;
        break;
    }
    if (error) return 0;
    switch (token) {
      case kShowConnectLines:
        definition->showConnectLines = value;
        break;
      case kShowLeafConnectLines:
        definition->showLeafConnectLines = value;
        break;
      case kShowTreeNodeIcon:
        definition->showNodeIcon = value;
        break;
      case kIndent:
        definition->indent = value;
        break;
      case kType:
        definition->type = value;
        break;
      case kStateIconAlignMode:
        definition->stateIconAlign = static_cast<uint16_t>(value);
        break;
      case kDefaultExpandToLevel:
        // Takes effect for the nodes made from now on.
        definition->expandToLevel = value > 1 ? value - 1 : 0;
        // Tells the rest of the tree that the level was set by a modify. This case returns at
        // once, without the window invalidation the other settings share.
        definition->expandToLevelChanged = 1;
        return 1;
      default: {
        GVTreeMouseSettings* mouse = ensureMouse(context->instance, definition);
        if (!mouse) return 0;
        if (token == kSelectNodeByMouse) {
          mouse->selectNodeByMouse = value;
          // Rows already selected would otherwise stay so after selecting by mouse is turned off.
          if (!value) ClearSelection();
        } else {
          mouse->rightToLeft = value;
        }
        break;
      }
    }
    gvModifyInvalidateWindow(instance_, TRUE);
    return 1;
  }
  std::wstring rest;
  int32_t number = levelOfPath(definition, LevelCount(), path, &rest);
  if (number <= 0) return -1;
  const int16_t levelToken = gvLookupKeyword(rest.c_str(), kLevelKeywords, kLevelKeywordCount);
  if (levelToken < 0) {
    GVGroup* group = nthGroup(instance_ ? instance_->report : nullptr, number);
    if (!group) return -1;
    if (!gvModifyTakeEquals(context)) return 0;
    return group->Modify(context, (L"header." + rest).c_str());
  }
  // In a type 1 tree the level after the groups is the last one: with 2 groups, "level.9" is
  // treated as level 3.
  if (definition->type == 1 && number > LevelCount() + 1) number = LevelCount() + 1;
  // Fills the gap up to the wanted number: with one level present and number 3, two are appended,
  // and the one between keeps empty properties.
  while (definition->levelCount < number)
    if (!appendLevel(instance_, definition)) return 0;
  GVTreeLevel* level = nthLevel(definition, number);
  if (!level || !gvModifyTakeEquals(context)) return 0;
  int16_t error = 0;
  // The new expression is read before the old one is freed, so a failed read leaves the slot
  // holding its former value.
  GVExprNode* value = gvModifyTakeAttributeValue(context, &error, levelKind(levelToken));
  if (error || !value) return 0;
  GVExprNode** slot = levelSlot(level, levelToken);
  gvModifyFreeExpr(context, *slot);
  *slot = value;
  gvModifyInvalidateWindow(instance_, TRUE);
  return 1;
}
