// The view templates of the content pack by id: free, inactive scene objects that the object
// pool copies when an entity needs a view.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/scene_object.h"

namespace bulwark {

class ViewLibrary {
 public:
  // Keeps the template under its name. False (nothing kept) for a null template, an empty
  // name or a name already taken.
  bool Add(std::shared_ptr<SceneObject> templateObject, std::string sourceFile = {});

  // The template of that id, or null.
  const SceneObject* Find(std::string_view id) const;
  // The first behaviour of type T on the template's root, or null.
  template <class T>
  const T* FindBehaviour(std::string_view id) const {
    const SceneObject* found = Find(id);
    return found != nullptr ? found->GetBehaviour<T>() : nullptr;
  }
  // The file the template came from ("" when added by hand or unknown id).
  const std::string& SourceOf(std::string_view id) const;

  const std::vector<std::shared_ptr<SceneObject>>& InLoadOrder() const { return _ordered; }
  size_t Size() const { return _ordered.size(); }

 private:
  struct Entry {
    size_t Index = 0;
    std::string Source;
  };
  std::vector<std::shared_ptr<SceneObject>> _ordered;
  std::map<std::string, Entry, std::less<>> _byId;
};

}  // namespace bulwark
