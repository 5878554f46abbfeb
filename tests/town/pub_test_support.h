// A world with the resources of the pub and the buildings, a scene to put their views in, and
// recording stand-ins for the GUI, the sound and the tutorial, for the pub and building tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "economy/resource.h"
#include "economy/resource_system.h"
#include "frame/components.h"
#include "frame/game_configuration.h"
#include "frame/game_context.h"
#include "platform/ecs/world.h"
#include "platform/log/log.h"
#include "platform/scene/object_pool.h"
#include "platform/scene/scene.h"
#include "services/ports/analytics_port.h"
#include "ui/ports/gui_port.h"
#include "frame/tap_gate.h"

namespace bulwark::pub_test {

using CurrencyCall = RecordingAnalytics::CurrencyCall;

// A tutorial that refuses the names it is told to, points at the names it is told to, and keeps
// every tap it hears of.
class RecordingTapGate : public ITapGate {
 public:
  bool AllowTapForObject(const std::string& name) override {
    for (const std::string& refused : Refused) {
      if (refused == name) return false;
    }
    return true;
  }
  void OnClick(const std::string& name) override { Clicks.push_back(name); }
  bool IsActiveButton(const std::string& name) override { return name == PointedAt; }

  std::vector<std::string> Refused;
  std::string PointedAt;
  std::vector<std::string> Clicks;
};

class PubWorldTest : public ::testing::Test {
 protected:
  PubWorldTest() {
    _configuration.Resources = {
        {"Soft", "icon_soft", 0, -1},
        {"Hard", "icon_hard", 0, -1},
        {"Bolts", "icon_bolts", 0, -1},
    };
  }

  void SetUp() override { Log::StartCapture(); }
  void TearDown() override { Log::StopCapture(); }

  // Built and initialised on first use, as the idle group would at start.
  ResourceSystem& Resources() {
    if (!_resources) {
      _resources = std::make_unique<ResourceSystem>(_world, _configuration, _context, _analytics);
      _resources->Init();
    }
    return *_resources;
  }
  void SetAmount(const char* id, int64_t amount) {
    _world.Get<Resource>(Resources().GetResourceEntity(id)).Amount = amount;
  }
  int64_t Amount(const char* id) { return Resources().GetResource(id).Amount; }

  std::vector<CurrencyCall> Calls(const std::string& id, bool gain) const {
    std::vector<CurrencyCall> calls;
    for (const CurrencyCall& call : _analytics.Currency) {
      if (call.ResourceId == id && call.Gain == gain) calls.push_back(call);
    }
    return calls;
  }

  size_t LinesMentioning(const std::string& text) const {
    size_t n = 0;
    for (const std::string& line : Log::Captured()) {
      if (line.find(text) != std::string::npos) ++n;
    }
    return n;
  }

  template <class T>
  size_t CountOf() {
    return _world.GetFilter(Include<T>{}).Count();
  }

  // The save requests of the step so far, taken as the save system would.
  size_t TakeSaveRequests() {
    size_t count = 0;
    for (Entity request : _world.GetFilter(Include<NeedSave>{})) {
      _world.Del<NeedSave>(request);
      ++count;
    }
    return count;
  }

  // An object with a site child and `looks` level children, the way the scene describes a
  // building. Returns the object; the children are "<name>Site" and "<name>Level<i>".
  std::shared_ptr<SceneObject> AddBuildingObject(const std::string& name, SceneObject* parent,
                                                 int looks) {
    std::shared_ptr<SceneObject> object = _scene.CreateObject(name, parent);
    object->CreateChild(name + "Site");
    for (int i = 0; i < looks; ++i)
      object->CreateChild(name + "Level" + std::to_string(i));
    return object;
  }

  // The names of the active children of a building object, in order: which looks are shown.
  static std::vector<std::string> ShownLooks(const SceneObject& building) {
    std::vector<std::string> shown;
    for (const auto& child : building.Children()) {
      if (child->ActiveSelf()) shown.push_back(child->Name());
    }
    return shown;
  }

  World _world;
  GameConfiguration _configuration;
  GameContext _context;
  RecordingAnalytics _analytics;
  RecordingGui _gui;
  RecordingSound _sound;
  RecordingTapGate _gate;
  Scene _scene;
  ObjectPool _pool{_scene};

 private:
  std::unique_ptr<ResourceSystem> _resources;
};

}  // namespace bulwark::pub_test
