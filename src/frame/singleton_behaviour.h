// Scene-wide facades that exist once: the first instance of a type registers
// itself; a later one warns and takes itself out of play.
#pragma once

#include <string>

#include "platform/log/log.h"

namespace bulwark {

template <class T>
class SingletonBehaviour {
 public:
  // The cast happens here, on a fully built object: casting `this` to T inside
  // the base's constructor or destructor would be undefined behaviour.
  static T* Instance() { return static_cast<T*>(_instance); }

  const std::string& ObjectName() const { return _objectName; }
  // True when another instance was registered first; this one does nothing.
  bool IsEliminated() const { return _eliminated; }

  SingletonBehaviour(const SingletonBehaviour&) = delete;
  SingletonBehaviour& operator=(const SingletonBehaviour&) = delete;

 protected:
  SingletonBehaviour(std::string objectName, const std::string& typeName,
                     bool keepAcrossScenes = false)
      : _objectName(std::move(objectName)), _keepAcrossScenes(keepAcrossScenes) {
    if (_instance != nullptr) {
      Log::Engine().warn("Duplicate subclass of type " + typeName + "! eliminating " + _objectName +
                         " while preserving " + _instance->ObjectName());
      _eliminated = true;
      return;
    }
    _instance = this;
  }

  ~SingletonBehaviour() {
    if (_instance == this) _instance = nullptr;
  }

  bool KeepAcrossScenes() const { return _keepAcrossScenes; }

 private:
  static inline SingletonBehaviour* _instance = nullptr;
  std::string _objectName;
  bool _keepAcrossScenes = false;
  bool _eliminated = false;
};

}  // namespace bulwark
