// The row a list hands out for a row of a page still unbuilt: it stands for the row until
// the row is made, keeps the settings that only take effect once the row's windows exist,
// answers its name, and makes the row (through its list) the first time it is asked
// anything else.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "kxdevcore/kxdevcore_props.h"
#include "props/props_internal.h"

namespace kxdv::props {

class CKX_LazyRow;

// The list that makes the row a stand-in waits for.
class LazyRowMaker {
 public:
  // Makes the row of the stand-in (which the maker then attaches): S_OK, or the fault.
  virtual HRESULT MakeLazyRow(CKX_LazyRow* row) = 0;

 protected:
  ~LazyRowMaker() = default;
};

class CKX_LazyRow final : public IKX_Property {
 public:
  // What the row's own class does with a value set before its windows exist: keeps it
  // (and answers S_OK) whatever the text, or only when it is empty or a whole number (and
  // answers E_FAIL otherwise); and the same for a number.
  // A row whose class takes choice items before its windows exist (a single-choice row)
  // keeps the items added and the clearings, in their order with the values, and answers
  // S_OK; removing an item makes the row.
  struct Keeps {
    int text = 0;
    int wholeNumbers = 0;
    int number = 0;
    int choices = 0;
  };
  // What makes the row: its style, its name and description, and how its label is placed.
  struct Recipe {
    IKX_PropertyStyle* style = nullptr;
    std::shared_ptr<const SharedDescription> description;
    IKcString* name = nullptr;  // the name the row was added with (string objects never change)
    int labelsOnTop = 0;
  };
  // Takes the references of the recipe's style and name.
  CKX_LazyRow(LazyRowMaker* maker, Keeps keeps, Recipe recipe)
      : maker_(maker), keeps_(keeps), recipe_(std::move(recipe)), choices_(this) {}

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP SetVisible(int show) override;
  STDMETHODIMP GetVisible(int* shown) override;
  STDMETHODIMP SetEnabled(int enable) override;
  STDMETHODIMP GetEnabled(int* enabled) override;
  STDMETHODIMP SetFocus() override;
  STDMETHODIMP SetValueAsString(IKcString* value) override;
  STDMETHODIMP GetValueAsString(IKcString** value) override;
  STDMETHODIMP SetValueAsLong(long value) override;
  STDMETHODIMP GetValueAsLong(long* value) override;
  STDMETHODIMP SetValueAsBool(int value) override;
  STDMETHODIMP GetValueAsBool(int* value) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP GetName(IKcString** name) override;
  STDMETHODIMP CreateLabel() override;
  STDMETHODIMP ApplyDescription(IKcPropBag* bag) override;
  STDMETHODIMP CreateEditor() override;
  STDMETHODIMP AttachEditor() override;
  STDMETHODIMP PlaceInTabOrder() override;
  STDMETHODIMP RegisterWindows() override;
  STDMETHODIMP SetPendingValue(IKcString* value) override;
  STDMETHODIMP ApplyPendingState() override;

  const Recipe& recipe() const { return recipe_; }
  // The made row takes the settings kept, in the order they came; the stand-in passes
  // every call on to it from now on.
  void Attach(IKX_Property* row);
  // The list lets go of the row. A row not made by then is made alone when first needed,
  // as long as the list (`window`, alive while `alive` is set) is there to make it for.
  void Detach(IKX_PropertyListWindow* window, std::shared_ptr<const int> alive);
  bool Made() const { return row_ != nullptr; }
  // Whether the row is shown by what it was told before it was made.
  bool KeptVisible() const;

 private:
  ~CKX_LazyRow();
  enum class Call { Visible, Enabled, Text, Number, Flag, AddChoice, ClearChoices };
  // The choice list the stand-in hands out for a row that keeps choices: on the
  // stand-in's count, passing every call on to the made row once there is one.
  class Choices final : public IKX_ListProperty {
   public:
    explicit Choices(CKX_LazyRow* owner) : owner_(owner) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override { return owner_->QueryInterface(iid, object); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }
    STDMETHODIMP AddItem(IKcString* text, int select) override;
    STDMETHODIMP RemoveItem(IKcString* text) override;
    STDMETHODIMP ClearItems() override;

   private:
    CKX_LazyRow* owner_;
  };
  // The made row's choice list with one reference, or null.
  static IKX_ListProperty* ChoicesOf(IKX_Property* row);
  struct Kept {
    Call call;
    long number;
    IKcString* text;
  };
  // The row, made when it is still unmade: null when it cannot be.
  IKX_Property* Row();
  HRESULT MakeAlone();
  HRESULT Keep(Call call, long number, IKcString* text);
  void DropRecipe();

  LONG references_ = 1;
  LazyRowMaker* maker_;
  Keeps keeps_;
  Recipe recipe_;
  IKX_PropertyListWindow* window_ = nullptr;
  std::shared_ptr<const int> alive_;
  IKX_Property* row_ = nullptr;
  std::vector<Kept> kept_;
  Choices choices_;
};

}  // namespace kxdv::props
