// Checks that every tower's attack clip can carry the shots of one attack: a tower whose attack
// is shared over several shots fires one of them at each fire event of its clip.
#pragma once

#include <optional>

#include "frame/blueprint.h"
#include "frame/content_reader.h"
#include "frame/view_library.h"

namespace bulwark {

// Every view a tower can wear (its own and each promotion stage's) needs at least as many fire
// events in its attack clip as the tower has shots per period; a view without a clip strikes
// once. A view that falls short is an error naming the view's file and its fire events.
std::optional<ContentError> CheckTowerFireEvents(const ViewLibrary& views,
                                                 const BlueprintDictionary& blueprints);

}  // namespace bulwark
