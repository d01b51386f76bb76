#pragma once
// The browser store's text read and written with nlohmann's JSON here, where
// no browser is: the same contract as the page's JSON.parse and
// JSON.stringify (frontends/web/web_store.cpp), so that the store's own
// decisions (what it keeps, sets aside, skips) are tested on the desktop.
#include "frontends/web/web_store.h"

namespace skipline::testing {

platform::WebStore::Text JsonStoreText();

}  // namespace skipline::testing
