// Opening the desktop's store and analytics file.
#include "frontends/desktop/services_desktop.h"

#include "platform/backends/data_dir.h"
#include "platform/backends/jsonl_analytics.h"
#include "platform/backends/sqlite_store.h"

namespace skipline {

std::string ResolveDataDir(const std::string& requested) {
  return requested.empty() ? platform::DefaultDataDir() : requested;
}

DesktopServices OpenDesktopServices(const std::string& dataDir, std::ostream& err) {
  DesktopServices s;
  s.dataDir = dataDir;
  std::vector<std::string> messages;
  auto store = platform::SqliteStore::Open(platform::StoreFileIn(dataDir), messages);
  // Later trouble (a full disk mid-game) is told once, as it happens.
  store->SetMessageHandler([&err](const std::string& m) { err << "skipline: " << m << std::endl; });
  s.store = std::move(store);
  s.analytics = std::make_unique<platform::JsonLinesAnalytics>(platform::AnalyticsFileIn(dataDir), messages);
  for (const std::string& m : messages) err << "skipline: " << m << "\n";
  return s;
}

}  // namespace skipline
