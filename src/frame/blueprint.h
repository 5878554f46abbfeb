// Blueprints: designer data that knows how to build one kind of entity, and
// the dictionary that finds them by id.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/tower_type.h"
#include "platform/ecs/world.h"

namespace bulwark {

class Blueprint {
 public:
  explicit Blueprint(std::string id) : _id(std::move(id)) {}
  virtual ~Blueprint() = default;

  const std::string& GetId() const { return _id; }
  virtual Entity CreateEntity(World& world) const { return world.NewEntity(); }

 private:
  std::string _id;
};

// Heroes, turrets and background turrets.
class TowerBlueprint : public Blueprint {
 public:
  TowerBlueprint(std::string id, TowerType type) : Blueprint(std::move(id)), _type(type) {}
  TowerType GetTowerType() const { return _type; }

 private:
  TowerType _type;
};

// The blueprint an entity was built from.
template <class T>
struct BlueprintRefComponent {
  const T* Blueprint = nullptr;
};

// All blueprints by id, in load order. The first blueprint of an id wins.
class BlueprintDictionary {
 public:
  // False (and nothing stored) when the id is already taken or empty.
  bool Add(std::shared_ptr<const Blueprint> blueprint);
  const Blueprint* Find(const std::string& id) const;
  template <class T>
  const T* FindAs(const std::string& id) const {
    return dynamic_cast<const T*>(Find(id));
  }
  const std::vector<std::shared_ptr<const Blueprint>>& InLoadOrder() const { return _ordered; }
  size_t Size() const { return _ordered.size(); }

 private:
  std::vector<std::shared_ptr<const Blueprint>> _ordered;
  std::map<std::string, const Blueprint*> _byId;
};

}  // namespace bulwark
