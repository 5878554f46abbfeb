// The button maker's caption, as windows find it again to restyle it.
#include "ui/gui_kit.h"

#include <gtest/gtest.h>

#include "platform/scene/scene.h"
#include "platform/ui/label.h"
#include "ui/game_button.h"

namespace bulwark {
namespace {

TEST(GuiKitTest, AButtonsCaptionIsFoundAgainAndOneWithoutHasNone) {
  Scene gui;
  auto root = gui.CreateObject("root");
  GuiKit kit{GuiServices{}};
  GameButton& play = kit.Button(*root, "PlayButton", "Play", glm::vec2(0.5f), glm::vec2(0.0f),
                                glm::vec2(200, 80), GuiPalette::Action);
  // Named like the first one's caption's prefix, and made without a caption.
  GameButton& plain = kit.Button(*root, "Play", "", glm::vec2(0.5f), glm::vec2(0.0f),
                                 glm::vec2(80, 80), GuiPalette::Secondary);

  Label* caption = GuiKit::CaptionOf(play);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->Value, "Play");
  EXPECT_EQ(caption->Object()->Parent(), play.Object());
  EXPECT_EQ(GuiKit::CaptionOf(plain), nullptr);
}

}  // namespace
}  // namespace bulwark
