// View templates by id.
#include "frame/view_library.h"

namespace bulwark {

bool ViewLibrary::Add(std::shared_ptr<SceneObject> templateObject, std::string sourceFile) {
  if (templateObject == nullptr || templateObject->Name().empty()) return false;
  if (_byId.find(templateObject->Name()) != _byId.end()) return false;
  // The index is read before the push below, so it is the place the template is about to take: 0
  // for the first. The name must also be copied here, before the pointer is moved away.
  _byId.emplace(templateObject->Name(), Entry{_ordered.size(), std::move(sourceFile)});
  _ordered.push_back(std::move(templateObject));
  return true;
}

const SceneObject* ViewLibrary::Find(std::string_view id) const {
  auto it = _byId.find(id);
  return it == _byId.end() ? nullptr : _ordered[it->second.Index].get();
}

const std::string& ViewLibrary::SourceOf(std::string_view id) const {
  // Static, so the reference returned for an unknown id stays valid after the call.
  static const std::string kNone;
  auto it = _byId.find(id);
  return it == _byId.end() ? kNone : it->second.Source;
}

}  // namespace bulwark
