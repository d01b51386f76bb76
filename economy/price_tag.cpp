// The price button on its card.
#include "economy/price_tag.h"

namespace skipline {

void PriceTag::Follow() {
  auto* rt = object().GetComponent<platform::RectTransform>();
  const platform::RectTransform* c = card.Get();
  if (!rt || !c) return;
  rt->anchoredPosition = c->anchoredPosition + offset;
}

}  // namespace skipline
