#pragma once
// The shop screen's part of ShopModule: one tab button per configured tab, the item cells, the buy
// button and the screen's timed sequences. The module calls it where the screen takes part.
// PENDING(interface): the screen's parts arrive with the interface toolkit; until then the empty steps
// below have nothing to do.

#include <vector>

#include "platform/object/Ref.h"
#include "progression/ShopConfiguration.h"
#include "progression/ShopTab.h"

namespace KelTemplateNamespace {

class ShopScreen {
 public:
  void WireButtons() {}  // at creation: the buy button's fade group, the button handlers
  // A new configuration: the old tab buttons go, and one slot per tab waits for AddTab.
  void Configure(std::size_t tabCount);
  // Builds tab button `index`; the cells take the icon aspect of the tab's first item (the last
  // tab with such an icon decides).
  void AddTab(int index, const ShopConfiguration::TabHolder& tab);
  void Prepare() {}           // opening: balance label, first-opening set-up, advert checks
  void ShowSelectedTab() {}   // a tab was chosen: tab sprites, item cells, selection, buy button
  void StopSequences() {}     // closing: the random-unlock and advert-availability sequences
  void ReturnToMainMenu() {}  // leaves the shop through the interface module
  bool IsRandomUnlockRunning() const { return false; }  // a random unlock holds the tabs still

 private:
  void DestroyTabButtons();

  std::vector<Engine::Ref<ShopTab>> shopTabs;  // one tab button per configured tab
  float itemAspectRatio = 1;                   // height / width of the item cells
};

}  // namespace KelTemplateNamespace
