// The browser store's text through nlohmann's JSON (see json_store_text.h).
#include "tests/frontends/web/json_store_text.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace skipline::testing {
namespace {

using Json = nlohmann::json;

// Gives the browser store a reader and a writer of its text, built on nlohmann's JSON. The reader
// reports shape and fields without judging them and returns early when the text, its top level or
// "kv" has the wrong form; a number that is absent or of another type becomes nullopt. The writer
// turns the store's rows back into one text.
std::optional<double> NumberIn(const Json& row, const char* field) {
  if (!row.is_object() || !row.contains(field) || !row[field].is_number()) return std::nullopt;
  return row[field].get<double>();
}

}  // namespace

platform::WebStore::Text JsonStoreText() {
  platform::WebStore::Text t;
  t.read = [](const std::string& text) {
    platform::WebStore::Document d;
    // With exceptions turned off, bad text gives a discarded value instead of a throw.
    const Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return d;
    d.json = true;
    d.object = doc.is_object();
    if (!d.object) return d;
    d.format = NumberIn(doc, "format");
    d.kvObject = doc.contains("kv") && doc["kv"].is_object();
    if (!d.kvObject) return d;
    for (const auto& [key, row] : doc["kv"].items()) {
      platform::WebStore::Row r;
      r.key = key;
      r.text = row.dump();
      r.type = NumberIn(row, "type");
      r.ival = NumberIn(row, "ival");
      r.fval = NumberIn(row, "fval");
      r.fvalNull = row.is_object() && row.contains("fval") && row["fval"].is_null();
      d.rows.push_back(std::move(r));
    }
    return d;
  };
  t.write = [](int format, const std::vector<platform::WebStore::OutRow>& rows) {
    Json kv = Json::object();
    for (const platform::WebStore::OutRow& r : rows) {
      // An unreadable row goes back as the JSON it was read from. JSON has no infinity or NaN, so
      // such a float gets a null fval and ival alone carries it.
      if (r.unreadable) kv[*r.key] = Json::parse(*r.unreadable, nullptr, false);
      else if (r.type == platform::StoredType::Int) kv[*r.key] = {{"type", 0}, {"ival", r.intValue}};
      else
        kv[*r.key] = {{"type", 1},
                      {"ival", r.intValue},
                      {"fval", std::isfinite(r.floatValue) ? Json(double(r.floatValue)) : Json()}};
    }
    return Json{{"format", format}, {"kv", kv}}.dump();
  };
  return t;
}

}  // namespace skipline::testing
