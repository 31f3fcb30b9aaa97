// The gallery module's level list screen: one cell per configured level, built at the first opening
// after a configuration, with the active level marked and selected, and the play and close buttons.

#include <array>

#include "core/ExtensionFunctions.h"
#include "core/KelTemplate.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Instantiate.h"
#include "platform/services/Haptics.h"
#include "platform/services/Log.h"
#include "progression/GalleryModule.h"
#include "services/AudioModule.h"
#include "ui/UIModule.h"

namespace KelTemplateNamespace {

namespace {

using ButtonState = AudioModule::ButtonState;

constexpr float CELL_WIDTH = 100;  // canvas units; the height follows the icons' aspect

// The sound is optional: when no audio module is available, the click passes silently and the
// caller carries on.
void PlayClick(ButtonState state) {
  if (AudioModule* audio = KelTemplate::Audio()) audio->PlayButtonClickAudio(state);
}

void SetInteractable(const Engine::Ref<Engine::Button>& button, bool interactable) {
  if (button) button->Interactable = interactable;
}

// In screen pixels, laid out first.
Engine::Vector3 CentreOf(const Engine::ScreenRect& rect) {
  // Corners 0 and 2 lie diagonally opposite each other, so their midpoint is the centre wherever
  // the pivot sits.
  const std::array<Engine::Vector3, 4> corners = rect.WorldCorners();
  return (corners[0] + corners[2]) * 0.5f;
}

}  // namespace

void GalleryModule::SetUpScreen() {
  if (playButton) playButton->OnClick.Add(this, &GalleryModule::OnPlayButtonClicked);
  if (closeButton) closeButton->OnClick.Add(this, &GalleryModule::OnCloseButtonClicked);
  // The parent has to be noted here, before the first selection moves the highlight into a cell;
  // noted later, it would be a cell that ResetGalleryItems destroys.
  if (selectedItemHighlight) {
    if (Engine::Node* parent = selectedItemHighlight->GetNode().Parent())
      _highlightHome = &parent->GetSceneObject();
  }
}

void GalleryModule::ResetGalleryItems() {
  // The highlight may still be a child of the selected cell and would be destroyed along with it,
  // so it is hidden and moved out before the loop below.
  if (selectedItemHighlight) {
    selectedItemHighlight->GetSceneObject().SetActive(false);
    selectedItemHighlight->GetNode().SetParent(_highlightHome ? &_highlightHome->GetNode() : nullptr, false);
  }
  for (const Engine::Ref<GalleryItem>& item : galleryItems) {
    if (GalleryItem* cell = item.Get()) Engine::Object::Destroy(&cell->GetSceneObject());
  }
  initialized = false;
  selectedItem.Reset();
  // The configuration is used without a check, so it has to be in force before this runs.
  const std::vector<LevelHolder>& levels = configuration->Levels();
  // An empty rectangle stands for the whole image, whose size is not known here: keep the ratio.
  if (!levels.empty()) {
    // An icon of 200 by 400 gives a ratio of 2, which BuildGalleryItems turns into cells of 100 by
    // 200. With no usable icon the previous ratio stays.
    if (const Engine::Sprite* icon = levels.front().Icon.Get();
        icon && icon->Rect.width > 0 && icon->Rect.height > 0) {
      itemAspectRatio = icon->Rect.height / icon->Rect.width;
    }
  }
  // The slots exist before the cells do, so RefreshAfterScore can index by level position at any
  // time and simply finds an empty reference.
  galleryItems.assign(levels.size(), {});
}

void GalleryModule::OnGalleryOpening() {
  if (!configuration) {
    Engine::Log::Error("Call SetConfiguration before displaying the Gallery!");
    if (UIModule* ui = KelTemplate::UI()) {
      ui->Hide(UIElementType::GalleryMenu, 0);
      ui->Show(UIElementType::MainMenu, 0);
    }
    return;
  }
  if (!initialized) {
    // A missing part leaves initialized false, so the next opening checks again.
    if (!CanBuildGalleryItems()) return;
    BuildGalleryItems();
  }
  // OnPlayButtonClicked disables both buttons once a level starts, and this is where they come
  // back.
  SetInteractable(playButton, true);
  SetInteractable(closeButton, true);

  // Each cell is coloured again at each opening, because the active level can change while the
  // cells are kept.
  const int active = ActivePosition();
  for (size_t i = 0; i < galleryItems.size(); ++i) {
    GalleryItem* item = galleryItems[i].Get();
    Engine::Image* background = item ? item->Background() : nullptr;
    if (background) {
      background->Color = static_cast<int>(i) == active ? activeItemBackgroundColor : Engine::Color::White();
    }
  }
  if (itemsHolder) itemsHolder->Rebuild();  // the cells' places are final before the highlight joins one
  // The empty check guards the index, since position 0 would not exist in an empty list. A level
  // whose cell could not be copied clears the selection.
  OnGalleryItemClicked(galleryItems.empty() ? nullptr : galleryItems[static_cast<size_t>(active)].Get());
}

bool GalleryModule::CanBuildGalleryItems() const {
  const char* missing = !galleryItemTemplate ? "galleryItemTemplate" : !itemsHolder ? "itemsHolder" : nullptr;
  if (!missing) return true;
  Engine::Log::Error("The gallery screen has no " + std::string(missing) + "; the level list stays empty");
  return false;
}

void GalleryModule::BuildGalleryItems() {
  // Set before the loop, so a cell whose copy fails is not tried again until a new configuration
  // resets the screen.
  initialized = true;
  const Engine::Vector2 cellSize{CELL_WIDTH, CELL_WIDTH * itemAspectRatio};
  itemsHolder->CellSize = cellSize;
  if (selectedItemHighlight) {
    selectedItemHighlight->SetSizeWithCurrentAnchors(Engine::ScreenRect::Axis::Horizontal, cellSize.x);
    selectedItemHighlight->SetSizeWithCurrentAnchors(Engine::ScreenRect::Axis::Vertical, cellSize.y);
  }
  const std::vector<LevelHolder>& levels = configuration->Levels();
  for (size_t i = 0; i < levels.size(); ++i) {
    // A level without a best score is locked, except the first and the one after a completed level.
    const auto best = levelHighscores.find(levels[i].ID);
    // With levels A, B, C and a best score of 40 for A alone, A shows 40, B opens with 0 because A
    // has a score, and C gets -1 and stays locked. A level with its own best score is open
    // whatever the one before it has.
    const bool opened = i == 0 || levelHighscores.contains(levels[i - 1].ID);
    const int highscore = best != levelHighscores.end() ? best->second : opened ? 0 : -1;

    GalleryItem* item = Engine::Instantiate(*galleryItemTemplate, &itemsHolder->GetNode(), false);
    if (!item) continue;  // the copy failed and was logged; the level has no cell
    item->GetSceneObject().SetActive(true);
    if (Engine::Button* button = item->GetComponent<Engine::Button>()) {
      // The handler keeps a Ref and asks it for the cell at the time of the click instead of
      // holding the raw pointer.
      const Engine::Ref<GalleryItem> cell = item;
      button->OnClick.Add([this, cell] {
        OnGalleryItemClicked(cell.Get());
        PlayClick(ButtonState::Neutral);
      });
    }
    item->Initialize(levels[i], highscore);
    galleryItems[i] = item;
  }
  // The grid is laid out before the scroll position is set, because a normalised position only has
  // meaning against the final content height.
  itemsHolder->Rebuild();
  if (itemsScrollView) itemsScrollView->SetVerticalNormalizedPosition(1);
}

void GalleryModule::OnGalleryItemClicked(GalleryItem* item) {
  selectedItem = item;
  // The selection is already stored, so the play button works without a highlight too.
  if (!selectedItemHighlight) return;
  Engine::SceneObject& highlight = selectedItemHighlight->GetSceneObject();
  highlight.SetActive(item != nullptr);
  if (!item) return;
  Engine::Node& node = highlight.GetNode();
  node.SetParent(&item->GetNode(), true);
  node.SetAsLastSibling();  // drawn over the cell's icon and score
  // Centre on centre, whatever either pivot is.
  if (const Engine::ScreenRect* cell = item->GetComponent<Engine::ScreenRect>()) {
    // With the cell's centre at (300, 200) and the highlight's at (250, 180), the node moves by
    // (50, 20), and the centres meet even if the two pivots differ.
    node.SetPosition(node.Position() + (CentreOf(*cell) - CentreOf(*selectedItemHighlight)));
  }
}

// Needs a configuration in force and a position inside its list. Before the cells are built both
// lookups give null and nothing happens; BuildGalleryItems later takes the scores from
// levelHighscores.
void GalleryModule::RefreshAfterScore(int position, int score) {
  const std::vector<LevelHolder>& levels = configuration->Levels();
  const auto cell = [this](int p) { return galleryItems[static_cast<size_t>(p)].Get(); };
  if (GalleryItem* item = cell(position)) item->Initialize(levels[static_cast<size_t>(position)], score);
  const int next = position + 1;
  if (next >= static_cast<int>(levels.size())) return;
  // Only a locked neighbour is initialised, as doing so to an open one would overwrite its
  // displayed score with 0.
  if (GalleryItem* item = cell(next); item && !item->IsUnlocked())
    item->Initialize(levels[static_cast<size_t>(next)], 0);
}

void GalleryModule::OnPlayButtonClicked() {
  if (GalleryItem* item = selectedItem.Get(); item && item->IsUnlocked()) {
    if (!OnGalleryPlayButtonClicked) return;  // nobody starts levels from the list
    // A false result falls through to the same refusal feedback as a locked cell or an empty
    // selection.
    if (OnGalleryPlayButtonClicked(item->Level())) {
      SetInteractable(playButton, false);
      SetInteractable(closeButton, false);
      PlayClick(ButtonState::Positive);
      return;
    }
  }
  // This method runs only as the play button's own click handler, which is why the button is used
  // without a null check.
  ExtensionFunctions::ButtonNotFunctionalFeedback(*playButton);
  Engine::Haptics::Current().Play(Engine::HapticKind::Warning);
  PlayClick(ButtonState::Negative);
}

void GalleryModule::OnCloseButtonClicked() {
  UIModule* ui = KelTemplate::UI();
  // A further click after the screen has been hidden ends here, so the main menu is not shown
  // twice.
  if (!ui || !ui->IsVisible(UIElementType::GalleryMenu)) return;
  ui->Hide(UIElementType::GalleryMenu);
  ui->Show(UIElementType::MainMenu, UIModule::UI_ELEMENTS_DEFAULT_TOGGLE_DURATION, 0.25f);
  PlayClick(ButtonState::Neutral);
}

}  // namespace KelTemplateNamespace
