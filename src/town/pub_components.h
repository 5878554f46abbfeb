// The requests and events around the pub.
#pragma once

namespace bulwark {

// A request, on an entity of its own, to build or upgrade the pub; several in one step make one
// change.
struct PubUpdateEvent {};

// The pub building was tapped; placed on the pub entity, a one-frame event of the meta group.
struct PubClickEvent {};

}  // namespace bulwark
