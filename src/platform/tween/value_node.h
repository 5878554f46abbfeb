// Inside the tween handles: how a tween reads, blends and writes its value,
// for floats, vectors (positions, scales, colours) and rotations.
// Private to the tween folder.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/tween/tween_node.h"

namespace bulwark {
namespace tween_detail {

// Floats and float vectors are blended in double precision, so that the
// ends come out exact and the running sums of relative tweens do not drift.
template <class T>
struct Wide;
template <>
struct Wide<float> {
  using Type = double;
};
template <glm::length_t L>
struct Wide<glm::vec<L, float, glm::defaultp>> {
  using Type = glm::vec<L, double, glm::defaultp>;
};
// Rotations blend by slerp; there is no wider type to help them.
template <>
struct Wide<glm::quat> {
  using Type = glm::quat;
};

inline glm::quat QuatPower(const glm::quat& q, double times) {
  if (times == 0.0) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (times == 1.0) return q;
  return glm::angleAxis(static_cast<float>(glm::angle(q) * times), glm::axis(q));
}

inline glm::quat QuatBlend(const glm::quat& a, const glm::quat& b, double e) {
  if (e == 0.0) return a;
  if (e == 1.0) return b;
  return glm::slerp(a, b, static_cast<float>(e));
}

template <class T>
class ValueNode final : public LeafNode {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;

  ValueNode(TweenManager* manager, Getter getter, Setter setter, T end,
            std::optional<T> start, double duration)
      : LeafNode(manager),
        _getter(std::move(getter)),
        _setter(std::move(setter)),
        _endArg(end),
        _from(std::move(start)) {
    Duration = duration;
  }

 protected:
  void Startup() override {
    if (_from) {
      _start = *_from;
      Set(_start);
    } else {
      _start = _getter ? _getter() : T{};
    }
    _end = _endArg;
    if constexpr (kIsQuat) {
      _applied = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    } else {
      _applied = W{};
    }
  }

  void MarkBases() override {
    if (Relative) return;
    _base = _getter ? _getter() : T{};
    _hasBase = true;
  }

  void MeasureChanges() override {
    if (Relative || !_hasBase || _measured) return;
    _measured = true;
    T now = _getter ? _getter() : _base;
    if constexpr (kIsQuat) {
      _loopChange = now * glm::inverse(_base);
    } else {
      _loopChange = W(now) - W(_base);
    }
  }

  void Apply(double e, double ownLoops, double shift) override {
    if (Relative) {
      // Each play adds the tween's own change, whatever else moves the value.
      ApplyOffset(e, shift * PlayMultiplier() + ownLoops);
      return;
    }
    if constexpr (kIsQuat) {
      glm::quat value;
      if (ownLoops == 0.0) {
        value = QuatBlend(_start, _end, e);
      } else {
        glm::quat step = glm::inverse(_start) * _end;
        glm::quat from = _start * QuatPower(step, ownLoops);
        value = QuatBlend(from, from * step, e);
      }
      if (shift != 0.0 && _measured) value = glm::normalize(QuatPower(_loopChange, shift) * value);
      Set(value);
    } else {
      W a = W(_start);
      W b = W(_end);
      if (ownLoops != 0.0) {
        W change = b - a;
        b = a + change * (ownLoops + 1.0);
        a = a + change * ownLoops;
      }
      // Written so that e = 1 gives b exactly and e = 0 gives a.
      W value = a * (1.0 - e) + b * e;
      if (shift != 0.0 && _measured) value += _loopChange * shift;
      Set(T(value));
    }
  }

 private:
  static constexpr bool kIsQuat = std::is_same_v<T, glm::quat>;
  using W = typename Wide<T>::Type;

  void Set(const T& v) {
    if (_setter) _setter(v);
  }

  // Relative tweens add the change of their offset since the last update to
  // the current value instead of writing a value of their own.
  void ApplyOffset(double e, double m) {
    if constexpr (kIsQuat) {
      glm::quat want =
          QuatPower(_endArg, m) * QuatBlend(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), _endArg, e);
      glm::quat now = _getter ? _getter() : _start;
      Set(glm::normalize(now * glm::inverse(_applied) * want));
      _applied = want;
    } else {
      W want = W(_endArg) * (m + e);
      T now = _getter ? _getter() : _start;
      T next = T(W(now) + (want - _applied));
      Set(next);
      // What was really added, rounding included: the next step makes up for
      // it, so the tween's total contribution ends at exactly `by`.
      _applied += W(next) - W(now);
    }
  }

  Getter _getter;
  Setter _setter;
  T _endArg;
  std::optional<T> _from;
  T _start{};
  T _end{};
  W _applied{};
  // Incremental sequences: the value when their first loop began, and how far
  // it moved in that loop.
  T _base{};
  W _loopChange{};
  bool _hasBase = false;
  bool _measured = false;
};

}  // namespace tween_detail
}  // namespace bulwark
