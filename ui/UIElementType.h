#pragma once
// Every interface element is addressed by one of these. The numbers are fixed (they are stored in
// scenes); 2 to 5 and 14 to 16 are not assigned.

#include <cstdint>

// The one table of element types, as X(name, value): the enumeration and the names that data files
// use are both made from it.
#define KEL_UI_ELEMENT_TYPES(X) \
  X(TotalCoinsText, 0)          \
  X(Progressbar, 1)             \
  X(SwipeTutorial, 6)           \
  X(TapToDoStuffTutorial, 7)    \
  X(MainMenu, 8)                \
  X(ShopMenu, 9)                \
  X(GalleryMenu, 10)            \
  X(LevelFailedMenu, 11)        \
  X(LevelCompletedMenu, 12)     \
  X(NextUnlockPanel, 13)        \
  X(Dialog, 17)                 \
  X(CalloutText, 18)            \
  X(BonusLevelRewardMenu, 19)   \
  X(FPSCounter, 20)             \
  X(TopRestartButton, 21)       \
  X(TopSkipLevelButton, 22)     \
  X(TopCurrentLevelText, 23)

enum class UIElementType : int32_t {
#define KEL_UI_ELEMENT_TYPE_ENUMERATOR(name, value) name = value,
  KEL_UI_ELEMENT_TYPES(KEL_UI_ELEMENT_TYPE_ENUMERATOR)
#undef KEL_UI_ELEMENT_TYPE_ENUMERATOR
};

struct UIElementTypeEntry {
  UIElementType Type;
  const char* Name;
};

// Every element type with its name, in the table's order; for the data loader and for logs and traces.
inline constexpr UIElementTypeEntry UI_ELEMENT_TYPES[] = {
#define KEL_UI_ELEMENT_TYPE_ENTRY(name, value) {UIElementType::name, #name},
    KEL_UI_ELEMENT_TYPES(KEL_UI_ELEMENT_TYPE_ENTRY)
#undef KEL_UI_ELEMENT_TYPE_ENTRY
};

// The type's name in the table; "" for a number the table does not hold.
inline constexpr const char* UIElementTypeName(UIElementType type) {
  for (const UIElementTypeEntry& entry : UI_ELEMENT_TYPES) {
    if (entry.Type == type) return entry.Name;
  }
  return "";
}
