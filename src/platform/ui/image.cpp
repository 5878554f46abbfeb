// Fill amount guard.
#include "platform/ui/image.h"

namespace bulwark {

// Keeps fill amounts within 0..1; the negated test also catches not-a-number, returning 0.
float ClampFill(float amount) {
  if (!(amount > 0.0f)) return 0.0f;
  return amount < 1.0f ? amount : 1.0f;
}

void Image::SetFillAmount(float amount) {
  FillAmount = ClampFill(amount);
}

}  // namespace bulwark
