// What a purchase the player asked for came to: done, or refused with the reason, and the price
// either way. Windows decide from it what to show; the console prints it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace bulwark {

enum class PurchaseRefusal {
  None,
  NotEnoughSoft,
  NotEnoughHard,
  NotEnoughBolts,
  NotEnoughTalentPoints,
  // The thing is at the highest level that is sold.
  MaxLevel,
  // Not offered yet (a slot below its castle level, a building below its wave).
  Locked,
  // One bought before waits for the next step to be carried out, or a video is still playing.
  Pending,
  // The tutorial wants the player to tap something else.
  Tutorial,
  // The game cannot sell it at all (no such thing, no price): a fault, logged where found.
  Unavailable,
};

// The names the console answers with.
constexpr std::string_view ToString(PurchaseRefusal reason) {
  switch (reason) {
    case PurchaseRefusal::None:
      return "none";
    case PurchaseRefusal::NotEnoughSoft:
      return "not_enough_soft";
    case PurchaseRefusal::NotEnoughHard:
      return "not_enough_hard";
    case PurchaseRefusal::NotEnoughBolts:
      return "not_enough_bolts";
    case PurchaseRefusal::NotEnoughTalentPoints:
      return "not_enough_talent_points";
    case PurchaseRefusal::MaxLevel:
      return "max_level";
    case PurchaseRefusal::Locked:
      return "locked";
    case PurchaseRefusal::Pending:
      return "pending";
    case PurchaseRefusal::Tutorial:
      return "tutorial";
    case PurchaseRefusal::Unavailable:
      return "unavailable";
  }
  return "unknown";
}

class PurchaseResult {
 public:
  static PurchaseResult Bought(int64_t price) {
    return PurchaseResult(PurchaseRefusal::None, price);
  }
  // Done with nothing asked: an offer paid for by watching a video, which is under way (the
  // reward comes when it ends).
  static PurchaseResult Free() { return PurchaseResult(PurchaseRefusal::None, std::nullopt); }
  // Refused before a price was reached (the tutorial, a purchase still pending, a fault).
  static PurchaseResult Refused(PurchaseRefusal reason) {
    return PurchaseResult(reason, std::nullopt);
  }
  static PurchaseResult Refused(PurchaseRefusal reason, int64_t price) {
    return PurchaseResult(reason, price);
  }

  bool Done() const { return _reason == PurchaseRefusal::None; }
  explicit operator bool() const { return Done(); }
  // None when done.
  PurchaseRefusal Reason() const { return _reason; }
  // What was paid, or what was asked; none when refused before a price was reached, or when
  // nothing was asked.
  std::optional<int64_t> Price() const { return _price; }

  bool operator==(const PurchaseResult&) const = default;

 private:
  PurchaseResult(PurchaseRefusal reason, std::optional<int64_t> price)
      : _reason(reason), _price(price) {}

  PurchaseRefusal _reason = PurchaseRefusal::None;
  std::optional<int64_t> _price;
};

}  // namespace bulwark
