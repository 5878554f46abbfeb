// Listener lists for control events (a button's click, a toggle's change).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bulwark {

using GuiListenerId = uint64_t;

// Listeners run in the order they were added. A listener may add or remove
// listeners while the event runs: those added wait for the next Invoke, those
// removed (also by RemoveAllListeners) do not run any more. Listeners are
// wiring done at run time, so a copy of an event (a control copied from a
// template) starts with none; they would point at the template's objects.
template <class... Args>
class GuiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  GuiEvent() = default;
  GuiEvent(const GuiEvent&) {}
  GuiEvent& operator=(const GuiEvent&) { return *this; }

  // An empty function is ignored (id 0).
  GuiListenerId AddListener(Listener listener) {
    if (!listener) return 0;
    const GuiListenerId id = _nextId++;
    _entries.push_back({id, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  bool RemoveListener(GuiListenerId id) {
    for (auto it = _entries.begin(); it != _entries.end(); ++it) {
      if (it->Id == id) {
        _entries.erase(it);
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() { _entries.clear(); }
  size_t ListenerCount() const { return _entries.size(); }

  void Invoke(Args... args) {
    const std::vector<Entry> snapshot = _entries;
    for (const Entry& entry : snapshot) {
      if (!IsRegistered(entry.Id)) continue;
      // Held by the snapshot, so a listener that removes itself stays valid.
      (*entry.Fn)(args...);
    }
  }

 private:
  struct Entry {
    GuiListenerId Id;
    std::shared_ptr<Listener> Fn;
  };
  bool IsRegistered(GuiListenerId id) const {
    for (const Entry& e : _entries) {
      if (e.Id == id) return true;
    }
    return false;
  }

  std::vector<Entry> _entries;
  GuiListenerId _nextId = 1;
};

}  // namespace bulwark
